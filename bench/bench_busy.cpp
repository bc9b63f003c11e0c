// How soon the window says that another program holds the store. The
// sqlcipher tool holds it (BEGIN EXCLUSIVE and an update, left open) while
// the window runs each command on a store of a few cards:
//   search    Return in the find field with a word, until the message;
//   save      File > Save of an edited card, until the message;
//   import    a drop of 21 files, until the run has ended (its summary on
//             the banner, or its message);
//   delete    Delete All Cards, from DELETE until the message;
// each with the number of messages it gave and the longest time the window
// did not answer. The reference is the engine's floor for the same wait:
// the sqlcipher tool given ".timeout 400" (Database::OtherProgramWaitMs),
// reading the held store until it says it is locked (its whole run, started
// and ended).
// Each figure is the minimum and median of its rounds, program and tool
// alternated. Run with QT_QPA_PLATFORM=offscreen (or under xvfb-run).
// Usage: bench_busy [rounds]
#include "BenchFigures.h"
#include "BenchWindow.h"
#include "OtherProgramLock.h"
#include "import/Importer.h"
#include "mainwindow/winMain.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "upkeep/winConfirmDeleteAllCards_MACOS_sheet.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// The messages of the command being timed: how many, and when the first came.
int g_messages = 0;
double g_firstMessageAt = -1;
QString g_firstMessage;

void busyWaitUntil(const std::function<bool()> &done, int timeoutMs = 120000)
{
    const double until = nowMs() + timeoutMs;
    while (!done() && nowMs() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void busyAnswerSheets(const std::function<void(QDialog *)> &sheet)
{
    Dialogs::setAnswerer({[](const QString &text) {
                              if (g_messages++ == 0) {
                                  g_firstMessageAt = nowMs();
                                  g_firstMessage = text;
                              }
                          },
                          {}, {}, sheet});
}

struct Told
{
    double ms = -1;   // from the command to its telling
    int messages = 0; // how many messages it gave
    double longest = 0;
    QString longestPlace;
};

// Runs the command and waits for done() (its first message, by default);
// the time from the command until the first message, or until done() where
// no message came.
Told busyTime(const std::function<void()> &command, std::function<bool()> done = {})
{
    if (!done)
        done = [] { return g_messages > 0; };
    auto *application = static_cast<BenchApplication *>(QCoreApplication::instance());
    g_messages = 0;
    g_firstMessageAt = -1;
    application->longest = 0;
    application->armed = true;
    const double start = nowMs();
    command();
    busyWaitUntil(done);
    const double end = nowMs();
    settle();
    application->armed = false;
    Told told;
    told.ms = (g_firstMessageAt >= 0 ? g_firstMessageAt : end) - start;
    told.messages = g_messages;
    told.longest = application->longest;
    told.longestPlace = application->longestPlace;
    return told;
}

// The tool's read of the held store with the program's wait for another
// program, whole.
double busyToolRead(const QString &file, const SecretBytes &key)
{
    QProcess tool;
    const double start = nowMs();
    tool.start(QStringLiteral("sqlcipher"), {file});
    if (!tool.waitForStarted(5000))
        return -1;
    tool.write(".timeout " + QByteArray::number(Database::OtherProgramWaitMs) + "\n" + toolOpening(key)
               + "SELECT count(*) FROM cards;\n");
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000))
        return -1;
    const double ms = nowMs() - start;
    if (!tool.readAllStandardError().contains("locked"))
        std::printf("the tool did not find the store locked\n");
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication application(argc, argv);
    Keyboard::install();
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    FirstRunStore store;
    if (!store.ok)
        return 1;
    for (int i = 0; i < 50; ++i)
        store.addCard(QStringLiteral("card%1.txt").arg(i, 3, 10, QLatin1Char('0')), "a cat and a dog");
    winMain *window = showBenchWindow();

    QTemporaryDir dropped;
    QStringList paths;
    for (int i = 1; i <= 21; ++i) {
        const QString path = dropped.filePath(QStringLiteral("c%1.h").arg(i, 2, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("int c;\n") != 7)
            return 1;
        paths << path;
    }

    const QString file = store.db().databaseFile();
    const SecretBytes key = store.app.databaseKey();
    Figures figures;
    QStringList counts;
    const auto note = [&](const QString &name, const Told &told, int round) {
        figures.add(name, told.ms);
        std::printf("%s, round %d: %d message(s); longest GUI event %.0f ms, at %s; load %s\n", qPrintable(name),
                    round + 1, told.messages, told.longest, qPrintable(told.longestPlace),
                    loadAverage().constData());
        if (round == 0)
            std::printf("  \"%s\"\n", qPrintable(QString(g_firstMessage).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    };

    for (int round = 0; round < rounds; ++round) {
        const auto toolRound = [&] {
            OtherProgramLock lock(file, key);
            if (!lock.held)
                return false;
            figures.add(QStringLiteral("tool: a read with .timeout %1, until \"locked\"").arg(Database::OtherProgramWaitMs),
                        busyToolRead(file, key));
            return true;
        };
        if (round % 2 == 1 && !toolRound())
            return 1;
        // Every card listed and the first shown, as the lock comes.
        window->cardTextFieldFind->clear();
        window->mFindWords();
        waitForCardDisplay(window);
        settle();
        {
            OtherProgramLock lock(file, key);
            if (!lock.held)
                return 1;
            busyAnswerSheets({});
            note(QStringLiteral("save: File > Save of an edited card, until told"),
                 busyTime([window] {
                     window->cardDataTextAreaWrap->setFocus();
                     window->cardDataTextAreaWrap->moveCursor(QTextCursor::End);
                     window->cardDataTextAreaWrap->insertPlainText(QStringLiteral("!"));
                     window->_FileSave_Action();
                 }),
                 round);
            // The edit goes, unsaved.
            window->setCardNewText(window->cardOriginalText());
            window->mCardShowDirtyOrClean();
            note(QStringLiteral("search: Return in the find field, until told"),
                 busyTime([window] {
                     window->cardTextFieldFind->setText(QStringLiteral("cat"));
                     window->cardTextFieldFind->setFocus();
                     sendKey(window->cardTextFieldFind, Qt::Key_Return, QStringLiteral("\r"));
                 }),
                 round);
            note(QStringLiteral("import: a drop of 21 files, until its run ended"),
                 busyTime([window, paths] { window->importer()->cardDataGroupBoxFileInfo_DropObject(paths); },
                          [window] { return !window->Thread_ImportFiles->isRunning(); }),
                 round);
            Told deleting;
            busyAnswerSheets([&deleting](QDialog *dialog) {
                auto *sheet = static_cast<winConfirmDeleteAllCards_MACOS_sheet *>(dialog);
                sheet->TextFieldConfirm->setText(QStringLiteral("DELETE ALL CARDS"));
                deleting = busyTime([sheet] { sheet->PushButtonDelete->click(); });
                busyWaitUntil([sheet] { return !sheet->isVisible(); });
            });
            window->_CardDeleteAllCards_Action();
            note(QStringLiteral("delete all: DELETE, until told"), deleting, round);
            busyAnswerSheets({});
        }
        if (round % 2 == 0 && !toolRound())
            return 1;
        settle();
    }
    std::printf("\nAnother program holding the store, %d rounds:\n", rounds);
    figures.print();
    delete window;
    return 0;
}
