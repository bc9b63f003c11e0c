/*
 * Drives the export sheet, which writes either the current card or every card in the open result
 * list into the exports folder. g_exportSheet holds at most one sheet, and instance() replaces it
 * once it is closed. Opening decides once whether the listed choice is offered. It then checks the
 * single choice, which reads the card's values and fills the name field. Export is enabled only
 * when the exporter reports no duplicates and a card was read. Export checks the typed name and
 * its target file, then starts ExportSheet's single or listed run. singleTarget gives the last
 * word on a read card, and applyListedUpdates applies the listed worker's progress batches.
 */
#include "export/winExportDialog_MACOS_sheet.h"

#include "app/App.h"
#include "export/ExportNames.h"
#include "export/ExportSheetParts.h"
#include "export/ExportSummary.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/Dialogs.h"
#include "platform/FileStatus.h"
#include "platform/Paths.h"
#include "platform/SheetBanner.h"
#include "platform/WindowSplitter.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// QPointer becomes null when the sheet is deleted, so instance() never receives a dangling
// pointer.
QPointer<winExportDialog_MACOS_sheet> g_exportSheet;

// Each set of edge locks is named by the edges it pins: L for left, T for top, R for right, B for
// bottom.
constexpr EdgeLocks::Locks ExportLB = EdgeLocks::Left | EdgeLocks::Bottom;
constexpr EdgeLocks::Locks ExportLT = EdgeLocks::Left | EdgeLocks::Top;
constexpr EdgeLocks::Locks ExportLTR = ExportLT | EdgeLocks::Right;
constexpr EdgeLocks::Locks ExportLRB = ExportLB | EdgeLocks::Right;
constexpr EdgeLocks::Locks ExportLTRB = ExportLTR | EdgeLocks::Bottom;

// The exports folder with the platform's separators, used only in text shown to the user. File
// work uses Paths::exportsFolder() directly.
QString exportsFolderShown()
{
    return QDir::toNativeSeparators(Paths::exportsFolder());
}

} // namespace

winExportDialog_MACOS_sheet *winExportDialog_MACOS_sheet::instance(Exporter &owner)
{
    // A closed sheet is never shown again.
    if (!g_exportSheet || g_exportSheet->isClosed())
        g_exportSheet = new winExportDialog_MACOS_sheet(owner);
    // The QPointer converts to the raw pointer that is returned.
    return g_exportSheet;
}

winExportDialog_MACOS_sheet::winExportDialog_MACOS_sheet(Exporter &owner)
    : ExportSheet(owner)
{
    Layout();
    CreateControls();
    Event_Open();
}

void winExportDialog_MACOS_sheet::Layout()
{
    applyWindowSettings(QStringLiteral("winExportDialog_MACOS_sheet"), QStringLiteral("Export"), QSize(Width, Height),
                        QSize(Width, Height - 26));
}

void winExportDialog_MACOS_sheet::CreateControls()
{
    _CreateControls0();
}

void winExportDialog_MACOS_sheet::_CreateControls0()
{
    // 1, 2: the two choices; both sit on the sheet, so they form one group.
    RadioButtonListedCards = placeControl(new QRadioButton(this), QStringLiteral("RadioButtonListedCards"),
                                                QRect(20, 142, 24, 20), ExportLB);
    // The button starts disabled. Event_Open enables it only when the result pane is open and its
    // list has rows.
    RadioButtonListedCards->setEnabled(false);
    // toggled fires both on check and on uncheck. Only the check runs the action, so switching
    // between the choices runs exactly one action.
    connect(RadioButtonListedCards, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButtonListedCards_Action();
    });
    RadioButtonSingle = placeControl(new QRadioButton(this), QStringLiteral("RadioButtonSingle"),
                                           QRect(20, 73, 24, 20), ExportLT);
    connect(RadioButtonSingle, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButtonSingle_Action();
    });

    // 3: the warning, one line ended by a carriage return.
    StaticTextSingle5 = ExportSheetParts::makeLabel(this, QStringLiteral("StaticTextSingle5"),
                                        QStringLiteral("EXISTING FILES WITH THE SAME NAMES ARE OVERWRITTEN!\r"),
                                        QRect(20, 38, 657, 23), ExportLTR, Qt::AlignHCenter);
    ExportSheetParts::setTextSize(StaticTextSingle5, 16, true);
    ExportSheetParts::setTextColour(StaticTextSingle5, QColor(0xFF, 0x2F, 0x92));
    StaticTextSingle5->setAutoFillBackground(true);

    // 4, 5: the title strip and its title.
    RectangleWindowTitle = new SheetTitleStrip(this, QStringLiteral("Export"), QStringLiteral("RectangleWindowTitle"),
                                               QStringLiteral("LabelWindowTitle"));
    LabelWindowTitle = RectangleWindowTitle->label();
    RectangleWindowTitle->setLabelPlacement(2, 20);

    // 6 to 14: captions and values of the file information.
    const auto caption = [this](const QString &name, const QString &text, int top) {
        // Captions are right-aligned in a column 129 wide at x 47, and values sit at x 188. All of
        // them are pinned to the left and bottom edges.
        return ExportSheetParts::makeLabel(this, name, text, QRect(47, top, 129, 20), ExportLB, Qt::AlignRight);
    };
    const auto value = [this](const QString &name, const QString &text, int top) {
        return ExportSheetParts::makeLabel(this, name, text, QRect(188, top, 462, 20), ExportLB);
    };
    LabelCreationDate = caption(QStringLiteral("LabelCreationDate"), QStringLiteral("Creation Date:"), 284);
    LabelNativePath = caption(QStringLiteral("LabelNativePath"), QStringLiteral("Original Path: "), 242);
    LabelModificationDate = caption(QStringLiteral("LabelModificationDate"), QStringLiteral("Modification Date:"), 305);
    LabelTimeZone = caption(QStringLiteral("LabelTimeZone"), QStringLiteral("Time Zone:"), 326);
    LabelSecondsFromGMT = caption(QStringLiteral("LabelSecondsFromGMT"), QStringLiteral("Seconds from GMT:"), 346);
    LabelCreationDateData = value(QStringLiteral("LabelCreationDateData"), QStringLiteral("creationDateData"), 284);
    LabelSecondsFromGMTData = value(QStringLiteral("LabelSecondsFromGMTData"), QStringLiteral("secondsFromGMTData"),
                                    346);
    LabelTimeZoneData = value(QStringLiteral("LabelTimeZoneData"), QStringLiteral("timeZoneData"), 326);
    LabelModificationDateData = value(QStringLiteral("LabelModificationDateData"),
                                      QStringLiteral("modificationDateData"), 305);

    // 15, 16: Export and Close; Close is the default button.
    pbExport = ExportSheetParts::makePushButton(this, QStringLiteral("pbExport"), QStringLiteral("Export"),
                                                QRect(261, 390, 80, 22), ExportLB);
    // Export starts disabled. Event_Open or a typed name enables it.
    pbExport->setEnabled(false);
    connect(pbExport, &QPushButton::clicked, this, &winExportDialog_MACOS_sheet::pbExport_Action);
    pbCancel = ExportSheetParts::makePushButton(this, QStringLiteral("pbCancel"), QStringLiteral("Close"),
                                                QRect(356, 390, 80, 22), ExportLB);
    // Return and Enter press it while it is enabled; Esc is the sheet's own key.
    asDefaultButton(pbCancel);
    setKeyRule(ReturnPresses::DefaultButton, pbCancel);
    connect(pbCancel, &QPushButton::clicked, this, &winExportDialog_MACOS_sheet::pbCancel_Action);

    // 17: the name the current card is written under.
    makeNameField(QRect(188, 215, 462, 22), ExportLRB);

    // 18, 19
    LabelNativePathData = ExportSheetParts::makeLabel(this, QStringLiteral("LabelNativePathData"), QStringLiteral("nativePath"),
                                          QRect(188, 242, 462, 20), ExportLRB);
    // The original path can be selected with the mouse so it can be copied, but it cannot be
    // edited.
    LabelNativePathData->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelFilename = caption(QStringLiteral("LabelFilename"), QStringLiteral("Filename: "), 217);

    // 20: the worker of the listed run.
    Thread_exportListedCardsToExportsFolder = makeExportWorker(QStringLiteral("Thread_exportListedCardsToExportsFolder"));
    // The worker runs Thread_exportListedCardsToExportsFolder_Run, and its userInterfaceUpdate
    // batches come back to this sheet's handler.
    Thread_exportListedCardsToExportsFolder->setBody([this] { return Thread_exportListedCardsToExportsFolder_Run(); });
    connect(Thread_exportListedCardsToExportsFolder, &CooperativeThread::userInterfaceUpdate, this,
            &winExportDialog_MACOS_sheet::Thread_exportListedCardsToExportsFolder_UserInterfaceUpdate);

    // 21, 22
    LabelSize = caption(QStringLiteral("LabelSize"), QStringLiteral("Size:"), 263);
    LabelSizeData = value(QStringLiteral("LabelSizeData"), QStringLiteral("size"), 263);

    // 23: the banner, over the whole file-information block when shown.
    makeBanner(QRect(20, 192, 650, 185), ExportLB);

    // 24: the text of the listed-cards choice.
    Label_ExportListedCardsPath = ExportSheetParts::makeLabel(
        this, QStringLiteral("Label_ExportListedCardsPath"),
        QStringLiteral("Export listed cards to the Export folder (Search results must be open)"),
        QRect(47, 142, 623, 39), ExportLRB);
    Label_ExportListedCardsPath->setWordWrap(true);
    ExportSheetParts::setTextSize(Label_ExportListedCardsPath, 16);
    ExportSheetParts::setTextColour(Label_ExportListedCardsPath, QColor(0xC0, 0xC0, 0xC0));
    // The text starts disabled and grey. Event_Open enables it and lightens its colour only when
    // the result pane is open with rows.
    Label_ExportListedCardsPath->setEnabled(false);
    ControlEvents::of(Label_ExportListedCardsPath)->mouseDown = [this](int x, int y) {
        return Label_ExportListedCardsPath_MouseDown(x, y);
    };

    // 25: the text of the single-card choice.
    TextArea_ExportSingleCardPath = placeControl(new QTextEdit(this),
                                                       QStringLiteral("TextArea_ExportSingleCardPath"),
                                                       QRect(47, 76, 643, 54), ExportLTRB);
    TextArea_ExportSingleCardPath->setReadOnly(true);
    TextArea_ExportSingleCardPath->setAcceptRichText(false);
    TextArea_ExportSingleCardPath->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextArea_ExportSingleCardPath->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ExportSheetParts::setTextSize(TextArea_ExportSingleCardPath, 16);
    {
        QPalette palette = TextArea_ExportSingleCardPath->palette();
        // The same colours are set for all three palette groups, so the read-only text looks the
        // same whether or not the sheet is active.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, QColor(0x04, 0x33, 0xFF));
            palette.setColor(group, QPalette::Base, QColor(0xF6, 0xF6, 0xF7));
        }
        TextArea_ExportSingleCardPath->setPalette(palette);
    }
    // This is the opening text only. RadioButtonSingle_Action replaces it through showFileToWrite
    // with the file that Export would write.
    TextArea_ExportSingleCardPath->setPlainText(QStringLiteral("'") + Paths::AppIdentifier
                                                + QStringLiteral(".Exports' folder will be created in your "
                                                                 "Documents folder."));
    ControlEvents::of(TextArea_ExportSingleCardPath)->mouseDown = [this](int x, int y) {
        return TextArea_ExportSingleCardPath_MouseDown(x, y);
    };

    // The banner lies above every control it covers.
    CanvasBanner->raise();

    // Tab runs through the two choices, the name, Export, Close, and then the single-card text.
    setTabOrder(RadioButtonSingle, RadioButtonListedCards);
    setTabOrder(RadioButtonListedCards, TextFieldFileNameData);
    setTabOrder(TextFieldFileNameData, pbExport);
    setTabOrder(pbExport, pbCancel);
    setTabOrder(pbCancel, TextArea_ExportSingleCardPath);
}

// ---- Opening and the card's information ----

void winExportDialog_MACOS_sheet::Event_Open()
{
    const App &app = App::instance();
    // QChar(10) is a line feed, which puts the result-list condition on a second line.
    Label_ExportListedCardsPath->setText(QStringLiteral("Export listed cards to ") + exportsFolderShown()
                                         + QChar(10) + QStringLiteral("(Search results must be open)"));

    // The listed-cards choice, decided once: the result list open and not empty.
    const bool paneOpen = ui.WindowSplitterWest->Position() >= props.westSplitterOpenPosition();
    // There are three outcomes. A closed pane greys the text. An open pane with rows enables both
    // the button and the text. An open but empty pane leaves both disabled, as they were created.
    if (!paneOpen) {
        Label_ExportListedCardsPath->setEnabled(false);
        ExportSheetParts::setTextColour(Label_ExportListedCardsPath, app.p_colorGray);
    } else if (win.searchResultsModel()->rowCount() > 0) {
        RadioButtonListedCards->setEnabled(true);
        Label_ExportListedCardsPath->setEnabled(true);
        ExportSheetParts::setTextColour(Label_ExportListedCardsPath, app.p_colorBlueLighter);
    }

    // Through toggled, this runs RadioButtonSingle_Action, which reads the card, enables the name
    // field and shows the target file.
    RadioButtonSingle->setChecked(true); // runs its action
    m_readCardMetaData();
    pbCancel->setFocus();
    // With no card to read there is nothing to export as the current card.
    if (!m_exporter.duplicatesFound() && m_cardFound)
        pbExport->setEnabled(true);
}

void winExportDialog_MACOS_sheet::m_readCardMetaData()
{
    const QString folder = Paths::exportsFolder();
    // Made for its owner alone: its files are decrypted cards. One that is
    // there already but cannot be written is told so.
    if (!m_toldFolderProblem) {
        // existed is taken before makePrivateFolder runs, so the message can tell a folder that
        // was already there from one that this call tried to make.
        const bool existed = !folder.isEmpty() && FileStatus::isFolder(folder);
        const Paths::FolderCheck check =
            folder.isEmpty() ? Paths::FolderCheck{Paths::FolderProblem::Other, folder, QString(), false}
                             : Paths::makePrivateFolder(folder);
        if (check.problem != Paths::FolderProblem::None) {
            // Told once; the sheet stays usable.
            m_toldFolderProblem = true;
            Dialogs::message(messageParent(), ExportSheetParts::exportFolderProblem(folder, check, existed));
        }
    }

    const std::optional<ShownValues> values = readShownValues();
    if (!values)
        return; // the sheet keeps what it shows
    // A card without a row shows empty values.
    m_cardFound = values->found;
    // m_loadedName keeps the name as it was read, apart from later edits in the field.
    m_loadedName = values->fileName;
    setNameFieldText(values->fileName);
    showValues(*values);
}

// ---- The two choices and the name ----

void winExportDialog_MACOS_sheet::RadioButtonListedCards_Action()
{
    // The listed choice uses no typed name. The field is emptied and disabled, and the single
    // card's value labels are cleared.
    setNameFieldText(QString());
    TextFieldFileNameData->setEnabled(false);
    emptyValueLabels();
}

void winExportDialog_MACOS_sheet::RadioButtonSingle_Action()
{
    // The card is read again each time the single choice is taken, so values cleared by the listed
    // choice come back.
    m_readCardMetaData();
    setNameFieldBackground(App::instance().p_colorWhite);
    TextFieldFileNameData->setEnabled(true);
    showFileToWrite();
}

QString winExportDialog_MACOS_sheet::fileToWrite(QString *why) const
{
    // Gives an empty string when the name cannot make a file in the exports folder. When why is
    // given, it receives the reason.
    return ExportNames::fileIn(Paths::exportsFolder(), nameToWrite(), why);
}

void winExportDialog_MACOS_sheet::showFileToWrite()
{
    // The file Export writes, as it will be written; a name that cannot be
    // one is shown as typed (Export then says why).
    const QString file = fileToWrite(nullptr);
    TextArea_ExportSingleCardPath->setPlainText(
        QStringLiteral("Export current card to ")
        + (file.isEmpty() ? exportsFolderShown() + QLatin1Char('/') + nameToWrite() : QDir::toNativeSeparators(file)));
}

void winExportDialog_MACOS_sheet::TextFieldFileNameData_TextChange()
{
    const QString text = TextFieldFileNameData->text();
    // A name made only of spaces counts as empty. A real name enables Export for a found card or
    // under the listed choice. An empty name disables Export only under the single choice.
    if (!text.trimmed().isEmpty()) {
        if (m_cardFound || !RadioButtonSingle->isChecked())
            pbExport->setEnabled(true);
    } else if (RadioButtonSingle->isChecked()) {
        pbExport->setEnabled(false);
    }
    p_fileName = text;
    // The path label follows the typed name through ExportNames::withLastPart. It is set only when
    // the result differs from p_nativePath.
    const QString path = ExportNames::withLastPart(p_nativePath, text);
    if (path != p_nativePath) {
        p_nativePath = path;
        LabelNativePathData->setText(p_nativePath);
    }
    // The single-card text names the file Export writes, as the name changes.
    if (RadioButtonSingle->isChecked())
        showFileToWrite();
}

bool winExportDialog_MACOS_sheet::Label_ExportListedCardsPath_MouseDown(int, int)
{
    // The text chooses only what its button offers.
    if (RadioButtonListedCards->isEnabled())
        RadioButtonListedCards->setChecked(true);
    return false;
}

bool winExportDialog_MACOS_sheet::TextArea_ExportSingleCardPath_MouseDown(int, int)
{
    // Disabled after Export: a current-card export never starts beside a listed run.
    if (RadioButtonSingle->isEnabled())
        RadioButtonSingle->setChecked(true);
    return false;
}

// ---- Export and closing ----

void winExportDialog_MACOS_sheet::pbExport_Action()
{
    // Nothing starts beside an export under way.
    if (Thread_exportListedCardsToExportsFolder->isRunning())
        return;
    // The controls are disabled before either run starts. restoreAfterRefusal undoes this when the
    // single export is refused before its run begins.
    disableAfterExport();
    if (RadioButtonSingle->isChecked())
        m_ExportCardSingle();
    else if (RadioButtonListedCards->isChecked())
        startListedRun(ListedExport::exportFolderRule(Paths::exportsFolder()), ExportWriter::Links::Refuse);
}

void winExportDialog_MACOS_sheet::m_ExportCardSingle()
{
    // The name is recorded before the checks, so the messages and the run use the same name.
    p_fileName = nameToWrite();

    // The name and the place are checked at once; the content is read and
    // checked on the worker before the file is opened: a refused card
    // creates nothing and replaces nothing.
    QString why;
    const QString file = fileToWrite(&why);
    if (file.isEmpty()) {
        Dialogs::message(this, why);
        restoreAfterRefusal();
        return;
    }
    // A target path that is already a folder is refused before anything is written.
    if (FileStatus::isFolder(file)) {
        Dialogs::message(this, QStringLiteral("Folders cannot be imported or exported."));
        restoreAfterRefusal();
        return;
    }
    // SingleRun carries the name used in messages, the checked target file and the link rule.
    startSingleRun({p_fileName, file, ExportWriter::Links::Refuse});
}

QString winExportDialog_MACOS_sheet::singleTarget(const ExportContent::Card &card, const SingleRun &run)
{
    // Returns an empty string, after showing why, for a card that is a folder, or for one that is
    // not ready. For a card that is not ready, the message is a failure line built from the name,
    // the card's reason and the file. A card that passes gets run.file unchanged.
    if (card.isFolder()) {
        Dialogs::message(messageParent(), QStringLiteral("Folders cannot be imported or exported."));
        return QString();
    }
    if (!card.ready()) {
        Dialogs::message(messageParent(), ExportSummary::failureLine(run.name, card.reason(), run.file));
        return QString();
    }
    return run.file;
}

CoTask winExportDialog_MACOS_sheet::Thread_exportListedCardsToExportsFolder_Run()
{
    // The listed worker's body is runExport(), which this sheet does not define.
    return runExport();
}

void winExportDialog_MACOS_sheet::Thread_exportListedCardsToExportsFolder_UserInterfaceUpdate(
    const QList<UpdateMessage> &messages)
{
    // Each batch of progress messages from the worker is handed whole to applyListedUpdates.
    applyListedUpdates(messages);
}
