#include "CardWindowFixture.h"
#include "DeepFolder.h"
#include "FileModes.h"
#include "XServer.h"

#include "export/Exporter.h"
#include "export/ListedExport.h"
#include "export/winConfirmOverwriteOriginalFiles.h"
#include "export/winExportDialog_MACOS_sheet.h"
#include "export/winExportToOriginalLocation.h"
#include "platform/Keys.h"
#include "platform/Paths.h"
#include "platform/QuitSignals.h"
#include "platform/ReplacingFile.h"
#include "platform/SheetBanner.h"
#include "platform/WindowSplitter.h"
#include "search/ParallelSearch.h"
#include "start/Startup.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Exports in a second process, which a test can limit or kill: the child
// opens the store of the parent's fixture in its main window and exports
// through the real sheet. It prints what the person would see.
namespace {

void childSays(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray oneLine(const QString &text)
{
    return text.toUtf8().replace('\n', "\\n");
}

} // namespace

// Presses Export on an export sheet (and, for the original locations, answers
// the confirmation with the typed phrase) and waits for its run to end.
template <typename Sheet>
void exportThroughSheet(Sheet *sheet, CooperativeThread *thread, bool listed)
{
    if (listed) {
        QObject::connect(thread, &CooperativeThread::userInterfaceUpdate, sheet,
                         [](const QList<UpdateMessage> &messages) {
                             for (const UpdateMessage &m : messages)
                                 childSays(m.key.toUtf8() + ' ' + oneLine(m.value.toString()));
                         });
        sheet->RadioButtonListedCards->setChecked(true);
    }
    childSays("EXPORT");
    sheet->pbExport->click();
    (void)QTest::qWaitFor([thread] { return !thread->isRunning(); }, 600000);
    childSays("BANNER " + oneLine(sheet->CanvasBanner->isVisible() ? sheet->p_BannerMessage : QString()));
    sheet->close();
}

// The store of the parent's fixture, connected as the login would.
bool openStore(App &app)
{
    app.setDatabaseFolder(Paths::dataFolder());
    app.setDatabaseFile(Paths::databaseFile());
    app.setDb(std::make_unique<Database>());
    app.db()->setDatabaseFile(app.databaseFile());
    app.setPassword(app.m_encryptPW(QString::fromLatin1(StoreFixture::Password)));
    app.db()->setEncryptionKey(app.databaseKey());
    if (app.db()->connect())
        return true;
    childSays("NO STORE");
    return false;
}

// The quit children. quit-single: the current card's write is held where its
// temporary is about to take the file's name until the program's end waits
// for it, as the state of the process shows: the end has asked the workers
// to stop and the main thread is blocked on a lock or a condition (or, should
// nothing wait, until the exit has begun; the static objects made after the
// pool go then). A missing wait lets the main thread go on, and the write
// ends after "ENDED" or never. quit-listed: the run is held, just before it
// reads the card at the given place, until every card before it is written
// whole into its temporary, waiting for its batch; the quit comes then: the
// main window closed, or from outside (a signal, or the display's end), sent
// by the parent, which says "SENT" on the child's input once it has.
namespace QuitChild {

std::atomic<bool> atRename{false};
std::atomic<bool> ending{false};
std::atomic<bool> exiting{false};

void onExit()
{
    exiting = true;
}

// Whether the main thread is blocked in the system's wait for a lock or a
// condition (a pool's wait for its jobs is one).
bool mainThreadWaits()
{
    QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(::getpid()));
    return call.open(QIODevice::ReadOnly) && call.readAll().split(' ').value(0).toLong() == SYS_futex;
}

void seam(ReplacingFile::PlacingStep step)
{
    static std::atomic<bool> registered{false};
    if (step == ReplacingFile::PlacingStep::Opening && !registered.exchange(true))
        std::atexit(&onExit);
    if (step == ReplacingFile::PlacingStep::Renaming) {
        atRename = true;
        const QDeadlineTimer limit(300000);
        while (!exiting && !(ending && mainThreadWaits()) && !limit.hasExpired())
            QThread::usleep(200);
    }
    if (step == ReplacingFile::PlacingStep::Renamed)
        childSays("PLACED");
}

// How many temporaries of `size` bytes the folder holds.
int writtenTemporaries(const QString &folder, qint64 size)
{
    int written = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        written += ReplacingFile::isTemporaryName(file.fileName()) && file.size() == size ? 1 : 0;
    return written;
}

} // namespace QuitChild

// argv: --export-child quit-single <rowID>, or --export-child quit-listed
// <order> <folder> <size> window|outside closed|open. As the program's
// main() runs: the signals taken, the event loop, then the application
// object goes, then the QApplication. quit-single: the current card is
// exported and, while its file is being placed, the main window is closed
// (the quit). quit-listed: the listed cards (of <size> bytes) go back to
// their originals in <folder>; the sheet is closed as Esc closes it once the
// run has begun, or stays open over the run in its own event loop; the quit
// comes once the cards before <order> wait for their batch.
int runQuitChild(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Keyboard::install();
    QuitSignals quitSignals;
    const bool listed = argc > 7 && std::strcmp(argv[2], "quit-listed") == 0;
    const qint64 number = QByteArray(argv[3]).toLongLong();
    const bool fromOutside = listed && std::strcmp(argv[6], "outside") == 0;
    const bool sheetOpen = listed && std::strcmp(argv[7], "open") == 0;
    int code = 0;
    {
        App app;
        Startup::answerQuitSignals(quitSignals, app);
        if (!openStore(app))
            return 2;
        winMain *window = nullptr;
        if (listed) {
            const QString folder = QString::fromLocal8Bit(argv[4]);
            const qint64 size = QByteArray(argv[5]).toLongLong();
            // The quit is asked for here and comes at the run's next pause:
            // once this card is read and its write started, since the run's
            // slice is spent by then (it gives way every GiveWayAfterMs).
            ListedExport::setReadingSeam([&window, number, folder, size, fromOutside](int order) {
                if (order != number)
                    return;
                QElapsedTimer slice;
                slice.start();
                const QDeadlineTimer limit(300000);
                while (QuitChild::writtenTemporaries(folder, size) < number && !limit.hasExpired())
                    QThread::msleep(1);
                while (slice.elapsed() <= ListedExport::GiveWayAfterMs)
                    QThread::msleep(1);
                childSays("WAITING " + QByteArray::number(QuitChild::writtenTemporaries(folder, size)));
                childSays("QUIT");
                if (!fromOutside) {
                    window->close();
                    return;
                }
                char said[16];
                if (!std::fgets(said, sizeof said, stdin))
                    childSays("NOTHING SENT");
            });
            // Connected before the sheet's: what waits when the end comes.
            QObject::connect(&app, &App::ending, [folder] {
                const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
                childSays("AT QUIT " + QByteArray::number(std::count_if(names.cbegin(), names.cend(),
                                                                         &ReplacingFile::isTemporaryName)));
            });
        } else {
            ReplacingFile::setPlacingSeam(&QuitChild::seam);
            CooperativeThread::setEndingSeam([] { QuitChild::ending = true; });
        }
        Dialogs::setAnswerer({[](const QString &text) { childSays("MESSAGE " + oneLine(text)); }, {}, {},
                              [sheetOpen](QDialog *dialog) {
                                  if (auto *confirm = qobject_cast<winConfirmOverwriteOriginalFiles *>(dialog)) {
                                      confirm->TextFieldConfirm->setText(winConfirmOverwriteOriginalFiles::phrase());
                                      confirm->PushButtonOVERWRITE->click();
                                  } else if (auto *sheet = qobject_cast<winExportToOriginalLocation *>(dialog)) {
                                      sheet->RadioButtonListedCards->setChecked(true);
                                      if (sheetOpen) {
                                          // The run goes on in the sheet's own event loop, as exec() runs it.
                                          sheet->hide();
                                          QTimer::singleShot(0, sheet, [sheet] { sheet->pbExport->click(); });
                                          sheet->exec();
                                          childSays("SHEET ENDED");
                                          sheet->close();
                                          return;
                                      }
                                      sheet->pbExport->click();
                                      sheet->close();
                                      childSays("CLOSED");
                                  } else if (auto *sheet = qobject_cast<winExportDialog_MACOS_sheet *>(dialog)) {
                                      sheet->pbExport->click();
                                      if (QTest::qWaitFor([] { return QuitChild::atRename.load(); }, 300000))
                                          childSays("PLACING");
                                  }
                              }});
        window = openMainWindow();
        if (!window || !waitForCardShown(window))
            return 3;
        if (listed) {
            QTimer::singleShot(0, window, [window] { window->exporter()->m_filesExportToOriginalLocation(); });
        } else {
            app.cardState().setCurrentRowId(number);
            window->m_cardDisplaySelectedRowID();
            waitForCardShown(window);
            QTimer::singleShot(0, window, [window] {
                window->exporter()->m_filesExport();
                childSays("QUIT");
                window->close();
            });
        }
        code = QApplication::exec();
    }
    childSays("ENDED");
    return code;
}

// argv: --export-child <mode> [<rowID>] [fileSizeLimit [openFilesRoom]],
// the mode one of single, listed (the export folder), original-single,
// original-listed; a limit of 0 is none. The room is how many more files
// than it holds before the export the process may open: what it holds
// (the search's connections and threads) grows with the machine's cores.
int runExportChild(int argc, char *argv[])
{
    if (argc > 3 && std::strncmp(argv[2], "quit-", 5) == 0)
        return runQuitChild(argc, argv);
    QApplication application(argc, argv);
    Keyboard::install();
    const QString mode = QString::fromLatin1(argv[2]);
    const bool single = mode.endsWith(QLatin1String("single"));
    const bool original = mode.startsWith(QLatin1String("original"));
    const qint64 rowId = single && argc > 3 ? QByteArray(argv[3]).toLongLong() : 0;
    const int limitAt = single ? 4 : 3;
    const qint64 limit = argc > limitAt ? QByteArray(argv[limitAt]).toLongLong() : 0;
    const qint64 openFilesRoom = argc > limitAt + 1 ? QByteArray(argv[limitAt + 1]).toLongLong() : 0;

    App app;
    app.setQuitHandler([](int) {});
    if (!openStore(app))
        return 2;
    const auto limitFileSize = [limit, openFilesRoom] {
        if (limit > 0) {
            // Writes past the limit are cut short, not killed.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{rlim_t(limit), rlim_t(limit)};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        if (openFilesRoom > 0) {
            // The search's connections, made a second after the list was
            // read, are held before the limit is set.
            (void)QTest::qWaitFor([] { return ParallelSearch::workerState().connecting == 0; }, 60000);
            const qint64 open = QDir(QStringLiteral("/proc/self/fd")).count() - 3; // ., .. and the listing's own
            const rlimit files{rlim_t(open + openFilesRoom), rlim_t(open + openFilesRoom)};
            setrlimit(RLIMIT_NOFILE, &files);
            childSays("OPEN FILES " + QByteArray::number(open));
        }
    };
    Dialogs::setAnswerer({[](const QString &text) { childSays("MESSAGE " + oneLine(text)); }, {}, {},
                          [&](QDialog *dialog) {
                              if (auto *confirm = qobject_cast<winConfirmOverwriteOriginalFiles *>(dialog)) {
                                  confirm->TextFieldConfirm->setText(winConfirmOverwriteOriginalFiles::phrase());
                                  confirm->PushButtonOVERWRITE->click();
                              } else if (auto *sheet = qobject_cast<winExportDialog_MACOS_sheet *>(dialog)) {
                                  limitFileSize();
                                  exportThroughSheet(sheet, sheet->Thread_exportListedCardsToExportsFolder, !single);
                              } else if (auto *sheet = qobject_cast<winExportToOriginalLocation *>(dialog)) {
                                  limitFileSize();
                                  exportThroughSheet(sheet, sheet->Thread_exportListedCardsToOriginalLocations,
                                                     !single);
                              }
                          }});

    winMain *window = openMainWindow();
    if (!window || !waitForCardShown(window))
        return 3;
    window->WindowSplitterWest->setPosition(350);
    if (rowId) {
        app.cardState().setCurrentRowId(rowId);
        window->m_cardDisplaySelectedRowID();
        waitForCardShown(window);
    }
    if (original)
        window->exporter()->m_filesExportToOriginalLocation();
    else
        window->exporter()->m_filesExport();
    childSays("DONE");
    // Ends here: nothing of the window is stored (the store may lie past the file-size limit).
    std::fflush(stdout);
    std::_Exit(0);
}

// How a listed run's quit comes: the main window closed, a signal (its
// number), or the display's end.
constexpr int ThroughTheWindow = 0;
constexpr int LostDisplay = -1;

class ExportProcessTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;

    static QString exports() { return Paths::exportsFolder(); }
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A card as the import stores it; its stored path is /src/<name> unless given.
    qint64 addCard(const QString &name, const QByteArray &bytes, bool binary, const QString &path = QString())
    {
        const qint64 id = m_store->addCard(name, path.isEmpty() ? QStringLiteral("/src/") + name : path, {},
                                           binary ? QStringLiteral("Binary") : QStringLiteral("Text"));
        // The file's size, as the import stores it: a large card is read in pieces.
        m_store->db().execute(
            QStringLiteral("UPDATE cards SET cardDataText = ?, cardDataHex = ?, p_size = ? WHERE rowID = ?;"),
            {binary ? QVariant() : QVariant(bytes), binary ? QVariant(bytes.toHex().toUpper()) : QVariant(),
             QString::number(bytes.size()), id});
        return id;
    }

    static QByteArray bytesOf(int seed, int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        quint32 x = quint32(seed) * 2654435761u + 1;
        for (char &b : bytes) {
            x = x * 1664525u + 1013904223u;
            b = char(x >> 24);
        }
        return bytes;
    }

    // The child on the offscreen platform, or on the X server of the given
    // display. It starts with the quit signals as a desktop starts a program:
    // neither blocked nor ignored.
    QProcess *startChild(const QStringList &arguments, const QString &display = QString())
    {
        auto *child = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_store->m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_store->m_home.filePath(QStringLiteral("share")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!display.isEmpty())
            useDisplay(environment, display);
        // A child on a display ends through Qt's exit(): LeakSanitizer looks
        // at it as at the test programs (a leak or a hang of that end is a
        // finding). The others are not looked at.
        if (display.isEmpty()) {
            environment.remove(QStringLiteral("ASAN_OPTIONS"));
            environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        }
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::SeparateChannels);
        child->setChildProcessModifier([] {
            for (const int signal : {SIGTERM, SIGHUP, SIGINT})
                ::signal(signal, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
        });
        child->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--export-child")} + arguments);
        return child;
    }

    // Runs the child to its end; its lines.
    QStringList runChild(const QStringList &arguments)
    {
        std::unique_ptr<QProcess> child(startChild(arguments));
        if (!child->waitForFinished(300000))
            child->kill();
        const QString err = QString::fromUtf8(child->readAllStandardError());
        const QStringList lines = QString::fromUtf8(child->readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                                          Qt::SkipEmptyParts);
        if (!lines.contains(QStringLiteral("DONE")))
            qWarning("child: %s", qPrintable(err.right(2000)));
        return lines;
    }

    // How a quit child ended: its lines, its exit code (none for a crash or
    // a signal) and what it wrote to its standard error.
    struct ChildEnd
    {
        QStringList lines;
        std::optional<int> exitCode;
        QString errors;
    };

    // Runs a quit child to its end. Where the quit comes from outside, the
    // parent sends it (`quit`) once the child says QUIT, then says SENT.
    ChildEnd runQuittingChild(const QStringList &arguments, const std::function<void(QProcess &)> &quit = {},
                              const QString &display = QString())
    {
        std::unique_ptr<QProcess> child(startChild(arguments, display));
        QByteArray said;
        if (quit && !waitForChildLine(*child, {"QUIT"}, &said).isEmpty()) {
            quit(*child);
            child->write("SENT\n");
        }
        if (!child->waitForFinished(StateWaitMs)) {
            child->kill();
            child->waitForFinished();
        }
        ChildEnd end;
        said += child->readAllStandardOutput();
        end.lines = QString::fromUtf8(said).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (child->exitStatus() == QProcess::NormalExit)
            end.exitCode = child->exitCode();
        end.errors = QString::fromUtf8(child->readAllStandardError());
        return end;
    }

    QByteArray storeDigest()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        Query q = m_store->db().select(QStringLiteral(
            "select rowID, p_fileName, p_path, p_fileType, cardDataText, cardDataHex from cards order by rowID;"));
        while (q.next()) {
            for (int column = 0; column < 6; ++column) {
                hash.addData(q.bytes(column));
                hash.addData(QByteArrayView("\x1f", 1));
            }
        }
        return hash.result();
    }

private slots:
    void init()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        m_store->removeAllCards();
        QVERIFY(QDir().mkpath(exports()));
    }

    void cleanup() { m_store.reset(); }

    void aWriteCutShortIsToldAndLeavesNothingTruncated_data()
    {
        QTest::addColumn<bool>("original");
        QTest::newRow("export folder") << false;
        QTest::newRow("original locations") << true;
    }

    void aWriteCutShortIsToldAndLeavesNothingTruncated()
    {
        QFETCH(bool, original);
        // Into the export folder, or back over the originals in a folder of their own.
        const QString folder = original ? m_store->m_home.filePath(QStringLiteral("originals")) : exports();
        QVERIFY(QDir().mkpath(folder));
        const auto at = [&](const QString &name) { return QDir(folder).filePath(name); };
        const QByteArray small = bytesOf(1, 1000);
        // Large enough to be read in pieces and decoded on a pool thread.
        const QByteArray big = bytesOf(2, 600000);
        addCard(QStringLiteral("a.txt"), small, false, at(QStringLiteral("a.txt")));
        const qint64 bigId = addCard(QStringLiteral("b.bin"), big, true, at(QStringLiteral("b.bin")));
        addCard(QStringLiteral("c.txt"), small, false, at(QStringLiteral("c.txt")));
        writeFile(at(QStringLiteral("b.bin")), "earlier");
        const QString limit = QStringLiteral("102400");
        // The cause is named, also after a part was written.
        const QString cutShort =
            QStringLiteral("\"b.bin\" was not exported to %1: only 102,400 of 600,000 bytes could be written: ")
                .arg(QDir::toNativeSeparators(at(QStringLiteral("b.bin"))))
            + qt_error_string(EFBIG);
        const QString prefix = original ? QStringLiteral("original-") : QString();
        const auto files = [&] {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };

        // The current card.
        QStringList lines = runChild({prefix + QStringLiteral("single"), QString::number(bigId), limit});
        QVERIFY2(lines.contains(QStringLiteral("DONE")), qPrintable(lines.join(QLatin1Char('|'))));
        QVERIFY(lines.contains(QStringLiteral("MESSAGE ") + cutShort));
        QVERIFY(lines.contains(QStringLiteral("BANNER ")));
        QCOMPARE(files(), QStringList{QStringLiteral("b.bin")});
        QCOMPARE(readAll(at(QStringLiteral("b.bin"))), QByteArray("earlier"));

        // Listed cards: the others are written, the one is counted and listed.
        lines = runChild({prefix + QStringLiteral("listed"), limit});
        QVERIFY2(lines.contains(QStringLiteral("DONE")), qPrintable(lines.join(QLatin1Char('|'))));
        const QString banner =
            QStringLiteral("Export finished: 1 of 3 cards not exported. Click me to close.");
        QVERIFY(lines.contains(QStringLiteral("BannerMessage ") + banner));
        QVERIFY(lines.contains(QStringLiteral("BANNER ") + banner));
        QVERIFY(lines.contains(QStringLiteral("MESSAGE ") + cutShort));
        QCOMPARE(files(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.bin"), QStringLiteral("c.txt")}));
        QCOMPARE(readAll(at(QStringLiteral("a.txt"))), small);
        QCOMPARE(readAll(at(QStringLiteral("b.bin"))), QByteArray("earlier"));
        QCOMPARE(readAll(at(QStringLiteral("c.txt"))), small);
    }

    // The current card killed wherever its export is (reading its pieces,
    // decoding, writing, placing): the file holds its earlier bytes or the
    // card's, whole; at most its temporary is left, which the next export
    // into that folder removes.
    void aKilledCurrentCardExportLeavesTheFileWhole_data()
    {
        QTest::addColumn<bool>("original");
        QTest::newRow("export folder") << false;
        QTest::newRow("original location") << true;
    }

    void aKilledCurrentCardExportLeavesTheFileWhole()
    {
        QFETCH(bool, original);
        const QString folder = original ? m_store->m_home.filePath(QStringLiteral("originals")) : exports();
        QVERIFY(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("big.bin"));
        const QByteArray big = bytesOf(3, 24 << 20);
        const qint64 id = addCard(QStringLiteral("big.bin"), big, true, file);
        writeFile(file, "earlier");
        const QString prefix = original ? QStringLiteral("original-") : QString();
        std::unique_ptr<QProcess> child(startChild({prefix + QStringLiteral("single"), QString::number(id)}));
        QVERIFY(child->waitForStarted());
        QByteArray said;
        while (!said.contains("EXPORT\n") && child->state() == QProcess::Running) {
            child->waitForReadyRead(1000);
            said += child->readAllStandardOutput();
        }
        ::kill(pid_t(child->processId()), SIGKILL);
        QVERIFY(child->waitForFinished());
        const QByteArray now = readAll(file);
        QVERIFY2(now == "earlier" || now == big, qPrintable(QStringLiteral("%1 bytes").arg(now.size())));
        const QStringList others = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                       .filter(QRegularExpression(QStringLiteral("^(?!big\\.bin$)")));
        QVERIFY2(others.size() <= 1, qPrintable(others.join(QLatin1Char('|'))));
        for (const QString &name : others)
            QVERIFY2(ReplacingFile::isTemporaryName(name), qPrintable(name));

        const QStringList lines = runChild({prefix + QStringLiteral("single"), QString::number(id)});
        QVERIFY2(lines.contains(QStringLiteral("BANNER Export complete. Click me to close.")),
                 qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("big.bin")});
        QCOMPARE(readAll(file), big);
    }

    // A quit while the current card's file is being placed: the program
    // waits for the write, which completes (the file holds the card whole,
    // nothing is left beside it), before what the write uses goes, and ends
    // with exit code 0. The write goes on only once the end waits for it, so
    // an end that does not wait finishes first.
    void aQuitWaitsForTheCurrentCardsWrite()
    {
        const QString file = QDir(exports()).filePath(QStringLiteral("quit.bin"));
        const QByteArray bytes = bytesOf(4, 200000);
        const qint64 id = addCard(QStringLiteral("quit.bin"), bytes, true);
        writeFile(file, "earlier");
        const ChildEnd end = runQuittingChild({QStringLiteral("quit-single"), QString::number(id)});
        QCOMPARE(end.lines, (QStringList{QStringLiteral("PLACING"), QStringLiteral("QUIT"), QStringLiteral("PLACED"),
                                         QStringLiteral("ENDED")}));
        QVERIFY2(end.exitCode == 0, qPrintable(end.errors.right(8000)));
        QCOMPARE(readAll(file), bytes);
        QCOMPARE(QDir(exports()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("quit.bin")});
    }

    void aQuitDuringAListedRunLeavesNoCopyOfACard_data()
    {
        QTest::addColumn<int>("quit");
        QTest::addColumn<bool>("sheetOpen");
        QTest::newRow("the main window closed, the sheet closed") << ThroughTheWindow << false;
        QTest::newRow("SIGTERM, the sheet closed") << SIGTERM << false;
        QTest::newRow("SIGHUP, the sheet closed") << SIGHUP << false;
        QTest::newRow("SIGINT, the sheet closed") << SIGINT << false;
        QTest::newRow("SIGTERM, the sheet open") << SIGTERM << true;
        QTest::newRow("the display lost, the sheet closed") << LostDisplay << false;
        QTest::newRow("the display lost, the sheet open") << LostDisplay << true;
    }

    // A quit during a listed run back to the originals, the sheet closed (the
    // run goes on hidden) or open over it, and the files written so far
    // waiting for their batch: those files are placed, no temporary (a whole
    // copy of a card) is left beside the originals, every original holds its
    // earlier bytes or its card's. A quit through the window or by a signal
    // (a logout's or shutdown's SIGTERM, a closed terminal's SIGHUP, Ctrl+C)
    // ends the program with exit code 0; a lost display (the X server gone,
    // as at a logout) with Qt's own exit code 1, not a crash, and without a
    // sanitizer's finding.
    void aQuitDuringAListedRunLeavesNoCopyOfACard()
    {
        QFETCH(int, quit);
        QFETCH(bool, sheetOpen);
        const QString xServer = xServerProgram();
        if (quit == LostDisplay && xServer.isEmpty())
            QSKIP("Xvfb is not installed (scripts/setup.sh installs it): no display of the test's own to lose.");
        constexpr int Cards = 40;
        constexpr int QuitAt = 20;
        constexpr int Size = 1 << 20;
        const QString folder = m_store->m_home.filePath(QStringLiteral("originals"));
        QVERIFY(QDir().mkpath(folder));
        QHash<QString, QByteArray> cardBytes; // by name
        QHash<QString, QByteArray> earlier;
        m_store->db().begin();
        for (int i = 0; i < Cards; ++i) {
            const QString name = QStringLiteral("c%1.bin").arg(i, 2, 10, QLatin1Char('0'));
            const QString file = QDir(folder).filePath(name);
            cardBytes.insert(name, bytesOf(i, Size));
            earlier.insert(name, bytesOf(i + 1000, 1000 + i));
            addCard(name, cardBytes.value(name), i % 2 == 1, file);
            writeFile(file, earlier.value(name));
        }
        m_store->db().commit();

        // The child's display, of an X server of the test's own, which the
        // parent ends.
        QProcess display;
        const auto endDisplay = qScopeGuard([&display] {
            display.kill();
            display.waitForFinished();
        });
        QString displayName;
        if (quit == LostDisplay) {
            displayName = startXServer(display, xServer);
            QVERIFY2(!displayName.isEmpty(),
                     qPrintable(display.errorString() + QLatin1Char(' ') + display.readAllStandardError()));
        }
        const auto sendQuit = [quit, &display](QProcess &child) {
            if (quit == LostDisplay) {
                display.terminate();
                QVERIFY(display.waitForFinished(StateWaitMs));
            } else {
                QCOMPARE(::kill(pid_t(child.processId()), quit), 0);
            }
        };
        const ChildEnd end = runQuittingChild(
            {QStringLiteral("quit-listed"), QString::number(QuitAt), folder, QString::number(Size),
             quit == ThroughTheWindow ? QStringLiteral("window") : QStringLiteral("outside"),
             sheetOpen ? QStringLiteral("open") : QStringLiteral("closed")},
            quit == ThroughTheWindow ? std::function<void(QProcess &)>() : sendQuit, displayName);
        QVERIFY2(end.exitCode == (quit == LostDisplay ? 1 : 0) && !end.errors.contains(QStringLiteral("Sanitizer")),
                 qPrintable(end.errors.right(8000)));
        // The sheet's own event loop ends with the quit; an exit ends the
        // program where it is, and main() never returns.
        QStringList expected{QStringLiteral("WAITING %1").arg(QuitAt), QStringLiteral("QUIT")};
        if (!sheetOpen)
            expected.prepend(QStringLiteral("CLOSED"));
        else if (quit != LostDisplay)
            expected << QStringLiteral("SHEET ENDED");
        QCOMPARE(end.lines.mid(0, expected.size()), expected);
        // The quit came while the files written waited for their batch.
        const QString atQuit = end.lines.value(expected.size());
        QVERIFY2(atQuit.startsWith(QStringLiteral("AT QUIT ")) && atQuit.mid(8).toInt() >= QuitAt, qPrintable(atQuit));
        QCOMPARE(end.lines.mid(expected.size() + 1),
                 quit == LostDisplay ? QStringList() : QStringList{QStringLiteral("ENDED")});

        QStringList names = cardBytes.keys();
        names.sort();
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), names);
        int written = 0;
        for (const QString &name : std::as_const(names)) {
            const QByteArray now = readAll(QDir(folder).filePath(name));
            QVERIFY2(now == cardBytes.value(name) || now == earlier.value(name), qPrintable(name));
            written += now == cardBytes.value(name) ? 1 : 0;
        }
        // What waited for its batch was placed, as a stopped run places it.
        QVERIFY2(written >= QuitAt, qPrintable(QString::number(written)));
    }

    // Many small files where the process may open few (the written files
    // wait for their batch with none open, and fewer writes go at once, and
    // a batch waits in no more folders than the limit leaves room for: a
    // waiting file holds its folder's handle): every file arrives whole, and
    // no temporary is left.
    void manyFilesArriveUnderALowLimitOfOpenFiles_data()
    {
        QTest::addColumn<bool>("original");
        QTest::addColumn<int>("folderCount");
        QTest::newRow("export folder") << false << 1;
        QTest::newRow("original locations in 20 folders, one near the path limit") << true << 20;
        QTest::newRow("original locations in 120 folders, more than the room, one near the path limit") << true << 120;
    }

    void manyFilesArriveUnderALowLimitOfOpenFiles()
    {
        QFETCH(bool, original);
        QFETCH(int, folderCount);
        constexpr int Cards = 1500;
        constexpr int OpenFilesRoom = 40;
        QStringList folders{exports()};
        if (original) {
            folders.clear();
            for (int f = 0; f < folderCount; ++f) {
                folders << m_store->m_home.filePath(QStringLiteral("originals/f%1").arg(f));
                QVERIFY(QDir().mkpath(folders.last()));
            }
            // One so deep that its files' paths are a few bytes short of the
            // system's limit (names of up to 9 bytes), and its temporaries'
            // would pass it.
            folders[0] = makeDeepFolder(folders[0], PATH_MAX - 1 - 1 - 9);
            QVERIFY(!folders[0].isEmpty());
        }
        QHash<QString, QByteArray> cardBytes; // by file path
        m_store->db().begin();
        for (int i = 0; i < Cards; ++i) {
            const QString name = QStringLiteral("c%1.txt").arg(i);
            const QString file = QDir(folders.at(i % folders.size())).filePath(name);
            const QByteArray bytes = bytesOf(i, 100 + i % 500);
            addCard(name, bytes, i % 3 == 0, original ? file : QString());
            cardBytes.insert(file, bytes);
        }
        m_store->db().commit();

        const QStringList lines = runChild({original ? QStringLiteral("original-listed") : QStringLiteral("listed"),
                                            QStringLiteral("0"), QString::number(OpenFilesRoom)});
        QVERIFY2(lines.contains(QStringLiteral("DONE")), qPrintable(lines.mid(0, 5).join(QLatin1Char('|'))));
        const QString opened = lines.filter(QStringLiteral("OPEN FILES ")).value(0);
        qInfo("%s before the export, and room for %d more", qPrintable(opened), OpenFilesRoom);
        QVERIFY2(lines.contains(QStringLiteral("BANNER Export complete. Click me to close.")),
                 qPrintable(lines.filter(QStringLiteral("MESSAGE")).join(QLatin1Char('|')).left(2000)));
        int files = 0;
        for (const QString &folder : std::as_const(folders)) {
            for (const QString &name :
                 QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
                const QString file = QDir(folder).filePath(name);
                QVERIFY2(cardBytes.contains(file), qPrintable(QStringLiteral("left beside the cards: ") + file));
                QCOMPARE(readAll(file), cardBytes.value(file));
                ++files;
            }
        }
        QCOMPARE(files, Cards);
    }

    void aRunKilledHalfwayLeavesOnlyWholeFiles_data()
    {
        QTest::addColumn<bool>("original");
        QTest::newRow("export folder, earlier versions of some") << false;
        QTest::newRow("original locations in 20 folders") << true;
    }

    void aRunKilledHalfwayLeavesOnlyWholeFiles()
    {
        QFETCH(bool, original);
        constexpr int Cards = 2000;
        constexpr int Folders = 20;
        QHash<QString, QByteArray> cardBytes; // by file path
        QHash<QString, QByteArray> earlier;
        QStringList folders{exports()};
        if (original) {
            folders.clear();
            for (int f = 0; f < Folders; ++f) {
                folders << m_store->m_home.filePath(QStringLiteral("originals/f%1").arg(f, 2, 10, QLatin1Char('0')));
                QVERIFY(QDir().mkpath(folders.last()));
            }
        }
        m_store->db().begin();
        for (int i = 0; i < Cards; ++i) {
            const bool binary = i % 2 == 1;
            const QString name = QStringLiteral("c%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(binary ? "bin" : "txt");
            const QString file = QDir(folders.at(i % folders.size())).filePath(name);
            const QByteArray bytes = bytesOf(i, 2000 + (i * 7919) % 30000);
            addCard(name, bytes, binary, original ? file : QString());
            cardBytes.insert(file, bytes);
            if (original || i % 2 == 0 || i % 3 == 0) {
                // An earlier version, longer or shorter than the card's.
                const QByteArray old = bytesOf(i + 100000, i % 4 == 0 ? bytes.size() * 2 : bytes.size() / 3);
                writeFile(file, old);
                earlier.insert(file, old);
            }
        }
        m_store->db().commit();
        const QByteArray digest = storeDigest();
        // A temporary is 0600 until, just before it takes its name, it gets
        // the mode of the file it replaces: the umask's here.
        const mode_t umaskNow = ::umask(022);
        ::umask(umaskNow);
        const QStringList temporaryModes{QStringLiteral("600"), QString::number(0666 & ~umaskNow, 8)};

        std::unique_ptr<QProcess> child(
            startChild({original ? QStringLiteral("original-listed") : QStringLiteral("listed")}));
        QVERIFY(child->waitForStarted());
        int exporting = 0;
        QByteArray pending;
        while (exporting < Cards / 2 && child->state() == QProcess::Running) {
            child->waitForReadyRead(1000);
            pending += child->readAllStandardOutput();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                if (pending.startsWith("BannerMessage Exporting "))
                    ++exporting;
                pending.remove(0, end + 1);
            }
        }
        ::kill(pid_t(child->processId()), SIGKILL);
        QVERIFY(child->waitForFinished());
        QVERIFY(exporting >= Cards / 2);

        int written = 0;
        int kept = 0;
        int leftovers = 0;
        // A placing killed between its exchange and the removal of what the
        // exchange took leaves that file's earlier version under the
        // temporary's name (one placing goes on at a time): it is kept.
        const auto displacedEarlier = [&](const QString &name, const QByteArray &bytes) {
            return ReplacingFile::isTemporaryName(name)
                && std::find(earlier.cbegin(), earlier.cend(), bytes) != earlier.cend();
        };
        QStringList displaced;
        for (const QString &folder : std::as_const(folders)) {
            for (const QString &name :
                 QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
                const QString file = QDir(folder).filePath(name);
                const QByteArray bytes = readAll(file);
                if (!cardBytes.contains(file) && displacedEarlier(name, bytes)) {
                    displaced << file;
                    continue;
                }
                if (!cardBytes.contains(file)) {
                    // A write under way when the kill came, or written and
                    // waiting for its batch to be placed, leaves its temporary
                    // beside the target, by the program's own name and 0600
                    // (or the target's mode, killed as it was placed),
                    // holding a part of a card's bytes; the target is whole.
                    QVERIFY2(ReplacingFile::isTemporaryName(name), qPrintable(QStringLiteral("another file: ") + file));
                    QVERIFY2(temporaryModes.contains(modeOf(file)), qPrintable(modeOf(file)));
                    QVERIFY(std::any_of(cardBytes.cbegin(), cardBytes.cend(),
                                        [&](const QByteArray &card) { return card.startsWith(bytes); }));
                    QVERIFY(++leftovers <= ListedExport::WritesInFlight + 2 * ListedExport::KeptPerPlacing);
                    continue;
                }
                if (bytes == cardBytes.value(file))
                    ++written;
                else if (earlier.contains(file) && bytes == earlier.value(file))
                    ++kept;
                else
                    QFAIL(qPrintable(QStringLiteral("%1 holds neither its earlier bytes nor its card's").arg(file)));
            }
        }
        qInfo("written %d, earlier kept %d, temporaries left %d, of %d cards", written, kept, leftovers, Cards);
        QVERIFY2(displaced.size() <= 1, qPrintable(displaced.join(QLatin1Char('|'))));
        // Each "Exporting" message comes before its write; a few writes may
        // have been under way, a batch being placed and one waiting.
        QVERIFY(written >= Cards / 2 - ListedExport::WritesInFlight - 2 * ListedExport::KeptPerPlacing - 1);
        QVERIFY(kept > 0);
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
            QVERIFY2(QFileInfo::exists(it.key()), qPrintable(it.key()));

        // The next export into those folders removes what the killed one left,
        // and writes every card whole.
        const QStringList lines = runChild({original ? QStringLiteral("original-listed") : QStringLiteral("listed")});
        QVERIFY2(lines.contains(QStringLiteral("DONE")), qPrintable(lines.mid(0, 5).join(QLatin1Char('|'))));
        for (const QString &folder : std::as_const(folders)) {
            for (const QString &name :
                 QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
                const QString file = QDir(folder).filePath(name);
                if (displaced.contains(file))
                    continue;
                QVERIFY2(cardBytes.contains(file), qPrintable(QStringLiteral("left beside the cards: ") + file));
                QCOMPARE(readAll(file), cardBytes.value(file));
            }
        }

        QCOMPARE(m_store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QCOMPARE(storeDigest(), digest);
    }
};

QObject *makeExportProcessTest()
{
    return new ExportProcessTest;
}

#include "tst_exportprocess.moc"
