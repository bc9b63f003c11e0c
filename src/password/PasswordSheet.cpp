/*
 * Builds and runs what both password sheets share. The maker helpers give each control its name
 * and place. connectSharedHandlers() then wires the two field pairs, the eye buttons, the timers
 * and the buttons once the subclass has made them, and each handler forwards to the right pair. A
 * typed change copies the visible field's text into p_pwnew or p_pwconfirm, disables Set Password
 * and restarts the validation timer. When that timer fires, the rules colour their labels and may
 * enable the button. Every close stops the timers, empties every pair and wipes both copies.
 */
#include "password/PasswordSheet.h"

#include "password/PasswordFieldPair.h"
#include "platform/ControlPlacement.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Only WindowText changes, on a copy of the label's own palette, so every other role it had stays
// as it was.
void setRuleLabelColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

PasswordSheet::PasswordSheet(QWidget *parent, Qt::WindowFlags flags)
    : Sheet(parent, flags)
{
}

// Wiped again here so that a sheet destroyed without passing through done() leaves no copy of
// either password.
PasswordSheet::~PasswordSheet()
{
    PasswordFieldPair::wipe(p_pwnew);
    PasswordFieldPair::wipe(p_pwconfirm);
}

QString PasswordSheet::spaceMessage()
{
    return QStringLiteral("There is a space before or after your password.") + QStringLiteral("\r\n")
        + QStringLiteral("Please remove any spaces before or after your password.");
}

QLineEdit *PasswordSheet::makeField(const QString &name, const QRect &geometry)
{
    return placeControl(new QLineEdit(this), name, geometry);
}

QLabel *PasswordSheet::makeLabel(const QString &name, const QString &text, const QRect &geometry,
                                 Qt::Alignment alignment)
{
    auto *label = placeControl(new QLabel(text, this), name, geometry);
    // The caller's horizontal alignment is kept and vertical centring is always added.
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLabel *PasswordSheet::makeRuleLabel(const QString &name, const QString &text, int top)
{
    // Only the top differs between rule labels; in the change sheet they step down from 209 to
    // 317, about 22 apart.
    QLabel *label = makeLabel(name, text, QRect(163, top, 189, 20), Qt::AlignLeft);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    setRuleLabelColour(label, PasswordRules::DesignColour);
    return label;
}

QPushButton *PasswordSheet::makeButton(const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = placeControl(new QPushButton(caption, this), name, geometry);
    // Return and Enter are the sheet's to handle (its key rule).
    withoutDefaultHabits(button);
    return button;
}

ModeTimer *PasswordSheet::makeTimer(const QString &name)
{
    // Every timer of the sheet has the same 125 ms period; whether it is armed is decided by its
    // mode or by reset().
    return new ModeTimer(name, PeriodMs, this);
}

PictureCanvas *PasswordSheet::makeEyeButton(const QString &name, const QRect &geometry)
{
    return placeControl(new PictureCanvas(this, name), name, geometry);
}

PasswordFieldPair *PasswordSheet::makePair(QLineEdit *masked, QLineEdit *plain, PictureCanvas *eyeButton,
                                           ModeTimer *switchTimer)
{
    // The sheet is the pair's QObject parent, so the pair lives as long as the sheet. m_pairs also
    // lets done() reach pairs a subclass makes itself, such as the change sheet's current-password
    // pair.
    auto *pair = new PasswordFieldPair(masked, plain, eyeButton, switchTimer, this);
    m_pairs << pair;
    return pair;
}

void PasswordSheet::hookEyeButton(PictureCanvas *eyeButton, std::function<bool(int, int)> mouseDown,
                                  std::function<void()> mouseEnter, std::function<void()> mouseExit)
{
    eyeButton->setMouseDownHandler(std::move(mouseDown));
    eyeButton->setMouseEnterHandler(std::move(mouseEnter));
    eyeButton->setMouseExitHandler(std::move(mouseExit));
}

void PasswordSheet::connectSharedHandlers()
{
    // Return and Enter press the focused button, otherwise PushButtonSetPassword, so that button
    // must already exist here.
    setKeyRule(ReturnPresses::FocusedElseDefault, PushButtonSetPassword);
    m_pairNew = makePair(TextFieldPasswordNewHidden, TextFieldPasswordNewReadable, CanBtnPasswordShowHideNew,
                         Timer_ShowHidePasswordNew);
    m_pairConfirm = makePair(TextFieldPasswordConfirmHidden, TextFieldPasswordConfirmReadable,
                             CanBtnPasswordShowHideConfirm, Timer_ShowHidePasswordConfirm);
    // The labels must exist already; each names both fields of its pair.
    m_pairNew->nameBy(LabelNewPassword);
    m_pairConfirm->nameBy(LabelNewPasswordConfirm);

    // Both fields of a pair lead to the same property. passwordTextChanged drops changes of the
    // hidden twin, so text moving across at a switch does not count as typing.
    connect(TextFieldPasswordNewHidden, &QLineEdit::textChanged, this,
            &PasswordSheet::TextFieldPasswordNewHidden_TextChange);
    connect(TextFieldPasswordNewReadable, &QLineEdit::textChanged, this,
            &PasswordSheet::TextFieldPasswordNewReadable_TextChange);
    connect(TextFieldPasswordConfirmHidden, &QLineEdit::textChanged, this,
            &PasswordSheet::TextFieldPasswordConfirmHidden_TextChange);
    connect(TextFieldPasswordConfirmReadable, &QLineEdit::textChanged, this,
            &PasswordSheet::TextFieldPasswordConfirmReadable_TextChange);
    connect(Timer_ValidatePasswords, &ModeTimer::action, this, &PasswordSheet::Timer_ValidatePasswords_Action);

    // The lambdas capture this and forward to the named handlers; the mouse-down result is passed
    // back to the canvas.
    hookEyeButton(
        CanBtnPasswordShowHideNew, [this](int x, int y) { return CanBtnPasswordShowHideNew_MouseDown(x, y); },
        [this] { CanBtnPasswordShowHideNew_MouseEnter(); }, [this] { CanBtnPasswordShowHideNew_MouseExit(); });
    connect(Timer_ShowHidePasswordNew, &ModeTimer::action, this, &PasswordSheet::Timer_ShowHidePasswordNew_Action);
    hookEyeButton(
        CanBtnPasswordShowHideConfirm, [this](int x, int y) { return CanBtnPasswordShowHideConfirm_MouseDown(x, y); },
        [this] { CanBtnPasswordShowHideConfirm_MouseEnter(); }, [this] { CanBtnPasswordShowHideConfirm_MouseExit(); });
    connect(Timer_ShowHidePasswordConfirm, &ModeTimer::action, this,
            &PasswordSheet::Timer_ShowHidePasswordConfirm_Action);

    connect(PushButtonSetPassword, &QPushButton::clicked, this, &PasswordSheet::PushButtonSetPassword_Action);
    connect(PushButtonCancel, &QPushButton::clicked, this, &PasswordSheet::PushButtonCancel_Action);
}

// Maps each rule to its label. RuleCount gives nullptr, which the validation loop never asks for
// because it stops below RuleCount.
QLabel *PasswordSheet::ruleLabel(PasswordRules::Rule rule) const
{
    switch (rule) {
    case PasswordRules::Length: return LabelPasswordLength;
    case PasswordRules::CaseUpper: return LabelPasswordCaseUpper;
    case PasswordRules::CaseLower: return LabelPasswordCaseLower;
    case PasswordRules::Number: return LabelPasswordNumber;
    case PasswordRules::SpecialCharacter: return LabelPasswordSpecialCharacter;
    case PasswordRules::ConfirmNewPassword: return LabelPasswordConfirmNewPassword;
    case PasswordRules::RuleCount: break;
    }
    return nullptr;
}

bool PasswordSheet::Event_KeyDown(const QString &key)
{
    // Esc rejects the sheet and is reported as handled; any other key is left unhandled here.
    if (keyCodeOfText(key) == KeyCode::Esc) {
        reject();
        return true;
    }
    return false;
}

void PasswordSheet::passwordTextChanged(PasswordFieldPair *pair, QLineEdit *field, QString &property)
{
    // At a switch, the twin that receives the text raises textChanged while it is still hidden, so
    // isShownField() is false and neither the property nor the button is touched.
    if (!pair->isShownField(field))
        return;
    // The field has moved to a buffer of its own: the old text is ours to wipe.
    PasswordFieldPair::wipe(property);
    // Each real change disables Set Password at once and restarts the timer. The button can then
    // be enabled only by a check run 125 ms after the last keystroke.
    property = field->text();
    PushButtonSetPassword->setEnabled(false);
    Timer_ValidatePasswords->reset();
}

void PasswordSheet::TextFieldPasswordNewHidden_TextChange()
{
    passwordTextChanged(m_pairNew, TextFieldPasswordNewHidden, p_pwnew);
}

void PasswordSheet::TextFieldPasswordNewReadable_TextChange()
{
    passwordTextChanged(m_pairNew, TextFieldPasswordNewReadable, p_pwnew);
}

void PasswordSheet::TextFieldPasswordConfirmHidden_TextChange()
{
    passwordTextChanged(m_pairConfirm, TextFieldPasswordConfirmHidden, p_pwconfirm);
}

void PasswordSheet::TextFieldPasswordConfirmReadable_TextChange()
{
    passwordTextChanged(m_pairConfirm, TextFieldPasswordConfirmReadable, p_pwconfirm);
}

void PasswordSheet::Timer_ValidatePasswords_Action()
{
    // The check reads the copies rather than the fields, so it judges exactly the text that a Set
    // Password press will use.
    const PasswordRules::Outcome outcome = PasswordRules::check(p_pwnew, p_pwconfirm);
    for (int rule = 0; rule < PasswordRules::RuleCount; ++rule) {
        const std::optional<bool> holds = outcome.results[rule];
        // A rule with no result keeps its current colour. Example: the confirmation label stays
        // green from an earlier check while the password is shortened below eight.
        if (holds)
            setRuleLabelColour(ruleLabel(PasswordRules::Rule(rule)),
                               *holds ? PasswordRules::HoldsColour : PasswordRules::FailsColour);
    }
    // Nothing is disabled here, because the text change that armed this check already disabled the
    // button.
    if (outcome.allHold)
        PushButtonSetPassword->setEnabled(true);
}

// The click position is ignored; press() arms the switch, and its false is handed back to the
// canvas.
bool PasswordSheet::CanBtnPasswordShowHideNew_MouseDown(int, int)
{
    return m_pairNew->press();
}

void PasswordSheet::CanBtnPasswordShowHideNew_MouseEnter()
{
    m_pairNew->pointerEntered();
}

void PasswordSheet::CanBtnPasswordShowHideNew_MouseExit()
{
    m_pairNew->pointerLeft();
}

void PasswordSheet::Timer_ShowHidePasswordNew_Action()
{
    m_pairNew->switchFields();
}

bool PasswordSheet::CanBtnPasswordShowHideConfirm_MouseDown(int, int)
{
    return m_pairConfirm->press();
}

void PasswordSheet::CanBtnPasswordShowHideConfirm_MouseEnter()
{
    m_pairConfirm->pointerEntered();
}

void PasswordSheet::CanBtnPasswordShowHideConfirm_MouseExit()
{
    m_pairConfirm->pointerLeft();
}

void PasswordSheet::Timer_ShowHidePasswordConfirm_Action()
{
    m_pairConfirm->switchFields();
}

void PasswordSheet::PushButtonCancel_Action()
{
    reject();
}

void PasswordSheet::done(int result)
{
    // Nothing armed may act on a closed sheet, and everything typed goes.
    Timer_ValidatePasswords->setMode(ModeTimer::Mode::Off);
    // The timers stop before the fields empty, so no switch or check runs on a closed sheet.
    // clear() raises no text-change handler, which is why the copies are wiped explicitly just
    // below.
    for (PasswordFieldPair *pair : std::as_const(m_pairs)) {
        pair->switchTimer()->setMode(ModeTimer::Mode::Off);
        pair->clear();
    }
    PasswordFieldPair::wipe(p_pwnew);
    PasswordFieldPair::wipe(p_pwconfirm);
    // The base close runs last, once every typed secret is gone.
    Sheet::done(result);
}
