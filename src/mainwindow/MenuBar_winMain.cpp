/*
 * Builds the main window's menu bar from tables of item designs, and lets callers look up menus
 * and actions by objectName. The constructor runs the four builders in bar order. Each builder
 * adds its named menu first, then appends its items through appendItem, which finds that menu by
 * name. appendItem makes each design a separator or a text item, parses its shortcut with
 * keySequenceOf, and stores any index as a dynamic property that indexOf and item(name, index)
 * read back. Every action starts with NoRole, and the builders then give macOS roles to single
 * items.
 */
#include "mainwindow/MenuBar_winMain.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// Name of the dynamic property holding an item's index; it is written only for designs whose index
// is 0 or more.
const char *const IndexProperty = "index";

} // namespace

MenuBar_winMain *MenuBar_winMain::instance()
{
    // A QPointer turns null once the bar is deleted by its owner, so the check below builds a new
    // bar instead of returning a dangling pointer.
    static QPointer<MenuBar_winMain> shared;
    if (!shared)
        shared = new MenuBar_winMain;
    return shared;
}

MenuBar_winMain::MenuBar_winMain(QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MenuBar_winMain"));
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
}

void MenuBar_winMain::Untitled0()
{
    addNamedMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    const ItemDesign items[] = {
        {"FileImport", "Import", "Cmd+DOWN ARROW"},
        {"FileExport", "Export", "Cmd+UP ARROW"},
        {"ExportToOriginalLocations", "Export to Original Locations", "Cmd+Shift+UP ARROW"},
        {"UntitledSeparator4", "-", ""},
        {"FileSave", "Save", "Cmd+S"},
        {"UntitledSeparator15", "-", ""},
        {"FilePassword", "Password", ""},
        {"UntitledSeparator14", "-", ""},
        {"FileVacuum", "Vacuum", ""},
        {"UntitledSeparator16", "-", ""},
        {"DefaultWindowSize", "Restore Window Size", "Cmd+R"},
        {"UntitledSeparator2", "-", ""},
        {"FileQuit", "&Quit", "Cmd+Q"},
    };
    for (const ItemDesign &design : items)
        appendItem(QStringLiteral("FileMenu"), design);
    // The quit item: on macOS it goes to the application menu.
    item(QStringLiteral("FileQuit"))->setMenuRole(QAction::QuitRole);
}

void MenuBar_winMain::Untitled1()
{
    addNamedMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    const ItemDesign items[] = {
        {"EditUndo", "&Undo", "Cmd+Z"},
        {"Separator1", "-", ""},
        {"EditCut", "Cu&t", "Cmd+X"},
        {"EditCopy", "&Copy", "Cmd+C"},
        {"EditPaste", "&Paste", "Cmd+V"},
        {"Separator2", "-", ""},
        {"EditSelectAll", "Select &All", "Cmd+A"},
        {"UntitledSeparator1", "-", ""},
        {"EditPreferences", "Preferences", "Cmd+,"},
    };
    for (const ItemDesign &design : items)
        appendItem(QStringLiteral("EditMenu"), design);
    // Preferences stays in the Edit menu, also on macOS.
    item(QStringLiteral("EditPreferences"))->setMenuRole(QAction::NoRole);
}

void MenuBar_winMain::Untitled2()
{
    addNamedMenu(QStringLiteral("CardsMenu"), QStringLiteral("Card"));
    // A trailing 1 or 2 is the item's index, read back by indexOf. The "&&" in a caption shows one
    // literal ampersand instead of marking a mnemonic.
    const ItemDesign items[] = {
        {"CardAddNew", "New", "Cmd+N"},
        {"UntitledSeparator8", "-", ""},
        {"CardEdit", "Edit", "Cmd+E", 2},
        {"UntitledSeparator0", "-", ""},
        {"CardFind", "Find Open && Close", "Cmd+F", 1},
        {"UntitledSeparator3", "-", ""},
        {"CardFindExact", "Find Exact", "", 1},
        {"UntitledSeparator", "-", ""},
        {"CardDeleteSingleCard", "Delete Card", "Cmd+Delete", 2},
        {"CardDeleteAllCards", "Delete All Cards", "Cmd+Shift+Delete"},
        {"UntitledSeparator5", "-", ""},
        {"CardFontSelect", "Font Select", "Cmd+T"},
        {"UntitledSeparator9", "-", ""},
        {"CardFontLargerEquals", "Font Larger", "Cmd+Shift+="},
        {"CardFontLargerPlus", "", "Cmd+Shift++"},
        {"CardFontSmaller", "Font Smaller", "Cmd+Shift+-"},
        {"UntitledSeparator6", "-", ""},
        {"CardInfo", "Card Info", "Cmd+I"},
    };
    for (const ItemDesign &design : items)
        appendItem(QStringLiteral("CardsMenu"), design);

    // Two actions with one key sequence would both stay silent, so Font
    // Larger answers both keys and its caption-less twin is kept hidden,
    // still named and bound to its command.
    QAction *larger = item(QStringLiteral("CardFontLargerEquals"));
    QAction *twin = item(QStringLiteral("CardFontLargerPlus"));
    // The twin's sequence is copied here before it is cleared, so Font Larger answers Cmd+Shift+=
    // first and Cmd+Shift++ second.
    larger->setShortcuts({larger->shortcut(), twin->shortcut()});
    twin->setShortcut(QKeySequence());
    twin->setVisible(false);
}

void MenuBar_winMain::Untitled3()
{
    addNamedMenu(QStringLiteral("Help"), QStringLiteral("Help"));
    const ItemDesign items[] = {
        {"HelpHelp", "Help", ""},
        {"UntitledSeparator7", "-", ""},
        {"HelpAbout", "About Tavrel", ""},
    };
    for (const ItemDesign &design : items)
        appendItem(QStringLiteral("Help"), design);
    // About stays in the Help menu, also on macOS.
    item(QStringLiteral("HelpAbout"))->setMenuRole(QAction::NoRole);
}

void MenuBar_winMain::addNamedMenu(const QString &name, const QString &caption)
{
    auto *added = new QMenu(caption, this);
    added->setObjectName(name);
    // The menu's own action also gets NoRole, so that only the roles set explicitly on items take
    // effect.
    added->menuAction()->setMenuRole(QAction::NoRole);
    addMenu(added);
}

QAction *MenuBar_winMain::appendItem(const QString &menuName, const ItemDesign &design)
{
    // menu() gives nullptr for a name not yet added, so every builder adds its menu before
    // appending to it.
    QMenu *target = menu(menuName);
    const QString caption = QString::fromUtf8(design.caption);
    auto *action = new QAction(target);
    action->setObjectName(QString::fromUtf8(design.name));
    if (caption == QLatin1String("-")) {
        action->setSeparator(true);
    } else {
        action->setText(caption);
        action->setShortcut(keySequenceOf(QString::fromUtf8(design.shortcut)));
        // WindowShortcut makes the key work anywhere in the window that shows the bar, not only
        // while the menu is open.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // Only the items given a role below leave their menu on macOS.
    action->setMenuRole(QAction::NoRole);
    if (design.index >= 0)
        action->setProperty(IndexProperty, design.index);
    target->addAction(action);
    return action;
}

QMenu *MenuBar_winMain::menu(const QString &name) const
{
    return findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
}

QAction *MenuBar_winMain::item(const QString &name) const
{
    // Walks the menus in bar order and each menu's actions in insertion order; the first action
    // with the name wins, separators included.
    for (QMenu *each : findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
        for (QAction *action : each->actions()) {
            if (action->objectName() == name)
                return action;
        }
    }
    return nullptr;
}

QAction *MenuBar_winMain::item(const QString &name, int index) const
{
    QAction *action = item(name);
    // Gives nullptr both for an unknown name and for a wrong index: item("CardEdit", 1) is nullptr
    // because CardEdit carries index 2.
    return action && indexOf(action) == index ? action : nullptr;
}

int MenuBar_winMain::indexOf(const QAction *item)
{
    const QVariant index = item->property(IndexProperty);
    return index.isValid() ? index.toInt() : -1;
}

QKeySequence MenuBar_winMain::keySequenceOf(const QString &shortcutText)
{
    Qt::KeyboardModifiers modifiers;
    QString key = shortcutText;
    // Strips the prefixes in any order and any number of times: "Cmd+Shift+UP ARROW" yields
    // Control|Shift and leaves "UP ARROW".
    for (;;) {
        if (key.startsWith(QLatin1String("Cmd+"))) {
            modifiers |= Qt::ControlModifier;
            key.remove(0, 4);
        } else if (key.startsWith(QLatin1String("Shift+"))) {
            modifiers |= Qt::ShiftModifier;
            key.remove(0, 6);
        } else {
            break;
        }
    }
    // What remains picks the key: a named arrow, Delete, or one character. Any other text, the
    // empty text included, returns an empty sequence and drops the modifiers already read.
    Qt::Key code;
    if (key == QLatin1String("UP ARROW"))
        code = Qt::Key_Up;
    else if (key == QLatin1String("DOWN ARROW"))
        code = Qt::Key_Down;
    else if (key == QLatin1String("Delete"))
#ifdef Q_OS_MACOS
        code = Qt::Key_Backspace; // the key labelled "delete" on a Mac keyboard
#else
        code = Qt::Key_Delete;
#endif
    else if (key.size() == 1)
        code = Qt::Key(key.at(0).toUpper().unicode()); // Qt's codes of printable keys are their characters
    else
        return QKeySequence();
    // For example, "Cmd+Shift++" leaves "+" and gives Control|Shift with Key_Plus, and "Cmd+s"
    // would give Control with Key_S because the character is uppercased first.
    return QKeySequence(QKeyCombination(modifiers, code));
}
