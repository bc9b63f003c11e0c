#include "export/winExportToOriginalLocation.h"

#include "app/App.h"
#include "export/ExportNames.h"
#include "export/ExportSheetParts.h"
#include "export/ExportSummary.h"
#include "export/winConfirmOverwriteOriginalFiles.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/Dialogs.h"
#include "platform/FileStatus.h"
#include "platform/Keys.h"
#include "platform/SheetBanner.h"
#include "platform/WindowSplitter.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

QPointer<winExportToOriginalLocation> g_originalLocationSheet;

const QColor OriginalFrameRed(0xFF, 0x26, 0x00);
const QColor OriginalTitleYellow(0xFF, 0xFB, 0x00);
const QColor OriginalWarningPink(0xFF, 0x2F, 0x92);

constexpr EdgeLocks::Locks OriginalLT = EdgeLocks::Left | EdgeLocks::Top;
constexpr EdgeLocks::Locks OriginalLTR = OriginalLT | EdgeLocks::Right;
constexpr EdgeLocks::Locks OriginalLB = EdgeLocks::Left | EdgeLocks::Bottom;

QRadioButton *makeOriginalChoice(QWidget *sheet, const QString &name, const QString &caption, int top)
{
    auto *choice = placeControl(new QRadioButton(caption, sheet), name, QRect(56, top, 597, 20), OriginalLTR);
    ExportSheetParts::setTextSize(choice, 12);
    return choice;
}

} // namespace

winExportToOriginalLocation *winExportToOriginalLocation::instance(Exporter &owner)
{
    // A closed sheet is never shown again.
    if (!g_originalLocationSheet || g_originalLocationSheet->isClosed())
        g_originalLocationSheet = new winExportToOriginalLocation(owner);
    return g_originalLocationSheet;
}

winExportToOriginalLocation::winExportToOriginalLocation(Exporter &owner)
    : ExportSheet(owner)
{
    Layout();
    CreateControls();
    Event_Open();
}

void winExportToOriginalLocation::Layout()
{
    applyWindowSettings(QStringLiteral("winExportToOriginalLocation"), QStringLiteral("EXPORT TO ORIGINAL LOCATION(S)"),
                        QSize(Width, Height), QSize(Width, Height));
}

void winExportToOriginalLocation::CreateControls()
{
    _CreateControls0();
}

void winExportToOriginalLocation::_CreateControls0()
{
    using ExportSheetParts::makeLabel;
    const QString title = QStringLiteral("Export / Overwrite Files to their Original Locations");

    // 1: the listed-cards choice; both choices sit on the sheet, one group.
    // Its condition stands on a second line: on one line the caption is
    // wider than the sheet and was cut. The two lines fit above the name.
    RadioButtonListedCards = makeOriginalChoice(
        this, QStringLiteral("RadioButtonListedCards"),
        QStringLiteral("WRITE / OVERWRITE LISTED CARDS TO THEIR ORIGINAL LOCATIONS\n(Search results must be open)"),
        149);
    RadioButtonListedCards->resize(RadioButtonListedCards->width(), 40);
    RadioButtonListedCards->setEnabled(false);
    connect(RadioButtonListedCards, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButtonListedCards_ValueChanged();
    });

    // 2: the warning, two lines.
    StaticTextSingle5 = makeLabel(this, QStringLiteral("StaticTextSingle5"),
                                  ExportSheetParts::labelLines(
                                      QStringLiteral("EXISTING FILES WITH THE SAME NAMES \rWILL BE ERASED!\r")),
                                  QRect(20, 49, 657, 56), OriginalLTR);
    StaticTextSingle5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticTextSingle5->setWordWrap(true);
    ExportSheetParts::setTextSize(StaticTextSingle5, 18, true);
    {
        QFont font = StaticTextSingle5->font();
        font.setUnderline(true);
        StaticTextSingle5->setFont(font);
    }
    ExportSheetParts::setTextColour(StaticTextSingle5, OriginalWarningPink);

    // 3, 4: the top strip of the red frame and its title.
    WindowTitleRectangleBackground = new SheetTitleStrip(this, title, QStringLiteral("WindowTitleRectangleBackground"),
                                                         QStringLiteral("WindowTitleLabel"));
    WindowTitleRectangleBackground->setFillColor(OriginalFrameRed);
    WindowTitleRectangleBackground->setTitleColor(OriginalTitleYellow);
    WindowTitleRectangleBackground->setLabelPlacement(3, 20);
    WindowTitleLabel = WindowTitleRectangleBackground->label();

    // 5 to 13: captions and values of the file information.
    const auto caption = [this](const QString &name, const QString &text, int top) {
        return makeLabel(this, name, text, QRect(56, top, 129, 20), OriginalLT, Qt::AlignRight);
    };
    const auto value = [this](const QString &name, const QString &text, int top) {
        return makeLabel(this, name, text, QRect(197, top, 462, 20), OriginalLTR);
    };
    LabelCreationDate = caption(QStringLiteral("LabelCreationDate"), QStringLiteral("Creation Date:"), 269);
    LabelNativePath = caption(QStringLiteral("LabelNativePath"), QStringLiteral("Path: "), 248);
    LabelModificationDate = caption(QStringLiteral("LabelModificationDate"), QStringLiteral("Modification Date:"), 290);
    LabelTimeZone = caption(QStringLiteral("LabelTimeZone"), QStringLiteral("Time Zone:"), 311);
    LabelSecondsFromGMT = caption(QStringLiteral("LabelSecondsFromGMT"), QStringLiteral("Seconds from GMT:"), 332);
    LabelCreationDateData = value(QStringLiteral("LabelCreationDateData"), QStringLiteral("creationDateData"), 269);
    LabelSecondsFromGMTData = value(QStringLiteral("LabelSecondsFromGMTData"), QStringLiteral("secondsFromGMTData"),
                                    332);
    LabelTimeZoneData = value(QStringLiteral("LabelTimeZoneData"), QStringLiteral("timeZoneData"), 311);
    LabelModificationDateData = value(QStringLiteral("LabelModificationDateData"),
                                      QStringLiteral("modificationDateData"), 290);

    // 14, 15: Export and Cancel; Cancel is the default button.
    pbExport = ExportSheetParts::makePushButton(this, QStringLiteral("pbExport"), QStringLiteral("Export"),
                                                QRect(261, 388, 80, 22), OriginalLB);
    connect(pbExport, &QPushButton::clicked, this, &winExportToOriginalLocation::pbExport_Action);
    ControlEvents::of(pbExport)->keyDown = [this](const QString &key) { return pbExport_KeyDown(key); };
    pbCancel = ExportSheetParts::makePushButton(this, QStringLiteral("pbCancel"), QStringLiteral("Cancel"),
                                                QRect(356, 388, 80, 22), OriginalLB);
    // Return and Enter press it while it is enabled; Esc is the sheet's own key.
    asDefaultButton(pbCancel);
    setKeyRule(ReturnPresses::DefaultButton, pbCancel);
    connect(pbCancel, &QPushButton::clicked, this, &winExportToOriginalLocation::pbCancel_Action);

    // 16: the name the current card is written under.
    makeNameField(QRect(197, 199, 462, 22), OriginalLTR);

    // 17, 18
    LabelNativePathData = value(QStringLiteral("LabelNativePathData"), QStringLiteral("nativePath"), 248);
    LabelNativePathData->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelFilename = caption(QStringLiteral("LabelFilename"), QStringLiteral("Filename: "), 201);

    // 19 to 22: the bottom strip with its title, then the two side strips,
    // which lie over the ends of the top and bottom strips.
    WindowRectangleBackgroundBottom = new SheetTitleStrip(this, title, QStringLiteral("WindowRectangleBackgroundBottom"),
                                                          QStringLiteral("WindowTitleLabelBottom"));
    WindowRectangleBackgroundBottom->setFillColor(OriginalFrameRed);
    WindowRectangleBackgroundBottom->setTitleColor(OriginalTitleYellow);
    WindowRectangleBackgroundBottom->setLabelPlacement(428 - 424, 20);
    WindowRectangleBackgroundBottom->move(0, 424);
    // It follows the sheet's width itself; the lock keeps it on the bottom edge.
    EdgeLocks::set(WindowRectangleBackgroundBottom, EdgeLocks::Bottom);
    WindowTitleLabelBottom = WindowRectangleBackgroundBottom->label();
    WindowRectangleBackgroundBottom1 =
        ExportSheetParts::makeRectangle(this, QStringLiteral("WindowRectangleBackgroundBottom1"), QRect(0, 0, 26, 450),
                                        OriginalFrameRed, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Bottom);
    WindowRectangleBackgroundBottom2 = ExportSheetParts::makeRectangle(
        this, QStringLiteral("WindowRectangleBackgroundBottom2"), QRect(671, 0, 26, 450), OriginalFrameRed,
        EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);

    // 23: the worker of the listed run.
    Thread_exportListedCardsToOriginalLocations =
        makeExportWorker(QStringLiteral("Thread_exportListedCardsToOriginalLocations"));
    Thread_exportListedCardsToOriginalLocations->setBody(
        [this] { return Thread_exportListedCardsToOriginalLocations_Run(); });
    connect(Thread_exportListedCardsToOriginalLocations, &CooperativeThread::userInterfaceUpdate, this,
            &winExportToOriginalLocation::Thread_exportListedCardsToOriginalLocations_UserInterfaceUpdate);

    // 24: the current-card choice.
    RadioButtonSingle = makeOriginalChoice(
        this, QStringLiteral("RadioButtonSingle"),
        QStringLiteral("WRITE / OVERWRITE THE CURRENT CARD TO IT'S ORIGINAL LOCATION"), 117);
    connect(RadioButtonSingle, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButtonSingle_ValueChanged();
    });

    // 25, 26
    LabelSize = caption(QStringLiteral("LabelSize"), QStringLiteral("Size: "), 226);
    LabelSizeData = value(QStringLiteral("LabelSizeData"), QStringLiteral("size"), 226);

    // 27: the banner, made last, above everything it covers.
    makeBanner(QRect(38, 191, 621, 169), OriginalLTR);

    setTabOrder(RadioButtonSingle, RadioButtonListedCards);
    setTabOrder(RadioButtonListedCards, pbExport);
    setTabOrder(pbExport, pbCancel);
    setTabOrder(pbCancel, TextFieldFileNameData);
}

// ---- Opening and the card's information ----

void winExportToOriginalLocation::Event_Open()
{
    // The listed-cards choice, decided once: the result list open and not empty.
    if (ui.WindowSplitterWest->Position() >= props.westSplitterOpenPosition()
        && win.searchResultsModel()->rowCount() > 0)
        RadioButtonListedCards->setEnabled(true);
    RadioButtonSingle->setChecked(true); // runs its handler
    m_readCardMetaData();
    pbCancel->setFocus();
}

void winExportToOriginalLocation::m_readCardMetaData()
{
    const std::optional<ShownValues> values = readShownValues();
    if (!values)
        return; // the sheet keeps what it shows
    // A card without a row shows empty values (and its empty name offers no Export).
    p_fileName = values->fileName;
    m_loadedName = values->fileName;
    m_loadedPath = values->path;
    showValues(*values);
    // The path shown is the file written.
    p_nativePath = fileShown();
    LabelNativePathData->setText(p_nativePath);
}

// ---- The two choices and the name ----

void winExportToOriginalLocation::RadioButtonSingle_ValueChanged()
{
    m_readCardMetaData();
    setNameFieldBackground(App::instance().p_colorWhite);
    setNameFieldText(p_fileName);
    TextFieldFileNameData->setEnabled(true);
}

void winExportToOriginalLocation::RadioButtonListedCards_ValueChanged()
{
    RadioButtonSingle->setChecked(false);
    setNameFieldBackground(App::instance().p_colorGray);
    TextFieldFileNameData->setEnabled(false);
    setNameFieldText(QString());
    emptyValueLabels();
}

void winExportToOriginalLocation::TextFieldFileNameData_TextChange()
{
    const QString text = TextFieldFileNameData->text();
    if (!text.trimmed().isEmpty())
        pbExport->setEnabled(true);
    else if (RadioButtonSingle->isChecked())
        pbExport->setEnabled(false);
    p_fileName = text;
    // The path follows the name as it will be written: the path shown is
    // the file Export writes.
    const QString path = fileShown();
    if (path != p_nativePath) {
        p_nativePath = path;
        LabelNativePathData->setText(p_nativePath);
    }
}

QString winExportToOriginalLocation::fileShown() const
{
    // The card's own file, whatever its stored name says.
    if (nameLeftAsLoaded())
        return m_loadedPath;
    const QString folder = ExportNames::folderOfStoredPath(m_loadedPath);
    if (folder.isEmpty())
        return m_loadedPath;
    return folder + nameToWrite();
}

// ---- Export ----

bool winExportToOriginalLocation::exportConfirmed()
{
    // Nothing starts beside an export under way.
    if (Thread_exportListedCardsToOriginalLocations->isRunning())
        return false;
    p_confrm_exportFileOrFilesToOriginalLocations = false;
    {
        // A new window each time: nothing typed before survives.
        winConfirmOverwriteOriginalFiles confirmation(this);
        p_confrm_exportFileOrFilesToOriginalLocations = Dialogs::execSheet(&confirmation) == QDialog::Accepted;
    }
    if (!p_confrm_exportFileOrFilesToOriginalLocations)
        return false; // the sheet keeps its state
    disableAfterExport();
    if (RadioButtonSingle->isChecked())
        m_ExportCardSingleToOriginalLocation();
    else if (RadioButtonListedCards->isChecked())
        startListedRun(ListedExport::originalLocationRule(), ExportWriter::Links::Follow);
    return true;
}

void winExportToOriginalLocation::pbExport_Action()
{
    exportConfirmed();
}

bool winExportToOriginalLocation::pbExport_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code != KeyCode::Return && code != KeyCode::Enter && code != ' ')
        return false;
    // Consumed either way: the button's own click must not run the command
    // again, and after a cancelled confirmation the sheet keeps its state.
    exportConfirmed();
    return true;
}

void winExportToOriginalLocation::m_ExportCardSingleToOriginalLocation()
{
    // The file is the one the path label shows as the person confirmed.
    const QString file = fileShown();
    if (!TextFieldFileNameData->text().trimmed().isEmpty())
        p_nativePath = ExportNames::folderOfStoredPath(p_nativePath);
    p_fileName = nameToWrite();
    // Messages name the file to be written: the stored path's last part, not
    // the stored name, while the name is left as loaded.
    const QString told = nameLeftAsLoaded() ? ExportNames::lastPartOfStoredPath(m_loadedPath) : p_fileName;
    // A link at the stored path is the file the import read: its target is replaced.
    startSingleRun({told, file, ExportWriter::Links::Follow});
}

QString winExportToOriginalLocation::singleTarget(const ExportContent::Card &card, const SingleRun &run)
{
    // The content was read whole and checked before the file is opened: a
    // refused card replaces nothing.
    if (card.isFolder()) {
        Dialogs::message(messageParent(), QStringLiteral("Folders cannot be imported or exported"));
        return QString();
    }
    if (card.status == ExportContent::Card::Status::Missing
        || card.status == ExportContent::Card::Status::StoreError) {
        Dialogs::message(messageParent(), ExportSummary::failureLine(run.name, card.reason(), run.file));
        return QString();
    }
    // The rule of the stored path's folder (absolute, no "." or "..", never
    // made) and of the name; the file written is the path shown, byte for
    // byte: the stored path itself for a name left as loaded.
    const ListedExport::Target target = run.file == m_loadedPath ? ListedExport::originalTarget(m_loadedPath)
                                                                 : ListedExport::originalTarget(m_loadedPath, run.name);
    if (!target.pathNotFound.isEmpty()) {
        Dialogs::message(messageParent(), target.pathNotFound);
        return QString();
    }
    if (target.file.isEmpty()) {
        Dialogs::message(messageParent(), target.refusal);
        return QString();
    }
    if (FileStatus::slashesMerged(run.file) != target.file) {
        Dialogs::message(messageParent(), QStringLiteral("\"%1\" cannot be used as a file name.").arg(run.name));
        return QString();
    }
    if (!card.ready()) {
        Dialogs::message(messageParent(), ExportSummary::failureLine(run.name, card.reason(), run.file));
        return QString();
    }
    return run.file;
}

// ---- The listed run ----

CoTask winExportToOriginalLocation::Thread_exportListedCardsToOriginalLocations_Run()
{
    return runExport();
}

void winExportToOriginalLocation::Thread_exportListedCardsToOriginalLocations_UserInterfaceUpdate(
    const QList<UpdateMessage> &messages)
{
    applyListedUpdates(messages);
}
