/*
 * Builds the first-password sheet: each control is made at a fixed place on a fixed-size window,
 * the shared password-sheet handlers are wired to them, and Event_Open then widens the fields. Set
 * Password refuses a new password with white space at either end and otherwise hands App the
 * result of m_encryptPW over it before accepting. Nothing is stored on any other path, so Cancel
 * or Esc leaves App untouched.
 */
#include "password/winPasswordCreate_MACOS_sheet.h"

#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Width both fields of each pair take at open, up from the 113 they are built with: a masked field
// at x 178 then ends at 443 and its plain twin at x 175 ends at 440, both short of the eye button
// at x 455.
constexpr int CreateSheetFieldWidthAtOpen = 265;

} // namespace

// Customizing the hints keeps only a title bar and a close button, with no minimize or maximize,
// on a window whose size never changes.
winPasswordCreate_MACOS_sheet::winPasswordCreate_MACOS_sheet(QWidget *parent)
    : PasswordSheet(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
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

    // New-password fields lie on the row at y 38 and confirm fields on the row at y 72, with each
    // label 2 points lower so that its text lines up with the field.
    TextFieldPasswordNewHidden = makeField(QStringLiteral("TextFieldPasswordNewHidden"), QRect(178, 38, 113, 22));
    LabelNewPassword = makeLabel(QStringLiteral("LabelNewPassword"), QStringLiteral("New Password"),
                                 QRect(20, 40, 146, 20), Qt::AlignRight);
    TextFieldPasswordConfirmHidden = makeField(QStringLiteral("TextFieldPasswordConfirmHidden"),
                                               QRect(178, 72, 113, 22));
    LabelNewPasswordConfirm = makeLabel(QStringLiteral("LabelNewPasswordConfirm"),
                                        QStringLiteral("Confirm New Password"), QRect(20, 74, 146, 20), Qt::AlignRight);
    PushButtonSetPassword = makeButton(QStringLiteral("PushButtonSetPassword"), QStringLiteral("Set Password"),
                                       QRect(154, 251, 116, 20));
    // The default button starts disabled, so Return sets no password until it has been enabled.
    asDefaultButton(PushButtonSetPassword);
    PushButtonSetPassword->setEnabled(false);
    // The rule lines stand one under another at y 111, 133, 155, 177, 198 and 219, between the
    // fields and the buttons at y 251.
    LabelPasswordLength = makeRuleLabel(QStringLiteral("LabelPasswordLength"),
                                        QStringLiteral("Length minimum of eight"), 111);
    LabelPasswordCaseUpper = makeRuleLabel(QStringLiteral("LabelPasswordCaseUpper"), QStringLiteral("Upper Case"), 133);
    LabelPasswordCaseLower = makeRuleLabel(QStringLiteral("LabelPasswordCaseLower"), QStringLiteral("Lower Case"), 155);
    LabelPasswordNumber = makeRuleLabel(QStringLiteral("LabelPasswordNumber"), QStringLiteral("Number"), 177);
    LabelPasswordSpecialCharacter = makeRuleLabel(QStringLiteral("LabelPasswordSpecialCharacter"),
                                                  QStringLiteral("Special Character"), 198);
    LabelPasswordConfirmNewPassword = makeRuleLabel(QStringLiteral("LabelPasswordConfirmNewPassword"),
                                                    QStringLiteral("Confirm New Password"), 219);
    Timer_ValidatePasswords = makeTimer(QStringLiteral("Timer_ValidatePasswords"));
    TextFieldPasswordNewReadable = makeField(QStringLiteral("TextFieldPasswordNewReadable"), QRect(303, 38, 113, 22));
    TextFieldPasswordConfirmReadable = makeField(QStringLiteral("TextFieldPasswordConfirmReadable"),
                                                 QRect(303, 72, 113, 22));
    CanBtnPasswordShowHideNew = makeEyeButton(QStringLiteral("CanBtnPasswordShowHideNew"), QRect(455, 38, 33, 22));
    Timer_ShowHidePasswordNew = makeTimer(QStringLiteral("Timer_ShowHidePasswordNew"));
    Timer_ShowHidePasswordConfirm = makeTimer(QStringLiteral("Timer_ShowHidePasswordConfirm"));
    CanBtnPasswordShowHideConfirm = makeEyeButton(QStringLiteral("CanBtnPasswordShowHideConfirm"),
                                                  QRect(455, 72, 33, 22));
    // Cancel sits 12 points right of Set Password, which spans x 154 to 270.
    PushButtonCancel = makeButton(QStringLiteral("PushButtonCancel"), QStringLiteral("Cancel"), QRect(282, 251, 80, 20));

    // Event_Open comes last, because it resizes and moves fields that only exist once all the
    // calls above have run.
    connectSharedHandlers();
    Event_Open();
}

void winPasswordCreate_MACOS_sheet::Event_Open()
{
    // The plain field of each pair stands 3 points left of its masked field.
    TextFieldPasswordNewHidden->resize(CreateSheetFieldWidthAtOpen, TextFieldPasswordNewHidden->height());
    TextFieldPasswordConfirmHidden->resize(CreateSheetFieldWidthAtOpen, TextFieldPasswordConfirmHidden->height());
    TextFieldPasswordNewReadable->setGeometry(175, TextFieldPasswordNewReadable->y(), CreateSheetFieldWidthAtOpen,
                                              TextFieldPasswordNewReadable->height());
    TextFieldPasswordConfirmReadable->setGeometry(175, TextFieldPasswordConfirmReadable->y(),
                                                  CreateSheetFieldWidthAtOpen,
                                                  TextFieldPasswordConfirmReadable->height());
}

// Runs only when the button can be pressed; on a refusal the sheet stays open with everything
// typed still in place.
void winPasswordCreate_MACOS_sheet::PushButtonSetPassword_Action()
{
    // The login trims every kind of white space, so none may stand at the ends.
    if (PasswordRules::beginsOrEndsWithWhiteSpace(p_pwnew)) {
        Dialogs::message(this, spaceMessage());
        return;
    }
    // The store's object, made when there is none, takes the key.
    App &app = App::instance();
    // The digest, not the typed text, is what App keeps, and accept() only runs after it has been
    // handed over.
    app.setPassword(app.m_encryptPW(p_pwnew));
    accept();
}
