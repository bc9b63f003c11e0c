/*
 * Asks whether to save, discard or cancel a card's edits in a modal sheet with three buttons, and
 * hands the answer to the CardEditor it was built with. Show builds the sheet on its own stack,
 * focuses Save and runs it; opening clears App's answer, so Esc leaves the answer empty. A click,
 * or Return or Enter on a focused button, stores "save", "revert" or "cancel" in App and, except
 * for Return or Enter on Cancel, calls the editor's m_saveRevertOrCancelAction before the sheet
 * accepts. Left and Right move the focus along Save, Discard Changes, Cancel through each button's
 * own key handler.
 */
#include "cardview/winSaveRevertOrCancel_MACOS_sheet.h"

#include "app/App.h"
#include "cardview/CardEditor.h"
#include "platform/ControlEvents.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/LabelFit.h"
#include "platform/SheetBanner.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Each answer button takes focus by Tab and by click, so the key handlers below act on whichever
// button holds it.
QPushButton *makeAnswerButton(QWidget *sheet, const QString &name, const QString &caption, const QString &tip,
                              const QRect &geometry)
{
    auto *button = new QPushButton(caption, sheet);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::StrongFocus);
    LabelFit::install(button);
    // Return and Enter act on the focused button only (its key handler).
    Sheet::withoutDefaultHabits(button);
    return button;
}

int answerKeyCode(const QString &key)
{
    // The key's first UTF-16 unit is its code, compared with KeyCode values; an empty key gives 0.
    return key.isEmpty() ? 0 : key.at(0).unicode();
}

// An arrow the button's table gives no move is taken all the same, so that
// Qt does not move the focus by it.
bool answerArrowDown()
{
    // The arrows are read from the keyboard's state at this moment, not from the key passed in, so
    // any arrow held down counts.
    return Keyboard::asyncKeyDown(VirtualKey::Left) || Keyboard::asyncKeyDown(VirtualKey::Right)
        || Keyboard::asyncKeyDown(VirtualKey::Up) || Keyboard::asyncKeyDown(VirtualKey::Down);
}

} // namespace

winSaveRevertOrCancel_MACOS_sheet::winSaveRevertOrCancel_MACOS_sheet(CardEditor &editor, QWidget *window)
    : Sheet(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("winSaveRevertOrCancel_MACOS_sheet"));
    setWindowTitle(QStringLiteral("Save Changes or Cancel"));
    setFixedSize(Width, Height);
    setSizeGripEnabled(false);
    // The sheet is a local object in Show, so it must not delete itself on close; it is destroyed
    // when Show returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // No default button: Return and Enter that no button took do nothing.
    setKeyRule(ReturnPresses::Nothing, nullptr, EscCloses::Yes);

    PushButtonSave = makeAnswerButton(this, QStringLiteral("PushButtonSave"), QStringLiteral("Save"),
                                      QStringLiteral("Save changes"), QRect(34, 47, 80, 20));
    PushButtonDiscardChanges = makeAnswerButton(this, QStringLiteral("PushButtonDiscardChanges"),
                                                QStringLiteral("Discard Changes"),
                                                QStringLiteral("Don't save changes and proceed."), QRect(142, 47, 141, 20));
    PushButtonCancel = makeAnswerButton(this, QStringLiteral("PushButtonCancel"), QStringLiteral("Cancel"),
                                        QStringLiteral("Cancel all changes"), QRect(307, 47, 80, 20));
    WndowTitleRectangleBackground = new SheetTitleStrip(this, QStringLiteral("Save Changes or Cancel"));
    WindowTitleLabel = WndowTitleRectangleBackground->label();
    WndowTitleRectangleBackground->setLabelPlacement(4, 20);
    WndowTitleRectangleBackground->setTitleTextSize(16);
    WndowTitleRectangleBackground->setFocusPolicy(Qt::NoFocus);
    // Tab walks Save, Discard Changes, Cancel, the same order Right walks.
    QWidget::setTabOrder(PushButtonSave, PushButtonDiscardChanges);
    QWidget::setTabOrder(PushButtonDiscardChanges, PushButtonCancel);

    connect(PushButtonSave, &QPushButton::clicked, this, &winSaveRevertOrCancel_MACOS_sheet::PushButtonSave_Action);
    connect(PushButtonDiscardChanges, &QPushButton::clicked, this,
            &winSaveRevertOrCancel_MACOS_sheet::PushButtonDiscardChanges_Action);
    connect(PushButtonCancel, &QPushButton::clicked, this, &winSaveRevertOrCancel_MACOS_sheet::PushButtonCancel_Action);
    // Each handler returns true for a key it took.
    ControlEvents::of(PushButtonSave)->keyDown = [this](const QString &k) { return PushButtonSave_KeyDown(k); };
    ControlEvents::of(PushButtonDiscardChanges)->keyDown = [this](const QString &k) {
        return PushButtonDiscardChanges_KeyDown(k);
    };
    ControlEvents::of(PushButtonCancel)->keyDown = [this](const QString &k) { return PushButtonCancel_KeyDown(k); };
    // Clearing App's answer before the sheet is shown means a sheet closed by Esc leaves no answer
    // from an earlier sheet.
    Event_Open();
}

void winSaveRevertOrCancel_MACOS_sheet::Show(CardEditor &editor, QWidget *window)
{
    winSaveRevertOrCancel_MACOS_sheet sheet(editor, window);
    // Save holds the focus when the sheet opens, so an immediate Return saves.
    sheet.PushButtonSave->setFocus();
    Dialogs::execSheet(&sheet);
}

void winSaveRevertOrCancel_MACOS_sheet::Event_Open()
{
    App::instance().setSaveRevertOrCancel({});
}

bool winSaveRevertOrCancel_MACOS_sheet::Event_KeyDown(const QString &key)
{
    // Esc that no button took rejects without storing an answer, leaving it empty as Event_Open
    // set it.
    if (answerKeyCode(key) == KeyCode::Esc) {
        reject();
        return true;
    }
    return false;
}

void winSaveRevertOrCancel_MACOS_sheet::answer(const QString &value, bool carryOut)
{
    // The answer is in App before the editor's action runs, and the sheet accepts only after that
    // action returns.
    App::instance().setSaveRevertOrCancel(value);
    if (carryOut)
        m_editor.m_saveRevertOrCancelAction();
    accept();
}

void winSaveRevertOrCancel_MACOS_sheet::PushButtonSave_Action()
{
    answer(QStringLiteral("save"), true);
}

void winSaveRevertOrCancel_MACOS_sheet::PushButtonDiscardChanges_Action()
{
    answer(QStringLiteral("revert"), true);
}

void winSaveRevertOrCancel_MACOS_sheet::PushButtonCancel_Action()
{
    // A click on Cancel also calls the editor's action, unlike Return or Enter on the Cancel
    // button.
    answer(QStringLiteral("cancel"), true);
}

bool winSaveRevertOrCancel_MACOS_sheet::PushButtonSave_KeyDown(const QString &key)
{
    const int code = answerKeyCode(key);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        PushButtonSave_Action();
        return true;
    }
    if (code == KeyCode::Esc) {
        reject();
        return true;
    }
    // Right from Save goes to Discard Changes; Left from Save has no move and is only swallowed by
    // answerArrowDown.
    if (Keyboard::asyncKeyDown(VirtualKey::Right)) {
        PushButtonDiscardChanges->setFocus();
        return true;
    }
    return answerArrowDown();
}

bool winSaveRevertOrCancel_MACOS_sheet::PushButtonDiscardChanges_KeyDown(const QString &key)
{
    const int code = answerKeyCode(key);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        PushButtonDiscardChanges_Action();
        return true;
    }
    if (code == KeyCode::Esc) {
        reject();
        return true;
    }
    if (Keyboard::asyncKeyDown(VirtualKey::Right)) {
        PushButtonCancel->setFocus();
        return true;
    }
    // Discard Changes is the middle button: Right goes on to Cancel, Left back to Save.
    if (Keyboard::asyncKeyDown(VirtualKey::Left)) {
        PushButtonSave->setFocus();
        return true;
    }
    return answerArrowDown();
}

bool winSaveRevertOrCancel_MACOS_sheet::PushButtonCancel_KeyDown(const QString &key)
{
    const int code = answerKeyCode(key);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        // "cancel" asks nothing of the window: the answer alone.
        answer(QStringLiteral("cancel"), false);
        return true;
    }
    if (code == KeyCode::Esc) {
        reject();
        return true;
    }
    // Cancel is the last button: Left goes back to Discard Changes, and Right is only swallowed.
    if (Keyboard::asyncKeyDown(VirtualKey::Left)) {
        PushButtonDiscardChanges->setFocus();
        return true;
    }
    return answerArrowDown();
}
