#include "ByteNamedFolder.h"
#include "ExportWindowFixture.h"
#include "FoldingFolder.h"
#include "LinkedStore.h"
#include "OtherProgramLock.h"
#include "SwapAtStep.h"
#include "TextShown.h"

#include "export/ExportSummary.h"
#include "export/ExportWriter.h"
#include "export/Exporter.h"
#include "export/ListedExport.h"
#include "export/winConfirmOverwriteOriginalFiles.h"
#include "export/winExportToOriginalLocation.h"
#include "platform/Database.h"
#include "platform/EdgeLocks.h"
#include "platform/FileStatus.h"
#include "platform/Keys.h"
#include "platform/ReplacingFile.h"
#include "platform/SheetBanner.h"
#include "platform/WindowSplitter.h"
#include "shared/ResultListModel.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QAccessible>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Holds the first write that starts, at its start (on its own thread),
// until released; counts the writes started meanwhile.
class HeldFirstWrite
{
public:
    static void hold()
    {
        {
            const std::lock_guard lock(s_mutex);
            s_released = false;
        }
        s_started = 0;
        ReplacingFile::setPlacingSeam(&reached);
    }
    static void release()
    {
        ReplacingFile::setPlacingSeam(nullptr);
        {
            const std::lock_guard lock(s_mutex);
            s_released = true;
        }
        s_wake.notify_all();
    }
    static int started() { return s_started; }

private:
    static void reached(ReplacingFile::PlacingStep step)
    {
        if (step != ReplacingFile::PlacingStep::Opening || s_started++ != 0)
            return;
        std::unique_lock lock(s_mutex);
        s_wake.wait(lock, [] { return s_released; });
    }
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_wake;
    static inline bool s_released = true;
    static inline std::atomic<int> s_started{0};
};

// Every look by name as on a file system that keeps no birth times.
static int withoutBirthTimes(int folder, const char *name, int flags, unsigned int mask, struct ::statx *found)
{
    const int looked = ::statx(folder, name, flags, mask, found);
    if (looked == 0)
        found->stx_mask &= ~STATX_BTIME;
    return looked;
}

// A temporary in the folder holds that many bytes and is open no more: its
// write has ended.
static bool writtenAndClosed(const QString &folder, qint64 size)
{
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!ReplacingFile::isTemporaryName(entry.fileName()) || entry.size() != size)
            continue;
        for (const QFileInfo &open : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
            if (open.symLinkTarget() == entry.absoluteFilePath())
                return false;
        }
        return true;
    }
    return false;
}

// Export to original locations in the main window over a real encrypted
// store, writing back over real files in a temporary folder.
class OriginalLocationTest : public QObject, private ExportWindowFixture
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_originals;
    // How the confirmation answers; also what it showed at opening.
    enum class Confirm { Overwrite, Cancel, EscInField, EscOnWindow, CloseBox };
    Confirm m_confirm = Confirm::Overwrite;
    QStringList m_confirmOpenings;

    QString original(const QString &relative) const { return m_originals->filePath(relative); }

    // A file with its bytes and a modification time in the past.
    static void writeOriginal(const QString &path, const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        QVERIFY(file.setFileTime(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)), QFileDevice::FileModificationTime));
    }
    static QDateTime modified(const QString &path) { return QFileInfo(path).lastModified(); }
    // Every file and folder under the originals' folder, as relative paths.
    QStringList everything() const
    {
        QStringList found;
        QDirIterator it(m_originals->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(m_originals->path()).relativeFilePath(it.next());
        found.sort();
        return found;
    }

    static winExportToOriginalLocation *sheetOf(QDialog *dialog) { return as<winExportToOriginalLocation>(dialog); }

    static bool waitForRun(winExportToOriginalLocation *sheet)
    {
        return QTest::qWaitFor(
            [sheet] { return !sheet->Thread_exportListedCardsToOriginalLocations->isRunning(); }, 30000);
    }

    // The confirmation as the person answers it.
    void answerConfirmation(QDialog *dialog)
    {
        auto *confirm = qobject_cast<winConfirmOverwriteOriginalFiles *>(dialog);
        QVERIFY(confirm);
        m_confirmOpenings << QStringLiteral("field \"%1\", overwrite %2")
                                 .arg(confirm->TextFieldConfirm->text(),
                                      confirm->PushButtonOVERWRITE->isEnabled() ? "enabled" : "disabled");
        QTest::keyClicks(confirm->TextFieldConfirm, winConfirmOverwriteOriginalFiles::phrase());
        QVERIFY(confirm->PushButtonOVERWRITE->isEnabled());
        switch (m_confirm) {
        case Confirm::Overwrite: QTest::mouseClick(confirm->PushButtonOVERWRITE, Qt::LeftButton); break;
        case Confirm::Cancel: QTest::mouseClick(confirm->PushButtonCancel, Qt::LeftButton); break;
        case Confirm::EscInField: QTest::keyClick(confirm->TextFieldConfirm, Qt::Key_Escape); break;
        case Confirm::EscOnWindow: QTest::keyClick(confirm, Qt::Key_Escape); break;
        case Confirm::CloseBox: confirm->close(); break;
        }
        QVERIFY(!confirm->isVisible());
    }

    SingleResult exportShownCard(const std::optional<QString> &typed = std::nullopt)
    {
        return exportShownCardThrough<winExportToOriginalLocation>(&Exporter::m_filesExportToOriginalLocation, typed);
    }

    // Exports every listed card; the run's messages in order, as "key: value".
    // beforeExport runs once the sheet is open, just before Export.
    QStringList exportListed(const std::function<void(const QList<UpdateMessage> &)> &onMessages = {},
                             bool closeAtExport = false, const std::function<void()> &beforeExport = {})
    {
        QStringList posted;
        QObject scope; // the sheet's connections end with this call, also when it fails
        QPointer<winExportToOriginalLocation> kept;
        answer(QStringLiteral("winExportToOriginalLocation"), [&](QDialog *dialog) {
            auto *sheet = sheetOf(dialog);
            kept = sheet;
            QVERIFY(sheet->RadioButtonListedCards->isEnabled());
            // Recorded before the sheet applies them: a box the sheet shows
            // runs an event loop, in which the next delivery arrives.
            CooperativeThread *thread = sheet->Thread_exportListedCardsToOriginalLocations;
            const auto apply = &winExportToOriginalLocation::Thread_exportListedCardsToOriginalLocations_UserInterfaceUpdate;
            QVERIFY(disconnect(thread, &CooperativeThread::userInterfaceUpdate, sheet, apply));
            connect(thread, &CooperativeThread::userInterfaceUpdate, &scope, [&](const QList<UpdateMessage> &messages) {
                for (const UpdateMessage &m : messages)
                    posted << m.key + QStringLiteral(": ") + textOf(m);
                if (onMessages)
                    onMessages(messages);
            });
            connect(thread, &CooperativeThread::userInterfaceUpdate, sheet, apply);
            sheet->RadioButtonListedCards->setChecked(true);
            if (beforeExport)
                beforeExport();
            sheet->pbExport->click();
            if (closeAtExport) {
                sheet->close();
                return;
            }
            QVERIFY(waitForRun(sheet));
            QVERIFY(sheet->CanvasBanner->isVisible());
            const QStringList banners = posted.filter(QStringLiteral("BannerMessage: "));
            QCOMPARE(QStringLiteral("BannerMessage: ") + sheet->p_BannerMessage, banners.value(banners.size() - 1));
            QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
        });
        exporter()->m_filesExportToOriginalLocation();
        // A sheet closed during its run goes when the run has ended.
        if (!QTest::qWaitFor([&] { return kept.isNull(); }, 30000))
            qWarning("the sheet was not deleted");
        return posted;
    }

    // Exports the card, as the current card or with every listed card: the
    // listed run's messages; the current card's banner, as a message, when
    // it showed one.
    QStringList exportCard(qint64 id, bool listed)
    {
        if ((listed && !relist(true)) || !show(id))
            return {QStringLiteral("<the card was not shown>")};
        if (listed)
            return exportListed();
        const SingleResult result = exportShownCard();
        if (!result.opened)
            return {QStringLiteral("<the sheet did not open>")};
        return result.bannerShown ? QStringList{QStringLiteral("BannerMessage: ") + result.banner} : QStringList();
    }

    // The store opens anew (from its path, or that file), passes its
    // integrity check and holds that many cards.
    bool storeIsWhole(qint64 cards, const QString &file = {})
    {
        Database again;
        again.setDatabaseFile(file.isEmpty() ? app().databaseFile() : file);
        again.setEncryptionKey(app().databaseKey());
        return again.connect() && again.selectValue(QStringLiteral("PRAGMA integrity_check;")) == QStringLiteral("ok")
            && again.selectValue(QStringLiteral("select count(*) from cards;")).toLongLong() == cards;
    }

    static QString exporting(const QString &file)
    {
        return QStringLiteral("BannerMessage: Exporting ") + QDir::toNativeSeparators(file);
    }
    static QString pathNotFound(const QString &folder, const QString &name)
    {
        return QStringLiteral("Path does not exist.\r\n File not exported.\r\n") + QDir::toNativeSeparators(folder)
               + QLatin1Char('/') + name;
    }

private slots:
    void initTestCase() { QVERIFY(openWindow()); }

    void cleanupTestCase() { closeWindow(); }

    void init()
    {
        startAfresh();
        m_originals = std::make_unique<QTemporaryDir>();
        m_confirm = Confirm::Overwrite;
        m_confirmOpenings.clear();
        // The confirmation answers as m_confirm says.
        answer(QStringLiteral("winConfirmOverwriteOriginalFiles"), [this](QDialog *sheet) { answerConfirmation(sheet); });
    }

    // ---- The confirmation ----

    void onlyTheExactPhraseEnablesOverwrite_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("lower case") << "erase original files" << false;
        QTest::newRow("one letter in lower case") << "ERASE ORIGINAL FILEs" << false;
        QTest::newRow("a leading blank") << " ERASE ORIGINAL FILES" << false;
        QTest::newRow("a trailing blank") << "ERASE ORIGINAL FILES " << false;
        QTest::newRow("a double blank") << "ERASE  ORIGINAL FILES" << false;
        QTest::newRow("the phrase") << "ERASE ORIGINAL FILES" << true;
    }

    void onlyTheExactPhraseEnablesOverwrite()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        winConfirmOverwriteOriginalFiles confirm(m_window);
        confirm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&confirm));
        // Assistive technology reads the field by the instruction and the phrase.
        QCOMPARE(QAccessible::queryAccessibleInterface(confirm.TextFieldConfirm)->text(QAccessible::Name),
                 confirm.Label1->text().trimmed() + QStringLiteral("\n\n") + winConfirmOverwriteOriginalFiles::phrase());
        QCOMPARE(confirm.focusWidget(), static_cast<QWidget *>(confirm.PushButtonCancel));
        QVERIFY(!confirm.PushButtonOVERWRITE->isEnabled());
        QCOMPARE(confirm.minimumSize(), QSize(434, 284));
        QCOMPARE(confirm.maximumSize(), QSize(434, 284));
        QTest::keyClicks(confirm.TextFieldConfirm, typed);
        QCOMPARE(confirm.PushButtonOVERWRITE->isEnabled(), enabled);
        // Return and Enter never answer, from the field or the focused button.
        for (QWidget *at : {static_cast<QWidget *>(confirm.TextFieldConfirm),
                            static_cast<QWidget *>(confirm.PushButtonOVERWRITE)}) {
            if (at->isEnabled())
                at->setFocus();
            QTest::keyClick(at, Qt::Key_Return);
            QTest::keyClick(at, Qt::Key_Enter);
            QVERIFY(confirm.isVisible());
            QCOMPARE(confirm.result(), 0);
        }
        if (!enabled)
            return;
        // Any change after the phrase disables it again.
        QTest::keyClick(confirm.TextFieldConfirm, Qt::Key_S);
        QVERIFY(!confirm.PushButtonOVERWRITE->isEnabled());
        QTest::keyClick(confirm.TextFieldConfirm, Qt::Key_Backspace);
        QVERIFY(confirm.PushButtonOVERWRITE->isEnabled());
        QTest::keyClick(confirm.TextFieldConfirm, Qt::Key_Backspace);
        QVERIFY(!confirm.PushButtonOVERWRITE->isEnabled());
        QTest::keyClicks(confirm.TextFieldConfirm, QStringLiteral("S"));
        // Space on the focused button gives the answer.
        confirm.PushButtonOVERWRITE->setFocus();
        QTest::keyClick(confirm.PushButtonOVERWRITE, Qt::Key_Space);
        QVERIFY(!confirm.isVisible());
        QCOMPARE(confirm.result(), int(QDialog::Accepted));
    }

    void aCancelledConfirmationChangesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("key"); // the key on Export for the second try
        QTest::newRow("Cancel") << int(Confirm::Cancel) << int(Qt::Key_Return);
        QTest::newRow("Esc in the field") << int(Confirm::EscInField) << int(Qt::Key_Enter);
        QTest::newRow("Esc on the window") << int(Confirm::EscOnWindow) << int(Qt::Key_Space);
        QTest::newRow("the close box") << int(Confirm::CloseBox) << int(Qt::Key_Return);
    }

    void aCancelledConfirmationChangesNothing()
    {
        QFETCH(int, how);
        QFETCH(int, key);
        m_confirm = Confirm(how);
        const QString file = original(QStringLiteral("plan.txt"));
        writeOriginal(file, "the original");
        const QDateTime before = modified(file);
        addCard(QStringLiteral("other.txt"), original(QStringLiteral("other.txt")), "o");
        QVERIFY(relist(true));
        QVERIFY(show(addCard(QStringLiteral("plan.txt"), file, "the card")));
        bool checked = false;
        answer(QStringLiteral("winExportToOriginalLocation"), [&](QDialog *dialog) {
            auto *sheet = sheetOf(dialog);
            sheet->pbExport->click();
            QCOMPARE(sheet->p_confrm_exportFileOrFilesToOriginalLocations, false);
            // Again by a key on Export: it runs once and goes no further.
            sheet->pbExport->setFocus();
            QTest::keyClick(sheet->pbExport, Qt::Key(key));
            QCOMPARE(m_confirmOpenings.size(), 2);
            QVERIFY(sheet->isVisible());
            for (QWidget *control : std::initializer_list<QWidget *>{sheet->RadioButtonSingle,
                                                                     sheet->RadioButtonListedCards, sheet->pbExport,
                                                                     sheet->pbCancel, sheet->TextFieldFileNameData})
                QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
            QVERIFY(sheet->RadioButtonSingle->isChecked());
            QVERIFY(!sheet->CanvasBanner->isVisible());
            checked = true;
            sheet->pbCancel->click();
        });
        exporter()->m_filesExportToOriginalLocation();
        QVERIFY(checked);
        // Each showing was a new, empty window.
        QCOMPARE(m_confirmOpenings, QStringList(2, QStringLiteral("field \"\", overwrite disabled")));
        QCOMPARE(readAll(file), QByteArray("the original"));
        QCOMPARE(modified(file), before);
        QVERIFY(m_messages.isEmpty());
    }

    // ---- The current card ----

    void theCurrentCardReplacesItsOriginal_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("hex");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("throughLink");
        const QByteArray odd("\xe9\r\n\x00\x41\r", 6);
        const QByteArray random = randomBytes(1 << 20);
        QTest::newRow("text E9 0D 0A 00 41 0D") << "Text" << QVariant(odd) << QVariant() << odd << false;
        QTest::newRow("binary 00 FF 41") << "Binary" << QVariant() << QVariant(QByteArray("00FF41"))
                                         << QByteArray("\x00\xff\x41", 3) << false;
        QTest::newRow("1 MB of random bytes") << "Binary" << QVariant() << QVariant(random.toHex().toUpper()) << random
                                              << false;
        QTest::newRow("a link at the stored path") << "Text" << QVariant(odd) << QVariant() << odd << true;
    }

    void theCurrentCardReplacesItsOriginal()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, text);
        QFETCH(QVariant, hex);
        QFETCH(QByteArray, file);
        QFETCH(bool, throughLink);
        // A longer original with its own permissions; or a link to it, as imported.
        const QString real = original(QStringLiteral("Notes/card.dat"));
        writeOriginal(real, QByteArray(3 << 20, 'z'));
        QVERIFY(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        const QFileDevice::Permissions modes = QFile::permissions(real);
        const QString stored = throughLink ? original(QStringLiteral("Notes/link.dat")) : real;
        if (throughLink)
            QVERIFY(QFile::link(real, stored));
        const QStringList before = everything();
        const qint64 id = addCard(QFileInfo(stored).fileName(), stored, text, type, hex);
        QVERIFY(show(id));

        const SingleResult result = exportShownCard();
        QVERIFY(result.opened);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
        QVERIFY(result.bannerShown);
        QCOMPARE(result.banner, QStringLiteral("Export complete. Click me to close."));
        QCOMPARE(readAll(real), file);
        QCOMPARE(QFile::permissions(real), modes);
        QCOMPARE(QFileInfo(stored).isSymLink(), throughLink);
        QCOMPARE(everything(), before);
        QCOMPARE(app().cardState().currentRowId(), id);
        QTRY_VERIFY(m_window->findChildren<winExportToOriginalLocation *>().isEmpty());
    }

    // The file written is the path the sheet showed when Export was pressed,
    // byte for byte, and no other file changes: a name left as loaded is the
    // card's own file, its stored path (blanks and all, whatever its stored
    // name says); a typed name is trimmed as it is typed, goes into the
    // stored path's folder, and the path shows it trimmed.
    void theFileWrittenIsThePathShown_data()
    {
        QTest::addColumn<QString>("stored"); // the stored name
        QTest::addColumn<QString>("inPath"); // the stored path is T/<inPath>; none: T/<stored>
        QTest::addColumn<QString>("typed");  // none: left as loaded
        QTest::addColumn<QString>("shown");  // under T/
        QTest::addColumn<bool>("doubledSlash");
        QTest::newRow("left as loaded") << "plan.txt" << QString() << QString() << "plan.txt" << false;
        QTest::newRow("a typed name") << "plan.txt" << QString() << "new.txt" << "new.txt" << false;
        QTest::newRow("typed with blanks: trimmed as shown") << "plan.txt" << QString() << " fox2.txt " << "fox2.txt"
                                                             << false;
        QTest::newRow("trailing blank, left") << "notes.txt " << QString() << QString() << "notes.txt " << false;
        QTest::newRow("leading blank, left") << " lead.txt" << QString() << QString() << " lead.txt" << false;
        QTest::newRow("trailing blank, typed again as loaded") << "notes.txt " << QString() << "notes.txt "
                                                               << "notes.txt " << false;
        QTest::newRow("blanks typed over a stored name with blanks") << "notes.txt " << QString() << " other.txt "
                                                                     << "other.txt" << false;
        QTest::newRow("a doubled slash in the stored path") << "plan.txt" << QString() << "new.txt" << "new.txt"
                                                            << true;
        // A store written elsewhere may hold a name that is not its path's last part.
        QTest::newRow("a name unlike the path's, left") << "shown-name.txt" << "real-name.txt" << QString()
                                                        << "real-name.txt" << false;
        QTest::newRow("a name unlike the path's, typed") << "shown-name.txt" << "real-name.txt" << " new.txt "
                                                         << "new.txt" << false;
    }

    void theFileWrittenIsThePathShown()
    {
        QFETCH(QString, stored);
        QFETCH(QString, inPath);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, doubledSlash);
        // Every name a fault could write to, each with bytes of its own.
        const QStringList names{"plan.txt",  "new.txt",     "fox2.txt",     " fox2.txt ",    "notes.txt ",
                                "notes.txt", " lead.txt",   "lead.txt",     "other.txt",     " other.txt ",
                                "new.txt ",  " new.txt ",   "shown-name.txt", "real-name.txt"};
        for (const QString &name : names)
            writeOriginal(original(QStringLiteral("T/") + name), "old " + name.toUtf8());
        const QString folder = original(QStringLiteral("T")) + (doubledSlash ? "//" : "/");
        QVERIFY(show(addCard(stored, folder + (inPath.isNull() ? stored : inPath), "the card")));
        const SingleResult result = exportShownCard(typed.isNull() ? std::nullopt : std::optional<QString>(typed));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
        QVERIFY(result.bannerShown);
        QCOMPARE(result.pathShown, folder + shown);
        for (const QString &name : names)
            QCOMPARE(readAll(original(QStringLiteral("T/") + name)),
                     name == shown ? QByteArray("the card") : "old " + name.toUtf8());
        QCOMPARE(everything().size(), names.size() + 1);
    }

    // A key typed into the name field while a large card's export runs
    // changes neither the name nor the path shown: the sheet ends showing
    // the file written.
    void aKeyTypedDuringTheExportChangesNothing()
    {
        const QByteArray bytes = randomBytes(6 << 20);
        const QString real = original(QStringLiteral("B/big.bin"));
        writeOriginal(real, "old");
        QVERIFY(show(addLargeCard(QStringLiteral("big.bin"), real, bytes)));
        const SingleResult result =
            exportTypingIntoTheName<winExportToOriginalLocation>(&Exporter::m_filesExportToOriginalLocation);
        QVERIFY(result.ranBeside);
        QVERIFY(result.bannerShown);
        QCOMPARE(result.pathShown, real);
        QCOMPARE(result.pathAtEnd, real);
        QCOMPARE(readAll(real), bytes);
        QVERIFY(!QFile::exists(real + QLatin1Char('x')));
    }

    // A card whose name and folder are not UTF-8 goes back to the file of
    // those bytes: the card shown, with the name left as loaded, and the
    // listed run.
    void namesThatAreNotUtf8GoBackAsTheirBytes()
    {
        ByteNamedFolder originals;
        QVERIFY(!originals.folder("D\xE9").isEmpty());
        const QString one = originals.file("D\xE9/bad\xFF\xFE.txt", "old one");
        const QString two = originals.file("D\xE9/two\xFF.bin", "old two");
        QVERIFY(!one.isEmpty() && !two.isEmpty());
        const qint64 shown = addCard(NativeName::decode("bad\xFF\xFE.txt"), one, "new one");
        addCard(NativeName::decode("two\xFF.bin"), two, QVariant(), QStringLiteral("Binary"), QByteArray("4142"));
        QVERIFY(relist(true));
        QVERIFY(show(shown));

        const SingleResult result = exportShownCard();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
        QVERIFY(result.bannerShown);
        QCOMPARE(ByteNamedFolder::read(one), QByteArray("new one"));
        QCOMPARE(ByteNamedFolder::read(two), QByteArray("old two"));

        const QStringList posted = exportListed();
        QCOMPARE(posted.filter(QStringLiteral("BannerMessage: Export complete")).size(), 1);
        QCOMPARE(ByteNamedFolder::read(one), QByteArray("new one"));
        QCOMPARE(ByteNamedFolder::read(two), QByteArray("AB"));
        QStringList names = NativeName::entriesOf(originals.path("D\xE9"));
        names.sort();
        QCOMPARE(names, (QStringList{NativeName::decode("bad\xFF\xFE.txt"), NativeName::decode("two\xFF.bin")}));
    }

    void aRemovedFolderIsToldAndNothingMade()
    {
        const QString folder = original(QStringLiteral("Gone"));
        QVERIFY(show(addCard(QStringLiteral("plan.txt"), folder + QStringLiteral("/plan.txt"), "the card")));
        const SingleResult result = exportShownCard(QStringLiteral("new.txt "));
        QCOMPARE(m_messages, QStringList{pathNotFound(folder, QStringLiteral("new.txt"))});
        QVERIFY(!result.bannerShown);
        QVERIFY(everything().isEmpty()); // nothing created
    }

    // A card refused, or not written, leaves every file as it was, and its
    // line names the file that was to be written (the stored path's last
    // part; every card here is stored as "shown.bin"), in the current card's
    // export and in the listed one.
    void refusedCardsLeaveTheOriginal_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("path"); // under the originals' folder, unless it starts with "!"
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("message");
        const QString binary = QStringLiteral("Binary");
        for (const bool listed : {false, true}) {
            const auto row = [listed](const char *name) -> QTestData & {
                return QTest::addRow("%s, %s", listed ? "listed" : "current card", name) << listed;
            };
            row("bad hex") << "c.bin" << binary << QByteArray("0G41")
                           << QStringLiteral("\"c.bin\" was not exported to %1: its stored data is not hexadecimal text.");
            row("over-limit text") << "c.bin" << binary
                                   << QByteArray("File exceeds app's capability (100MB) and could not be imported.")
                                   << QStringLiteral("\"c.bin\" was not exported to %1: it holds only the note that its "
                                                     "file was too large to import.");
            row("a type neither Text nor Binary")
                << "c.bin" << QStringLiteral("Picture") << QByteArray("4142")
                << QStringLiteral("\"c.bin\" was not exported to %1: its type \"Picture\" is neither Text nor Binary.");
            row("a path ending in ..") << "d/.." << binary << QByteArray("4142")
                                       << QStringLiteral("\"..\" cannot be used as a file name.");
            row("a folder at the target") << "d" << binary << QByteArray("4142")
                                          << QStringLiteral("\"d\" was not exported to %1: a folder of that name is in "
                                                            "the way.");
            row("relative path") << "!Notes/c.bin" << binary << QByteArray("4142")
                                 << QStringLiteral("\"Notes/c.bin\" is not an absolute path.");
            row("dot dot") << "d/../c.bin" << binary << QByteArray("4142") << QString();
        }
        // The current card deleted once the sheet is open: its line names its file.
        QTest::newRow("current card, row deleted")
            << false << "c.bin" << binary << QByteArray("4142")
            << QStringLiteral("\"c.bin\" was not exported to %1: the card is no longer in the card store.");
    }

    void refusedCardsLeaveTheOriginal()
    {
        QFETCH(bool, listed);
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(QByteArray, hex);
        QFETCH(QString, message);
        const QString file = original(QStringLiteral("c.bin"));
        writeOriginal(file, "the original");
        QVERIFY(QDir().mkpath(original(QStringLiteral("d/inner"))));
        const QDateTime before = modified(file);
        const QStringList all = everything();
        const QString stored = path.startsWith(QLatin1Char('!')) ? path.mid(1) : original(path);
        if (message.isEmpty())
            message = QStringLiteral("\"%1\" holds \".\" or \"..\" parts.").arg(stored);
        else if (message.contains(QLatin1String("%1")))
            message = message.arg(stored); // the line names the file it was to write
        const qint64 id = addCard(QStringLiteral("shown.bin"), stored, QVariant(), type, hex);
        QVERIFY(relist(true));
        QVERIFY(show(id));
        const bool deleteRow = QByteArray(QTest::currentDataTag()).endsWith("row deleted");

        if (listed) {
            const QStringList posted = exportListed();
            QCOMPARE(posted.mid(posted.size() - 2),
                     (QStringList{QStringLiteral("BannerMessage: Export finished: 1 of 1 cards not exported. Click me "
                                                 "to close."),
                                  QStringLiteral("FailureList: ") + message}));
        } else {
            bool opened = false;
            answer(QStringLiteral("winExportToOriginalLocation"), [&](QDialog *dialog) {
                auto *sheet = sheetOf(dialog);
                opened = true;
                if (deleteRow)
                    m_store->db().execute(QStringLiteral("DELETE FROM cards WHERE rowID = ?;"), {id});
                sheet->pbExport->click();
                QVERIFY(waitForExport(sheet));
                QVERIFY(!sheet->CanvasBanner->isVisible());
                QTest::keyClick(sheet->TextFieldFileNameData, Qt::Key_Escape);
                QVERIFY(!sheet->isVisible());
            });
            exporter()->m_filesExportToOriginalLocation();
            QVERIFY(opened);
        }
        QCOMPARE(m_messages, QStringList{message});
        QCOMPARE(readAll(file), QByteArray("the original"));
        QCOMPARE(modified(file), before);
        QCOMPARE(everything(), all);
        QVERIFY(!QFileInfo::exists(QStringLiteral("Notes"))); // nothing in the working folder
    }

    // A card whose stored path is the card store, or a hard link to it (a
    // store written elsewhere may hold one; an import of it once made one),
    // or one of the files SQLite keeps beside it (whether one is there or
    // not): nothing is written over the store. The current card is refused
    // and told; a listed run tells that card and writes the others. The
    // store is the same file afterwards, opens anew whole with every card,
    // and the program's own connection still writes to it.
    void theCardStoreIsNeverWrittenOver_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("way"); // "store", "hard link", or a companion's suffix
        QTest::addColumn<bool>("present"); // the companion is there (empty)
        for (const bool listed : {false, true}) {
            const char *run = listed ? "listed" : "current card";
            QTest::addRow("%s, the store's path", run) << listed << "store" << false;
            QTest::addRow("%s, a hard link to the store", run) << listed << "hard link" << false;
            for (const char *suffix : {"-journal", "-wal", "-shm"}) {
                QTest::addRow("%s, the store's name with %s", run, suffix) << listed << suffix << false;
                QTest::addRow("%s, the store's name with %s, one there", run, suffix) << listed << suffix << true;
            }
        }
    }

    void theCardStoreIsNeverWrittenOver()
    {
        QFETCH(bool, listed);
        QFETCH(QString, way);
        QFETCH(bool, present);
        const QString store = app().databaseFile();
        QString path = store;
        if (way == QLatin1String("hard link")) {
            // Beside the store's folder, on its file system.
            path = m_store->m_home.filePath(QStringLiteral("store-link"));
            QFile::remove(path);
            QCOMPARE(::link(QFile::encodeName(store).constData(), QFile::encodeName(path).constData()), 0);
        } else if (way.startsWith(QLatin1Char('-'))) {
            path = store + way;
        }
        const auto removeMade = qScopeGuard([&] {
            if (path != store)
                QFile::remove(path);
        });
        const qint64 id = addCard(QStringLiteral("shown.bin"), path, QVariant(), QStringLiteral("Binary"),
                                  QByteArray("4142"));
        const QString other = original(QStringLiteral("A/a.txt"));
        writeOriginal(other, "old");
        addCard(QStringLiteral("a.txt"), other, "new");
        // Made once the cards are stored: a commit removes the journal.
        if (present)
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        const std::optional<FileStatus::Identity> identity = FileStatus::identityOf(store);
        QVERIFY(identity);
        const auto entries = [](const QString &file) {
            return QDir(QFileInfo(file).absolutePath())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };
        const QStringList besideStore = entries(store);
        const QStringList besidePath = entries(path);
        const QString told = QStringLiteral("\"%1\" was not exported: %2 is the card store, which an export never "
                                            "writes over.")
                                 .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path));

        const QStringList listedRun{exporting(other),
                                    QStringLiteral("BannerMessage: Export finished: 1 of 2 cards not exported. Click "
                                                   "me to close."),
                                    QStringLiteral("FailureList: ") + told};
        QCOMPARE(exportCard(id, listed), listed ? listedRun : QStringList());
        QCOMPARE(readAll(other), listed ? QByteArray("new") : QByteArray("old"));
        QCOMPARE(m_messages, QStringList{told});
        QVERIFY(FileStatus::identityOf(store) == identity);
        QCOMPARE(entries(store), besideStore); // no temporary, no companion made
        QCOMPARE(entries(path), besidePath);
        if (way.startsWith(QLatin1Char('-')))
            QCOMPARE(FileStatus::of(path).size, 0); // a companion there is as it was
        else
            QVERIFY(FileStatus::identityOf(path) == identity);
        QVERIFY(storeIsWhole(2));
        addCard(QStringLiteral("after.txt"), original(QStringLiteral("A/after.txt")), "after");
        QCOMPARE(m_store->db().selectValue(QStringLiteral("select count(*) from cards;")).toLongLong(), 3);
    }

    // A card whose path is a link is written through it only where the
    // system resolves the link to a file; its text is never tidied (".."
    // after a link names what the system says). A link that leads to no
    // file is refused and named, and nothing is written anywhere: not the
    // store that the tidied text of the first names, not the todo.txt of the
    // second.
    void aLinkIsWrittenThroughOnlyWhereTheSystemResolvesIt_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("way");
        for (const bool listed : {false, true}) {
            const char *run = listed ? "listed" : "current card";
            QTest::addRow("%s, a link to the store through a missing folder", run) << listed << "store";
            QTest::addRow("%s, a link ../todo.txt in a linked folder, its target missing", run) << listed << "missing";
            QTest::addRow("%s, a link ../todo.txt in a linked folder, its target there", run) << listed << "there";
        }
    }

    void aLinkIsWrittenThroughOnlyWhereTheSystemResolvesIt()
    {
        QFETCH(bool, listed);
        QFETCH(QString, way);
        const auto symlink = [](const QString &target, const QString &link) {
            return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
        };
        // L leads to p/q; todo.txt beside L is the user's.
        QVERIFY(QDir().mkpath(original(QStringLiteral("p/q"))));
        QVERIFY(symlink(original(QStringLiteral("p/q")), original(QStringLiteral("L"))));
        writeOriginal(original(QStringLiteral("todo.txt")), "mine");
        const QString store = app().databaseFile();
        QString path;
        if (way == QLatin1String("store")) {
            path = original(QStringLiteral("notes.txt"));
            QVERIFY(symlink(FileStatus::folderOf(store) + QStringLiteral("/nonexistent/../")
                                + FileStatus::lastPartOf(store),
                            path));
        } else {
            // The system names p/todo.txt; the tidied text, todo.txt.
            QVERIFY(symlink(QStringLiteral("../todo.txt"), original(QStringLiteral("p/q/todo.txt"))));
            path = original(QStringLiteral("L/todo.txt"));
            if (way == QLatin1String("there"))
                writeOriginal(original(QStringLiteral("p/todo.txt")), "old");
        }
        const qint64 id = addCard(FileStatus::lastPartOf(path), path, "new");
        const std::optional<FileStatus::Identity> identity = FileStatus::identityOf(store);
        QVERIFY(identity);
        const QString told = ExportSummary::failureLine(
            FileStatus::lastPartOf(path),
            QStringLiteral("%1 is a link that leads to no file, which an export does not write through.").arg(path));
        const bool written = way == QLatin1String("there");

        const QString complete = QStringLiteral("BannerMessage: ") + ExportSummary::completeText();
        QStringList expected = written ? QStringList{complete} : QStringList();
        if (listed)
            expected = written ? QStringList{exporting(path), complete}
                               : QStringList{QStringLiteral("BannerMessage: Export finished: 1 of 1 cards not "
                                                            "exported. Click me to close."),
                                             QStringLiteral("FailureList: ") + told};
        QCOMPARE(exportCard(id, listed), expected);
        QCOMPARE(m_messages, written ? QStringList() : QStringList{told});
        QCOMPARE(readAll(original(QStringLiteral("todo.txt"))), QByteArray("mine"));
        QCOMPARE(readAll(original(QStringLiteral("p/todo.txt"))), written ? QByteArray("new") : QByteArray("<missing>"));
        QVERIFY(FileStatus::isLink(path));
        QVERIFY(FileStatus::identityOf(store) == identity);
        QVERIFY(storeIsWhole(1));
    }

    // Another program swaps a folder of the card's path for a link to the
    // store's folder after the checks, before the write makes its temporary
    // in it: the write is refused just before its rename, through the
    // folder it holds. The store stays the same file, whole; the card is
    // told by its file; nothing is left beside the store.
    void aFolderSwappedForTheStoresIsRefusedAtTheRename_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::newRow("current card") << false;
        QTest::newRow("listed") << true;
    }

    void aFolderSwappedForTheStoresIsRefusedAtTheRename()
    {
        QFETCH(bool, listed);
        const QString store = app().databaseFile();
        const QString storeFolder = FileStatus::folderOf(store);
        const QString name = FileStatus::lastPartOf(store);
        const QString folder = original(QStringLiteral("X"));
        const QString moved = original(QStringLiteral("X.moved"));
        const QString file = folder + QLatin1Char('/') + name;
        writeOriginal(file, "decoy");
        const auto removeLink = qScopeGuard([&] { QFile::remove(folder); });
        const qint64 id = addCard(name, file, "not a store");
        const std::optional<FileStatus::Identity> identity = FileStatus::identityOf(store);
        QVERIFY(identity);
        const auto entries = [&] {
            return QDir(storeFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };
        const QStringList besideStore = entries();
        const QString told = ExportSummary::failureLine(
            name, QStringLiteral("%1 is the card store, which an export never writes over.").arg(file));

        const SwapAtStep swap(ReplacingFile::PlacingStep::Opening, [&] {
            return QFile::rename(folder, moved)
                && ::symlink(QFile::encodeName(storeFolder).constData(), QFile::encodeName(folder).constData()) == 0;
        });
        const QStringList listedRun{exporting(file),
                                    QStringLiteral("BannerMessage: Export finished: 1 of 1 cards not exported. Click "
                                                   "me to close."),
                                    QStringLiteral("FailureList: ") + told};
        QCOMPARE(exportCard(id, listed), listed ? listedRun : QStringList());
        QVERIFY(swap.made());
        QCOMPARE(m_messages, QStringList{told});
        QCOMPARE(readAll(moved + QLatin1Char('/') + name), QByteArray("decoy"));
        QVERIFY(FileStatus::identityOf(store) == identity);
        QCOMPARE(entries(), besideStore);
        QVERIFY(storeIsWhole(1));
    }

    // The store's path is a link to a file elsewhere: SQLite keeps the
    // journal, WAL and shm beside that file, and they are the store's files
    // too, whether one is there or not, and by a hard link to one of them;
    // also after the link was pointed elsewhere (SQLite keeps the file it
    // opened), and by any name the folder takes for theirs (a casefold
    // folder takes "CAFE\u0301.DB-JOURNAL" for the journal of "Café.db").
    void aLinkedStoresCompanionsAreNeverWrittenOver_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("target"); // the store's file, in far/
        QTest::addColumn<QString>("name");   // the card's file, in far/
        QTest::addColumn<bool>("present");   // an empty one is there
        QTest::addColumn<bool>("hardLink");  // the card's path is a hard link to it
        QTest::addColumn<bool>("repointed"); // the store's link leads elsewhere once the store is open
        QTest::addColumn<bool>("folding");   // far/ finds names as a casefold folder does
        for (const bool listed : {false, true}) {
            const char *run = listed ? "listed" : "current card";
            const auto row = [&](const char *tag, const QString &target, const QString &name, bool present,
                                 bool hardLink, bool repointed, bool folding) {
                QTest::addRow("%s, %s", run, tag) << listed << target << name << present << hardLink << repointed
                                                  << folding;
            };
            const QString real = QStringLiteral("real.db");
            row("the target's journal", real, real + "-journal", false, false, false, false);
            row("the target's journal, one there", real, real + "-journal", true, false, false, false);
            row("the target's WAL", real, real + "-wal", false, false, false, false);
            row("a hard link to the target's shm", real, real + "-shm", true, true, false, false);
            row("the target's journal, the link pointed elsewhere since", real, real + "-journal", false, false,
                true, false);
            row("the journal of Caf\u00e9.db, decomposed in capitals, in a casefold folder",
                QStringLiteral("Caf\u00e9.db"), QStringLiteral("CAFE\u0301.DB-JOURNAL"), false, false, false, true);
        }
    }

    void aLinkedStoresCompanionsAreNeverWrittenOver()
    {
        QFETCH(bool, listed);
        QFETCH(QString, target);
        QFETCH(QString, name);
        QFETCH(bool, present);
        QFETCH(bool, hardLink);
        QFETCH(bool, repointed);
        QFETCH(bool, folding);
        const QString store = app().databaseFile();
        const QString real = m_store->m_home.filePath(QStringLiteral("far/") + target);
        const LinkedStore linked(*app().db(), real);
        QVERIFY(linked.ok);
        QCOMPARE(app().db()->openedFile(), real);
        if (repointed) {
            writeOriginal(m_store->m_home.filePath(QStringLiteral("far/other.db")), "other");
            QVERIFY(QFile::remove(store));
            QVERIFY(QFile::link(m_store->m_home.filePath(QStringLiteral("far/other.db")), store));
        }
        std::optional<FoldingFolders> foldingFolders;
        if (folding)
            foldingFolders.emplace();
        const QString companion = real + name.mid(target.size());
        QString path = m_store->m_home.filePath(QStringLiteral("far/") + name);
        if (hardLink) {
            writeOriginal(companion, QByteArray());
            path = original(QStringLiteral("shm-link"));
            QCOMPARE(::link(QFile::encodeName(companion).constData(), QFile::encodeName(path).constData()), 0);
        }
        const auto removeMade = qScopeGuard([&] {
            QFile::remove(companion);
            QFile::remove(path);
            QFile::remove(m_store->m_home.filePath(QStringLiteral("far/other.db")));
        });
        const qint64 id = addCard(FileStatus::lastPartOf(path), path, "not a journal");
        const QString other = original(QStringLiteral("A/a.txt"));
        writeOriginal(other, "old");
        addCard(QStringLiteral("a.txt"), other, "new");
        // Made once the cards are stored: a commit removes the journal.
        if (present && !hardLink)
            writeOriginal(companion, QByteArray());
        const auto entries = [](const QString &folder) {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };
        const QStringList besideReal = entries(FileStatus::folderOf(real));
        const QStringList besideLink = entries(FileStatus::folderOf(store));
        const std::optional<FileStatus::Identity> identity = FileStatus::identityOf(real);
        QVERIFY(identity);
        const QString told = ExportSummary::failureLine(FileStatus::lastPartOf(path), ExportWriter::storeRefusal(path));

        const QStringList listedRun{exporting(other),
                                    QStringLiteral("BannerMessage: Export finished: 1 of 2 cards not exported. Click "
                                                   "me to close."),
                                    QStringLiteral("FailureList: ") + told};
        QCOMPARE(exportCard(id, listed), listed ? listedRun : QStringList());
        QCOMPARE(m_messages, QStringList{told});
        QCOMPARE(readAll(other), listed ? QByteArray("new") : QByteArray("old"));
        QCOMPARE(entries(FileStatus::folderOf(real)), besideReal);
        QCOMPARE(entries(FileStatus::folderOf(store)), besideLink);
        QCOMPARE(FileStatus::of(companion).size, 0); // as it was, or not there
        QVERIFY(FileStatus::identityOf(real) == identity);
        QVERIFY(storeIsWhole(2, real));
    }

    // An export replaces a regular file, or writes where nothing is: a FIFO,
    // a socket, a device node, or a link to one, is told by its path and
    // left as it is, whether it stands there at the check or is put there
    // just before the rename.
    void onlyARegularFileIsReplaced_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("atRename");
        for (const bool listed : {false, true}) {
            const char *run = listed ? "listed" : "current card";
            for (const char *what : {"FIFO", "socket", "device node", "link to a FIFO"})
                QTest::addRow("%s, a %s", run, what) << listed << what << false;
            QTest::addRow("%s, a FIFO put there before the rename", run) << listed << "FIFO" << true;
            QTest::addRow("%s, a link to a FIFO put there before the rename", run) << listed << "link to a FIFO" << true;
        }
    }

    void onlyARegularFileIsReplaced()
    {
        QFETCH(bool, listed);
        QFETCH(QString, what);
        QFETCH(bool, atRename);
        if (what == QLatin1String("device node") && ::geteuid() != 0)
            QSKIP("Only root makes a device node.");
        const QString path = original(QStringLiteral("A/special"));
        const QString fifo = original(QStringLiteral("A/fifo"));
        const QByteArray native = QFile::encodeName(path);
        const auto make = [&] {
            QFile::remove(path);
            if (what == QLatin1String("FIFO"))
                return ::mkfifo(native.constData(), 0600) == 0;
            if (what == QLatin1String("device node")) // the same device as /dev/null, in the test's own folder
                return ::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
            if (what == QLatin1String("link to a FIFO"))
                return ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0
                    && ::symlink(QFile::encodeName(fifo).constData(), native.constData()) == 0;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (size_t(native.size()) >= sizeof(address.sun_path))
                return false;
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            const int bound = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool made = bound >= 0 && ::bind(bound, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
            if (bound >= 0)
                ::close(bound);
            return made;
        };
        const auto special = [&] {
            struct stat info;
            return ::stat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
        };
        writeOriginal(path, "a regular file at the look");
        if (!atRename)
            QVERIFY(make());
        const qint64 id = addCard(QStringLiteral("special"), path, "new");
        const QStringList before = everything();
        std::optional<SwapAtStep> swap;
        if (atRename)
            swap.emplace(ReplacingFile::PlacingStep::Renaming, make);
        const QString told = ExportSummary::failureLine(QStringLiteral("special"), ExportWriter::notRegularRefusal(path));

        QStringList listedRun{QStringLiteral("BannerMessage: Export finished: 1 of 1 cards not exported. Click me to "
                                             "close."),
                              QStringLiteral("FailureList: ") + told};
        if (atRename)
            listedRun.prepend(exporting(path));
        QCOMPARE(exportCard(id, listed), listed ? listedRun : QStringList());
        QVERIFY(!swap || swap->made());
        QCOMPARE(m_messages, QStringList{told});
        QVERIFY(special());
        QCOMPARE(FileStatus::isLink(path), what == QLatin1String("link to a FIFO"));
        // Nothing left beside it, no temporary.
        QStringList after = before;
        if (atRename && what == QLatin1String("link to a FIFO"))
            after << QStringLiteral("A/fifo");
        after.sort();
        QCOMPARE(everything(), after);
    }

    // Another program exchanges the card's original with a FIFO, a link or
    // a folder just before the export's exchange, and again just before its
    // exchange back: the original is never lost. Found under the
    // temporary's name, it is kept beside its path under a name that tells
    // it and that no file had (an earlier kept file stays as it is), which
    // the card's line names after the reason's full stop; what the other
    // program put at the path is told as the first look tells it, and left;
    // nothing is left under a temporary's name.
    void anOriginalSwappedAboutIsNeverLost_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("other"); // what the other program exchanges it with
        QTest::addColumn<bool>("keptTaken"); // a file is there under the kept name already
        for (const bool listed : {false, true}) {
            const char *run = listed ? "listed" : "current card";
            for (const char *other : {"FIFO", "dangling link", "link to a folder", "folder"})
                QTest::addRow("%s, a %s", run, other) << listed << other << false;
            QTest::addRow("%s, a FIFO, the kept name taken", run) << listed << "FIFO" << true;
        }
    }

    void anOriginalSwappedAboutIsNeverLost()
    {
        QFETCH(bool, listed);
        QFETCH(QString, other);
        QFETCH(bool, keptTaken);
        const QString path = original(QStringLiteral("A/SHIM1.txt"));
        const QString swapped = original(QStringLiteral("A/other"));
        const QString taken = original(QStringLiteral("A/SHIM1 (kept).txt"));
        const QString kept = keptTaken ? original(QStringLiteral("A/SHIM1 (kept 2).txt")) : taken;
        QVERIFY(QDir().mkpath(original(QStringLiteral("B"))));
        writeOriginal(path, "the original");
        if (keptTaken)
            writeOriginal(taken, "kept by an earlier export");
        const QByteArray at = QFile::encodeName(swapped);
        if (other == QLatin1String("FIFO"))
            QCOMPARE(::mkfifo(at.constData(), 0600), 0);
        else if (other == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(swapped));
        else
            QVERIFY(QFile::link(other == QLatin1String("dangling link") ? original(QStringLiteral("nowhere"))
                                                                        : original(QStringLiteral("B")),
                                swapped));
        const qint64 id = addCard(QStringLiteral("SHIM1.txt"), path, "new");
        const auto exchange = [&] {
            return ::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, at.constData(),
                               RENAME_EXCHANGE)
                == 0;
        };
        const SwapAtStep swap{{ReplacingFile::PlacingStep::Exchanging, exchange},
                              {ReplacingFile::PlacingStep::ExchangingBack, exchange}};
        const QString refusal = other == QLatin1String("FIFO") ? ExportWriter::notRegularRefusal(path)
            : other == QLatin1String("dangling link")          ? ExportWriter::danglingLinkRefusal(path)
                                                               : QStringLiteral("a folder of that name is in the way.");
        QVERIFY(refusal.endsWith(QLatin1Char('.')));
        const QString told =
            ExportSummary::failureLine(QStringLiteral("SHIM1.txt"), refusal + ExportWriter::keptNote(kept), path);
        QVERIFY(told.endsWith(QStringLiteral(" What another program put at that name meanwhile is kept as ") + kept
                              + QLatin1Char('.')));

        const QStringList posted = exportCard(id, listed);
        QVERIFY(swap.made());
        if (listed) {
            // The list may cut the paths; the details hold the line whole.
            QCOMPARE(posted.size(), 3);
            QCOMPARE(posted.mid(0, 2),
                     (QStringList{exporting(path), QStringLiteral("BannerMessage: Export finished: 1 of 1 cards not "
                                                                  "exported. Click me to close.")}));
            QVERIFY(posted.at(2).startsWith(QStringLiteral("FailureList: ")));
            QCOMPARE(m_details, QStringList{told});
        } else {
            QCOMPARE(posted, QStringList());
            QCOMPARE(m_messages, QStringList{told});
        }
        QCOMPARE(readAll(kept), QByteArray("the original"));
        QVERIFY(!ReplacingFile::isTemporaryName(FileStatus::lastPartOf(kept)));
        if (keptTaken)
            QCOMPARE(readAll(taken), QByteArray("kept by an earlier export"));
        QCOMPARE(readAll(swapped), QByteArray("new")); // the card's file, where the other program took it
        QCOMPARE(FileStatus::isLink(path), other.contains(QLatin1String("link")));
        QCOMPARE(FileStatus::isFolder(path), other.contains(QLatin1String("folder")));
        QStringList left{"A", "A/SHIM1 (kept).txt", "A/SHIM1.txt", "A/other", "B"};
        if (keptTaken)
            left << QStringLiteral("A/SHIM1 (kept 2).txt");
        left.sort();
        QCOMPARE(everything(), left);
    }

    // A link or a folder at the card's path is refused as the first look
    // refuses it, whether it stands there at that look or is put there just
    // before the rename: a link that leads to no file, or to a folder, or a
    // folder, is told and left as it is, with no temporary beside it.
    void aLinkOrAFolderAtTheNameIsRefusedAtTheRenameToo_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("leadsTo"); // empty for a folder
        QTest::addColumn<bool>("atRename");
        for (const bool listed : {false, true}) {
            const char *run = listed ? "listed" : "current card";
            for (const bool atRename : {false, true}) {
                const char *when = atRename ? "put there before the rename" : "there at the look";
                QTest::addRow("%s, a link to no file %s", run, when) << listed << "nowhere" << atRename;
                QTest::addRow("%s, a link to a folder %s", run, when) << listed << "B" << atRename;
                QTest::addRow("%s, a folder %s", run, when) << listed << "" << atRename;
            }
        }
    }

    void aLinkOrAFolderAtTheNameIsRefusedAtTheRenameToo()
    {
        QFETCH(bool, listed);
        QFETCH(QString, leadsTo);
        QFETCH(bool, atRename);
        const QString path = original(QStringLiteral("A/linked.txt"));
        QVERIFY(QDir().mkpath(original(QStringLiteral("B"))));
        const auto make = [&] {
            if (leadsTo.isEmpty())
                return QFile::remove(path) && QDir().mkdir(path);
            return QFile::remove(path) && QFile::link(original(leadsTo), path);
        };
        writeOriginal(path, "a regular file at the look");
        if (!atRename)
            QVERIFY(make());
        const qint64 id = addCard(QStringLiteral("linked.txt"), path, "new");
        std::optional<SwapAtStep> swap;
        if (atRename)
            swap.emplace(ReplacingFile::PlacingStep::Renaming, make);
        const QStringList before = everything();
        const QString told = leadsTo != QLatin1String("nowhere")
            ? ExportSummary::failureLine(QStringLiteral("linked.txt"),
                                         QStringLiteral("a folder of that name is in the way."), path)
            : ExportSummary::failureLine(QStringLiteral("linked.txt"), ExportWriter::danglingLinkRefusal(path));
        QStringList listedRun{QStringLiteral("BannerMessage: Export finished: 1 of 1 cards not exported. Click me to "
                                             "close."),
                              QStringLiteral("FailureList: ") + told};
        // A folder (a link to one is resolved by the first look) is met as
        // the file is written.
        if (atRename || leadsTo != QLatin1String("nowhere"))
            listedRun.prepend(exporting(path));
        QCOMPARE(exportCard(id, listed), listed ? listedRun : QStringList());
        QVERIFY(!swap || swap->made());
        QCOMPARE(m_messages, QStringList{told});
        if (leadsTo.isEmpty())
            QVERIFY(FileStatus::isFolder(path) && !FileStatus::isLink(path));
        else
            QCOMPARE(QFile::symLinkTarget(path), original(leadsTo));
        QCOMPARE(everything(), before);
    }

    // The clean-up of a killed run's temporaries never removes one of the
    // store's files, whatever its name: a store linked to a file of such a
    // name in the folder an export writes into stays, with every card.
    void theCleanUpKeepsTheStoreWhateverItsName()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        QCOMPARE(::waitpid(child, nullptr, 0), child); // a process that no longer runs
        const QString real = original(QStringLiteral("X/.tavrel-%1-abcdefgh.part").arg(child));
        const LinkedStore linked(*app().db(), real);
        QVERIFY(linked.ok);
        const QString path = original(QStringLiteral("X/notes.txt"));
        writeOriginal(path, "old");
        const qint64 id = addCard(QStringLiteral("notes.txt"), path, "new");
        for (const bool listed : {false, true}) {
            const QStringList posted = exportCard(id, listed);
            QCOMPARE(posted.value(posted.size() - 1),
                     QStringLiteral("BannerMessage: Export complete. Click me to close."));
            QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
            QCOMPARE(readAll(path), QByteArray("new"));
            QVERIFY(QFile::exists(real));
            QVERIFY(storeIsWhole(1, real));
        }
    }

    // Names that a casefold folder takes for one file are one file: of two
    // cards whose paths differ only so, the first listed is written and the
    // other is told by the stored paths of both, never written over it. So
    // also over existing originals where the folder's answers are cached
    // (as FUSE and network file systems cache them) and it has no exchanging
    // rename: the look before the plain rename would see the earlier file,
    // but the first look found both names leading to one file.
    void namesTheFolderTakesForOneAreWrittenOnce_data()
    {
        QTest::addColumn<bool>("overOriginals");
        QTest::newRow("new files") << false;
        QTest::newRow("over originals, answers cached, a plain rename") << true;
    }

    void namesTheFolderTakesForOneAreWrittenOnce()
    {
        QFETCH(bool, overOriginals);
        const QStringList pairs{QStringLiteral("Stra\u00dfe.txt"), QStringLiteral("STRASSE.txt"),
                                QStringLiteral("caf\u00e9.txt"),    QStringLiteral("cafe\u0301.txt"),
                                QStringLiteral("\uFB01le.txt"),     QStringLiteral("FILE.txt"),
                                QStringLiteral("\u0130x.txt"),      QStringLiteral("i\u0307x.txt")};
        for (const QString &name : pairs)
            addCard(name, original(QStringLiteral("F/") + name), name.toUtf8());
        QVERIFY(QDir().mkpath(original(QStringLiteral("F"))));
        QVERIFY(relist(true));
        const ResultListModel *rows = m_window->searchResultsModel();
        QStringList order;
        for (int row = 0; row < rows->rowCount(); ++row)
            order << rows->cell(row, ResultListModel::FileNameColumn);
        QStringList written;
        QStringList told;
        for (const QString &name : std::as_const(order)) {
            const qsizetype at = pairs.indexOf(name);
            const QString other = pairs.at(at % 2 == 0 ? at + 1 : at - 1);
            if (written.contains(other)) {
                told << QStringLiteral("\"%1\" was not exported to %2: the card of %3 took that file.")
                            .arg(name, original(QStringLiteral("F/") + name), original(QStringLiteral("F/") + other));
            } else {
                written << name;
                // One original for the two names, spelt as the first.
                if (overOriginals)
                    writeOriginal(original(QStringLiteral("F/") + name), "the original");
            }
        }
        QVERIFY(show(rows->rowId(0)));
        const FoldingFolders folding(overOriginals ? FoldingFolders::Answers::Cached : FoldingFolders::Answers::Fresh);
        ReplacingFile::setRenameFlagsRefused(overOriginals);
        const auto renameFlags = qScopeGuard([] { ReplacingFile::setRenameFlagsRefused(false); });
        const QStringList posted = exportListed();
        QCOMPARE(posted.value(posted.size() - 2),
                 QStringLiteral("BannerMessage: Export finished: 4 of 8 cards not exported. Click me to close."));
        QCOMPARE(m_details, QStringList{told.join(QLatin1Char('\n'))});
        QStringList files;
        for (const QString &name : std::as_const(written)) {
            files << QStringLiteral("F/") + name;
            QCOMPARE(readAll(original(QStringLiteral("F/") + name)), name.toUtf8());
        }
        files << QStringLiteral("F");
        files.sort();
        QCOMPARE(everything(), files);
    }

    // Two hard links to one original are one file for the whole run: of
    // their cards the first listed is written and the other is told,
    // whether it comes right after it or 600 cards later, when the first
    // card's batch has long been placed (its name leads to the file written
    // for it then, and the original lives on under the other name alone).
    // So also where the file system keeps no birth times.
    void hardLinksToOneOriginalAreOneFileForTheWholeRun_data()
    {
        QTest::addColumn<bool>("unborn");
        QTest::newRow("birth times kept") << false;
        QTest::newRow("no birth times kept") << true;
    }

    void hardLinksToOneOriginalAreOneFileForTheWholeRun()
    {
        QFETCH(bool, unborn);
        constexpr int Cards = 602;
        static_assert(600 > 2 * ListedExport::KeptPerPlacing, "the first card's batch is placed by then");
        const auto path = [this](int card) { return original(QStringLiteral("H/c%1.txt").arg(card, 3, 10, QLatin1Char('0'))); };
        const auto name = [](int card) { return QStringLiteral("c%1.txt").arg(card, 3, 10, QLatin1Char('0')); };
        // Listed by name: c000 and c600 are links to one original, c300 and c301 to another.
        writeOriginal(path(0), "the far original");
        writeOriginal(path(300), "the near original");
        for (const auto &[first, second] : {std::pair{0, 600}, std::pair{300, 301}})
            QCOMPARE(::link(QFile::encodeName(path(first)).constData(), QFile::encodeName(path(second)).constData()),
                     0);
        m_store->db().execute(QStringLiteral("BEGIN;"));
        for (int card = 0; card < Cards; ++card)
            addCard(name(card), path(card), name(card).toUtf8());
        m_store->db().execute(QStringLiteral("COMMIT;"));
        QVERIFY(relist(true));
        const ResultListModel *rows = m_window->searchResultsModel();
        QCOMPARE(rows->rowCount(), Cards);
        QCOMPARE(rows->cell(600, ResultListModel::FileNameColumn), name(600));
        QVERIFY(show(rows->rowId(0)));
        if (unborn)
            FileStatus::setLookUpSeam(&withoutBirthTimes);
        const auto unseam = qScopeGuard([] { FileStatus::setLookUpSeam(nullptr); });

        const QStringList posted = exportListed();
        const auto sameFile = [&](int card, int took) {
            return QStringLiteral("\"%1\" was not exported to %2: the card of %3 took that file.")
                .arg(name(card), path(card), path(took));
        };
        const QString failures = sameFile(301, 300) + QLatin1Char('\n') + sameFile(600, 0);
        QCOMPARE(posted.mid(posted.size() - 2),
                 (QStringList{QStringLiteral("BannerMessage: Export finished: 2 of %1 cards not exported. Click me "
                                             "to close.")
                                  .arg(Cards),
                              QStringLiteral("FailureList: ") + failures}));
        QCOMPARE(m_messages, QStringList{failures});
        for (int card = 0; card < Cards; ++card) {
            const QByteArray expected = card == 600 ? QByteArray("the far original")
                : card == 301                      ? QByteArray("the near original")
                                                   : name(card).toUtf8();
            QCOMPARE(readAll(path(card)), expected);
        }
    }

    // Of two hard links to one original, the second's card is told by what
    // became of the first's write: "took that file" where it wrote the file;
    // where it failed (its folder moved away as the write began), the same
    // file as a card not exported, and neither name is written. So also
    // where that write could still have written the file when the second
    // card was looked at.
    void theSecondLinkIsToldByWhatBecameOfTheFirstsWrite_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<bool>("afterTheLook"); // the folder moved after the second card's look
        QTest::newRow("first written") << false << false;
        QTest::newRow("first failed, its folder moved after the second's look") << true << true;
        QTest::newRow("first failed, its folder moved before the second's look") << true << false;
    }

    void theSecondLinkIsToldByWhatBecameOfTheFirstsWrite()
    {
        QFETCH(bool, firstFails);
        QFETCH(bool, afterTheLook);
        const QString first = original(QStringLiteral("H/a.txt"));
        const QString second = original(QStringLiteral("K/b.txt"));
        const QString moved = original(QStringLiteral("H.moved/a.txt"));
        writeOriginal(first, "the original");
        QVERIFY(QDir().mkpath(original(QStringLiteral("K"))));
        QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
        QVERIFY(QDir().mkpath(original(QStringLiteral("G"))));
        const qint64 shown = addCard(QStringLiteral("a.txt"), first, "a");
        addCard(QStringLiteral("b.txt"), second, "b");
        addCard(QStringLiteral("c.txt"), original(QStringLiteral("G/c.txt")), "c");
        QVERIFY(relist(true));
        const ResultListModel *rows = m_window->searchResultsModel();
        QCOMPARE(rows->cell(1, ResultListModel::FileNameColumn), QStringLiteral("b.txt"));
        QVERIFY(show(shown));

        // The first write (the only one started before the second card is
        // read) is held as it is about to open its folder, which moves away
        // before the second card is read or after; then the write goes on.
        if (firstFails)
            HeldFirstWrite::hold();
        const auto release = qScopeGuard([] { HeldFirstWrite::release(); });
        bool folderMoved = !firstFails;
        ListedExport::setReadingSeam([&](int order) {
            if (!firstFails || order != (afterTheLook ? 2 : 1))
                return;
            folderMoved = QTest::qWaitFor([] { return HeldFirstWrite::started() >= 1; }, 30000)
                && QDir().rename(original(QStringLiteral("H")), original(QStringLiteral("H.moved")));
            HeldFirstWrite::release();
        });
        const auto noSeam = qScopeGuard([] { ListedExport::setReadingSeam({}); });
        const QStringList posted = exportListed();
        QVERIFY(folderMoved);

        const QString failed = QStringLiteral("\"a.txt\" was not exported to %1: the file could not be created: %2")
                                   .arg(first, qt_error_string(ENOENT));
        const QString told = firstFails
            ? failed + QLatin1Char('\n')
                + QStringLiteral("\"b.txt\" was not exported to %1: it is the same file as %2, whose card was not "
                                 "exported.")
                      .arg(second, first)
            : QStringLiteral("\"b.txt\" was not exported to %1: the card of %2 took that file.").arg(second, first);
        QCOMPARE(posted.mid(posted.size() - 2),
                 (QStringList{QStringLiteral("BannerMessage: Export finished: %1 of 3 cards not exported. Click me to "
                                             "close.")
                                  .arg(firstFails ? 2 : 1),
                              QStringLiteral("FailureList: ") + told}));
        QCOMPARE(m_messages, QStringList{told});
        QCOMPARE(readAll(original(QStringLiteral("G/c.txt"))), QByteArray("c"));
        QCOMPARE(readAll(second), QByteArray("the original"));
        if (firstFails) {
            QCOMPARE(readAll(moved), QByteArray("the original"));
            const std::optional<FileStatus::Identity> one = FileStatus::identityOf(moved);
            QVERIFY(one && one == FileStatus::identityOf(second));
        } else {
            QCOMPARE(readAll(first), QByteArray("a"));
        }
    }

    // Of two cards whose names the folder takes for one new file, the first
    // listed is written also when its write ends after the other's: files
    // are placed in the cards' order, not as their writes end. The first
    // card's write is held at its start until the cards after it are read,
    // and the second's has ended before the third is read.
    void theFirstListedIsWrittenWhicheverWriteEndsFirst()
    {
        const QString folder = original(QStringLiteral("F"));
        const QStringList pair{QStringLiteral("a\u00df.txt"), QStringLiteral("ASS.txt")};
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(original(QStringLiteral("G"))));
        for (const QString &name : pair)
            addCard(name, folder + QLatin1Char('/') + name, name.toUtf8().repeated(1000));
        constexpr int Others = 6;
        for (int i = 1; i <= Others; ++i) {
            const QString name = QStringLiteral("z%1.txt").arg(i);
            addCard(name, original(QStringLiteral("G/") + name), name.toUtf8());
        }
        QVERIFY(relist(true));
        const ResultListModel *rows = m_window->searchResultsModel();
        QCOMPARE(rows->rowCount(), 2 + Others);
        const QString first = rows->cell(0, ResultListModel::FileNameColumn);
        const QString second = rows->cell(1, ResultListModel::FileNameColumn);
        QVERIFY(pair.contains(first) && pair.contains(second));
        QVERIFY(show(rows->rowId(0)));

        HeldFirstWrite::hold();
        const auto release = qScopeGuard([] { HeldFirstWrite::release(); });
        bool firstHeld = false;
        bool secondEnded = false;
        ListedExport::setReadingSeam([&](int order) {
            if (order == 1)
                firstHeld = QTest::qWaitFor([] { return HeldFirstWrite::started() >= 1; }, 30000);
            if (order == 2)
                secondEnded = QTest::qWaitFor([&] { return writtenAndClosed(folder, second.toUtf8().size() * 1000); },
                                              30000);
            if (order == 1 + Others)
                HeldFirstWrite::release();
        });
        const auto noSeam = qScopeGuard([] { ListedExport::setReadingSeam({}); });
        const FoldingFolders folding;
        const QStringList posted = exportListed();
        QVERIFY(firstHeld);
        QVERIFY(secondEnded);
        QCOMPARE(posted.value(posted.size() - 2),
                 QStringLiteral("BannerMessage: Export finished: 1 of %1 cards not exported. Click me to close.")
                     .arg(2 + Others));
        QCOMPARE(m_messages, QStringList{QStringLiteral("\"%1\" was not exported to %2: the card of %3 took that file.")
                                             .arg(second, folder + QLatin1Char('/') + second,
                                                  folder + QLatin1Char('/') + first)});
        QCOMPARE(readAll(folder + QLatin1Char('/') + first), first.toUtf8().repeated(1000));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{first});
    }

    // ---- Listed cards ----

    // Another program holds the store: the run reads no card past the first
    // and says so in one line for every card; nothing is written. Once the
    // store is free the same run writes them.
    void aStoreHeldByAnotherProgramEndsTheRunInOneLine()
    {
        const qint64 shown = addCard(QStringLiteral("one.txt"), original(QStringLiteral("A/one.txt")), "1");
        addCard(QStringLiteral("two.txt"), original(QStringLiteral("B/two.txt")), "2");
        addCard(QStringLiteral("three.txt"), original(QStringLiteral("B/three.txt")), "3");
        for (const char *name : {"A/one.txt", "B/two.txt", "B/three.txt"})
            writeOriginal(original(QString::fromLatin1(name)), "old");
        QVERIFY(relist(true));
        QVERIFY(show(shown));
        const QStringList before = everything();
        // Taken once the sheet is open (the command reads the store before
        // it opens the sheet, and would say so there).
        std::optional<OtherProgramLock> tool;
        QStringList posted = exportListed({}, false, [&] { tool.emplace(app().databaseFile(), app().databaseKey()); });
        QVERIFY(tool && tool->held);
        tool.reset();
        const QString told = ListedExport::busyStopText(3, QStringLiteral("database is locked"));
        QCOMPARE(posted, (QStringList{QStringLiteral("BannerMessage: Export finished: 3 of 3 cards not exported. "
                                                     "Click me to close."),
                                      QStringLiteral("FailureList: ") + told}));
        QCOMPARE(m_messages, QStringList{told});
        QCOMPARE(everything(), before);
        for (const char *name : {"A/one.txt", "B/two.txt", "B/three.txt"})
            QCOMPARE(readAll(original(QString::fromLatin1(name))), QByteArray("old"));

        m_messages.clear();
        posted = exportListed();
        QCOMPARE(posted.last(), QStringLiteral("BannerMessage: Export complete. Click me to close."));
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(readAll(original(QStringLiteral("B/three.txt"))), QByteArray("3"));
    }

    // The store becomes busy in the middle of a listed run (another program
    // takes its lock as the fourth card is to be read): the cards before it
    // are written or told, one line counts that card and every card after
    // it, and the banner's total agrees with the lines.
    void aStoreBusyFromTheMiddleCountsThatCardAndEveryLaterOne()
    {
        const QStringList names{"c1.txt", "c2.txt", "c3.txt", "c4.txt", "c5.txt", "c6.txt"};
        qint64 first = 0;
        for (const QString &name : names) {
            const QString file = original(QStringLiteral("A/") + name);
            writeOriginal(file, "old");
            // c2 is of a type the export does not know: told before the lock.
            const qint64 id = addCard(name, file, name.toUtf8(),
                                      name == QLatin1String("c2.txt") ? QStringLiteral("Picture") : QStringLiteral("Text"));
            first = first ? first : id;
        }
        QVERIFY(relist(true));
        QVERIFY(show(first));
        std::optional<OtherProgramLock> tool;
        ListedExport::setReadingSeam([&](int order) {
            if (order == 3 && !tool)
                tool.emplace(app().databaseFile(), app().databaseKey());
        });
        const auto noSeam = qScopeGuard([] { ListedExport::setReadingSeam({}); });
        const QStringList posted = exportListed();
        QVERIFY(tool && tool->held);
        tool.reset();

        const QString lines =
            QStringLiteral("\"c2.txt\" was not exported to %1: its type \"Picture\" is neither Text nor Binary.\n")
                .arg(original(QStringLiteral("A/c2.txt")))
            + ListedExport::busyStopText(3, QStringLiteral("database is locked"));
        QCOMPARE(posted, (QStringList{exporting(original(QStringLiteral("A/c1.txt"))),
                                      exporting(original(QStringLiteral("A/c3.txt"))),
                                      QStringLiteral("BannerMessage: Export finished: 4 of 6 cards not exported. "
                                                     "Click me to close."),
                                      QStringLiteral("FailureList: ") + lines}));
        QCOMPARE(m_messages, QStringList{lines});
        // The details name each card that was not read.
        QString details = lines;
        for (const char *unread : {"c4.txt", "c5.txt", "c6.txt"})
            details += QStringLiteral("\n\"%1\" was not exported to %2: the card store could not be read.")
                           .arg(unread, original(QStringLiteral("A/") + unread));
        QCOMPARE(m_details, QStringList{details});
        for (const QString &name : names) {
            const bool written = name == QLatin1String("c1.txt") || name == QLatin1String("c3.txt");
            QCOMPARE(readAll(original(QStringLiteral("A/") + name)), written ? name.toUtf8() : QByteArray("old"));
        }
    }

    void listedCardsGoBackToTheirFolders()
    {
        const QByteArray odd("\xe9\r\n\x00\x41\r", 6);
        const qint64 shown = addCard(QStringLiteral("one.txt"), original(QStringLiteral("A/one.txt")), QVariant(odd));
        addCard(QStringLiteral("two.bin"), original(QStringLiteral("B/two.bin")), QVariant(), QStringLiteral("Binary"),
                QByteArray("00FF41"));
        addCard(QStringLiteral("three"), original(QStringLiteral("B/three")), QVariant(), QStringLiteral("folder"));
        // A stored name unlike the path's last part: the stored path is written.
        addCard(QStringLiteral("three.txt"), original(QStringLiteral("C/renamed.txt")), "3");
        // A type the export does not know: its original stays, and it is told.
        addCard(QStringLiteral("pic.dat"), original(QStringLiteral("B/pic.dat")), "p", QStringLiteral("Picture"));
        // Two cards whose paths name one file: the first listed is written,
        // the second told, by the name of that file, not its stored name.
        addCard(QStringLiteral("samf.txt"), original(QStringLiteral("C/same.txt")), "second");
        addCard(QStringLiteral("same.txt"), original(QStringLiteral("C//same.txt")), "first");
        for (const char *name : {"A/one.txt", "B/two.bin", "B/pic.dat", "C/three.txt", "C/renamed.txt", "C/same.txt"})
            writeOriginal(original(QString::fromLatin1(name)), QByteArray(5000, 'o'));
        QVERIFY(relist(true));
        QVERIFY(show(shown));
        // The list's order is by name here: one, pic, same, samf, three (folder), three.txt, two.
        const ResultListModel *rows = m_window->searchResultsModel();
        QStringList order;
        for (int row = 0; row < rows->rowCount(); ++row)
            order << rows->cell(row, ResultListModel::FileNameColumn);
        QCOMPARE(order, (QStringList{"one.txt", "pic.dat", "same.txt", "samf.txt", "three", "three.txt", "two.bin"}));

        const QString otherType =
            QStringLiteral("\"pic.dat\" was not exported to %1: its type \"Picture\" is neither Text nor Binary.")
                .arg(original(QStringLiteral("B/pic.dat")));
        const QString sameFile = QStringLiteral("\"same.txt\" was not exported to %1: the card of %2 took that file.")
                                     .arg(original(QStringLiteral("C/same.txt")), original(QStringLiteral("C//same.txt")));
        const QString failures = otherType + QLatin1Char('\n') + sameFile;
        const QStringList posted = exportListed();
        QCOMPARE(posted, (QStringList{exporting(original(QStringLiteral("A/one.txt"))),
                                      exporting(original(QStringLiteral("C/same.txt"))),
                                      exporting(original(QStringLiteral("C/renamed.txt"))),
                                      exporting(original(QStringLiteral("B/two.bin"))),
                                      QStringLiteral("BannerMessage: Export finished: 2 of 6 cards not exported. "
                                                     "Click me to close."),
                                      QStringLiteral("FailureList: ") + failures}));
        QCOMPARE(m_messages, QStringList{failures});
        QCOMPARE(readAll(original(QStringLiteral("A/one.txt"))), odd);
        QCOMPARE(readAll(original(QStringLiteral("B/two.bin"))), QByteArray("\x00\xff\x41", 3));
        QCOMPARE(readAll(original(QStringLiteral("C/renamed.txt"))), QByteArray("3"));
        QCOMPARE(readAll(original(QStringLiteral("C/three.txt"))), QByteArray(5000, 'o'));
        QCOMPARE(readAll(original(QStringLiteral("B/pic.dat"))), QByteArray(5000, 'o'));
        QCOMPARE(readAll(original(QStringLiteral("C/same.txt"))), QByteArray("first"));
        QCOMPARE(everything(), (QStringList{"A", "A/one.txt", "B", "B/pic.dat", "B/two.bin", "C", "C/renamed.txt",
                                            "C/same.txt", "C/three.txt"}));
        QCOMPARE(app().cardState().currentRowId(), shown);
    }

    // One file, one card, as the system knows the file: cards whose folders
    // are links to one folder name one file, and only the first is written.
    // So also where no original is there, the folder's answers are cached
    // (the look before the rename still finds no file there) and it has no
    // exchanging rename: the first look took the name for the first card.
    void oneFileIsOneCardThroughLinkedFolders_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("over an original") << false;
        QTest::newRow("a new file, answers cached, a plain rename") << true;
    }

    void oneFileIsOneCardThroughLinkedFolders()
    {
        QFETCH(bool, cached);
        if (cached)
            QVERIFY(QDir().mkpath(original(QStringLiteral("C"))));
        else
            writeOriginal(original(QStringLiteral("C/same.txt")), "old");
        QVERIFY(QFile::link(original(QStringLiteral("C")), original(QStringLiteral("L"))));
        QVERIFY(QFile::link(original(QStringLiteral("L")), original(QStringLiteral("M"))));
        // Listed by their stored names: a, b, c.
        const qint64 shown = addCard(QStringLiteral("a.txt"), original(QStringLiteral("C/same.txt")), "first");
        addCard(QStringLiteral("b.txt"), original(QStringLiteral("L/same.txt")), "second");
        addCard(QStringLiteral("c.txt"), original(QStringLiteral("M/same.txt")), "third");
        QVERIFY(relist(true));
        QVERIFY(show(shown));
        const auto sameFile = [this](const char *path) {
            return QStringLiteral("\"same.txt\" was not exported to %1: the card of %2 took that file.")
                .arg(QDir::toNativeSeparators(original(QString::fromLatin1(path))),
                     QDir::toNativeSeparators(original(QStringLiteral("C/same.txt"))));
        };
        const QString failures = sameFile("L/same.txt") + QLatin1Char('\n') + sameFile("M/same.txt");
        std::optional<FoldingFolders> answers;
        if (cached)
            answers.emplace(FoldingFolders::Answers::Cached);
        ReplacingFile::setRenameFlagsRefused(cached);
        const auto renameFlags = qScopeGuard([] { ReplacingFile::setRenameFlagsRefused(false); });

        QCOMPARE(exportListed(), (QStringList{exporting(original(QStringLiteral("C/same.txt"))),
                                              QStringLiteral("BannerMessage: Export finished: 2 of 3 cards not "
                                                             "exported. Click me to close."),
                                              QStringLiteral("FailureList: ") + failures}));
        QCOMPARE(m_messages, QStringList{failures});
        QCOMPARE(readAll(original(QStringLiteral("C/same.txt"))), QByteArray("first"));
        QVERIFY(FileStatus::isLink(original(QStringLiteral("L"))) && FileStatus::isLink(original(QStringLiteral("M"))));
    }

    // A folder missing from the start, or removed while the run goes on:
    // one box for the folder with the number of its cards, after the run;
    // the others are written and the summary counts and lists them.
    void aMissingFolderGivesOneBox_data()
    {
        QTest::addColumn<bool>("duringRun");
        QTest::addColumn<bool>("closeAtExport");
        QTest::newRow("missing at Export") << false << false;
        QTest::newRow("removed during the run") << true << false;
        QTest::newRow("missing, sheet closed at Export") << false << true;
    }

    void aMissingFolderGivesOneBox()
    {
        QFETCH(bool, duringRun);
        QFETCH(bool, closeAtExport);
        // Far more cards before the folder's than writes in flight: the run
        // gives way long before it reaches them, and its first messages
        // remove the folder.
        const int before = 1000;
        m_store->db().begin();
        for (int i = 0; i < before; ++i)
            addCard(QStringLiteral("a%1.txt").arg(i, 3, 10, QLatin1Char('0')),
                    original(QStringLiteral("A/a%1.txt").arg(i, 3, 10, QLatin1Char('0'))), QByteArray(1000, 'a'));
        const int inB = 30;
        for (int i = 1; i <= inB; ++i)
            addCard(QStringLiteral("b%1.txt").arg(i, 2, 10, QLatin1Char('0')),
                    original(QStringLiteral("B/b%1.txt").arg(i, 2, 10, QLatin1Char('0'))), "b");
        addCard(QStringLiteral("c.txt"), original(QStringLiteral("C/c.txt")), "c");
        // A card of another cause among them, past the lines the box shows:
        // the details name it in its place.
        addCard(QStringLiteral("b25x.bin"), original(QStringLiteral("C/b25x.bin")), QVariant(), QStringLiteral("Binary"),
                QByteArray("File exceeds app's capability (100MB) and could not be imported."));
        // One card alone in a missing folder: the message names its file.
        addCard(QStringLiteral("d.txt"), original(QStringLiteral("D/d.txt")), "d");
        m_store->db().commit();
        QVERIFY(QDir().mkpath(original(QStringLiteral("A"))));
        QVERIFY(QDir().mkpath(original(QStringLiteral("C"))));
        if (duringRun)
            writeOriginal(original(QStringLiteral("B/b01.txt")), "old");
        QVERIFY(relist(true));

        // Boxes are shown one at a time, each with an event loop of its own.
        int open = 0;
        bool nested = false;
        QStringList boxes;
        QStringList details;
        Dialogs::Answerer answerer;
        answerer.messageWithDetails = [&](const QString &text, const QString &more) {
            nested = nested || open > 0;
            ++open;
            boxes << text;
            details << more;
            QTest::qWait(20);
            --open;
        };
        answerer.execSheet = [this](QDialog *sheet) { m_answers.at(sheet->objectName())(sheet); };
        Dialogs::setAnswerer(answerer);
        bool removed = false;
        const QStringList posted = exportListed(
            [&](const QList<UpdateMessage> &) {
                if (duringRun && !removed)
                    removed = QDir(original(QStringLiteral("B"))).removeRecursively();
            },
            closeAtExport);
        useTheAnswerer();

        QVERIFY(!duringRun || removed);
        QVERIFY(!nested);
        const QString summary = QStringLiteral("Export finished: %1 of %2 cards not exported. Click me to close.")
                                    .arg(inB + 2)
                                    .arg(before + inB + 3);
        const QString b = original(QStringLiteral("B"));
        const QString d = original(QStringLiteral("D"));
        // A folder's box names each of its cards (in its details, where it
        // holds several); the list tells the others, and neither repeats the
        // other.
        QStringList inFolderB;
        for (int i = 1; i <= inB; ++i)
            inFolderB << QStringLiteral("\"b%1.txt\" was not exported: the folder %2/ does not exist.")
                             .arg(i, 2, 10, QLatin1Char('0'))
                             .arg(QDir::toNativeSeparators(b));
        const QString other = QStringLiteral("\"b25x.bin\" was not exported to %1: it holds only the note that its "
                                             "file was too large to import.")
                                  .arg(QDir::toNativeSeparators(original(QStringLiteral("C/b25x.bin"))));
        const QStringList expected{QStringLiteral("Path does not exist.\r\n 30 files not exported.\r\n") + b,
                                   pathNotFound(d, QStringLiteral("d.txt")), other};
        QCOMPARE(boxes, expected);
        QCOMPARE(details, (QStringList{inFolderB.join(QLatin1Char('\n')), QString(), other}));
        QCOMPARE(posted.filter(QStringLiteral("pathNotFound: ")).size(), 2);
        QCOMPARE(posted.filter(QStringLiteral("BannerMessage: Exporting ")).size(), before + 1);
        QCOMPARE(posted.filter(QStringLiteral("BannerMessage: Export finished")),
                 QStringList{QStringLiteral("BannerMessage: ") + summary});
        for (int i = 0; i < before; ++i)
            QCOMPARE(readAll(original(QStringLiteral("A/a%1.txt").arg(i, 3, 10, QLatin1Char('0')))),
                     QByteArray(1000, 'a'));
        QCOMPARE(readAll(original(QStringLiteral("C/c.txt"))), QByteArray("c"));
        QVERIFY(!QFileInfo::exists(b)); // nothing created
        QVERIFY(!exporter()->exportStillRunning());
    }

    // A folder moved and another removed while the run writes into them:
    // what was written or waiting there when it went is neither placed nor
    // left (no temporary anywhere afterwards), every file holds its old
    // bytes or its card's whole, the summary counts every card not
    // written, and the other folder's cards are written.
    void foldersThatGoDuringTheRunKeepNoTemporary()
    {
        const int perFolder = 500;
        const QStringList folders{"A", "R", "S"};
        const auto cardBytes = [](int i) { return QByteArray::number(i).repeated(200); };
        m_store->db().begin();
        for (int i = 0; i < perFolder * int(folders.size()); ++i) {
            // In list order the three folders take turns.
            const QString name = QStringLiteral("c%1.txt").arg(i, 4, 10, QLatin1Char('0'));
            const QString file = original(folders.at(i % folders.size()) + QLatin1Char('/') + name);
            writeOriginal(file, "old");
            addCard(name, file, cardBytes(i));
        }
        m_store->db().commit();
        QVERIFY(relist(true));

        // Once a few hundred files are on their way: R moved, S removed (a
        // removal that meets a file being made is tried again).
        int exporting = 0;
        bool moved = false;
        const auto removeS = [this] {
            return !QFileInfo::exists(original(QStringLiteral("S")))
                || QDir(original(QStringLiteral("S"))).removeRecursively();
        };
        const QStringList posted = exportListed([&](const QList<UpdateMessage> &messages) {
            for (const UpdateMessage &m : messages)
                exporting += m.value.toString().startsWith(QLatin1String("Exporting ")) ? 1 : 0;
            if (!moved && exporting >= 300)
                moved = QDir().rename(original(QStringLiteral("R")), original(QStringLiteral("R_moved")));
            if (moved)
                removeS();
        });
        QVERIFY(moved);
        QVERIFY(QTest::qWaitFor(removeS, 10000));

        QStringList temporaries;
        QDirIterator it(m_originals->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (ReplacingFile::isTemporaryName(QFileInfo(it.next()).fileName()))
                temporaries << it.filePath();
        QVERIFY2(temporaries.isEmpty(), qPrintable(temporaries.join(QLatin1Char('|'))));
        int notWrittenInR = 0;
        for (int i = 0; i < perFolder * int(folders.size()); ++i) {
            const QString name = QStringLiteral("c%1.txt").arg(i, 4, 10, QLatin1Char('0'));
            const QString folder = folders.at(i % folders.size());
            if (folder == QLatin1String("S"))
                continue;
            const QByteArray now = readAll(original((folder == QLatin1String("R") ? "R_moved/" : "A/") + name));
            if (folder == QLatin1String("R") && now == "old")
                ++notWrittenInR;
            else
                QVERIFY2(now == cardBytes(i), qPrintable(folder + QLatin1Char('/') + name));
        }
        QVERIFY(notWrittenInR > 0);
        // Every R card not written is counted, and some of S's.
        const QStringList banners = posted.filter(QStringLiteral("BannerMessage: Export finished: "));
        QCOMPARE(banners.size(), 1);
        static const QRegularExpression summary(QStringLiteral("Export finished: (\\d+) of (\\d+) cards"));
        const QRegularExpressionMatch counted = summary.match(banners.first());
        QVERIFY(counted.hasMatch());
        QCOMPARE(counted.captured(2).toInt(), perFolder * int(folders.size()));
        QVERIFY2(counted.captured(1).toInt() > notWrittenInR, qPrintable(banners.first()));
        QVERIFY2(counted.captured(1).toInt() <= notWrittenInR + perFolder, qPrintable(banners.first()));
    }

    // ---- Opening ----

    void theListedChoiceNeedsAnOpenPaneWithRows_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("offered");
        QTest::newRow("splitter at 31") << 31 << true << true;
        QTest::newRow("splitter at 30") << 30 << true << false;
        QTest::newRow("empty list") << 350 << false << false;
    }

    void theListedChoiceNeedsAnOpenPaneWithRows()
    {
        QFETCH(int, position);
        QFETCH(bool, rows);
        QFETCH(bool, offered);
        const qint64 id = addCard(QStringLiteral("a.txt"), original(QStringLiteral("a.txt")), "a");
        QVERIFY(relist(true));
        QVERIFY(show(id));
        if (!rows)
            m_window->searchResultsModel()->removeRowAt(0);
        m_window->WindowSplitterWest->setPosition(position);
        QCOMPARE(m_window->WindowSplitterWest->Position(), position);
        bool checked = false;
        answer(QStringLiteral("winExportToOriginalLocation"), [&](QDialog *dialog) {
            auto *sheet = sheetOf(dialog);
            QCOMPARE(sheet->RadioButtonListedCards->isEnabled(), offered);
            QVERIFY(sheet->RadioButtonSingle->isChecked());
            checked = true;
            sheet->close();
        });
        exporter()->m_filesExportToOriginalLocation();
        QVERIFY(checked);
    }

    void openingShowsTheCardInARedFrame()
    {
        const QString path = original(QStringLiteral("Data/Notes/plan.txt"));
        const qint64 id = addCard(QStringLiteral("plan.txt"), path, "p");
        QVERIFY(relist(true));
        QVERIFY(show(id));
        bool checked = false;
        answer(QStringLiteral("winExportToOriginalLocation"), [&](QDialog *dialog) {
            auto *sheet = sheetOf(dialog);
            QCOMPARE(sheet->windowTitle(), QStringLiteral("EXPORT TO ORIGINAL LOCATION(S)"));
            QCOMPARE(sheet->size(), QSize(697, 450));
            QCOMPARE(sheet->minimumSize(), QSize(697, 450));
            QCOMPARE(sheet->TextFieldFileNameData->text(), QStringLiteral("plan.txt"));
            QCOMPARE(sheet->LabelNativePathData->text(), path);
            QCOMPARE(sheet->LabelSizeData->text(), QStringLiteral("0"));
            QCOMPARE(sheet->LabelCreationDateData->text(), QStringLiteral("2024-01-02 03:04:05"));
            QCOMPARE(sheet->LabelTimeZoneData->text(), QStringLiteral("UTC"));
            QCOMPARE(sheet->StaticTextSingle5->text(), QStringLiteral("EXISTING FILES WITH THE SAME NAMES \n"
                                                                      "WILL BE ERASED!\n"));
            QCOMPARE(sheet->WindowTitleRectangleBackground->fillColor(), QColor(0xFF, 0x26, 0x00));
            QCOMPARE(sheet->WindowTitleLabelBottom->palette().color(QPalette::WindowText), QColor(0xFF, 0xFB, 0x00));
            QVERIFY(sheet->pbCancel->isDefault());
            QVERIFY(!sheet->pbExport->isDefault() && !sheet->pbExport->autoDefault());
            QCOMPARE(sheet->focusWidget(), static_cast<QWidget *>(sheet->pbCancel));
            QVERIFY(sheet->pbExport->isEnabled());
            // Every text is drawn whole, the listed choice's caption on two
            // lines, above the name field.
            const QStringList notWhole = TextShown::notWhole(sheet);
            QVERIFY2(notWhole.isEmpty(), qPrintable(notWhole.join(QLatin1Char('\n'))));
            QVERIFY(sheet->RadioButtonListedCards->text().endsWith(QStringLiteral("\n(Search results must be open)")));
            QVERIFY(sheet->RadioButtonListedCards->geometry().bottom() < sheet->TextFieldFileNameData->y());

            // A blanked name disables Export; the listed choice leaves it so;
            // the current card again restores the stored name.
            sheet->TextFieldFileNameData->setText(QStringLiteral("   "));
            QVERIFY(!sheet->pbExport->isEnabled());
            sheet->RadioButtonListedCards->setChecked(true);
            QVERIFY(!sheet->pbExport->isEnabled());
            QVERIFY(!sheet->TextFieldFileNameData->isEnabled());
            QVERIFY(sheet->LabelNativePathData->text().isEmpty());
            sheet->RadioButtonSingle->setChecked(true);
            QCOMPARE(sheet->TextFieldFileNameData->text(), QStringLiteral("plan.txt"));
            QVERIFY(sheet->pbExport->isEnabled());
            // A typed "/" never enters the name.
            QTest::keyClicks(sheet->TextFieldFileNameData, QStringLiteral("/"));
            QCOMPARE(sheet->TextFieldFileNameData->text(), QStringLiteral("plan.txt"));

            // The frame and the controls follow the edges; the buttons stay centred.
            const auto geometryOf = [sheet](const char *name) {
                return sheet->findChild<QWidget *>(QString::fromLatin1(name))->geometry();
            };
            QCOMPARE(sheet->pbExport->x(), 261);
            QCOMPARE(sheet->pbCancel->x(), 356);
            sheet->resize(800, 500);
            QCOMPARE(sheet->pbExport->geometry(), QRect(312, 438, 80, 22));
            QCOMPARE(sheet->pbCancel->geometry(), QRect(407, 438, 80, 22));
            QCOMPARE(geometryOf("WindowTitleRectangleBackground"), QRect(0, 0, 800, 26));
            QCOMPARE(geometryOf("WindowRectangleBackgroundBottom"), QRect(0, 474, 800, 26));
            QCOMPARE(geometryOf("WindowRectangleBackgroundBottom1"), QRect(0, 0, 26, 500));
            QCOMPARE(geometryOf("WindowRectangleBackgroundBottom2"), QRect(774, 0, 26, 500));
            QCOMPARE(geometryOf("WindowTitleLabel"), QRect(0, 3, 800, 20));
            QCOMPARE(geometryOf("WindowTitleLabelBottom"), QRect(0, 4, 800, 20));
            QCOMPARE(geometryOf("RadioButtonSingle"), QRect(56, 117, 700, 20));
            QCOMPARE(geometryOf("StaticTextSingle5"), QRect(20, 49, 760, 56));
            QCOMPARE(geometryOf("LabelCreationDate"), QRect(56, 269, 129, 20));
            QCOMPARE(geometryOf("LabelCreationDateData"), QRect(197, 269, 565, 20));
            QCOMPARE(geometryOf("TextFieldFileNameData"), QRect(197, 199, 565, 22));
            QCOMPARE(geometryOf("CanvasBanner"), QRect(38, 191, 724, 169));
            checked = true;
            // Esc in the name field closes.
            QTest::keyClick(sheet->TextFieldFileNameData, Qt::Key_Escape);
            QVERIFY(!sheet->isVisible());
        });
        exporter()->m_filesExportToOriginalLocation();
        QVERIFY(checked);
        QVERIFY(m_confirmOpenings.isEmpty());
    }

    void theMenuItemRunsTheSharedCommand()
    {
        const qint64 id = addCard(QStringLiteral("x.txt"), QStringLiteral("/A/x.txt"), "1");
        QVERIFY(show(id));
        answer(QStringLiteral("winExportToOriginalLocation"), [](QDialog *sheet) { sheet->close(); });
        answer(QStringLiteral("winDuplicatesFound_MACOS_sheet"), [](QDialog *sheet) { sheet->close(); });
        m_window->ExportToOriginalLocations()->trigger();
        QCOMPARE(m_sheetsShown, QStringList{QStringLiteral("winExportToOriginalLocation")});
        // Paths that differ in letter case only are two files here (Linux);
        // the same path twice gives the duplicates sheet instead.
        addCard(QStringLiteral("X.txt"), QStringLiteral("/a/X.txt"), "2");
        m_window->ExportToOriginalLocations()->trigger();
        QCOMPARE(m_sheetsShown.last(), QStringLiteral("winExportToOriginalLocation"));
        addCard(QStringLiteral("x2.txt"), QStringLiteral("/A/x.txt"), "3");
        m_window->ExportToOriginalLocations()->trigger();
        QCOMPARE(m_sheetsShown.last(), QStringLiteral("winDuplicatesFound_MACOS_sheet"));
        // A folder card: refused before the check.
        QVERIFY(show(addCard(QStringLiteral("f"), QStringLiteral("/f"), QVariant(), QStringLiteral("Folder"))));
        m_window->ExportToOriginalLocations()->trigger();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Folders cannot be imported or exported")});
        QCOMPARE(m_sheetsShown.size(), 3);
    }
};

QObject *makeOriginalLocationTest()
{
    return new OriginalLocationTest;
}

#include "tst_originallocation.moc"
