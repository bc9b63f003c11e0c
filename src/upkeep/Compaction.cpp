#include "upkeep/Compaction.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "platform/Dialogs.h"
#include "shared/WindowServices.h"
#include "upkeep/StoreVacuum.h"
#include "upkeep/winConfirmVacuum_MACOS_sheet.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>

Compaction::Compaction(const Controls &controls, WindowServices &window)
    : QObject(window.windowWidget())
    , ui(controls)
    , win(window)
{
    if (App::exists())
        connect(&App::instance(), &App::ending, this, &Compaction::stopAndWait);
}

Compaction::~Compaction()
{
    stopAndWait();
}

void Compaction::stopAndWait()
{
    if (m_control)
        m_control->stopAndWait();
}

bool Compaction::endBeforeClose()
{
    CooperativeThread *const thread = ui.Thread_vacuum;
    if (!thread || !thread->isRunning())
        return false;
    thread->requestStop();
    if (m_control)
        m_control->requestStop();
    if (!m_closeAsked) {
        m_closeAsked = true;
        connect(
            thread, &CooperativeThread::finished, this,
            [this] {
                m_closeAsked = false;
                // The sheet goes before it would tell the stopped compaction
                // as failed.
                if (winConfirmVacuum_MACOS_sheet *sheet = winConfirmVacuum_MACOS_sheet::openSheet())
                    sheet->done(QDialog::Rejected);
                // After the thread's own end has been told, never inside it.
                QWidget *window = win.windowWidget();
                QTimer::singleShot(0, window, [window] { window->close(); });
            },
            Qt::SingleShotConnection);
    }
    return true;
}

QString Compaction::runRefusal() const
{
    return runRefusalText(win.storeRunUnderway());
}

QString Compaction::runRefusalText(const QString &run)
{
    return StoreConnection::runRefusalText(QStringLiteral("Vacuum cannot start"), run);
}

CoTask Compaction::Thread_vacuum_Run()
{
    App &app = App::instance();
    m_lastFailure.reset();
    // A run that began in the seconds before the start keeps the store: the
    // compaction does not begin beside it.
    if (const QString run = win.storeRunUnderway(); !run.isEmpty()) {
        m_lastFailure = StoreConnection::runUnderwayError(run);
        app.setVacuumState(App::VacuumState::Error);
        co_return;
    }
    // A close asked for before the body's first step: nothing begins.
    if (ui.Thread_vacuum->stopRequested()) {
        m_lastFailure = StoreVacuum::stoppedError();
        app.setVacuumState(App::VacuumState::Error);
        co_return;
    }
    // Taken here, on the GUI thread: the compaction's own copy of the key,
    // wiped when its connection goes.
    SecretBytes key = app.databaseKey();
    const QString file = app.databaseFile();
    std::atomic<App::VacuumState> *state = &app.sharedVacuumState();
    auto control = std::make_shared<StoreVacuum::Control>();
    control->handedOff();
    m_control = control;

    // A named awaiter: GCC 12 destroys a temporary's captures twice, and
    // this one holds the key.
    auto compaction = ui.Thread_vacuum->inPool(
        [file, key = std::move(key), state, control, busyTimeoutMs = m_busyTimeoutMs]() mutable {
            return StoreVacuum::run(file, std::move(key), *state, control.get(), busyTimeoutMs);
        });
    const StoreVacuum::Result result = co_await compaction;
    m_lastFailure = result.error;
}

bool Compaction::_FileVacuum_Action()
{
    if (StoreConnection::refused(win.windowWidget(), runRefusal()))
        return true;
    winConfirmVacuum_MACOS_sheet::instance(*this)->showAsSheet();
    return true;
}
