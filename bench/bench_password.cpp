// The password change's re-key on a store of 100,000 cards (the benchmarks'
// store, built once in the temporary folder), beside the sqlcipher tool's
// PRAGMA rekey on the same file.
//
// Each run re-keys a fresh cp copy of the store. The program's run connects
// with the old password (not timed), then times the change as Set Password
// makes it (PasswordRekey::change: the two digests, the re-key, the close and
// the reopen with the new key that proves it, including that reopen's key
// derivation). The tool's run keys another copy with the program's pragmas,
// reads once (the old key's derivation, not timed) and times PRAGMA rekey by
// its ".timer on". The change runs within Set Password's click, so that click
// is the longest GUI event of the change. Program and tool runs alternate (which goes first
// alternates too); each figure is printed as the minimum and median of its
// runs. Usage:
//   bench_password [cards [rounds]]
#include "BenchFigures.h"
#include "BenchStore.h"
#include "app/App.h"
#include "password/PasswordRekey.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

const QString NewPassword = QStringLiteral("Bench-Changed2?");

// One change through the program's path on its own copy; ms, or -1 on failure.
double programRekeyMs(const QString &file)
{
    App tavrel;
    if (!BenchStore::open(tavrel, file))
        return -1;
    QElapsedTimer clock;
    clock.start();
    const PasswordRekey::Outcome outcome = PasswordRekey::change(tavrel, BenchStore::Password, NewPassword);
    const double ms = clock.nsecsElapsed() / 1e6;
    return outcome == PasswordRekey::Outcome::Changed ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int cards = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    const QString file = BenchStore::fileFor(cards);
    const SecretBytes oldKey = BenchStore::key();
    const SecretBytes newKey = passwordDigest(NewPassword).withPrefix(Database::KeyPrefix);

    BenchStore::buildIfMissing(file, oldKey, cards);
    const QByteArray pragmas = BenchStore::programPragmas(file, oldKey);
    if (pragmas.isEmpty())
        return 1;
    const QString programCopy = file + QStringLiteral(".rekey-program");
    const QString toolCopy = file + QStringLiteral(".rekey-tool");
    std::printf("store %s, %d cards, %.0f MB; tool pragmas as the program's:\n%s\n", qPrintable(file), cards,
                QFileInfo(file).size() / 1e6, pragmas.constData());

    Figures figures;
    const QString programFigure = QStringLiteral("program: the change's re-key, proved by a reopen");
    const QString toolFigure = QStringLiteral("tool: PRAGMA rekey on a cp copy");
    bool ok = true;
    auto runProgram = [&] {
        if (!BenchStore::copyFresh(file, programCopy)) {
            ok = false;
            return;
        }
        const double ms = programRekeyMs(programCopy);
        if (ms < 0 || BenchStore::cardsWithKey(programCopy, newKey) != cards) {
            std::printf("the program's change failed\n");
            ok = false;
            return;
        }
        figures.add(programFigure, ms);
    };
    auto runTool = [&] {
        if (!BenchStore::copyFresh(file, toolCopy)) {
            ok = false;
            return;
        }
        const double ms = sqlcipherToolMs(toolCopy, oldKey.view(), pragmas + "SELECT count(*) FROM sqlite_master;",
                                          "PRAGMA rekey = '" + newKey.view() + "';");
        if (ms < 0 || BenchStore::cardsWithKey(toolCopy, newKey) != cards) {
            std::printf("the tool's re-key failed\n");
            ok = false;
            return;
        }
        figures.add(toolFigure, ms);
    };
    for (int r = 0; r < rounds && ok; ++r)
        alternate(r, runProgram, runTool);
    QFile::remove(programCopy);
    QFile::remove(toolCopy);
    if (!ok)
        return 1;
    std::printf("Re-key, %d alternated rounds:\n", rounds);
    figures.print();
    figures.printRatio(QStringLiteral("program / tool:"), programFigure, toolFigure, "1.2");
    // Set Password's click makes the change before it returns: the click is
    // the longest GUI event, at least the program's figure.
    std::printf("  %-44s min %7.1f  median %7.1f ms (the change runs within Set Password's click)\n",
                "longest GUI event:", figures.min(programFigure), figures.median(programFigure));
    return 0;
}
