// A program killed (kill -9) in the middle of a compaction or of deleting
// every card, and what the work leaves on disk. A child process works on a
// copy of a store of some 25 MB through the program's own store code and is
// killed at points spread over the work. Afterwards the store opens and
// passes integrity_check: after a compaction with the same cards and ids,
// after a deletion with every card or none, the settings unchanged. No
// plaintext reaches the disk: an empty TMPDIR stays empty, and a word that
// every card holds is in no file of the store's folder.
#include "MadeUpData.h"
#include "Waits.h"
#include "StoreKeys.h"
#include "platform/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QString KillPassword = QStringLiteral("Kill-Passw0rd!");
const QByteArray KillMarker = "zanzibarquokka";
constexpr int KillCards = 8000;

const char *const UpkeepKillWords[] = {"amber", "basalt", "cinder", "delta", "fjord", "glacier", "harbor",
                                       "island", "juniper", "kestrel", "lagoon", "meadow", "nectar", "onyx"};

// Every file under the folder that holds the bytes.
QStringList filesHolding(const QString &folder, const QByteArray &bytes)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (fileBytesOf(path).contains(bytes))
            found << path;
    }
    return found;
}

} // namespace

class UpkeepKillTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_original;
    QByteArray m_contents;
    QByteArray m_settings;
    qint64 m_cards = 0;
    QHash<QByteArray, qint64> m_fullRunMs;

    QString workFolder() const { return m_dir.filePath(QStringLiteral("data")); }
    QString workFile() const { return QDir(workFolder()).filePath(QStringLiteral("tavrelV3a")); }

    // A fresh copy of the original store, and a child about to work on it.
    bool startChild(QProcess &child, const QByteArray &mode, const QProcessEnvironment &environment = {})
    {
        QDir(workFolder()).removeRecursively();
        QDir().mkpath(workFolder());
        if (!QFile::copy(m_original, workFile()))
            return false;
        if (!environment.isEmpty())
            child.setProcessEnvironment(environment);
        child.start(QStringLiteral(TAVREL_UPKEEP_CHILD), {QString::fromLatin1(mode), workFile(), KillPassword});
        return waitForChildLine(child, {"working"}) == "working";
    }

    // The store as the kill left it: it opens, it is whole, and it holds what
    // the work allows.
    void verifyStore(const QByteArray &mode)
    {
        Database db;
        db.setDatabaseFile(workFile());
        db.setEncryptionKey(storeKeyOf(KillPassword));
        QVERIFY2(db.connect(), qPrintable(db.lastError().message()));
        QCOMPARE(db.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QCOMPARE(settingsRowsOf(db), m_settings);
        const qint64 cards = db.selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong();
        if (mode == "vacuum" || cards != 0) {
            QCOMPARE(cards, m_cards);
            QCOMPARE(storeContentDigest(db), m_contents);
        }
    }

    void runKilled(const QByteArray &mode, int percent)
    {
        QProcess child;
        QVERIFY(startChild(child, mode));
        QThread::usleep(qMax<qint64>(0, m_fullRunMs.value(mode) * percent * 10));
        child.kill();
        QVERIFY(child.waitForFinished(StateWaitMs));
        const bool journal = QFileInfo::exists(workFile() + QStringLiteral("-journal"));
        qInfo("%s killed at %d%%: %s, journal %s", mode.constData(), percent,
              child.readAllStandardOutput().contains("done") ? "finished" : "unfinished", journal ? "left" : "none");
        verifyStore(mode);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_original = m_dir.filePath(QStringLiteral("original"));
        Database db;
        db.setDatabaseFile(m_original);
        db.setEncryptionKey(storeKeyOf(KillPassword));
        db.createDatabase();
        createFirstRunTables(db);
        db.begin();
        QRandomGenerator random(11);
        for (int i = 0; i < KillCards; ++i) {
            const QString name = QStringLiteral("card_%1.txt").arg(i);
            // Every card holds the marker word, which must reach no file in plain.
            insertOldTextCard(db, name, QStringLiteral("/home/me/") + name,
                              KillMarker + ' ' + wordCardText(random, UpkeepKillWords, 10));
        }
        // Every third card goes, so that a compaction has pages to give back.
        db.execute(QStringLiteral("DELETE FROM cards WHERE rowID % 3 = 0;"));
        db.commit();
        m_contents = storeContentDigest(db);
        m_settings = settingsRowsOf(db);
        m_cards = db.selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong();
        db.close();
        QVERIFY(QFileInfo(m_original).size() > 25'000'000);

        // A whole run of each first: it works, and tells how long it takes.
        for (const QByteArray &mode : {QByteArray("vacuum"), QByteArray("deleteall")}) {
            QProcess child;
            QVERIFY(startChild(child, mode));
            QElapsedTimer clock;
            clock.start();
            QVERIFY(child.waitForFinished(120000));
            m_fullRunMs.insert(mode, clock.elapsed());
            QCOMPARE(child.exitCode(), 0);
            qInfo("%s of %lld cards: %lld ms", mode.constData(), m_cards, m_fullRunMs.value(mode));
        }
    }

    void killedInTheMiddle_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("percent");
        for (const char *mode : {"vacuum", "deleteall"}) {
            for (int percent = 5; percent <= 105; percent += 20)
                QTest::addRow("%s at %d%%", mode, percent) << QByteArray(mode) << percent;
        }
    }

    void killedInTheMiddle()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, percent);
        runKilled(mode, percent);
    }

    void noPlaintextReachesTheDisk_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("vacuum") << QByteArray("vacuum");
        QTest::newRow("delete all") << QByteArray("deleteall");
    }

    void noPlaintextReachesTheDisk()
    {
        QFETCH(QByteArray, mode);
        QVERIFY(filesHolding(m_dir.path(), KillMarker).isEmpty());
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.remove(QStringLiteral("SQLITE_TMPDIR"));
        QProcess child;
        QVERIFY(startChild(child, mode, environment));
        // Watched while the child works, then once more at its end.
        QStringList seen;
        QStringList holding;
        while (!child.waitForFinished(20)) {
            seen << QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            holding << filesHolding(workFolder(), KillMarker);
        }
        QCOMPARE(child.exitCode(), 0);
        seen << QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        holding << filesHolding(workFolder(), KillMarker);
        QCOMPARE(seen, QStringList());
        QCOMPARE(holding, QStringList());
    }
};

QObject *makeUpkeepKillTest()
{
    return new UpkeepKillTest;
}

#include "tst_upkeepkill.moc"
