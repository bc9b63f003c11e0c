#include "StoreFixture.h"
#include "Waits.h"

#include "cardview/CardSave.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>

// A save killed at any moment leaves the store whole and the card holding the
// text before or the text after, never a mix: a child process saves a large
// card in a loop, two texts taking turns, and is killed by SIGKILL at random
// moments.

namespace {

const char *const SaveLoopVariable = "TAVREL_TEST_SAVE_LOOP_CARD";

QString reliabilityText(int which)
{
    // Two texts of 1,000,000 characters in 80-column lines, different all
    // through, with quotes and letters outside ASCII.
    const QString line = which == 0 ? QStringLiteral("it's the first text, caf\u00E9, line ")
                                    : QStringLiteral("\u00FCber the second 'text', line ");
    QString text;
    text.reserve(1'000'100);
    for (int n = 0; text.size() < 1'000'000; ++n)
        text += (line + QString::number(n)).leftJustified(79, QLatin1Char('.')) + QLatin1Char('\n');
    text.truncate(1'000'000);
    return text;
}

} // namespace

// The child's part: saves the card in the loop until it is killed.
int runSaveLoopIfAsked()
{
    const QByteArray card = qgetenv(SaveLoopVariable);
    if (card.isEmpty())
        return -1;
    App app;
    app.setDatabaseFile(Paths::databaseFile());
    Database db;
    db.setDatabaseFile(app.databaseFile());
    app.setPassword(app.m_encryptPW(QString::fromLatin1(StoreFixture::Password)));
    db.setEncryptionKey(app.databaseKey());
    if (!db.connect())
        return 2;
    const QString texts[] = {reliabilityText(0), reliabilityText(1)};
    for (int n = 0;; ++n) {
        CardSave::writeText(db, card.toLongLong(), texts[n % 2], texts[n % 2].toUtf8(), QDateTime::currentDateTime());
        if (n == 1) {
            std::printf("saving\n");
            std::fflush(stdout);
        }
    }
}

class ReliabilityTest : public QObject
{
    Q_OBJECT

private slots:
    void aKilledSaveLeavesOneTextOrTheOther()
    {
        StoreFixture store;
        QVERIFY(store.ok);
        const QByteArray first = reliabilityText(0).toUtf8();
        const QByteArray second = reliabilityText(1).toUtf8();
        const qint64 id = store.addCard(QStringLiteral("big.txt"), QStringLiteral("/p/big.txt"), first);
        store.db().close();

        int seenFirst = 0;
        int seenSecond = 0;
        int cutShort = 0; // kills that left a journal behind: mid-save
        for (int round = 0; round < 20; ++round) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(SaveLoopVariable), QString::number(id));
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), {});
            QCOMPARE(waitForChildLine(child, {"saving"}), QByteArray("saving")); // it has saved twice
            QTest::qWait(QRandomGenerator::global()->bounded(1, 250));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(StateWaitMs));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            // The next opening rolls back what the kill cut short.
            if (QFileInfo::exists(Paths::databaseFile() + QStringLiteral("-journal")))
                ++cutShort;
            QVERIFY(store.db().connect());
            QCOMPARE(store.db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
            Query q = store.db().select(QStringLiteral("SELECT cardDataText, p_size FROM cards WHERE rowID = ?;"), {id});
            QVERIFY(q.next());
            const QByteArray text = q.bytes(0);
            QVERIFY2(text == first || text == second, qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(text.size())));
            (text == first ? seenFirst : seenSecond) += 1;
            q = Query();
            store.db().close();
        }
        qInfo("killed 20 times, %d of them in the middle of a save: the first text %d times, the second %d times",
              cutShort, seenFirst, seenSecond);
        QVERIFY(store.db().connect());
    }
};

QObject *makeReliabilityTest()
{
    return new ReliabilityTest;
}

#include "tst_reliability.moc"
