// Export into the export folder, through the real sheet and its worker in
// the main window (offscreen):
// - the listed export of 10,000 cards (8,000 text cards of 2-4 KB, some with
//   CR LF, some Latin-1; 2,000 binary cards of 4-64 KB), from the click on
//   Export to the last banner message, into an emptied export folder; the
//   files are checked after each run. Reference: `cp -r` of that folder to a
//   fresh folder on the same file system, plus `sync`. Goal: within 3 times.
// - the listed export to original locations of the same 10,000 cards, whose
//   stored paths name existing files in 100 folders, from the click on
//   Export (the typed confirmation answered at once) to the last banner
//   message; before each run every original holds other, shorter bytes, and
//   the files are checked after it. Reference: `cp -r` of a tree of the same
//   bytes over the same files, plus `sync`. Goal: within 5 times.
// - one 100 MB binary card exported as the current card, from the click on
//   Export to the banner, into the export folder and back over its original
//   (the typed confirmation answered at once). Reference: `cp` of the
//   exported file to a fresh name on the same file system, plus `sync`.
//   Goal: within 4 times. Also timed: reading the card's hex alone from the
//   store, the floor that its decryption sets.
// - listed exports of big binary cards, two of the big card's size and six
//   of two fifths of it (100 MB and 40 MB by default), the list holding only
//   them: into the emptied export folder, and back over their originals
//   (which hold other bytes before each run), from the click on Export to
//   the last banner message; the files are checked after each run.
//   References: `cp -r` of the exported files to a fresh folder plus `sync`,
//   and the cards' hex read from the store alone. Each is read in pieces
//   with the window answering between them.
// - the message box that ends a listed export whose every card failed (its
//   original a FIFO), for 25 cards and for all the cards, in DejaVu Sans 11
//   on the offscreen screen (800x600): from the list given to the box shown
//   and painted. Reference: the stock message box given the lines the box
//   shows and the same details, shown and painted.
// Each export also prints the longest time the window did not answer (the
// click on Export, or one event) while it ran; goal: none over 500 ms.
// Program and reference alternate in the same run; each figure is the
// minimum and median of the runs. Peak memory is the process's high mark.
//
// Run with QT_QPA_PLATFORM=offscreen. Arguments: [runs] [cards] [big card MB].
#include "BenchFigures.h"
#include "BenchWindow.h"

#include "app/App.h"
#include "export/ExportBytes.h"
#include "export/ExportSummary.h"
#include "export/ExportWriter.h"
#include "export/Exporter.h"
#include "export/winConfirmOverwriteOriginalFiles.h"
#include "export/winExportDialog_MACOS_sheet.h"
#include "export/winExportToOriginalLocation.h"
#include "mainwindow/winMain.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/MessageDialog.h"
#include "platform/ModeTimer.h"
#include "platform/Paths.h"
#include "platform/SheetBanner.h"
#include "platform/WindowSplitter.h"
#include "shared/ResultListModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Bytes that look random, made again from their seed whenever needed.
class BenchByteStream
{
public:
    explicit BenchByteStream(quint32 seed) : m_x(seed * 2654435761u + 1) {}
    QByteArray next(qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &b : bytes) {
            m_x = m_x * 1664525u + 1013904223u;
            b = char(m_x >> 24);
        }
        return bytes;
    }

private:
    quint32 m_x;
};

QByteArray benchBytes(quint32 seed, qint64 size)
{
    return BenchByteStream(seed).next(size);
}

// Whether a file holds exactly the bytes of a seed, read a megabyte at a time.
bool fileHoldsBytes(const QString &path, quint32 seed, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    BenchByteStream stream(seed);
    for (qint64 done = 0; done < size;) {
        const qint64 chunk = std::min<qint64>(1 << 20, size - done);
        if (file.read(chunk) != stream.next(chunk))
            return false;
        done += chunk;
    }
    return true;
}

// Text of a given size: words and line ends, CR LF or LF, some Latin-1.
QByteArray benchText(int i, int size)
{
    static const QByteArray words[] = {"lorem ", "ipsum ", "dolor ", "sit ", "amet, ", "caf\xe9 ", "na\xefve ",
                                       "consectetur "};
    const bool crlf = i % 3 == 0;
    const bool latin1 = i % 5 == 0;
    QByteArray text;
    text.reserve(size + 16);
    int n = i;
    while (text.size() < size) {
        const QByteArray &word = words[(n++ * 7) % (latin1 ? 8 : 5)];
        text += word;
        if (n % 11 == 0)
            text += crlf ? "\r\n" : "\n";
    }
    text.truncate(size);
    return text;
}

double peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

bool runShell(const QString &command)
{
    return QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}) == 0;
}

void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct BenchCard
{
    QString name;
    bool binary;
    QByteArray bytes;
};

BenchCard benchCard(int i)
{
    const bool binary = i % 5 == 4; // 2,000 of 10,000
    const QString name = QStringLiteral("card%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(binary ? "bin" : "txt");
    return {name, binary, binary ? benchBytes(quint32(i), 4096 + (i * 7919) % (60 * 1024))
                                 : benchText(i, 2048 + (i * 104729) % 2048)};
}

constexpr quint32 BigSeed = 99;
constexpr int OriginalFolders = 100;

// The big cards of the listed runs: their names, sizes and seeds.
struct ListedBig
{
    QString name;
    qint64 size;
    quint32 seed;
};
QList<ListedBig> listedBigCards(int bigMb, bool large)
{
    QList<ListedBig> cards;
    const int count = large ? 2 : 6;
    const qint64 size = large ? qint64(bigMb) << 20 : (qint64(bigMb) << 20) * 2 / 5;
    for (int i = 0; i < count; ++i)
        cards.append({QStringLiteral("%1-%2.bin").arg(large ? "listed-big" : "listed-mid").arg(i),
                      size, quint32((large ? 200 : 300) + i)});
    return cards;
}

// Where card i's original lies, under the originals' folder.
QString benchOriginal(const QString &originals, int i, const QString &name)
{
    return QStringLiteral("%1/f%2/%3").arg(originals).arg(i % OriginalFolders, 3, 10, QLatin1Char('0')).arg(name);
}

// Writes each card's bytes, or other bytes of its own, at its place in a tree.
bool writeBenchTree(const QString &root, int cards, bool cardBytes)
{
    for (int f = 0; f < OriginalFolders; ++f) {
        if (!QDir().mkpath(QStringLiteral("%1/f%2").arg(root).arg(f, 3, 10, QLatin1Char('0'))))
            return false;
    }
    for (int i = 0; i < cards; ++i) {
        const BenchCard card = benchCard(i);
        QFile file(benchOriginal(root, i, card.name));
        const QByteArray bytes = cardBytes ? card.bytes : QByteArray("an earlier version ") + QByteArray::number(i);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Builds the store in its own process, so that the export's peak memory is
// not the building's.
int buildStore(int cards, int bigMb, const QString &originals)
{
    App app;
    app.setQuitHandler([](int) {});
    app.setDatabaseFolder(Paths::dataFolder());
    app.setDatabaseFile(Paths::databaseFile());
    app.setDb(std::make_unique<Database>());
    app.setPassword(app.m_encryptPW(QStringLiteral("Bench-Password1!")));
    if (!app.m_db_createStore() || !app.db()->connect())
        return 1;
    Database &db = *app.db();
    db.execute(QStringLiteral("DELETE FROM cards;"));
    Transaction transaction(db);
    Query insert = db.prepareStatement(QStringLiteral(
        "INSERT INTO cards (p_fileName, p_size, p_path, p_creationDate, p_modificationDate, p_timeZone, "
        "p_secondsFromGMT, p_fileType, cardDataText, cardDataHex) VALUES (?, ?, ?, '2024-01-02 03:04:05', "
        "'2024-01-02 03:04:05', 'UTC', '0', ?, ?, ?);"));
    for (int i = 0; i < cards; ++i) {
        const BenchCard card = benchCard(i);
        insert.bind(1, card.name);
        insert.bind(2, QString::number(card.bytes.size()));
        insert.bind(3, benchOriginal(originals, i, card.name));
        insert.bind(4, card.binary ? QStringLiteral("Binary") : QStringLiteral("Text"));
        insert.bind(5, card.binary ? QVariant() : QVariant(card.bytes));
        insert.bind(6, card.binary ? QVariant(card.bytes.toHex().toUpper()) : QVariant());
        insert.execute();
        insert.reset();
    }
    // Last in the list by name; the listed runs leave it out.
    db.execute(QStringLiteral("INSERT INTO cards (p_fileName, p_size, p_path, p_fileType, cardDataHex) VALUES "
                              "('zz-big.bin', ?, ?, 'Binary', ?);"),
               {QString::number(qint64(bigMb) << 20), originals + QStringLiteral("/big/zz-big.bin"), benchBytes(BigSeed, qint64(bigMb) << 20).toHex().toUpper()});
    // The big cards of the listed runs; the listed runs of many cards leave them out.
    for (const bool large : {true, false}) {
        for (const ListedBig &card : listedBigCards(bigMb, large))
            db.execute(QStringLiteral("INSERT INTO cards (p_fileName, p_size, p_path, p_fileType, cardDataHex) "
                                      "VALUES (?, ?, ?, 'Binary', ?);"),
                       {card.name, QString::number(card.size), originals + QStringLiteral("/bigs/") + card.name,
                        benchBytes(card.seed, card.size).toHex().toUpper()});
    }
    transaction.commit();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication application(argc, argv);
    if (argc > 4 && QByteArray(argv[1]) == "--build")
        return buildStore(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]));
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const int cards = argc > 2 ? QByteArray(argv[2]).toInt() : 10000;
    const int bigMb = argc > 3 ? QByteArray(argv[3]).toInt() : 100;

    // On the disk of the build (not a memory file system), like a Documents folder.
    QTemporaryDir home(QDir::current().filePath(QStringLiteral("bench-export-XXXXXX")));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
    // The originals, and a tree of the cards' own bytes that the reference copies over them.
    const QString originals = home.filePath(QStringLiteral("originals"));
    const QString cardTree = home.filePath(QStringLiteral("card-bytes"));
    QElapsedTimer clock;
    clock.start();
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--build"), QString::number(cards), QString::number(bigMb), originals})
        != 0) {
        std::printf("store not made\n");
        return 1;
    }
    qint64 totalBytes = 0;
    for (int i = 0; i < cards; ++i)
        totalBytes += benchCard(i).bytes.size();
    std::printf("store of %d cards (%.1f MB of file content) and one %d MB binary card built in %.1f s\n", cards,
                totalBytes / 1e6, bigMb, clock.elapsed() / 1e3);

    App app;
    app.setQuitHandler([](int) {});
    app.setDatabaseFolder(Paths::dataFolder());
    app.setDatabaseFile(Paths::databaseFile());
    app.setDb(std::make_unique<Database>());
    app.db()->setDatabaseFile(app.databaseFile());
    app.setPassword(app.m_encryptPW(QStringLiteral("Bench-Password1!")));
    app.db()->setEncryptionKey(app.databaseKey());
    if (!app.db()->connect()) {
        std::printf("store not opened\n");
        return 1;
    }
    Database &db = *app.db();
    const qint64 bigId = db.selectValue(QStringLiteral("select rowID from cards where p_fileName = 'zz-big.bin';"))
                             .toLongLong();

    winMain *window = winMain::instance();
    window->show();
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window->Timer_winMainOpenSetWindowSize->setMode(ModeTimer::Mode::Off);
    waitUntil([&] { return !window->Thread_CardDisplayRequestedID->isRunning(); });
    window->WindowSplitterWest->setPosition(350);
    // The result list without the big cards: they are timed on their own.
    window->mFindWords();
    ResultListModel *rows = window->searchResultsModel();
    rows->removeRowAt(rows->findRowId(bigId));
    QList<qint64> listedBigIds;
    for (const bool large : {true, false}) {
        for (const ListedBig &card : listedBigCards(bigMb, large)) {
            listedBigIds << db.selectValue(QStringLiteral("select rowID from cards where p_fileName = ?;"), {card.name})
                                .toLongLong();
            rows->removeRowAt(rows->findRowId(listedBigIds.last()));
        }
    }
    waitUntil([&] { return !window->Thread_CardDisplayRequestedID->isRunning(); });

    const QString exports = Paths::exportsFolder();
    const QString copyFolder = QFileInfo(exports).absolutePath() + QStringLiteral("/copy");
    Figures figures;
    const QString listed = QStringLiteral("listed export, %1 cards").arg(cards);
    const QString listedRef = QStringLiteral("cp -r of the folder + sync");
    const QString single = QStringLiteral("one %1 MB binary card").arg(bigMb);
    const QString singleBack = QStringLiteral("one %1 MB binary card to its original location").arg(bigMb);
    const QString singleRef = QStringLiteral("cp of the file + sync");
    const QString storeRead = QStringLiteral("the card's hex read from the store alone");
    const QString backListed = QStringLiteral("listed export to original locations, %1 cards").arg(cards);
    const QString backRef = QStringLiteral("cp -r of the same bytes over them + sync");
    if (!writeBenchTree(cardTree, cards, true)) {
        std::printf("the cards' tree not written\n");
        return 1;
    }

    enum class Export { Listed, Big, BigBack };
    Export what = Export::Listed;
    double exportMs = 0;
    // The longest time the window did not answer during the export: the
    // click on Export, or one event.
    double longestEvent = 0;
    QString lastBanner;
    Dialogs::setAnswerer({[](const QString &text) { std::printf("message: %s\n", qPrintable(text)); }, {}, {},
                          [&](QDialog *dialog) {
                              if (auto *confirm = qobject_cast<winConfirmOverwriteOriginalFiles *>(dialog)) {
                                  confirm->TextFieldConfirm->setText(winConfirmOverwriteOriginalFiles::phrase());
                                  confirm->PushButtonOVERWRITE->click();
                                  return;
                              }
                              if (auto *back = qobject_cast<winExportToOriginalLocation *>(dialog)) {
                                  if (what == Export::Listed)
                                      back->RadioButtonListedCards->setChecked(true);
                                  QElapsedTimer timer;
                                  timer.start();
                                  back->pbExport->click();
                                  const double click = timer.nsecsElapsed() / 1e6;
                                  application.longest = 0;
                                  application.armed = true;
                                  waitUntil([back] {
                                      return !back->Thread_exportListedCardsToOriginalLocations->isRunning();
                                  });
                                  application.armed = false;
                                  exportMs = timer.nsecsElapsed() / 1e6;
                                  longestEvent = std::max(click, application.longest);
                                  lastBanner = back->CanvasBanner->isVisible() ? back->p_BannerMessage : QString();
                                  back->close();
                                  return;
                              }
                              auto *sheet = qobject_cast<winExportDialog_MACOS_sheet *>(dialog);
                              if (what == Export::Listed)
                                  sheet->RadioButtonListedCards->setChecked(true);
                              QElapsedTimer timer;
                              timer.start();
                              sheet->pbExport->click();
                              const double click = timer.nsecsElapsed() / 1e6;
                              application.longest = 0;
                              application.armed = true;
                              waitUntil([sheet] {
                                  return !sheet->Thread_exportListedCardsToExportsFolder->isRunning();
                              });
                              application.armed = false;
                              exportMs = timer.nsecsElapsed() / 1e6;
                              longestEvent = std::max(click, application.longest);
                              lastBanner = sheet->CanvasBanner->isVisible() ? sheet->p_BannerMessage : QString();
                              sheet->close();
                          }});

    // One export through the window after a sync (into the export folder,
    // or back to the original locations), its time kept under `name` and
    // its longest GUI event under `eventName`; whether it was complete.
    const auto timedExport = [&](Export kind, bool back, const QString &name, const QString &eventName) {
        runShell(QStringLiteral("sync"));
        what = kind;
        if (back)
            window->exporter()->m_filesExportToOriginalLocation();
        else
            window->exporter()->m_filesExport();
        figures.add(name, exportMs);
        figures.add(eventName, longestEvent);
        if (lastBanner == QStringLiteral("Export complete. Click me to close."))
            return true;
        std::printf("unexpected banner: %s\n", qPrintable(lastBanner));
        return false;
    };
    // A reference command, timed after a sync.
    const auto timedShell = [&](const QString &command, const QString &name) {
        runShell(QStringLiteral("sync"));
        clock.restart();
        runShell(command);
        figures.add(name, clock.nsecsElapsed() / 1e6);
    };
    // The floor the store sets: the cards' hex decrypted and read, in
    // pieces, into bulk memory.
    const auto timedHexRead = [&](const QList<qint64> &ids, const QString &name) {
        clock.restart();
        for (const qint64 id : ids) {
            ExportBytes hex;
            db.readValue(QStringLiteral("cards"), QStringLiteral("cardDataHex"), id, [&hex](qint64 size) {
                hex = ExportBytes(size);
                return hex.data();
            });
        }
        figures.add(name, clock.nsecsElapsed() / 1e6);
    };

    bool allExact = true;
    bool backExact = true;
    // Every original holds its card's bytes, and nothing else lies beside them.
    const auto originalsExact = [&] {
        int files = 0;
        for (int f = 0; f < OriginalFolders; ++f)
            files += int(QDir(QStringLiteral("%1/f%2").arg(originals).arg(f, 3, 10, QLatin1Char('0')))
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                             .size());
        if (files != cards)
            return false;
        for (int i = 0; i < cards; ++i) {
            const BenchCard card = benchCard(i);
            QFile in(benchOriginal(originals, i, card.name));
            if (!in.open(QIODevice::ReadOnly) || in.readAll() != card.bytes)
                return false;
        }
        return true;
    };
    for (int run = 0; run < runs; ++run) {
        // The program: into an emptied export folder (the sheet makes it).
        QDir(exports).removeRecursively();
        allExact = timedExport(Export::Listed, false, listed, QStringLiteral("listed export: longest GUI event"))
            && allExact;
        if (QDir(exports).entryList(QDir::Files).size() != cards)
            allExact = false;
        for (int i = 0; i < cards && allExact; ++i) {
            const BenchCard card = benchCard(i);
            QFile in(QDir(exports).filePath(card.name));
            if (!in.open(QIODevice::ReadOnly) || in.readAll() != card.bytes)
                allExact = false;
        }
        // The reference: the same files copied, then synced.
        QDir(copyFolder).removeRecursively();
        timedShell(QStringLiteral("cp -r '%1' '%2' && sync").arg(exports, copyFolder), listedRef);

        // The program: back over originals that hold other bytes.
        if (!writeBenchTree(originals, cards, false))
            backExact = false;
        backExact = timedExport(Export::Listed, true, backListed,
                                QStringLiteral("to original locations: longest GUI event"))
            && backExact;
        backExact = backExact && originalsExact();
        // The reference: the same bytes copied over the same files, then synced.
        if (!writeBenchTree(originals, cards, false))
            backExact = false;
        timedShell(QStringLiteral("cp -r '%1/.' '%2' && sync").arg(cardTree, originals), backRef);
    }
    const double listedPeak = peakMemoryMb();

    // The big card as the current card.
    app.cardState().setCurrentRowId(bigId);
    window->m_cardDisplaySelectedRowID();
    waitUntil([&] { return !window->Thread_CardDisplayRequestedID->isRunning(); });
    bool bigExact = true;
    const QString bigFile = QDir(exports).filePath(QStringLiteral("zz-big.bin"));
    const QString bigCopy = QDir(exports).filePath(QStringLiteral("big-copy.bin"));
    const QString bigOriginal = originals + QStringLiteral("/big/zz-big.bin");
    QDir().mkpath(QFileInfo(bigOriginal).absolutePath());
    for (int run = 0; run < runs; ++run) {
        QFile::remove(bigFile);
        if (!timedExport(Export::Big, false, single, QStringLiteral("one big card: longest GUI event"))
            || !fileHoldsBytes(bigFile, BigSeed, qint64(bigMb) << 20))
            bigExact = false;
        // Back over its original, which holds other bytes.
        {
            QFile earlier(bigOriginal);
            if (!earlier.open(QIODevice::WriteOnly | QIODevice::Truncate) || earlier.write("an earlier version") < 0)
                bigExact = false;
        }
        if (!timedExport(Export::BigBack, true, singleBack,
                         QStringLiteral("one big card to its original location: longest GUI event"))
            || !fileHoldsBytes(bigOriginal, BigSeed, qint64(bigMb) << 20))
            bigExact = false;
        QFile::remove(bigCopy);
        timedShell(QStringLiteral("cp '%1' '%2' && sync").arg(bigFile, bigCopy), singleRef);
        timedHexRead({bigId}, storeRead);
    }

    // Listed exports of big cards, the list holding only them.
    bool listedBigExact = true;
    QStringList bigListedFigures; // program, its longest event, and the references, for each set
    const QString bigOriginals = originals + QStringLiteral("/bigs");
    QDir().mkpath(bigOriginals);
    for (const bool large : {true, false}) {
        const QList<ListedBig> set = listedBigCards(bigMb, large);
        const QString label = QStringLiteral("%1 listed binary cards of %2 MB").arg(set.size()).arg(set.first().size >> 20);
        const QString intoFolder = label + QStringLiteral(", export folder");
        const QString backOver = label + QStringLiteral(", original locations");
        const QString copyRef = label + QStringLiteral(": cp -r + sync");
        const QString readRef = label + QStringLiteral(": hex read from the store alone");
        bigListedFigures << intoFolder << backOver << copyRef << readRef;
        rows->clear();
        QList<qint64> ids;
        for (int i = 0; i < set.size(); ++i) {
            ids << listedBigIds.at((large ? 0 : 2) + i);
            rows->appendRow(ids.last(), i + 1, set[i].name, bigOriginals + QLatin1Char('/') + set[i].name);
        }
        // Each card's file holds its bytes, and no temporary is left beside them.
        const auto filesHold = [&set](const QString &folder) {
            if (!QDir(folder).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                     .isEmpty())
                return false;
            for (const ListedBig &card : set) {
                if (!fileHoldsBytes(QDir(folder).filePath(card.name), card.seed, card.size))
                    return false;
            }
            return true;
        };
        for (int run = 0; run < runs; ++run) {
            QDir(exports).removeRecursively();
            if (!timedExport(Export::Listed, false, intoFolder, intoFolder + QStringLiteral(": longest GUI event"))
                || !filesHold(exports))
                listedBigExact = false;
            // Back over originals that hold other bytes.
            for (const ListedBig &card : set) {
                QFile earlier(bigOriginals + QLatin1Char('/') + card.name);
                if (!earlier.open(QIODevice::WriteOnly | QIODevice::Truncate) || earlier.write("an earlier version") < 0)
                    listedBigExact = false;
            }
            if (!timedExport(Export::Listed, true, backOver, backOver + QStringLiteral(": longest GUI event"))
                || !filesHold(bigOriginals))
                listedBigExact = false;
            // The references: the files copied, then synced; the hex read alone.
            QDir(copyFolder).removeRecursively();
            timedShell(QStringLiteral("cp -r '%1' '%2' && sync").arg(exports, copyFolder), copyRef);
            timedHexRead(ids, readRef);
        }
        QDir(copyFolder).removeRecursively();
    }

    // The box that ends a run whose every card failed, in the font of a
    // desktop that draws at 11 points.
    const QFont appFont = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    QStringList boxFigures;
    for (const int failed : {25, cards}) {
        ExportSummary summary;
        for (int i = 0; i < failed; ++i) {
            const QString name = QStringLiteral("Invoice 2024-01 customer number %1.txt").arg(i, 5, 10, QLatin1Char('0'));
            const QString file = QStringLiteral("%1/folder %2/%3").arg(originals).arg(i % 100).arg(name);
            summary.addCard();
            summary.addFailure(i, ExportSummary::failureLine(name, ExportWriter::notRegularRefusal(file), file));
        }
        const QString list = summary.failureList();
        const QString details = summary.detailsText();
        const QRect available = MessageDialog::availableFor(nullptr);
        const QString shown = MessageDialog(nullptr, list, details, available).text();
        const QString box = QStringLiteral("the box of %1 failed cards").arg(failed);
        const QString stock = QStringLiteral("the stock box with its lines, %1 failed cards").arg(failed);
        boxFigures << box << stock;
        for (int run = 0; run < runs; ++run) {
            alternate(
                run,
                [&] {
                    clock.restart();
                    MessageDialog dialog(nullptr, list, details, available);
                    dialog.show();
                    dialog.repaint();
                    figures.add(box, clock.nsecsElapsed() / 1e6);
                },
                [&] {
                    clock.restart();
                    QMessageBox dialog;
                    dialog.setText(shown);
                    dialog.setDetailedText(details);
                    dialog.show();
                    dialog.repaint();
                    figures.add(stock, clock.nsecsElapsed() / 1e6);
                });
            QApplication::processEvents();
        }
    }
    QApplication::setFont(appFont);

    std::printf("\nExport, %d runs, platform %s; min and median ms:\n", runs,
                qPrintable(QGuiApplication::platformName()));
    figures.print();
    std::printf("\n");
    figures.printRatio(QStringLiteral("listed export / cp -r + sync"), listed, listedRef, "<= 3");
    figures.printRatio(QStringLiteral("to original locations / cp -r + sync"), backListed, backRef, "<= 5");
    figures.printRatio(QStringLiteral("big card / cp + sync"), single, singleRef, "<= 4");
    figures.printRatio(QStringLiteral("big card to its original location / cp + sync"), singleBack, singleRef, "<= 4");
    figures.printRatio(QStringLiteral("store read alone / cp + sync"), storeRead, singleRef);
    for (int i = 0; i + 3 < bigListedFigures.size(); i += 4) {
        for (int j = 0; j < 2; ++j) {
            figures.printRatio(bigListedFigures[i + j] + QStringLiteral(" / cp -r + sync"), bigListedFigures[i + j],
                               bigListedFigures[i + 2]);
            figures.printRatio(bigListedFigures[i + j] + QStringLiteral(" / store read alone"),
                               bigListedFigures[i + j], bigListedFigures[i + 3]);
        }
    }
    for (int i = 0; i + 1 < boxFigures.size(); i += 2)
        figures.printRatio(boxFigures[i] + QStringLiteral(" / stock box"), boxFigures[i], boxFigures[i + 1]);
    std::printf("\nfiles exact: listed %s, original locations %s, big card %s, listed big cards %s\n",
                allExact ? "yes" : "NO", backExact ? "yes" : "NO", bigExact ? "yes" : "NO",
                listedBigExact ? "yes" : "NO");
    double longestBigListed = 0;
    for (int i = 0; i + 1 < bigListedFigures.size(); i += 4) {
        for (int j = 0; j < 2; ++j) {
            const QString longest = bigListedFigures[i + j] + QStringLiteral(": longest GUI event");
            longestBigListed = std::max(longestBigListed, figures.percentile(longest, 1.0));
        }
    }
    std::printf("longest GUI event of the listed big cards' exports: %.1f ms (goal < 500 ms)\n", longestBigListed);
    std::printf("peak memory: %.0f MB after the listed runs, %.0f MB after the big card\n", listedPeak,
                peakMemoryMb());
    delete window;
    return allExact && backExact && bigExact && listedBigExact ? 0 : 1;
}
