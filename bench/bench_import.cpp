// The import through the real main window (offscreen), into a store made by
// the first-run code, beside the sqlcipher tool storing the same rows:
//   many files  10,000 files of 1 to 4 KB, nine in ten of a Text type: the
//               time from the start of the run to its end, the longest gap
//               between two deliveries of its updates, and the longest single
//               event meanwhile. The tool inserts the rows the program stored
//               (read back from its store) into a copy of the same starting
//               store: 10,000 INSERTs in BEGIN ... COMMIT, text as
//               CAST(X'...' AS TEXT), hex as a quoted literal; its figure is
//               its wall time minus that of the tool only opening the store.
//   one file    exactly 100,000,000 random bytes: the time from start to end,
//               beside the tool's ".timer" figure for the same INSERT, and the
//               growth of the resident memory's peak during the import (the
//               peak is reset by writing "5" to /proc/self/clear_refs).
// Program and tool runs alternate (which goes first alternates too); each
// figure is the minimum and median of its runs.
// Run with QT_QPA_PLATFORM=offscreen. Arguments: [rounds] [files].
#include "BenchFigures.h"
#include "BenchWindow.h"

#include "app/App.h"
#include "mainwindow/winMain.h"
#include "platform/Database.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Lines of words, for the text files.
QByteArray proseBytes(qsizetype size, quint32 seed)
{
    static const char *const words[] = {"card", "file", "lorem", "ipsum", "dolor", "sit", "amet", "tavrel", "store"};
    QByteArray text;
    text.reserve(size + 16);
    quint32 x = seed + 7;
    while (text.size() < size) {
        x = x * 1103515245u + 12345u;
        text += words[(x >> 16) % 9];
        text += (x >> 8) % 11 == 0 ? "\r\n" : " ";
    }
    text.truncate(size);
    return text;
}

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The tool's wall time for a script on a file, key given first.
double toolWallMs(const QString &file, const QByteArray &key, const QByteArray &script)
{
    QProcess tool;
    QElapsedTimer clock;
    clock.start();
    if (!runSqlcipherTool(tool, file, key, script))
        return -1;
    const QByteArray errors = tool.readAllStandardError();
    if (!errors.isEmpty())
        std::printf("tool: %s\n", errors.left(300).constData());
    return clock.nsecsElapsed() / 1e6;
}

// The rows stored after a row id, as the tool's INSERTs.
QByteArray insertsOf(Database &db, qint64 afterRowId)
{
    QByteArray sql;
    Query q = db.select(QStringLiteral("SELECT p_fileName, p_size, p_path, p_creationDate, p_modificationDate, "
                                       "p_timeZone, p_secondsFromGMT, p_fileType, cardDataText, cardDataHex "
                                       "FROM cards WHERE rowID > ? ORDER BY rowID;"),
                        {afterRowId});
    while (q.next()) {
        const bool text = !q.isNull(QStringLiteral("cardDataText"));
        sql += "INSERT INTO cards (p_fileName, p_size, p_path, p_creationDate, p_modificationDate, p_timeZone, "
               "p_secondsFromGMT, p_fileType, ";
        sql += text ? "cardDataText" : "cardDataHex";
        sql += ") VALUES (";
        for (int column = 0; column < 8; ++column)
            sql += sqlQuoted(q.bytes(column)) + ", ";
        sql += text ? "CAST(X'" + q.bytes(8).toHex().toUpper() + "' AS TEXT)" : sqlQuoted(q.bytes(9));
        sql += ");\n";
    }
    return sql;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
    const int fileCount = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 10000;

    FirstRunStore store;
    if (!store.ok)
        return 1;
    App &app = store.app;
    Database &db = store.db();
    const SecretBytes secret = app.databaseKey();
    const QByteArray key(secret.view().constData(), secret.view().size());
    const QByteArray pragmas = "PRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 256000;\n"
                               "PRAGMA temp_store = MEMORY;\nPRAGMA cache_size = -2000;\n"
                               "SELECT count(*) FROM sqlite_master;\n";
    const qint64 startRowId = db.selectValue(QStringLiteral("SELECT max(rowID) FROM cards;")).toLongLong();
    db.close();
    const QString startStore = store.homePath(QStringLiteral("start-store"));
    const QString toolStore = store.homePath(QStringLiteral("tool-store"));
    QFile::copy(app.databaseFile(), startStore);
    auto restore = [&](const QString &to) {
        QFile::remove(to);
        QFile::remove(to + QStringLiteral("-journal"));
        QFile::copy(startStore, to);
    };
    if (!db.connect()) {
        std::printf("store not opened\n");
        return 1;
    }

    // The files.
    const QDir folder(store.homePath(QStringLiteral("files")));
    QDir().mkpath(folder.path());
    QStringList many;
    for (int i = 0; i < fileCount; ++i) {
        const bool binary = i % 10 == 9;
        const qsizetype size = 1024 + qsizetype(i * 7919u % 3073u);
        const QString path = folder.filePath(QStringLiteral("f%1.%2").arg(i, 5, 10, QLatin1Char('0'))
                                                 .arg(binary ? QStringLiteral("exe") : QStringLiteral("txt")));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(binary ? patternBytes(size, quint32(i)) : proseBytes(size, quint32(i))) != size)
            return 1;
        many << path;
    }
    const QString bigPath = folder.filePath(QStringLiteral("big.exe"));
    {
        QFile out(bigPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(patternBytes(100000000, 42)) != 100000000)
            return 1;
    }

    winMain *window = showBenchWindow();
    auto settle = [&] {
        while (window->Thread_CardDisplayRequestedID->isRunning() || window->Thread_ImportFiles->isRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    };
    settle();
    std::vector<double> deliveries;
    QObject::connect(window->Thread_ImportFiles, &CooperativeThread::userInterfaceUpdate, window,
                     [&deliveries](const QList<UpdateMessage> &) { deliveries.push_back(nowMs()); });

    Figures figures;
    Figures memoryGrowth; // of the resident memory's peak, in MB
    const QString manyName = QStringLiteral("%1 files of 1-4 KB: ").arg(fileCount);
    const QString bigName = QStringLiteral("one file of 100,000,000 bytes: ");
    // One import by the program over the starting store; the time to its end.
    auto programImport = [&](const QStringList &paths, bool memory) {
        db.close();
        restore(app.databaseFile());
        if (!db.connect())
            std::exit(1);
        window->mFindWords();
        settle();
        deliveries.clear();
        if (memory && !resetPeakMemory())
            std::printf("the peak memory cannot be reset\n");
        const qint64 residentBefore = statusKb("VmRSS:");
        application.longest = 0;
        application.armed = true;
        const double start = nowMs();
        app.setImportFileFolderItems(paths);
        window->Thread_ImportFiles->start();
        while (window->Thread_ImportFiles->isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double took = nowMs() - start;
        application.armed = false;
        if (memory)
            memoryGrowth.add(QStringLiteral("one file"), (statusKb("VmHWM:") - residentBefore) / 1024.0);
        double gap = 0;
        for (size_t i = 1; i < deliveries.size(); ++i)
            gap = std::max(gap, deliveries[i] - deliveries[i - 1]);
        const QString name = memory ? bigName : manyName;
        figures.add(name + QStringLiteral("program, to the run's end"), took);
        figures.add(name + QStringLiteral("program, longest gap between deliveries"), gap);
        figures.add(name + QStringLiteral("program, longest single event"), application.longest);
        const qint64 stored = db.selectValue(QStringLiteral("SELECT count(*) FROM cards WHERE rowID > ?;"),
                                             {startRowId}).toLongLong();
        if (stored != paths.size())
            std::printf("stored %lld of %lld\n", stored, qint64(paths.size()));
        settle();
    };

    // The many files. The tool stores the rows of the program's first run
    // (which goes first).
    QByteArray manyInserts;
    auto toolMany = [&] {
        if (manyInserts.isEmpty())
            manyInserts = "BEGIN;\n" + insertsOf(db, startRowId) + "COMMIT;\n";
        restore(toolStore);
        const double open = toolWallMs(toolStore, key, pragmas);
        restore(toolStore);
        const double all = toolWallMs(toolStore, key, pragmas + manyInserts);
        figures.add(manyName + QStringLiteral("tool, wall time minus its opening"), all - open);
    };
    for (int r = 0; r < rounds; ++r)
        alternate(r, [&] { programImport(many, false); }, toolMany);

    // The large file, likewise.
    QByteArray bigInsert;
    auto toolBig = [&] {
        if (bigInsert.isEmpty())
            bigInsert = insertsOf(db, startRowId);
        restore(toolStore);
        figures.add(bigName + QStringLiteral("tool, .timer"), sqlcipherToolMs(toolStore, key, pragmas, bigInsert));
    };
    for (int r = 0; r < rounds; ++r)
        alternate(r, [&] { programImport({bigPath}, true); }, toolBig);

    std::printf("Import through the main window (%s), %d alternated rounds; the tool with the program's pragmas.\n",
                qPrintable(QGuiApplication::platformName()), rounds);
    figures.print();
    figures.printRatio(QStringLiteral("many files, program / tool:"), manyName + QStringLiteral("program, to the run's end"),
                       manyName + QStringLiteral("tool, wall time minus its opening"), "at most 2");
    figures.printRatio(QStringLiteral("one file, program / tool:"), bigName + QStringLiteral("program, to the run's end"),
                       bigName + QStringLiteral("tool, .timer"), "at most 1.5");
    if (memoryGrowth.count(QStringLiteral("one file")) > 0) {
        const double min = memoryGrowth.min(QStringLiteral("one file"));
        const double median = memoryGrowth.median(QStringLiteral("one file"));
        std::printf("  one file: peak resident memory growth  min %.0f MB  median %.0f MB  (%.2f / %.2f times the file;"
                    " goal at most 5)\n",
                    min, median, min * 1048576 / 1e8, median * 1048576 / 1e8);
    }
    delete window;
    return 0;
}
