#include "export/winExportToOriginalLocation.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "export/ExportContent.h"
#include "export/ExportNames.h"
#include "export/ExportSheetParts.h"
#include "export/ExportSummary.h"
#include "export/ExportWriter.h"
#include "export/ListedExport.h"
#include "export/winConfirmOverwriteOriginalFiles.h"
#include "mainwindow/winMain.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/EdgeLocks.h"
#include "platform/Keys.h"
#include "platform/SheetBanner.h"
#include "platform/WindowSplitter.h"
#include "search/ResultListModel.h"

#include <QCoreApplication>
#include <QKeyEvent>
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

winExportToOriginalLocation *winExportToOriginalLocation::instance(winMain &window)
{
    if (!g_originalLocationSheet)
        g_originalLocationSheet = new winExportToOriginalLocation(window);
    return g_originalLocationSheet;
}

winExportToOriginalLocation::winExportToOriginalLocation(winMain &window)
    : QDialog(&window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , w(window)
    , m_cardRowID(window.p_cardShownRowID)
{
    Layout();
    CreateControls();
    // A quit stops the run between files; the writes under way end first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &winExportToOriginalLocation::quitting);
    Event_Open();
}

winExportToOriginalLocation::~winExportToOriginalLocation()
{
    // The run's body goes before the run it steps through; its writes end.
    Thread_exportListedCardsToOriginalLocations->requestStop();
    delete Thread_exportListedCardsToOriginalLocations;
    Thread_exportListedCardsToOriginalLocations = nullptr;
    m_listed.reset();
}

void winExportToOriginalLocation::quitting()
{
    Thread_exportListedCardsToOriginalLocations->requestStop();
    if (m_listed)
        m_listed->waitForWrites();
}

void winExportToOriginalLocation::Layout()
{
    setObjectName(QStringLiteral("winExportToOriginalLocation"));
    setWindowTitle(QStringLiteral("EXPORT TO ORIGINAL LOCATION(S)"));
    resize(Width, Height);
    setMinimumSize(Width, Height);
    setMaximumSize(32000, 32000);
    setSizeGripEnabled(false);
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
    RadioButtonListedCards = makeOriginalChoice(
        this, QStringLiteral("RadioButtonListedCards"),
        QStringLiteral("WRITE / OVERWRITE LISTED CARDS TO THEIR ORIGINAL LOCATIONS (Search results must be open)"),
        149);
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
    pbCancel->setDefault(true);
    connect(pbCancel, &QPushButton::clicked, this, &winExportToOriginalLocation::pbCancel_Action);

    // 16: the name the current card is written under.
    TextFieldFileNameData = placeControl(new QLineEdit(this), QStringLiteral("TextFieldFileNameData"),
                                         QRect(197, 199, 462, 22), OriginalLTR);
    {
        QPalette palette = TextFieldFileNameData->palette();
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Base, Qt::white);
        TextFieldFileNameData->setPalette(palette);
    }
    connect(TextFieldFileNameData, &QLineEdit::textChanged, this,
            &winExportToOriginalLocation::TextFieldFileNameData_TextChange);
    ControlEvents::of(TextFieldFileNameData)->keyDown = [this](const QString &key) {
        return TextFieldFileNameData_KeyDown(key);
    };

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
        new CooperativeThread(QStringLiteral("Thread_exportListedCardsToOriginalLocations"), this);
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
    CanvasBanner = placeControl(new SheetBanner(this, QStringLiteral("CanvasBanner")), QStringLiteral("CanvasBanner"),
                                QRect(38, 191, 621, 169), OriginalLTR);
    CanvasBanner->setTextSource([this] { return p_BannerMessage; });
    CanvasBanner->setTextSize(28);
    CanvasBanner->setTextColor(App::instance().p_colorWhite);
    CanvasBanner->setMouseDownHandler([this](int x, int y) { return CanvasBanner_MouseDown(x, y); });

    setTabOrder(RadioButtonSingle, RadioButtonListedCards);
    setTabOrder(RadioButtonListedCards, pbExport);
    setTabOrder(pbExport, pbCancel);
    setTabOrder(pbCancel, TextFieldFileNameData);
}

// ---- Opening and the card's information ----

void winExportToOriginalLocation::Event_Open()
{
    // The listed-cards choice, decided once: the result list open and not empty.
    if (w.WindowSplitterWest->Position() >= w.p_WindowSplitterWestIsOpenPosition
        && w.searchResultsModel()->rowCount() > 0)
        RadioButtonListedCards->setEnabled(true);
    RadioButtonSingle->setChecked(true); // runs its handler
    m_readCardMetaData();
    pbCancel->setFocus();
}

void winExportToOriginalLocation::m_readCardMetaData()
{
    // Only the columns shown: a card's data may be hundreds of megabytes.
    QStringList values;
    try {
        Query q = StoreConnection::connected().select(
            QStringLiteral("select p_fileType, p_fileName, p_path, p_size, p_creationDate, p_modificationDate, "
                           "p_timeZone, p_secondsFromGMT from cards where rowID = ?;"),
            {m_cardRowID});
        const bool found = q.next();
        for (int column = 0; column < 8; ++column)
            values << (found ? q.text(column) : QString());
    } catch (const DatabaseError &) {
        return; // the sheet keeps what it shows
    }
    // A card without a row shows empty values (and its empty name offers no Export).
    p_fileType = values.at(0);
    p_fileName = values.at(1);
    p_nativePath = values.at(2);
    LabelNativePathData->setText(p_nativePath);
    LabelSizeData->setText(values.at(3));
    LabelCreationDateData->setText(values.at(4));
    LabelModificationDateData->setText(values.at(5));
    LabelTimeZoneData->setText(values.at(6));
    LabelSecondsFromGMTData->setText(values.at(7));
}

void winExportToOriginalLocation::setNameFieldText(const QString &text)
{
    ExportSheetParts::setFieldText(TextFieldFileNameData, text, [this] { TextFieldFileNameData_TextChange(); });
}

// ---- The two choices and the name ----

void winExportToOriginalLocation::RadioButtonSingle_ValueChanged()
{
    m_readCardMetaData();
    QPalette palette = TextFieldFileNameData->palette();
    palette.setColor(QPalette::Base, App::instance().p_colorWhite);
    TextFieldFileNameData->setPalette(palette);
    setNameFieldText(p_fileName);
    TextFieldFileNameData->setEnabled(true);
}

void winExportToOriginalLocation::RadioButtonListedCards_ValueChanged()
{
    RadioButtonSingle->setChecked(false);
    QPalette palette = TextFieldFileNameData->palette();
    palette.setColor(QPalette::Base, App::instance().p_colorGray);
    TextFieldFileNameData->setPalette(palette);
    TextFieldFileNameData->setEnabled(false);
    setNameFieldText(QString());
    for (QLabel *label : {LabelSizeData, LabelNativePathData, LabelCreationDateData, LabelModificationDateData,
                          LabelTimeZoneData, LabelSecondsFromGMTData})
        label->setText(QString());
}

void winExportToOriginalLocation::TextFieldFileNameData_TextChange()
{
    const QString text = TextFieldFileNameData->text();
    if (!text.trimmed().isEmpty())
        pbExport->setEnabled(true);
    else if (RadioButtonSingle->isChecked())
        pbExport->setEnabled(false);
    p_fileName = text;
    // The shown path follows the name; the file written is worked out again
    // at Export, from the stored row and the trimmed name.
    const QString path = ExportNames::withLastPart(p_nativePath, text);
    if (path != p_nativePath) {
        p_nativePath = path;
        LabelNativePathData->setText(p_nativePath);
    }
}

bool winExportToOriginalLocation::TextFieldFileNameData_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code == KeyCode::Esc) {
        close(); // whatever the run is doing; a run goes on hidden
        return true;
    }
    // A typed "/" never enters the name.
    return code == '/';
}

// ---- Export ----

bool winExportToOriginalLocation::exportConfirmed()
{
    p_confrm_exportFileOrFilesToOriginalLocations = false;
    {
        // A new window each time: nothing typed before survives.
        winConfirmOverwriteOriginalFiles confirmation(this);
        p_confrm_exportFileOrFilesToOriginalLocations = Dialogs::execSheet(&confirmation) == QDialog::Accepted;
    }
    if (!p_confrm_exportFileOrFilesToOriginalLocations)
        return false; // the sheet keeps its state
    for (QWidget *control : std::initializer_list<QWidget *>{RadioButtonListedCards, RadioButtonSingle, pbExport,
                                                             pbCancel})
        control->setEnabled(false);
    CooperativeThread *thread = Thread_exportListedCardsToOriginalLocations;
    if (RadioButtonSingle->isChecked()) {
        m_ExportCardSingleToOriginalLocation();
    } else if (RadioButtonListedCards->isChecked() && !thread->isRunning()) {
        m_listed = std::make_unique<ListedExport>(ExportSheetParts::listedRowIds(w),
                                                  ListedExport::originalLocationRule(), ExportWriter::Links::Follow);
        thread->start();
    }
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
    const QString trimmed = TextFieldFileNameData->text().trimmed();
    if (!trimmed.isEmpty()) {
        p_nativePath = ExportNames::folderOfStoredPath(p_nativePath);
        p_fileName = trimmed;
    }

    // The target comes from the stored row as it is now, and the content is
    // read whole and checked before the file is opened: a refused card
    // replaces nothing.
    ExportContent::Card card;
    try {
        card = ExportContent::read(StoreConnection::connected(), m_cardRowID);
    } catch (const DatabaseError &error) {
        card.status = ExportContent::Card::Status::StoreError;
        card.storeError = error.message().trimmed();
    }
    if (card.isFolder()) {
        Dialogs::message(this, QStringLiteral("Folders cannot be imported or exported"));
        return;
    }
    if (card.status == ExportContent::Card::Status::Missing
        || card.status == ExportContent::Card::Status::StoreError) {
        Dialogs::message(this, ExportSummary::failureLine(p_fileName, card.reason()));
        return;
    }
    const ListedExport::Target target = ListedExport::originalTarget(card.path, p_fileName);
    if (!target.pathNotFound.isEmpty()) {
        Dialogs::message(this, target.pathNotFound);
        return;
    }
    if (target.file.isEmpty()) {
        Dialogs::message(this, target.refusal);
        return;
    }
    if (!card.ready()) {
        Dialogs::message(this, ExportSummary::failureLine(p_fileName, card.reason()));
        return;
    }
    // A link at the stored path is the file the import read: its target is replaced.
    const ExportWriter::Outcome outcome =
        ExportWriter::writeWhole(target.file, card.content.view(), ExportWriter::Links::Follow);
    if (!outcome.written) {
        Dialogs::message(this, ExportSummary::failureLine(p_fileName, outcome.reason));
        return;
    }
    p_BannerMessage = ExportSummary::completeText();
    CanvasBanner->showNow();
}

// ---- The listed run ----

CoTask winExportToOriginalLocation::Thread_exportListedCardsToOriginalLocations_Run()
{
    CooperativeThread *thread = Thread_exportListedCardsToOriginalLocations;
    if (ListedExport *run = m_listed.get())
        co_await run->run(*thread);
    // The run ends only once its messages are applied: a box may still be
    // open with messages waiting behind it, and a sheet closed meanwhile
    // goes when the run ends.
    co_await thread->yieldNow();
    while (!thread->stopRequested() && (m_applyingUpdates || !m_updates.isEmpty()))
        co_await thread->sleep(20);
}

void winExportToOriginalLocation::Thread_exportListedCardsToOriginalLocations_UserInterfaceUpdate(
    const QList<UpdateMessage> &messages)
{
    m_updates.append(messages);
    // A box's event loop delivers the next messages here: the call under way
    // applies them in turn, after the box.
    if (m_applyingUpdates)
        return;
    m_applyingUpdates = true;
    QPointer<winExportToOriginalLocation> self(this);
    bool banner = false;
    for (qsizetype i = 0; i < m_updates.size(); ++i) {
        const UpdateMessage message = m_updates.at(i);
        if (message.is(QStringLiteral("BannerMessage"))) {
            // A closed sheet shows nothing more.
            const QString text = message.value.toString();
            if (!m_closed && !text.trimmed().isEmpty()) {
                p_BannerMessage = text;
                banner = true;
            }
        }
        if (message.is(QStringLiteral("pathNotFound")) || message.is(QStringLiteral("FailureList"))) {
            if (banner && !m_closed)
                CanvasBanner->showNow();
            banner = false;
            Dialogs::message(messageParent(), message.value.toString());
            if (!self)
                return;
        }
    }
    m_updates.clear();
    m_applyingUpdates = false;
    // One paint shows the last text of the delivery.
    if (banner && !m_closed) {
        CanvasBanner->setVisible(true);
        CanvasBanner->update();
    }
}

// ---- Closing, keys and size ----

bool winExportToOriginalLocation::CanvasBanner_MouseDown(int, int)
{
    CanvasBanner->hideNow();
    close(); // whatever the run is doing; a run goes on hidden
    return false;
}

void winExportToOriginalLocation::pbCancel_Action()
{
    close();
}

bool winExportToOriginalLocation::Event_KeyDown(const QString &key)
{
    if (Thread_exportListedCardsToOriginalLocations->isRunning())
        return false;
    if (keyCodeOfText(key) == KeyCode::Esc) {
        close();
        return true;
    }
    return false;
}

void winExportToOriginalLocation::keyPressEvent(QKeyEvent *event)
{
    if (Event_KeyDown(keyTextOf(event))) {
        event->accept();
        return;
    }
    // In place of the dialog's own habits: Esc does only what the sheet's
    // keys say, and Return or Enter press the default button, Cancel, while
    // it is enabled.
    const int code = keyCodeOf(event);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        if (pbCancel->isEnabled())
            pbCancel->click();
        event->accept();
        return;
    }
    if (code == KeyCode::Esc) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void winExportToOriginalLocation::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        if (g_originalLocationSheet == this)
            g_originalLocationSheet = nullptr; // never shown again
    }
    QDialog::done(result);
}

QWidget *winExportToOriginalLocation::messageParent() const
{
    if (m_closed || !isVisible())
        return &w;
    return const_cast<winExportToOriginalLocation *>(this);
}

void winExportToOriginalLocation::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_resizing();
}

void winExportToOriginalLocation::m_resizing()
{
    ExportSheetParts::centreButtons(this, pbExport, pbCancel);
}
