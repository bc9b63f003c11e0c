// Editing a card: the time from asking for a card to the visible card area
// showing it (after a small card and after a big one), the time of a key
// (mean and slowest over a series) typed at the end, in the middle and as a
// same-length replacement of one character, the save of the edited big
// card, and the save's encoding of its text with and without stray bytes.
// The card is 1,000,000 characters in 80-column lines, some of them not
// ASCII; a card of one 1,000,000-character line is only reported (it is
// shown read-only in rows). The save's reference is the sqlcipher tool
// running the same UPDATE on the same file with the same pragmas, the text as
// a literal; program and tool runs alternate.
//
// Run with QT_QPA_PLATFORM=offscreen (or under xvfb-run). Arguments: [runs] [keys per series].
#include "BenchFigures.h"
#include "BenchWindow.h"

#include "app/App.h"
#include "cardview/CardSave.h"
#include "cardview/CardText.h"
#include "fonts/FontPane.h"
#include "mainwindow/winMain.h"
#include "platform/Database.h"
#include "platform/NativeName.h"
#include "platform/Dialogs.h"
#include "platform/ModeTimer.h"
#include "shared/StoredDate.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// One key on the area and the work it asked for (posted events, the repaint).
double timeKey(QPlainTextEdit *area, int key, const QString &text)
{
    const double start = nowMs();
    sendKey(area, key, text);
    QCoreApplication::sendPostedEvents();
    area->viewport()->repaint();
    return nowMs() - start;
}

QByteArray bigCard()
{
    // 80-column lines; every seventh line carries accented letters and a
    // symbol outside the first plane.
    const QByteArray plain = "lorem ipsum dolor sit amet, consectetur adipiscing elit sed do eiusmod tempor in";
    const QByteArray accented = QString::fromUtf8("caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80 "
                                                  "\xC3\xBC\xC3\xB1\xC3\xAE\xC3\xA7\xC3\xB8" "d\xC3\xA9 lorem ipsum dolor sit amet, "
                                                  "consectetur adipiscing eli")
                                    .left(80)
                                    .toUtf8();
    QString text;
    for (int line = 0; text.size() < 1'000'000; ++line)
        text += QString::fromUtf8(line % 7 == 3 ? accented : plain) + QLatin1Char('\n');
    text.truncate(1'000'000);
    return text.toUtf8();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const int keys = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 30;

    FirstRunStore store;
    if (!store.ok)
        return 1;
    App &app = store.app;
    Database &db = store.db();
    store.removeAllCards();
    const QByteArray big = bigCard();
    const qint64 smallId = store.addCard(QStringLiteral("small.txt"), "a small card\nof two lines");
    const qint64 bigId = store.addCard(QStringLiteral("big.txt"), big);
    const qint64 oneLineId = store.addCard(QStringLiteral("one line.txt"), QByteArray(1'000'000, 'w'));
    // 1,000,000 characters exactly, in lines of 80.
    QByteArray full;
    while (full.size() < 1'000'000)
        full += QByteArray(79, 'f') + '\n';
    full.truncate(1'000'000);
    const qint64 fullId = store.addCard(QStringLiteral("full.txt"), full);
    const QString fullText = QString::fromLatin1(full);

    winMain *window = showBenchWindow();
    window->Timer_SetFontSize->setMode(ModeTimer::Mode::Off);
    window->fontPane()->Timer_SetFontSize_Action();
    auto idle = [&] {
        waitForCardDisplay(window);
        settle();
    };
    idle();
    QPlainTextEdit *area = window->cardDataTextAreaWrap->isVisibleTo(window) ? window->cardDataTextAreaWrap
                                                                            : window->cardDataTextAreaWrapNoWrap;
    PaintProbe probe(area);
    auto show = [&](qint64 id, qsizetype shownLength) {
        probe.arm(shownLength);
        const double start = nowMs();
        app.cardState().setCurrentRowId(id);
        window->m_cardDisplaySelectedRowID();
        while (probe.paintedAt < 0 && nowMs() - start < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (probe.paintedAt < 0) {
            std::printf("card %lld was not painted with %lld characters (the area holds %d)\n", qlonglong(id),
                        qlonglong(shownLength), area->document()->characterCount() - 1);
            std::exit(1);
        }
        const double shown = probe.paintedAt - start;
        idle();
        return shown;
    };

    const QString bigText = QString::fromUtf8(big);
    const qsizetype oneLineShown = CardText::cutIntoRows(QString(1'000'000, QLatin1Char('w'))).size();
    const QByteArray key = app.databaseKey().view();
    const QByteArray pragmas = "PRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 256000;\n"
                               "PRAGMA temp_store = MEMORY;\nSELECT count(*) FROM sqlite_master;";
    Figures f;
    std::printf("Card editing, %d runs, %d keys per series, platform %s, area %d x %d; min / median in ms.\n", runs,
                keys, qPrintable(QGuiApplication::platformName()), area->width(), area->height());
    for (int run = 0; run < runs; ++run) {
        show(smallId, 25);
        f.add(QStringLiteral("shown: 1,000,000-char card after a small one"), show(bigId, bigText.size()));
        f.add(QStringLiteral("shown: small card after the 1,000,000-char one"), show(smallId, 25));
        show(bigId, bigText.size());
        {
            // The card on screen asked for again: its text is not set again
            // and nothing is painted; timed to the end of the display run.
            const double start = nowMs();
            app.cardState().setCurrentRowId(bigId);
            window->m_cardDisplaySelectedRowID();
            waitForCardDisplay(window, 1);
            f.add(QStringLiteral("shown: 1,000,000-char card after itself (display run)"), nowMs() - start);
            idle();
        }
        // The one-line card is shown read-only in rows: only reported.
        f.add(QStringLiteral("shown: one 1,000,000-char line (rows, read-only)"),
              show(oneLineId, oneLineShown));
        show(bigId, bigText.size());

        area->setFocus();
        settle();
        struct Series
        {
            const char *name;
            int position;
            bool replace;
        } series[] = {
            {"key at the end", -1, false},
            {"key in the middle", int(bigText.size() / 2), false},
            {"same-length replacement in the middle", int(bigText.size() / 2) + 7, true},
        };
        for (const Series &s : series) {
            double total = 0;
            double slowest = 0;
            int position = s.position < 0 ? area->document()->characterCount() - 1 : s.position;
            for (int k = 0; k < keys; ++k) {
                placeCursor(area, position, s.replace);
                settle();
                const double ms = timeKey(area, Qt::Key_X, k % 2 ? QStringLiteral("x") : QStringLiteral("y"));
                total += ms;
                slowest = std::max(slowest, ms);
                ++position;
            }
            f.add(QStringLiteral("%1: mean").arg(QLatin1String(s.name)), total / keys);
            f.add(QStringLiteral("%1: slowest").arg(QLatin1String(s.name)), slowest);
        }
        if (!app.cardState().dirty()) {
            std::printf("the edits did not make the card dirty\n");
            return 1;
        }
        const QString edited = window->cardNewText();

        // The save: the Save command's own work, then the tool's UPDATE of
        // the same text on the same file.
        const double start = nowMs();
        const bool saved = window->_FileSave_Action();
        f.add(QStringLiteral("save (File > Save) of the edited card"), nowMs() - start);
        if (!saved || app.cardState().dirty()) {
            std::printf("the save failed\n");
            return 1;
        }
        idle();
        const QByteArray update = "UPDATE cards SET cardDataText = " + sqlQuoted(edited.toUtf8()) + ", p_size = '"
            + QByteArray::number(CardSave::sizeOf(edited)) + "', p_modificationDate = '"
            + StoredDate::sqlDateTime(QDateTime::currentDateTime()).toUtf8() + "' WHERE rowID = "
            + QByteArray::number(bigId) + ";";
        const double tool = sqlcipherToolMs(app.databaseFile(), key, pragmas, update);
        if (tool < 0) {
            std::printf("the sqlcipher tool did not run\n");
            return 1;
        }
        f.add(QStringLiteral("save: sqlcipher tool, the same UPDATE"), tool);
        // The tool wrote under the program's connection: read it again.
        db.close();
        if (!db.connect())
            return 1;
        // The next run starts from the same card.
        db.execute(QStringLiteral("UPDATE cards SET cardDataText = ? WHERE rowID = ?;"), {big, bigId});
        show(smallId, 25);

        // Keys refused at the limit: a card of exactly 1,000,000 characters,
        // a key at its end and in its middle; the message is answered at once.
        show(fullId, fullText.size());
        area->setFocus();
        settle();
        Dialogs::setAnswerer({[](const QString &) {}, {}, {}});
        for (const auto &[name, where] : {std::pair{"refused key at the end", -1}, {"refused key in the middle", 500'000}}) {
            double total = 0;
            double slowest = 0;
            for (int k = 0; k < keys; ++k) {
                placeCursor(area, where < 0 ? area->document()->characterCount() - 1 : where, false);
                settle();
                const double ms = timeKey(area, Qt::Key_X, QStringLiteral("x"));
                total += ms;
                slowest = std::max(slowest, ms);
            }
            f.add(QStringLiteral("%1: mean").arg(QLatin1String(name)), total / keys);
            f.add(QStringLiteral("%1: slowest").arg(QLatin1String(name)), slowest);
        }
        Dialogs::setAnswerer({});
        if (window->cardNewText() != fullText || app.cardState().dirty()) {
            std::printf("a key over the limit was not refused\n");
            return 1;
        }
        show(smallId, 25);

        // The save's encoding of the 1,000,000-character card, plain and with
        // a stray byte (carried as its character) at the start of every line.
        {
            QString strays = bigText;
            for (qsizetype at = 0; at < strays.size();) {
                strays[at] = NativeName::strayCharacter(uchar(0x80 + at % 0x80));
                const qsizetype end = strays.indexOf(QLatin1Char('\n'), at);
                if (end < 0)
                    break;
                at = end + 1;
            }
            const CardText::StoredForm utf8;
            const CardText::StoredForm mixed{CardText::Encoding::Mixed, false};
            double start = nowMs();
            const qsizetype plainSize = CardSave::encode(bigText, utf8).bytes.size();
            f.add(QStringLiteral("save encoding: the 1,000,000-char card"), nowMs() - start);
            start = nowMs();
            const qsizetype straySize = CardSave::encode(strays, mixed).bytes.size();
            f.add(QStringLiteral("save encoding: the same with a stray byte in each line"), nowMs() - start);
            if (plainSize <= 0 || straySize <= 0)
                return 1;
        }
    }
    f.print();
    f.printRatio(QStringLiteral("save / sqlcipher tool"), QStringLiteral("save (File > Save) of the edited card"),
                 QStringLiteral("save: sqlcipher tool, the same UPDATE"), "<= 1.2");
    std::printf("  goals: shown < 100 ms; each key < 16 ms\n");
    delete window;
    return 0;
}
