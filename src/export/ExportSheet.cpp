#include "export/ExportSheet.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "export/ExportSheetParts.h"
#include "export/ExportSummary.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/SheetBanner.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

ExportSheet::ExportSheet(Exporter &owner)
    : Sheet(owner.window().windowWidget(),
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(owner.controls())
    , props(owner.properties())
    , win(owner.window())
    , m_exporter(owner)
    , m_cardRowID(App::instance().cardState().shownRowId())
{
    // The program's end (a quit, or an exit without one) ends the run
    // between files: the writes under way end, and the files written are
    // placed.
    connect(&App::instance(), &App::ending, this, &ExportSheet::quitting);
}

ExportSheet::~ExportSheet()
{
    // The run's body goes before the run it steps through, which then ends
    // (its writes end and what they wrote is placed).
    if (m_worker) {
        m_worker->requestStop();
        delete m_worker;
        m_worker = nullptr;
    }
    m_listed.reset();
}

void ExportSheet::quitting()
{
    if (m_worker)
        m_worker->requestStop();
    // The body is never resumed once the event loop has ended: the run ends here.
    if (m_listed)
        m_listed->endNow();
}

// ---- Window settings and controls made alike ----

void ExportSheet::applyWindowSettings(const QString &name, const QString &title, const QSize &size,
                                      const QSize &minimum)
{
    setObjectName(name);
    setWindowTitle(title);
    resize(size);
    setMinimumSize(minimum);
    setMaximumSize(32000, 32000);
    setSizeGripEnabled(false);
}

CooperativeThread *ExportSheet::makeExportWorker(const QString &name)
{
    m_worker = new CooperativeThread(name, this);
    return m_worker;
}

void ExportSheet::makeNameField(const QRect &geometry, EdgeLocks::Locks locks)
{
    TextFieldFileNameData = placeControl(new QLineEdit(this), QStringLiteral("TextFieldFileNameData"), geometry, locks);
    QPalette palette = TextFieldFileNameData->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    TextFieldFileNameData->setPalette(palette);
    connect(TextFieldFileNameData, &QLineEdit::textChanged, this, [this] { TextFieldFileNameData_TextChange(); });
    ControlEvents::of(TextFieldFileNameData)->keyDown = [this](const QString &key) {
        return TextFieldFileNameData_KeyDown(key);
    };
}

void ExportSheet::makeBanner(const QRect &geometry, EdgeLocks::Locks locks)
{
    CanvasBanner = placeControl(new SheetBanner(this, QStringLiteral("CanvasBanner")), QStringLiteral("CanvasBanner"),
                                geometry, locks);
    CanvasBanner->setTextSource([this] { return p_BannerMessage; });
    CanvasBanner->setTextSize(28);
    CanvasBanner->setTextColor(App::instance().p_colorWhite);
    CanvasBanner->setMouseDownHandler([this](int x, int y) { return CanvasBanner_MouseDown(x, y); });
}

void ExportSheet::setNameFieldText(const QString &text)
{
    ExportSheetParts::setFieldText(TextFieldFileNameData, text, [this] { TextFieldFileNameData_TextChange(); });
}

void ExportSheet::setNameFieldBackground(const QColor &colour)
{
    QPalette palette = TextFieldFileNameData->palette();
    palette.setColor(QPalette::Base, colour);
    TextFieldFileNameData->setPalette(palette);
}

void ExportSheet::emptyValueLabels()
{
    for (QLabel *label : {LabelSizeData, LabelNativePathData, LabelCreationDateData, LabelModificationDateData,
                          LabelTimeZoneData, LabelSecondsFromGMTData})
        label->setText(QString());
}

// ---- The shown card ----

std::optional<ExportSheet::ShownValues> ExportSheet::readShownValues() const
{
    ShownValues values;
    try {
        Query q = StoreConnection::connected().select(
            QStringLiteral("select p_fileName, p_fileType, p_path, p_size, p_creationDate, p_modificationDate, "
                           "p_timeZone, p_secondsFromGMT from cards where rowID = ?;"),
            {m_cardRowID});
        values.found = q.next();
        if (values.found) {
            values.fileName = q.text(0);
            values.fileType = q.text(1);
            values.path = q.text(2);
            values.size = q.text(3);
            values.creationDate = q.text(4);
            values.modificationDate = q.text(5);
            values.timeZone = q.text(6);
            values.secondsFromGMT = q.text(7);
        }
    } catch (const DatabaseError &) {
        return std::nullopt;
    }
    return values;
}

void ExportSheet::showValues(const ShownValues &values)
{
    p_fileType = values.fileType;
    p_nativePath = values.path;
    LabelNativePathData->setText(p_nativePath);
    LabelSizeData->setText(values.size);
    LabelCreationDateData->setText(values.creationDate);
    LabelModificationDateData->setText(values.modificationDate);
    LabelTimeZoneData->setText(values.timeZone);
    LabelSecondsFromGMTData->setText(values.secondsFromGMT);
}

QString ExportSheet::nameToWrite() const
{
    // "notes.txt " is a file of its own: a name left as loaded is never trimmed.
    if (nameLeftAsLoaded())
        return m_loadedName;
    return TextFieldFileNameData->text().trimmed();
}

bool ExportSheet::nameLeftAsLoaded() const
{
    return TextFieldFileNameData->text() == m_loadedName;
}

// ---- The current card ----

void ExportSheet::startSingleRun(SingleRun run)
{
    if (m_worker->isRunning())
        return;
    m_single = std::move(run);
    m_worker->start();
}

CoTask ExportSheet::runExport()
{
    if (std::optional<SingleRun> single = std::exchange(m_single, std::nullopt))
        return runSingle(std::move(*single));
    return runListed();
}

CoTask ExportSheet::readShownCardGivingWay(ExportContent::Card &card)
{
    QString largeColumn;
    Database *db = nullptr;
    try {
        db = &StoreConnection::connected();
        ExportContent::Reader reader(*db);
        card = reader.readHead(m_cardRowID, &largeColumn);
    } catch (const DatabaseError &error) {
        card.rowId = m_cardRowID;
        card.failedRead(error);
        co_return;
    }
    if (largeColumn.isEmpty())
        co_return;
    CoTask rest = ExportContent::readValueGivingWay(*m_worker, *db, largeColumn, card);
    co_await rest;
}

CoTask ExportSheet::runSingle(SingleRun run)
{
    CooperativeThread *thread = m_worker;
    QPointer<ExportSheet> self(this);
    ExportContent::Card card;
    CoTask reading = readShownCardGivingWay(card);
    co_await reading;
    if (thread->stopRequested())
        co_return;
    const QString file = singleTarget(card, run);
    if (!self)
        co_return;
    if (file.isEmpty()) {
        restoreAfterRefusal();
        co_return;
    }
    ExportWriter::Outcome outcome;
    const std::optional<ExportWriter::Checked> checked =
        ExportWriter::Folders().prepareFor(file, run.links, &outcome.reason);
    if (checked) {
        // Whole into a temporary that takes the file's name only when every
        // byte is in it: the write reports success only when it happened.
        auto content = std::make_shared<ExportBytes>(std::move(card.content));
        auto writing = thread->inPool([target = *checked, content] {
            return ExportWriter::writeWhole(target, content->view());
        });
        outcome = co_await writing;
    }
    if (!outcome.written) {
        Dialogs::message(messageParent(), ExportSummary::failureLine(run.name, outcome.reason, file));
        if (self)
            restoreAfterRefusal();
        co_return;
    }
    // A sheet closed meanwhile shows nothing more.
    if (!isClosed()) {
        p_BannerMessage = ExportSummary::completeText();
        CanvasBanner->showNow();
    }
    giveBackNameField();
}

// ---- The listed run ----

void ExportSheet::disableAfterExport()
{
    // The name too, until the run has ended: typing would show another file
    // than the one being written.
    m_beforeExport = {RadioButtonListedCards->isEnabled(), RadioButtonSingle->isEnabled(), pbExport->isEnabled(),
                      pbCancel->isEnabled(), TextFieldFileNameData->isEnabled()};
    for (QWidget *control : std::initializer_list<QWidget *>{RadioButtonListedCards, RadioButtonSingle, pbExport,
                                                             pbCancel, TextFieldFileNameData})
        control->setEnabled(false);
}

void ExportSheet::restoreAfterRefusal()
{
    if (isClosed())
        return;
    RadioButtonListedCards->setEnabled(m_beforeExport.listed);
    RadioButtonSingle->setEnabled(m_beforeExport.single);
    pbExport->setEnabled(m_beforeExport.exportButton);
    pbCancel->setEnabled(m_beforeExport.cancel);
    giveBackNameField();
}

void ExportSheet::giveBackNameField()
{
    if (!isClosed())
        TextFieldFileNameData->setEnabled(m_beforeExport.name);
}

void ExportSheet::startListedRun(ListedExport::TargetRule rule, ExportWriter::Links links)
{
    if (m_worker->isRunning())
        return;
    const ResultListModel *rows = win.searchResultsModel();
    m_listed = std::make_unique<ListedExport>(ExportSheetParts::listedRowIds(rows), std::move(rule), links);
    m_listed->setListedFrom(rows);
    m_worker->start();
}

CoTask ExportSheet::runListed()
{
    CooperativeThread *thread = m_worker;
    if (ListedExport *run = m_listed.get())
        co_await run->run(*thread);
    // The run ends only once its messages are applied: a box may still be
    // open with messages waiting behind it, and a sheet closed meanwhile
    // goes when the run ends.
    co_await thread->yieldNow();
    while (!thread->stopRequested() && (m_applyingUpdates || !m_updates.isEmpty()))
        co_await thread->sleep(20);
}

void ExportSheet::applyListedUpdates(const QList<UpdateMessage> &messages)
{
    m_updates.append(messages);
    // A box's event loop delivers the next messages here: the call under way
    // applies them in turn, after the box.
    if (m_applyingUpdates)
        return;
    m_applyingUpdates = true;
    QPointer<ExportSheet> self(this);
    bool banner = false;
    for (qsizetype i = 0; i < m_updates.size(); ++i) {
        const UpdateMessage message = m_updates.at(i);
        if (message.is(QStringLiteral("BannerMessage"))) {
            // A closed sheet shows nothing more.
            const QString text = message.value.toString();
            if (!isClosed() && !text.trimmed().isEmpty()) {
                p_BannerMessage = text;
                banner = true;
            }
        }
        if (message.is(QStringLiteral("pathNotFound")) || message.is(QStringLiteral("FailureList"))) {
            if (banner && !isClosed())
                CanvasBanner->showNow();
            banner = false;
            // A list comes with its details: every card it concerns.
            const QStringList told = message.value.typeId() == QMetaType::QStringList
                ? message.value.toStringList()
                : QStringList{message.value.toString()};
            Dialogs::message(messageParent(), told.value(0), told.value(1));
            if (!self)
                return;
        }
    }
    m_updates.clear();
    m_applyingUpdates = false;
    // One paint shows the last text of the delivery.
    if (banner && !isClosed()) {
        CanvasBanner->setVisible(true);
        CanvasBanner->update();
    }
}

QWidget *ExportSheet::messageParent() const
{
    if (isClosed() || !isVisible())
        return win.windowWidget();
    return const_cast<ExportSheet *>(this);
}

// ---- Closing, keys and size ----

void ExportSheet::pbCancel_Action()
{
    close();
}

bool ExportSheet::TextFieldFileNameData_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code == KeyCode::Esc) {
        close(); // whatever the run is doing; a run goes on hidden
        return true;
    }
    // A typed "/" never enters the name.
    return code == '/';
}

bool ExportSheet::CanvasBanner_MouseDown(int, int)
{
    CanvasBanner->hideNow();
    close(); // whatever the run is doing; a run goes on hidden
    return false;
}

bool ExportSheet::Event_KeyDown(const QString &key)
{
    if (m_worker->isRunning())
        return false;
    if (keyCodeOfText(key) == KeyCode::Esc) {
        close();
        return true;
    }
    return false;
}

void ExportSheet::resizeEvent(QResizeEvent *event)
{
    Sheet::resizeEvent(event);
    m_resizing();
}

void ExportSheet::m_resizing()
{
    ExportSheetParts::centreButtons(this, pbExport, pbCancel);
}
