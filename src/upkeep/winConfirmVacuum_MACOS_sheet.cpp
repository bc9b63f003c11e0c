/*
 * Runs the confirm-and-vacuum sheet: it shows the store's file size and a warning, and Start
 * Vacuum arms a three-second single-shot timer that asks the owner's compaction thread to run. A
 * one-second repeating tick redraws the banner from p_bannerMessage. It shows running dots until
 * the thread has stopped and App's vacuum state reads Complete or Error, then it shows the
 * outcome. Every close goes through done, which refuses while the thread runs and disarms both
 * timers. A file-scope LiveSheet keeps at most one sheet; WA_DeleteOnClose destroys it on close.
 */
#include "upkeep/winConfirmVacuum_MACOS_sheet.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "platform/ControlPlacement.h"
#include "platform/CooperativeThread.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/SheetBanner.h"
#include "platform/SystemMemory.h"
#include "shared/WindowServices.h"
#include "upkeep/Compaction.h"
#include "upkeep/StoreVacuum.h"
#include "upkeep/UpkeepSheets.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Holds the one live sheet: instance reuses it or builds a new one through the factory lambda, and
// openSheet returns it without creating one.
LiveSheet<winConfirmVacuum_MACOS_sheet> g_vacuumSheet;

void makeBold(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

} // namespace

winConfirmVacuum_MACOS_sheet *winConfirmVacuum_MACOS_sheet::instance(Compaction &owner)
{
    return g_vacuumSheet.get([&owner] { return new winConfirmVacuum_MACOS_sheet(owner); });
}

winConfirmVacuum_MACOS_sheet *winConfirmVacuum_MACOS_sheet::openSheet()
{
    return g_vacuumSheet.live();
}

winConfirmVacuum_MACOS_sheet::winConfirmVacuum_MACOS_sheet(Compaction &owner)
    : Sheet(owner.window().windowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(owner.controls())
    , m_compaction(owner)
{
    // Closing deletes the sheet, so instance builds a fresh one next time and the timers and
    // labels go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("winConfirmVacuum_MACOS_sheet"));
    setWindowTitle(QStringLiteral("Vacuum?"));
    setFixedSize(Width, Height);
    setSizeGripEnabled(false);
    // Return and Enter press only the focused button; Esc closes only as the
    // sheet's keys allow.
    setKeyRule(ReturnPresses::FocusedButton);

    // 1
    LabelWarning = placeControl(new QLabel(QStringLiteral("Vacuuming takes several minutes per GB and returns unsued "
                                                          "space back to the operating system.  Please wait "
                                                          "during this operation."),
                                           this),
                                QStringLiteral("LabelWarning"), QRect(32, 38, 466, 52));
    LabelWarning->setWordWrap(true);
    LabelWarning->setAlignment(Qt::AlignCenter);
    makeBold(LabelWarning);
    {
        QPalette palette = LabelWarning->palette();
        palette.setColor(QPalette::WindowText, QColor(0xFF, 0x26, 0x00));
        LabelWarning->setPalette(palette);
    }

    // 2
    PushButtonCancel = UpkeepSheets::makeButton(this, QStringLiteral("PushButtonCancel"), QStringLiteral("Cancel"),
                                             QRect(303, 304, 80, 20), EdgeLocks::Bottom);
    connect(PushButtonCancel, &QPushButton::clicked, this, &winConfirmVacuum_MACOS_sheet::PushButtonCancel_Action);

    // 3, 4
    WndowTitleRectangleBackground = new SheetTitleStrip(this, QStringLiteral("Vacuum?"));
    WindowTitleLabel = WndowTitleRectangleBackground->label();

    // 5
    CanvasBanner = new SheetBanner(this);
    placeControl(CanvasBanner, QStringLiteral("CanvasBanner"), QRect(32, 134, 466, 147),
                 EdgeLocks::Left | EdgeLocks::Right | EdgeLocks::Bottom);
    CanvasBanner->setTextSize(28);
    // Its last text: the outcome first, then the time it took, then its start.
    CanvasBanner->setKeptLines({2, 1, 0});
    CanvasBanner->setTextColor(App::exists() ? App::instance().p_colorWhite : QColor(Qt::white));
    // The banner pulls its text from p_bannerMessage through this lambda, so a handler sets the
    // field first and then calls showNow to redraw.
    CanvasBanner->setTextSource([this] { return p_bannerMessage; });
    CanvasBanner->setMouseDownHandler([this](int x, int y) { return CanvasBanner_MouseDown(x, y); });

    // 6
    PushButtonVacuum = UpkeepSheets::makeButton(this, QStringLiteral("PushButtonVacuum"), QStringLiteral("Start Vacuum"),
                                             QRect(114, 304, 158, 20), EdgeLocks::Bottom);
    connect(PushButtonVacuum, &QPushButton::clicked, this, &winConfirmVacuum_MACOS_sheet::PushButtonVacuum_Action);

    // 7
    LabelDatabaseSize = placeControl(new QLabel(QStringLiteral("Your data size is: "), this),
                                     QStringLiteral("LabelDatabaseSize"), QRect(32, 102, 466, 20));
    makeBold(LabelDatabaseSize);

    // 8
    Timer_countSeconds = new ModeTimer(QStringLiteral("Timer_countSeconds"), 1000, this);
    connect(Timer_countSeconds, &ModeTimer::action, this, &winConfirmVacuum_MACOS_sheet::Timer_countSeconds_Action);

    // 9
    ProgressBarVacuum = placeControl(new QProgressBar(this), QStringLiteral("ProgressBarVacuum"),
                                     QRect(216, 87, 100, 20));
    ProgressBarVacuum->setRange(0, 0); // indeterminate
    ProgressBarVacuum->setTextVisible(false);
    // Hidden until the first tick of a run, so it does not spin before Start Vacuum is pressed.
    ProgressBarVacuum->setVisible(false);

    // 10
    TimerStartVacuum = new ModeTimer(QStringLiteral("TimerStartVacuum"), 3000, this);
    // Set to Single, it fires once, 3000 ms after Start Vacuum; while it is armed the tick still
    // counts the run as not ended.
    connect(TimerStartVacuum, &ModeTimer::action, this, &winConfirmVacuum_MACOS_sheet::TimerStartVacuum_Action);

    setTabOrder(PushButtonVacuum, PushButtonCancel);
    // Fills in the size line before the sheet is first shown.
    Event_Open();
}

void winConfirmVacuum_MACOS_sheet::showAsSheet()
{
    // Window-modal over the main window; open() returns at once.
    open();
}

void winConfirmVacuum_MACOS_sheet::showEvent(QShowEvent *event)
{
    Sheet::showEvent(event);
    // With Cancel focused, a Return on opening presses Cancel and not Start Vacuum. Once a run
    // starts Cancel is disabled and keeps no focus.
    if (PushButtonCancel->isEnabled())
        PushButtonCancel->setFocus(Qt::OtherFocusReason);
}

void winConfirmVacuum_MACOS_sheet::Event_Open()
{
    showStoreSize();
}

void winConfirmVacuum_MACOS_sheet::showStoreSize()
{
    // Stays empty when there is no App, the path is empty, or the file is missing or unreadable,
    // and sizeLine gets nullopt in those cases.
    std::optional<quint64> length;
    const QString file = App::exists() ? App::instance().databaseFile() : QString();
    const QFileInfo info(file);
    if (!file.isEmpty() && info.isFile() && info.isReadable())
        length = quint64(info.size());
    LabelDatabaseSize->setText(StoreVacuum::sizeLine(length));
}

bool winConfirmVacuum_MACOS_sheet::closingAllowed() const
{
    // A compaction that runs is never left running unseen.
    return !ui.Thread_vacuum->isRunning();
}

void winConfirmVacuum_MACOS_sheet::PushButtonVacuum_Action()
{
    // Returns early on repeated clicks, since both buttons are disabled below once a run is armed.
    if (!PushButtonVacuum->isEnabled())
        return;
    // Nothing starts beside an import or an export that holds the store.
    if (StoreConnection::refused(this, m_compaction.runRefusal()))
        return;
    // Refused before anything starts when the memory cannot hold the copy.
    if (const std::optional<QString> refusal = StoreVacuum::memoryRefusal(
            quint64(QFileInfo(App::instance().databaseFile()).size()), SystemMemory::available())) {
        Dialogs::message(this, *refusal);
        return;
    }
    // The start time drives the banner's start line and the elapsed count in each tick.
    p_startTime = QDateTime::currentDateTime();
    p_elapsedTime = 0;
    // Clears an earlier Complete or Error, so a past result does not end this run on its first
    // tick.
    App::instance().setVacuumState(App::VacuumState::None);
    PushButtonVacuum->setEnabled(false);
    // Nothing here enables either button again, so after this the sheet closes only through a
    // banner click or Esc, by way of done.
    PushButtonCancel->setEnabled(false);
    Timer_countSeconds->setMode(ModeTimer::Mode::Multiple);
    TimerStartVacuum->setMode(ModeTimer::Mode::Single);
}

void winConfirmVacuum_MACOS_sheet::PushButtonCancel_Action()
{
    reject();
}

void winConfirmVacuum_MACOS_sheet::TimerStartVacuum_Action()
{
    // Started at once when idle, or right after a compaction still running.
    ui.Thread_vacuum->requestRun();
}

void winConfirmVacuum_MACOS_sheet::Timer_countSeconds_Action()
{
    // Whole seconds since Start Vacuum; for example a start at 10:00:00 and a tick at 10:02:05
    // gives 125.
    p_elapsedTime = p_startTime.secsTo(QDateTime::currentDateTime());
    const App::VacuumState state = App::instance().vacuumState();
    // The outcome shows once the thread has ended (and with it the result).
    const bool ended = !ui.Thread_vacuum->isRunning() && !TimerStartVacuum->isArmed();
    if (ended && state == App::VacuumState::Complete) {
        showOutcome(true);
    } else if (ended && state == App::VacuumState::Error) {
        showOutcome(false);
    } else {
        ProgressBarVacuum->setVisible(true);
        // Cycles 1, 2, 3, 1, …: starting from 0 the first tick gives 1, and 3 plus 1 wraps back to
        // 1.
        p_dots = p_dots + 1;
        if (p_dots == 4)
            p_dots = 1;
        p_bannerMessage = StoreVacuum::startLine(p_startTime.time()) + QStringLiteral("\r\n")
            + StoreVacuum::runningLine(p_dots);
        CanvasBanner->showNow();
    }
}

void winConfirmVacuum_MACOS_sheet::showOutcome(bool completed)
{
    // Stops the tick first, so the outcome is drawn once and later ticks do not overwrite it with
    // dots.
    Timer_countSeconds->setMode(ModeTimer::Mode::Off);
    ProgressBarVacuum->setVisible(false);
    // The size the compaction left.
    showStoreSize();
    p_bannerMessage = StoreVacuum::startLine(p_startTime.time()) + QStringLiteral("\r\n")
        + StoreVacuum::elapsedLine(p_elapsedTime) + QStringLiteral("\r\n")
        + (completed ? StoreVacuum::CompleteLine : StoreVacuum::FailedLine);
    CanvasBanner->showNow();
    if (!completed) {
        // With no failure recorded, the fallback error (code 1, kind Other) still gives the user a
        // message.
        const std::optional<DatabaseError> failure = m_compaction.lastFailure();
        Dialogs::message(this, StoreVacuum::failureMessage(
                                   failure ? *failure
                                           : DatabaseError(1, DatabaseErrorKind::Other, QStringLiteral("unknown error"))));
    }
}

bool winConfirmVacuum_MACOS_sheet::CanvasBanner_MouseDown(int, int)
{
    // A click while the thread runs is ignored. In both cases the click is reported as not
    // handled.
    if (!closingAllowed())
        return false;
    // Hidden before done, so the banner is gone even though done can still refuse if the thread
    // has just started.
    CanvasBanner->hideNow();
    done(QDialog::Accepted);
    return false;
}

bool winConfirmVacuum_MACOS_sheet::Event_KeyDown(const QString &key)
{
    // Every key, Esc included, is left unhandled while a compaction runs.
    if (!closingAllowed())
        return false;
    if (keyCodeOfText(key) == KeyCode::Esc) {
        // QDialog::reject goes through done, so the running check and the timer shutdown apply
        // here and to Cancel as well.
        reject();
        return true;
    }
    return false;
}

void winConfirmVacuum_MACOS_sheet::done(int result)
{
    // Returns without closing, and leaves both timers as they are, while the thread runs.
    if (!closingAllowed())
        return;
    // Nothing armed acts on a closed sheet: closing in the three seconds
    // before the start starts nothing.
    Timer_countSeconds->setMode(ModeTimer::Mode::Off);
    TimerStartVacuum->setMode(ModeTimer::Mode::Off);
    Sheet::done(result);
}
