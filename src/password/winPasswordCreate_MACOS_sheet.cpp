#include "password/winPasswordCreate_MACOS_sheet.h"

#include "app/App.h"
#include "password/PasswordFieldPair.h"
#include "platform/ControlPlacement.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int PeriodMs = 125;
constexpr int FieldWidthAtOpen = 265;

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QPushButton *makeSheetButton(QWidget *sheet, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = placeControl(new QPushButton(caption, sheet), name, geometry);
    // Return and Enter are the sheet's to handle (keyPressEvent).
    button->setAutoDefault(false);
    return button;
}

QLabel *makeSheetLabel(QWidget *sheet, const QString &name, const QString &text, const QRect &geometry,
                  Qt::Alignment alignment)
{
    auto *label = placeControl(new QLabel(text, sheet), name, geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

winPasswordCreate_MACOS_sheet::winPasswordCreate_MACOS_sheet(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("winPasswordCreate_MACOS_sheet"));
    setWindowTitle(QStringLiteral("Create a Password"));
    setFixedSize(Width, Height);
    setSizeGripEnabled(false);

    RectangleBackgroundTitle = new SheetTitleStrip(this, QStringLiteral("Create a Password"),
                                                   QStringLiteral("RectangleBackgroundTitle"),
                                                   QStringLiteral("LabelTitle"));
    LabelTitle = RectangleBackgroundTitle->label();
    RectangleBackgroundTitle->setLabelPlacement(0, SheetTitleStrip::Height);
    RectangleBackgroundTitle->setTitleTextSize(0);

    TextFieldPasswordNewHidden = makeField(QStringLiteral("TextFieldPasswordNewHidden"), 178, 38);
    LabelNewPassword = makeSheetLabel(this, QStringLiteral("LabelNewPassword"), QStringLiteral("New Password"),
                                 QRect(20, 40, 146, 20), Qt::AlignRight);
    TextFieldPasswordConfirmHidden = makeField(QStringLiteral("TextFieldPasswordConfirmHidden"), 178, 72);
    LabelNewPasswordConfirm = makeSheetLabel(this, QStringLiteral("LabelNewPasswordConfirm"),
                                        QStringLiteral("Confirm New Password"), QRect(20, 74, 146, 20), Qt::AlignRight);
    PushButtonSetPassword = makeSheetButton(this, QStringLiteral("PushButtonSetPassword"), QStringLiteral("Set Password"),
                                       QRect(154, 251, 116, 20));
    PushButtonSetPassword->setDefault(true);
    PushButtonSetPassword->setEnabled(false);
    LabelPasswordLength = makeRuleLabel(QStringLiteral("LabelPasswordLength"),
                                        QStringLiteral("Length minimum of eight"), 111);
    LabelPasswordCaseUpper = makeRuleLabel(QStringLiteral("LabelPasswordCaseUpper"), QStringLiteral("Upper Case"), 133);
    LabelPasswordCaseLower = makeRuleLabel(QStringLiteral("LabelPasswordCaseLower"), QStringLiteral("Lower Case"), 155);
    LabelPasswordNumber = makeRuleLabel(QStringLiteral("LabelPasswordNumber"), QStringLiteral("Number"), 177);
    LabelPasswordSpecialCharacter = makeRuleLabel(QStringLiteral("LabelPasswordSpecialCharacter"),
                                                  QStringLiteral("Special Character"), 198);
    LabelPasswordConfirmNewPassword = makeRuleLabel(QStringLiteral("LabelPasswordConfirmNewPassword"),
                                                    QStringLiteral("Confirm New Password"), 219);
    Timer_ValidatePasswords = new ModeTimer(QStringLiteral("Timer_ValidatePasswords"), PeriodMs, this);
    TextFieldPasswordNewReadable = makeField(QStringLiteral("TextFieldPasswordNewReadable"), 303, 38);
    TextFieldPasswordConfirmReadable = makeField(QStringLiteral("TextFieldPasswordConfirmReadable"), 303, 72);
    CanBtnPasswordShowHideNew = placeControl(new PictureCanvas(this), QStringLiteral("CanBtnPasswordShowHideNew"),
                                             QRect(455, 38, 33, 22));
    Timer_ShowHidePasswordNew = new ModeTimer(QStringLiteral("Timer_ShowHidePasswordNew"), PeriodMs, this);
    Timer_ShowHidePasswordConfirm = new ModeTimer(QStringLiteral("Timer_ShowHidePasswordConfirm"), PeriodMs, this);
    CanBtnPasswordShowHideConfirm = placeControl(new PictureCanvas(this),
                                                 QStringLiteral("CanBtnPasswordShowHideConfirm"), QRect(455, 72, 33, 22));
    PushButtonCancel = makeSheetButton(this, QStringLiteral("PushButtonCancel"), QStringLiteral("Cancel"),
                                  QRect(282, 251, 80, 20));

    m_pairNew = new PasswordFieldPair(TextFieldPasswordNewHidden, TextFieldPasswordNewReadable,
                                      CanBtnPasswordShowHideNew, Timer_ShowHidePasswordNew, this);
    m_pairConfirm = new PasswordFieldPair(TextFieldPasswordConfirmHidden, TextFieldPasswordConfirmReadable,
                                          CanBtnPasswordShowHideConfirm, Timer_ShowHidePasswordConfirm, this);

    connect(TextFieldPasswordNewHidden, &QLineEdit::textChanged, this,
            &winPasswordCreate_MACOS_sheet::TextFieldPasswordNewHidden_TextChange);
    connect(TextFieldPasswordNewReadable, &QLineEdit::textChanged, this,
            &winPasswordCreate_MACOS_sheet::TextFieldPasswordNewReadable_TextChange);
    connect(TextFieldPasswordConfirmHidden, &QLineEdit::textChanged, this,
            &winPasswordCreate_MACOS_sheet::TextFieldPasswordConfirmHidden_TextChange);
    connect(TextFieldPasswordConfirmReadable, &QLineEdit::textChanged, this,
            &winPasswordCreate_MACOS_sheet::TextFieldPasswordConfirmReadable_TextChange);
    connect(Timer_ValidatePasswords, &ModeTimer::action, this,
            &winPasswordCreate_MACOS_sheet::Timer_ValidatePasswords_Action);

    CanBtnPasswordShowHideNew->setMouseDownHandler(
        [this](int x, int y) { return CanBtnPasswordShowHideNew_MouseDown(x, y); });
    CanBtnPasswordShowHideNew->setMouseEnterHandler([this] { CanBtnPasswordShowHideNew_MouseEnter(); });
    CanBtnPasswordShowHideNew->setMouseExitHandler([this] { CanBtnPasswordShowHideNew_MouseExit(); });
    connect(Timer_ShowHidePasswordNew, &ModeTimer::action, this,
            &winPasswordCreate_MACOS_sheet::Timer_ShowHidePasswordNew_Action);
    CanBtnPasswordShowHideConfirm->setMouseDownHandler(
        [this](int x, int y) { return CanBtnPasswordShowHideConfirm_MouseDown(x, y); });
    CanBtnPasswordShowHideConfirm->setMouseEnterHandler([this] { CanBtnPasswordShowHideConfirm_MouseEnter(); });
    CanBtnPasswordShowHideConfirm->setMouseExitHandler([this] { CanBtnPasswordShowHideConfirm_MouseExit(); });
    connect(Timer_ShowHidePasswordConfirm, &ModeTimer::action, this,
            &winPasswordCreate_MACOS_sheet::Timer_ShowHidePasswordConfirm_Action);

    connect(PushButtonSetPassword, &QPushButton::clicked, this,
            &winPasswordCreate_MACOS_sheet::PushButtonSetPassword_Action);
    connect(PushButtonCancel, &QPushButton::clicked, this, &winPasswordCreate_MACOS_sheet::PushButtonCancel_Action);

    Event_Open();
}

winPasswordCreate_MACOS_sheet::~winPasswordCreate_MACOS_sheet()
{
    PasswordFieldPair::wipe(p_pwnew);
    PasswordFieldPair::wipe(p_pwconfirm);
}

QLineEdit *winPasswordCreate_MACOS_sheet::makeField(const QString &name, int left, int top)
{
    return placeControl(new QLineEdit(this), name, QRect(left, top, 113, 22));
}

QLabel *winPasswordCreate_MACOS_sheet::makeRuleLabel(const QString &name, const QString &text, int top)
{
    QLabel *label = makeSheetLabel(this, name, text, QRect(163, top, 189, 20), Qt::AlignLeft);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    setTextColour(label, PasswordRules::DesignColour);
    return label;
}

QLabel *winPasswordCreate_MACOS_sheet::ruleLabel(PasswordRules::Rule rule) const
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

void winPasswordCreate_MACOS_sheet::Event_Open()
{
    // The plain field of each pair stands 3 points left of its masked field.
    TextFieldPasswordNewHidden->resize(FieldWidthAtOpen, TextFieldPasswordNewHidden->height());
    TextFieldPasswordConfirmHidden->resize(FieldWidthAtOpen, TextFieldPasswordConfirmHidden->height());
    TextFieldPasswordNewReadable->setGeometry(175, TextFieldPasswordNewReadable->y(), FieldWidthAtOpen,
                                              TextFieldPasswordNewReadable->height());
    TextFieldPasswordConfirmReadable->setGeometry(175, TextFieldPasswordConfirmReadable->y(), FieldWidthAtOpen,
                                                  TextFieldPasswordConfirmReadable->height());
}

bool winPasswordCreate_MACOS_sheet::Event_KeyDown(const QString &key)
{
    if (keyCodeOfText(key) == KeyCode::Esc) {
        reject();
        return true;
    }
    return false;
}

void winPasswordCreate_MACOS_sheet::keyPressEvent(QKeyEvent *event)
{
    if (Event_KeyDown(keyTextOf(event))) {
        event->accept();
        return;
    }
    // In place of the dialog's own habits: Return and Enter press the button
    // that has the focus, else Set Password, and only while it is enabled.
    const int code = keyCodeOf(event);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        QPushButton *button = focused ? focused : PushButtonSetPassword;
        if (button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void winPasswordCreate_MACOS_sheet::passwordTextChanged(PasswordFieldPair *pair, QLineEdit *field, QString &property)
{
    if (!pair->copyToTwin(field))
        return;
    // The field has moved to a buffer of its own: the old text is ours to wipe.
    PasswordFieldPair::wipe(property);
    property = field->text();
    PushButtonSetPassword->setEnabled(false);
    Timer_ValidatePasswords->reset();
}

void winPasswordCreate_MACOS_sheet::TextFieldPasswordNewHidden_TextChange()
{
    passwordTextChanged(m_pairNew, TextFieldPasswordNewHidden, p_pwnew);
}

void winPasswordCreate_MACOS_sheet::TextFieldPasswordNewReadable_TextChange()
{
    passwordTextChanged(m_pairNew, TextFieldPasswordNewReadable, p_pwnew);
}

void winPasswordCreate_MACOS_sheet::TextFieldPasswordConfirmHidden_TextChange()
{
    passwordTextChanged(m_pairConfirm, TextFieldPasswordConfirmHidden, p_pwconfirm);
}

void winPasswordCreate_MACOS_sheet::TextFieldPasswordConfirmReadable_TextChange()
{
    passwordTextChanged(m_pairConfirm, TextFieldPasswordConfirmReadable, p_pwconfirm);
}

void winPasswordCreate_MACOS_sheet::Timer_ValidatePasswords_Action()
{
    const PasswordRules::Outcome outcome = PasswordRules::check(p_pwnew, p_pwconfirm);
    for (int rule = 0; rule < PasswordRules::RuleCount; ++rule) {
        const std::optional<bool> holds = outcome.results[rule];
        if (holds)
            setTextColour(ruleLabel(PasswordRules::Rule(rule)),
                          *holds ? PasswordRules::HoldsColour : PasswordRules::FailsColour);
    }
    if (outcome.allHold)
        PushButtonSetPassword->setEnabled(true);
}

bool winPasswordCreate_MACOS_sheet::CanBtnPasswordShowHideNew_MouseDown(int, int)
{
    return m_pairNew->press();
}

void winPasswordCreate_MACOS_sheet::CanBtnPasswordShowHideNew_MouseEnter()
{
    m_pairNew->pointerEntered();
}

void winPasswordCreate_MACOS_sheet::CanBtnPasswordShowHideNew_MouseExit()
{
    m_pairNew->pointerLeft();
}

void winPasswordCreate_MACOS_sheet::Timer_ShowHidePasswordNew_Action()
{
    m_pairNew->switchFields();
}

bool winPasswordCreate_MACOS_sheet::CanBtnPasswordShowHideConfirm_MouseDown(int, int)
{
    return m_pairConfirm->press();
}

void winPasswordCreate_MACOS_sheet::CanBtnPasswordShowHideConfirm_MouseEnter()
{
    m_pairConfirm->pointerEntered();
}

void winPasswordCreate_MACOS_sheet::CanBtnPasswordShowHideConfirm_MouseExit()
{
    m_pairConfirm->pointerLeft();
}

void winPasswordCreate_MACOS_sheet::Timer_ShowHidePasswordConfirm_Action()
{
    m_pairConfirm->switchFields();
}

void winPasswordCreate_MACOS_sheet::PushButtonSetPassword_Action()
{
    const QString message = QStringLiteral("There is a space before or after your password.") + QStringLiteral("\r\n")
        + QStringLiteral("Please remove any spaces before or after your password.");
    // The login trims every kind of white space, so none may stand at the ends.
    if (PasswordRules::beginsOrEndsWithWhiteSpace(TextFieldPasswordNewHidden->text())) {
        Dialogs::message(this, message);
        return;
    }
    App &app = App::instance();
    app.setPassword(app.m_encryptPW(p_pwnew));
    if (!app.p_db)
        app.p_db = std::make_unique<Database>();
    app.p_db->setEncryptionKey(app.databaseKey());
    accept();
}

void winPasswordCreate_MACOS_sheet::PushButtonCancel_Action()
{
    reject();
}

void winPasswordCreate_MACOS_sheet::done(int result)
{
    // Nothing armed may act on a closed sheet, and the typed password goes.
    Timer_ValidatePasswords->setMode(ModeTimer::Mode::Off);
    Timer_ShowHidePasswordNew->setMode(ModeTimer::Mode::Off);
    Timer_ShowHidePasswordConfirm->setMode(ModeTimer::Mode::Off);
    m_pairNew->clear();
    m_pairConfirm->clear();
    PasswordFieldPair::wipe(p_pwnew);
    PasswordFieldPair::wipe(p_pwconfirm);
    QDialog::done(result);
}
