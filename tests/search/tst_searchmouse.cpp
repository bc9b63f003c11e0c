#include "SearchWindowFixture.h"

#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "shared/CardAreaLook.h"
#include "shared/Pictures.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>

// Clicks on the result list, its page keys and the paging timer, and its
// column widths, with real mouse and key events over a real store.
class SearchMouseTest : public QObject
{
    Q_OBJECT

private:
    SearchWindowFixture m_f;

    // Cards 1 to 15 hold "k15", 1 to 18 "k18".
    static QByteArray cardText(int n)
    {
        QByteArray text = "card ";
        if (n <= 15)
            text += "k15 ";
        if (n <= 18)
            text += "k18";
        return text;
    }
    void listFive(const QString &direction = QStringLiteral("Ascending"))
    {
        m_f.find(QStringLiteral("card01 card02 card03 card04 card05"), direction);
        QVERIFY(m_f.settle());
    }
    // The list as high as makes a page of 7 rows.
    void pageOfSeven()
    {
        const int field = m_f.window->cardTextFieldFind->height();
        m_f.list()->resize(m_f.list()->width(), 9 * field + field / 2);
    }
    QString storedWidths()
    {
        return m_f.store->db().selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'columnWidths';"));
    }
    // Drags the edge between the file-name and path headings by dx, in steps.
    void dragFileNameEdge(int dx)
    {
        QHeaderView *header = m_f.list()->horizontalHeader();
        const int edge = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(header->viewport(), QPoint(edge + dx * step / 8, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge + dx, y));
    }

    // The list's current cell is (row, column), and assistive technology
    // reads that cell.
    void verifyCurrentRead(DataView *list, int row, int column)
    {
        const QModelIndex current = list->currentIndex();
        QCOMPARE(current.row(), row);
        QCOMPARE(current.column(), column);
        // Read afresh: offscreen, Qt tells assistive technology no change,
        // and the list's interface would keep cells of rows gone.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(list)));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
        QVERIFY(face);
        QAccessibleInterface *cell = face->focusChild();
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), m_f.rows().cell(row, column));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_f.open(20, cardText));
        m_f.openPane();
    }

    void cleanupTestCase() { m_f.close(); }

    void init()
    {
        m_f.find(QString());
        QVERIFY(m_f.settle());
    }

    void cleanup() { QVERIFY(m_f.settle()); }

    void clickOnARow_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("status");
        QTest::newRow("ascending, row 0") << "Ascending" << 0 << 1 << "Card 1 of 5";
        QTest::newRow("ascending, row 3") << "Ascending" << 3 << 4 << "Card 4 of 5";
        QTest::newRow("descending, row 0") << "Descending" << 0 << 5 << "Card 5 of 5";
        QTest::newRow("descending, row 3") << "Descending" << 3 << 2 << "Card 2 of 5";
    }

    // The row's card is current and shown; the slider stands at the row's
    // place, the status line shows its slot.
    void clickOnARow()
    {
        QFETCH(QString, direction);
        QFETCH(int, row);
        QFETCH(int, card);
        QFETCH(QString, status);
        listFive(direction);
        m_f.clickRow(row);
        QCOMPARE(m_f.list()->ListIndex(), row);
        QCOMPARE(m_f.app().searchResultsListIndex(), row);
        QCOMPARE(m_f.currentCard(), card);
        QCOMPARE(m_f.window->sliderCardNumber->value(), row + 1);
        QCOMPARE(m_f.window->Label_statusLine->text(), status);
        QCOMPARE(m_f.window->controlNameWithFocus(), QStringLiteral("ListboxSearchResults"));
        QVERIFY(m_f.list()->isBordered());
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.shownCard(), card);
    }

    // Below the rows: no selection and no card; the current card's id stays.
    void clickBelowTheRows()
    {
        m_f.find(QStringLiteral("card01 card02 card03"));
        QVERIFY(m_f.settle());
        m_f.clickRow(1);
        QVERIFY(m_f.settle());
        const qint64 current = m_f.app().cardState().currentRowId();
        QCOMPARE(m_f.numberOf(current), 2);

        m_f.clickBelowRows();
        QCOMPARE(m_f.list()->ListIndex(), -1);
        QVERIFY(m_f.app().searchResultsListIndex() < 0);
        QCOMPARE(m_f.app().cardState().currentRowId(), current);
        QVERIFY(!m_f.window->Thread_CardDisplayRequestedID->isRunning());
        QCOMPARE(m_f.window->Label_statusLine->text(), QStringLiteral("No Card Selected of 3"));
        QCOMPARE(m_f.window->sliderCardNumber->value(), m_f.window->sliderCardNumber->minimum());
        QVERIFY(m_f.window->cardOriginalText().isEmpty());
        QVERIFY(m_f.window->cardNewText().isEmpty());
        QVERIFY(!m_f.app().cardState().dirty());
        for (QPlainTextEdit *area : {m_f.window->cardDataTextAreaWrap, m_f.window->cardDataTextAreaWrapNoWrap}) {
            QVERIFY(area->toPlainText().isEmpty());
            QVERIFY(!area->isEnabled());
            QCOMPARE(area->palette().color(QPalette::Disabled, QPalette::Base), m_f.app().p_colorTextDisabled);
        }
        for (QWidget *button : {static_cast<QWidget *>(m_f.window->CanBtnCardDelete),
                                static_cast<QWidget *>(m_f.window->CanBtnExport),
                                static_cast<QWidget *>(m_f.window->CanBtnSave)})
            QVERIFY(!button->isEnabled());
        QVERIFY(!m_f.window->LabelFilename->isEnabled());
        for (QLabel *label : {m_f.window->LabelCreationDateData, m_f.window->LabelFilenameData,
                              m_f.window->LabelModificationDateData, m_f.window->LabelNativepathData,
                              m_f.window->LabelSecondsFromGMTData, m_f.window->LabelSizeData,
                              m_f.window->LabelTimeZoneData})
            QVERIFY(label->text().isEmpty());
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.shownCard(), 0);

        // A card shown again brings the caption back.
        m_f.clickRow(2);
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.shownCard(), 3);
        QVERIFY(m_f.window->LabelFilename->isEnabled());
    }

    // The pointer crossing the slider rewrites the focus record; a click on
    // the focused list still acts.
    void clickAfterThePointerCrossedTheSlider()
    {
        listFive();
        m_f.clickRow(0);
        QVERIFY(m_f.settle());
        QTest::mouseMove(m_f.window->sliderCardNumber);
        QTRY_COMPARE(m_f.window->controlNameWithFocus(), QStringLiteral("sliderCardNumber"));
        QTest::mouseMove(m_f.list()->viewport(), QPoint(5, 5));
        QVERIFY(m_f.list()->hasFocus());
        m_f.clickRow(2);
        QCOMPARE(m_f.list()->ListIndex(), 2);
        QCOMPARE(m_f.currentCard(), 3);
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.shownCard(), 3);
        QCOMPARE(m_f.selectedCard(), 3);
    }

    void pageKeys_data()
    {
        QTest::addColumn<QString>("findText");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toRow");
        QTest::newRow("Page Up from row 8") << "" << 8 << int(Qt::Key_PageUp) << 1;
        QTest::newRow("Page Up from row 7") << "" << 7 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Page Up, no selection") << "" << -1 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Page Down from row 10 of 18") << "k18" << 10 << int(Qt::Key_PageDown) << 17;
        QTest::newRow("Page Down from row 10 of 15") << "k15" << 10 << int(Qt::Key_PageDown) << 14;
        QTest::newRow("Page Down, no selection, 20 rows") << "" << -1 << int(Qt::Key_PageDown) << 6;
    }

    // At a page of 7 rows: the row reached, the slider at its place, and
    // its card current and shown once the timers have run.
    void pageKeys()
    {
        QFETCH(QString, findText);
        QFETCH(int, fromRow);
        QFETCH(int, key);
        QFETCH(int, toRow);
        m_f.find(findText);
        QVERIFY(m_f.settle());
        pageOfSeven();
        m_f.clickRow(0);
        QVERIFY(m_f.settle());
        m_f.list()->setListIndex(fromRow);
        QTest::keyClick(m_f.list(), Qt::Key(key));
        QCOMPARE(m_f.list()->ListIndex(), toRow);
        QCOMPARE(m_f.window->sliderCardNumber->value(), toRow + 1);
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.currentCard(), m_f.numberOf(m_f.rows().rowId(toRow)));
        QCOMPARE(m_f.shownCard(), m_f.currentCard());
        QCOMPARE(m_f.list()->ListIndex(), toRow);
    }

    // Three Page Downs 50 ms apart: one run of the paging timer, 100 ms
    // after the third, showing the row the third reached.
    void pageKeysInQuickSuccession()
    {
        pageOfSeven();
        m_f.clickRow(0);
        QVERIFY(m_f.settle());
        QElapsedTimer clock;
        clock.start();
        QList<qint64> runs;
        QObject scope; // the connection ends with this test, also when it fails
        QMetaObject::Connection watch =
            connect(m_f.window->TimerSearchRowSelected, &ModeTimer::action, &scope, [&] { runs << clock.elapsed(); });
        qint64 third = 0;
        for (int i = 0; i < 3; ++i) {
            if (i)
                QTest::qWait(50);
            // Taken as the key is sent: the timer is armed while it is handled,
            // however long the handling takes on a busy machine.
            third = clock.elapsed();
            QTest::keyClick(m_f.list(), Qt::Key_PageDown);
        }
        QVERIFY(m_f.settle());
        disconnect(watch);
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs.first() - third >= 95);
        // Rows 0, 7, 14, then the last of 20.
        QCOMPARE(m_f.list()->ListIndex(), 19);
        QCOMPARE(m_f.currentCard(), 20);
        QCOMPARE(m_f.shownCard(), m_f.currentCard());
    }

    // A find field taller than the list still pages by one row.
    void pageNeverBelowOneRow()
    {
        m_f.clickRow(0);
        QVERIFY(m_f.settle());
        const QRect field = m_f.window->cardTextFieldFind->geometry();
        m_f.window->cardTextFieldFind->resize(field.width(), m_f.list()->height() + 10);
        QTest::keyClick(m_f.list(), Qt::Key_PageDown);
        m_f.window->cardTextFieldFind->setGeometry(field);
        QCOMPARE(m_f.list()->ListIndex(), 1);
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.shownCard(), 2);
    }

    void currentCellIsShown_data()
    {
        QTest::addColumn<int>("clickedColumn");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("column");
        const QList<int> threeDowns{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down};
        QTest::newRow("name, Down three times")
            << int(ResultListModel::FileNameColumn) << threeDowns << int(ResultListModel::FileNameColumn);
        QTest::newRow("slot, Down three times")
            << int(ResultListModel::SlotColumn) << threeDowns << int(ResultListModel::SlotColumn);
        QTest::newRow("name, Up, End, Home, Page Down")
            << int(ResultListModel::FileNameColumn)
            << QList<int>{Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown}
            << int(ResultListModel::FileNameColumn);
    }

    // Click row 1, then keys: the current cell, the one assistive technology
    // reads, stays in the clicked column and never goes to the hidden row id.
    // A row chosen with no current cell takes the first shown column.
    void currentCellIsShown()
    {
        QFETCH(int, clickedColumn);
        QFETCH(QList<int>, keys);
        QFETCH(int, column);
        listFive();
        DataView *list = m_f.list();
        QVERIFY(list->isColumnHidden(ResultListModel::RowIdColumn));
        const QRect cell = list->visualRect(m_f.rows().index(1, clickedColumn));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        verifyCurrentRead(list, 1, column);
        for (const int key : std::as_const(keys)) {
            m_f.press(Qt::Key(key));
            QVERIFY(m_f.settle());
            verifyCurrentRead(list, list->ListIndex(), column);
        }

        // A new search selects its first row in a list with no current cell.
        m_f.find(QStringLiteral("card01 card02 card03"));
        QVERIFY(m_f.settle());
        verifyCurrentRead(list, 0, ResultListModel::SlotColumn);
    }

    // The path column, a share of the list's width, goes with the pane: the
    // current cell in it moves to the first shown column, and stays there
    // when the pane opens again.
    void currentCellLeavesAColumnHiddenUnderIt()
    {
        listFive();
        DataView *list = m_f.list();
        const QString widths = list->columnWidths();
        const auto restore = qScopeGuard([&] {
            m_f.openPane();
            list->setColumnWidths(widths);
        });
        list->setColumnWidths(QStringLiteral("0,50,100,*"));
        const QRect cell = list->visualRect(m_f.rows().index(1, ResultListModel::PathColumn));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.topLeft() + QPoint(5, 2));
        QVERIFY(m_f.settle());
        verifyCurrentRead(list, 1, ResultListModel::PathColumn);

        m_f.window->WindowSplitterWest->setPosition(13);
        m_f.window->WindowSplitterWest_SplitterMoved(0, 0);
        QCOMPARE(list->width(), 0);
        QVERIFY(list->isColumnHidden(ResultListModel::PathColumn));
        verifyCurrentRead(list, 1, ResultListModel::SlotColumn);

        m_f.openPane();
        QVERIFY(!list->isColumnHidden(ResultListModel::PathColumn));
        verifyCurrentRead(list, 1, ResultListModel::SlotColumn);
    }

    // In a list whose own selection moves are on (the duplicates sheet's),
    // text typed with no current cell (the rows listed again while it has
    // the focus) is looked for from the first row's first column, the
    // hidden row id: the row found is current in its first shown column.
    void typedTextFindsARowInAShownColumn()
    {
        DataView typed(m_f.window, QStringLiteral("typed"));
        typed.setModel(&m_f.rows());
        typed.setColumnWidths(QStringLiteral("0,50,125,*"));
        typed.setGeometry(0, 0, 400, 200);
        typed.show();
        typed.setFocus();
        QVERIFY(typed.hasFocus());
        listFive();
        QVERIFY(typed.hasFocus());
        QVERIFY(!typed.currentIndex().isValid());
        const QString id = m_f.rows().cell(3, ResultListModel::RowIdColumn);
        QTest::keyClick(&typed, id.at(0).toLatin1());
        const int row = typed.ListIndex();
        QVERIFY(row >= 0);
        QVERIFY(m_f.rows().cell(row, ResultListModel::RowIdColumn).startsWith(id.at(0)));
        verifyCurrentRead(&typed, row, ResultListModel::SlotColumn);
    }

    // A drag of a heading's edge stores the widths once, at the end; the
    // next opening gives them back. A store that refuses keeps the old ones,
    // unsaid.
    void columnWidthsAreStoredOncePerDrag()
    {
        Database &db = m_f.store->db();
        db.execute(QStringLiteral("CREATE TEMP TABLE width_log (value TEXT);"));
        db.execute(QStringLiteral("CREATE TEMP TRIGGER log_widths AFTER UPDATE ON parameters "
                                  "WHEN new.name = 'columnWidths' BEGIN INSERT INTO width_log VALUES (new.value); END;"));
        m_f.list()->setColumnWidths(QStringLiteral("0,75,120,100"));
        dragFileNameEdge(40);
        QCOMPARE(db.selectValue(QStringLiteral("SELECT count(*) FROM width_log;")), QStringLiteral("1"));
        const int dragged = m_f.list()->columnWidth(2);
        QCOMPARE(dragged, 160);
        QCOMPARE(storedWidths(), m_f.list()->columnWidths());
        QCOMPARE(storedWidths(), QStringLiteral("0,75,160,100"));

        db.execute(QStringLiteral("CREATE TRIGGER refuse_widths BEFORE UPDATE ON parameters "
                                  "WHEN new.name = 'columnWidths' BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        dragFileNameEdge(-30);
        QCOMPARE(storedWidths(), QStringLiteral("0,75,160,100"));
        QVERIFY(m_f.store->messages.isEmpty());
        QCOMPARE(db.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        db.execute(QStringLiteral("DROP TRIGGER refuse_widths;"));

        m_f.window = openFreshMainWindow(*m_f.store);
        QVERIFY(m_f.window && m_f.activate());
        QCOMPARE(m_f.list()->columnWidths(), QStringLiteral("0,75,160,100"));
        QCOMPARE(m_f.list()->columnWidth(2), 160);
        m_f.openPane();
    }
};

QObject *makeSearchMouseTest()
{
    return new SearchMouseTest;
}

#include "tst_searchmouse.moc"
