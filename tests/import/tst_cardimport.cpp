/*
 * Tests CardImport's per-path steps (inspect, type lookup, data read and row insert) against one
 * live store and real files made in temporary folders. importPath runs the steps in the import
 * thread's order and returns the new rowID, and stored reads that row back so each slot can
 * compare its columns with the file on disk. One StoreFixture serves every slot, from initTestCase
 * to cleanupTestCase, so rows pile up and each slot reads only the rowID it was given. Slots that
 * change the store (the parameters rules, the renamed table) either overwrite their own rows or
 * put the store back before comparing.
 */
#include "ImportFiles.h"
#include "StoreFixture.h"

#include "import/CardImport.h"
#include "platform/FileStatus.h"

#include <QScopeGuard>
#include <QTimeZone>
#include <QtTest>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// One file or folder into one card row, over the real encrypted store with
// the first run's file-type rules, and real files. The tests run in
// Europe/Berlin (set in main).
class CardImportTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots and never emptied between them, so a lookup by anything but the returned
    // rowID could find an earlier slot's card.
    std::unique_ptr<StoreFixture> m_store;

    // One card row as read back; text and hex are optional so that a NULL column and an empty one
    // stay apart.
    struct Stored
    {
        // Every column is kept as text, so sizes and offsets are compared with QString::number of
        // the expected value.
        QString fileName, size, path, creationDate, modificationDate, timeZone, secondsFromGMT, fileType;
        std::optional<QByteArray> text, hex;
    };

    // The three steps as the import thread takes them, for one path.
    qint64 importPath(const QString &path, CardImport::CardData *dataOut = nullptr)
    {
        // inspect decides the kind first; a folder skips the type lookup and the read and is
        // inserted with TypeFolder and no data.
        const CardImport::Entry entry = CardImport::inspect(path);
        CardImport::Statements statements(m_store->db());
        if (entry.kind == CardImport::Entry::Kind::Folder)
            return CardImport::m_importCardInsert(statements, entry, CardImport::TypeFolder, {});
        // The type from the store's rules is only a plan: m_importCardData may return another one,
        // for example Binary for a text file over TextLimit.
        const QString type = CardImport::m_importCardType(statements, entry);
        CardImport::CardData data = CardImport::m_importCardData(entry, type);
        // A failed read stores nothing and gives 0, a rowID that stored() finds no row for, so its
        // Stored comes back empty.
        if (data.readFailed)
            return 0;
        // data.type, not type, is inserted, because the read may have turned a Text plan into
        // Binary.
        const qint64 rowId = CardImport::m_importCardInsert(statements, entry, data.type, data.data);
        // The data is moved out only after the insert has used it.
        if (dataOut)
            *dataOut = std::move(data);
        return rowId;
    }

    Stored stored(qint64 rowId)
    {
        Query q = m_store->db().select(
            QStringLiteral("SELECT p_fileName, p_size, p_path, p_creationDate, p_modificationDate, p_timeZone, "
                           "p_secondsFromGMT, p_fileType, cardDataText, cardDataHex FROM cards WHERE rowID = ?;"),
            {rowId});
        Stored s;
        // No row leaves every field empty and both optionals unset, which the slot's comparisons
        // then report.
        if (!q.next())
            return s;
        s.fileName = q.text(0);
        s.size = q.text(1);
        s.path = q.text(2);
        s.creationDate = q.text(3);
        s.modificationDate = q.text(4);
        s.timeZone = q.text(5);
        s.secondsFromGMT = q.text(6);
        s.fileType = q.text(7);
        // Nullness is checked apart from the value, so that a text card holding '' is not taken
        // for a card with no text.
        if (!q.isNull(QStringLiteral("cardDataText")))
            s.text = q.bytes(8);
        if (!q.isNull(QStringLiteral("cardDataHex")))
            s.hex = q.bytes(9);
        return s;
    }

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
    }

    void cleanupTestCase() { m_store.reset(); }

    void extensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        // The expected extension is lower case and follows the last full stop; a name with none
        // gives the whole name, "memo." gives "" and ".profile" gives "profile".
        QTest::newRow("upper case") << "Notes.TXT" << "txt";
        QTest::newRow("last of several") << "archive.tar.gz" << "gz";
        QTest::newRow("no full stop") << "Makefile" << "makefile";
        QTest::newRow("leading full stop") << ".profile" << "profile";
        QTest::newRow("trailing full stop") << "memo." << "";
        QTest::newRow("quote") << "a.b'c" << "b'c";
    }

    void extensions()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(CardImport::fileExtension(name), extension);
    }

    // The rule is looked up by its exact name: a rule written with capitals
    // is never found; no rule, any value but "Text" and a store error give
    // "Binary".
    void cardTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("txt in capitals") << "Notes.TXT" << "Text";
        QTest::newRow("csv") << "table.csv" << "Text";
        QTest::newRow("rule only in capitals (CPP)") << "main.cpp" << "Binary";
        QTest::newRow("no rule") << "Makefile" << "Binary";
        QTest::newRow("empty extension") << "memo." << "Binary";
        QTest::newRow("quote in the extension") << "a.b'c" << "Binary";
        QTest::newRow("value in small letters") << "notes.zzlower" << "Text";
        QTest::newRow("value neither") << "notes.zzother" << "Binary";
    }

    void cardTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        // INSERT OR REPLACE lets the slot run once per data row without duplicate rules; per the
        // rows, the value 'text' gives Text and 'Txt' gives Binary.
        m_store->db().execute(
            QStringLiteral("INSERT OR REPLACE INTO parameters (name, value) VALUES ('fileExtension zzlower', 'text');"));
        m_store->db().execute(
            QStringLiteral("INSERT OR REPLACE INTO parameters (name, value) VALUES ('fileExtension zzother', 'Txt');"));
        CardImport::Statements statements(m_store->db());
        CardImport::Entry entry;
        entry.fileName = name;
        QCOMPARE(CardImport::m_importCardType(statements, entry), type);
    }

    void aRuleThatCannotBeReadGivesBinary()
    {
        // The renamed table makes the rule lookup fail inside the store.
        m_store->db().execute(QStringLiteral("ALTER TABLE parameters RENAME TO parameters_away;"));
        CardImport::Entry entry;
        entry.fileName = QStringLiteral("notes.txt");
        QString type;
        {
            // The Statements live in a block of their own, so none is alive when the table gets
            // its name back.
            CardImport::Statements statements(m_store->db());
            type = CardImport::m_importCardType(statements, entry);
        }
        m_store->db().execute(QStringLiteral("ALTER TABLE parameters_away RENAME TO parameters;"));
        // The comparison comes after the rename back: a failing QCOMPARE returns at once, and the
        // table would otherwise stay renamed for later slots.
        QCOMPARE(type, QStringLiteral("Binary"));
    }

    // Text cards hold the file's bytes exactly, binary cards their
    // upper-case hex; the limits decide between them.
    void storedBytesEqualTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        // UTF-16LE bytes: the two-byte order mark, then each ASCII character followed by a zero
        // byte.
        QByteArray utf16("\xff\xfe", 2);
        for (char c : QByteArray("it's UTF-16"))
            utf16 += QByteArray(1, c) + QByteArray(1, '\0');
        QByteArray everyByte;
        // All 256 byte values from 0 to 255, so the hex round trip covers every byte.
        for (int i = 0; i < 256; ++i)
            everyByte += char(i);
        QTest::newRow("Latin-1") << "latin1.txt" << QByteArray("caf\xe9 cr\xe8me") << "Text";
        QTest::newRow("invalid UTF-8") << "invalid.txt" << QByteArray("\xff\xfe\x80 ok \xc3") << "Text";
        QTest::newRow("NUL") << "nul.txt" << QByteArray("a\0b\0", 4) << "Text";
        QTest::newRow("CR LF and lone CR") << "lines.txt" << QByteArray("one\r\ntwo\rthree\n") << "Text";
        QTest::newRow("UTF-16") << "utf16.txt" << utf16 << "Text";
        QTest::newRow("quotes in name and text") << "Bob's notes.txt" << QByteArray("it's") << "Text";
        QTest::newRow("empty text") << "empty.txt" << QByteArray("") << "Text";
        QTest::newRow("binary, every byte value") << "every.bin" << everyByte << "Binary";
        QTest::newRow("empty binary") << "empty.bin" << QByteArray("") << "Binary";
        // Exactly TextLimit bytes stays Text, and TextLimit + 1 becomes Binary; patternBytes gets
        // a different second argument for each row.
        QTest::newRow("text at the text limit") << "at-limit.txt" << patternBytes(CardImport::TextLimit, 1) << "Text";
        QTest::newRow("text one over the limit")
            << "over-limit.txt" << patternBytes(CardImport::TextLimit + 1, 2) << "Binary";
    }

    void storedBytesEqualTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        ImportFiles files;
        const QString path = files.file(name, bytes);
        // file() returns an empty path when the open or the whole write fails.
        QVERIFY(!path.isEmpty());

        const Stored card = stored(importPath(path));
        QCOMPARE(card.fileName, name);
        QCOMPARE(card.path, path);
        QCOMPARE(card.size, QString::number(bytes.size()));
        QCOMPARE(card.fileType, type);
        if (type == QLatin1String("Text")) {
            QVERIFY(card.text); // '' for an empty file, never NULL
            QCOMPARE(*card.text, bytes);
            QVERIFY(!card.hex);
        } else {
            QVERIFY(!card.text);
            QVERIFY(card.hex);
            // The hex must be upper case and also decode back to the file's bytes.
            QCOMPARE(*card.hex, bytes.toHex().toUpper());
            QCOMPARE(QByteArray::fromHex(*card.hex), bytes);
        }
    }

    // Over the binary limit a file is not read: its card holds the message.
    // A text-type file of the binary limit or more follows the binary rules.
    void overTheBinaryLimit()
    {
        ImportFiles files;
        for (const QString &name : {QStringLiteral("huge.bin"), QStringLiteral("huge.txt")}) {
            // A sparse file has the length without 100 MB of writes; huge.txt shows that a Text
            // rule does not change the outcome.
            const QString path = files.sparseFile(name, CardImport::BinaryLimit + 1);
            QVERIFY(!path.isEmpty());
            CardImport::CardData data;
            const Stored card = stored(importPath(path, &data));
            QVERIFY(data.overLimit);
            QCOMPARE(card.fileType, QStringLiteral("Binary"));
            // The size is BinaryLimit + 1, so this expects BinaryLimit to be 100000000.
            QCOMPARE(card.size, QStringLiteral("100000001"));
            QVERIFY(!card.text);
            QCOMPARE(card.hex, CardImport::OverLimitData.toUtf8());
        }
        // Never opened: an entry of that length whose file is gone still gets the message.
        CardImport::Entry gone;
        // Built by hand and never inspected: only the path and the size are set, and the path
        // names no file.
        gone.nativePath = files.path(QStringLiteral("gone.bin"));
        gone.size = CardImport::BinaryLimit + 1;
        const CardImport::CardData data = CardImport::m_importCardData(gone, QStringLiteral("Binary"));
        QVERIFY(!data.readFailed);
        QCOMPARE(data.data, CardImport::OverLimitData.toUtf8());

        // Expected plans: Raw only for Text up to TextLimit; Text from TextLimit + 1 up to
        // BinaryLimit becomes Binary read as hex; any type over BinaryLimit reads nothing. For
        // example, Text at BinaryLimit gives Binary and Hex, and one byte more gives None.
        const struct
        {
            const char *type;
            qint64 size;
            const char *finalType;
            CardImport::Read read;
        } plans[] = {
            {"Text", CardImport::TextLimit, "Text", CardImport::Read::Raw},
            {"Text", CardImport::TextLimit + 1, "Binary", CardImport::Read::Hex},
            {"Text", CardImport::BinaryLimit - 1, "Binary", CardImport::Read::Hex},
            {"Text", CardImport::BinaryLimit, "Binary", CardImport::Read::Hex},
            {"Text", CardImport::BinaryLimit + 1, "Binary", CardImport::Read::None},
            {"Binary", 0, "Binary", CardImport::Read::Hex},
            {"Binary", CardImport::BinaryLimit, "Binary", CardImport::Read::Hex},
            {"Binary", CardImport::BinaryLimit + 1, "Binary", CardImport::Read::None},
        };
        for (const auto &plan : plans) {
            const CardImport::Plan got = CardImport::planCardData(QString::fromLatin1(plan.type), plan.size);
            QCOMPARE(got.type, QString::fromLatin1(plan.finalType));
            // The failure message names the plan row, for example "Text 100000001".
            QVERIFY2(got.read == plan.read, qPrintable(QStringLiteral("%1 %2").arg(plan.type).arg(plan.size)));
        }
    }

    // The limits hold for the bytes read, not for the length the file
    // system gave: a file that never ends (it says 0), one that grew past the
    // text limit and one that shrank after it was looked at.
    void theLimitsHoldForTheBytesRead()
    {
        ImportFiles files;
        const QString endless = files.path(QStringLiteral("endless.txt"));
        // The link's target reports a size of 0 yet keeps giving bytes, so the read itself must
        // stop at the limit.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), endless));
        const CardImport::Entry endlessEntry = CardImport::inspect(endless);
        QCOMPARE(endlessEntry.kind, CardImport::Entry::Kind::File);
        QCOMPARE(endlessEntry.size, 0);
        const CardImport::CardData over = CardImport::m_importCardData(endlessEntry, QStringLiteral("Text"));
        QVERIFY(!over.readFailed);
        QVERIFY(over.overLimit);
        QCOMPARE(over.type, QStringLiteral("Binary"));
        QCOMPARE(over.data, CardImport::OverLimitData.toUtf8());

        const QString grown = files.file(QStringLiteral("grown.txt"), "0123456789");
        const CardImport::Entry grownEntry = CardImport::inspect(grown);
        QCOMPARE(grownEntry.size, 10);
        // Appending TextLimit bytes after inspect makes the file 10 + TextLimit bytes: over the
        // text limit, but far under the binary one.
        const QByteArray more(CardImport::TextLimit, 'g');
        {
            QFile file(grown);
            QVERIFY(file.open(QIODevice::Append));
            QCOMPARE(file.write(more), more.size());
        }
        const CardImport::CardData binary = CardImport::m_importCardData(grownEntry, QStringLiteral("Text"));
        QVERIFY(!binary.readFailed && !binary.overLimit);
        QCOMPARE(binary.type, QStringLiteral("Binary"));
        // So a Text plan made for 10 bytes ends as Binary with the hex of all the bytes read, and
        // not as over the limit.
        QCOMPARE(binary.data, (QByteArray("0123456789") + more).toHex().toUpper());

        const QString shrunk = files.file(QStringLiteral("shrunk.txt"), QByteArray(1000, 's'));
        const CardImport::Entry shrunkEntry = CardImport::inspect(shrunk);
        // Inspected at 1000 bytes and then cut to 10: the card must hold the 10 bytes that can be
        // read, and stays Text.
        QVERIFY(QFile::resize(shrunk, 10));
        const CardImport::CardData text = CardImport::m_importCardData(shrunkEntry, QStringLiteral("Text"));
        QCOMPARE(text.type, QStringLiteral("Text"));
        QCOMPARE(text.data, QByteArray(10, 's'));
    }

    void aFolderCard()
    {
        ImportFiles files;
        const QString path = files.folder(QStringLiteral("Photos"));
        // A file inside the folder, to show that the folder card takes none of its contents.
        files.file(QStringLiteral("Photos/inside.txt"), "not imported");
        // A dropped folder's path may end in a slash.
        const Stored card = stored(importPath(path + QLatin1Char('/')));
        // The trailing space belongs to the stored name.
        QCOMPARE(card.fileName, QStringLiteral("Photos (This is considered a Folder) "));
        QCOMPARE(card.fileType, QStringLiteral("Folder"));
        QCOMPARE(card.path, path);
        // A folder's size is whatever QFileInfo reports for it.
        QCOMPARE(card.size, QString::number(QFileInfo(path).size()));
        QCOMPARE(card.text,
                 QByteArray("This file is considered a folder.  Folders cannot be imported or exported."));
        QVERIFY(!card.hex);
    }

    // A path is the file the system names by it: ".." after a link is the
    // link target's parent, not the folder the text names. The card holds
    // that file's bytes, and its stored path leads to that same file.
    void aPathIsTheSystems_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("file");
        // A link A/ln to B/sub, so A/ln/.. is B and its x.txt is B's.
        QTest::newRow("'..' after a link") << "A/ln/../x.txt" << "B/x.txt";
        QTest::newRow("'..' after a link, a folder") << "A/ln/.." << "B";
        QTest::newRow("'.' parts") << "A/./x.txt" << "A/x.txt";
        QTest::newRow("doubled and final slashes") << "A//sub/" << "A/sub";
        // An empty expected file means inspect must give Missing: the system cannot resolve ".."
        // under a missing folder, nor a file's path with a final slash.
        QTest::newRow("'..' under a missing folder") << "A/none/../x.txt" << "";
        QTest::newRow("a file's path with a final slash") << "A/x.txt/" << "";
    }

    void aPathIsTheSystems()
    {
        QFETCH(QString, given);
        QFETCH(QString, file);
        ImportFiles files;
        files.folder(QStringLiteral("A/sub"));
        files.folder(QStringLiteral("B/sub"));
        files.file(QStringLiteral("A/x.txt"), "A's x");
        files.file(QStringLiteral("B/x.txt"), "B's x");
        // The link is made in the slot, so each data row gets it in a fresh folder.
        QVERIFY(QFile::link(files.path(QStringLiteral("B/sub")), files.path(QStringLiteral("A/ln"))));

        const CardImport::Entry entry = CardImport::inspect(files.path(given));
        if (file.isEmpty()) {
            QCOMPARE(entry.kind, CardImport::Entry::Kind::Missing);
            return;
        }
        QCOMPARE(entry.nativePath, files.path(file));
        QCOMPARE(entry.fileName, file.mid(file.lastIndexOf(QLatin1Char('/')) + 1));
        const Stored card = stored(importPath(files.path(given)));
        QCOMPARE(card.path, files.path(file));
        // The stored path and the path given must lead to the same file, as FileStatus identifies
        // it.
        QCOMPARE(FileStatus::identityOf(card.path), FileStatus::identityOf(files.path(given)));
        if (entry.kind == CardImport::Entry::Kind::File)
            QCOMPARE(card.text, file.startsWith(QLatin1Char('B')) ? QByteArray("B's x") : QByteArray("A's x"));
    }

    void entriesThatAreNoFile()
    {
        ImportFiles files;
        QCOMPARE(CardImport::inspect(files.path(QStringLiteral("never.txt"))).kind, CardImport::Entry::Kind::Missing);
        // The FIFO is classed as Other, and inspect must return here although no writer ever opens
        // it.
        QCOMPARE(CardImport::inspect(files.fifo(QStringLiteral("pipe.txt"))).kind, CardImport::Entry::Kind::Other);
        const CardImport::Entry unreadable = CardImport::inspect(files.unreadable(QStringLiteral("memory.bin")));
        QCOMPARE(unreadable.kind, CardImport::Entry::Kind::File);
        // Its kind is File, yet reading it fails, so no card would be inserted.
        QVERIFY(CardImport::m_importCardData(unreadable, QStringLiteral("Binary")).readFailed);
        // The display name is the link's own name, not its target's.
        QCOMPARE(unreadable.displayName, QStringLiteral("memory.bin"));
    }

    // A file in a folder that cannot be entered is there: it cannot be read,
    // and is not "not found". Root enters any folder: the paths are looked
    // at by a child that is an ordinary user.
    void entriesInAFolderThatCannotBeEntered()
    {
        ImportFiles files;
        // The temporary folder gets only search rights for group and others, so an ordinary user
        // can reach named paths in it but not list it.
        QVERIFY(QFile::setPermissions(files.folderPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                              | QFile::ExeGroup | QFile::ExeOther));
        const QString locked = files.folder(QStringLiteral("locked"));
        const QString inside = files.file(QStringLiteral("locked/inside.txt"), "there");
        const QString beside = files.file(QStringLiteral("beside.txt"), "there");
        const QString missing = files.path(QStringLiteral("never.txt"));
        QVERIFY(!inside.isEmpty() && !beside.isEmpty());
        // "locked" keeps no search right for anyone, its owner included, so a child that stays the
        // owner cannot enter it either.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // Search rights come back so that the temporary folder can remove the tree.
        const auto unlock = qScopeGuard([&] { QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

        // The user changes only in a forked child, which reports through its exit status.
        const pid_t child = ::fork();
        if (child == 0) {
            constexpr uid_t Nobody = 65534;
            // A child that is not root keeps its user, which already lacks search rights on
            // "locked".
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
                ::_exit(255); // no kinds give it: 7 is none
            // Each kind in three bits.
            const auto kind = [](const QString &path) { return int(CardImport::inspect(path).kind); };
            ::_exit(kind(missing) | kind(inside) << 3 | kind(beside) << 6);
        }
        int status = 0;
        // The parent waits for the child and reads the kinds back with shifts of 0, 3 and 6 and a
        // mask of 7.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // 255 is the child's code for a failed change of user.
        if (WEXITSTATUS(status) == 255)
            QSKIP("root cannot become an ordinary user here");
        const int kinds = WEXITSTATUS(status);
        QCOMPARE(CardImport::Entry::Kind(kinds & 7), CardImport::Entry::Kind::Missing);
        QCOMPARE(CardImport::Entry::Kind(kinds >> 3 & 7), CardImport::Entry::Kind::Unreadable);
        QCOMPARE(CardImport::Entry::Kind(kinds >> 6 & 7), CardImport::Entry::Kind::File);
    }

    // The creation date-time is the birth time, or the modification time
    // where there is none; zone and offset are those of that instant.
    void dates_data()
    {
        QTest::addColumn<QDateTime>("modified");
        // A July and a January instant in UTC, so one falls in Berlin summer time and one in
        // winter time.
        QTest::newRow("summer") << QDateTime(QDate(2021, 7, 1), QTime(12, 0, 5), Qt::UTC);
        QTest::newRow("winter") << QDateTime(QDate(2021, 1, 15), QTime(23, 30, 0), Qt::UTC);
    }

    void dates()
    {
        QFETCH(QDateTime, modified);
        ImportFiles files;
        const QString path = files.file(QStringLiteral("dated.txt"), "x");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Only the modification time can be set here; the birth time is whatever the file
            // system recorded when the file was made.
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        const QTimeZone berlin("Europe/Berlin");
        const QDateTime birth = QFileInfo(path).birthTime();
        // The expected creation time mirrors the rule: the birth time where the file system gives
        // one, else the modification time set above.
        const QDateTime created = birth.isValid() ? birth : modified;
        const Stored card = stored(importPath(path));
        const QString form = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        QCOMPARE(card.modificationDate, modified.toTimeZone(berlin).toString(form));
        QCOMPARE(card.creationDate, created.toTimeZone(berlin).toString(form));
        QCOMPARE(card.timeZone, berlin.abbreviation(created));
        // The offset is that of the creation instant, for example 7200 for a summer instant in
        // Berlin and 3600 for a winter one.
        QCOMPARE(card.secondsFromGMT, QString::number(berlin.offsetFromUtc(created)));
        if (!birth.isValid()) // the modification instant decides: summer or winter time
            QCOMPARE(card.timeZone, modified.date().month() == 7 ? QStringLiteral("CEST") : QStringLiteral("CET"));
    }
};

QObject *makeCardImportTest()
{
    // The caller takes the test object; main passes this factory to runTests.
    return new CardImportTest;
}

#include "tst_cardimport.moc"
