// A program killed (kill -9) while the font-size slider is dragged: every
// value it passes is stored by a statement of its own, so whenever the
// kill comes the store passes integrity_check and holds one of the values
// passed.
#include "FontWindowFixture.h"
#include "Waits.h"

#include "platform/Database.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

class SliderKillTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;

private slots:
    void initTestCase()
    {
        m_store = storeWithOneCard();
        QVERIFY(m_store->ok);
        m_store->db().close();
    }

    void cleanupTestCase() { m_store.reset(); }

    void killedWhileDragging()
    {
        QRandomGenerator random(14);
        for (int run = 0; run < 8; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QStringLiteral(TAVREL_SLIDER_CHILD),
                        {m_store->app->databaseFile(), QString::fromLatin1(StoreFixture::Password)});
            QCOMPARE(waitForChildLine(child, {"dragging"}), QByteArray("dragging"));
            QThread::msleep(random.bounded(5, 400));
            child.kill();
            QVERIFY(child.waitForFinished(StateWaitMs));

            Database &db = m_store->db();
            QVERIFY(db.connect());
            QCOMPARE(db.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
            const QString value =
                db.selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'cardFontSize';"));
            bool number = false;
            const int size = value.toInt(&number);
            QVERIFY2(number && size >= 14 && size <= 40 && value == QString::number(size), qPrintable(value));
            qInfo("killed %d: cardFontSize %s", run, qPrintable(value));
            db.close();
        }
    }
};

QObject *makeSliderKillTest()
{
    return new SliderKillTest;
}

#include "tst_sliderkill.moc"
