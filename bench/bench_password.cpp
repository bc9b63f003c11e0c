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
// each figure is printed as the minimum and median of its runs.
//
// Then the same change over the shown main window whose search for three
// words (which few cards hold) is under way as Set Password is clicked: the
// search waits for the change and lists its cards afterwards. Timed from
// the search's start and the click until the change is told and until the
// list is shown, with the longest GUI event throughout; beside the tool's
// PRAGMA rekey followed by the search's SELECT on another copy. Every run
// must list the rows the tool finds and tell nothing but "Success". Usage:
//   bench_password [cards [rounds [cardKB]]]
#include "BenchFigures.h"
#include "BenchStore.h"
#include "BenchWindow.h"
#include "app/App.h"
#include "password/PasswordRekey.h"
#include "mainwindow/winMain.h"
#include "password/winPasswordChange_MACOS_sheet.h"
#include "platform/Database.h"
#include "platform/DataView.h"
#include "platform/Dialogs.h"
#include "search/SearchPane.h"
#include "search/WordSearch.h"
#include "shared/ResultListModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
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
    double listedMs = -1; // with a search: its start and the click until its list was shown
    int listed = -1;      // with a search: the rows it listed
    double longest = 0;   // the longest GUI event meanwhile, the click included
    QString longestPlace;
};

// One change through the change sheet on its own copy; with a search, over
// the shown main window, whose search for the benchmarks' words is under
// way as Set Password is clicked.
ProgramRun programRekey(const QString &file, bool withSearch)
{
    ProgramRun run;
    App tavrel;
    if (!BenchStore::open(tavrel, file))
        return run;
    QStringList told;
    Dialogs::setAnswerer({[&told](const QString &text) { told << text; }, {}, {}});
    winMain *window = nullptr;
    if (withSearch) {
        window = showBenchWindow();
        waitForCardDisplay(window);
        window->cardTextFieldFind->setText(BenchStore::SearchWords.join(QLatin1Char(' ')));
    }
    QPointer<winPasswordChange_MACOS_sheet> sheet = winPasswordChange_MACOS_sheet::instance(window);
    sheet->showAsSheet();
    sheet->TextFieldPasswordCurrentHidden->setText(BenchStore::Password);
    sheet->TextFieldPasswordNewHidden->setText(NewPassword);
    sheet->TextFieldPasswordConfirmHidden->setText(NewPassword);
    sheet->Timer_ValidatePasswords_Action();
    settle();
    auto *application = static_cast<BenchApplication *>(QCoreApplication::instance());
    const auto searchShown = [window] {
        return !window
            || (!window->searchPane()->searching() && !window->Thread_CardDisplayRequestedID->isRunning());
    };
    QElapsedTimer clock;
    clock.start();
    if (window)
        window->mFindWords();
    const double started = clock.nsecsElapsed() / 1e6;
    sheet->PushButtonSetPassword->click();
    const double clicked = clock.nsecsElapsed() / 1e6 - started;
    application->longest = 0;
    application->armed = true;
    double ms = -1;
    while (ms < 0 || !searchShown()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (ms < 0 && !(sheet && sheet->changeUnderway()))
            ms = clock.nsecsElapsed() / 1e6;
    }
    if (window)
        window->ListboxSearchResults->viewport()->repaint();
    application->armed = false;
    const double listedMs = clock.nsecsElapsed() / 1e6;
    run.longest = std::max({started, clicked, application->longest});
    run.longestPlace = run.longest == started ? QStringLiteral("the search's start")
        : run.longest == clicked              ? QStringLiteral("the click")
                                              : application->longestPlace;
    settle();
    delete sheet.data();
    // As the program ends: the search's worker connections close here, not
    // in the next run, once this run's copy of the store has been removed.
    tavrel.end();
    if (window) {
        run.listedMs = listedMs;
        run.listed = window->searchResultsModel()->rowCount();
        delete window;
    }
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

    // The rows the search finds, as the tool lists them.
    QString searchSql;
    int searchRows = 0;
    {
        Database db;
        db.setDatabaseFile(file);
        db.setEncryptionKey(oldKey);
        if (!db.connect())
            return 1;
        searchSql = BenchStore::inlineWords(
            WordSearch::build(BenchStore::SearchWords, WordSearch::enabledColumns(db), {}));
        QProcess tool;
        if (!runSqlcipherTool(tool, file, oldKey.view(), pragmas + searchSql.toUtf8()))
            return 1;
        const QString rows = QString::fromUtf8(tool.readAllStandardOutput());
        searchRows = int(rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    }

    Figures figures;
    const QString programFigure = QStringLiteral("program: Set Password's click until told");
    const QString longestFigure = QStringLiteral("program: longest GUI event during it");
    const QString toolFigure = QStringLiteral("tool: PRAGMA rekey on a cp copy");
    Figures searching;
    const QString searchChangeFigure = QStringLiteral("program: a search under way, Set Password's click until told");
    const QString searchFigure = QStringLiteral("program: a search under way, until its list is shown");
    const QString searchLongestFigure = QStringLiteral("program: longest GUI event during both");
    const QString searchToolFigure = QStringLiteral("tool: PRAGMA rekey, then the search's SELECT");
    bool ok = true;
    auto runProgram = [&](bool withSearch) {
        if (!BenchStore::copyFresh(file, programCopy)) {
            ok = false;
            return;
        }
        const ProgramRun run = programRekey(programCopy, withSearch);
        if (run.ms < 0 || BenchStore::cardsWithKey(programCopy, newKey) != cards
            || (withSearch && run.listed != searchRows)) {
            std::printf("the program's change failed (listed %d of %d)\n", run.listed, searchRows);
            ok = false;
            return;
        }
        if (withSearch) {
            searching.add(searchChangeFigure, run.ms);
            searching.add(searchFigure, run.listedMs);
            searching.add(searchLongestFigure, run.longest);
        } else {
            figures.add(programFigure, run.ms);
            figures.add(longestFigure, run.longest);
        }
        std::printf("program run%s: %.0f ms; longest GUI event %.1f ms, at %s; load %s\n",
                    withSearch ? " with a search" : "", withSearch ? run.listedMs : run.ms, run.longest,
                    qPrintable(run.longestPlace), loadAverage().constData());
    };
    auto runTool = [&](bool withSearch) {
        if (!BenchStore::copyFresh(file, toolCopy)) {
            ok = false;
            return;
        }
        const QByteArray rekey = "PRAGMA rekey = '" + newKey.view() + "';";
        const double ms = sqlcipherToolMs(toolCopy, oldKey.view(), pragmas + "SELECT count(*) FROM sqlite_master;",
                                          withSearch ? rekey + "\n" + searchSql.toUtf8() : rekey);
        if (ms < 0 || BenchStore::cardsWithKey(toolCopy, newKey) != cards) {
            std::printf("the tool's re-key failed\n");
            ok = false;
            return;
        }
        (withSearch ? searching : figures).add(withSearch ? searchToolFigure : toolFigure, ms);
    };
    for (int r = 0; r < rounds && ok; ++r)
        alternate(r, [&] { runProgram(false); }, [&] { runTool(false); });
    for (int r = 0; r < rounds && ok; ++r)
        alternate(r, [&] { runProgram(true); }, [&] { runTool(true); });
    QFile::remove(programCopy);
    QFile::remove(toolCopy);
    if (!ok)
        return 1;
    std::printf("Re-key, %d alternated rounds:\n", rounds);
    figures.print();
    figures.printRatio(QStringLiteral("program / tool:"), programFigure, toolFigure, "1.2");
    std::printf("  longest GUI event goal: under 500 ms\n");
    std::printf("A search for three words under way as Set Password is clicked (%d rows, as the tool lists them, "
                "and no box but \"Success\" in every run), %d alternated rounds:\n", searchRows, rounds);
    searching.print();
    searching.printRatio(QStringLiteral("program, until the list is shown / tool:"), searchFigure, searchToolFigure);
    std::printf("  longest GUI event goal: under 500 ms\n");
    return 0;
}
