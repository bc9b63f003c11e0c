// Compaction and deletion on the benchmarks' store of 100,000 cards (2 to 4
// KB each, or of a size given), with every third card deleted (kept beside
// it in the temporary folder). Every run works on a fresh cp copy.
//
// 1. Compaction: the program's compaction (StoreVacuum::run: its own
//    connection with the key's derivation, then VACUUM) beside the sqlcipher
//    tool's VACUUM with the program's pragmas, timed by its ".timer on" after
//    a first read (so the tool's figure holds no derivation); the sizes
//    before and after. Then File > Vacuum in the main window, from Start
//    Vacuum (its delayed start made at once) until the sheet shows the
//    compaction complete, and the longest time the window did not answer
//    meanwhile. Then a quit (the window's close) as the compaction runs, and
//    once its journal has passed 1 MB: from the close until the program's
//    quit (the compaction stopped or its commit waited for, the size
//    stored), and the longest GUI event.
// 2. Deleting every card: the delete-all sheet's run in the main window, from
//    DELETE until the sheet has closed (the ids read, one transaction of
//    per-id DELETEs, a banner text per card, the new card, the list refilled),
//    and the longest time the window did not answer meanwhile (the click, or
//    one event),
//    beside the tool running the same per-id DELETEs in one transaction.
// 3. Deleting the first card of a list of every card (100,000 rows): the
//    single-card sheet's run from Delete until the sheet has closed (the
//    DELETE, the look-up of a card left, the row's removal and the
//    renumbering of every row below it); the removal and renumbering alone on
//    a list model of as many rows; the tool's one DELETE as a reference.
//
// Program and tool runs alternate (which goes first alternates too); each
// figure is printed as the minimum and median of its runs. Each window run
// also prints its longest event, where it went and the machine's load.
// Run with QT_QPA_PLATFORM=offscreen (or under xvfb-run). Usage:
//   bench_upkeep [cards [rounds [cardKB]]]
// cardKB gives every card that many KB of text (2,400 cards of 640 KB make a
// store of about 1.5 GB); the store's copies need about three times its size
// of free disk.
#include "BenchFigures.h"
#include "BenchStore.h"
#include "BenchWindow.h"
#include "app/App.h"
#include "app/Parameters.h"
#include "fonts/FontPane.h"
#include "mainwindow/winMain.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "shared/ResultListModel.h"
#include "upkeep/CardDeletion.h"
#include "upkeep/StoreVacuum.h"
#include "upkeep/winConfirmDeleteAllCards_MACOS_sheet.h"
#include "upkeep/winConfirmDeleteCardSingle_MACOS_sheet.h"
#include "upkeep/winConfirmVacuum_MACOS_sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <functional>

namespace {

void upkeepWaitUntil(const std::function<bool()> &done, int timeoutMs = 600000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The main window over a store file, opened as at a start, its first card shown.
winMain *upkeepOpenWindow(App &tavrel, const QString &file)
{
    if (!BenchStore::open(tavrel, file)) {
        std::printf("open failed: %s\n", qPrintable(tavrel.db()->lastError().message()));
        return nullptr;
    }
    winMain *window = showBenchWindow();
    window->Timer_SetFontSize->setMode(ModeTimer::Mode::Off);
    window->fontPane()->Timer_SetFontSize_Action();
    waitForCardDisplay(window);
    return window;
}

void upkeepCloseWindow(App &tavrel)
{
    if (winMain::hasInstance())
        delete winMain::instance();
    tavrel.setDb(nullptr);
}

// The longest time the window did not answer during the last timed sheet:
// its button's click, or any event handed out until the sheet closed; and
// where that was.
double g_longestEvent = 0;
QString g_longestPlace;

// Times a window run from its click until done(), and its longest event.
double upkeepTimeRun(const std::function<void()> &click, const std::function<bool()> &done)
{
    auto *application = static_cast<BenchApplication *>(QCoreApplication::instance());
    QElapsedTimer clock;
    clock.start();
    click();
    const double clicked = clock.nsecsElapsed() / 1e6;
    application->longest = 0;
    application->armed = true;
    upkeepWaitUntil(done);
    application->armed = false;
    const double ms = clock.nsecsElapsed() / 1e6;
    g_longestEvent = std::max(clicked, application->longest);
    g_longestPlace = clicked >= application->longest ? QStringLiteral("the click") : application->longestPlace;
    return ms;
}

void upkeepPrintLongest(const char *run, int round)
{
    std::printf("%s, round %d: longest GUI event %.0f ms, at %s; load %s\n", run, round + 1, g_longestEvent,
                qPrintable(g_longestPlace), loadAverage().constData());
}

// Answers the sheet a command waits for: prepares it, then times from its
// button's press until it has closed.

double upkeepTimeSheet(const std::function<void()> &command, const std::function<QPushButton *(QDialog *)> &prepare)
{
    double ms = -1;
    Dialogs::setAnswerer({[](const QString &text) { std::printf("message: %s\n", qPrintable(text)); }, {}, {},
                          [&](QDialog *sheet) {
                              QPushButton *button = prepare(sheet);
                              ms = upkeepTimeRun([button] { button->click(); },
                                                 [sheet] { return !sheet->isVisible(); });
                          }});
    command();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication application(argc, argv);
    Keyboard::install();
    const int cards = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 2;
    const int cardKB = argc > 3 ? QByteArray(argv[3]).toInt() : 0;
    const QString file = BenchStore::fileFor(cards, cardKB);
    const SecretBytes key = BenchStore::key();
    BenchStore::buildIfMissing(file, key, cards, cardKB);
    // The store with every third card deleted, kept beside it.
    const QString gapped = file + QStringLiteral("-every-third-deleted");
    QByteArray pragmas;
    QList<qint64> gappedIds;
    {
        if (!QFileInfo::exists(gapped)) {
            const QString building = gapped + QStringLiteral(".building");
            if (!BenchStore::copyFresh(file, building))
                return 1;
            Database db;
            db.setDatabaseFile(building);
            db.setEncryptionKey(key);
            if (!db.connect())
                return 1;
            db.execute(QStringLiteral("DELETE FROM cards WHERE rowID % 3 = 0;"));
            db.close();
            QFile::rename(building, gapped);
        }
        pragmas = BenchStore::programPragmas(gapped, key);
        if (pragmas.isEmpty())
            return 1;
        Database db;
        db.setDatabaseFile(gapped);
        db.setEncryptionKey(key);
        if (!db.connect())
            return 1;
        Query ids = db.select(QStringLiteral("Select rowID from cards;"));
        while (ids.next())
            gappedIds << ids.integer(0);
    }
    const qint64 gappedCards = gappedIds.size();
    std::printf("store %s: %d cards, %.0f MB; with every third deleted: %lld cards, %.0f MB\n"
                "tool pragmas as the program's:\n%s\n",
                qPrintable(file), cards, QFileInfo(file).size() / 1e6, qlonglong(gappedCards),
                QFileInfo(gapped).size() / 1e6, pragmas.constData());

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
    App tavrel;

    const QString programCopy = file + QStringLiteral(".upkeep-program");
    const QString toolCopy = file + QStringLiteral(".upkeep-tool");
    Figures figures;
    bool ok = true;
    auto fail = [&ok](const char *what) {
        std::printf("%s\n", what);
        ok = false;
    };
    // Program and tool in alternated rounds, until one of them fails.
    auto compare = [&ok](const std::function<void()> &program, const std::function<void()> &tool, int times) {
        for (int r = 0; r < times && ok; ++r) {
            alternate(
                r,
                [&] {
                    if (ok)
                        program();
                },
                [&] {
                    if (ok)
                        tool();
                });
        }
    };

    // ---- 1. Compaction ----
    const QString vacuumProgram = QStringLiteral("program: compaction (connect, derivation, VACUUM)");
    const QString vacuumTool = QStringLiteral("tool: VACUUM");
    qint64 sizeBefore = QFileInfo(gapped).size();
    qint64 programSizeAfter = 0;
    qint64 toolSizeAfter = 0;
    compare(
        [&] {
            if (!BenchStore::copyFresh(gapped, programCopy))
                return fail("copy failed");
            std::atomic<App::VacuumState> state{App::VacuumState::None};
            QElapsedTimer clock;
            clock.start();
            const StoreVacuum::Result result = StoreVacuum::run(programCopy, key, state);
            const double ms = clock.nsecsElapsed() / 1e6;
            if (!result.completed() || BenchStore::cardsWithKey(programCopy, key) != gappedCards)
                return fail("the program's compaction failed");
            programSizeAfter = QFileInfo(programCopy).size();
            figures.add(vacuumProgram, ms);
        },
        [&] {
            if (!BenchStore::copyFresh(gapped, toolCopy))
                return fail("copy failed");
            const double ms =
                sqlcipherToolMs(toolCopy, key.view(), pragmas + "SELECT count(*) FROM sqlite_master;", "VACUUM;");
            if (ms < 0 || BenchStore::cardsWithKey(toolCopy, key) != gappedCards)
                return fail("the tool's VACUUM failed");
            toolSizeAfter = QFileInfo(toolCopy).size();
            figures.add(vacuumTool, ms);
        },
        rounds);

    // A fresh copy of the gapped store opened in the window; none (the
    // failure told) when that failed.
    const auto windowOnACopy = [&]() -> winMain * {
        if (!BenchStore::copyFresh(gapped, programCopy)) {
            fail("copy failed");
            return nullptr;
        }
        winMain *window = upkeepOpenWindow(tavrel, programCopy);
        if (!window)
            fail("the window did not open");
        return window;
    };
    // File > Vacuum: the sheet, shown.
    const auto openVacuumSheet = [](winMain *window) {
        window->_FileVacuum_Action();
        winConfirmVacuum_MACOS_sheet *sheet = winConfirmVacuum_MACOS_sheet::openSheet();
        upkeepWaitUntil([sheet] { return sheet->isVisible(); });
        return sheet;
    };
    // Start Vacuum, and the countdown cut short.
    const auto startVacuum = [](winConfirmVacuum_MACOS_sheet *sheet) {
        sheet->PushButtonVacuum->click();
        sheet->TimerStartVacuum->setMode(ModeTimer::Mode::Off);
        sheet->TimerStartVacuum_Action();
    };

    // The same through the window: File > Vacuum, Start Vacuum, until the
    // sheet shows the outcome (at its next one-second tick).
    const QString vacuumWindow = QStringLiteral("program: Vacuum sheet, Start to the complete banner");
    for (int r = 0; r < rounds && ok; ++r) {
        winMain *window = windowOnACopy();
        if (!window)
            break;
        winConfirmVacuum_MACOS_sheet *sheet = openVacuumSheet(window);
        const double ms = upkeepTimeRun([&] { startVacuum(sheet); },
                                        [sheet] { return !sheet->Timer_countSeconds->isArmed(); });
        const bool completed = tavrel.vacuumState() == App::VacuumState::Complete;
        sheet->CanvasBanner_MouseDown(0, 0);
        upkeepCloseWindow(tavrel);
        if (!completed || BenchStore::cardsWithKey(programCopy, key) != gappedCards) {
            fail("the compaction through the window failed");
            break;
        }
        figures.add(vacuumWindow, ms);
        figures.add(QStringLiteral("program: Vacuum sheet, longest GUI event"), g_longestEvent);
        upkeepPrintLongest("Vacuum sheet", r);
    }

    // A quit during the compaction: the window's close (File > Quit's and
    // the quit signals' road) once the compaction runs, or once its journal
    // has passed 1 MB (copying back, where VACUUM may no longer answer a
    // stop), until the program's quit; the longest GUI event meanwhile.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    for (const bool late : {false, true}) {
        const QString quitName = late ? QStringLiteral("program: quit once the compaction's journal passed 1 MB, "
                                                       "close to quit")
                                      : QStringLiteral("program: quit as the compaction runs, close to quit");
        for (int r = 0; r < rounds && ok; ++r) {
            winMain *window = windowOnACopy();
            if (!window)
                break;
            window->resizeContent(window->contentWidth() + 13 + r, window->contentHeight() + 7);
            bool quit = false;
            tavrel.setQuitHandler([&quit](int) { quit = true; });
            winConfirmVacuum_MACOS_sheet *sheet = openVacuumSheet(window);
            startVacuum(sheet);
            const QString journal = programCopy + QStringLiteral("-journal");
            upkeepWaitUntil([&] {
                return !window->Thread_vacuum->isRunning()
                    || (tavrel.vacuumState() == App::VacuumState::Vacuuming
                        && (!late || QFileInfo(journal).size() > (1 << 20)));
            });
            if (!window->Thread_vacuum->isRunning()) {
                std::printf("%s, round %d: the compaction ended before the quit\n", qPrintable(quitName), r + 1);
                tavrel.setQuitHandler([](int) {});
                sheet->CanvasBanner_MouseDown(0, 0);
                upkeepCloseWindow(tavrel);
                continue;
            }
            const double ms = upkeepTimeRun([window] { window->close(); }, [&quit] { return quit; });
            tavrel.setQuitHandler([](int) {});
            const bool completed = tavrel.vacuumState() == App::VacuumState::Complete;
            const Parameters settings(*tavrel.db());
            const bool stored = settings.integer(QStringLiteral("winWidth")) == window->contentWidth()
                && settings.integer(QStringLiteral("winHeight")) == window->contentHeight();
            upkeepCloseWindow(tavrel);
            if (!quit || !stored || BenchStore::cardsWithKey(programCopy, key) != gappedCards) {
                fail("the quit during the compaction failed");
                break;
            }
            std::printf("%s, round %d: the compaction %s\n", qPrintable(quitName), r + 1,
                        completed ? "completed first" : "was stopped");
            figures.add(quitName, ms);
            figures.add(quitName + QStringLiteral(", longest GUI event"), g_longestEvent);
            upkeepPrintLongest(late ? "Quit during Vacuum, late" : "Quit during Vacuum", r);
        }
    }

    // ---- 2. Deleting every card ----
    const QString allProgram = QStringLiteral("program: delete-all sheet, DELETE to closed");
    const QString allTool = QStringLiteral("tool: per-id DELETEs in one transaction");
    QByteArray deletes = "BEGIN IMMEDIATE;\n";
    for (qint64 id : gappedIds)
        deletes += "Delete from cards where rowID = " + QByteArray::number(id) + ";\n";
    deletes += "COMMIT;";
    int allRound = 0;
    compare(
        [&] {
            if (!BenchStore::copyFresh(gapped, programCopy))
                return fail("copy failed");
            winMain *window = upkeepOpenWindow(tavrel, programCopy);
            if (!window)
                return fail("the window did not open");
            const double ms = upkeepTimeSheet([window] { window->_CardDeleteAllCards_Action(); },
                                              [](QDialog *dialog) {
                                                  auto *sheet = static_cast<winConfirmDeleteAllCards_MACOS_sheet *>(dialog);
                                                  sheet->TextFieldConfirm->setText(QStringLiteral("DELETE ALL CARDS"));
                                                  return sheet->PushButtonDelete;
                                              });
            const qint64 left = window->searchResultsModel()->rowCount();
            upkeepCloseWindow(tavrel);
            if (ms < 0 || left != 1 || BenchStore::cardsWithKey(programCopy, key) != 1)
                return fail("the program's deletion of every card failed");
            figures.add(allProgram, ms);
            figures.add(QStringLiteral("program: delete-all, longest GUI event"), g_longestEvent);
            upkeepPrintLongest("Delete all", allRound++);
        },
        [&] {
            if (!BenchStore::copyFresh(gapped, toolCopy))
                return fail("copy failed");
            const double ms =
                sqlcipherToolMs(toolCopy, key.view(), pragmas + "SELECT count(*) FROM sqlite_master;", deletes);
            if (ms < 0 || BenchStore::cardsWithKey(toolCopy, key) != 0)
                return fail("the tool's deletions failed");
            figures.add(allTool, ms);
        },
        rounds);

    // ---- 3. The first card of a list of every card ----
    const QString firstProgram = QStringLiteral("program: single-card sheet, first of every card");
    const QString firstModel = QStringLiteral("list model: remove the first row and renumber");
    const QString firstTool = QStringLiteral("tool: one DELETE by id");
    int listed = 0;
    if (ok && BenchStore::copyFresh(file, programCopy) && BenchStore::copyFresh(file, toolCopy)) {
        winMain *window = upkeepOpenWindow(tavrel, programCopy);
        if (!window)
            fail("the window did not open");
        listed = window ? window->searchResultsModel()->rowCount() : 0;
        const QByteArray toolSetup = pragmas + "SELECT count(*) FROM sqlite_master;";
        qint64 toolId = 0;
        compare(
            [&] {
                ResultListModel *rows = window->searchResultsModel();
                const int before = rows->rowCount();
                const qint64 first = rows->rowId(0);
                window->ListboxSearchResults->setListIndex(0);
                window->sliderCardNumber->setValue(1);
                tavrel.cardState().setCurrentRowId(first);
                window->m_cardDisplaySelectedRowID();
                upkeepWaitUntil([window] { return !window->Thread_CardDisplayRequestedID->isRunning(); });
                const double ms = upkeepTimeSheet([window] { window->cardDeletion()->m_cardDeleteSingleCard(); },
                                                  [](QDialog *sheet) {
                                                      return static_cast<winConfirmDeleteCardSingle_MACOS_sheet *>(sheet)
                                                          ->PushButtonDelete;
                                                  });
                window->Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Off);
                if (ms < 0 || rows->rowCount() != before - 1 || rows->findRowId(first) >= 0
                    || rows->cell(0, ResultListModel::SlotColumn) != QStringLiteral("1")
                    || rows->cell(before - 2, ResultListModel::SlotColumn) != QString::number(before - 1))
                    return fail("the program's deletion of the first card failed");
                figures.add(firstProgram, ms);
                upkeepWaitUntil([window] { return !window->Thread_CardDisplayRequestedID->isRunning(); });
            },
            [&] {
                ++toolId;
                const double ms = sqlcipherToolMs(toolCopy, key.view(), toolSetup,
                                                  "Delete from cards where rowID = " + QByteArray::number(toolId) + ";");
                if (ms < 0)
                    return fail("the tool's DELETE failed");
                figures.add(firstTool, ms);
            },
            5);
        upkeepCloseWindow(tavrel);

        // The list's share alone, on a model of as many rows.
        for (int r = 0; r < 5 && ok; ++r) {
            ResultListModel model;
            for (int i = 0; i < listed; ++i)
                model.appendRow(i + 1, i + 1, QStringLiteral("card_%1.txt").arg(i),
                                QStringLiteral("/home/user/Notes/card_%1.txt").arg(i));
            QElapsedTimer clock;
            clock.start();
            model.removeRowAt(0);
            model.renumberAfterRemoval(0, true);
            figures.add(firstModel, clock.nsecsElapsed() / 1e6);
        }
    }
    QFile::remove(programCopy);
    QFile::remove(toolCopy);
    Dialogs::clearAnswerer();
    if (!ok)
        return 1;

    std::printf("Compaction of %lld cards, %d alternated rounds: %.1f MB before, %.1f MB after (program), "
                "%.1f MB after (tool)\n",
                qlonglong(gappedCards), rounds, sizeBefore / 1e6, programSizeAfter / 1e6, toolSizeAfter / 1e6);
    std::printf("Deleting every card: %lld cards. First card of a list of %d rows: 5 alternated rounds.\n",
                qlonglong(gappedCards), listed);
    figures.print();
    figures.printRatio(QStringLiteral("compaction, program / tool:"), vacuumProgram, vacuumTool, "1.1");
    figures.printRatio(QStringLiteral("deleting every card, program / tool:"), allProgram, allTool, "1.3");
    figures.printRatio(QStringLiteral("first card, program / tool's DELETE:"), firstProgram, firstTool);
    return 0;
}
