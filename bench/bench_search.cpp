// Builds (once) a store of 100,000 cards of 2 to 4 KB text and prints the time
// from opening it to a filled result list, the time of a three-word search over
// the default search fields, and the sqlcipher tool's own time for the same
// SELECTs on the same file. Then the same two through the program itself: the
// main window opened on the store (list filled, first card shown) and
// mFindWords with three words in the find field. Run it with
// QT_QPA_PLATFORM=offscreen.
#include "app/App.h"
#include "app/DefaultSettings.h"
#include "mainwindow/winMain.h"
#include "password/PasswordDigest.h"
#include "platform/Database.h"
#include "search/ResultListModel.h"
#include "search/WordSearch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>

namespace {

const char *const Vocabulary[] = {"alpha", "river", "stone", "garden", "letter", "winter", "copper", "meadow",
                                  "signal", "harbor", "lantern", "orchard", "pencil", "saddle", "thunder",
                                  "velvet", "walnut", "yellow", "zephyr", "bridge", "candle", "dragon", "ember"};

QByteArray cardText(QRandomGenerator &random)
{
    const int size = 2048 + int(random.bounded(2048));
    QByteArray text;
    text.reserve(size + 16);
    while (text.size() < size) {
        text += Vocabulary[random.bounded(int(std::size(Vocabulary)))];
        text += random.bounded(12) == 0 ? "\n" : " ";
    }
    return text;
}

void buildStore(const QString &file, const SecretBytes &key, int cards)
{
    Database db;
    db.setDatabaseFile(file);
    db.setEncryptionKey(key);
    db.createDatabase();
    db.execute(CreateCardsTableSql);
    db.execute(CreateParametersTableSql);
    for (const QString &sql : CreateCardIndexesSql)
        db.execute(sql);
    for (const RuleLine &rule : defaultSearchFieldRules())
        db.execute(QStringLiteral("INSERT INTO parameters (name, value, description) VALUES (?, ?, ?);"),
                   {rule.first, rule.second, rule.third});
    QRandomGenerator random(42);
    db.begin();
    for (int i = 0; i < cards; ++i) {
        const QString name = QStringLiteral("%1_card_%2.txt").arg(QLatin1String(Vocabulary[i % std::size(Vocabulary)])).arg(i);
        db.execute(QStringLiteral("INSERT INTO cards (p_fileName, p_size, p_path, p_creationDate, p_modificationDate, "
                                  "p_timeZone, p_secondsFromGMT, p_fileType, cardDataText) "
                                  "VALUES (?, '3000', ?, '2024-01-01 10:00:00', '2024-01-01 10:00:00', 'UTC', '0', 'Text', ?);"),
                   {name, QStringLiteral("/home/user/Notes/") + name, cardText(random)});
    }
    db.commit();
}

// The tool's own figure for a script: the sum of its ".timer on" real times.
double toolSeconds(const QString &file, const QByteArray &key, const QString &select)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlcipher"), {file});
    if (!tool.waitForStarted(5000))
        return -1;
    QByteArray script = "PRAGMA key = '" + key + "';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 256000;\n"
                        "SELECT count(*) FROM sqlite_master;\n.output /dev/null\n.timer on\n";
    script += select.toUtf8() + "\n";
    tool.write(script);
    tool.closeWriteChannel();
    tool.waitForFinished(600000);
    const QString output = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    static const QRegularExpression timer(QStringLiteral("Run Time: real ([0-9.]+)"));
    double total = 0;
    for (auto it = timer.globalMatch(output); it.hasNext();)
        total += it.next().captured(1).toDouble();
    return total;
}

// Lets the event loop run until the card display thread is idle.
void waitForCardShown(winMain *window)
{
    while (window->Thread_CardDisplayRequestedID->isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QString inlineWords(const WordSearch::Statement &statement)
{
    QString sql = statement.sql;
    for (qsizetype i = statement.values.size(); i >= 1; --i)
        sql.replace(QStringLiteral("?%1").arg(i), QLatin1Char('\'') + statement.values.at(i - 1).toString() + QLatin1Char('\''));
    return sql;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int cards = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString folder = QDir::temp().filePath(QStringLiteral("tavrel-bench"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("store-%1").arg(cards));
    const SecretBytes digest = passwordDigest(QStringLiteral("Bench-Password1!"));
    const SecretBytes key = digest.withPrefix(Database::KeyPrefix);

    QElapsedTimer clock;
    if (!QFileInfo::exists(file)) {
        clock.start();
        buildStore(file, key, cards);
        std::printf("built %d cards in %.1f s (%s, %.0f MB)\n", cards, clock.elapsed() / 1e3,
                    qPrintable(file), QFileInfo(file).size() / 1e6);
    }

    // Login to a filled list: open with the key, read the rules, list every card by file name.
    clock.start();
    Database db;
    db.setDatabaseFile(file);
    db.setEncryptionKey(key);
    if (!db.connect()) {
        std::printf("open failed: %s\n", qPrintable(db.lastError().message()));
        return 1;
    }
    const double openMs = clock.nsecsElapsed() / 1e6;
    const QStringList columns = WordSearch::enabledColumns(db);
    const auto all = WordSearch::build({}, columns, {});
    QElapsedTimer listClock;
    listClock.start();
    ResultListModel model;
    {
        Query q = db.select(all.sql, all.values);
        model.fill(q, true);
    }
    const double listMs = listClock.nsecsElapsed() / 1e6;
    std::printf("login to filled list:   %8.1f ms (open %.1f ms, list of %lld rows %.1f ms)\n",
                clock.nsecsElapsed() / 1e6, openMs, qlonglong(model.rowCount()), listMs);

    // Words that few cards hold, so that every card's text is read.
    const QStringList words = {QStringLiteral("zephyrs"), QStringLiteral("Orchard_card_4"), QStringLiteral("lanternx")};
    const auto search = WordSearch::build(words, columns, {});
    clock.restart();
    {
        Query q = db.select(search.sql, search.values);
        model.fill(q, true);
    }
    const double searchMs = clock.nsecsElapsed() / 1e6;
    std::printf("three-word search:      %8.1f ms (%d rows)\n", searchMs, model.rowCount());

    db.close();

    // The program's own road: the login's connect, then the main window's
    // opening (list filled, first card shown), then a search from the find field.
    App tavrel;
    tavrel.setQuitHandler([](int) {});
    tavrel.p_db_databaseFile = file;
    tavrel.setPassword(passwordDigest(QStringLiteral("Bench-Password1!")));
    tavrel.p_db = std::make_unique<Database>();
    tavrel.p_db->setDatabaseFile(file);
    tavrel.p_db->setEncryptionKey(tavrel.databaseKey());
    clock.restart();
    if (!tavrel.p_db->connect()) {
        std::printf("program open failed: %s\n", qPrintable(tavrel.p_db->lastError().message()));
        return 1;
    }
    const double programOpenMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    winMain *window = winMain::instance();
    const double builtMs = clock.nsecsElapsed() / 1e6;
    window->show(); // opens: every card listed, the first one asked for
    const double programListMs = clock.nsecsElapsed() / 1e6 - builtMs;
    waitForCardShown(window);
    const double programOpenedMs = clock.nsecsElapsed() / 1e6;
    std::printf("program, login to filled list: %8.1f ms (connect %.1f ms before it; window built %.1f ms, "
                "opening with list of %d rows %.1f ms, first card %s shown)\n",
                programOpenedMs, programOpenMs, builtMs, window->searchResultsModel()->rowCount(), programListMs,
                qPrintable(window->LabelFilenameData->text()));

    window->cardTextFieldFind->setText(words.join(QLatin1Char(' ')));
    clock.restart();
    window->mFindWords();
    const double programSearchMs = clock.nsecsElapsed() / 1e6;
    waitForCardShown(window);
    std::printf("program, mFindWords:           %8.1f ms (%d rows; %.1f ms with the first card shown)\n",
                programSearchMs, window->searchResultsModel()->rowCount(), clock.nsecsElapsed() / 1e6);
    delete window;

    const double toolList = toolSeconds(file, key.view().mid(0), all.sql);
    const double toolSearch = toolSeconds(file, key.view().mid(0), inlineWords(search));
    if (toolList < 0) {
        std::printf("sqlcipher tool not found\n");
        return 0;
    }
    std::printf("sqlcipher tool, list:   %8.1f ms  -> program/tool %.2f\n", toolList * 1e3, listMs / (toolList * 1e3));
    std::printf("sqlcipher tool, search: %8.1f ms  -> program/tool %.2f\n", toolSearch * 1e3, searchMs / (toolSearch * 1e3));
    std::printf("program window, list:   login to filled list / tool %.2f (opening alone %.2f)\n",
                programOpenedMs / (toolList * 1e3), programListMs / (toolList * 1e3));
    std::printf("program window, search: mFindWords / tool %.2f\n", programSearchMs / (toolSearch * 1e3));
    return 0;
}
