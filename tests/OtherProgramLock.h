#pragma once

#include "SqlcipherTool.h"
#include "platform/SecretBytes.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// Another program holding the store: the sqlcipher tool, keyed with the
// store's key text, takes the whole lock (BEGIN EXCLUSIVE and an update; or
// the write lock alone, BEGIN IMMEDIATE, under which others still read; or a
// read lock, a transaction that has read, under which no other connection
// commits) and keeps it until release(), which any thread may call, or the
// object goes.
// A process of its own, so that the program meets a lock that is not one of
// its own connections'.
class OtherProgramLock
{
public:
    // The update of a card store's settings, written under the lock.
    static constexpr const char *SettingsUpdate =
        "UPDATE parameters SET value = value WHERE rowid = (SELECT min(rowid) FROM parameters);";

    // A read lock writes nothing: the update is not run.
    enum class Hold { Whole, Write, Read };

    OtherProgramLock(const QString &file, const SecretBytes &key, const char *update = SettingsUpdate,
                     Hold hold = Hold::Whole)
    {
        // A tool that ended early (.bail) closes its input: writing there
        // must fail, not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        int input[2] = {-1, -1};
        int output[2] = {-1, -1};
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            closeAll(input, output);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        const QByteArray path = QFile::encodeName(file);
        char tool[] = "sqlcipher";
        char *arguments[] = {tool, const_cast<char *>(path.constData()), nullptr};
        const bool spawned = ::posix_spawnp(&m_child, tool, &actions, nullptr, arguments, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
        if (!spawned) {
            m_child = 0;
            return;
        }
        // An error ends the tool (.bail), so "held" comes only with the lock.
        QByteArray taking("BEGIN;\nSELECT count(*) FROM sqlite_master;");
        if (hold != Hold::Read)
            taking = (hold == Hold::Whole ? "BEGIN EXCLUSIVE;\n" : "BEGIN IMMEDIATE;\n") + QByteArray(update);
        writeAll(m_input.load(), ".bail on\n.timeout 5000\n" + toolOpening(key) + taking + "\nSELECT 'held';\n");
        held = waitFor("held");
    }
    ~OtherProgramLock()
    {
        release();
        if (m_child > 0) {
            int status = 0;
            ::waitpid(m_child, &status, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
    }
    OtherProgramLock(const OtherProgramLock &) = delete;
    OtherProgramLock &operator=(const OtherProgramLock &) = delete;

    // The lock goes and the tool ends, nothing written; safe on any thread, once.
    void release()
    {
        const int input = m_input.exchange(-1);
        if (input < 0)
            return;
        writeAll(input, "ROLLBACK;\n.quit\n");
        ::close(input);
    }

    bool held = false;

private:
    static void closeAll(int (&input)[2], int (&output)[2])
    {
        for (int fd : {input[0], input[1], output[0], output[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    static void writeAll(int input, const QByteArray &text)
    {
        ssize_t written = 0;
        while (input >= 0 && written < text.size()) {
            const ssize_t now = ::write(input, text.constData() + written, size_t(text.size() - written));
            if (now < 0 && errno == EINTR)
                continue;
            if (now <= 0)
                break;
            written += now;
        }
    }

    // Reads the tool's output until the word comes, the tool ends or a
    // minute has passed.
    bool waitFor(const QByteArray &word)
    {
        QByteArray seen;
        for (;;) {
            pollfd ready = {m_output, POLLIN, 0};
            const int polled = ::poll(&ready, 1, 60000);
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                return false;
            char buffer[256];
            const ssize_t got = ::read(m_output, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            seen.append(buffer, got);
            if (seen.contains(word))
                return true;
        }
    }

    pid_t m_child = 0;
    std::atomic<int> m_input{-1};
    int m_output = -1;
};
