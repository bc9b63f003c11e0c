// The password change's re-key on the benchmarks' store (100,000 cards, or
// as many of a given size in KB; built once in the temporary folder),
// beside the sqlcipher tool's PRAGMA rekey on the same file.
//
// Each run re-keys a fresh cp copy of the store. The program's run connects
// with the old password (not timed), then times the change as the user
// waits for it: from Set Password's click on the change sheet until the
// sheet has told its outcome (the two digests, the re-key on its own
// thread, the reopen with the new key that proves it, including that
// reopen's key derivation, and the store's object taking the connection
// back). Meanwhile it times every event the GUI thread handles: the longest
// is the longest time the window could not answer (goal: under 500 ms). The
// tool's run keys another copy with the program's pragmas, reads once (the
// old key's derivation, not timed) and times PRAGMA rekey by its ".timer
// on". Program and tool runs alternate (which goes first alternates too);
// each figure is printed as the minimum and median of its runs. Usage:
//   bench_password [cards [rounds [cardKB]]]
#include "BenchFigures.h"
#include "BenchStore.h"
#include "BenchWindow.h"
#include "app/App.h"
#include "password/PasswordRekey.h"
#include "password/winPasswordChange_MACOS_sheet.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString NewPassword = QStringLiteral("Bench-Changed2?");

struct ProgramRun
{
    double ms = -1;       // the click until the outcome was told; -1 on failure
    double longest = 0;   // the longest GUI event meanwhile, the click included
    QString longestPlace;
};

// One change through the change sheet on its own copy.
ProgramRun programRekey(const QString &file)
{
    ProgramRun run;
    App tavrel;
    if (!BenchStore::open(tavrel, file))
        return run;
    QStringList told;
    Dialogs::setAnswerer({[&told](const QString &text) { told << text; }, {}, {}});
    QPointer<winPasswordChange_MACOS_sheet> sheet = winPasswordChange_MACOS_sheet::instance(nullptr);
    sheet->showAsSheet();
    sheet->TextFieldPasswordCurrentHidden->setText(BenchStore::Password);
    sheet->TextFieldPasswordNewHidden->setText(NewPassword);
    sheet->TextFieldPasswordConfirmHidden->setText(NewPassword);
    sheet->Timer_ValidatePasswords_Action();
    settle();
    auto *application = static_cast<BenchApplication *>(QCoreApplication::instance());
    QElapsedTimer clock;
    clock.start();
    sheet->PushButtonSetPassword->click();
    const double clicked = clock.nsecsElapsed() / 1e6;
    application->longest = 0;
    application->armed = true;
    while (sheet && sheet->changeUnderway())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    application->armed = false;
    const double ms = clock.nsecsElapsed() / 1e6;
    run.longest = std::max(clicked, application->longest);
    run.longestPlace = clicked >= application->longest ? QStringLiteral("the click") : application->longestPlace;
    settle();
    delete sheet.data();
    Dialogs::clearAnswerer();
    if (told == QStringList{QStringLiteral("Success")})
        run.ms = ms;
    else
        std::printf("the change said: %s\n", qPrintable(told.join(QLatin1Char('|'))));
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication application(argc, argv);
    const int cards = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    const int cardKB = argc > 3 ? QByteArray(argv[3]).toInt() : 0;
    const QString file = BenchStore::fileFor(cards, cardKB);
    const SecretBytes oldKey = BenchStore::key();
    const SecretBytes newKey = passwordDigest(NewPassword).withPrefix(Database::KeyPrefix);

    BenchStore::buildIfMissing(file, oldKey, cards, cardKB);
    const QByteArray pragmas = BenchStore::programPragmas(file, oldKey);
    if (pragmas.isEmpty())
        return 1;
    const QString programCopy = file + QStringLiteral(".rekey-program");
    const QString toolCopy = file + QStringLiteral(".rekey-tool");
    std::printf("store %s, %d cards, %.0f MB; tool pragmas as the program's:\n%s\n", qPrintable(file), cards,
                QFileInfo(file).size() / 1e6, pragmas.constData());

    Figures figures;
    const QString programFigure = QStringLiteral("program: Set Password's click until told");
    const QString longestFigure = QStringLiteral("program: longest GUI event during it");
    const QString toolFigure = QStringLiteral("tool: PRAGMA rekey on a cp copy");
    bool ok = true;
    auto runProgram = [&] {
        if (!BenchStore::copyFresh(file, programCopy)) {
            ok = false;
            return;
        }
        const ProgramRun run = programRekey(programCopy);
        if (run.ms < 0 || BenchStore::cardsWithKey(programCopy, newKey) != cards) {
            std::printf("the program's change failed\n");
            ok = false;
            return;
        }
        figures.add(programFigure, run.ms);
        figures.add(longestFigure, run.longest);
        std::printf("program run: %.0f ms; longest GUI event %.1f ms, at %s; load %s\n", run.ms, run.longest,
                    qPrintable(run.longestPlace), loadAverage().constData());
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
    std::printf("  longest GUI event goal: under 500 ms\n");
    return 0;
}
