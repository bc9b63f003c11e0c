#pragma once

#include "platform/CooperativeThread.h"
#include "platform/Database.h"

#include <QObject>

#include <memory>
#include <optional>

class WindowServices;
namespace StoreVacuum { class Control; }

// File > Vacuum and the main window's compaction thread. The thread's body
// hands the connect and VACUUM to a thread of its own (the GUI stays free,
// so the sheet's seconds go on); its state is App::vacuumState() alone. The
// program never ends in the middle of a compaction. The window's close (a
// quit) asks it to stop and goes on once its thread has ended, the window
// answering meanwhile (endBeforeClose); the program's end without a close
// (App::ending) or the window going interrupts the running statement
// (SQLite rolls the rewrite back) and waits for the thread.
class Compaction : public QObject
{
    Q_OBJECT

public:
    // The window's controls it uses. They are references to the window's
    // own, which it fills in once it has made its parts.
    struct Controls
    {
        CooperativeThread *const &Thread_vacuum;
    };

    // QObject parent: the window.
    Compaction(const Controls &controls, WindowServices &window);
    ~Compaction() override;

    // What its sheets use.
    const Controls &controls() const { return ui; }
    WindowServices &window() const { return win; }

    // ---- Thread and menu command ----
    CoTask Thread_vacuum_Run();
    bool _FileVacuum_Action();

    // The message that refuses a compaction while an import or an export
    // holds the store, or empty.
    QString runRefusal() const;
    // The same for that run ("import", "export").
    static QString runRefusalText(const QString &run);

    // Why the last compaction failed; none when it completed or none ran.
    std::optional<DatabaseError> lastFailure() const { return m_lastFailure; }

    // Interrupts a compaction under way and returns once it has ended.
    void stopAndWait();

    // The window's close, before it writes through the window's connection:
    // a compaction under way (holding the store's whole lock on its own
    // connection) is asked to stop. True while its thread still runs: the
    // close is refused for now and asked for again once the thread has
    // ended, its sheet closed first (no failure told). Returns at once.
    bool endBeforeClose();

    // Test seam: how long a compaction that starts waits for a lock the
    // program's own connections hold (Database::DefaultBusyTimeoutMs).
    void setBusyTimeoutMs(int milliseconds) { m_busyTimeoutMs = milliseconds; }

private:
    const Controls ui;
    WindowServices &win;
    std::shared_ptr<StoreVacuum::Control> m_control;
    std::optional<DatabaseError> m_lastFailure;
    int m_busyTimeoutMs = Database::DefaultBusyTimeoutMs;
    bool m_closeAsked = false;
};
