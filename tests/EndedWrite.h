#pragma once

#include "platform/ReplacingFile.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <sys/wait.h>
#include <unistd.h>

// The name of the temporary that a run which ended in the middle of a write
// left in the folder (a child that ends without removing it); none when the
// child failed.
inline QString leftByAnEndedRun(const QString &folder)
{
    const auto entries = [&folder] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();
    const pid_t child = ::fork();
    if (child == 0) {
        ReplacingFile out(folder + QStringLiteral("/notes.txt"));
        ::_exit(out.open() && out.write("plaintext of a card", 19) == 19 ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QString();
    for (const QString &name : entries()) {
        if (!before.contains(name))
            return name;
    }
    return QString();
}
