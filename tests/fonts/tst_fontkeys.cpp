/*
 * Checks the FontKeys decision functions and FontListModel's name searches as plain functions,
 * with no window or widget. Each *_data slot builds a table of named rows. Its paired slot fetches
 * one row, copies it into a FontKeys key struct, calls the matching function and compares every
 * field of the returned outcome. The fixed values set in the test slots (closed position 13, open
 * position 31, twenty list rows) are what the tables' boundaries are counted from, so those values
 * and the rows must change together. fontListSearches builds its own small model to cover prefix
 * and exact-name lookups, duplicates and empty input.
 */
#include "fonts/FontKeys.h"
#include "fonts/FontListModel.h"
#include "platform/Keys.h"

#include <QTest>

// Registering the two enums lets QTest::addColumn and QFETCH carry Focus and FieldAction values in
// the data tables; without it those columns would not compile.
Q_DECLARE_METATYPE(FontKeys::Focus)
Q_DECLARE_METATYPE(FontKeys::FieldAction)

using FontKeys::FieldAction;
using FontKeys::Focus;

// The key tables of the font controls and the font list's searches,
// without a window.
class FontKeysTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a key, the Shift and held-Left flags, the splitter position and whether a
    // card text mode is known, then the expected focus target and consumed flag.
    void sliderKeys_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("leftDown");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("cardTextKnown");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<bool>("consumed");
        // Closed position 13 (+ 10 = 23), open from 32 (above 31).
        QTest::newRow("Shift+Tab") << int(KeyCode::Tab) << true << false << 13 << true << Focus::CardDelete << true;
        // With Shift held, every key in these rows is consumed and keeps the focus, so Up expects
        // Stays, unlike the plain Up row below, which is left unconsumed to step.
        QTest::newRow("Shift+Up does not step") << int(KeyCode::Up) << true << false << 200 << true << Focus::Stays
                                                << true;
        QTest::newRow("Shift+letter") << int('a') << true << false << 200 << true << Focus::Stays << true;
        QTest::newRow("Tab, pane closed") << int(KeyCode::Tab) << false << false << 13 << true << Focus::CardText
                                          << true;
        // Tab goes to the result list at 23 and above and to the card text below it: 22 is under
        // the closed-plus-ten threshold, and 23 meets it.
        QTest::newRow("Tab at 22") << int(KeyCode::Tab) << false << false << 22 << true << Focus::CardText << true;
        QTest::newRow("Tab at exactly 23") << int(KeyCode::Tab) << false << false << 23 << true << Focus::ResultList
                                           << true;
        // Without a known card text mode, Tab still expects CardText and is consumed. Compare the
        // Right row with the same inputs, which expects CardText but unconsumed.
        QTest::newRow("Tab, no card text mode") << int(KeyCode::Tab) << false << false << 13 << false
                                                << Focus::CardText << true;
        QTest::newRow("Esc") << int(KeyCode::Esc) << false << false << 200 << true << Focus::CardAdd << true;
        // Left moves to the delete button only while leftDown is set; the same key without it
        // keeps the focus and is unconsumed.
        QTest::newRow("Left down") << int(KeyCode::Left) << false << true << 200 << true << Focus::CardDelete << true;
        QTest::newRow("Left not down") << int(KeyCode::Left) << false << false << 200 << true << Focus::Stays << false;
        // Right compares strictly with the open position: 31 is not past it and goes to the card
        // text, while 32 goes to the result list.
        QTest::newRow("Right at exactly 31") << int(KeyCode::Right) << false << false << 31 << true
                                             << Focus::CardText << true;
        QTest::newRow("Right at 32") << int(KeyCode::Right) << false << false << 32 << true << Focus::ResultList
                                     << true;
        QTest::newRow("Right, no card text mode") << int(KeyCode::Right) << false << false << 13 << false
                                                  << Focus::CardText << false;
        // Up, Down and Return without Shift are neither consumed nor moved, so they reach the
        // slider unchanged.
        QTest::newRow("Up steps") << int(KeyCode::Up) << false << false << 200 << true << Focus::Stays << false;
        QTest::newRow("Down steps") << int(KeyCode::Down) << false << false << 200 << true << Focus::Stays << false;
        QTest::newRow("Return") << int(KeyCode::Return) << false << false << 200 << true << Focus::Stays << false;
    }

    // closedPosition and isOpenPosition are fixed here rather than taken from the row, so the
    // table's boundaries at 23, 31 and 32 hold only for 13 and 31.
    void sliderKeys()
    {
        QFETCH(int, code);
        QFETCH(bool, shift);
        QFETCH(bool, leftDown);
        QFETCH(int, position);
        QFETCH(bool, cardTextKnown);
        QFETCH(Focus, focus);
        QFETCH(bool, consumed);
        FontKeys::SliderKey key;
        key.code = code;
        key.shift = shift;
        key.leftDown = leftDown;
        key.splitterPosition = position;
        key.closedPosition = 13;
        key.isOpenPosition = 31;
        key.cardTextKnown = cardTextKnown;
        const FontKeys::Outcome out = FontKeys::sliderKey(key);
        QCOMPARE(out.focus, focus);
        QCOMPARE(out.consumed, consumed);
    }

    // Each row names at most one held arrow; the expected switch flag is true only for Return and
    // Enter.
    void wrapButtonKeys_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("down"); // the arrow held: U, D, L, R
        QTest::addColumn<bool>("switches");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<bool>("consumed");
        QTest::newRow("Return") << int(KeyCode::Return) << "" << true << Focus::Stays << true;
        QTest::newRow("Enter") << int(KeyCode::Enter) << "" << true << Focus::Stays << true;
        // Each held arrow maps to one focus target: Up keeps the focus but is still consumed, Down
        // goes to the card text, Left to the export button and Right to the file info button.
        QTest::newRow("Up") << int(KeyCode::Up) << "U" << false << Focus::Stays << true;
        QTest::newRow("Down") << int(KeyCode::Down) << "D" << false << Focus::CardText << true;
        QTest::newRow("Left") << int(KeyCode::Left) << "L" << false << Focus::Export << true;
        QTest::newRow("Right") << int(KeyCode::Right) << "R" << false << Focus::FileInfo << true;
        QTest::newRow("Esc") << int(KeyCode::Esc) << "" << false << Focus::CardAdd << true;
        // Tab and plain letters are unconsumed here, unlike on the slider, where every Tab row is
        // consumed.
        QTest::newRow("Tab") << int(KeyCode::Tab) << "" << false << Focus::Stays << false;
        QTest::newRow("letter") << int('w') << "" << false << Focus::Stays << false;
        // Ctrl+M arrives as a CR: with Control held the handler passes code 0.
        QTest::newRow("typed with Control") << 0 << "" << false << Focus::Stays << false;
    }

    // The letter in "down" becomes one of four booleans. An empty string leaves all four false,
    // which the Return, Enter, Esc, Tab, letter and Control rows rely on.
    void wrapButtonKeys()
    {
        QFETCH(int, code);
        QFETCH(QString, down);
        QFETCH(bool, switches);
        QFETCH(Focus, focus);
        QFETCH(bool, consumed);
        FontKeys::WrapButtonKey key;
        key.code = code;
        key.upDown = down == QLatin1String("U");
        key.downDown = down == QLatin1String("D");
        key.leftDown = down == QLatin1String("L");
        key.rightDown = down == QLatin1String("R");
        const FontKeys::WrapButtonOutcome out = FontKeys::wrapButtonKey(key);
        QCOMPARE(out.switches, switches);
        QCOMPARE(out.focus, focus);
        QCOMPARE(out.consumed, consumed);
    }

    // Columns: key code, held keys, list visibility, highlighted row and empty-field flag, then
    // the expected action, focus target, preview row (-1 for none) and consumed flag.
    void fieldKeys_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("held"); // S shift, C control, L / R arrow down
        QTest::addColumn<bool>("listVisible");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<bool>("fieldEmpty");
        QTest::addColumn<FieldAction>("action");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("consumed");
        const int tab = KeyCode::Tab;
        // Along the tool bar, the list open or not.
        for (bool open : {false, true}) {
            // Each tool-bar and control-character row is added once with the list hidden and once
            // with it open, with the same expectation, so the list's state must not change them;
            // the state word keeps the two row names apart.
            const char *state = open ? "open" : "hidden";
            QTest::addRow("Shift+Tab, %s", state) << tab << "S" << open << 3 << false << FieldAction::MoveFocus
                                                  << Focus::FileInfo << -1 << true;
            QTest::addRow("Tab, %s", state) << tab << "" << open << 3 << false << FieldAction::MoveFocus
                                            << Focus::CardDelete << -1 << true;
            QTest::addRow("Left, %s", state) << int(KeyCode::Left) << "L" << open << 3 << false
                                             << FieldAction::MoveFocus << Focus::FileInfo << -1 << true;
            QTest::addRow("Right, %s", state) << int(KeyCode::Right) << "R" << open << 3 << false
                                              << FieldAction::MoveFocus << Focus::CardDelete << -1 << true;
            // Ctrl+A, Ctrl+C, Ctrl+V arrive as the control characters 1, 3, 22
            // (Home, Enter, ...): the field's own editing.
            for (int code : {1, 3, 22}) {
                QTest::addRow("Ctrl %d, %s", code, state) << code << "C" << open << 3 << false << FieldAction::PassOn
                                                          << Focus::Stays << -1 << false;
            }
        }
        // Table A: the list hidden.
        QTest::newRow("A: Esc") << int(KeyCode::Esc) << "" << false << 3 << false << FieldAction::MoveFocus
                                << Focus::CardAdd << -1 << true;
        // With the list hidden, Up and Down only show it and move nothing, while Return and Enter
        // open it and ask for the focus on the font field.
        QTest::newRow("A: Up") << int(KeyCode::Up) << "" << false << 3 << false << FieldAction::ShowList
                               << Focus::Stays << -1 << true;
        QTest::newRow("A: Down") << int(KeyCode::Down) << "" << false << 3 << false << FieldAction::ShowList
                                 << Focus::Stays << -1 << true;
        QTest::newRow("A: Return") << int(KeyCode::Return) << "" << false << 3 << false << FieldAction::OpenList
                                   << Focus::FontField << -1 << true;
        QTest::newRow("A: Enter") << int(KeyCode::Enter) << "" << false << 3 << false << FieldAction::OpenList
                                  << Focus::FontField << -1 << true;
        // Any typed character, whether a letter, a shifted capital, a blank or a Latin-1 letter
        // such as 0xE9, replaces the text and is consumed.
        QTest::newRow("A: letter") << int('c') << "" << false << 3 << false << FieldAction::ReplaceText
                                   << Focus::Stays << -1 << true;
        QTest::newRow("A: capital") << int('C') << "S" << false << 3 << false << FieldAction::ReplaceText
                                    << Focus::Stays << -1 << true;
        QTest::newRow("A: blank") << int(' ') << "" << false << 3 << false << FieldAction::ReplaceText
                                  << Focus::Stays << -1 << true;
        QTest::newRow("A: e acute") << 0xE9 << "" << false << 3 << false << FieldAction::ReplaceText << Focus::Stays
                                    << -1 << true;
        // Editing and paging keys on a hidden list are the field's own: PassOn and unconsumed.
        for (int code : {int(KeyCode::Backspace), int(KeyCode::Delete), int(KeyCode::Home), int(KeyCode::End),
                         int(KeyCode::PageUp), int(KeyCode::PageDown)}) {
            QTest::addRow("A: key %d is the field's", code) << code << "" << false << 3 << false
                                                            << FieldAction::PassOn << Focus::Stays << -1 << false;
        }
        // 0xD83D is a UTF-16 high surrogate, half of a pair, and is passed on rather than treated
        // as a typed character.
        QTest::newRow("A: half of a pair") << 0xD83D << "" << false << 3 << false << FieldAction::PassOn
                                           << Focus::Stays << -1 << false;
        // Table B: the list open (20 rows).
        QTest::newRow("B: Home") << int(KeyCode::Home) << "" << true << 7 << false << FieldAction::Preview
                                 << Focus::Stays << 0 << true;
        // End previews 19, the last of the 20 rows set in fieldKeys; Home in the row above
        // previews 0.
        QTest::newRow("B: End") << int(KeyCode::End) << "" << true << 7 << false << FieldAction::Preview
                                << Focus::Stays << 19 << true;
        // At the ends of the list, Up and Down give Nothing yet stay consumed.
        QTest::newRow("B: Up at row 0") << int(KeyCode::Up) << "" << true << 0 << false << FieldAction::Nothing
                                        << Focus::Stays << -1 << true;
        QTest::newRow("B: Down at the last row") << int(KeyCode::Down) << "" << true << 19 << false
                                                 << FieldAction::Nothing << Focus::Stays << -1 << true;
        QTest::newRow("B: Esc") << int(KeyCode::Esc) << "" << true << 7 << false << FieldAction::Revert
                                << Focus::FontField << -1 << true;
        QTest::newRow("B: Return") << int(KeyCode::Return) << "" << true << 7 << false << FieldAction::Commit
                                   << Focus::FontField << -1 << true;
        // Enter commits even with no highlighted row (-1), whereas an empty field turns Return
        // into PutBackCommitted instead.
        QTest::newRow("B: Enter, no row") << int(KeyCode::Enter) << "" << true << -1 << false << FieldAction::Commit
                                          << Focus::FontField << -1 << true;
        QTest::newRow("B: Return, empty field") << int(KeyCode::Return) << "" << true << 7 << true
                                                << FieldAction::PutBackCommitted << Focus::FontField << -1 << true;
        // With the list open, letters and Backspace pass on to the field's own editing,
        // unconsumed.
        QTest::newRow("B: letter") << int('x') << "" << true << 7 << false << FieldAction::PassOn << Focus::Stays
                                   << -1 << false;
        QTest::newRow("B: Backspace") << int(KeyCode::Backspace) << "" << true << 7 << false << FieldAction::PassOn
                                      << Focus::Stays << -1 << false;
    }

    // listCount is fixed at 20 for every row, and the Home, End and last-row expectations are
    // counted from it.
    void fieldKeys()
    {
        QFETCH(int, code);
        QFETCH(QString, held);
        QFETCH(bool, listVisible);
        QFETCH(int, listIndex);
        QFETCH(bool, fieldEmpty);
        QFETCH(FieldAction, action);
        QFETCH(Focus, focus);
        QFETCH(int, row);
        QFETCH(bool, consumed);
        FontKeys::FieldKey key;
        key.code = code;
        key.shift = held.contains(QLatin1Char('S'));
        key.control = held.contains(QLatin1Char('C'));
        key.leftDown = held.contains(QLatin1Char('L'));
        key.rightDown = held.contains(QLatin1Char('R'));
        key.listVisible = listVisible;
        key.listIndex = listIndex;
        key.listCount = 20;
        key.fieldEmpty = fieldEmpty;
        const FontKeys::FieldOutcome out = FontKeys::fieldKey(key);
        QCOMPARE(out.action, action);
        QCOMPARE(out.focus, focus);
        QCOMPARE(out.row, row);
        QCOMPARE(out.consumed, consumed);
    }

    // Rows: key, highlighted row (-1 for none), row count and expected row (-1 for no move).
    void previewRows_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<int>("listCount");
        QTest::addColumn<int>("row");
        const int down = KeyCode::Down, up = KeyCode::Up, pageDown = KeyCode::PageDown, pageUp = KeyCode::PageUp;
        // From no highlight (-1), Down starts at row 0, Up gives no move and Page Up gives row 0.
        QTest::newRow("Down from none") << down << -1 << 20 << 0;
        QTest::newRow("Up from none") << up << -1 << 20 << -1;
        // Page Down moves 12 rows, clamped to the last row. From -1 that is 11 with 12 rows but 10
        // with 11. From 5 it is 17, from 7 exactly 19, and from 8 it would be 20 and clamps to 19.
        QTest::newRow("Page Down from none, 12 rows") << pageDown << -1 << 12 << 11;
        QTest::newRow("Page Down from none, 11 rows") << pageDown << -1 << 11 << 10;
        QTest::newRow("Page Up from none") << pageUp << -1 << 20 << 0;
        QTest::newRow("Page Down from 5 of 20") << pageDown << 5 << 20 << 17;
        QTest::newRow("Page Down from 7 of 20") << pageDown << 7 << 20 << 19;
        QTest::newRow("Page Down from 8 of 20") << pageDown << 8 << 20 << 19;
        QTest::newRow("Page Down at the last row") << pageDown << 19 << 20 << 19;
        // Page Up moves 15 rows, clamped to row 0: 16 gives 1, and 15 gives 0.
        QTest::newRow("Page Up from 16") << pageUp << 16 << 20 << 1;
        QTest::newRow("Page Up from 15") << pageUp << 15 << 20 << 0;
        QTest::newRow("Up mid-list") << up << 9 << 20 << 8;
        QTest::newRow("Down mid-list") << down << 9 << 20 << 10;
        // With no rows, every key gives -1, even Home and End.
        QTest::newRow("Home, empty list") << int(KeyCode::Home) << -1 << 0 << -1;
        QTest::newRow("End, empty list") << int(KeyCode::End) << -1 << 0 << -1;
        QTest::newRow("Page Down, empty list") << pageDown << -1 << 0 << -1;
        QTest::newRow("Page Up, empty list") << pageUp << -1 << 0 << -1;
    }

    // previewRow takes only the key code, the current index and the count, so these rows test the
    // row arithmetic without a list or field.
    void previewRows()
    {
        QFETCH(int, code);
        QFETCH(int, listIndex);
        QFETCH(int, listCount);
        QFETCH(int, row);
        QCOMPARE(FontKeys::previewRow(code, listIndex, listCount), row);
    }

    void fontListSearches()
    {
        // "delta" at row 2 and "Delta" at row 4 differ only in letter case, so the exact-name
        // lookup below sees two matches.
        FontListModel fonts;
        for (const char *name : {"Delta Grotesk", "Cinder", "delta", "Juniper's Hand", "Delta"})
            fonts.addRow(QString::fromUtf8(name));
        // The first row whose name begins with the text, in any letter case.
        QCOMPARE(fonts.firstRowStartingWith(QStringLiteral("c")), 1);
        // Upper-case "DELTA" still finds row 0, the first of the three rows beginning with it.
        QCOMPARE(fonts.firstRowStartingWith(QStringLiteral("DELTA")), 0);
        // The trailing blank is part of the prefix, so "delta " matches only "Delta Grotesk", and
        // "juniper'" shows the apostrophe compared as plain text.
        QCOMPARE(fonts.firstRowStartingWith(QStringLiteral("delta ")), 0);
        QCOMPARE(fonts.firstRowStartingWith(QStringLiteral("juniper'")), 3);
        // An empty prefix matches the first row, 0, when there is one; on the empty model below it
        // gives -1.
        QCOMPARE(fonts.firstRowStartingWith(QString()), 0);
        // "Cinders" is longer than "Cinder", so no row begins with it.
        QCOMPARE(fonts.firstRowStartingWith(QStringLiteral("Cinders")), -1);
        QCOMPARE(fonts.firstRowStartingWith(QStringLiteral("z")), -1);
        // The last row of that name.
        QCOMPARE(fonts.lastRowNamed(QStringLiteral("DELTA")), 4);
        QCOMPARE(fonts.lastRowNamed(QStringLiteral("Delta Grotesk")), 0);
        QCOMPARE(fonts.lastRowNamed(QStringLiteral("Delt")), -1);
        QCOMPARE(fonts.lastRowNamed(QString()), -1);
        FontListModel none;
        QCOMPARE(none.firstRowStartingWith(QString()), -1);
    }
};

// Returns a new FontKeysTest with no parent, so the caller owns it; the .moc include below
// supplies the meta-object code for this Q_OBJECT class declared in a .cpp.
QObject *makeFontKeysTest()
{
    return new FontKeysTest;
}

#include "tst_fontkeys.moc"
