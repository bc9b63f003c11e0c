#include "export/winExportDialog_MACOS_sheet.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "export/ExportContent.h"
#include "export/ExportNames.h"
#include "export/ExportSheetParts.h"
#include "export/ExportSummary.h"
#include "export/ExportWriter.h"
#include "export/ListedExport.h"
#include "mainwindow/winMain.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/EdgeLocks.h"
#include "platform/Keys.h"
#include "platform/Paths.h"
#include "platform/SheetBanner.h"
#include "platform/WindowSplitter.h"
#include "search/ResultListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {

QPointer<winExportDialog_MACOS_sheet> g_exportSheet;

constexpr EdgeLocks::Locks ExportLB = EdgeLocks::Left | EdgeLocks::Bottom;
constexpr EdgeLocks::Locks ExportLT = EdgeLocks::Left | EdgeLocks::Top;
constexpr EdgeLocks::Locks ExportLTR = ExportLT | EdgeLocks::Right;
constexpr EdgeLocks::Locks ExportLRB = ExportLB | EdgeLocks::Right;
constexpr EdgeLocks::Locks ExportLTRB = ExportLTR | EdgeLocks::Bottom;

QString exportsFolderShown()
{
    return QDir::toNativeSeparators(Paths::exportsFolder());
}

} // namespace

winExportDialog_MACOS_sheet *winExportDialog_MACOS_sheet::instance(winMain &window)
{
    if (!g_exportSheet)
        g_exportSheet = new winExportDialog_MACOS_sheet(window);
    return g_exportSheet;
}

winExportDialog_MACOS_sheet::winExportDialog_MACOS_sheet(winMain &window)
    : QDialog(&window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , w(window)
    , m_cardRowID(window.p_cardShownRowID)
{
    Layout();
    CreateControls();
    // A quit stops the run between files; the writes under way end first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &winExportDialog_MACOS_sheet::quitting);
    Event_Open();
}

winExportDialog_MACOS_sheet::~winExportDialog_MACOS_sheet()
{
    // The run's body goes before the run it steps through; its writes end.
    Thread_exportListedCardsToExportsFolder->requestStop();
    delete Thread_exportListedCardsToExportsFolder;
    Thread_exportListedCardsToExportsFolder = nullptr;
    m_listed.reset();
}

void winExportDialog_MACOS_sheet::quitting()
{
    Thread_exportListedCardsToExportsFolder->requestStop();
    if (m_listed)
        m_listed->waitForWrites();
}

void winExportDialog_MACOS_sheet::Layout()
{
    setObjectName(QStringLiteral("winExportDialog_MACOS_sheet"));
    setWindowTitle(QStringLiteral("Export"));
    resize(Width, Height);
    setMinimumSize(Width, Height - 26);
    setMaximumSize(32000, 32000);
    setSizeGripEnabled(false);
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
    RadioButtonListedCards->setEnabled(false);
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
    pbExport->setEnabled(false);
    connect(pbExport, &QPushButton::clicked, this, &winExportDialog_MACOS_sheet::pbExport_Action);
    pbCancel = ExportSheetParts::makePushButton(this, QStringLiteral("pbCancel"), QStringLiteral("Close"),
                                                QRect(356, 390, 80, 22), ExportLB);
    pbCancel->setDefault(true);
    connect(pbCancel, &QPushButton::clicked, this, &winExportDialog_MACOS_sheet::pbCancel_Action);

    // 17: the name the current card is written under.
    TextFieldFileNameData = placeControl(new QLineEdit(this), QStringLiteral("TextFieldFileNameData"),
                                               QRect(188, 215, 462, 22), ExportLRB);
    {
        QPalette palette = TextFieldFileNameData->palette();
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Base, Qt::white);
        TextFieldFileNameData->setPalette(palette);
    }
    connect(TextFieldFileNameData, &QLineEdit::textChanged, this,
            &winExportDialog_MACOS_sheet::TextFieldFileNameData_TextChange);
    ControlEvents::of(TextFieldFileNameData)->keyDown = [this](const QString &key) {
        return TextFieldFileNameData_KeyDown(key);
    };

    // 18, 19
    LabelNativePathData = ExportSheetParts::makeLabel(this, QStringLiteral("LabelNativePathData"), QStringLiteral("nativePath"),
                                          QRect(188, 242, 462, 20), ExportLRB);
    LabelNativePathData->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelFilename = caption(QStringLiteral("LabelFilename"), QStringLiteral("Filename: "), 217);

    // 20: the worker of the listed run.
    Thread_exportListedCardsToExportsFolder =
        new CooperativeThread(QStringLiteral("Thread_exportListedCardsToExportsFolder"), this);
    Thread_exportListedCardsToExportsFolder->setBody([this] { return Thread_exportListedCardsToExportsFolder_Run(); });
    connect(Thread_exportListedCardsToExportsFolder, &CooperativeThread::userInterfaceUpdate, this,
            &winExportDialog_MACOS_sheet::Thread_exportListedCardsToExportsFolder_UserInterfaceUpdate);

    // 21, 22
    LabelSize = caption(QStringLiteral("LabelSize"), QStringLiteral("Size:"), 263);
    LabelSizeData = value(QStringLiteral("LabelSizeData"), QStringLiteral("size"), 263);

    // 23: the banner, over the whole file-information block when shown.
    CanvasBanner = placeControl(new SheetBanner(this, QStringLiteral("CanvasBanner")),
                                      QStringLiteral("CanvasBanner"), QRect(20, 192, 650, 185), ExportLB);
    CanvasBanner->setTextSource([this] { return p_BannerMessage; });
    CanvasBanner->setTextSize(28);
    CanvasBanner->setTextColor(App::instance().p_colorWhite);
    CanvasBanner->setMouseDownHandler([this](int x, int y) { return CanvasBanner_MouseDown(x, y); });

    // 24: the text of the listed-cards choice.
    Label_ExportListedCardsPath = ExportSheetParts::makeLabel(
        this, QStringLiteral("Label_ExportListedCardsPath"),
        QStringLiteral("Export listed cards to the Export folder (Search results must be open)"),
        QRect(47, 142, 623, 39), ExportLRB);
    Label_ExportListedCardsPath->setWordWrap(true);
    ExportSheetParts::setTextSize(Label_ExportListedCardsPath, 16);
    ExportSheetParts::setTextColour(Label_ExportListedCardsPath, QColor(0xC0, 0xC0, 0xC0));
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
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, QColor(0x04, 0x33, 0xFF));
            palette.setColor(group, QPalette::Base, QColor(0xF6, 0xF6, 0xF7));
        }
        TextArea_ExportSingleCardPath->setPalette(palette);
    }
    TextArea_ExportSingleCardPath->setPlainText(QStringLiteral("'") + Paths::AppIdentifier
                                                + QStringLiteral(".Exports' folder will be created in your "
                                                                 "Documents folder."));
    ControlEvents::of(TextArea_ExportSingleCardPath)->mouseDown = [this](int x, int y) {
        return TextArea_ExportSingleCardPath_MouseDown(x, y);
    };

    // The banner lies above every control it covers.
    CanvasBanner->raise();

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
    Label_ExportListedCardsPath->setText(QStringLiteral("Export listed cards to ") + exportsFolderShown()
                                         + QChar(10) + QStringLiteral("(Search results must be open)"));

    // The listed-cards choice, decided once: the result list open and not empty.
    const bool paneOpen = w.WindowSplitterWest->Position() >= w.p_WindowSplitterWestIsOpenPosition;
    if (!paneOpen) {
        Label_ExportListedCardsPath->setEnabled(false);
        ExportSheetParts::setTextColour(Label_ExportListedCardsPath, app.p_colorGray);
    } else if (w.searchResultsModel()->rowCount() > 0) {
        RadioButtonListedCards->setEnabled(true);
        Label_ExportListedCardsPath->setEnabled(true);
        ExportSheetParts::setTextColour(Label_ExportListedCardsPath, app.p_colorBlueLighter);
    }

    RadioButtonSingle->setChecked(true); // runs its action
    m_readCardMetaData();
    pbCancel->setFocus();
    // With no card to read there is nothing to export as the current card.
    if (!w.p_duplicatesFoundTF && m_cardFound)
        pbExport->setEnabled(true);
}

void winExportDialog_MACOS_sheet::m_readCardMetaData()
{
    const QString folder = Paths::exportsFolder();
    if ((folder.isEmpty() || !QDir().mkpath(folder)) && !m_toldFolderProblem) {
        // Told once; the sheet stays usable.
        m_toldFolderProblem = true;
        Dialogs::message(messageParent(), QStringLiteral("The export folder could not be created: ")
                                              + QDir::toNativeSeparators(folder));
    }

    QStringList values;
    bool found = false;
    try {
        Query q = StoreConnection::connected().select(
            QStringLiteral("select p_fileName, p_fileType, p_path, p_size, p_creationDate, p_modificationDate, "
                           "p_timeZone, p_secondsFromGMT from cards where rowID = ?;"),
            {m_cardRowID});
        found = q.next();
        for (int column = 0; column < 8; ++column)
            values << (found ? q.text(column) : QString());
    } catch (const DatabaseError &) {
        return; // the sheet keeps what it shows
    }

    // A card without a row shows empty values.
    m_cardFound = found;
    p_fileType = values.at(1);
    setNameFieldText(values.at(0));
    p_nativePath = values.at(2);
    LabelNativePathData->setText(p_nativePath);
    LabelSizeData->setText(values.at(3));
    LabelCreationDateData->setText(values.at(4));
    LabelModificationDateData->setText(values.at(5));
    LabelTimeZoneData->setText(values.at(6));
    LabelSecondsFromGMTData->setText(values.at(7));
}

void winExportDialog_MACOS_sheet::setNameFieldText(const QString &text)
{
    ExportSheetParts::setFieldText(TextFieldFileNameData, text, [this] { TextFieldFileNameData_TextChange(); });
}

// ---- The two choices and the name ----

void winExportDialog_MACOS_sheet::RadioButtonListedCards_Action()
{
    setNameFieldText(QString());
    TextFieldFileNameData->setEnabled(false);
    for (QLabel *label : {LabelSizeData, LabelNativePathData, LabelCreationDateData, LabelModificationDateData,
                          LabelTimeZoneData, LabelSecondsFromGMTData})
        label->setText(QString());
}

void winExportDialog_MACOS_sheet::RadioButtonSingle_Action()
{
    m_readCardMetaData();
    QPalette palette = TextFieldFileNameData->palette();
    palette.setColor(QPalette::Base, App::instance().p_colorWhite);
    TextFieldFileNameData->setPalette(palette);
    TextFieldFileNameData->setEnabled(true);
    TextArea_ExportSingleCardPath->setPlainText(QStringLiteral("Export current card to ") + exportsFolderShown()
                                                + QLatin1Char('/') + TextFieldFileNameData->text().trimmed());
}

void winExportDialog_MACOS_sheet::TextFieldFileNameData_TextChange()
{
    const QString text = TextFieldFileNameData->text();
    if (!text.trimmed().isEmpty()) {
        if (m_cardFound || !RadioButtonSingle->isChecked())
            pbExport->setEnabled(true);
    } else if (RadioButtonSingle->isChecked()) {
        pbExport->setEnabled(false);
    }
    p_fileName = text;
    const QString path = ExportNames::withLastPart(p_nativePath, text);
    if (path != p_nativePath) {
        p_nativePath = path;
        LabelNativePathData->setText(p_nativePath);
    }
}

bool winExportDialog_MACOS_sheet::TextFieldFileNameData_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code == KeyCode::Esc) {
        close(); // whatever the run is doing; a run goes on hidden
        return true;
    }
    // A typed "/" never enters the name.
    return code == '/';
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
    CooperativeThread *thread = Thread_exportListedCardsToExportsFolder;
    if (RadioButtonSingle->isChecked()) {
        m_ExportCardSingle();
    } else if (RadioButtonListedCards->isChecked() && !thread->isRunning()) {
        m_listed = std::make_unique<ListedExport>(ExportSheetParts::listedRowIds(w),
                                                  ListedExport::exportFolderRule(Paths::exportsFolder()),
                                                  ExportWriter::Links::Refuse);
        thread->start();
    }
    for (QWidget *control : std::initializer_list<QWidget *>{RadioButtonListedCards, RadioButtonSingle, pbExport,
                                                             pbCancel})
        control->setEnabled(false);
}

void winExportDialog_MACOS_sheet::m_ExportCardSingle()
{
    const QString trimmed = TextFieldFileNameData->text().trimmed();
    if (!trimmed.isEmpty())
        p_fileName = trimmed;

    // Everything is checked, and the content read whole, before the file is
    // opened: a refused card creates nothing and replaces nothing.
    QString why;
    const QString file = ExportNames::fileIn(Paths::exportsFolder(), p_fileName, &why);
    if (file.isEmpty()) {
        Dialogs::message(this, why);
        return;
    }
    if (QFileInfo(file).isDir()) {
        Dialogs::message(this, QStringLiteral("Folders cannot be imported or exported."));
        return;
    }
    ExportContent::Card card;
    try {
        card = ExportContent::read(StoreConnection::connected(), m_cardRowID);
    } catch (const DatabaseError &error) {
        card.status = ExportContent::Card::Status::StoreError;
        card.storeError = error.message().trimmed();
    }
    if (card.isFolder()) {
        Dialogs::message(this, QStringLiteral("Folders cannot be imported or exported."));
        return;
    }
    if (!card.ready()) {
        Dialogs::message(this, ExportSummary::failureLine(p_fileName, card.reason()));
        return;
    }
    const ExportWriter::Outcome outcome = ExportWriter::writeWhole(file, card.content.view(), ExportWriter::Links::Refuse);
    if (!outcome.written) {
        Dialogs::message(this, ExportSummary::failureLine(p_fileName, outcome.reason));
        return;
    }
    p_BannerMessage = ExportSummary::completeText();
    CanvasBanner->showNow();
}

CoTask winExportDialog_MACOS_sheet::Thread_exportListedCardsToExportsFolder_Run()
{
    if (ListedExport *run = m_listed.get())
        co_await run->run(*Thread_exportListedCardsToExportsFolder);
}

void winExportDialog_MACOS_sheet::Thread_exportListedCardsToExportsFolder_UserInterfaceUpdate(
    const QList<UpdateMessage> &messages)
{
    bool banner = false;
    for (const UpdateMessage &message : messages) {
        if (message.is(QStringLiteral("BannerMessage"))) {
            // A closed sheet shows nothing more.
            const QString text = message.value.toString();
            if (!m_closed && !text.trimmed().isEmpty()) {
                p_BannerMessage = text;
                banner = true;
            }
        } else if (message.is(QStringLiteral("FailureList"))) {
            if (banner) {
                CanvasBanner->showNow();
                banner = false;
            }
            Dialogs::message(messageParent(), message.value.toString());
        }
    }
    // One paint shows the last text of the delivery.
    if (banner && !m_closed) {
        CanvasBanner->setVisible(true);
        CanvasBanner->update();
    }
}

bool winExportDialog_MACOS_sheet::CanvasBanner_MouseDown(int, int)
{
    CanvasBanner->hideNow();
    close(); // whatever the run is doing; a run goes on hidden
    return false;
}

void winExportDialog_MACOS_sheet::pbCancel_Action()
{
    close();
}

bool winExportDialog_MACOS_sheet::Event_KeyDown(const QString &key)
{
    if (Thread_exportListedCardsToExportsFolder->isRunning())
        return false;
    if (keyCodeOfText(key) == KeyCode::Esc) {
        close();
        return true;
    }
    return false;
}

void winExportDialog_MACOS_sheet::keyPressEvent(QKeyEvent *event)
{
    if (Event_KeyDown(keyTextOf(event))) {
        event->accept();
        return;
    }
    // In place of the dialog's own habits: Esc does only what the sheet's
    // keys say, and Return or Enter press the default button, Close, while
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

void winExportDialog_MACOS_sheet::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        if (g_exportSheet == this)
            g_exportSheet = nullptr; // never shown again
    }
    QDialog::done(result);
}

QWidget *winExportDialog_MACOS_sheet::messageParent() const
{
    if (m_closed || !isVisible())
        return &w;
    return const_cast<winExportDialog_MACOS_sheet *>(this);
}

// ---- Size ----

void winExportDialog_MACOS_sheet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_resizing();
}

void winExportDialog_MACOS_sheet::m_resizing()
{
    ExportSheetParts::centreButtons(this, pbExport, pbCancel);
}
