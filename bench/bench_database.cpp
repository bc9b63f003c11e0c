// Prints the cost of the store's basic operations with its cipher settings:
// opening (key derivation), inserting and scanning rows of 4 KB text.
#include "password/PasswordDigest.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench-store"));
    const SecretBytes key = passwordDigest(QStringLiteral("Bench-Password1!")).withPrefix(Database::KeyPrefix);

    QElapsedTimer clock;
    {
        Database db;
        db.setDatabaseFile(file);
        db.setEncryptionKey(key);
        clock.start();
        db.createDatabase();
        std::printf("create store:           %8.1f ms\n", clock.nsecsElapsed() / 1e6);
        db.execute(QStringLiteral("CREATE TABLE cards (rowID INTEGER PRIMARY KEY, p_fileName TEXT, cardDataText TEXT);"));
        QByteArray text(4096, 'x');
        for (int i = 0; i < text.size(); i += 7)
            text[i] = char('a' + (i / 7) % 26);
        clock.restart();
        db.begin();
        for (int i = 0; i < rows; ++i)
            db.execute(QStringLiteral("INSERT INTO cards (p_fileName, cardDataText) VALUES (?, ?);"),
                       {QStringLiteral("card_%1.txt").arg(i), text});
        db.commit();
        const double insertSeconds = clock.nsecsElapsed() / 1e9;
        std::printf("insert %d rows x 4 KB: %8.1f ms  (%.0f rows/s)\n", rows, insertSeconds * 1e3, rows / insertSeconds);
    }
    Database db;
    db.setDatabaseFile(file);
    db.setEncryptionKey(key);
    clock.restart();
    if (!db.connect()) {
        std::printf("reopen failed: %s\n", qPrintable(db.lastError().message()));
        return 1;
    }
    std::printf("open store (key, probe):%8.1f ms\n", clock.nsecsElapsed() / 1e6);

    clock.restart();
    qint64 bytes = 0;
    int count = 0;
    Query q = db.select(QStringLiteral("SELECT p_fileName, cardDataText FROM cards;"));
    while (q.next()) {
        bytes += q.bytes(1).size();
        ++count;
    }
    const double scanSeconds = clock.nsecsElapsed() / 1e9;
    std::printf("scan %d rows:          %8.1f ms  (%.0f rows/s, %.1f MB/s)\n", count, scanSeconds * 1e3,
                count / scanSeconds, bytes / scanSeconds / 1e6);

    clock.restart();
    const QString found = db.selectValue(QStringLiteral("SELECT count(*) FROM cards WHERE cardDataText LIKE ?;"),
                                         {QStringLiteral("%zzz%")});
    std::printf("LIKE scan (%s hits):     %8.1f ms\n", qPrintable(found), clock.nsecsElapsed() / 1e6);
    std::printf("file size:              %8.1f MB\n", QFileInfo(file).size() / 1e6);
    return 0;
}
