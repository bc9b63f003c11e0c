/*
 * Builds the About sheet: a fixed-size white dialog with a title strip, the program icon, the
 * name, the version and the maker's line. instance asks g_sheet for the sheet and passes it a
 * factory that makes a new one over the given parent. The private constructor first sets up the
 * window, then creates the controls, then fills the version text, because that last step needs
 * LabelVersion. Escape, Enter, Return or a mouse press anywhere on the sheet closes it, and
 * closing deletes it.
 */
#include "mainwindow/winAbout_MACOS_sheet.h"

#include "app/App.h"
#include "platform/ControlPlacement.h"
#include "platform/Keys.h"
#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"
#include "shared/Pictures.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// The sheet that instance hands out; since the constructor is private, the factory passed to get
// is the only place a sheet is made.
LiveSheet<winAbout_MACOS_sheet> g_sheet;

QLabel *makeLabel(QWidget *sheet, const QString &name, const QString &text, const QRect &geometry, int textSize,
                  bool bold, bool multiLine)
{
    auto *label = placeControl(new QLabel(text, sheet), name, geometry);
    // Multi-line labels wrap and hang from the top of their box; single-line ones are centred
    // vertically.
    label->setAlignment(Qt::AlignHCenter | (multiLine ? Qt::AlignTop : Qt::AlignVCenter));
    label->setWordWrap(multiLine);
    QFont font = label->font();
    font.setPixelSize(textSize); // design points as pixels, like the geometry
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    // Black text whatever the style's palette, to read against the white that Layout gives the
    // sheet.
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

} // namespace

winAbout_MACOS_sheet *winAbout_MACOS_sheet::instance(QWidget *parent)
{
    return g_sheet.get([parent] { return new winAbout_MACOS_sheet(parent); });
}

winAbout_MACOS_sheet::winAbout_MACOS_sheet(QWidget *parent)
    : Sheet(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Closing deletes the sheet, so no caller may keep its pointer once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    // Runs last, because it writes into LabelVersion, which CreateControls makes.
    Event_Open();
}

void winAbout_MACOS_sheet::Layout()
{
    setObjectName(QStringLiteral("winAbout_MACOS_sheet"));
    setWindowTitle(QStringLiteral("About Tavrel"));
    setFixedSize(Width, Height);
    setSizeGripEnabled(false);
#ifdef Q_OS_MACOS
    // Only on macOS does it become a sheet attached to its parent window; elsewhere it stays a
    // plain dialog.
    setWindowFlag(Qt::Sheet, true);
#endif
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
}

void winAbout_MACOS_sheet::CreateControls()
{
    _CreateControls0();
}

void winAbout_MACOS_sheet::_CreateControls0()
{
    // 20 plus 415 ends at 435 on the 455-wide sheet, the same 20-pixel margin on each side, as for
    // the other two labels.
    LabelVersion = makeLabel(this, QStringLiteral("LabelVersion"), QStringLiteral("version"), QRect(20, 342, 415, 16),
                             10, false, true);

    RectangleTitle = new SheetTitleStrip(this, QStringLiteral("About Tavrel"), QStringLiteral("RectangleTitle"),
                                         QStringLiteral("LabelTitle"));
    RectangleTitle->setLabelPlacement(0, SheetTitleStrip::Height);
    RectangleTitle->setTitleTextSize(0);
    LabelTitle = RectangleTitle->label();

    LabelProgramName = makeLabel(this, QStringLiteral("LabelProgramName"), QStringLiteral("Tavrel"),
                                 QRect(20, 310, 415, 20), 16, true, false);
    LabelCopyright = makeLabel(this, QStringLiteral("LabelCopyright"),
                               QStringLiteral("Made by the Tavrel developers.\n"
                                              "Your cards stay in one encrypted file on this computer."),
                               QRect(20, 363, 415, 31), 10, false, true);

    // Left 96 plus width 263 ends at 359, which leaves 96 on the right of the 455-wide sheet, so
    // the icon is centred.
    CanvasAppIcon = placeControl(new PictureCanvas(this), QStringLiteral("CanvasAppIcon"), QRect(96, 38, 263, 258));
    // The icon never takes the focus, so keys keep going to the sheet's own handler.
    CanvasAppIcon->setTakesFocus(false);
    CanvasAppIcon->setBackdrop(Pictures::bmpTavrelProgramIconV2_256x256());
    // A click on the icon is a click on the sheet.
    CanvasAppIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void winAbout_MACOS_sheet::Event_Open()
{
    // Without an App the record is default-built, and the label shows "Version " followed by
    // whatever that record gives.
    const App::VersionRecord version = App::exists() ? App::instance().version : App::VersionRecord();
    LabelVersion->setText(QStringLiteral("Version ") + version.shown());
}

void winAbout_MACOS_sheet::showAsSheet()
{
    // Window-modal over the main window; open() returns at once.
    open();
}

bool winAbout_MACOS_sheet::Event_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    // Only these three keys close the sheet; the method returns false whether or not it closed it.
    if (code == KeyCode::Esc || code == KeyCode::Enter || code == KeyCode::Return)
        close();
    return false;
}

bool winAbout_MACOS_sheet::Event_MouseDown(int, int)
{
    // Any press closes the sheet, whatever the coordinates.
    close();
    return false;
}

void winAbout_MACOS_sheet::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    Event_MouseDown(at.x(), at.y());
    // The event is marked ignored after the close has been asked for.
    event->ignore();
}
