// The main window's opening and the any-word search on a store of 100,000
// cards (2 to 4 KB of text each; built once in the temporary folder), each
// beside the sqlcipher tool running the same SELECT on the same file with the
// same pragmas.
//
// Opening: every run is a fresh process that derives the key and connects
// (not timed), then builds the main window and shows it, up to its first
// paint. Its steps: build (the window and its controls), list (stepping the
// SELECT of every card into the result list's buffers; the card count is the
// number of rows listed, there is no count statement), fill (the list shown,
// its first row selected, the status line, slider and buttons set), other
// (the rest of the opening: settings, fonts, layout), paint (from the end of
// the opening to the end of the window's first paint). The "list work" is list
// + fill. The reference is the tool's list SELECT, timed by its ".timer on"
// with the rows written to /dev/null, in a fresh process as well, after its
// own key derivation.
//
// Search: mFindWords with three words that few cards hold (so every card's
// text is read) in the opened window, from the call to the list painted with
// the rows found (the search runs off the GUI thread; its rows come as an
// event), with the longest GUI event meanwhile, beside the tool's SELECT with
// the same words as literals, rows written to /dev/null.
//
// Opening through the login: a fresh process shows the login window, fills
// in the password and clicks Open, and times the main window's first paint
// from the click and from the end of the login's wait (within its timer's
// precision of 1000 ms); the key derivation and the connection are made on a
// pool thread during that wait, so what follows the wait compares with the
// tool's list SELECT alone (the goal); the tool's key derivation and list
// SELECT timed together are printed beside it.
//
// Program and tool runs alternate (which goes first alternates too); each
// figure is printed as the minimum and median of its runs. Usage:
//   QT_QPA_PLATFORM=offscreen bench_search [cards [rounds [split]]]
// where split, when given, is the span of rowIDs from which a search with
// words is split over several connections (to measure where it pays).
#include "BenchFigures.h"
#include "BenchStore.h"
#include "BenchWindow.h"

#include "app/App.h"
#include "mainwindow/winMain.h"
#include "start/winPasswordLogin_document.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/ModeTimer.h"
#include "search/ParallelSearch.h"
#include "search/SearchPane.h"
#include "search/WordSearch.h"
#include "shared/ResultListModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The tool's real time of one statement in ms, after its key derivation,
// with its rows written to /dev/null.
double toolMs(const QString &file, const QByteArray &key, const QByteArray &pragmas, const QString &select)
{
    return sqlcipherToolMs(file, key, pragmas + "SELECT count(*) FROM sqlite_master;", select.toUtf8());
}

// Notes the end of the main window's first paint: the first event after its
// paint events that is not one of them (or the end of the event pass).
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *window, const QElapsedTimer &clock)
        : m_window(window)
        , m_clock(clock)
    {
    }
    bool painting = false;
    qint64 paintedAt = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (paintedAt >= 0)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool ours = widget && widget->window() == m_window;
        if (event->type() == QEvent::Paint && ours)
            painting = true;
        else if (painting)
            paintedAt = m_clock.nsecsElapsed();
        return false;
    }

private:
    QWidget *m_window;
    const QElapsedTimer &m_clock;
};

// One opening, in this process: prints its steps in ms on one line.
int runOpening(const QString &file)
{
    App tavrel;
    if (!BenchStore::open(tavrel, file)) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(tavrel.db()->lastError().message()));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    winMain *window = winMain::instance();
    const qint64 built = clock.nsecsElapsed();

    QMap<QString, qint64> steps;
    QString step;
    qint64 stepStart = 0;
    window->stepBegins = [&](const char *name) {
        const qint64 now = clock.nsecsElapsed();
        if (!step.isEmpty())
            steps[step] += now - stepStart;
        step = QString::fromLatin1(name);
        stepStart = now;
    };
    PaintWatch watch(window, clock);
    qApp->installEventFilter(&watch);
    window->show(); // the opening runs here
    const qint64 opened = clock.nsecsElapsed();
    window->stepBegins = nullptr;
    while (watch.paintedAt < 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (watch.painting && watch.paintedAt < 0)
            watch.paintedAt = clock.nsecsElapsed();
    }
    qApp->removeEventFilter(&watch);

    const double ms = 1e6;
    const double list = steps.value(QStringLiteral("list")) / ms;
    const double fill = steps.value(QStringLiteral("fill")) / ms;
    std::printf("opening build=%.3f list=%.3f fill=%.3f other=%.3f paint=%.3f total=%.3f rows=%d\n", built / ms,
                list, fill, (opened - built) / ms - list - fill,
                (watch.paintedAt - opened) / ms, watch.paintedAt / ms, window->searchResultsModel()->rowCount());
    delete window;
    return 0;
}

} // namespace

// One opening through the login window, in this process: from Open pressed
// to the main window's first paint, and the same from the end of the login's
// wait before its open step (the key is derived and the store connected
// during it, on a pool thread); prints them in ms on one line.
int runLogin(const QString &file)
{
    App tavrel;
    tavrel.setDatabaseFile(file);
    winPasswordLogin_document *login = winPasswordLogin_document::instance();
    login->show();
    settle();
    login->TextFieldPassword->setText(BenchStore::Password);
    QElapsedTimer clock;
    clock.start();
    // The open step's timer fires within its coarse precision of the wait:
    // the step begins with the last timer event handed out before the main
    // window exists (the step makes it).
    qint64 firedAt = -1;
    // The first paint of the main window, whenever it is made.
    struct MainPaintWatch : QObject
    {
        const QElapsedTimer *clock = nullptr;
        bool painting = false;
        qint64 paintedAt = -1;
        qint64 *firedAt = nullptr;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Timer && !winMain::hasInstance())
                *firedAt = clock->nsecsElapsed();
            if (paintedAt >= 0)
                return false;
            auto *widget = qobject_cast<QWidget *>(watched);
            const bool ours = widget && qobject_cast<winMain *>(widget->window());
            if (event->type() == QEvent::Paint && ours)
                painting = true;
            else if (painting)
                paintedAt = clock->nsecsElapsed();
            return false;
        }
    } watch;
    watch.clock = &clock;
    watch.firedAt = &firedAt;
    qApp->installEventFilter(&watch);
    login->PushButtonOpen->click();
    while (watch.paintedAt < 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (watch.painting && watch.paintedAt < 0)
            watch.paintedAt = clock.nsecsElapsed();
        if (clock.elapsed() > 60000) {
            std::fprintf(stderr, "the main window did not open\n");
            return 1;
        }
    }
    qApp->removeEventFilter(&watch);
    winMain *window = winMain::instance();
    std::printf("login total=%.3f afterwait=%.3f rows=%d\n", watch.paintedAt / 1e6, (watch.paintedAt - firedAt) / 1e6, window->searchResultsModel()->rowCount());
    delete window;
    return 0;
}

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--opening")
        return runOpening(QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && QByteArray(argv[1]) == "--login")
        return runLogin(QString::fromLocal8Bit(argv[2]));

    const int cards = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 7;
    if (argc > 3)
        ParallelSearch::setThreshold(QByteArray(argv[3]).toLongLong());
    const QString file = BenchStore::fileFor(cards);
    const SecretBytes key = BenchStore::key();

    BenchStore::buildIfMissing(file, key, cards);
    const QByteArray pragmas = BenchStore::programPragmas(file, key);
    if (pragmas.isEmpty())
        return 1;
    const QString listSql = WordSearch::build({}, {}, {}).sql;
    if (toolMs(file, key.view(), pragmas, QStringLiteral("SELECT 1;")) < 0) {
        std::printf("the sqlcipher tool is needed as the reference\n");
        return 1;
    }
    std::printf("store %s, %d cards; tool pragmas as the program's:\n%s", qPrintable(file), cards, pragmas.constData());
    std::printf("list SELECT: %s\n\n", qPrintable(listSql));

    // The opening, each run a fresh process.
    Figures opening;
    static const QRegularExpression field(QStringLiteral("(\\w+)=([0-9.]+)"));
    const QStringList parts = {"build", "list", "fill", "other", "paint", "total"};
    // One fresh process of this program in a mode; its figures by name, or
    // none (said why) when it did not list every card.
    auto runChild = [&](const char *mode) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), file});
        child.waitForFinished(600000);
        const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        QMap<QString, double> values;
        for (auto it = field.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            values[m.captured(1)] = m.captured(2).toDouble();
        }
        if (values.value(QStringLiteral("rows")) != cards) {
            std::printf("%s run failed: %s %s\n", mode, qPrintable(line), child.readAllStandardError().constData());
            values.clear();
        }
        return values;
    };
    auto runProgram = [&] {
        const QMap<QString, double> values = runChild("--opening");
        if (values.isEmpty())
            return;
        for (const QString &part : parts)
            opening.add(QStringLiteral("program opening: ") + part, values.value(part));
        opening.add(QStringLiteral("program opening: list work (list + fill)"),
                    values.value(QStringLiteral("list")) + values.value(QStringLiteral("fill")));
    };
    auto runTool = [&] {
        opening.add(QStringLiteral("tool: list SELECT, rows to /dev/null"), toolMs(file, key.view(), pragmas, listSql));
    };
    for (int r = 0; r < rounds; ++r)
        alternate(r, runProgram, runTool);
    // The opening through the login window, each run a fresh process,
    // beside the tool's key derivation and list SELECT.
    auto runLoginProgram = [&] {
        const QMap<QString, double> values = runChild("--login");
        if (values.isEmpty())
            return;
        opening.add(QStringLiteral("program login: Open to paint"), values.value(QStringLiteral("total")));
        opening.add(QStringLiteral("program login: end of the wait to paint"),
                    values.value(QStringLiteral("afterwait")));
    };
    auto runLoginTool = [&] {
        opening.add(QStringLiteral("tool: list SELECT alone (login rounds)"),
                    toolMs(file, key.view(), pragmas, listSql));
        opening.add(QStringLiteral("tool: key derivation + list SELECT"),
                    sqlcipherToolMs(file, key.view(), QByteArray(),
                                    pragmas + "SELECT count(*) FROM sqlite_master;\n" + listSql.toUtf8()));
    };
    for (int r = 0; r < rounds; ++r)
        alternate(r, runLoginProgram, runLoginTool);
    std::printf("Opening after the key derivation, and through the login, %d alternated rounds:\n", rounds);
    opening.print();
    opening.printRatio(QStringLiteral("list work / tool list:"),
                       QStringLiteral("program opening: list work (list + fill)"),
                       QStringLiteral("tool: list SELECT, rows to /dev/null"), "1.2");
    opening.printRatio(QStringLiteral("whole opening to paint / tool list:"), QStringLiteral("program opening: total"),
                       QStringLiteral("tool: list SELECT, rows to /dev/null"));
    opening.printRatio(QStringLiteral("login, end of the wait to paint / tool list:"),
                       QStringLiteral("program login: end of the wait to paint"),
                       QStringLiteral("tool: list SELECT alone (login rounds)"), "1.2");
    opening.printRatio(QStringLiteral("login, end of the wait to paint / tool key + list:"),
                       QStringLiteral("program login: end of the wait to paint"),
                       QStringLiteral("tool: key derivation + list SELECT"));
    std::printf("\n");

    // The search, in an opened window.
    App tavrel;
    if (!BenchStore::open(tavrel, file))
        return 1;
    winMain *window = winMain::instance();
    window->show();
    waitForCardDisplay(window);
    const QStringList &words = BenchStore::SearchWords;
    const QString searchSql =
        BenchStore::inlineWords(WordSearch::build(words, WordSearch::enabledColumns(*tavrel.db()), {}));
    window->cardTextFieldFind->setText(words.join(QLatin1Char(' ')));
    Figures search;
    const int searchRounds = qMax(3, rounds / 2);
    int found = 0;
    auto program = [&] {
        QElapsedTimer clock;
        app.longest = 0;
        app.armed = true;
        clock.start();
        window->mFindWords();
        // The search ends on the GUI thread's event loop: its rows come
        // as an event, and the list is painted with them.
        while (window->searchPane()->searching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window->ListboxSearchResults->viewport()->repaint();
        search.add(QStringLiteral("program: mFindWords, three words, to the painted list"), clock.nsecsElapsed() / 1e6);
        app.armed = false;
        search.add(QStringLiteral("program: longest GUI event meanwhile"), app.longest);
        found = window->searchResultsModel()->rowCount();
        waitForCardDisplay(window);
    };
    auto reference = [&] {
        search.add(QStringLiteral("tool: the same SELECT, rows to /dev/null"),
                   toolMs(file, key.view(), pragmas, searchSql));
    };
    for (int r = 0; r < searchRounds; ++r)
        alternate(r, program, reference);
    // The rows listed are the tool's, in its order.
    QProcess tool;
    runSqlcipherTool(tool, file, key.view(), pragmas + searchSql.toUtf8());
    const QStringList toolRows =
        QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList listedRows;
    const ResultListModel *rows = window->searchResultsModel();
    for (int row = 0; row < rows->rowCount(); ++row)
        listedRows << QStringLiteral("%1|%2|%3").arg(rows->rowId(row))
                          .arg(rows->cell(row, ResultListModel::FileNameColumn), rows->cell(row, ResultListModel::PathColumn));
    std::printf("Search (%d rows found; the tool's rows, in its order: %s), %d alternated rounds:\n", found,
                listedRows == toolRows ? "yes" : "NO", searchRounds);
    search.print();
    search.printRatio(QStringLiteral("mFindWords / tool:"),
                      QStringLiteral("program: mFindWords, three words, to the painted list"),
                      QStringLiteral("tool: the same SELECT, rows to /dev/null"), "0.5");
    delete window;
    return 0;
}
