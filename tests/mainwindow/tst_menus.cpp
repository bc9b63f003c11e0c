/*
 * Tests the main window's menu bar: each menu's items with their names, captions, shortcuts,
 * indexes, visibility and role; that each item and each key reaches one handler; how focused text
 * controls share keys with the menus; the standard Edit items on fields and on the result list;
 * quit refusal with unsaved changes; items disabled by that state; and the Find, font size, Card
 * Info, window size and Help commands. Handlers are counted through the window's menuHandlerCalled
 * hook, and the Dialogs answerer records messages, opened paths and quit codes instead of showing
 * or acting on them. init resets the records and card state; cleanup deletes the window.
 */
#include "QuitSignalsTaken.h"
#include "Waits.h"
#include "WindowFixture.h"

#include "app/App.h"
#include "mainwindow/MenuBar_winMain.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/ControlEvents.h"
#include "platform/DataView.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/PictureCanvas.h"
#include "shared/ResultListModel.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

#ifdef Q_OS_MACOS
// Qt reports the key labelled Delete on a Mac keyboard as Backspace, so the delete shortcuts are
// written with Backspace there.
const QString CmdDelete = QStringLiteral("Ctrl+Backspace");
const QString CmdShiftDelete = QStringLiteral("Ctrl+Shift+Backspace");
#else
const QString CmdDelete = QStringLiteral("Ctrl+Del");
const QString CmdShiftDelete = QStringLiteral("Ctrl+Shift+Del");
#endif

// Null if the window's menu widget is not a MenuBar_winMain; menusStandInTheirOrder checks that it
// is.
MenuBar_winMain *barOf(winMain *window)
{
    return qobject_cast<MenuBar_winMain *>(window->menuWidget());
}

// PortableText writes modifiers as words such as Ctrl and Shift on every platform, so the expected
// strings in the item table hold everywhere.
QStringList shortcutTexts(const QAction *item)
{
    QStringList texts;
    for (const QKeySequence &sequence : item->shortcuts())
        texts << sequence.toString(QKeySequence::PortableText);
    return texts;
}

// The items that the unsaved-changes state disables.
const QStringList CardStateItems = {
    QStringLiteral("FileImport"),    QStringLiteral("FileExport"),           QStringLiteral("ExportToOriginalLocations"),
    QStringLiteral("CardFindExact"), QStringLiteral("CardDeleteSingleCard"), QStringLiteral("CardDeleteAllCards"),
};

} // namespace

// The menu bar and the commands behind its items.
class TestMenus : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase with an unconnected store and a quit handler that only records, and
    // released in cleanupTestCase.
    std::unique_ptr<App> m_app;
    // The texts of every message the answerer received, in order; tests compare the whole list to
    // count the messages.
    QStringList m_messages;
    // Runs as a message is answered, while its box would be open.
    std::function<void()> m_whileMessage;
    // Exit codes given to the App's quit handler; recording them keeps a quit from ending the test
    // process.
    QList<int> m_quits;
    // Paths handed to the system opener, one per call, so a test sees both what was opened and how
    // often.
    QStringList m_opened;
    bool m_opens = true; // whether the system's opener shows what it is given
    // Names of the menu handlers the window reported, in call order; most tests expect exactly one
    // name or none.
    QStringList m_handlers;

    // The window shown and active, its handlers recorded, the focus on a
    // control that takes no editing keys.
    winMain *openActiveWindow()
    {
        winMain *window = openMainWindow();
        if (!window)
            return nullptr;
        // Each handler name is appended as the handler runs, so a test sees both which handler ran
        // and how many times.
        window->menuHandlerCalled = [this](const QString &handler) { m_handlers << handler; };
        window->activateWindow();
        // Window-context shortcuts only fire in the active window, so keys pressed before
        // activation could reach no command.
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        // The add-card button claims no editing keys, so a pressed shortcut is not taken by a text
        // control first.
        window->CanBtnCardAdd->setFocus();
        return window;
    }

    // Presses a key on the control with the focus, as the keyboard would.
    static void press(const QKeySequence &sequence)
    {
        // Only the first combination of the sequence is sent; every shortcut used in these tests
        // is a single combination.
        const QKeyCombination combination = sequence[0];
        QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
    }

private slots:
    void initTestCase()
    {
        // A fixed available area keeps the window's placement the same on every test machine.
        WindowPlacement::setAvailableAreaOverride(QRect(0, 25, 1920, 1055));
        m_app = std::make_unique<App>();
        m_app->setDb(std::make_unique<Database>()); // not connected
        // Quit codes are recorded instead of ending the process, so the quit tests can count them.
        m_app->setQuitHandler([this](int code) { m_quits << code; });
        // File > Import's dialog is cancelled; sheets (Preferences) close at once.
        Dialogs::setAnswerer({[this](const QString &text) {
                                  m_messages << text;
                                  // The hook runs while the message would be open, so a test can
                                  // send more requests at the moment a modal box would hold the
                                  // event loop.
                                  if (m_whileMessage)
                                      m_whileMessage();
                              },
                              [](const Dialogs::OpenFilesRequest &) { return QStringList(); },
                              [this](const QString &path) {
                                  m_opened << path;
                                  return m_opens;
                              },
                              [](QDialog *sheet) { sheet->reject(); }});
    }

    void cleanupTestCase() { finishWindowTests(m_app); }

    void init()
    {
        m_messages.clear();
        m_quits.clear();
        m_opened.clear();
        m_handlers.clear();
        // Every test starts with a clean card and a font size of 14, since earlier tests change
        // both.
        m_app->cardState().setDirty(false);
        m_app->setSliderFontValue(14);
    }

    void cleanup()
    {
        closeMainWindow(); // and any sheet over it
    }

    void menusStandInTheirOrder()
    {
        winMain *window = winMain::instance();
        // The window's menuBar() and its menu widget cast to the menu bar class must be the same
        // object.
        QCOMPARE(window->menuBar(), barOf(window));
        QStringList names, captions;
        for (QAction *menu : window->menuBar()->actions()) {
            names << menu->menu()->objectName();
            captions << menu->text();
        }
        QCOMPARE(names, QStringList({"FileMenu", "EditMenu", "CardsMenu", "Help"}));
        // Only File and Edit carry a mnemonic in their captions.
        QCOMPARE(captions, QStringList({"&File", "&Edit", "Card", "Help"}));
        QCOMPARE(window->FileMenu(), barOf(window)->menu(QStringLiteral("FileMenu")));
        QCOMPARE(window->Help()->title(), QStringLiteral("Help"));
    }

    // One row per item in menu order, separators included; index is what MenuBar_winMain::indexOf
    // reports for the item, -1 when it has none, and visible is false only for the caption-less
    // twin.
    void itemsFollowTheMenuTable_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption"); // "-" for a separator
        QTest::addColumn<QStringList>("shortcuts");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("visible");

        const QStringList none;
        auto row = [](const char *menu, int position, const char *name, const char *caption, QStringList shortcuts,
                      int index = -1, bool visible = true) {
            QTest::newRow(name) << QString::fromLatin1(menu) << position << QString::fromLatin1(name)
                                << QString::fromLatin1(caption) << shortcuts << index << visible;
        };
        row("FileMenu", 0, "FileImport", "Import", {"Ctrl+Down"});
        row("FileMenu", 1, "FileExport", "Export", {"Ctrl+Up"});
        row("FileMenu", 2, "ExportToOriginalLocations", "Export to Original Locations", {"Ctrl+Shift+Up"});
        row("FileMenu", 3, "UntitledSeparator4", "-", none);
        row("FileMenu", 4, "FileSave", "Save", {"Ctrl+S"});
        row("FileMenu", 5, "UntitledSeparator15", "-", none);
        row("FileMenu", 6, "FilePassword", "Password", none);
        row("FileMenu", 7, "UntitledSeparator14", "-", none);
        row("FileMenu", 8, "FileVacuum", "Vacuum", none);
        row("FileMenu", 9, "UntitledSeparator16", "-", none);
        row("FileMenu", 10, "DefaultWindowSize", "Restore Window Size", {"Ctrl+R"});
        row("FileMenu", 11, "UntitledSeparator2", "-", none);
        row("FileMenu", 12, "FileQuit", "&Quit", {"Ctrl+Q"});
        row("EditMenu", 0, "EditUndo", "&Undo", {"Ctrl+Z"});
        row("EditMenu", 1, "Separator1", "-", none);
        row("EditMenu", 2, "EditCut", "Cu&t", {"Ctrl+X"});
        row("EditMenu", 3, "EditCopy", "&Copy", {"Ctrl+C"});
        row("EditMenu", 4, "EditPaste", "&Paste", {"Ctrl+V"});
        row("EditMenu", 5, "Separator2", "-", none);
        row("EditMenu", 6, "EditSelectAll", "Select &All", {"Ctrl+A"});
        row("EditMenu", 7, "UntitledSeparator1", "-", none);
        row("EditMenu", 8, "EditPreferences", "Preferences", {"Ctrl+,"});
        row("CardsMenu", 0, "CardAddNew", "New", {"Ctrl+N"});
        row("CardsMenu", 1, "UntitledSeparator8", "-", none);
        row("CardsMenu", 2, "CardEdit", "Edit", {"Ctrl+E"}, 2);
        row("CardsMenu", 3, "UntitledSeparator0", "-", none);
        // A doubled ampersand shows one literal & in the caption instead of marking a mnemonic.
        row("CardsMenu", 4, "CardFind", "Find Open && Close", {"Ctrl+F"}, 1);
        row("CardsMenu", 5, "UntitledSeparator3", "-", none);
        row("CardsMenu", 6, "CardFindExact", "Find Exact", none, 1);
        row("CardsMenu", 7, "UntitledSeparator", "-", none);
        row("CardsMenu", 8, "CardDeleteSingleCard", "Delete Card", {CmdDelete}, 2);
        row("CardsMenu", 9, "CardDeleteAllCards", "Delete All Cards", {CmdShiftDelete});
        row("CardsMenu", 10, "UntitledSeparator5", "-", none);
        row("CardsMenu", 11, "CardFontSelect", "Font Select", {"Ctrl+T"});
        row("CardsMenu", 12, "UntitledSeparator9", "-", none);
        // Font Larger answers both keys; its caption-less twin stays hidden.
        row("CardsMenu", 13, "CardFontLargerEquals", "Font Larger", {"Ctrl+Shift+=", "Ctrl+Shift++"});
        row("CardsMenu", 14, "CardFontLargerPlus", "", none, -1, false);
        row("CardsMenu", 15, "CardFontSmaller", "Font Smaller", {"Ctrl+Shift+-"});
        row("CardsMenu", 16, "UntitledSeparator6", "-", none);
        row("CardsMenu", 17, "CardInfo", "Card Info", {"Ctrl+I"});
        row("Help", 0, "HelpHelp", "Help", none);
        row("Help", 1, "UntitledSeparator7", "-", none);
        row("Help", 2, "HelpAbout", "About Tavrel", none);
    }

    void itemsFollowTheMenuTable()
    {
        QFETCH(QString, menu);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QStringList, shortcuts);
        QFETCH(int, index);
        QFETCH(bool, visible);

        winMain *window = openActiveWindow();
        QVERIFY(window);
        // A clean card, the focus in an editable field: every item is available.
        window->cardTextFieldFind->setEnabled(true);
        window->cardTextFieldFind->setFocus();
        QMenu *opened = window->findChild<QMenu *>(menu);
        // Popping the menu up and down lets it refresh its items for the current focus and card
        // state before they are read.
        opened->popup(window->mapToGlobal(QPoint(0, 0)));
        QTRY_VERIFY(opened->isVisible());
        opened->hide();

        MenuBar_winMain *bar = barOf(window);
        const QList<QAction *> items = bar->menu(menu)->actions();
        QVERIFY(position < items.size());
        QAction *item = items.at(position);
        QCOMPARE(item->objectName(), name);
        // bar->item must find the same action by its name alone.
        QCOMPARE(bar->item(name), item);
        if (caption == QLatin1String("-")) {
            QVERIFY(item->isSeparator());
        } else {
            QVERIFY(!item->isSeparator());
            QCOMPARE(item->text(), caption);
        }
        QCOMPARE(shortcutTexts(item), shortcuts);
        // WindowShortcut lets a key work from whichever control in the window has the focus, which
        // the key tests below rely on.
        QCOMPARE(item->shortcutContext(), Qt::WindowShortcut);
        QCOMPARE(MenuBar_winMain::indexOf(item), index);
        if (index >= 0) {
            // An indexed item is found under its own index, and the next index gives nothing.
            QCOMPARE(bar->item(name, index), item);
            QCOMPARE(bar->item(name, index + 1), nullptr);
        }
        QCOMPARE(item->isVisible(), visible);
        QCOMPARE(item->isEnabled(), visible); // Qt counts a hidden item as disabled

        // Only Quit takes the place macOS gives it; About and Preferences stay in their menus.
        const QAction::MenuRole role = name == QLatin1String("FileQuit") ? QAction::QuitRole : QAction::NoRole;
        QCOMPARE(item->menuRole(), role);
    }

    // The counts equal the table rows per menu (13, 9, 18 and 3), so an item added to a menu
    // without a table row fails here.
    void menusHoldNoOtherItems()
    {
        MenuBar_winMain *bar = barOf(winMain::instance());
        QCOMPARE(bar->menu(QStringLiteral("FileMenu"))->actions().size(), 13);
        QCOMPARE(bar->menu(QStringLiteral("EditMenu"))->actions().size(), 9);
        QCOMPARE(bar->menu(QStringLiteral("CardsMenu"))->actions().size(), 18);
        QCOMPARE(bar->menu(QStringLiteral("Help"))->actions().size(), 3);
    }

    void accessorsFindItemsByNameAndIndex()
    {
        winMain *window = winMain::instance();
        MenuBar_winMain *bar = barOf(window);
        QCOMPARE(window->FileQuit(), bar->item(QStringLiteral("FileQuit")));
        QCOMPARE(window->FileQuit()->menuRole(), QAction::QuitRole);
        QCOMPARE(window->UntitledSeparator(), bar->item(QStringLiteral("UntitledSeparator")));
        QCOMPARE(window->CardFontLargerPlus(), bar->item(QStringLiteral("CardFontLargerPlus")));
        QCOMPARE(window->CardEdit(2), bar->item(QStringLiteral("CardEdit")));
        // Asking for an indexed item with another index gives null instead of the item.
        QCOMPARE(window->CardEdit(1), nullptr);
        QCOMPARE(window->CardFind(1), bar->item(QStringLiteral("CardFind")));
        QCOMPARE(window->CardFindExact(1), bar->item(QStringLiteral("CardFindExact")));
        QCOMPARE(window->CardDeleteSingleCard(2), bar->item(QStringLiteral("CardDeleteSingleCard")));
        QCOMPARE(window->CardDeleteSingleCard(1), nullptr);
        QCOMPARE(window->EditMenu(), bar->menu(QStringLiteral("EditMenu")));
        QCOMPARE(window->CardsMenu(), bar->menu(QStringLiteral("CardsMenu")));
    }

    // The texts are in the menu definitions' form: Cmd stands for Ctrl, a final + is the Plus key
    // itself, key names such as UP ARROW are understood, and an unknown key name gives an empty
    // sequence instead of a partial one.
    void keySequencesOfShortcutTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("expected");
        QTest::newRow("empty") << "" << QKeySequence();
        QTest::newRow("letter") << "Cmd+s" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("plus as the key") << "Cmd+Shift++" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus);
        QTest::newRow("arrow name") << "Cmd+Shift+UP ARROW" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up);
        QTest::newRow("unknown key name") << "Cmd+PAGE DOWN" << QKeySequence();
    }

    void keySequencesOfShortcutTexts()
    {
        QFETCH(QString, text);
        QFETCH(QKeySequence, expected);
        QCOMPARE(MenuBar_winMain::keySequenceOf(text), expected);
    }

    // Every item with a handler, named _<item>_Action; Quit, the separators and the standard Edit
    // items are left out.
    void everyItemReachesItsHandler_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("handler");
        for (const char *name :
             {"FileImport", "FileExport", "ExportToOriginalLocations", "FileSave", "FilePassword", "FileVacuum",
              "DefaultWindowSize", "EditPreferences", "CardAddNew", "CardEdit", "CardFind", "CardFindExact",
              "CardDeleteSingleCard", "CardDeleteAllCards", "CardFontSelect", "CardFontLargerEquals",
              "CardFontLargerPlus", "CardFontSmaller", "CardInfo", "HelpHelp", "HelpAbout"})
            QTest::newRow(name) << QString::fromLatin1(name) << QStringLiteral("_%1_Action").arg(QLatin1String(name));
    }

    void everyItemReachesItsHandler()
    {
        QFETCH(QString, item);
        QFETCH(QString, handler);
        winMain *window = openActiveWindow();
        QVERIFY(window);
        QAction *action = barOf(window)->item(item);
        QVERIFY(action);
        action->trigger();
        // Exactly one name, the item's own handler: a second binding of the same item would show
        // as a second entry.
        QCOMPARE(m_handlers, QStringList{handler});
    }

    // AddMenuHandlers must throw for an object that is not the main window and leave the window's
    // existing bindings as they were.
    void addMenuHandlersWantsTheMainWindow()
    {
        winMain *window = openActiveWindow();
        QVERIFY(window);
        QObject stranger;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, window->AddMenuHandlers(&stranger));
        // The window's own binding is untouched: one choice, one call.
        window->HelpHelp()->trigger();
        QCOMPARE(m_handlers, QStringList{QStringLiteral("_HelpHelp_Action")});
        // The opener got one path, so the handler ran once and not twice.
        QCOMPARE(m_opened.size(), 1);
    }

    // Both Ctrl+Shift+= and Ctrl+Shift++ must reach Font Larger's handler; the hidden twin has no
    // key of its own.
    void shortcutsReachTheirCommands_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("handler");
        const struct
        {
            QKeySequence keys;
            const char *handler;
        } rows[] = {
            {QKeySequence(Qt::CTRL | Qt::Key_Down), "_FileImport_Action"},
            {QKeySequence(Qt::CTRL | Qt::Key_Up), "_FileExport_Action"},
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), "_ExportToOriginalLocations_Action"},
            {QKeySequence(Qt::CTRL | Qt::Key_S), "_FileSave_Action"},
            {QKeySequence(Qt::CTRL | Qt::Key_R), "_DefaultWindowSize_Action"},
            {QKeySequence(Qt::CTRL | Qt::Key_Comma), "_EditPreferences_Action"},
            {QKeySequence(Qt::CTRL | Qt::Key_N), "_CardAddNew_Action"},
            {QKeySequence(Qt::CTRL | Qt::Key_E), "_CardEdit_Action"},
            {QKeySequence(Qt::CTRL | Qt::Key_F), "_CardFind_Action"},
            {QKeySequence::fromString(CmdDelete, QKeySequence::PortableText), "_CardDeleteSingleCard_Action"},
            {QKeySequence::fromString(CmdShiftDelete, QKeySequence::PortableText), "_CardDeleteAllCards_Action"},
            {QKeySequence(Qt::CTRL | Qt::Key_T), "_CardFontSelect_Action"},
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal), "_CardFontLargerEquals_Action"},
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), "_CardFontLargerEquals_Action"},
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus), "_CardFontSmaller_Action"},
            {QKeySequence(Qt::CTRL | Qt::Key_I), "_CardInfo_Action"},
        };
        for (const auto &r : rows)
            QTest::newRow(r.handler) << r.keys << QString::fromLatin1(r.handler);
    }

    void shortcutsReachTheirCommands()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, handler);
        // Qt warns of an ambiguous shortcut when two enabled actions share a key and then runs
        // neither, so the warning fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Aa]mbiguous")));
        winMain *window = openActiveWindow();
        QVERIFY(window);
        press(keys);
        QCOMPARE(m_handlers, QStringList{handler});
    }

    void noTwoItemsShareAKey()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Aa]mbiguous")));
        winMain *window = openActiveWindow();
        QVERIFY(window);
        // Maps each key to the first item that has it; a second item with the same key fails at
        // once with both names in the message.
        QHash<QKeySequence, QString> owners;
        for (QAction *item : window->menuBar()->findChildren<QAction *>()) {
            for (const QKeySequence &keys : item->shortcuts()) {
                QVERIFY2(!owners.contains(keys), qPrintable(keys.toString() + " of " + item->objectName() +
                                                            " and " + owners.value(keys)));
                owners.insert(keys, item->objectName());
            }
        }
        // Pressing each (Quit aside) runs its one command, or for a standard
        // Edit item none, and warns of nothing.
        const QStringList standardEdits = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditSelectAll"};
        for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner) {
            // Quit is skipped because it would close the window the remaining presses need.
            if (owner.value() == QLatin1String("FileQuit"))
                continue;
            m_handlers.clear();
            // The focus goes back to the button before each press, since a command such as Edit or
            // Find can move it elsewhere.
            window->CanBtnCardAdd->setFocus();
            press(owner.key());
            // The standard Edit items have no handler of their own, so their keys must run none;
            // every other key must run exactly one.
            QVERIFY2(m_handlers.size() == (standardEdits.contains(owner.value()) ? 0 : 1),
                     qPrintable(owner.key().toString() + " ran " + m_handlers.join(',')));
        }
        QVERIFY(window->isVisible());
    }

    void focusedEditorKeepsItsEditingKeys_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("card text") << "cardDataTextAreaWrap";
        QTest::newRow("find field") << "cardTextFieldFind";
    }

    // Every menu key that a focused text control claims for its editing
    // reaches the control, not a command.
    void focusedEditorKeepsItsEditingKeys()
    {
        QFETCH(QString, editor);
        winMain *window = openActiveWindow();
        QVERIFY(window);
        auto *field = window->findChild<QWidget *>(editor);
        QVERIFY(field);
        // A hidden or disabled control cannot take the focus, so the editor is shown and enabled
        // first.
        field->setVisible(true);
        field->setEnabled(true);
        int claimed = 0;
        for (QAction *item : window->menuBar()->findChildren<QAction *>()) {
            if (item == window->FileQuit())
                continue;
            for (const QKeySequence &keys : item->shortcuts()) {
                field->setFocus();
                QVERIFY(field->hasFocus());
                const QKeyCombination combination = keys[0];
                // Qt sends ShortcutOverride to the focused widget before it treats a key as a
                // shortcut; accepting it means the control claims the key for itself.
                QKeyEvent ask(QEvent::ShortcutOverride, combination.key(), combination.keyboardModifiers());
                QApplication::sendEvent(field, &ask);
                // Keys the control does not claim are left to the menus and are checked in the
                // tests above.
                if (!ask.isAccepted())
                    continue;
                ++claimed;
                m_handlers.clear();
                press(keys);
                QVERIFY2(m_handlers.isEmpty(), qPrintable(keys.toString() + " ran " + m_handlers.join(',')));
            }
        }
        QVERIFY(claimed >= 5); // at least Undo, Cut, Copy, Paste and Select All
    }

    // A text field gives up only the menus' own keys: the keys of the
    // standard Edit items stay its editing (they would only reach it again
    // through the item), every other menu key goes to its command. Which
    // keys a line edit claims depends on the platform's key scheme (on X11
    // Ctrl+E is "end of line"), so the window's answer is read for every
    // menu key, and what Qt then does with the keys is checked as far as the
    // offscreen scheme shows it.
    void textFieldsLeaveTheMenuKeysToTheMenus_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("find field") << "cardTextFieldFind";
        QTest::newRow("font field") << "TextFieldFontSelected";
        QTest::newRow("slider read-out") << "sliderCardNumberValueTextField";
    }

    void textFieldsLeaveTheMenuKeysToTheMenus()
    {
        QFETCH(QString, field);
        winMain *window = openActiveWindow();
        QVERIFY(window);
        auto *edit = window->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // keysToWindow answers true for a key the field gives up to the window; a field without it
        // fails here.
        const auto &toWindow = ControlEvents::of(edit)->keysToWindow;
        QVERIFY(toWindow);
        const QStringList standardEdits = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditSelectAll"};
        auto claims = [](QWidget *control, QKeyCombination keys) {
            QKeyEvent ask(QEvent::ShortcutOverride, keys.key(), keys.keyboardModifiers());
            // The event starts ignored so that only the control's own acceptance counts.
            ask.ignore();
            QApplication::sendEvent(control, &ask);
            return ask.isAccepted();
        };
        // A plain line edit with the same read-only state shows which keys Qt itself claims under
        // the current key scheme, which differs between platforms.
        QLineEdit plain;
        plain.setReadOnly(edit->isReadOnly());
        for (QAction *item : window->menuBar()->findChildren<QAction *>()) {
            const bool standard = standardEdits.contains(item->objectName());
            for (const QKeySequence &sequence : item->shortcuts()) {
                const QKeyCombination combination = sequence[0];
                // Every menu key other than a standard Edit one must be handed to the window, and
                // no standard Edit key may be.
                QVERIFY2(toWindow(combination) == !standard, qPrintable(sequence.toString()));
                // The field may claim a key only when it is a standard Edit key that the plain
                // line edit claims too.
                QVERIFY2(claims(edit, combination) == (standard && claims(&plain, combination)),
                         qPrintable(sequence.toString()));
            }
        }
        // Ctrl+E and Delete Card's key are checked directly, as keys that a line edit could
        // otherwise keep for its own editing.
        QVERIFY(toWindow(QKeyCombination(Qt::ControlModifier, Qt::Key_E)));
        QVERIFY(toWindow(QKeySequence::fromString(CmdDelete, QKeySequence::PortableText)[0]));
        // Keys no menu item has stay the field's.
        QVERIFY(!toWindow(QKeyCombination(Qt::ControlModifier, Qt::Key_K)));
        QVERIFY(!toWindow(QKeyCombination(Qt::NoModifier, Qt::Key_End)));
    }

    void menuKeysFromTheFindField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("handler");
        const QKeySequence edit(Qt::CTRL | Qt::Key_E);
        const QKeySequence del = QKeySequence::fromString(CmdDelete, QKeySequence::PortableText);
        for (const char *field : {"cardTextFieldFind", "TextFieldFontSelected"}) {
            QTest::addRow("%s, Edit", field) << QString::fromLatin1(field) << edit << "_CardEdit_Action";
            QTest::addRow("%s, Delete Card", field) << QString::fromLatin1(field) << del
                                                   << "_CardDeleteSingleCard_Action";
        }
    }

    // The keys pressed in the field, through the window: the command runs
    // and the field's text and cursor stay as they were.
    void menuKeysFromTheFindField()
    {
        QFETCH(QString, field);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, handler);
        winMain *window = openActiveWindow();
        QVERIFY(window);
        // Wrapping is on and the wrapped text area enabled, so Edit has a control to move the
        // focus to.
        window->setWrapText(QStringLiteral("True"));
        window->fontPane()->Timer_SetFontSize_Action();
        window->cardDataTextAreaWrap->setEnabled(true);
        auto *edit = window->findChild<QLineEdit *>(field);
        edit->setEnabled(true);
        edit->setFocus();
        edit->setText(QStringLiteral("alpha beta"));
        // The cursor at 0 shows that neither key moved it; a field that kept Ctrl+E as end of line
        // would have moved it to 10.
        edit->setCursorPosition(0);

        press(keys);

        QCOMPARE(m_handlers, QStringList{handler});
        QCOMPARE(edit->text(), QStringLiteral("alpha beta"));
        QCOMPARE(edit->cursorPosition(), 0);
        // Edit also moves the focus to the wrapped card text.
        if (handler == QLatin1String("_CardEdit_Action"))
            QCOMPARE(QApplication::focusWidget(), window->cardDataTextAreaWrap);
    }

    void editingKeysWorkInTheFields()
    {
        winMain *window = openActiveWindow();
        QVERIFY(window);
        QPlainTextEdit *area = window->cardDataTextAreaWrap;
        area->setVisible(true);
        area->setEnabled(true);
        area->setReadOnly(false);
        area->setFocus();
        QTest::keyClicks(area, QStringLiteral("alpha beta"));
        // Ctrl+Left goes back one word: from the end of "alpha beta", position 10, it lands at 6,
        // the start of "beta".
        QTest::keyClick(area, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(area->textCursor().position(), 6);
        // Ctrl+A selects the whole text in the area instead of reaching a menu handler.
        QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(area->textCursor().selectedText(), QStringLiteral("alpha beta"));
        // Ctrl+Z undoes the typing, so the text no longer equals what was typed; m_handlers stays
        // empty because the area kept every key.
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(area->toPlainText() != QStringLiteral("alpha beta"));
        QVERIFY(m_handlers.isEmpty());
    }

    void standardEditItemsActOnTheFocusedField()
    {
        winMain *window = openActiveWindow();
        QVERIFY(window);
        QLineEdit *field = window->cardTextFieldFind;
        field->setEnabled(true);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("alpha beta"));

        // Select All then Cut empties the field and puts the text on the clipboard, Paste brings
        // it back, and Undo reverts the paste, leaving the field empty again.
        window->EditSelectAll()->trigger();
        QCOMPARE(field->selectedText(), QStringLiteral("alpha beta"));
        window->EditCut()->trigger();
        QCOMPARE(field->text(), QString());
        window->EditPaste()->trigger();
        QCOMPARE(field->text(), QStringLiteral("alpha beta"));
        window->EditUndo()->trigger();
        QCOMPARE(field->text(), QString());
        QVERIFY(m_handlers.isEmpty());

        // The open menu shows what the focused control can do: nothing for a
        // button; copy and select, but no change, for a read-only field.
        const QList<QAction *> edits = {window->EditUndo(), window->EditCut(), window->EditCopy(),
                                        window->EditPaste(), window->EditSelectAll()};
        // Pops the Edit menu up, reads which standard items are enabled while it is open, and
        // hides it again.
        auto enabledWhileOpen = [window, &edits] {
            QMenu *menu = window->EditMenu();
            menu->popup(window->mapToGlobal(QPoint(0, 0)));
            QStringList names;
            for (QAction *item : edits) {
                if (item->isEnabled())
                    names << item->objectName();
            }
            menu->hide();
            return names;
        };
        window->CanBtnCardAdd->setFocus();
        QCOMPARE(enabledWhileOpen(), QStringList());
        field->setReadOnly(true);
        field->setFocus();
        // A read-only field can only copy and select.
        QCOMPARE(enabledWhileOpen(), QStringList({"EditCopy", "EditSelectAll"}));
        field->setReadOnly(false);
        // Editable again, the field enables all five items.
        QCOMPARE(enabledWhileOpen().size(), edits.size());
        // Closed, the items wait for the focused control.
        for (QAction *item : edits)
            QVERIFY(item->isEnabled());
    }

    // The result list's own Edit commands: Copy and Cut put the selected
    // row's shown cells on the clipboard and remove nothing; Paste and
    // Select All do nothing in a list of one selected row.
    void standardEditItemsActOnTheResultList()
    {
        winMain *window = openActiveWindow();
        QVERIFY(window);
        DataView *list = window->ListboxSearchResults;
        // A west splitter position of 350 is one that Find treats as an open result pane, so the
        // list has room to show.
        window->WindowSplitterWest->setPosition(350);
        window->searchResultsModel()->appendRow(7, 1, QStringLiteral("notes.txt"), QStringLiteral("/home/me/notes.txt"));
        window->searchResultsModel()->appendRow(9, 2, QStringLiteral("plan.md"), QStringLiteral("/home/me/plan.md"));
        // A zero width hides the row id column, so only the shown cells of a row are copied.
        list->setColumnWidths(QStringLiteral("0,60,200,100%")); // the row id is not shown
        list->setEnabled(true);
        list->setFocus();
        QVERIFY(list->hasFocus());
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));

        const QList<QAction *> edits = {window->EditUndo(), window->EditCut(), window->EditCopy(),
                                        window->EditPaste(), window->EditSelectAll()};
        auto enabledWhileOpen = [window, &edits] {
            QMenu *menu = window->EditMenu();
            menu->popup(window->mapToGlobal(QPoint(0, 0)));
            QStringList names;
            for (QAction *item : edits) {
                if (item->isEnabled())
                    names << item->objectName();
            }
            menu->hide();
            return names;
        };
        // No row selected: nothing to copy.
        QCOMPARE(enabledWhileOpen(), QStringList());
        press(QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(clipboard->text(), QStringLiteral("before"));

        // Index 1 is the second row, plan.md with row id 9; its shown cells 2, the name and the
        // path are joined by tabs.
        list->setListIndex(1);
        QCOMPARE(enabledWhileOpen(), QStringList({"EditCut", "EditCopy"}));
        press(QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(clipboard->text(), QStringLiteral("2\tplan.md\t/home/me/plan.md"));

        clipboard->setText(QStringLiteral("before"));
        // Cut copies exactly what Copy does and removes no row: the count stays 2.
        window->EditCut()->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("2\tplan.md\t/home/me/plan.md"));
        QCOMPARE(window->searchResultsModel()->rowCount(), 2);

        // The keys of Paste and Select All change neither rows nor selection.
        press(QKeySequence(Qt::CTRL | Qt::Key_V));
        press(QKeySequence(Qt::CTRL | Qt::Key_A));
        window->EditPaste()->trigger();
        window->EditSelectAll()->trigger();
        QCOMPARE(window->searchResultsModel()->rowCount(), 2);
        QCOMPARE(list->ListIndex(), 1);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(clipboard->text(), QStringLiteral("2\tplan.md\t/home/me/plan.md"));

        // With the row id column shown, its cell is copied too.
        list->setColumnWidths(QStringLiteral("40,60,200,100%"));
        window->EditCopy()->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("9\t2\tplan.md\t/home/me/plan.md"));
        QVERIFY(m_handlers.isEmpty());
    }

    void quitIsRefusedWithUnsavedChanges_data()
    {
        // An empty list means the menu item and then Ctrl+Q instead of signals.
        QTest::addColumn<QList<int>>("sent"); // none: the item and its key
        QTest::newRow("File > Quit and Ctrl+Q") << QList<int>{};
        QTest::newRow("SIGTERM") << QList<int>{SIGTERM};
        QTest::newRow("SIGHUP") << QList<int>{SIGHUP};
        QTest::newRow("SIGINT") << QList<int>{SIGINT};
        // A burst, and another while its box is open: one request.
        QList<int> burst;
        // The burst cycles through the three signals: of the 50 sends, 17 are SIGTERM, 17 SIGHUP
        // and 16 SIGINT.
        for (int i = 0; i < 50; ++i)
            burst << QList<int>{SIGTERM, SIGHUP, SIGINT}.at(i % 3);
        QTest::newRow("50 of the three at once") << burst;
    }

    // Quit, or a signal from outside the window (a logout's or shutdown's
    // SIGTERM, a closed terminal's SIGHUP, Ctrl+C, taken as main() takes
    // them), is refused with unsaved changes: the message, and the program
    // goes on. Without them the window closes and the program ends. The
    // signals that come together, or while the message is open, are one
    // request: one message, one quit.
    void quitIsRefusedWithUnsavedChanges()
    {
        QFETCH(QList<int>, sent);
        winMain *window = openActiveWindow();
        QVERIFY(window);
        // The App takes the quit signals the way main() does, so the kill calls below become quit
        // requests.
        const QuitSignalsTaken taken(*m_app);
        // The item and Ctrl+Q are two separate requests and give two messages; any number of
        // signals is one request and gives one.
        const qsizetype asks = sent.isEmpty() ? 2 : 1;
        const auto askToQuit = [&] {
            for (const int signal : std::as_const(sent))
                ::kill(::getpid(), signal);
            if (sent.isEmpty()) {
                window->FileQuit()->trigger();
                press(QKeySequence(Qt::CTRL | Qt::Key_Q));
            }
        };
        // Clears the hook on every way out of the test, so a failed check cannot leave it set for
        // the next test.
        const auto noMoreWhileMessage = qScopeGuard([this] { m_whileMessage = nullptr; });
        if (sent.size() > 1) {
            m_whileMessage = [&] {
                // Cleared first so that the nested requests cannot run this hook again if they
                // lead to a message.
                m_whileMessage = nullptr;
                // While the first message would be open, a second burst comes, the event loop
                // turns as the box's would, and a third burst follows; all of them must fold into
                // the one request.
                askToQuit();
                // The box's event loop turns.
                QCoreApplication::processEvents();
                askToQuit();
            };
        }
        m_app->cardState().setDirty(true);
        askToQuit();
        // Waits for the expected messages, or stops early if a quit got through, which the checks
        // below then report.
        QVERIFY(QTest::qWaitFor([&] { return m_messages.size() >= asks || !m_quits.isEmpty(); }, StateWaitMs));
        // What the pipe still held is read at the next turn of the event loop.
        bool turned = false;
        QTimer::singleShot(0, this, [&turned] { turned = true; });
        QVERIFY(QTest::qWaitFor([&turned] { return turned; }, StateWaitMs));
        QCOMPARE(m_messages, QStringList(asks, QStringLiteral("ESC (Escape) to save or discard changes first.")));
        QVERIFY(window->isVisible());
        QVERIFY(m_quits.isEmpty());

        m_app->cardState().setDirty(false);
        // With a clean card one request is enough: the same signals again, or for the menu case
        // Ctrl+Q alone.
        if (!sent.isEmpty())
            askToQuit();
        else
            press(QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(QTest::qWaitFor([&] { return !m_quits.isEmpty(); }, StateWaitMs));
        QVERIFY(!window->isVisible());
        // Exit code 0, and a single quit even after a burst of signals.
        QCOMPARE(m_quits, QList<int>{0});
        // The clean request added no message.
        QCOMPARE(m_messages.size(), asks);
    }

    void unsavedChangesDisableTheItemsThatReplaceTheCard()
    {
        winMain *window = openActiveWindow();
        QVERIFY(window);
        MenuBar_winMain *bar = barOf(window);
        auto enabledItems = [bar] {
            QStringList names;
            for (const QString &name : CardStateItems) {
                if (bar->item(name)->isEnabled())
                    names << name;
            }
            return names;
        };
        // With a clean card every item in the list starts enabled.
        QCOMPARE(enabledItems(), CardStateItems);

        // The unsaved-changes look disables the Import button: the items follow
        // at once, so their keys do nothing.
        m_app->cardState().setDirty(true);
        window->CanBtnImport->setEnabled(false);
        QCOMPARE(enabledItems(), QStringList());
        press(QKeySequence(Qt::CTRL | Qt::Key_Down));
        press(QKeySequence::fromString(CmdDelete, QKeySequence::PortableText));
        QVERIFY(m_handlers.isEmpty());
        // Commands that decide by the card state themselves stay available.
        for (QAction *item : {window->FileSave(), window->CardAddNew(), window->FilePassword(), window->FileVacuum(),
                              window->EditPreferences(), window->HelpHelp(), window->HelpAbout(), window->FileQuit()})
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));

        m_app->cardState().setDirty(false);
        window->CanBtnImport->setEnabled(true);
        QCOMPARE(enabledItems(), CardStateItems);

        // A menu that opens shows the state as it is now.
        m_app->cardState().setDirty(true);
        // Here the card is dirty while the Import button stays enabled, so Import being disabled
        // in the open menu shows that the menu reads the card state itself when it opens.
        QMenu *file = window->FileMenu();
        file->popup(window->mapToGlobal(QPoint(0, 0)));
        QTRY_VERIFY(file->isVisible());
        QVERIFY(!window->FileImport()->isEnabled());
        file->hide();
    }

    void findOpensAndClosesTheResultPane_data()
    {
        // Positions above 30 count as open: Find from 13 or 30 opens the pane to 350, and from 31
        // or 350 closes it to 13.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("closed opens") << 13 << 350;
        QTest::newRow("30 is not open") << 30 << 350;
        QTest::newRow("31 is open") << 31 << 13;
        QTest::newRow("open closes") << 350 << 13;
    }

    void findOpensAndClosesTheResultPane()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        winMain *window = openActiveWindow();
        QVERIFY(window);
        window->cardTextFieldFind->setEnabled(true);
        window->WindowSplitterWest->setPosition(from);
        window->CardFind(1)->trigger();
        QCOMPARE(window->WindowSplitterWest->Position(), to);
        // Whether it opens or closes the pane, Find leaves the focus in the find field.
        QVERIFY(window->cardTextFieldFind->hasFocus());
    }

    void fontSizeCommandsStepTheSlider()
    {
        winMain *window = openActiveWindow();
        QVERIFY(window);
        window->sliderFontSize->setValue(14);
        // Two Font Larger presses from 14, one through each of its keys, give 16 in both the App
        // and the slider, and set the font timer to run once.
        press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal));
        press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus));
        QCOMPARE(m_app->sliderFontValue(), 16);
        QCOMPARE(window->sliderFontSize->value(), 16);
        QCOMPARE(window->Timer_SetFontSize->mode(), ModeTimer::Mode::Single);
        // One Font Smaller step from 16 gives 15.
        press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus));
        QCOMPARE(window->sliderFontSize->value(), 15);

        // The bounds: nothing above 72, nothing below 6.
        m_app->setSliderFontValue(72);
        // The slider is set from the App's value before each bound check, so each command starts
        // from 72 or 6.
        window->fontPane()->m_setSliderFontValueUI();
        window->CardFontLargerEquals()->trigger();
        QCOMPARE(m_app->sliderFontValue(), 72);
        m_app->setSliderFontValue(6);
        window->fontPane()->m_setSliderFontValueUI();
        window->CardFontSmaller()->trigger();
        QCOMPARE(m_app->sliderFontValue(), 6);
        QCOMPARE(window->sliderFontSize->value(), 6);
    }

    void focusCommandsMoveTheFocus_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("wrap");
        QTest::addColumn<QString>("focused");
        QTest::newRow("Edit, wrapping") << "CardEdit" << "True" << "cardDataTextAreaWrap";
        QTest::newRow("Edit, not wrapping") << "CardEdit" << "False" << "cardDataTextAreaWrapNoWrap";
        QTest::newRow("Font Select") << "CardFontSelect" << "True" << "TextFieldFontSelected";
    }

    void focusCommandsMoveTheFocus()
    {
        QFETCH(QString, item);
        QFETCH(QString, wrap);
        QFETCH(QString, focused);
        winMain *window = openActiveWindow();
        QVERIFY(window);
        // The wrap setting picks which card text area Edit focuses: the wrapping one for True, the
        // no-wrap one for False.
        window->setWrapText(wrap);
        window->fontPane()->Timer_SetFontSize_Action();
        window->cardDataTextAreaWrap->setEnabled(true);
        window->cardDataTextAreaWrapNoWrap->setEnabled(true);
        barOf(window)->item(item)->trigger();
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        // The font list is shown only by Font Select.
        QCOMPARE(window->ListboxFonts->isVisible(), item == QLatin1String("CardFontSelect"));
    }

    void cardInfoHidesTheShownPanel()
    {
        winMain *window = openActiveWindow();
        QVERIFY(window);
        window->cardDataGroupBoxFileInfo->setVisible(true);
        window->WindowSplitterNorth->setVisible(true);
        window->Timer_SetFontSize->setMode(ModeTimer::Mode::Off);
        press(QKeySequence(Qt::CTRL | Qt::Key_I));
        QVERIFY(!window->cardDataGroupBoxFileInfo->isVisible());
        QVERIFY(!window->WindowSplitterNorth->isVisible());
        QCOMPARE(window->Timer_SetFontSize->mode(), ModeTimer::Mode::Single);
    }

    void restoreWindowSizeGoesBackToTheDesignSize()
    {
        winMain *window = openActiveWindow();
        QVERIFY(window);
        // The content is first resized to 900 by 600, so Ctrl+R has to bring it back to 640 by
        // 400.
        window->resizeContent(900, 600);
        QTRY_COMPARE(window->centralWidget()->size(), QSize(900, 600));
        press(QKeySequence(Qt::CTRL | Qt::Key_R));
        QTRY_COMPARE(window->centralWidget()->size(), QSize(640, 400));
    }

    void helpOpensTheInstalledPage()
    {
        winMain *window = openActiveWindow();
        QVERIFY(window);
        const QRect before = window->geometry();
        window->HelpHelp()->trigger();
        QCOMPARE(m_opened, QStringList{QDir(Paths::resourcesFolder()).filePath(QStringLiteral("TavrelHelp/TavrelHelp.html"))});
        QVERIFY(window->isVisible());
        // Opening help leaves the window in the same place and at the same size.
        QCOMPARE(window->geometry(), before);
        QVERIFY(m_messages.isEmpty());
    }

    // A system that cannot show the page: the message names it.
    void helpThatCannotBeShownIsTold()
    {
        winMain *window = openActiveWindow();
        QVERIFY(window);
        // Set back right after the trigger, so a failing check below cannot leave the opener
        // failing for later tests.
        m_opens = false;
        window->HelpHelp()->trigger();
        m_opens = true;
        const QString page = QDir(Paths::resourcesFolder()).filePath(QStringLiteral("TavrelHelp/TavrelHelp.html"));
        // The message ends with the full path of the page, so the user can open it in a browser
        // themselves.
        QCOMPARE(m_messages, QStringList{QStringLiteral("The help page could not be opened: the system has no "
                                                        "program that shows it. Open it in a web browser: ")
                                         + page});
    }
};

// The factory that main.cpp passes to runTests; each call gives a new test object.
QObject *makeMenusTest()
{
    return new TestMenus;
}

#include "tst_menus.moc"
