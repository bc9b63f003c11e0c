/*
 * Drives the export, duplicate-check and rename commands of the main window through Qt Test, over
 * a real encrypted card store, and checks the bytes that land in the exports folder. Each test
 * adds cards, shows or lists them, registers with answer() a handler keyed by a sheet's class
 * name, then runs a command; the handler acts inside the sheet when it opens. Afterwards the test
 * compares the messages told (m_messages), the sheets opened (m_sheetsShown), store rows and
 * exported files. Listed runs post UpdateMessage batches from a CooperativeThread, and a reading
 * seam lets a test act at the first card's read. init() starts each test afresh with no exports
 * folder.
 */
#include "ByteNamedFolder.h"
#include "ExportWindowFixture.h"

#include "export/ExportWriter.h"
#include "search/StoreDamage.h"

#include "export/Exporter.h"
#include "export/ListedExport.h"
#include "export/winChangeFileName_MACOS_sheet.h"
#include "export/winDuplicatesFound_MACOS_sheet.h"
#include "export/winExportDialog_MACOS_sheet.h"
#include "platform/DataView.h"
#include "platform/Keys.h"
#include "platform/Paths.h"
#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"
#include "platform/WindowSplitter.h"
#include "shared/ResultListModel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>


// The export commands, the three sheets and the listed run in the main
// window over a real encrypted store, writing real files.
class ExportWindowTest : public QObject, private ExportWindowFixture
{
    Q_OBJECT

private:
    // Expected paths are built with "/" from the exports folder; where a message shows a path, the
    // tests pass it through QDir::toNativeSeparators first.
    static QString exports() { return Paths::exportsFolder(); }
    static QString exported(const QString &name) { return QDir(exports()).filePath(name); }

    // Writes bytes at path, emptying an existing file first so a longer earlier content leaves no
    // tail. The checks sit in a void helper: a failure marks the test failed and returns from here
    // only, so the caller carries on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Names in the exports folder sorted by name, hidden (dot-named) entries included, so any
    // leftover hidden file makes a comparison with the expected names fail; a missing folder gives
    // an empty list.
    static QStringList exportedFiles()
    {
        return QDir(exports()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Polls until the sheet's listed-export thread stops, handling events meanwhile; false if it
    // still runs after 20 seconds.
    static bool waitForRun(winExportDialog_MACOS_sheet *sheet)
    {
        return QTest::qWaitFor([sheet] { return !sheet->Thread_exportListedCardsToExportsFolder->isRunning(); },
                               20000);
    }

    // Runs the Export command on the shown card through the fixture's template; with no typed name
    // the name field is left as loaded, otherwise typed is passed on to the helper.
    SingleResult exportShownCard(const std::optional<QString> &typed = std::nullopt)
    {
        return exportShownCardThrough<winExportDialog_MACOS_sheet>(&Exporter::m_filesExport, typed);
    }

    // Exports every listed card through the sheet; the messages of the run in order.
    struct ListedResult
    {
        // Every message not named FailureList, in the order posted: the per-card progress lines,
        // then the closing banner, which must equal the sheet's banner.
        QStringList banners;
        QStringList failureLists;
        QStringList details; // of each failure list
        // False when the sheet opened with the listed choice disabled; then nothing was exported
        // and the other fields stay empty.
        bool listedAvailable = false;
    };
    // Runs the Export command, picks the listed choice by clicking its text, presses Export and
    // waits for the run; afterExport, if given, runs just after the click while the run is
    // starting. A test that needs the run checks listedAvailable first.
    ListedResult exportListed(const std::function<void()> &afterExport = {})
    {
        ListedResult result;
        QObject scope; // the sheet's connections end with this call, also when it fails
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winExportDialog_MACOS_sheet>(dialog);
            // The listed choice is disabled while the search pane is closed; the sheet is then
            // closed at once.
            result.listedAvailable = sheet->RadioButtonListedCards->isEnabled();
            if (!result.listedAvailable) {
                sheet->close();
                return;
            }
            // Each batch is sorted as it arrives: FailureList messages go to failureLists, the
            // rest to banners.
            connect(sheet->Thread_exportListedCardsToExportsFolder, &CooperativeThread::userInterfaceUpdate, &scope,
                    [&](const QList<UpdateMessage> &messages) {
                        for (const UpdateMessage &m : messages) {
                            (m.is(QStringLiteral("FailureList")) ? result.failureLists : result.banners) << textOf(m);
                            // details keeps the second string of a FailureList value;
                            // QStringList::value(1) gives an empty string when the list is
                            // shorter.
                            if (m.is(QStringLiteral("FailureList")))
                                result.details << m.value.toStringList().value(1);
                        }
                    });
            // Clicking the listed choice's text selects it, and with that choice the name field is
            // disabled, as checked before Export is pressed.
            QTest::mouseClick(sheet->Label_ExportListedCardsPath, Qt::LeftButton);
            QVERIFY(sheet->RadioButtonListedCards->isChecked());
            QVERIFY(!sheet->TextFieldFileNameData->isEnabled());
            // afterExport acts here, before the wait, so its change lands while the run has just
            // begun.
            sheet->pbExport->click();
            if (afterExport)
                afterExport();
            // A timeout fails the test here, before the banner is compared.
            QVERIFY(waitForRun(sheet));
            // The sheet's banner property ends on the last banner posted; value(size - 1) gives an
            // empty string when none was posted.
            QCOMPARE(sheet->p_BannerMessage, result.banners.value(result.banners.size() - 1));
            QVERIFY(sheet->CanvasBanner->isVisible());
            // Clicking the banner, as its text asks, closes the sheet.
            QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
        });
        // The handler above runs while this command shows the sheet, so result is filled by the
        // time it is returned.
        exporter()->m_filesExport();
        return result;
    }

    // Queues `call` as a listed run begins to read its first card (the run
    // gives way meanwhile); the seam goes with the returned guard.
    static auto atFirstCardsRead(QObject *scope, std::function<void()> call)
    {
        // The seam is called with each card's order in the run; only the first card (order 0)
        // queues the call. The queued call runs on a later pass of scope's event loop, while the
        // run gives way, and is dropped if scope is destroyed first.
        ListedExport::setReadingSeam([scope, call = std::move(call)](int order) {
            if (order == 0)
                QMetaObject::invokeMethod(scope, call, Qt::QueuedConnection);
        });
        // Keep the returned guard in a named variable: it clears the seam when it goes out of
        // scope, and a discarded guard would clear it at once.
        return qScopeGuard([] { ListedExport::setReadingSeam({}); });
    }

    // Cards as the import stores them, and the file each must give.
    struct StoredCard
    {
        // Row name for the data table, a C string as QTest::newRow takes.
        const char *label;
        // Card type as stored: "Text" or "Binary" in the rows below.
        QString type;
        // Text column value; the row labelled NULL passes an invalid QVariant.
        QVariant text;
        // Hex column value: upper-case hexadecimal text, two digits per byte.
        QVariant hex;
        // The exact bytes the exported file must hold.
        QByteArray file;
    };
    static QList<StoredCard> storedCards()
    {
        // The explicit length 6 keeps the zero byte inside the array; the one-argument constructor
        // would stop at it.
        const QByteArray odd("\xe9\r\n\x00\x41\r", 6);
        // 1 << 20 is 1,048,576 bytes; its hex text below is twice that, 2,097,152 digits.
        const QByteArray random = randomBytes(1 << 20);
        const QString text = QStringLiteral("Text");
        const QString binary = QStringLiteral("Binary");
        // A text card exports its text bytes unchanged, line ends and zero byte included; a binary
        // card exports its hex decoded, so the six digits of "00FF41" become three bytes; empty or
        // NULL gives an empty file.
        return {
            {"text: Latin-1, CR LF, NUL", text, QVariant(odd), QVariant(), odd},
            {"text: LF only", text, QVariant(QByteArray("one\ntwo\n")), QVariant(), QByteArray("one\ntwo\n")},
            {"text: empty", text, QVariant(QByteArray("")), QVariant(), QByteArray()},
            {"text: NULL", text, QVariant(), QVariant(), QByteArray()},
            {"binary", binary, QVariant(), QVariant(QByteArray("00FF41")), QByteArray("\x00\xff\x41", 3)},
            {"binary: empty hex", binary, QVariant(), QVariant(QByteArray("")), QByteArray()},
            {"binary with text: only its bytes", binary, QVariant(QByteArray("typed into the panel")),
             QVariant(QByteArray("4142")), QByteArray("AB")},
            {"binary: 1 MB of random bytes", binary, QVariant(), QVariant(random.toHex().toUpper()), random},
        };
    }

private slots:
    // One main window serves every test; a failure here stops the whole run.
    void initTestCase() { QVERIFY(openWindow()); }

    void cleanupTestCase() { closeWindow(); }

    // Runs before each test: the store starts over and the exports folder is removed, so each test
    // sees only the files it exports.
    void init()
    {
        startAfresh();
        QDir(exports()).removeRecursively();
    }

    // ---- Commands ----

    void aFolderCardIsRefusedWithoutTheCheck_data()
    {
        // The same type in three letter cases; each is refused as a folder.
        QTest::addColumn<QString>("type");
        QTest::newRow("Folder") << "Folder";
        QTest::newRow("folder") << "folder";
        QTest::newRow("FOLDER") << "FOLDER";
    }

    void aFolderCardIsRefusedWithoutTheCheck()
    {
        QFETCH(QString, type);
        // Duplicates that the check would find: it does not run.
        addCard(QStringLiteral("d1"), QStringLiteral("/same"), "1");
        addCard(QStringLiteral("d2"), QStringLiteral("/same"), "2");
        // The folder card is the shown card; the two cards above share a path, which the duplicate
        // check would report.
        QVERIFY(show(addCard(QStringLiteral("f"), QStringLiteral("/f"), QVariant(), type)));
        // Cleared beforehand, so duplicatesFound() still false afterwards shows the duplicate
        // check did not run.
        m_window->exporter()->setDuplicatesFound(false);
        exporter()->m_filesExport();
        // The refusal is one message and no sheet opens.
        QCOMPARE(m_messages, QStringList{QStringLiteral("Folders cannot be imported or exported")});
        QVERIFY(m_sheetsShown.isEmpty());
        QVERIFY(!m_window->exporter()->duplicatesFound());
    }

    void duplicatePathsShowTheDuplicatesSheet()
    {
        const qint64 a = addCard(QStringLiteral("x.txt"), QStringLiteral("/A/x.txt"), "1");
        // Two cards with no path: their paths are then set to NULL straight in the store, and two
        // NULL paths do not make a duplicate pair.
        const qint64 none1 = addCard(QStringLiteral("n1"), QString(), "2");
        const qint64 none2 = addCard(QStringLiteral("n2"), QString(), "3");
        m_store->db().execute(QStringLiteral("UPDATE cards SET p_path = NULL WHERE rowID IN (?, ?);"), {none1, none2});
        QVERIFY(show(a));
        // Both sheets are closed as soon as they open; m_sheetsShown records which one appeared.
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [](QDialog *sheet) { sheet->close(); });
        answer(QStringLiteral("winDuplicatesFound_MACOS_sheet"), [](QDialog *sheet) { sheet->close(); });
        // NULL paths never count.
        exporter()->m_filesExport();
        QCOMPARE(m_sheetsShown, QStringList{QStringLiteral("winExportDialog_MACOS_sheet")});
        QVERIFY(!m_window->exporter()->duplicatesFound());

        // Paths that differ in letter case only are two files here, where
        // the file system tells case apart (Linux): no duplicates.
        QVERIFY(ExportWriter::tellsCaseApart(m_store->m_home.path()));
        // Its path differs from /A/x.txt in letter case only; on a file system that tells case
        // apart, as the store's home here does, these are two files.
        addCard(QStringLiteral("X.txt"), QStringLiteral("/a/X.txt"), "4");
        m_sheetsShown.clear();
        exporter()->m_filesExport();
        QCOMPARE(m_sheetsShown, QStringList{QStringLiteral("winExportDialog_MACOS_sheet")});
        QVERIFY(!m_window->exporter()->duplicatesFound());

        // Same path as the first card, letter for letter: now the duplicates sheet opens in place
        // of the export sheet, the flag is set and nothing is told.
        addCard(QStringLiteral("x2.txt"), QStringLiteral("/A/x.txt"), "5");
        m_sheetsShown.clear();
        exporter()->m_filesExport();
        QCOMPARE(m_sheetsShown, QStringList{QStringLiteral("winDuplicatesFound_MACOS_sheet")});
        QVERIFY(m_window->exporter()->duplicatesFound());
        QVERIFY(m_messages.isEmpty());
    }

    void aCheckThatCannotReadOpensNothing()
    {
        QVERIFY(show(addCard(QStringLiteral("x.txt"), QStringLiteral("/A/x.txt"), "1")));
        {
            // StoreDamage works on the open store; ok confirms it could be set up, and the page of
            // cards_p_path is overwritten so the duplicate check cannot read it.
            StoreDamage damage(*m_store);
            QVERIFY(damage.ok);
            QVERIFY(damage.overwritePageOf(QStringLiteral("cards_p_path")));
            // The command runs inside the block, while the damage is in place.
            exporter()->m_filesExport();
        }
        QCOMPARE(m_messages.size(), 1);
        // One message with a fixed prefix; the rest comes from the store's error and is not
        // compared.
        QVERIFY2(m_messages.first().startsWith(QStringLiteral("The card store could not be read: ")),
                 qPrintable(m_messages.first()));
        QVERIFY(m_sheetsShown.isEmpty());
    }

    void exportButtonKeys()
    {
        QVERIFY(show(addCard(QStringLiteral("k.txt"), QStringLiteral("/k.txt"), "k")));
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [](QDialog *sheet) { sheet->close(); });
        // Return and Enter each open the export sheet, closed at once, so two sheets are counted.
        QVERIFY(exporter()->CanBtnExport_KeyDown(QString(QChar(KeyCode::Return))));
        QVERIFY(exporter()->CanBtnExport_KeyDown(QString(QChar(KeyCode::Enter))));
        QCOMPARE(m_sheetsShown.size(), 2);
        // The main window is made active again so Esc can move focus inside it; QTRY_COMPARE waits
        // because focus moves through events.
        m_window->activateWindow();
        QVERIFY(exporter()->CanBtnExport_KeyDown(QString(QChar(KeyCode::Esc))));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_window->CanBtnCardAdd));
        // Any other key is not handled and the call returns false.
        QVERIFY(!exporter()->CanBtnExport_KeyDown(QStringLiteral("a")));
    }

    // ---- The current card ----

    void currentCardRoundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("hex");
        QTest::addColumn<QByteArray>("file");
        // Each StoredCard becomes a row named by its label.
        for (const StoredCard &card : storedCards())
            QTest::newRow(card.label) << card.type << card.text << card.hex << card.file;
    }

    void currentCardRoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, text);
        QFETCH(QVariant, hex);
        QFETCH(QByteArray, file);
        // Every row uses the same name, so the exported file is card.dat in each.
        const qint64 id = addCard(QStringLiteral("card.dat"), QStringLiteral("/p/card.dat"), text, type, hex);
        QVERIFY(show(id));
        // A longer earlier file of that name is replaced whole.
        QVERIFY(QDir().mkpath(exports()));
        // 3 << 20 is 3 MB of 'z', longer than every card here (the largest is 1 MB), so a file
        // that kept its old length would fail the byte comparison.
        writeFile(exported(QStringLiteral("card.dat")), QByteArray(3 << 20, 'z'));

        const SingleResult result = exportShownCard();
        QVERIFY(result.opened);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(result.bannerShown);
        QCOMPARE(result.banner, QStringLiteral("Export complete. Click me to close."));
        QCOMPARE(readAll(exported(QStringLiteral("card.dat"))), file);
        // card.dat is the only entry: nothing else is left beside it.
        QCOMPARE(exportedFiles(), QStringList{QStringLiteral("card.dat")});
        // The sheet is gone once closed.
        QTRY_VERIFY(m_window->findChildren<winExportDialog_MACOS_sheet *>().isEmpty());
        // Exporting does not change which card is current.
        QCOMPARE(app().cardState().currentRowId(), id);
    }

    // A name left as loaded is written byte for byte; a typed name is
    // trimmed as it is typed. The single-card text names the file written
    // when Export is pressed; an unrelated file of the other name stays.
    void aNameLeftAsLoadedIsWrittenExactly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed"); // none: left as loaded
        QTest::addColumn<QString>("written");
        // The stored "notes.txt " is written with its blank; the unrelated file at "notes.txt"
        // stays because the names differ.
        QTest::newRow("trailing blank, left") << "notes.txt " << QString() << "notes.txt ";
        QTest::newRow("leading blank, left") << " lead space.txt" << QString() << " lead space.txt";
        QTest::newRow("typed with blanks: trimmed") << "notes.txt " << " other.txt " << "other.txt";
        QTest::newRow("a typed name") << "notes.txt" << "other.txt" << "other.txt";
    }

    void aNameLeftAsLoadedIsWrittenExactly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QVERIFY(show(addCard(stored, QStringLiteral("/p/") + stored, "the card")));
        QVERIFY(QDir().mkpath(exports()));
        // The unrelated file sits at the trimmed stored name; in rows where that differs from the
        // written name it must keep its bytes.
        writeFile(exported(stored.trimmed()), "an unrelated file");
        // A null typed value (QString() in the data) means left as loaded; an empty but non-null
        // string would be passed on as typed.
        const SingleResult result = exportShownCard(typed.isNull() ? std::nullopt : std::optional<QString>(typed));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
        QVERIFY(result.bannerShown);
        // choiceText is the single-card text read from the sheet; it must name the file actually
        // written, in native separators.
        QCOMPARE(result.choiceText,
                 QStringLiteral("Export current card to ") + QDir::toNativeSeparators(exported(written)));
        QCOMPARE(readAll(exported(written)), QByteArray("the card"));
        if (written != stored.trimmed())
            QCOMPARE(readAll(exported(stored.trimmed())), QByteArray("an unrelated file"));
    }

    void refusedCardsWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("message");
        // The line names the file it was to write.
        const QString notHex = QStringLiteral("\"c.bin\" was not exported to %1: its stored data is not hexadecimal "
                                              "text.");
        // ABC has an odd number of digits and 0G a digit outside hex; both are refused with the
        // same line.
        QTest::newRow("odd hex") << "c.bin" << QByteArray("ABC") << notHex;
        QTest::newRow("non-hex digit") << "c.bin" << QByteArray("0G") << notHex;
        // A binary card whose hex column holds the import's too-large note in place of hex is
        // refused with its own line.
        QTest::newRow("over-limit note")
            << "c.bin" << QByteArray("File exceeds app's capability (100MB) and could not be imported.")
            << QStringLiteral("\"c.bin\" was not exported to %1: it holds only the note that its file was too large "
                              "to import.");
        // Name refusals carry no path, so they hold no %1 for the test to fill.
        const auto nameMessage = [](const QString &name) {
            return QStringLiteral("\"%1\" cannot be used as a file name.").arg(name);
        };
        // Names that are empty, dot entries, hold a slash, climb up with .., or hold a NUL
        // character; the row label shows the NUL as \0 so it prints.
        for (const QString &name : {QStringLiteral(""), QStringLiteral("."), QStringLiteral(".."),
                                    QStringLiteral("a/b"), QStringLiteral("../x"),
                                    QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))})
            QTest::newRow(qPrintable(QStringLiteral("name ") + QString(name).replace(QChar(0), QStringLiteral("\\0"))))
                << name << QByteArray("4142") << nameMessage(name);
    }

    void refusedCardsWriteNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, hex);
        QFETCH(QString, message);
        // The card's stored file name is the row's name; its path and hex differ only by row.
        QVERIFY(show(addCard(name, QStringLiteral("/p/c.bin"), QVariant(), QStringLiteral("Binary"), hex)));
        QVERIFY(QDir().mkpath(exports()));
        // An earlier file keeps its bytes; "x" stands where "../x" would land.
        writeFile(exported(QStringLiteral("c.bin")), "earlier");
        // The folder holding the exports folder; its listing before and after shows that ../x
        // wrote nothing beside the exports folder.
        const QString documents = QFileInfo(exports()).absolutePath();
        const QStringList documentsBefore = QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const SingleResult result = exportShownCard();
        QVERIFY(result.opened);
        // A message holding %1 is filled with the native path of c.bin; the rest are compared as
        // they are.
        QCOMPARE(m_messages, QStringList{message.contains(QLatin1String("%1"))
                                             ? message.arg(QDir::toNativeSeparators(exported(QStringLiteral("c.bin"))))
                                             : message});
        // A refused card shows no banner, and c.bin keeps "earlier": the refusal comes before the
        // file is touched.
        QVERIFY(!result.bannerShown);
        QCOMPARE(readAll(exported(QStringLiteral("c.bin"))), QByteArray("earlier"));
        QCOMPARE(exportedFiles(), QStringList{QStringLiteral("c.bin")});
        QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), documentsBefore);
    }

    void aTypedNameIsTrimmed()
    {
        QVERIFY(show(addCard(QStringLiteral("stored.txt"), QStringLiteral("/N/stored.txt"), "plan")));
        // The blanks typed around the name are dropped from the file written.
        const SingleResult result = exportShownCard(QStringLiteral(" plan.txt "));
        QVERIFY(result.bannerShown);
        QCOMPARE(exportedFiles(), QStringList{QStringLiteral("plan.txt")});
        QCOMPARE(readAll(exported(QStringLiteral("plan.txt"))), QByteArray("plan"));
        // The card keeps its stored name.
        QCOMPARE(m_store->db().selectValue(QStringLiteral("select p_fileName from cards;")),
                 QStringLiteral("stored.txt"));
    }

    void aFolderOfThatNameIsLeftAlone()
    {
        QVERIFY(show(addCard(QStringLiteral("plan.txt"), QStringLiteral("/N/plan.txt"), "plan")));
        // A folder, with a folder inside, stands where plan.txt would be written.
        QVERIFY(QDir().mkpath(exported(QStringLiteral("plan.txt/inner"))));
        const SingleResult result = exportShownCard();
        // This refusal ends in a full stop, and the folder and its contents are left as they were.
        QCOMPARE(m_messages, QStringList{QStringLiteral("Folders cannot be imported or exported.")});
        QVERIFY(!result.bannerShown);
        QVERIFY(QFileInfo(exported(QStringLiteral("plan.txt/inner"))).isDir());
    }

    // A large card is read in pieces and written on a pool thread: the
    // click returns at once and the window answers before the file is
    // written; the file is the card's bytes.
    void theWindowAnswersWhileALargeCardIsExported()
    {
        // 6 << 20 is 6 MB, added through addLargeCard so the export reads it in several pieces.
        const QByteArray bytes = randomBytes(6 << 20);
        QVERIFY(show(addLargeCard(QStringLiteral("big.bin"), QStringLiteral("/p/big.bin"), bytes)));
        // Set by a zero-time timer queued just after the click: true only if that event is handled
        // while the worker still runs and before the banner shows.
        bool answeredBeforeTheBanner = false;
        bool checked = false;
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winExportDialog_MACOS_sheet>(dialog);
            // The click returns with the banner still hidden, so the write does not finish inside
            // the click.
            sheet->pbExport->click();
            QVERIFY(!sheet->CanvasBanner->isVisible());
            // The window's next event comes while the export still runs.
            QTimer::singleShot(0, sheet, [&answeredBeforeTheBanner, sheet] {
                answeredBeforeTheBanner = sheet->exportWorker()->isRunning() && !sheet->CanvasBanner->isVisible();
            });
            // Waiting handles events, so the queued timer runs during this wait.
            QVERIFY(waitForExport(sheet));
            QVERIFY(sheet->CanvasBanner->isVisible());
            checked = true;
            QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
        });
        exporter()->m_filesExport();
        // checked shows the handler ran to its end; a failing check inside a lambda returns from
        // the lambda only.
        QVERIFY(checked);
        QVERIFY(answeredBeforeTheBanner);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(readAll(exported(QStringLiteral("big.bin"))), bytes);
    }

    // A key typed into the name field while a large card's export runs
    // changes neither the name nor the file shown: the sheet ends showing
    // the file written.
    void aKeyTypedDuringTheExportChangesNothing()
    {
        const QByteArray bytes = randomBytes(6 << 20);
        QVERIFY(show(addLargeCard(QStringLiteral("big.bin"), QStringLiteral("/p/big.bin"), bytes)));
        // The fixture's helper exports while typing into the name field, and reports what the
        // sheet showed at Export and at the end.
        const SingleResult result = exportTypingIntoTheName<winExportDialog_MACOS_sheet>(&Exporter::m_filesExport);
        QVERIFY(result.ranBeside);
        QVERIFY(result.bannerShown);
        const QString written = exported(QStringLiteral("big.bin"));
        QCOMPARE(result.choiceText, QStringLiteral("Export current card to ") + QDir::toNativeSeparators(written));
        // The single-card text at the end still matches the text at Export, naming big.bin.
        QCOMPARE(result.choiceAtEnd, result.choiceText);
        QCOMPARE(readAll(written), bytes);
        // No file named big.binx was written either.
        QVERIFY(!QFile::exists(exported(QStringLiteral("big.binx"))));
    }

    void aCardDeletedAfterOpeningIsReported()
    {
        const qint64 id = addCard(QStringLiteral("gone.txt"), QStringLiteral("/g/gone.txt"), "gone");
        QVERIFY(show(id));
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winExportDialog_MACOS_sheet>(dialog);
            // The card's row is deleted after the sheet has read it and before Export is pressed.
            m_store->db().execute(QStringLiteral("DELETE FROM cards WHERE rowID = ?;"), {id});
            sheet->pbExport->click();
            QVERIFY(waitForExport(sheet));
            // No banner shows for the failure; the sheet is closed by hand.
            QVERIFY(!sheet->CanvasBanner->isVisible());
            sheet->close();
        });
        exporter()->m_filesExport();
        // The line names the file the card was to be written to, in native separators.
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("\"gone.txt\" was not exported to %1: the card is no longer in the card "
                                            "store.")
                                 .arg(QDir::toNativeSeparators(exported(QStringLiteral("gone.txt"))))});
        QVERIFY(exportedFiles().isEmpty());
    }

    // ---- Opening the export sheet ----

    void openingShowsTheCardAndItsChoices()
    {
        const qint64 id = addCard(QStringLiteral("plan.txt"), QStringLiteral("/Volumes/Data/Notes/plan.txt"), "p");
        // relist(false) leaves the search pane closed, which disables the listed choice.
        QVERIFY(relist(false));
        QVERIFY(show(id));
        bool checked = false;
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winExportDialog_MACOS_sheet>(dialog);
            QVERIFY(sheet->RadioButtonSingle->isChecked());
            QCOMPARE(sheet->TextFieldFileNameData->text(), QStringLiteral("plan.txt"));
            QCOMPARE(sheet->LabelNativePathData->text(), QStringLiteral("/Volumes/Data/Notes/plan.txt"));
            QCOMPARE(sheet->LabelCreationDateData->text(), QStringLiteral("2024-01-02 03:04:05"));
            QCOMPARE(sheet->TextArea_ExportSingleCardPath->toPlainText(),
                     QStringLiteral("Export current card to ") + QDir::toNativeSeparators(exports())
                         + QStringLiteral("/plan.txt"));
            QCOMPARE(sheet->Label_ExportListedCardsPath->text(),
                     QStringLiteral("Export listed cards to ") + QDir::toNativeSeparators(exports())
                         + QStringLiteral("\n(Search results must be open)"));
            // Export is enabled for a card with a row and a name, and opening the sheet has made
            // the exports folder.
            QVERIFY(sheet->pbExport->isEnabled());
            QVERIFY(QFileInfo(exports()).isDir()); // made at opening
            // The pane is closed: the listed choice and a click on its text do nothing.
            QVERIFY(!sheet->RadioButtonListedCards->isEnabled());
            // The disabled label is drawn in the app's gray.
            QCOMPARE(sheet->Label_ExportListedCardsPath->palette().color(QPalette::Disabled, QPalette::WindowText),
                     app().p_colorGray);
            QTest::mouseClick(sheet->Label_ExportListedCardsPath, Qt::LeftButton);
            QVERIFY(!sheet->RadioButtonListedCards->isChecked());
            // The path follows the typed name, blanks and all; "/" is not typed.
            QTest::keyClicks(sheet->TextFieldFileNameData, QStringLiteral("/"));
            // The field refuses a typed "/", so its text is unchanged.
            QCOMPARE(sheet->TextFieldFileNameData->text(), QStringLiteral("plan.txt"));
            sheet->TextFieldFileNameData->setText(QStringLiteral(" plan-2.txt "));
            // The native path label keeps the blanks typed; the single-card text below trims them.
            QCOMPARE(sheet->LabelNativePathData->text(), QStringLiteral("/Volumes/Data/Notes/ plan-2.txt "));
            // The single-card text names the file Export writes.
            QCOMPARE(sheet->TextArea_ExportSingleCardPath->toPlainText(),
                     QStringLiteral("Export current card to ") + QDir::toNativeSeparators(exports())
                         + QStringLiteral("/plan-2.txt"));
            // A name of blanks only trims to nothing and disables Export.
            sheet->TextFieldFileNameData->setText(QStringLiteral("   "));
            QVERIFY(!sheet->pbExport->isEnabled());
            // Widths 697, 698 and 800 centre the buttons.
            for (const auto &[width, left] : {std::pair{697, 261}, std::pair{698, 261}, std::pair{800, 312}}) {
                // 697 and 698 both give 261, and 800, 102 pixels wider than 698, moves the pair 51
                // pixels right to 312; Cancel sits 95 pixels right of Export.
                sheet->resize(width, sheet->height());
                QCOMPARE(sheet->pbExport->x(), left);
                QCOMPARE(sheet->pbCancel->x(), left + 95);
            }
            checked = true;
            // Esc in the name field closes the sheet.
            QTest::keyClick(sheet->TextFieldFileNameData, Qt::Key_Escape);
            QVERIFY(!sheet->isVisible());
        });
        exporter()->m_filesExport();
        QVERIFY(checked);
    }

    void theListedChoiceNeedsAnOpenPaneWithRows()
    {
        const qint64 id = addCard(QStringLiteral("a.txt"), QStringLiteral("/a.txt"), "a");
        // relist(true) opens the pane with the card as its row, enabling the listed choice.
        QVERIFY(relist(true));
        QVERIFY(show(id));
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winExportDialog_MACOS_sheet>(dialog);
            QVERIFY(sheet->RadioButtonListedCards->isEnabled());
            // Enabled, the label's active text colour is the app's lighter blue.
            QCOMPARE(sheet->Label_ExportListedCardsPath->palette().color(QPalette::Active, QPalette::WindowText),
                     app().p_colorBlueLighter);
            QTest::mouseClick(sheet->Label_ExportListedCardsPath, Qt::LeftButton);
            QVERIFY(sheet->RadioButtonListedCards->isChecked());
            QVERIFY(!sheet->RadioButtonSingle->isChecked());
            // With the listed choice, the single-card name and size fields are emptied.
            QVERIFY(sheet->TextFieldFileNameData->text().isEmpty());
            QVERIFY(sheet->LabelSizeData->text().isEmpty());
            // Back: everything is read again.
            QTest::mouseClick(sheet->TextArea_ExportSingleCardPath->viewport(), Qt::LeftButton);
            QVERIFY(sheet->RadioButtonSingle->isChecked());
            QCOMPARE(sheet->TextFieldFileNameData->text(), QStringLiteral("a.txt"));
            sheet->close();
        });
        exporter()->m_filesExport();
        QCOMPARE(m_sheetsShown.size(), 1);
    }

    void aCardWithoutARowGivesNoSingleExport()
    {
        const qint64 id = addCard(QStringLiteral("a.txt"), QStringLiteral("/a.txt"), "a");
        QVERIFY(show(id));
        // The shown card's row is deleted before the command, so the sheet opens with nothing to
        // read.
        m_store->db().execute(QStringLiteral("DELETE FROM cards WHERE rowID = ?;"), {id});
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winExportDialog_MACOS_sheet>(dialog);
            QVERIFY(sheet->TextFieldFileNameData->text().isEmpty());
            QVERIFY(sheet->LabelNativePathData->text().isEmpty());
            QVERIFY(sheet->LabelSizeData->text().isEmpty());
            QVERIFY(!sheet->pbExport->isEnabled());
            sheet->TextFieldFileNameData->setText(QStringLiteral("typed.txt"));
            // A typed name does not enable Export without a row.
            QVERIFY(!sheet->pbExport->isEnabled());
            sheet->close();
        });
        exporter()->m_filesExport();
        QCOMPARE(m_sheetsShown.size(), 1);
    }

    // Its files are decrypted cards: a folder the program makes is its
    // owner's alone; one the user made keeps its rights.
    void theExportFolderIsMadeForItsOwnerAlone()
    {
        QVERIFY(show(addCard(QStringLiteral("a.txt"), QStringLiteral("/a.txt"), "a")));
        // Removed again so this command makes the folder.
        QDir(exports()).removeRecursively();
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [](QDialog *sheet) { sheet->close(); });
        exporter()->m_filesExport();
        // The owner's read, write and search rights, mode 0700; the User flags, which Qt gives for
        // the process's own user, match because that user owns the folder.
        const QFileDevice::Permissions owner =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser | QFileDevice::ExeUser;
        QCOMPARE(QFile::permissions(exports()), owner);
        // Owner rights plus group read and search: mode 0750, set as a user might.
        const QFileDevice::Permissions shared = owner | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
        QVERIFY(QFile::setPermissions(exports(), shared));
        // A second command leaves that mode as it is and tells nothing.
        exporter()->m_filesExport();
        QCOMPARE(QFile::permissions(exports()), shared);
        QVERIFY(m_messages.isEmpty());
    }

    // An export folder that cannot be made, or one that is there and
    // cannot be written, is told as it is, once, and the sheet stays usable.
    void anExportFolderThatCannotBeUsedIsTold_data()
    {
        // false puts a plain file where the folder goes; true makes the folder but takes its write
        // right away.
        QTest::addColumn<bool>("folderThere");
        QTest::newRow("a file where the folder goes") << false;
        QTest::newRow("a folder that cannot be written") << true;
    }

    void anExportFolderThatCannotBeUsedIsTold()
    {
        QFETCH(bool, folderThere);
        QVERIFY(show(addCard(QStringLiteral("a.txt"), QStringLiteral("/a.txt"), "a")));
        // The parent is made so the exports folder itself is the only thing in question.
        QVERIFY(QDir().mkpath(QFileInfo(exports()).absolutePath()));
        const QByteArray folder = QFile::encodeName(exports());
        QString told;
        int immutable = -1; // the folder's handle while it is made immutable (root ignores its mode)
        // Runs on every exit, a skip included: clears the immutable flag if it was set, closes the
        // handle, gives the folder back its write rights and removes a file left at its path.
        const auto restore = qScopeGuard([&] {
            if (immutable >= 0) {
                int flags = 0;
                ::ioctl(immutable, FS_IOC_GETFLAGS, &flags);
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(immutable, FS_IOC_SETFLAGS, &flags);
                ::close(immutable);
            }
            ::chmod(folder.constData(), 0700);
            QFile::remove(exports());
        });
        if (folderThere) {
            QVERIFY(QDir().mkpath(exports()));
            // 0500: the owner may read and search but not write.
            QCOMPARE(::chmod(folder.constData(), 0500), 0);
            // If the folder is still writable, as for root, the file system's immutable flag is
            // tried; if that cannot be set either, the row is skipped.
            if (::access(folder.constData(), W_OK) == 0) {
                immutable = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
                int flags = 0;
                // The comma expression ORs the flag into the flags just read and then writes them
                // back; any failing step skips.
                if (immutable < 0 || ::ioctl(immutable, FS_IOC_GETFLAGS, &flags) != 0
                    || (flags |= FS_IMMUTABLE_FL, ::ioctl(immutable, FS_IOC_SETFLAGS, &flags)) != 0)
                    QSKIP("This user writes into any folder here.");
            }
            // access is called for its errno: the comma operator reads errno after the failing
            // call, and its text is part of the expected message.
            const int cause = (::access(folder.constData(), W_OK | X_OK), errno);
            told = QStringLiteral("The export folder cannot be written: %1 (%2).")
                       .arg(QDir::toNativeSeparators(exports()), qt_error_string(cause));
        } else {
            // A plain file at the folder's path makes creating the folder fail.
            writeFile(exports(), "a file where the folder goes");
            told = QStringLiteral("The export folder could not be created: %1 (%1 is a file, not a folder)")
                       .arg(QDir::toNativeSeparators(exports()));
        }
        bool usable = false;
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winExportDialog_MACOS_sheet>(dialog);
            QCOMPARE(sheet->TextFieldFileNameData->text(), QStringLiteral("a.txt"));
            // The sheet still opens with the card's name and a working Cancel button.
            usable = sheet->pbCancel->isEnabled();
            sheet->pbCancel->click();
        });
        // This command meets the folder problem and opens the sheet, whose handler then cancels.
        exporter()->m_filesExport();
        // Told once, though the sheet reads the card more than once.
        QCOMPARE(m_messages, QStringList{told});
        QVERIFY(usable);
    }

    // ---- Listed cards ----

    void listedCardsInListOrder()
    {
        // The list is ordered by file name.
        const qint64 shown = addCard(QStringLiteral("c.txt"), QStringLiteral("/3/c.txt"), QVariant(QByteArray("c\r\n")));
        // A binary card that sorts first; its hex 00FF exports as two bytes.
        addCard(QStringLiteral("a.bin"), QStringLiteral("/1/a.bin"), QVariant(), QStringLiteral("Binary"),
                QByteArray("00FF"));
        // A folder card in the list gives no progress line, no failure and no file.
        addCard(QStringLiteral("b-folder"), QStringLiteral("/2/b-folder"), QVariant(), QStringLiteral("Folder"));
        // A text card with no text value exports as an empty file.
        addCard(QStringLiteral("d.txt"), QStringLiteral("/4/d.txt"), QVariant());
        QVERIFY(relist(true));
        QVERIFY(show(shown));
        // Taken before the run, to show the listed export leaves the current card as it was.
        const qint64 current = app().cardState().currentRowId();

        const ListedResult result = exportListed();
        QVERIFY(result.listedAvailable);
        const auto exporting = [](const QString &name) {
            return QStringLiteral("Exporting ") + QDir::toNativeSeparators(exported(name));
        };
        // One Exporting line per file, in name order, then the completion banner: four cards
        // listed, the folder skipped, three lines plus the banner.
        QCOMPARE(result.banners, (QStringList{exporting(QStringLiteral("a.bin")), exporting(QStringLiteral("c.txt")),
                                              exporting(QStringLiteral("d.txt")),
                                              QStringLiteral("Export complete. Click me to close.")}));
        QVERIFY(result.failureLists.isEmpty());
        QCOMPARE(exportedFiles(), (QStringList{QStringLiteral("a.bin"), QStringLiteral("c.txt"), QStringLiteral("d.txt")}));
        QCOMPARE(readAll(exported(QStringLiteral("a.bin"))), QByteArray("\x00\xff", 2));
        QCOMPARE(readAll(exported(QStringLiteral("c.txt"))), QByteArray("c\r\n"));
        QCOMPARE(readAll(exported(QStringLiteral("d.txt"))), QByteArray());
        QCOMPARE(app().cardState().currentRowId(), current);
        QVERIFY(m_messages.isEmpty());
    }

    void listedRoundTrip()
    {
        const QList<StoredCard> cards = storedCards();
        QVERIFY(QDir().mkpath(exports()));
        // Names r0.dat to r7.dat, one per StoredCard, each with a 3 MB file already in its place.
        for (int i = 0; i < cards.size(); ++i) {
            const QString name = QStringLiteral("r%1.dat").arg(i);
            addCard(name, QStringLiteral("/r/") + name, cards[i].text, cards[i].type, cards[i].hex);
            // A longer earlier file of each name is replaced whole.
            writeFile(exported(name), QByteArray(3 << 20, 'z'));
        }
        QVERIFY(relist(true));
        const ListedResult result = exportListed();
        QCOMPARE(result.banners.last(), QStringLiteral("Export complete. Click me to close."));
        // Eight cards give eight progress lines plus the completion banner.
        QCOMPARE(result.banners.size(), cards.size() + 1);
        for (int i = 0; i < cards.size(); ++i)
            QVERIFY2(readAll(exported(QStringLiteral("r%1.dat").arg(i))) == cards[i].file, cards[i].label);
        // No extra file stands beside the eight.
        QCOMPARE(exportedFiles().size(), cards.size());
    }

    void aLargeListedCardIsReadGivingWay_data()
    {
        // true changes the card being read at that moment; false changes the other card.
        QTest::addColumn<bool>("changeItsRow");
        QTest::newRow("its row changed at that event") << true;
        QTest::newRow("another card's row changed at that event") << false;
    }

    // A large listed card is read in pieces, the window's events handled
    // between them: the window's first event once the first card's read has
    // begun comes while that card is still being read. The run holds no
    // read transaction of its own then: a change the window makes in a
    // transaction of its own (as Preferences stores its choices) is made
    // and committed. A change of the card's row fails the card, and says
    // why; a change of another card's row leaves every file its card's bytes.
    void aLargeListedCardIsReadGivingWay()
    {
        QFETCH(bool, changeItsRow);
        const QByteArray firstBytes = randomBytes(6 << 20);
        // Both cards are added as large cards, with contents of their own.
        QByteArray secondBytes = randomBytes(5 << 20);
        std::reverse(secondBytes.begin(), secondBytes.end());
        const qint64 first = addLargeCard(QStringLiteral("a.bin"), QStringLiteral("/p/a.bin"), firstBytes);
        const qint64 second = addLargeCard(QStringLiteral("b.bin"), QStringLiteral("/p/b.bin"), secondBytes);
        QVERIFY(relist(true));
        QObject scope; // the queued change ends with this test
        bool changed = false;
        QString refused;
        // Queued at the first card's read: in its own Transaction, a row's modification date is
        // changed and committed while the run gives way.
        const auto noSeam = atFirstCardsRead(&scope, [&] {
            try {
                Transaction change(m_store->db());
                m_store->db().execute(QStringLiteral("UPDATE cards SET p_modificationDate = 'changed' "
                                                     "WHERE rowID = ?;"),
                                      {changeItsRow ? first : second});
                change.commit();
                changed = true;
            } catch (const DatabaseError &error) {
                // A DatabaseError leaves changed false, and its text is printed by the check
                // below.
                refused = error.message();
            }
        });
        const ListedResult result = exportListed();
        QVERIFY2(changed, qPrintable(refused));
        // The changed row fails that card with the reading error spelled out; b.bin is still
        // written.
        if (changeItsRow) {
            const QString told = QStringLiteral("\"a.bin\" was not exported to %1: the card store could not be read: "
                                                "The value could not be read: the row changed while it was read")
                                     .arg(QDir::toNativeSeparators(exported(QStringLiteral("a.bin"))));
            QCOMPARE(result.failureLists, QStringList{told});
            QCOMPARE(exportedFiles(), QStringList{QStringLiteral("b.bin")});
        } else {
            QVERIFY(result.failureLists.isEmpty());
            QCOMPARE(readAll(exported(QStringLiteral("a.bin"))), firstBytes);
        }
        // In both rows b.bin holds exactly its bytes.
        QCOMPARE(readAll(exported(QStringLiteral("b.bin"))), secondBytes);
    }

    void aStopDuringALargeCardsReadWritesNothingOfIt_data()
    {
        QTest::addColumn<bool>("inPieces"); // else read whole, the pause while it is decoded
        QTest::addColumn<bool>("endIt");    // ended (endNow), else its thread asked to stop
        QTest::newRow("asked to stop between its pieces") << true << false;
        QTest::newRow("asked to stop while it is decoded") << false << false;
        QTest::newRow("ended between its pieces") << true << true;
        QTest::newRow("ended while it is decoded") << false << true;
    }

    // A listed run stopped (its thread asked to stop) or ended (as a quit
    // ends it) at a pause of a large card's read, the window's first event
    // once that read has begun, writes neither that card nor any after it,
    // leaves no temporary and tells nothing, also once the run is gone. A
    // stop between the pieces ends the run at its next step: no more of
    // the card is read.
    void aStopDuringALargeCardsReadWritesNothingOfIt()
    {
        QFETCH(bool, inPieces);
        QFETCH(bool, endIt);
        // 2 MB must fit in one ValuePiece, so the 1 MB card of the not-in-pieces rows is read
        // whole and its pause is the one while it is decoded.
        static_assert(2 * (1 << 20) <= ExportContent::Reader::ValuePiece, "1 MB is read in one piece");
        // 6 MB when read in pieces, 1 MB otherwise; after.txt follows it in the run.
        const qint64 large = addLargeCard(QStringLiteral("large.bin"), QStringLiteral("/p/large.bin"),
                                          randomBytes(inPieces ? 6 << 20 : 1 << 20));
        const qint64 after = addCard(QStringLiteral("after.txt"), QStringLiteral("/p/after.txt"), "after");
        QVERIFY(QDir().mkpath(exports()));
        // Every batch the thread posts; it must stay empty.
        QList<UpdateMessage> posted;
        bool stopped = false;
        // Unset until the timer queued from the seam runs; then true if the thread had stopped by
        // that event.
        std::optional<bool> endedAtItsNextStep;
        {
            QObject scope; // the queued calls end with the run
            // The run is built straight from the two ids, writing to the exports folder and
            // refusing links, with no sheet or list involved.
            ListedExport run({large, after}, ListedExport::exportFolderRule(exports()), ExportWriter::Links::Refuse);
            CooperativeThread thread(QStringLiteral("listed")); // goes first, with the run's body
            connect(&thread, &CooperativeThread::userInterfaceUpdate, &scope,
                    [&](const QList<UpdateMessage> &messages) { posted << messages; });
            // At the first card's read, while the thread still runs, the run is either ended at
            // once with endNow or its thread asked to stop.
            const auto noSeam = atFirstCardsRead(&scope, [&] {
                QVERIFY(thread.isRunning());
                if (endIt)
                    run.endNow();
                else
                    thread.requestStop();
                stopped = true;
                // Queued as the run's next step was, so after it.
                QTimer::singleShot(0, &scope, [&] { endedAtItsNextStep = !thread.isRunning(); });
            });
            // The body hands the thread to the run, through which the stop request reaches it.
            thread.setBody([&] { return run.run(thread); });
            QVERIFY(thread.start());
            // Waits up to 30 seconds for the thread to stop and the queued check to have run; the
            // optional counts as true once it holds a value, either value.
            QVERIFY(QTest::qWaitFor([&] { return !thread.isRunning() && endedAtItsNextStep; }, 30000));
            QVERIFY(stopped);
            // Only a stop asked between pieces must have ended the run by its next step; the other
            // rows need only that it ends.
            if (inPieces && !endIt)
                QVERIFY(*endedAtItsNextStep);
        }
        // Checked after the block, once run, thread and scope are gone: no file of either card,
        // hidden ones included.
        QCOMPARE(exportedFiles(), QStringList());
        // Nothing posted, not even the completion banner; on failure the first message is printed.
        QVERIFY2(posted.isEmpty(), qPrintable(textOf(posted.value(0))));
    }

    // Names that are not UTF-8 are written as their bytes, by the current
    // card's export (the name left as loaded) and by the listed run.
    void aNameThatIsNotUtf8IsWrittenAsItsBytes()
    {
        // Two names built by NativeName from bytes that are not valid UTF-8.
        const QString one = NativeName::decode("bad\xFF\xFE.txt");
        const QString two = NativeName::decode("two\xE9.bin");
        // The home folder's own removal cannot name them.
        const auto removal = qScopeGuard([&] {
            // Each file is removed by its native bytes.
            for (const QString &name : {one, two})
                ::unlink(NativeName::encode(exported(name)).constData());
        });
        const qint64 shown = addCard(one, QStringLiteral("/p/") + one, "the card");
        QVERIFY(show(shown));
        // std::nullopt leaves the name as loaded.
        const SingleResult result = exportShownCard(std::nullopt);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
        QVERIFY(result.bannerShown);
        // Read through ByteNamedFolder, which reaches the file by its byte name.
        QCOMPARE(ByteNamedFolder::read(exported(one)), QByteArray("the card"));

        addCard(two, QStringLiteral("/p/") + two, QVariant(), QStringLiteral("Binary"), QByteArray("00FF"));
        // Both cards are now listed; the run writes each, the first again over its earlier file.
        QVERIFY(relist(true));
        const ListedResult listed = exportListed();
        QCOMPARE(listed.banners.last(), QStringLiteral("Export complete. Click me to close."));
        QCOMPARE(ByteNamedFolder::read(exported(two)), QByteArray("\x00\xFF", 2));
        // entriesOf lists the folder by native names; sorted, it must hold exactly the two names.
        QStringList names = NativeName::entriesOf(exports());
        names.sort();
        QCOMPARE(names, (QStringList{one, two}));
    }

    // Cards of one stored name from several folders: the first listed is
    // written, the others are told, never written over it. Names that differ
    // in letter case only are files of their own here (Linux).
    void aRepeatedNameIsWrittenOnceAndTheOthersTold()
    {
        // Three cards named same.txt in /f0, /f1 and /f2, holding 20000, 20001 and 20002 bytes of
        // a, b and c, so each file can be told apart.
        for (int i = 0; i < 3; ++i)
            addCard(QStringLiteral("same.txt"), QStringLiteral("/f%1/same.txt").arg(i),
                    QVariant(QByteArray(20000 + i, char('a' + i))));
        // Two names that differ in letter case only; both are written.
        addCard(QStringLiteral("ChangeLog.gz"), QStringLiteral("/g/ChangeLog.gz"), "upper");
        addCard(QStringLiteral("changelog.gz"), QStringLiteral("/h/changelog.gz"), "lower");
        QVERIFY(relist(true));
        const ResultListModel *rows = m_window->searchResultsModel();
        QStringList paths;
        // The paths of the same.txt rows in list order; the first listed is the one written.
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->cell(row, ResultListModel::FileNameColumn) == QLatin1String("same.txt"))
                paths << rows->cell(row, ResultListModel::PathColumn);
        QCOMPARE(paths.size(), 3);
        // The first listed card's text, read straight from the store, is what same.txt must hold.
        Query q = m_store->db().select(QStringLiteral("select cardDataText from cards where p_path = ?;"), {paths.first()});
        QVERIFY(q.next());
        const QByteArray first = q.bytes(0);
        const ListedResult result = exportListed();
        // Five cards, two refused: the two later same.txt cards.
        QCOMPARE(result.banners.last(), QStringLiteral("Export finished: 2 of 5 cards not exported. Click me to close."));
        // Each told by the stored paths of both cards.
        const auto told = [&](int refused) {
            return QStringLiteral("\"same.txt\" was not exported to %1: the card of %2 took that file; this is the "
                                  "card of %3.")
                .arg(exported(QStringLiteral("same.txt")), paths.first(), paths.at(refused));
        };
        // One FailureList whose detail joins both lines with a newline; each names the target
        // file, the path of the card that took it and the refused card's path.
        QCOMPARE(result.details, QStringList{told(1) + QLatin1Char('\n') + told(2)});
        // The box's lines are those lines, whole.
        QCOMPARE(result.failureLists, result.details);
        // Three files: the two case variants and one same.txt.
        QCOMPARE(exportedFiles(), (QStringList{QStringLiteral("ChangeLog.gz"), QStringLiteral("changelog.gz"),
                                               QStringLiteral("same.txt")}));
        QCOMPARE(readAll(exported(QStringLiteral("same.txt"))), first);
        QCOMPARE(readAll(exported(QStringLiteral("ChangeLog.gz"))), QByteArray("upper"));
        QCOMPARE(readAll(exported(QStringLiteral("changelog.gz"))), QByteArray("lower"));
    }

    void failuresAreCountedAndListed()
    {
        const qint64 deleted = addCard(QStringLiteral("a.txt"), QStringLiteral("/a.txt"), "a");
        // ZZ is not hex, so b.bin is refused and its earlier file stays.
        addCard(QStringLiteral("b.bin"), QStringLiteral("/b.bin"), QVariant(), QStringLiteral("Binary"),
                QByteArray("ZZ"));
        addCard(QStringLiteral("c.txt"), QStringLiteral("/c.txt"), "c");
        // A stored name holding a slash is refused as a file name.
        addCard(QStringLiteral("d/e"), QStringLiteral("/d/e"), "d");
        QVERIFY(relist(true));
        QVERIFY(QDir().mkpath(exports()));
        writeFile(exported(QStringLiteral("b.bin")), "earlier");
        // The ids were taken at Export: a row deleted now is told, not
        // skipped, by the file its row in the list says it was to go to.
        const ListedResult result = exportListed([&] {
            // Runs right after Export is pressed: a.txt's row is deleted after its id was taken.
            m_store->db().execute(QStringLiteral("DELETE FROM cards WHERE rowID = ?;"), {deleted});
        });
        // Four cards, three refused; only c.txt is written.
        QCOMPARE(result.banners.last(), QStringLiteral("Export finished: 3 of 4 cards not exported. Click me to close."));
        QCOMPARE(result.failureLists.size(), 1);
        QCOMPARE(result.failureLists.first(),
                 QStringLiteral("\"a.txt\" was not exported to %1: the card is no longer in the card store.\n"
                                "\"b.bin\" was not exported to %2: its stored data is not hexadecimal text.\n"
                                "\"d/e\" cannot be used as a file name.")
                     .arg(QDir::toNativeSeparators(exported(QStringLiteral("a.txt"))),
                          QDir::toNativeSeparators(exported(QStringLiteral("b.bin")))));
        // The failure lines are also told as a message, with the same text.
        QCOMPARE(m_messages, result.failureLists);
        QCOMPARE(exportedFiles(), (QStringList{QStringLiteral("b.bin"), QStringLiteral("c.txt")}));
        QCOMPARE(readAll(exported(QStringLiteral("b.bin"))), QByteArray("earlier"));
    }

    void anEmptyListShowsTheCompletionOnly()
    {
        CooperativeThread thread(QStringLiteral("listed"));
        // A run with no ids at all.
        ListedExport run({}, ListedExport::exportFolderRule(exports()), ExportWriter::Links::Refuse);
        QList<UpdateMessage> posted;
        connect(&thread, &CooperativeThread::userInterfaceUpdate, this,
                [&](const QList<UpdateMessage> &messages) { posted << messages; });
        thread.setBody([&] { return run.run(thread); });
        thread.start();
        QVERIFY(QTest::qWaitFor([&] { return !thread.isRunning(); }));
        // Exactly one message, the completion banner, with no progress lines.
        QCOMPARE(posted.size(), 1);
        QVERIFY(posted.first().is(QStringLiteral("BannerMessage")));
        QCOMPARE(posted.first().value.toString(), QStringLiteral("Export complete. Click me to close."));
    }

    void aClosedSheetsRunEndsAndRefusesNewCommands()
    {
        // Thirty text cards f00 to f29; the zero-padded two-digit number keeps name order equal to
        // number order.
        for (int i = 0; i < 30; ++i)
            addCard(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("/p/%1").arg(i),
                    QVariant(QByteArray(5000, char('a' + i % 26))));
        // zz.bin sorts last and its hex 0 has one digit, so it fails after every text card is
        // written.
        addCard(QStringLiteral("zz.bin"), QStringLiteral("/p/zz.bin"), QVariant(), QStringLiteral("Binary"),
                QByteArray("0"));
        QVERIFY(relist(true));
        // QPointer turns null when the sheet is deleted, which is how its end is seen.
        QPointer<winExportDialog_MACOS_sheet> kept;
        // Set by the finished handler; this text remains if the run never finished.
        QString bannerAtEnd = QStringLiteral("<not ended>");
        bool bannerVisibleAtEnd = true;
        QObject scope; // the connection ends with this test, also when it fails
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winExportDialog_MACOS_sheet>(dialog);
            kept = sheet;
            // At the thread's end, records the banner and whether it shows.
            connect(sheet->Thread_exportListedCardsToExportsFolder, &CooperativeThread::finished, &scope, [&] {
                bannerAtEnd = kept->p_BannerMessage;
                bannerVisibleAtEnd = kept->CanvasBanner->isVisible();
            });
            // The listed choice is set directly, without clicking its text.
            sheet->RadioButtonListedCards->setChecked(true);
            sheet->pbExport->click();
            QVERIFY(sheet->Thread_exportListedCardsToExportsFolder->isRunning());
            // Esc on the sheet does nothing while the run goes on...
            QTest::keyClick(sheet, Qt::Key_Escape);
            QVERIFY(sheet->isVisible());
            // ...Esc in the name field closes it.
            sheet->TextFieldFileNameData->setEnabled(true);
            // The name field is disabled for the listed choice; it is enabled so Esc reaches it
            // and closes the sheet.
            QTest::keyClick(sheet->TextFieldFileNameData, Qt::Key_Escape);
            QVERIFY(!sheet->isVisible());
        });
        exporter()->m_filesExport();
        QVERIFY(kept);
        // The sheet is closed but its run still goes on.
        QVERIFY(exporter()->exportStillRunning());
        const int shown = m_sheetsShown.size();
        // A second command while it runs is refused with one message and no new sheet.
        exporter()->m_filesExport();
        QCOMPARE(m_messages, QStringList{QStringLiteral("An export is still running.")});
        QCOMPARE(m_sheetsShown.size(), shown);

        // The run goes on to its last row; the sheet goes when it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!kept, 20000);
        QVERIFY(!exporter()->exportStillRunning());
        // All thirty text cards were written after the sheet closed.
        QCOMPARE(exportedFiles().size(), 30);
        QVERIFY(bannerAtEnd.isEmpty()); // its banner messages were dropped
        QVERIFY(!bannerVisibleAtEnd);
        // The failure box still shows, over the main window.
        QCOMPARE(m_messages.size(), 2);
        // The second message is the failure box for zz.bin, after the still-running message.
        QCOMPARE(m_messages.last(), QStringLiteral("\"zz.bin\" was not exported to %1: its stored data is not "
                                                   "hexadecimal text.")
                                        .arg(QDir::toNativeSeparators(exported(QStringLiteral("zz.bin")))));
    }

    // ---- Duplicates ----

    void duplicatesAreListedTogetherAndResolved()
    {
        // The shown card is not a duplicate; the three x.txt cards at /d/x.txt are.
        const qint64 shown = addCard(QStringLiteral("other.txt"), QStringLiteral("/o/other.txt"), "o");
        QList<qint64> ids;
        ids << addCard(QStringLiteral("x.txt"), QStringLiteral("/d/x.txt"), "1");
        addCard(QStringLiteral("lone.txt"), QStringLiteral("/d/lone.txt"), "l");
        // Another file where letter case counts (Linux): not listed.
        addCard(QStringLiteral("X.txt"), QStringLiteral("/D/X.txt"), "2");
        ids << addCard(QStringLiteral("x.txt"), QStringLiteral("/d/x.txt"), "3");
        ids << addCard(QStringLiteral("x.txt"), QStringLiteral("/d/x.txt"), "4");
        addCard(QStringLiteral("a.txt"), QStringLiteral("/a/a.txt"), "a");
        QVERIFY(relist(true));
        QVERIFY(show(shown));

        bool listed = false;
        answer(QStringLiteral("winDuplicatesFound_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winDuplicatesFound_MACOS_sheet>(dialog);
            ResultListModel *rows = sheet->duplicatesModel();
            // The list fills through events; once it has three rows, a short wait confirms it
            // stays at three.
            QVERIFY(QTest::qWaitFor([rows] { return rows->rowCount() == 3; }));
            QTest::qWait(50);
            QCOMPARE(rows->rowCount(), 3);
            for (int row = 0; row < 3; ++row) {
                // Rows are in the order the cards were added, numbered 1 to 3 in the slot column.
                QCOMPARE(rows->rowId(row), ids.at(row));
                QCOMPARE(rows->cell(row, ResultListModel::SlotColumn), QString::number(row + 1));
            }
            // Column 1's header reads Row.
            QCOMPARE(rows->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Row"));
            // A click makes the card current; the main window keeps its card.
            const QRect cell = sheet->listboxDuplicatePaths->visualRect(rows->index(1, 2));
            QTest::mouseClick(sheet->listboxDuplicatePaths->viewport(), Qt::LeftButton, {}, cell.center());
            // The click makes the second duplicate current and selects its list row.
            QCOMPARE(app().cardState().currentRowId(), ids.at(1));
            QCOMPARE(sheet->listboxDuplicatePaths->ListIndex(), 1);
            listed = true;
            // Esc in the list closes the sheet.
            QTest::keyClick(sheet->listboxDuplicatePaths, Qt::Key_Escape);
            QVERIFY(!sheet->isVisible());
        });
        exporter()->m_filesExport();
        QVERIFY(listed);
        // The current card is the shown card again.
        QCOMPARE(app().cardState().currentRowId(), shown);
        // After the sheet closes, both the current and the shown card are the one shown before.
        QCOMPARE(App::instance().cardState().shownRowId(), shown);
    }

    void aRenameThatResolvesThemEmptiesTheList()
    {
        // The same path with names that differ in case: one duplicate pair.
        const qint64 first = addCard(QStringLiteral("x.txt"), QStringLiteral("/d/x.txt"), "1");
        const qint64 second = addCard(QStringLiteral("X.TXT"), QStringLiteral("/d/x.txt"), "2");
        QVERIFY(relist(true));
        QVERIFY(show(first));
        bool renamed = false;
        answer(QStringLiteral("winChangeFileName_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winChangeFileName_MACOS_sheet>(dialog);
            // The rename sheet opens for the second card, with its stored name and its slot number
            // in the main list.
            QCOMPARE(sheet->FileNameTextFieldNew->text(), QStringLiteral("X.TXT"));
            QCOMPARE(sheet->CardNumberData->text(), QString::number(
                m_window->searchResultsModel()->slot(m_window->searchResultsModel()->findRowId(second))));
            // Renaming to y.txt gives the second card the path /d/y.txt, ending the pair.
            sheet->FileNameTextFieldNew->setText(QStringLiteral("y.txt"));
            QTest::keyClick(sheet->FileNameTextFieldNew, Qt::Key_Return);
            QVERIFY(!sheet->isVisible());
            renamed = true;
        });
        answer(QStringLiteral("winDuplicatesFound_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winDuplicatesFound_MACOS_sheet>(dialog);
            ResultListModel *rows = sheet->duplicatesModel();
            QVERIFY(QTest::qWaitFor([rows] { return rows->rowCount() == 2; }));
            const QRect cell = sheet->listboxDuplicatePaths->visualRect(rows->index(1, 2));
            // A double click: its first press is a click.
            QTest::mouseClick(sheet->listboxDuplicatePaths->viewport(), Qt::LeftButton, {}, cell.center());
            // The double click on the second duplicate opens the rename sheet, whose handler has
            // run by the time this returns.
            QTest::mouseDClick(sheet->listboxDuplicatePaths->viewport(), Qt::LeftButton, {}, cell.center());
            QVERIFY(renamed);
            // The refresh timer is armed by the rename, and the list empties within a second.
            QVERIFY(sheet->Timer_refreshList->isArmed());
            QVERIFY(QTest::qWaitFor([rows] { return rows->rowCount() == 0; }, 1000));
            // Still open until closed.
            QVERIFY(sheet->isVisible());
            // The sheet stays open with an empty list until Close is clicked.
            sheet->PushButtonClose->click();
        });
        exporter()->m_filesExport();
        QVERIFY(renamed);
        QCOMPARE(m_store->db().selectValue(QStringLiteral("select p_path from cards where rowID = ?;"), {second}),
                 QStringLiteral("/d/y.txt"));
        // The current card stays the first card.
        QCOMPARE(app().cardState().currentRowId(), first);
        // The main window shows another card: its labels are not the renamed card's.
        QCOMPARE(m_window->LabelFilenameData->text(), QStringLiteral("x.txt"));
        // The list row of the renamed card followed, in place.
        const ResultListModel *rows = m_window->searchResultsModel();
        // The main list row follows the new name in place.
        QCOMPARE(rows->cell(rows->findRowId(second), ResultListModel::FileNameColumn), QStringLiteral("y.txt"));
        // Running the command again opens the export sheet.
        m_sheetsShown.clear();
        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [](QDialog *sheet) { sheet->close(); });
        // No duplicates remain, so the command now opens the export sheet.
        exporter()->m_filesExport();
        QCOMPARE(m_sheetsShown, QStringList{QStringLiteral("winExportDialog_MACOS_sheet")});
    }

    // ---- Rename ----

    void renameFromTheResultList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("typed"); // none: left as loaded
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("newPath");
        const QString plan = QStringLiteral("plan.txt");
        // The typed name is trimmed and replaces the part after the path's last slash.
        QTest::newRow("trimmed") << plan << "/Users/Bob/plan.txt" << "  new plan.txt  " << "new plan.txt"
                                 << "/Users/Bob/new plan.txt";
        QTest::newRow("apostrophe") << plan << "/Users/Bob/plan.txt" << "Bob's.txt" << "Bob's.txt"
                                    << "/Users/Bob/Bob's.txt";
        // A path ending in a slash gets the name appended.
        QTest::newRow("path ending in slash") << plan << "/Users/Bob/" << "n.txt" << "n.txt" << "/Users/Bob/n.txt";
        // A path with no slash is replaced by the name alone.
        QTest::newRow("path without slash") << plan << "plan.txt" << "n.txt" << "n.txt" << "n.txt";
        // A name of blanks only changes nothing.
        QTest::newRow("blanks change nothing") << plan << "/Users/Bob/plan.txt" << "   " << "plan.txt"
                                               << "/Users/Bob/plan.txt";
        // A stored name with blanks names its own file: left as loaded, it stays.
        QTest::newRow("trailing blank, left") << "notes.txt " << "/Users/Bob/notes.txt " << QString() << "notes.txt "
                                              << "/Users/Bob/notes.txt ";
        // A typed name is trimmed and replaces the stored one, blanks and all.
        QTest::newRow("trailing blank, typed") << "notes.txt " << "/Users/Bob/notes.txt " << " n.txt " << "n.txt"
                                               << "/Users/Bob/n.txt";
    }

    void renameFromTheResultList()
    {
        QFETCH(QString, stored);
        QFETCH(QString, path);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, newPath);
        addCard(QStringLiteral("a.txt"), QStringLiteral("/a.txt"), "a");
        // The card to rename sorts between a.txt and z.txt, at row 1.
        const qint64 id = addCard(stored, path, "p");
        addCard(QStringLiteral("z.txt"), QStringLiteral("/z.txt"), "z");
        QVERIFY(relist(true));
        const ResultListModel *rows = m_window->searchResultsModel();
        const int row = rows->findRowId(id);
        QCOMPARE(row, 1);
        answer(QStringLiteral("winChangeFileName_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winChangeFileName_MACOS_sheet>(dialog);
            QCOMPARE(sheet->FileNameLabelCurrentNameData->text(), stored);
            QCOMPARE(sheet->FileNameLabelCurrentPathData->text(), path);
            // The card number is the row counted from 1, so row 1 shows 2.
            QCOMPARE(sheet->CardNumberData->text(), QStringLiteral("2"));
            // The double click asked for the card: it shows while the sheet is open.
            QVERIFY(waitForCardShown(m_window));
            QCOMPARE(App::instance().cardState().shownRowId(), id);
            // A null typed value leaves the field as loaded.
            if (!typed.isNull())
                sheet->FileNameTextFieldNew->setText(typed);
            sheet->PushButtonChange->click();
            QVERIFY(!sheet->isVisible());
        });
        // The row is selected, then double clicked in column 2, which opens the rename sheet.
        m_window->ListboxSearchResults->setListIndex(row);
        m_window->ListboxSearchResults->cellDoubleClick(row, 2);
        QCOMPARE(m_sheetsShown, QStringList{QStringLiteral("winChangeFileName_MACOS_sheet")});
        QCOMPARE(app().cardState().currentRowId(), id);
        QCOMPARE(app().searchResultsListIndex(), row);
        // Both name and path are read back from the store.
        Query q = m_store->db().select(QStringLiteral("select p_fileName, p_path from cards where rowID = ?;"), {id});
        QVERIFY(q.next());
        QCOMPARE(q.text(0), name);
        QCOMPARE(q.text(1), newPath);
        // The window's labels and only that row follow, in place.
        QCOMPARE(m_window->LabelFilenameData->text(), name);
        QCOMPARE(m_window->LabelNativepathData->text(), newPath);
        // The list keeps its three rows; only row 1 changed.
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(rows->cell(0, ResultListModel::FileNameColumn), QStringLiteral("a.txt"));
        QCOMPARE(rows->cell(1, ResultListModel::FileNameColumn), name);
        QCOMPARE(rows->cell(1, ResultListModel::PathColumn), newPath);
        QCOMPARE(rows->cell(2, ResultListModel::FileNameColumn), QStringLiteral("z.txt"));
        QVERIFY(m_messages.isEmpty());
    }

    void aNameWithASlashIsRefusedAndTheSheetStays()
    {
        const qint64 id = addCard(QStringLiteral("plan.txt"), QStringLiteral("/U/plan.txt"), "p");
        QVERIFY(relist(true));
        QVERIFY(show(id));
        answer(QStringLiteral("winChangeFileName_MACOS_sheet"), [&](QDialog *dialog) {
            auto *sheet = as<winChangeFileName_MACOS_sheet>(dialog);
            // Return with a name holding a slash keeps the sheet open and tells the refusal.
            sheet->FileNameTextFieldNew->setText(QStringLiteral("a/b"));
            QTest::keyClick(sheet->FileNameTextFieldNew, Qt::Key_Return);
            QVERIFY(sheet->isVisible());
            QTest::keyClick(sheet->FileNameTextFieldNew, Qt::Key_Escape);
            QVERIFY(!sheet->isVisible());
        });
        // A click on the file name caption opens the rename sheet for the shown card.
        QTest::mouseClick(m_window->LabelFilename, Qt::LeftButton);
        QCOMPARE(m_sheetsShown.size(), 1);
        QCOMPARE(m_messages, QStringList{QStringLiteral("\"a/b\" cannot be used as a file name.")});
        // The stored path is unchanged.
        QCOMPARE(m_store->db().selectValue(QStringLiteral("select p_path from cards;")), QStringLiteral("/U/plan.txt"));
    }

    void theWaysInCheckTheirRows()
    {
        // No rows: the caption does nothing.
        QVERIFY(relist(true));
        QCOMPARE(m_window->searchResultsModel()->rowCount(), 0);
        // With no rows, the caption's mouse-down opens nothing.
        exporter()->LabelFilename_MouseDown(1, 1);
        // A row outside the list, or none selected, does nothing.
        addCard(QStringLiteral("a.txt"), QStringLiteral("/a.txt"), "a");
        QVERIFY(relist(true));
        const qint64 before = app().cardState().currentRowId();
        // Row 5 is past a one-row list and -1 is before it; both are ignored.
        exporter()->ListboxSearchResults_CellDoubleClick(5, 0);
        exporter()->ListboxSearchResults_CellDoubleClick(-1, 0);
        // With no row selected, a double click on row 0 is ignored too.
        m_window->ListboxSearchResults->setListIndex(-1);
        exporter()->ListboxSearchResults_CellDoubleClick(0, 0);
        QVERIFY(m_sheetsShown.isEmpty());
        // None of these opened a sheet or changed the current card.
        QCOMPARE(app().cardState().currentRowId(), before);
    }
};

// Hands the caller a new test object; nothing here keeps or deletes it.
QObject *makeExportWindowTest()
{
    return new ExportWindowTest;
}

#include "tst_exportwindow.moc"
