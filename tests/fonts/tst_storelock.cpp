/*
 * Shows that when a second connection holds the write lock, changing the size, the wrap mode and
 * the font still changes the window but leaves the stored values as they were and posts no
 * message. Once the lock is released, the same changes are written. One window and one store
 * fixture are shared, and the window's connection gets a short busy timeout so a blocked write
 * gives up quickly.
 */
#include "FontWindowFixture.h"

#include "platform/DataView.h"
#include "platform/PictureCanvas.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

// A store that refuses the writes, locked by another connection: a size
// step, a wrap switch and a font commit take effect, store nothing and tell
// nothing; once the lock is gone the next change is stored.
class StoreLockTest : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase; its database connection is the one the window writes through.
    std::unique_ptr<StoreFixture> m_store;

    // Reads one setting from the store.
    QString stored(const QString &name) { return storedSetting(*m_store, name); }

private slots:
    void initTestCase()
    {
        m_store = storeWithOneCard();
        QVERIFY(m_store->ok);
        // The window's connection waits only briefly for a lock.
        m_store->db().close();
        // 50 ms is the wait before a write against a held lock gives up, short enough that each
        // refused write barely slows the test.
        m_store->db().setBusyTimeout(50);
        // Connected again after the timeout is set, before the window opens on it.
        QVERIFY(m_store->db().connect());
    }

    void cleanupTestCase()
    {
        closeMainWindow();
        m_store.reset();
    }

    void aLockedStoreKeepsItsValues()
    {
        // A known font, stored before the window opens, to compare against after the commit.
        setStoredSetting(*m_store, QStringLiteral("cardFont"), QStringLiteral("Glacier"));
        winMain *window = openActiveFontWindow(*m_store);
        QVERIFY(window);
        fillTestFonts(window);
        window->ListboxFonts->setListIndex(7);
        // The stored values before the lock, which must not change while it is held.
        QCOMPARE(stored(QStringLiteral("cardFontSize")), QStringLiteral("14"));
        QCOMPARE(stored(QStringLiteral("wrapTextTF")), QStringLiteral("True"));

        // A second connection to the same store; BEGIN IMMEDIATE takes SQLite's write lock and
        // keeps it until the ROLLBACK.
        std::unique_ptr<Database> other = m_store->db().cloneUnconnected();
        other->setBusyTimeout(50);
        QVERIFY(other->connect());
        other->execute(QStringLiteral("BEGIN IMMEDIATE;"));

        // One pass of the three changes by keys: Ctrl+Shift+Plus steps the size, Return on the
        // Wrap button switches the mode, and Return, Down, Return in the font field picks the next
        // font in the list.
        auto changeAll = [window] {
            window->CanBtnWrapText->setFocus();
            QTest::keyClick(window->CanBtnWrapText, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::keyClick(window->CanBtnWrapText, Qt::Key_Return);
            window->TextFieldFontSelected->setFocus();
            QTest::keyClick(window->TextFieldFontSelected, Qt::Key_Return); // opens the list
            QTest::keyClick(window->TextFieldFontSelected, Qt::Key_Down);
            QTest::keyClick(window->TextFieldFontSelected, Qt::Key_Return); // commits
        };
        changeAll();
        // In force on screen...
        QCOMPARE(m_store->app->fontSize(), 15);
        QCOMPARE(window->wrapText(), QStringLiteral("False"));
        QCOMPARE(window->fontPane()->currentSelectedFont(), QStringLiteral("Harbor Text"));
        QCOMPARE(window->TextFieldFontSelected->text(), QStringLiteral("Harbor Text"));
        QVERIFY(waitForLayout(window));
        QVERIFY(window->cardDataTextAreaWrapNoWrap->isVisible());
        // The no-wrap area is the one shown because the wrap mode switched from True to False.
        QCOMPARE(window->cardDataTextAreaWrapNoWrap->font().pixelSize(), 15);
        QCOMPARE(window->cardDataTextAreaWrapNoWrap->font().family(), QStringLiteral("Harbor Text"));
        // ... not stored, and not told.
        QCOMPARE(stored(QStringLiteral("cardFontSize")), QStringLiteral("14"));
        QCOMPARE(stored(QStringLiteral("wrapTextTF")), QStringLiteral("True"));
        QCOMPARE(stored(QStringLiteral("cardFont")), QStringLiteral("Glacier"));
        // A refused write is dropped without any message to the user.
        QVERIFY(m_store->messages.isEmpty());

        // Releasing the lock lets the next pass write.
        other->execute(QStringLiteral("ROLLBACK;"));
        changeAll();
        // The second pass steps on from the 15 shown on screen, not the 14 stored, so 16 is
        // stored.
        QCOMPARE(stored(QStringLiteral("cardFontSize")), QStringLiteral("16"));
        // The mode switched back from False to True, so the stored value reads as before.
        QCOMPARE(stored(QStringLiteral("wrapTextTF")), QStringLiteral("True"));
        // Down moved one entry past Harbor Text.
        QCOMPARE(stored(QStringLiteral("cardFont")), QStringLiteral("Island"));
        QVERIFY(m_store->messages.isEmpty());
    }
};

// Each call gives a fresh test object with its own store.
QObject *makeStoreLockTest()
{
    return new StoreLockTest;
}

#include "tst_storelock.moc"
