#pragma once

#include "SearchWait.h"
#include "CardWindowFixture.h"

#include "platform/DataView.h"
#include "platform/ModeTimer.h"
#include "search/SearchPane.h"
#include "shared/ResultListModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

// The main window over a real store of numbered cards ("card01.txt" ...),
// shown and active, so that keys, clicks and the focus go as the user's do.
class SearchWindowFixture
{
public:
    // cards: how many; text: each card's text by its number (1 up).
    bool open(int cards, const std::function<QByteArray(int number)> &text = {})
    {
        store = std::make_unique<StoreFixture>();
        if (!store->ok)
            return false;
        store->removeAllCards();
        ids.clear();
        for (int n = 1; n <= cards; ++n)
            ids << store->addCard(name(n), QStringLiteral("/cards/%1").arg(n, 2, 10, QLatin1Char('0')),
                                  text ? text(n) : QByteArray("card ") + QByteArray::number(n));
        store->app->setCardCount(cards);
        window = openFreshMainWindow(*store);
        return window && activate();
    }

    void close()
    {
        closeMainWindow();
        window = nullptr;
        store.reset();
    }

    bool activate()
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    static QString name(int number) { return QStringLiteral("card%1.txt").arg(number, 2, 10, QLatin1Char('0')); }
    // The card number of a row id, 0 for none.
    int numberOf(qint64 rowId) const { return int(ids.indexOf(rowId)) + 1; }

    App &app() { return *store->app; }
    ResultListModel &rows() { return *window->searchResultsModel(); }
    DataView *list() { return window->ListboxSearchResults; }

    // Nothing more will change the shown card: no display run or rerun, the
    // slider's thread and timer and the paging timer idle.
    // Events already queued (keys, a thread's messages) are handled first.
    bool settle()
    {
        winMain *w = window;
        auto idle = [w] {
            return !w->searchPane()->searching() && !w->Thread_CardDisplayRequestedID->isRunning() && !w->Thread_CardDisplayRequestedID->rerunPending()
                && !w->Thread_cardSliderRealTime->isRunning()
                && w->Timer_callThread_cardSliderRealTime->mode() == ModeTimer::Mode::Off
                && !w->Timer_callThread_cardSliderRealTime->isArmed() && !w->TimerSearchRowSelected->isArmed();
        };
        for (int round = 0; round < 100; ++round) {
            QCoreApplication::processEvents();
            if (!QTest::qWaitFor(idle, 5000))
                return false;
            QCoreApplication::processEvents();
            if (idle())
                return true;
        }
        return false;
    }

    // The card on screen: the number of the card whose name the panel shows.
    int shownCard() const
    {
        const QString shown = window->LabelFilenameData->text();
        if (shown.isEmpty())
            return 0;
        return numberOf(store->db()
                            .selectValue(QStringLiteral("SELECT rowID FROM cards WHERE p_fileName = ?;"), {shown})
                            .toLongLong());
    }
    int currentCard() const { return numberOf(store->app->cardState().currentRowId()); }
    int selectedCard() { return numberOf(rows().rowId(list()->ListIndex())); }

    // Lists the cards of a find text (any word), in ascending file-name order.
    void find(const QString &text, const QString &direction = QStringLiteral("Ascending"))
    {
        window->searchPane()->setSortOrder(0, direction);
        window->cardTextFieldFind->setText(text);
        window->mFindWords();
        QVERIFY(waitForSearch(*window));
    }

    // Opens the result-list pane as a drag would.
    void openPane() { window->WindowSplitterWest->setPosition(350); window->WindowSplitterWest_SplitterMoved(0, 0); }

    // A key, as the keyboard gives it to the control with the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // A click on the list at a row (its middle), or below the rows.
    void clickRow(int row)
    {
        const QRect cell = list()->visualRect(rows().index(row, ResultListModel::FileNameColumn));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    void clickBelowRows()
    {
        QWidget *viewport = list()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(viewport->width() / 2, viewport->height() - 3));
    }

    std::unique_ptr<StoreFixture> store;
    winMain *window = nullptr;
    QList<qint64> ids; // by card number - 1
};
