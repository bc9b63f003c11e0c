// File > Vacuum over a real encrypted store and the real main window: the
// sheet's layout and size line, the running banner and its dots, when the
// sheet may close, a real compaction that a reader holds up for a while
// (the seconds go on meanwhile), failures with their text and message, and
// a quit in the middle of a compaction.
#include "CardWindowFixture.h"
#include "DesktopFonts.h"
#include "HeldRead.h"
#include "QuotaVfs.h"
#include "StoreKeys.h"
#include "Waits.h"
#include "platform/ModeTimer.h"
#include "platform/SheetBanner.h"
#include "platform/SystemMemory.h"
#include "upkeep/CardDeletionStore.h"
#include "upkeep/Compaction.h"
#include "upkeep/StoreVacuum.h"
#include "upkeep/winConfirmVacuum_MACOS_sheet.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

using VacuumSheet = winConfirmVacuum_MACOS_sheet;

class CompactionSheetTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;
    winMain *m_window = nullptr;
    bool m_oldQuitOnLastWindowClosed = true;

    App &app() { return *m_store->app; }
    QString file() const { return m_store->app->databaseFile(); }

    QPointer<VacuumSheet> openSheet()
    {
        m_window->_FileVacuum_Action();
        QPointer<VacuumSheet> sheet = VacuumSheet::openSheet();
        if (sheet && !QTest::qWaitForWindowExposed(sheet))
            qWarning("the sheet was not shown");
        return sheet;
    }

    // Start Vacuum, then the thread's start at once rather than after 3 s.
    static void startNow(VacuumSheet *sheet)
    {
        QTest::mouseClick(sheet->PushButtonVacuum, Qt::LeftButton);
        sheet->TimerStartVacuum->setMode(ModeTimer::Mode::Off);
        sheet->TimerStartVacuum_Action();
    }

    static QString bannerLastLine(const VacuumSheet *sheet)
    {
        return sheet->p_bannerMessage.split(QStringLiteral("\r\n")).last();
    }

    // Cards with every third one deleted: free pages for a compaction.
    void fillWithGaps(int cards)
    {
        m_store->db().begin();
        QList<qint64> ids;
        for (int i = 0; i < cards; ++i)
            ids << m_store->addCard(QStringLiteral("card%1.txt").arg(i), QStringLiteral("/p/card%1").arg(i),
                                    QByteArray("quince ").repeated(400) + QByteArray::number(i));
        // Deleted once all are in, so that their pages stay free.
        for (int i = 0; i < cards; i += 3)
            CardDeletionStore::deleteCard(m_store->db(), ids.at(i));
        m_store->db().commit();
    }

    qint64 cardCount() { return m_store->db().selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong(); }

private slots:
    void initTestCase()
    {
        m_oldQuitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }

    void cleanupTestCase() { QGuiApplication::setQuitOnLastWindowClosed(m_oldQuitOnLastWindowClosed); }

    void init()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        fillWithGaps(90);
        m_window = openFreshMainWindow(*m_store);
        QVERIFY(m_window);
    }

    void cleanup()
    {
        if (m_window)
            QVERIFY(QTest::qWaitFor([this] { return !m_window->Thread_vacuum->isRunning(); }, StateWaitMs));
        closeMainWindow();
        m_window = nullptr;
        m_store.reset();
    }

    void opensWithItsLayoutAndTheSize()
    {
        QPointer<VacuumSheet> sheet = openSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->size(), QSize(518, 344));
        QCOMPARE(sheet->minimumSize(), sheet->maximumSize());
        QVERIFY(sheet->isModal() || sheet->windowModality() == Qt::WindowModal);
        QCOMPARE(sheet->WindowTitleLabel->text(), QStringLiteral("Vacuum?"));
        QCOMPARE(sheet->LabelWarning->text(),
                 QStringLiteral("Vacuuming takes several minutes per GB and returns unsued space back to the "
                                "operating system.  Please wait during this operation."));
        QCOMPARE(sheet->LabelWarning->palette().color(QPalette::WindowText), QColor(0xFF, 0x26, 0x00));
        QCOMPARE(sheet->LabelDatabaseSize->text(),
                 StoreVacuum::sizeLine(quint64(QFileInfo(file()).size())));
        QVERIFY(sheet->LabelDatabaseSize->text().endsWith(QStringLiteral(" KB")));
        QCOMPARE(sheet->PushButtonVacuum->text(), QStringLiteral("Start Vacuum"));
        QCOMPARE(sheet->PushButtonVacuum->geometry(), QRect(114, 304, 158, 20));
        QCOMPARE(sheet->PushButtonCancel->geometry(), QRect(303, 304, 80, 20));
        QCOMPARE(sheet->CanvasBanner->geometry(), QRect(32, 134, 466, 147));
        QVERIFY(!sheet->CanvasBanner->isVisible());
        QVERIFY(!sheet->ProgressBarVacuum->isVisible());
        QCOMPARE(sheet->ProgressBarVacuum->maximum(), 0); // indeterminate
        QTRY_VERIFY(sheet->PushButtonCancel->hasFocus());

        // Return presses only the focused button: Cancel closes.
        QTest::keyClick(sheet->PushButtonCancel, Qt::Key_Return);
        QTRY_VERIFY(!sheet);
        QCOMPARE(app().vacuumState(), App::VacuumState::None);
    }

    void anUnreadableLengthShowsTheLineAlone()
    {
        app().setDatabaseFile(file() + QStringLiteral(".gone"));
        QPointer<VacuumSheet> sheet = openSheet();
        QCOMPARE(sheet->LabelDatabaseSize->text(), QStringLiteral("Your database size is "));
        sheet->reject();
        app().setDatabaseFile(Paths::databaseFile());
    }

    void theDotsCycleOnEachTick()
    {
        QPointer<VacuumSheet> sheet = openSheet();
        QTest::mouseClick(sheet->PushButtonVacuum, Qt::LeftButton);
        QVERIFY(!sheet->PushButtonVacuum->isEnabled());
        QVERIFY(!sheet->PushButtonCancel->isEnabled());
        QCOMPARE(sheet->Timer_countSeconds->mode(), ModeTimer::Mode::Multiple);
        QCOMPARE(sheet->TimerStartVacuum->mode(), ModeTimer::Mode::Single);
        sheet->Timer_countSeconds->setMode(ModeTimer::Mode::Off);
        sheet->TimerStartVacuum->setMode(ModeTimer::Mode::Off);
        QStringList lines;
        for (int tick = 0; tick < 4; ++tick) {
            sheet->Timer_countSeconds_Action();
            lines << bannerLastLine(sheet);
            QCOMPARE(sheet->p_bannerMessage.split(QStringLiteral("\r\n")).first(),
                     StoreVacuum::startLine(sheet->p_startTime.time()));
        }
        QCOMPARE(lines, (QStringList{"Vacuuming .", "Vacuuming . .", "Vacuuming . . .", "Vacuuming ."}));
        QVERIFY(sheet->CanvasBanner->isVisible());
        QVERIFY(sheet->ProgressBarVacuum->isVisible());
        // No compaction was started: Esc closes.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        QVERIFY(!m_window->Thread_vacuum->isRunning());
    }

    // Too little free memory for the copy the compaction builds: refused
    // before anything starts, saying how much it needs; the sheet stays usable.
    void tooLittleMemoryIsRefusedWithWhatItNeeds()
    {
        const quint64 size = quint64(QFileInfo(file()).size());
        SystemMemory::setAvailableSource([size] { return std::optional<quint64>(size); });
        QPointer<VacuumSheet> sheet = openSheet();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->PushButtonVacuum, Qt::LeftButton);
        SystemMemory::setAvailableSource({});
        QCOMPARE(m_store->messages.size(), 1);
        QVERIFY2(m_store->messages.first().startsWith(QStringLiteral("Vacuum needs about ")),
                 qPrintable(m_store->messages.first()));
        QVERIFY(sheet->PushButtonVacuum->isEnabled());
        QVERIFY(sheet->PushButtonCancel->isEnabled());
        QVERIFY(!sheet->TimerStartVacuum->isArmed());
        QVERIFY(!m_window->Thread_vacuum->isRunning());
        QCOMPARE(app().vacuumState(), App::VacuumState::None);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
    }

    void closingInTheFirstSecondsStartsNothing_data()
    {
        QTest::addColumn<bool>("byBanner");
        QTest::newRow("Esc") << false;
        QTest::newRow("banner click") << true;
    }

    void closingInTheFirstSecondsStartsNothing()
    {
        QFETCH(bool, byBanner);
        m_store->db().close();
        const QByteArray bytes = fileBytesOf(file());
        QVERIFY(m_store->db().connect());
        QPointer<VacuumSheet> sheet = openSheet();
        QTest::mouseClick(sheet->PushButtonVacuum, Qt::LeftButton);
        QTRY_VERIFY(sheet->CanvasBanner->isVisible()); // the first tick, a second on
        if (byBanner)
            QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
        else
            QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        QTest::qWait(3000);
        QVERIFY(!m_window->Thread_vacuum->isRunning());
        QCOMPARE(app().vacuumState(), App::VacuumState::None);
        m_store->db().close();
        QCOMPARE(fileBytesOf(file()), bytes);
        QVERIFY(m_store->db().connect());
    }

    // The whole compaction: a reader holds it up until the seconds have gone
    // on, and nothing closes the sheet meanwhile; then the store is smaller,
    // with the same cards, and the window's connection reads it.
    void aRealCompaction()
    {
        const QByteArray contents = storeContentDigest(m_store->db());
        const qint64 cards = cardCount();
        const qint64 before = QFileInfo(file()).size();
        std::unique_ptr<Database> reader = m_store->db().cloneUnconnected();
        QVERIFY(reader->connect());
        auto readLock = std::make_unique<Query>(reader->select(QStringLiteral("SELECT rowID FROM cards;")));
        QVERIFY(readLock->next());
        // The compaction waits for the reader as long as the test waits for
        // a state, not the seconds of its busy timeout.
        m_window->compaction()->setBusyTimeoutMs(StateWaitMs);

        QPointer<VacuumSheet> sheet = openSheet();
        QCOMPARE(sheet->LabelDatabaseSize->text(), StoreVacuum::sizeLine(quint64(before)));
        const QDateTime clicked = QDateTime::currentDateTime();
        QTest::mouseClick(sheet->PushButtonVacuum, Qt::LeftButton);
        // The thread starts three seconds after Start; its compaction tells
        // its state once connected.
        QVERIFY(QTest::qWaitFor([this] { return app().vacuumState() != App::VacuumState::None; }, StateWaitMs));
        QVERIFY(m_window->Thread_vacuum->isRunning());
        QCOMPARE(app().vacuumState(), App::VacuumState::Vacuuming);
        // The reader goes once the running line has moved on: the seconds go
        // on while the compaction is held up (it cannot end before that).
        QStringList running;
        while (app().vacuumState() == App::VacuumState::Vacuuming) {
            const QString line = bannerLastLine(sheet);
            if (running.isEmpty() || running.last() != line)
                running << line;
            if (running.size() >= 2)
                readLock.reset();
            // Nothing closes the sheet while it runs.
            QTest::keyClick(sheet, Qt::Key_Escape);
            QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
            QVERIFY(sheet && sheet->isVisible());
            QTest::qWait(100);
        }
        QVERIFY2(running.size() >= 2, qPrintable(running.join(QStringLiteral(" | "))));

        QVERIFY(QTest::qWaitFor([&sheet] { return !sheet->Timer_countSeconds->isArmed(); }, StateWaitMs));
        QCOMPARE(app().vacuumState(), App::VacuumState::Complete);
        const QStringList banner = sheet->p_bannerMessage.split(QStringLiteral("\r\n"));
        QCOMPARE(banner.size(), 3);
        QCOMPARE(banner.at(0), StoreVacuum::startLine(sheet->p_startTime.time()));
        // The seconds from Start to the outcome: at least the three before
        // the start, at most those the test saw.
        QCOMPARE(banner.at(1), StoreVacuum::elapsedLine(sheet->p_elapsedTime));
        QVERIFY2(sheet->p_elapsedTime >= 3 && sheet->p_elapsedTime <= clicked.secsTo(QDateTime::currentDateTime()),
                 qPrintable(banner.at(1)));
        QCOMPARE(banner.at(2), QStringLiteral("Vacuum complete. Click me to close."));
        QVERIFY(!sheet->ProgressBarVacuum->isVisible());
        QVERIFY(m_store->messages.isEmpty());

        QVERIFY(QFileInfo(file()).size() < before);
        // The sheet shows the size the compaction left.
        QCOMPARE(sheet->LabelDatabaseSize->text(), StoreVacuum::sizeLine(quint64(QFileInfo(file()).size())));
        QCOMPARE(cardCount(), cards);
        QCOMPARE(storeContentDigest(m_store->db()), contents);
        QCOMPARE(m_store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));

        QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&sheet] { return !sheet; }, StateWaitMs));

        // A second compaction in the same run starts from its own state.
        sheet = openSheet();
        startNow(sheet);
        QVERIFY(QTest::qWaitFor([&sheet] { return !sheet->Timer_countSeconds->isArmed(); }, StateWaitMs));
        QCOMPARE(bannerLastLine(sheet), QStringLiteral("Vacuum complete. Click me to close."));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&sheet] { return !sheet; }, StateWaitMs));
    }

    // The last banner, in each desktop font the sheet may be drawn in: the
    // start, the time it took and the outcome, each whole. On a banner too
    // low for all three even at its smallest size, at every height down to
    // room for one line, the sentences it draws are the first of the
    // outcome, the time it took and the start (in that order), each whole,
    // in the message's order, an ellipsis line standing for those left out.
    void theLastBannerIsWholeInEveryFont_data() { addDesktopFamilyRows(); }

    void theLastBannerIsWholeInEveryFont()
    {
        QFETCH(DesktopFont, font);
        TAVREL_DESKTOP_FONT(font);
        const ApplicationFont applied(QFont(font.family, 10));
        QPointer<VacuumSheet> sheet = openSheet();
        QVERIFY(sheet);
        startNow(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->Timer_countSeconds->isArmed(), 15000);
        SheetBanner *banner = sheet->CanvasBanner;
        QCOMPARE(QFontInfo(banner->font()).family(), font.family);
        const QStringList sentences = sheet->p_bannerMessage.split(QStringLiteral("\r\n"));
        QCOMPARE(sentences.size(), 3);
        QCOMPARE(sentences.last(), QStringLiteral("Vacuum complete. Click me to close."));
        QCOMPARE(banner->lineTexts().join(QString()), sentences.join(QString())); // wrapped lines read together

        const QList<int> keptOrder{2, 1, 0};
        const QSize size = banner->size();
        bool someLeftOut = false;
        for (int height = size.height(); height >= 4; --height) {
            banner->resize(size.width(), height);
            const QStringList lines = banner->lineTexts();
            const QString drawn = lines.join(QString()).remove(QChar(0x2026));
            qsizetype kept = 0;
            for (const QString &sentence : sentences)
                kept += drawn.contains(sentence) ? 1 : 0;
            QList<int> expected = keptOrder.first(qMax<qsizetype>(1, kept));
            std::sort(expected.begin(), expected.end());
            QString whole;
            for (const int sentence : expected)
                whole += sentences.at(sentence);
            const QString shown = QStringLiteral("%1 px high: %2").arg(height).arg(lines.join(QLatin1Char('|')));
            QVERIFY2(drawn == whole, qPrintable(shown));
            QVERIFY2(kept == sentences.size() || lines.size() == 1 || lines.contains(QString(QChar(0x2026))),
                     qPrintable(shown));
            someLeftOut = someLeftOut || kept < sentences.size();
        }
        banner->resize(size);
        QVERIFY(someLeftOut);
        QTest::mouseClick(banner, Qt::LeftButton);
        QTRY_VERIFY(!sheet);
    }

    void failuresAreShown_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong key") << "wrong key" << "file is encrypted or is not a database";
        QTest::newRow("missing file") << "missing file" << "does not exist";
        QTest::newRow("a writer holds the lock") << "lock held" << "database is locked";
        QTest::newRow("full disk") << "full disk" << "database or disk is full";
    }

    void failuresAreShown()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        const qint64 cards = cardCount();
        const QString storeFile = file();
        const SecretBytes password = app().password();
        m_store->db().close();
        const QByteArray bytes = fileBytesOf(storeFile);
        QVERIFY(m_store->db().connect());
        std::unique_ptr<Database> writer;
        std::unique_ptr<QuotaVfs> quota;
        if (cause == QLatin1String("wrong key"))
            app().setPassword(app().m_encryptPW(QStringLiteral("Not-the-password1")));
        if (cause == QLatin1String("missing file"))
            app().setDatabaseFile(storeFile + QStringLiteral(".gone"));
        if (cause == QLatin1String("lock held")) {
            writer = m_store->db().cloneUnconnected();
            QVERIFY(writer->connect());
            writer->begin();
        }
        if (cause == QLatin1String("full disk"))
            quota = std::make_unique<QuotaVfs>(16 * 1024); // the compaction's connection is made after it

        QPointer<VacuumSheet> sheet = openSheet();
        startNow(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->Timer_countSeconds->isArmed(), 15000);

        QCOMPARE(app().vacuumState(), App::VacuumState::Error);
        QCOMPARE(bannerLastLine(sheet), QStringLiteral("Vacuum failed. Click me to close."));
        QVERIFY(sheet->p_bannerMessage.contains(QStringLiteral("Elapsed Time    ")));
        QVERIFY(!sheet->ProgressBarVacuum->isVisible());
        QCOMPARE(m_store->messages.size(), 1);
        QVERIFY2(m_store->messages.first().startsWith(QStringLiteral("Vacuum failed: ")), qPrintable(m_store->messages.first()));
        QVERIFY2(m_store->messages.first().contains(reason), qPrintable(m_store->messages.first()));
        QVERIFY(m_store->messages.first().contains(QStringLiteral("The card store is unchanged.")));

        QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
        QTRY_VERIFY(!sheet);
        if (writer)
            writer->rollback();
        writer.reset();
        quota.reset();
        app().setPassword(password);
        app().setDatabaseFile(storeFile);
        m_store->db().close();
        QCOMPARE(fileBytesOf(storeFile), bytes);
        QVERIFY(!QFileInfo::exists(storeFile + QStringLiteral("-journal")));
        QVERIFY(m_store->db().connect());
        QCOMPARE(cardCount(), cards);

        // A later compaction works.
        m_store->messages.clear();
        sheet = openSheet();
        startNow(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->Timer_countSeconds->isArmed(), 10000);
        QCOMPARE(app().vacuumState(), App::VacuumState::Complete);
        QVERIFY(m_store->messages.isEmpty());
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
    }

    // Quitting asks the compaction to stop and waits until it has ended:
    // here a reader on a thread of its own holds it up until the test lets
    // the reader go, after the quit has returned.
    void theQuitWaitsForTheCompaction()
    {
        const QByteArray contents = storeContentDigest(m_store->db());
        HeldRead reader(file(), app().databaseKey());
        QVERIFY(reader.waitUntilHeld(StateWaitMs));
        QPointer<VacuumSheet> sheet = openSheet();
        startNow(sheet);
        QTRY_COMPARE(app().vacuumState(), App::VacuumState::Vacuuming);
        m_window->compaction()->stopAndWait();
        // The reader still holds the store: the compaction was stopped, not
        // done.
        QCOMPARE(app().vacuumState(), App::VacuumState::Error);
        reader.release();
        // Rolled back, never half done.
        QTRY_VERIFY(!m_window->Thread_vacuum->isRunning());
        QCOMPARE(storeContentDigest(m_store->db()), contents);
        QCOMPARE(m_store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->Timer_countSeconds->isArmed(), 5000);
        m_store->messages.clear();
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
    }
};

QObject *makeCompactionSheetTest()
{
    return new CompactionSheetTest;
}

#include "tst_compactionsheet.moc"
