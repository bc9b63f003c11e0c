// A program killed (kill -9) in the middle of a password change: a child
// process re-keys a store of some 30 MB through the change's own path and is
// killed at points spread over the re-key, and once right after its journal
// is complete while the store is partly rewritten. Afterwards exactly one of
// the two passwords opens the store: the old one until the re-key has
// committed (the next open rolls the journal back), the new one after; the
// store passes integrity_check and holds every card and setting as before,
// also when the other password was tried first.
#include "MadeUpData.h"
#include "Waits.h"
#include "StoreKeys.h"
#include "platform/Database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QString KillOldPassword = QStringLiteral("Old-Passw0rd!");
const QString KillNewPassword = QStringLiteral("New-Passw0rd?");
constexpr int KillStoreCards = 8000;
constexpr qint64 KillPageSize = 4096;
// A page in the journal: its number, the page, a checksum.
constexpr qint64 KillJournalRecord = KillPageSize + 8;

const char *const KillWords[] = {"amber", "basalt", "cinder", "delta", "fjord", "glacier", "harbor",
                                 "island", "juniper", "kestrel", "lagoon", "meadow", "nectar", "onyx"};

qint64 killFileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

// How many pages of the file differ from the same pages of the original.
qint64 pagesChanged(const QString &path, const QString &original)
{
    QFile a(path);
    QFile b(original);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return -1;
    qint64 changed = 0;
    while (!b.atEnd()) {
        if (a.read(KillPageSize) != b.read(KillPageSize))
            ++changed;
    }
    return changed;
}

} // namespace

class RekeyKillTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_original;
    QByteArray m_contents;
    qint64 m_pages = 0;
    qint64 m_rekeyMs = 0;

    QString workFile() const { return m_dir.filePath(QStringLiteral("work")); }
    QString journal() const { return workFile() + QStringLiteral("-journal"); }

    // A fresh copy of the original store, and a child about to re-key it.
    bool startChild(QProcess &child)
    {
        QFile::remove(workFile());
        QFile::remove(journal());
        if (!QFile::copy(m_original, workFile()))
            return false;
        child.start(QStringLiteral(TAVREL_REKEY_CHILD), {workFile(), KillOldPassword, KillNewPassword});
        return waitForChildLine(child, {"rekeying"}) == "rekeying";
    }

    struct Afterwards
    {
        bool hotJournal = false;
        qint64 changed = 0;
    };

    // What the kill left: a journal that the next open rolls back, and how
    // much of the store was rewritten.
    Afterwards afterwards()
    {
        Afterwards state;
        state.hotJournal = killFileSize(journal()) > 0;
        state.changed = pagesChanged(workFile(), m_original);
        return state;
    }

    // Exactly the password expected opens the store, tried after the other
    // one or before it; the store is whole and holds what it held.
    void verifyOneKeyOpens(const Afterwards &state, bool otherFirst)
    {
        QVERIFY(state.changed >= 0);
        // Until the commit removes the journal, the old pages come back;
        // after it every page is written with the new key.
        const bool committed = !state.hotJournal && state.changed > 0;
        if (committed)
            QCOMPARE(state.changed, m_pages);
        const QString expected = committed ? KillNewPassword : KillOldPassword;
        const QString other = committed ? KillOldPassword : KillNewPassword;

        Database db;
        db.setDatabaseFile(workFile());
        if (otherFirst) {
            db.setEncryptionKey(storeKeyOf(other));
            QVERIFY(!db.connect());
            QCOMPARE(db.lastError().kind(), DatabaseErrorKind::WrongKey);
        }
        db.setEncryptionKey(storeKeyOf(expected));
        QVERIFY2(db.connect(), qPrintable(db.lastError().message()));
        QCOMPARE(db.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QCOMPARE(storeContentDigest(db), m_contents);
        db.close();
        if (!otherFirst) {
            db.setEncryptionKey(storeKeyOf(other));
            QVERIFY(!db.connect());
            QCOMPARE(db.lastError().kind(), DatabaseErrorKind::WrongKey);
        }
    }

private slots:
    void initTestCase()
    {
        m_original = m_dir.filePath(QStringLiteral("original"));
        Database db;
        db.setDatabaseFile(m_original);
        db.setEncryptionKey(storeKeyOf(KillOldPassword));
        db.createDatabase();
        createFirstRunTables(db);
        db.begin();
        QRandomGenerator random(7);
        for (int i = 0; i < KillStoreCards; ++i) {
            const QString name = QStringLiteral("card_%1.txt").arg(i);
            insertOldTextCard(db, name, QStringLiteral("/home/me/") + name, wordCardText(random, KillWords, 10));
        }
        db.commit();
        m_contents = storeContentDigest(db);
        db.close();
        m_pages = killFileSize(m_original) / KillPageSize;
        QVERIFY(m_pages * KillPageSize > 25'000'000);

        // A whole run first: it changes the password, and tells how long the change takes.
        QProcess child;
        QVERIFY(startChild(child));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(child.waitForFinished(120000));
        m_rekeyMs = clock.elapsed();
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(cardsOpenedWith(workFile(), KillNewPassword), KillStoreCards);
        QCOMPARE(cardsOpenedWith(workFile(), KillOldPassword), -1);
        qInfo("re-key of %lld pages through the change: %lld ms", m_pages, m_rekeyMs);
    }

    void killedAnywhereOneKeyOpens_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("otherFirst");
        for (int percent = 4; percent <= 112; percent += 9)
            QTest::newRow(qPrintable(QStringLiteral("at %1%").arg(percent))) << percent << bool(percent % 2);
    }

    void killedAnywhereOneKeyOpens()
    {
        QFETCH(int, percent);
        QFETCH(bool, otherFirst);
        QProcess child;
        QVERIFY(startChild(child));
        QThread::usleep(qMax<qint64>(0, m_rekeyMs * percent * 10));
        child.kill();
        QVERIFY(child.waitForFinished(StateWaitMs));
        const Afterwards state = afterwards();
        qInfo("killed at %d%%: journal %s, %lld of %lld pages rewritten", percent, state.hotJournal ? "left" : "gone",
              state.changed, m_pages);
        verifyOneKeyOpens(state, otherFirst);
    }

    void killedWithTheJournalCompleteAndTheStorePartlyRewritten()
    {
        // Killed as soon as the journal holds every page, or a little later
        // until the kill finds the store partly rewritten with the journal still there.
        bool hit = false;
        for (int delayMs : {0, 0, 2, 5, 10, 20, 40}) {
            QProcess child;
            QVERIFY(startChild(child));
            QElapsedTimer clock;
            clock.start();
            while (killFileSize(journal()) < m_pages * KillJournalRecord && child.state() == QProcess::Running
                   && clock.elapsed() < 60000) {
            }
            QThread::msleep(delayMs);
            child.kill();
            QVERIFY(child.waitForFinished(StateWaitMs));
            const Afterwards state = afterwards();
            qInfo("killed %d ms after the journal was complete: journal %s, %lld of %lld pages rewritten", delayMs,
                  state.hotJournal ? "left" : "gone", state.changed, m_pages);
            verifyOneKeyOpens(state, hit);
            if (state.hotJournal && state.changed > 0 && state.changed < m_pages) {
                if (hit)
                    break;
                hit = true; // once more, with the new password tried first
            }
        }
        QVERIFY(hit);
    }
};

QObject *makeRekeyKillTest()
{
    return new RekeyKillTest;
}

#include "tst_rekeykill.moc"
