/*
 * Builds and runs the confirmation sheet that stands before original files are overwritten. The
 * constructor fixes the window's size, creates the controls and puts focus on Cancel. Every change
 * to the field compares its whole text with phrase(), and only an exact match enables the
 * overwrite button. A click on that button accepts. Cancel, or Esc in the field or on the sheet,
 * rejects. The asking sheet reads the answer as exec()'s result.
 */
#include "export/winConfirmOverwriteOriginalFiles.h"

#include "export/ExportSheetParts.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/Keys.h"
#include "platform/SheetBanner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Both the phrase strip and the title strip use this red fill and this yellow text, so the two
// warnings look alike.
const QColor ConfirmRed(0xFF, 0x26, 0x00);
const QColor ConfirmYellow(0xFF, 0xFB, 0x00);

} // namespace

// The order matters. Layout fixes the size first, and Event_Open can only focus PushButtonCancel
// after CreateControls has made it.
winConfirmOverwriteOriginalFiles::winConfirmOverwriteOriginalFiles(QWidget *over)
    : Sheet(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    Layout();
    CreateControls();
    Event_Open();
}

void winConfirmOverwriteOriginalFiles::Layout()
{
    setObjectName(QStringLiteral("winConfirmOverwriteOriginalFiles"));
    setWindowTitle(QStringLiteral("Overwrite Original Files"));
    // The size is fixed at 434 by 284 and there is no size grip, so the sheet offers no way to
    // resize it.
    setFixedSize(Width, Height);
    setSizeGripEnabled(false);
}

void winConfirmOverwriteOriginalFiles::CreateControls()
{
    _CreateControls0();
}

void winConfirmOverwriteOriginalFiles::_CreateControls0()
{
    constexpr EdgeLocks::Locks LT = EdgeLocks::Left | EdgeLocks::Top;
    constexpr EdgeLocks::Locks LTR = LT | EdgeLocks::Right;

    // 1, 2: the phrase to type, in yellow on its red strip.
    WndowWarningBackgroundInstructions = ExportSheetParts::makeRectangle(
        this, QStringLiteral("WndowWarningBackgroundInstructions"), QRect(72, 129, 289, 26), ConfirmRed, LTR);
    // The label is a child of the strip, so its rectangle is relative to the strip. 125 − 72 = 53
    // and 133 − 129 = 4 place it at (125, 133) on the sheet.
    WindowWarningBackground = ExportSheetParts::makeLabel(WndowWarningBackgroundInstructions,
                                                          QStringLiteral("WindowWarningBackground"), phrase(),
                                                          QRect(125 - 72, 133 - 129, 184, 20), LTR, Qt::AlignHCenter);
    ExportSheetParts::setTextSize(WindowWarningBackground, 16);
    ExportSheetParts::setTextColour(WindowWarningBackground, ConfirmYellow);

    // 3, 4: the answers. Neither is a default button, so Return and Enter
    // never give one; only a click, or Space on the focused button.
    PushButtonOVERWRITE = placeControl(new QPushButton(QStringLiteral("OVERWRITE MY FILES"), this),
                                       QStringLiteral("PushButtonOVERWRITE"), QRect(20, 244, 191, 20), LT);
    withoutDefaultHabits(PushButtonOVERWRITE);
    // The button starts disabled. Only TextFieldConfirm_TextChange turns it on, and only while the
    // field holds the phrase exactly.
    PushButtonOVERWRITE->setEnabled(false);
    connect(PushButtonOVERWRITE, &QPushButton::clicked, this,
            &winConfirmOverwriteOriginalFiles::PushButtonOVERWRITE_Action);
    PushButtonCancel = placeControl(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("PushButtonCancel"),
                                    QRect(223, 244, 191, 20), LT);
    withoutDefaultHabits(PushButtonCancel);
    connect(PushButtonCancel, &QPushButton::clicked, this, &winConfirmOverwriteOriginalFiles::PushButtonCancel_Action);

    // 5: where the phrase is typed.
    TextFieldConfirm = placeControl(new QLineEdit(this), QStringLiteral("TextFieldConfirm"), QRect(72, 193, 289, 22),
                                    LT);
    {
        // The field gets its own black-on-white palette, whatever palette the sheet has.
        QPalette palette = TextFieldConfirm->palette();
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Base, Qt::white);
        TextFieldConfirm->setPalette(palette);
    }
    connect(TextFieldConfirm, &QLineEdit::textChanged, this,
            &winConfirmOverwriteOriginalFiles::TextFieldConfirm_TextChange);
    // Esc typed in the field rejects the sheet. Every other key returns false and is left to the
    // field.
    ControlEvents::of(TextFieldConfirm)->keyDown = [this](const QString &key) { return TextFieldConfirm_KeyDown(key); };

    // 6, 7: the heading on its red strip.
    WndowTitleRectangleBackground =
        new SheetTitleStrip(this, QStringLiteral("OVERWRITE ORIGINAL FILE(S)?"),
                            QStringLiteral("WndowTitleRectangleBackground"), QStringLiteral("WindowTitleLabel"));
    WndowTitleRectangleBackground->setFillColor(ConfirmRed);
    WndowTitleRectangleBackground->setTitleColor(ConfirmYellow);
    WindowTitleLabel = WndowTitleRectangleBackground->label();

    // 8: the warning and the instruction.
    Label1 = ExportSheetParts::makeLabel(
        this, QStringLiteral("Label1"),
        ExportSheetParts::labelLines(QStringLiteral("THIS CANNOT BE UNDONE!\r\rTo confirm deletion of original "
                                                    "file(s) and overwrite with card data, type the following "
                                                    "phrase to enable  ")),
        QRect(20, 36, 394, 71), LT, Qt::AlignHCenter);
    // Alignment is set again so that wrapped lines start at the top of the 71-pixel-high label.
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    // The instruction names the field to assistive technology, with the
    // phrase to type that its strip shows.
    Label1->setBuddy(TextFieldConfirm);
    TextFieldConfirm->setAccessibleName(Label1->text().trimmed() + QStringLiteral("\n\n") + phrase());

    // Tab moves from the field to the overwrite button to Cancel. A disabled widget cannot take
    // focus, so the overwrite button is passed over until the phrase is typed.
    setTabOrder(TextFieldConfirm, PushButtonOVERWRITE);
    setTabOrder(PushButtonOVERWRITE, PushButtonCancel);
}

void winConfirmOverwriteOriginalFiles::Event_Open()
{
    // Focus starts on Cancel, so a Space pressed right after opening cancels rather than confirms.
    PushButtonCancel->setFocus();
}

void winConfirmOverwriteOriginalFiles::TextFieldConfirm_TextChange()
{
    // The whole text, letter case significant, nothing trimmed.
    PushButtonOVERWRITE->setEnabled(TextFieldConfirm->text() == phrase());
}

void winConfirmOverwriteOriginalFiles::PushButtonOVERWRITE_Action()
{
    // The answer goes back to the sheet that asked, as exec()'s result.
    if (PushButtonOVERWRITE->isEnabled())
        accept();
}

void winConfirmOverwriteOriginalFiles::PushButtonCancel_Action()
{
    // reject() makes exec() in the asking sheet return Rejected.
    reject();
}

bool winConfirmOverwriteOriginalFiles::TextFieldConfirm_KeyDown(const QString &key)
{
    if (keyCodeOfText(key) == KeyCode::Esc) {
        reject();
        return true;
    }
    return false;
}

bool winConfirmOverwriteOriginalFiles::Event_KeyDown(const QString &key)
{
    // The sheet-level key handler applies the field's rule. Esc rejects, and every other key is
    // left unhandled.
    return TextFieldConfirm_KeyDown(key);
}

