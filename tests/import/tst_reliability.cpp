#include "ImportWindowFixture.h"
#include "Waits.h"

#include <QProcess>
#include <QtTest>

#include <csignal>


// The store and the originals when an import is killed or the disk fills.
class ImportReliabilityTest : public QObject
{
    Q_OBJECT

private slots:
    // Killed after its first commit, in the middle of the run: the store is
    // whole and every card in it equals its file.
    void killedInMidImport()
    {
        StoreFixture store;
        QVERIFY(store.ok);
        store.removeAllCards();
        ImportFiles files;
        const int count = 3000;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("f%1.%2").arg(i, 4, 10, QLatin1Char('0'))
                                     .arg(i % 10 == 0 ? QStringLiteral("bin") : QStringLiteral("txt"));
            QVERIFY(!files.file(name, patternBytes(1024 + i % 3072, quint32(i))).isEmpty());
        }
        store.db().close();

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(TAVREL_IMPORT_CHILD),
                    {QString::fromLatin1(StoreFixture::Password), files.folderPath(), QStringLiteral("20")});
        QByteArray said;
        QVERIFY2(waitForChildLine(child, {"committed", "finished"}, &said) == "committed", said.constData());
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(StateWaitMs));
        said += child.readAllStandardOutput();
        QVERIFY2(!said.contains("finished"), "the import ended before it was killed");

        QVERIFY(store.db().connect());
        QCOMPARE(store.db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        const int cards = verifyCardsEqualTheirFiles(store.db());
        QVERIFY2(cards > 0 && cards < count, qPrintable(QString::number(cards)));
    }

    // The store fills up in mid-import (its page limit): the walk ends, the
    // cards stored before stay, the banner says how many were not imported
    // and why, and the originals keep their bytes and dates.
    void aFullDiskEndsTheWalk()
    {
        ImportWindowFixture import;
        QVERIFY(import.ok());
        ImportFiles files;
        QStringList paths;
        QStringList dates;
        for (int i = 0; i < 40; ++i) {
            paths << files.file(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')), patternBytes(64 * 1024, i));
            dates << fileDates(paths.last());
        }
        Database &db = import.store->db();
        const qint64 pages = db.selectValue(QStringLiteral("PRAGMA page_count;")).toLongLong();
        // Room for about ten of the files (17 pages each); a step for each file.
        db.execute(QStringLiteral("PRAGMA max_page_count = %1;").arg(pages + 10 * 17));
        import.importer()->setStepMilliseconds(0);
        import.run(paths);
        const bool ended = import.waitForImport();
        db.execute(QStringLiteral("PRAGMA max_page_count = 1073741823;"));
        QVERIFY(ended);

        const int stored = verifyCardsEqualTheirFiles(db);
        QVERIFY2(stored > 0 && stored < paths.size(), qPrintable(QString::number(stored)));
        for (int i = 0; i < stored; ++i)
            QCOMPARE(import.cardNames().at(i), QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')));
        const QString banner = import.window->bannerMessage();
        const QString told = QStringLiteral("Import stopped: %1 of %2 files not imported.\r\n"
                                            "Cannot write to disk. The disk is full.\r\n\r\n")
                                 .arg(paths.size() - stored)
                                 .arg(paths.size());
        QVERIFY2(banner.startsWith(told), qPrintable(banner));
        QVERIFY2(banner.endsWith(QStringLiteral("\r\n\r\nClick me to close.")), qPrintable(banner));
        // Where the banner leaves out the names, the message says them.
        const QString names =
            QStringLiteral("Not imported: f%1.txt (not saved), ").arg(stored, 2, 10, QLatin1Char('0'));
        if (!banner.contains(names))
            QTRY_VERIFY(!import.store->messages.isEmpty() && import.store->messages.last().startsWith(told + names));
        QCOMPARE(import.app().cardCount(), stored);
        QVERIFY(!import.window->importingIsRunning());
        for (int i = 0; i < paths.size(); ++i) {
            QFile file(paths.at(i));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), patternBytes(64 * 1024, i));
            QCOMPARE(fileDates(paths.at(i)), dates.at(i));
        }
    }
};

QObject *makeImportReliabilityTest()
{
    return new ImportReliabilityTest;
}

#include "tst_reliability.moc"
