// The main window's menu items and the commands behind them. Most commands
// pass the work on to the operation that owns it; Quit, Restore Window Size,
// Help and About are carried out here.

#include "mainwindow/winMain.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "cardview/CardEditor.h"
#include "export/Exporter.h"
#include "fonts/FontPane.h"
#include "import/Importer.h"
#include "mainwindow/CardControlStates.h"
#include "mainwindow/MenuBar_winMain.h"
#include "mainwindow/winAbout_MACOS_sheet.h"
#include "password/winPasswordChange_MACOS_sheet.h"
#include "platform/ControlEvents.h"
#include "platform/DataView.h"
#include "platform/Dialogs.h"
#include "platform/ModeTimer.h"
#include "platform/Paths.h"
#include "platform/PictureCanvas.h"
#include "search/SearchPane.h"
#include "shared/ResultListModel.h"
#include "upkeep/CardDeletion.h"
#include "upkeep/Compaction.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// Gives the window's menu widget as a MenuBar_winMain, or null when there is none or it is of
// another class; every caller here checks for null before use.
MenuBar_winMain *barOf(const QMainWindow *window)
{
    return qobject_cast<MenuBar_winMain *>(window->menuWidget());
}

// The standard Edit items: the slot of a text control that carries each
// out, whether it changes the text, and the list's own command for it.
struct StandardEdit
{
    // The menu item's objectName, matched by isStandardEdit, runStandardEdit and
    // showStandardEditItems.
    const char *item;
    // A normalized slot signature: canCarryOut looks it up with indexOfSlot, and runStandardEdit
    // cuts it at "(" to get the name invokeMethod takes.
    const char *slot;
    // When true, a control whose readOnly property is true cannot carry the edit out.
    bool changesText;
    // Empty for Undo, so a DataView never offers or runs Undo; every other item maps to the list's
    // own command.
    std::optional<DataView::EditCommand> listCommand;
};

// Names here must match the menu items' objectNames exactly, or the item is neither enabled by
// focus nor carried out.
const StandardEdit StandardEdits[] = {
    {"EditUndo", "undo()", true, std::nullopt},
    {"EditCut", "cut()", true, DataView::EditCommand::Cut},
    {"EditCopy", "copy()", false, DataView::EditCommand::Copy},
    {"EditPaste", "paste()", true, DataView::EditCommand::Paste},
    {"EditSelectAll", "selectAll()", false, DataView::EditCommand::SelectAll},
};

// Linear scan of the five entries; menuCommandTakesKeys uses it to leave these items' shortcuts
// with a focused text field.
bool isStandardEdit(const QString &itemName)
{
    for (const StandardEdit &edit : StandardEdits) {
        if (itemName == QLatin1String(edit.item))
            return true;
    }
    return false;
}

// A null control fails the DataView cast and then the null check below, so it can carry out
// nothing.
bool canCarryOut(const QWidget *control, const StandardEdit &edit)
{
    // A list answers with its own commands.
    if (const auto *list = qobject_cast<const DataView *>(control))
        return edit.listCommand && list->canEdit(*edit.listCommand);
    // A control without the slot refuses, so a plain widget with focus leaves every Edit item
    // unusable.
    if (!control || control->metaObject()->indexOfSlot(edit.slot) < 0)
        return false;
    // Example: a read-only text area can Copy or Select All but not Cut or Paste; a control with
    // no readOnly property reads false and so allows all.
    return !edit.changesText || !control->property("readOnly").toBool();
}

} // namespace

// ---- Menu items ----

#define TAVREL_MENU_ITEM(name)                                                                                        \
    QAction *winMain::name()                                                                                          \
    {                                                                                                                 \
        MenuBar_winMain *bar = barOf(this);                                                                           \
        return bar ? bar->item(QStringLiteral(#name)) : nullptr;                                                      \
    }
// Like the plain form, but passes the index on to the bar's item lookup for items that take one.
#define TAVREL_INDEXED_MENU_ITEM(name)                                                                                \
    QAction *winMain::name(int index)                                                                                 \
    {                                                                                                                 \
        MenuBar_winMain *bar = barOf(this);                                                                           \
        return bar ? bar->item(QStringLiteral(#name), index) : nullptr;                                               \
    }
// Menus, rather than items, are found by name through the bar's menu lookup.
#define TAVREL_MENU(name)                                                                                             \
    QMenu *winMain::name()                                                                                            \
    {                                                                                                                 \
        MenuBar_winMain *bar = barOf(this);                                                                           \
        return bar ? bar->menu(QStringLiteral(#name)) : nullptr;                                                      \
    }

// Each expansion defines one accessor by the item's name; each returns null while the window has
// no MenuBar_winMain.
TAVREL_MENU_ITEM(HelpAbout)
TAVREL_MENU_ITEM(UntitledSeparator7)
TAVREL_MENU_ITEM(HelpHelp)
TAVREL_MENU(Help)
TAVREL_MENU_ITEM(CardInfo)
TAVREL_MENU_ITEM(UntitledSeparator6)
TAVREL_MENU_ITEM(CardFontSmaller)
TAVREL_MENU_ITEM(CardFontLargerPlus)
TAVREL_MENU_ITEM(CardFontLargerEquals)
TAVREL_MENU_ITEM(UntitledSeparator9)
TAVREL_MENU_ITEM(CardFontSelect)
TAVREL_MENU_ITEM(UntitledSeparator5)
TAVREL_MENU_ITEM(CardDeleteAllCards)
TAVREL_INDEXED_MENU_ITEM(CardDeleteSingleCard)
TAVREL_MENU_ITEM(UntitledSeparator)
TAVREL_INDEXED_MENU_ITEM(CardFindExact)
TAVREL_MENU_ITEM(UntitledSeparator3)
TAVREL_INDEXED_MENU_ITEM(CardFind)
TAVREL_MENU_ITEM(UntitledSeparator0)
TAVREL_INDEXED_MENU_ITEM(CardEdit)
TAVREL_MENU_ITEM(UntitledSeparator8)
TAVREL_MENU_ITEM(CardAddNew)
TAVREL_MENU(CardsMenu)
TAVREL_MENU_ITEM(EditPreferences)
TAVREL_MENU_ITEM(UntitledSeparator1)
TAVREL_MENU_ITEM(EditSelectAll)
TAVREL_MENU_ITEM(Separator2)
TAVREL_MENU_ITEM(EditPaste)
TAVREL_MENU_ITEM(EditCopy)
TAVREL_MENU_ITEM(EditCut)
TAVREL_MENU_ITEM(Separator1)
TAVREL_MENU_ITEM(EditUndo)
TAVREL_MENU(EditMenu)
TAVREL_MENU_ITEM(FileQuit)
TAVREL_MENU_ITEM(UntitledSeparator2)
TAVREL_MENU_ITEM(DefaultWindowSize)
TAVREL_MENU_ITEM(UntitledSeparator16)
TAVREL_MENU_ITEM(FileVacuum)
TAVREL_MENU_ITEM(UntitledSeparator14)
TAVREL_MENU_ITEM(FilePassword)
TAVREL_MENU_ITEM(UntitledSeparator15)
TAVREL_MENU_ITEM(FileSave)
TAVREL_MENU_ITEM(UntitledSeparator4)
TAVREL_MENU_ITEM(ExportToOriginalLocations)
TAVREL_MENU_ITEM(FileExport)
TAVREL_MENU_ITEM(FileImport)
TAVREL_MENU(FileMenu)

#undef TAVREL_MENU_ITEM
#undef TAVREL_INDEXED_MENU_ITEM
#undef TAVREL_MENU

// ---- Binding ----

void winMain::AddMenuHandlers(QObject *target)
{
    // The check comes before anything changes, so a wrong target throws and leaves any handlers
    // already bound in place.
    auto *window = qobject_cast<winMain *>(target);
    if (!window)
        throw std::invalid_argument("AddMenuHandlers: the target is not the main window");

    // Each item's command; the handler's name told to the test seam is the
    // item's, as "_Item_Action".
    const std::pair<const char *, std::function<bool(int index)>> commands[] = {
        {"FileImport", [window](int) { return window->_FileImport_Action(); }},
        {"FileExport", [window](int) { return window->_FileExport_Action(); }},
        {"ExportToOriginalLocations", [window](int) { return window->_ExportToOriginalLocations_Action(); }},
        {"FileSave", [window](int) { return window->_FileSave_Action(); }},
        {"FilePassword", [window](int) { return window->_FilePassword_Action(); }},
        {"FileVacuum", [window](int) { return window->_FileVacuum_Action(); }},
        {"DefaultWindowSize", [window](int) { return window->_DefaultWindowSize_Action(); }},
        {"EditPreferences", [window](int) { return window->_EditPreferences_Action(); }},
        {"CardAddNew", [window](int) { return window->_CardAddNew_Action(); }},
        {"CardEdit", [window](int index) { return window->_CardEdit_Action(index); }},
        {"CardFind", [window](int index) { return window->_CardFind_Action(index); }},
        {"CardFindExact", [window](int index) { return window->_CardFindExact_Action(index); }},
        {"CardDeleteSingleCard", [window](int index) { return window->_CardDeleteSingleCard_Action(index); }},
        {"CardDeleteAllCards", [window](int) { return window->_CardDeleteAllCards_Action(); }},
        {"CardFontSelect", [window](int) { return window->_CardFontSelect_Action(); }},
        {"CardFontLargerEquals", [window](int) { return window->_CardFontLargerEquals_Action(); }},
        {"CardFontLargerPlus", [window](int) { return window->_CardFontLargerPlus_Action(); }},
        {"CardFontSmaller", [window](int) { return window->_CardFontSmaller_Action(); }},
        {"CardInfo", [window](int) { return window->_CardInfo_Action(); }},
        {"HelpHelp", [window](int) { return window->_HelpHelp_Action(); }},
        {"HelpAbout", [window](int) { return window->_HelpAbout_Action(); }},
    };
    // Clearing first makes the table hold exactly the commands listed above after each call.
    window->m_menuHandlers.clear();
    for (const auto &[item, run] : commands) {
        const QString name = QString::fromLatin1(item);
        // The name stored is the one the test seam hears, e.g. "FileImport" becomes
        // "_FileImport_Action".
        window->m_menuHandlers.insert(name, {QLatin1Char('_') + name + QStringLiteral("_Action"), run});
    }

    // The window's items reach the window; the menus refresh their enabled
    // items as they open (and the card's state sets them as it changes).
    if (MenuBar_winMain *bar = barOf(window)) {
        // Only menus that are direct children of the bar are wired; their items, the Edit items
        // and Quit included, all go through menuItemChosen.
        for (QMenu *menu : bar->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Each menu recomputes the items that would replace the shown card just before it
            // shows.
            connect(menu, &QMenu::aboutToShow, window, &winMain::updateMenuItemsEnabled);
            // The Edit menu alone enables its standard items by the focused control while open and
            // enables them all again as it hides.
            if (menu->objectName() == QLatin1String("EditMenu")) {
                connect(menu, &QMenu::aboutToShow, window, [window] { window->showStandardEditItems(true); });
                connect(menu, &QMenu::aboutToHide, window, [window] { window->showStandardEditItems(false); });
            }
            // Separators carry no command, so they get no connection.
            for (QAction *item : menu->actions()) {
                if (!item->isSeparator())
                    connect(item, &QAction::triggered, window, [window, item] { window->menuItemChosen(item); });
            }
        }
    }
    // The window's text fields leave the menus' keys to the menus.
    for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
        // Each line edit found now gets a hook that hands a key combination to the window whenever
        // a non-Edit menu command owns it.
        ControlEvents::of(field)->keysToWindow = [window](QKeyCombination keys) {
            return window->menuCommandTakesKeys(keys);
        };
    }
}

// Dispatch order: the Quit role first, then the command table by objectName, and anything else is
// tried as a standard Edit item.
void winMain::menuItemChosen(QAction *item)
{
    // The quit item asks to quit: the window's close refuses while the card
    // has unsaved changes, and otherwise stores the size and ends the program.
    if (item->menuRole() == QAction::QuitRole) {
        // close() runs closeEvent, which can still ignore the request; nothing further happens
        // here either way.
        close();
        return;
    }
    // Items missing from the table fall to runStandardEdit, which does nothing for a name that is
    // not one of the five Edit items.
    const auto handler = m_menuHandlers.constFind(item->objectName());
    if (handler == m_menuHandlers.cend()) {
        runStandardEdit(item->objectName());
        return;
    }
    // The seam is told before the command runs, so it hears the name even if the command then
    // fails.
    if (menuHandlerCalled)
        menuHandlerCalled(handler->name);
    // The item's index from the bar is passed to every command; those bound without an index
    // ignore it.
    handler->run(MenuBar_winMain::indexOf(item));
}

// Undo, Cut, Copy, Paste and Select All are the focused control's own.
void winMain::runStandardEdit(const QString &itemName)
{
    // The focus at the moment of choosing decides the target; with no focused widget canCarryOut
    // refuses and nothing runs.
    QWidget *focused = focusWidget();
    for (const StandardEdit &edit : StandardEdits) {
        if (itemName != QLatin1String(edit.item) || !canCarryOut(focused, edit))
            continue;
        // canCarryOut has already required a list command here, so dereferencing listCommand is
        // sound.
        if (auto *list = qobject_cast<DataView *>(focused)) {
            list->runEdit(*edit.listCommand);
        } else {
            // E.g. "paste()" becomes "paste", the form invokeMethod takes by name.
            const QByteArray slot(edit.slot);
            QMetaObject::invokeMethod(focused, slot.left(slot.indexOf('(')).constData());
        }
    }
}

// A text field claims combinations for its own editing that the menus give
// to a command (under X11's key scheme Ctrl+E moves to the end of the line),
// and Qt lets the focused field win. The menus' keys go to their commands;
// the standard Edit items' keys stay with the field, whose own editing they
// are.
bool winMain::menuCommandTakesKeys(QKeyCombination keys)
{
    // Without a bar no command claims keys, and the field keeps every combination.
    MenuBar_winMain *bar = barOf(this);
    if (!bar)
        return false;
    // The combination becomes a one-key sequence, matched against each item's full list of
    // shortcuts, not only its first.
    const QKeySequence pressed(keys);
    // The search is recursive, so items of every menu depth are checked, unlike the binding above.
    for (QAction *item : bar->findChildren<QAction *>()) {
        if (item->isSeparator() || isStandardEdit(item->objectName()))
            continue;
        if (item->shortcuts().contains(pressed))
            return true;
    }
    return false;
}

// Unsaved changes count as false when no App exists; the second value is whether the result list
// has any rows.
CardControlStates::State winMain::cardControlState() const
{
    return {App::exists() && App::instance().cardState().dirty(), m_searchResults->rowCount() > 0};
}

void winMain::applyCardControls()
{
    const CardControlStates::Controls controls = CardControlStates::forState(cardControlState());
    // Without an App the base title is the window's current one.
    const QString title = App::exists() ? App::instance().p_title : windowTitle();
    setWindowTitle(controls.titleMarked ? title + QLatin1Char('*') : title);
    sliderCardNumber->setEnabled(controls.slider);
    sliderCardNumber->update();
    cardTextFieldFind->setEnabled(controls.findField);
    cardTextFieldFind->update();
    ListboxSearchResults->setEnabled(controls.resultList);
    ListboxSearchResults->viewport()->update();
    // Save, Import, Export and Delete share one look-setting path; the slider, find field, list
    // and Find Exact are set directly.
    const std::pair<PictureCanvas *, CardControlStates::Button> buttons[] = {
        {CanBtnSave, controls.save},
        {CanBtnImport, controls.import},
        {CanBtnExport, controls.exportButton},
        {CanBtnCardDelete, controls.cardDelete},
    };
    for (const auto &[button, look] : buttons)
        applyButtonLook(button, look);
    BevelButtonFindExact->setEnabled(controls.findExact);
}

// Only Save, Export and Delete Card change here; Import and the other controls keep their state.
void winMain::applyCardsListed(bool listed)
{
    const CardControlStates::CardButtons buttons = CardControlStates::forCardsListed(listed);
    applyButtonLook(CanBtnSave, buttons.save);
    applyButtonLook(CanBtnExport, buttons.exportButton);
    applyButtonLook(CanBtnCardDelete, buttons.cardDelete);
}

// An empty enabled value leaves the button's enabled state as it is.
void winMain::applyButtonLook(PictureCanvas *button, const CardControlStates::Button &look)
{
    if (look.enabled)
        button->setEnabled(*look.enabled);
    // A look with onlyInPlaceOf set swaps the picture only when the button shows that exact
    // backdrop now; otherwise the current picture stays.
    if (!look.onlyInPlaceOf || button->backdrop() == look.onlyInPlaceOf)
        button->setBackdrop(look.picture);
    button->update();
}

// One flag from the control table governs all six items, so they are always enabled or disabled
// together.
void winMain::updateMenuItemsEnabled()
{
    const bool enabled = CardControlStates::forState(cardControlState()).replacingItems;
    for (QAction *item : {FileImport(), FileExport(), ExportToOriginalLocations(), CardFindExact(1),
                          CardDeleteSingleCard(2), CardDeleteAllCards()}) {
        // Accessors give null while the bar or item is absent, and such an item is skipped.
        if (item)
            item->setEnabled(enabled);
    }
}

// The open Edit menu shows what the focused control can do. Closed, its
// items stay enabled: the focus moves without telling the menu, and an item
// that the focused control cannot carry out does nothing anyway.
void winMain::showStandardEditItems(bool menuOpen)
{
    // With no bar no item is found, so nothing changes.
    MenuBar_winMain *bar = barOf(this);
    for (const StandardEdit &edit : StandardEdits) {
        // Closed (false) always enables; open enables only what the focused control can carry out,
        // e.g. Paste is greyed over a read-only area.
        if (QAction *item = bar ? bar->item(QString::fromLatin1(edit.item)) : nullptr)
            item->setEnabled(!menuOpen || canCarryOut(focusWidget(), edit));
    }
}

// ---- Menu commands ----

bool winMain::_CardAddNew_Action()
{
    // The result is whatever the card editor's command reports.
    return m_cardEditor->_CardAddNew_Action();
}

bool winMain::_FileVacuum_Action()
{
    return m_compaction->_FileVacuum_Action();
}

bool winMain::_FileImport_Action()
{
    // The importer's call gives no result, so the command reports true whatever the import does.
    m_importer->m_filesImport();
    return true;
}

bool winMain::_HelpAbout_Action()
{
    winAbout_MACOS_sheet::instance(this)->showAsSheet();
    return true;
}

namespace {

// The page's path is shown with the system's separators so the user can paste it into a browser.
QString helpNotShownText(const QString &page)
{
    return QStringLiteral("The help page could not be opened: the system has no program that shows it. "
                          "Open it in a web browser: %1")
        .arg(QDir::toNativeSeparators(page));
}

} // namespace

bool winMain::_HelpHelp_Action()
{
    // The page ships beside the program; the system's viewer opens it and
    // this window stays as it is. A system that cannot show it is told.
    const QString page = QDir(Paths::resourcesFolder())
                             .filePath(App::instance().p_HelpFileHTMLFolder + QStringLiteral("/TavrelHelp.html"));
    // The callback may run after this window is gone; the guarded pointer is then null rather than
    // dangling.
    QPointer<winMain> window(this);
    // The callback is the path for a system with no viewer; when the page opens, this window is
    // left untouched.
    Dialogs::openWithDefaultApplication(page, [window, page] {
        Dialogs::message(window, helpNotShownText(page));
    });
    return true;
}

bool winMain::_FilePassword_Action()
{
    // A refusal has already been shown to the user, so the command still reports true and the
    // sheet is not opened.
    if (StoreConnection::refused(this, winPasswordChange_MACOS_sheet::runRefusalText(storeRunUnderway())))
        return true;
    // The sheet is given a function rather than a value, so each time it asks it learns the run
    // underway at that moment.
    winPasswordChange_MACOS_sheet::instance(this, [this] { return storeRunUnderway(); })->showAsSheet();
    return true;
}

bool winMain::_FileExport_Action()
{
    // As with import, the exporter gives no result and the command always reports true.
    m_exporter->m_filesExport();
    return true;
}

bool winMain::_CardFind_Action(int index)
{
    return m_searchPane->_CardFind_Action(index);
}

bool winMain::_CardFindExact_Action(int index)
{
    return m_searchPane->_CardFindExact_Action(index);
}

bool winMain::_CardFontSmaller_Action()
{
    return m_fontPane->_CardFontSmaller_Action();
}

bool winMain::_FileSave_Action()
{
    return m_cardEditor->_FileSave_Action();
}

bool winMain::_CardEdit_Action(int index)
{
    return m_cardEditor->_CardEdit_Action(index);
}

bool winMain::_CardFontLargerPlus_Action()
{
    return m_fontPane->_CardFontLargerPlus_Action();
}

bool winMain::_CardInfo_Action()
{
    return m_cardEditor->_CardInfo_Action();
}

bool winMain::_EditPreferences_Action()
{
    return m_searchPane->_EditPreferences_Action();
}

bool winMain::_CardDeleteSingleCard_Action(int index)
{
    // Deleting the shown card and deleting every card both belong to the deletion controller.
    return m_cardDeletion->_CardDeleteSingleCard_Action(index);
}

bool winMain::_CardDeleteAllCards_Action()
{
    return m_cardDeletion->_CardDeleteAllCards_Action();
}

bool winMain::_CardFontLargerEquals_Action()
{
    return m_fontPane->_CardFontLargerEquals_Action();
}

bool winMain::_ExportToOriginalLocations_Action()
{
    // Exporting back to original locations is the exporter's too; like its sibling, it always
    // reports true.
    m_exporter->m_filesExportToOriginalLocation();
    return true;
}

bool winMain::_CardFontSelect_Action()
{
    return m_fontPane->_CardFontSelect_Action();
}
