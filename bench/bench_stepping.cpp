// Stepping through the result list on the 100,000-card store of
// bench_search (BenchStore.h): how long from the user's event to the card
// shown, for a list of every card and for a list of about 100 rows, beside
// mFindWords listing every card.
//
// Event to card shown (median and 95th percentile over 500 steps from each
// of the top, the middle and the end of the list; a step past the last row
// wraps to the top): Down in the list; End and Home in turn; a click on the
// next row; a run of the card slider's timer with the slider one further on
// (its thread's message, then the display). The clock runs from sending the
// event until the display thread is idle with no run asked for.
// The handler's own time (the key event's delivery only): Page Down in the
// list, Right on the card slider.
// A heading press (File Name: the list sorted again, every card) beside
// mFindWords listing every card, five of each in turn per round.
//
// Each step also gives the longest GUI event from its event to its card
// shown; the 95th percentile and the longest of those are printed per kind.
//
// The two lists and the reference alternate in rounds; which list goes first
// alternates too. Usage:
//   QT_QPA_PLATFORM=offscreen bench_stepping [cards [rounds]]
#include "BenchFigures.h"
#include "BenchStore.h"
#include "BenchWindow.h"

#include "app/App.h"
#include "cardview/CardDisplay.h"
#include "mainwindow/winMain.h"
#include "platform/DataView.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/WindowSplitter.h"
#include "search/SearchPane.h"
#include "shared/ResultListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <cstdio>

namespace {

// The words that list about 100 cards (names card_123, card_1230.. and
// card_12300..): the short list.
const QString ShortListWords = QStringLiteral("card_123");

class Stepping
{
public:
    Stepping(BenchApplication &application, winMain *window, Figures &figures, Figures &events)
        : a(application)
        , w(window)
        , f(figures)
        , e(events)
    {
    }

    // Lists the cards of a find text; listing every card is the reference.
    double list(const QString &findText)
    {
        w->cardTextFieldFind->setText(findText);
        w->searchPane()->setSortOrder(0, QStringLiteral("Ascending"));
        QElapsedTimer clock;
        clock.start();
        w->mFindWords();
        // A search with words shows its rows when its workers are done.
        while (w->searchPane()->searching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = clock.nsecsElapsed() / 1e6;
        idle();
        return ms;
    }

    // 500 steps of each kind from each starting place; figure names begin
    // with the list's label.
    void steps(const QString &label, int stepsPerPlace)
    {
        const int rows = w->searchResultsModel()->rowCount();
        const int places[] = {0, rows / 2, qMax(0, rows - stepsPerPlace)};
        DataView *list = w->ListboxSearchResults;
        list->setFocus();
        for (int start : places) {
            // Down.
            startAt(start);
            for (int i = 0; i < stepsPerPlace; ++i)
                timeToCard(label + QStringLiteral(": Down"), [&] { sendKey(list, Qt::Key_Down); });
            // End and Home in turn.
            startAt(start);
            for (int i = 0; i < stepsPerPlace; ++i)
                timeToCard(label + QStringLiteral(": End / Home"),
                           [&] { sendKey(list, i % 2 ? Qt::Key_Home : Qt::Key_End); });
            // A click on the next row.
            startAt(start);
            for (int i = 0; i < stepsPerPlace; ++i) {
                const int row = (start + 1 + i) % rows;
                list->scrollRowIntoView(row);
                const QPoint at = list->visualRect(w->searchResultsModel()->index(row, 2)).center();
                timeToCard(label + QStringLiteral(": click on a row"),
                           [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at); });
            }
            // The slider's run, one further each time.
            startAt(start);
            w->setControlNameWithFocus(QStringLiteral("sliderCardNumber"));
            for (int i = 0; i < stepsPerPlace; ++i) {
                w->sliderCardNumber->setValue((start + 1 + i) % rows + 1);
                timeToCard(label + QStringLiteral(": slider run and its card"),
                           [&] { w->cardDisplay()->Timer_callThread_cardSliderRealTime_Action(); });
            }
            list->setFocus();
            // Handlers alone.
            startAt(start);
            for (int i = 0; i < stepsPerPlace; ++i)
                timeHandler(label + QStringLiteral(": Page Down handler"), [&] { sendKey(list, Qt::Key_PageDown); });
            startAt(start);
            w->sliderCardNumber->setFocus();
            for (int i = 0; i < stepsPerPlace; ++i) {
                if (w->sliderCardNumber->value() == w->sliderCardNumber->maximum())
                    w->sliderCardNumber->setValue(1);
                timeHandler(label + QStringLiteral(": slider Right handler"),
                            [&] { sendKey(w->sliderCardNumber, Qt::Key_Right); });
            }
            list->setFocus();
        }
    }

    // A press on the File Name heading (the list sorted again).
    double headingPress()
    {
        QHeaderView *header = w->ListboxSearchResults->horizontalHeader();
        const int column = ResultListModel::FileNameColumn;
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        const double ms = clock.nsecsElapsed() / 1e6;
        idle();
        return ms;
    }

private:
    bool displayBusy() const
    {
        return w->Thread_CardDisplayRequestedID->isRunning() || w->Thread_CardDisplayRequestedID->rerunPending()
            || w->Thread_cardSliderRealTime->isRunning();
    }
    // Until nothing runs or waits; the timers that the keys arm are ended
    // (their runs would only show the same card again).
    void idle()
    {
        w->Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Off);
        w->TimerSearchRowSelected->setMode(ModeTimer::Mode::Off);
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } while (displayBusy());
    }
    void startAt(int row)
    {
        App::instance().cardState().setCurrentRowId(w->searchResultsModel()->rowId(row));
        w->ListboxSearchResults->setListIndex(row);
        w->m_cardDisplaySelectedRowID();
        idle();
    }
    template <typename Event>
    void timeToCard(const QString &name, Event event)
    {
        QElapsedTimer clock;
        clock.start();
        arm();
        sent(event);
        while (displayBusy())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double ms = clock.nsecsElapsed() / 1e6;
        f.add(name, ms);
        disarm(name);
        idle();
    }
    template <typename Event>
    void timeHandler(const QString &name, Event event)
    {
        QElapsedTimer clock;
        clock.start();
        arm();
        sent(event);
        f.add(name, clock.nsecsElapsed() / 1e6);
        disarm(name);
        idle();
    }
    // The step's longest event: the sent event (or the handler called in
    // its place) or one the loop handed out after it.
    void arm()
    {
        a.longest = 0;
        a.armed = true;
    }
    template <typename Event>
    void sent(Event event)
    {
        const double start = nowMs();
        event();
        m_sentMs = nowMs() - start;
    }
    void disarm(const QString &name)
    {
        a.armed = false;
        e.add(name, std::max(a.longest, m_sentMs));
    }

    BenchApplication &a;
    winMain *w;
    Figures &f;
    Figures &e;
    double m_sentMs = 0;
};

void printPercentiles(const Figures &figures)
{
    std::printf("  %-58s %9s %9s  runs\n", "", "median ms", "p95 ms");
    for (const QString &name : figures.names())
        std::printf("  %-58s %9.3f %9.3f  %zu\n", qPrintable(name), figures.median(name),
                    figures.percentile(name, 0.95), figures.count(name));
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication application(argc, argv);
    Keyboard::install(); // the arrow keys are told by "is this key down"
    const int cards = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    const int stepsPerPlace = 500 / rounds;
    const QString file = BenchStore::fileFor(cards);
    const SecretBytes key = BenchStore::key();
    BenchStore::buildIfMissing(file, key, cards);

    App tavrel;
    if (!BenchStore::open(tavrel, file)) {
        std::printf("open failed: %s\n", qPrintable(tavrel.db()->lastError().message()));
        return 1;
    }
    winMain *window = winMain::instance();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        std::fprintf(stderr, "The window did not become active: keys would not reach it.\n");
        return 1;
    }
    window->Timer_winMainOpenSetWindowSize->setMode(ModeTimer::Mode::Off);
    // The list pane open, as the user would have it.
    window->WindowSplitterWest->setPosition(350);
    window->WindowSplitterWest_SplitterMoved(0, 0);

    Figures steps;
    Figures events;
    Figures reference;
    Stepping stepping(application, window, steps, events);
    int shortRows = 0;
    for (int r = 0; r < rounds; ++r) {
        auto every = [&] {
            reference.add(QStringLiteral("mFindWords listing every card"), stepping.list(QString()));
            stepping.steps(QStringLiteral("every card"), stepsPerPlace);
            // Heading presses (each sorts descending) and listings in turn.
            for (int i = 0; i < 5; ++i) {
                reference.add(QStringLiteral("heading press (File Name), every card"), stepping.headingPress());
                reference.add(QStringLiteral("mFindWords listing every card"), stepping.list(QString()));
            }
        };
        auto few = [&] {
            stepping.list(ShortListWords);
            shortRows = window->searchResultsModel()->rowCount();
            stepping.steps(QStringLiteral("short list"), stepsPerPlace);
        };
        alternate(r, every, few);
    }

    std::printf("store %s: %d cards; short list %d rows; %d rounds, %d steps per place and round\n\n",
                qPrintable(file), cards, shortRows, rounds, stepsPerPlace);
    std::printf("Reference:\n");
    printPercentiles(reference);
    std::printf("\nSteps:\n");
    printPercentiles(steps);
    std::printf("\nLongest GUI event of a step (goal 50 ms):\n");
    std::printf("  %-58s %9s %9s\n", "", "p95 ms", "longest");
    for (const QString &name : events.names())
        std::printf("  %-58s %9.3f %9.3f\n", qPrintable(name), events.percentile(name, 0.95),
                    events.percentile(name, 1.0));

    const double everyCard = reference.median(QStringLiteral("mFindWords listing every card"));
    std::printf("\nRatios (medians):\n");
    for (const char *kind : {"Down", "End / Home", "click on a row", "slider run and its card"}) {
        const QString k = QString::fromLatin1(kind);
        const double longMedian = steps.median(QStringLiteral("every card: ") + k);
        const double shortMedian = steps.median(QStringLiteral("short list: ") + k);
        std::printf("  %-28s every card / short list %5.2f (goal 1.2)   every card / listing every card %6.4f (goal 0.1)\n",
                    kind, longMedian / shortMedian, longMedian / everyCard);
    }
    for (const char *kind : {"Page Down handler", "slider Right handler"}) {
        const double median = steps.median(QStringLiteral("every card: ") + QString::fromLatin1(kind));
        std::printf("  %-28s handler / listing every card %6.4f (goal 0.02)\n", kind, median / everyCard);
    }
    std::printf("  %-28s heading press / listing every card %5.2f (goal 1.2)\n", "heading press",
                reference.median(QStringLiteral("heading press (File Name), every card")) / everyCard);
    delete window;
    return 0;
}
