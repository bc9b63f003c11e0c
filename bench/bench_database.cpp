// The cost of the store's basic operations with its cipher settings, each
// beside the sqlcipher tool running the same SQL on the same kind of file with
// the same pragmas:
//   insert   N rows of 4 KB text in one transaction into a new store (the
//            program binds each row's values to one prepared INSERT; the tool
//            is given the same INSERTs with the values as literals, so its
//            figure includes parsing them);
//   open     the key derivation and the first read (the program's connect;
//            the tool's pragmas and first read after PRAGMA key);
//   scan     every row's name and text (the program reads the bytes; the tool
//            writes the rows to /dev/null);
//   like     a LIKE over every card's text that matches none (one row out).
// The tool's figures are the real times of its ".timer on". Program and tool
// runs alternate (which goes first alternates too); each figure is printed as
// the minimum and median of its runs. Usage: bench_database [rows [rounds]]
#include "BenchFigures.h"
#include "BenchStore.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const QString CreateTable =
    QStringLiteral("CREATE TABLE cards (rowID INTEGER PRIMARY KEY, p_fileName TEXT, cardDataText TEXT);");
const QString Insert = QStringLiteral("INSERT INTO cards (p_fileName, cardDataText) VALUES (?, ?);");
const QString Scan = QStringLiteral("SELECT p_fileName, cardDataText FROM cards;");
const QString Like = QStringLiteral("SELECT count(*) FROM cards WHERE cardDataText LIKE ?;");
const QString LikeWord = QStringLiteral("%zzz%");

QByteArray rowText()
{
    QByteArray text(4096, 'x');
    for (int i = 0; i < text.size(); i += 7)
        text[i] = char('a' + (i / 7) % 26);
    return text;
}

QString rowName(int i)
{
    return QStringLiteral("card_%1.txt").arg(i);
}

// A statement with its values as literals, for the tool.
QByteArray withLiterals(const QString &sql, const QStringList &values)
{
    QString text = sql;
    for (const QString &value : values)
        text.replace(text.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + value + QLatin1Char('\''));
    return text.toUtf8();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTemporaryDir dir;
    const QString programFile = dir.filePath(QStringLiteral("program-store"));
    const QString toolFile = dir.filePath(QStringLiteral("tool-store"));
    const SecretBytes key = BenchStore::key();
    const QByteArray text = rowText();

    // The pragmas of a program connection, for the tool.
    QByteArray pragmas;
    {
        Database db;
        db.setDatabaseFile(programFile);
        db.setEncryptionKey(key);
        db.createDatabase();
        pragmas = BenchStore::programPragmas(db);
    }
    const QByteArray firstRead = "SELECT count(*) FROM sqlite_master;";
    if (sqlcipherToolMs(toolFile, key.view(), pragmas, firstRead) < 0) {
        std::printf("the sqlcipher tool is needed as the reference\n");
        return 1;
    }

    // The tool's inserts: the program's rows, as literals, in one transaction.
    QByteArray toolInserts = "BEGIN;\n";
    toolInserts.reserve(qsizetype(rows) * (text.size() + 80));
    for (int i = 0; i < rows; ++i)
        toolInserts += withLiterals(Insert, {rowName(i), QString::fromLatin1(text)}) + '\n';
    toolInserts += "COMMIT;";

    Figures figures;
    const QString insertName = QStringLiteral("insert %1 rows x 4 KB: ").arg(rows);
    auto programInsert = [&] {
        QFile::remove(programFile);
        Database db;
        db.setDatabaseFile(programFile);
        db.setEncryptionKey(key);
        db.createDatabase();
        db.execute(CreateTable);
        QElapsedTimer clock;
        clock.start();
        db.begin();
        for (int i = 0; i < rows; ++i)
            db.execute(Insert, {rowName(i), text});
        db.commit();
        figures.add(insertName + QStringLiteral("program"), clock.nsecsElapsed() / 1e6);
    };
    auto toolInsert = [&] {
        QFile::remove(toolFile);
        figures.add(insertName + QStringLiteral("tool"),
                    sqlcipherToolMs(toolFile, key.view(), pragmas + firstRead + "\n" + CreateTable.toUtf8(),
                                    toolInserts));
    };
    for (int r = 0; r < rounds; ++r)
        alternate(r, programInsert, toolInsert);

    // Open, scan and LIKE on the program's store, which both read.
    Database db;
    db.setDatabaseFile(programFile);
    db.setEncryptionKey(key);
    auto program = [&] {
        QElapsedTimer clock;
        clock.start();
        if (!db.connect()) {
            std::printf("open failed: %s\n", qPrintable(db.lastError().message()));
            std::exit(1);
        }
        figures.add(QStringLiteral("open (key derivation, first read): program"), clock.nsecsElapsed() / 1e6);

        clock.restart();
        qint64 bytes = 0;
        {
            Query q = db.select(Scan);
            while (q.next())
                bytes += q.view(0).size() + q.view(1).size();
        }
        figures.add(QStringLiteral("scan every row: program"), clock.nsecsElapsed() / 1e6);

        clock.restart();
        const QString found = db.selectValue(Like, {LikeWord});
        figures.add(QStringLiteral("LIKE over every text: program"), clock.nsecsElapsed() / 1e6);
        db.close();
        return bytes + found.toLongLong();
    };
    auto tool = [&] {
        figures.add(QStringLiteral("open (key derivation, first read): tool"),
                    sqlcipherToolMs(programFile, key.view(), QByteArray(), pragmas + firstRead));
        figures.add(QStringLiteral("scan every row: tool, rows to /dev/null"),
                    sqlcipherToolMs(programFile, key.view(), pragmas + firstRead, Scan.toUtf8()));
        figures.add(QStringLiteral("LIKE over every text: tool"),
                    sqlcipherToolMs(programFile, key.view(), pragmas + firstRead, withLiterals(Like, {LikeWord})));
    };
    qint64 read = 0;
    for (int r = 0; r < rounds; ++r)
        alternate(r, [&] { read += program(); }, tool);

    std::printf("%d rows of 4 KB text, %.1f MB store; %d alternated rounds; tool pragmas as the program's:\n%s", rows,
                QFileInfo(programFile).size() / 1e6, rounds, pragmas.constData());
    figures.print();
    figures.printRatio(QStringLiteral("insert program / tool:"), insertName + QStringLiteral("program"),
                       insertName + QStringLiteral("tool"));
    figures.printRatio(QStringLiteral("open program / tool:"),
                       QStringLiteral("open (key derivation, first read): program"),
                       QStringLiteral("open (key derivation, first read): tool"));
    figures.printRatio(QStringLiteral("scan program / tool:"), QStringLiteral("scan every row: program"),
                       QStringLiteral("scan every row: tool, rows to /dev/null"));
    figures.printRatio(QStringLiteral("LIKE program / tool:"), QStringLiteral("LIKE over every text: program"),
                       QStringLiteral("LIKE over every text: tool"));
    std::printf("(%lld bytes read by the program)\n", read);
    return 0;
}
