#include "DesktopFonts.h"
#include "FileProbes.h"
#include "Waits.h"
#include "MessageShown.h"
#include "platform/Dialogs.h"
#include "platform/MessageDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDialog>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QMoveEvent>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <QtEndian>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace {

// The objects of the alerts the program hands to Qt's accessibility while
// watched: this program's own definition of Qt's function takes the calls
// (the executable's comes before the library's), and passes each on to Qt's.
// Qt hands events on only while assistive technology runs, so that Qt's
// own path shows nothing here.
std::optional<QList<const QObject *>> alertsSent;

} // namespace

void QAccessible::updateAccessibility(QAccessibleEvent *event)
{
    using Update = void (*)(QAccessibleEvent *);
    static const auto qts = reinterpret_cast<Update>(
        dlsym(RTLD_NEXT, "_ZN11QAccessible19updateAccessibilityEP16QAccessibleEvent"));
    if (alertsSent && event->type() == QAccessible::Alert)
        alertsSent->append(event->object());
    if (qts)
        qts(event);
}

namespace {

// A small sheet with a field, OK and Cancel, as the program's sheets have.
struct NameSheet : QDialog
{
    QLineEdit *field;
    QPushButton *ok;
    QPushButton *cancel;

    explicit NameSheet(QWidget *parent)
        : QDialog(parent)
        , field(new QLineEdit(this))
        , ok(new QPushButton(QStringLiteral("OK"), this))
        , cancel(new QPushButton(QStringLiteral("Cancel"), this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
};

// A line that tells a file not written, about `length` characters long.
QString failureLine(int number, int length)
{
    QString folder = QStringLiteral("/home/someone/Documents/Projects/%1/").arg(number);
    while (folder.size() < length - 60)
        folder += QStringLiteral("a folder that is gone/");
    return QStringLiteral("\"%1card %2.txt\" was not exported: its folder is gone").arg(folder).arg(number);
}

QStringList failureLines(int count, int length)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << failureLine(i, length);
    return lines;
}

// Why a frame runs out of the room, or nothing.
QString outside(const QRect &frame, const QRect &available)
{
    if (available.contains(frame))
        return {};
    QString why;
    QDebug(&why) << frame << "is not within" << available;
    return why;
}

QString outside(const QWidget &box, const QRect &available)
{
    return outside(box.frameGeometry(), available);
}

// Looks at the box Dialogs::message is about to show, from its event loop,
// and then closes it, whatever the look found: a failed check never leaves
// a modal box open.
void lookAtTheBox(QObject *context, std::function<void(MessageDialog *)> look)
{
    QTimer::singleShot(0, context, [look] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        const auto closing = qScopeGuard([modal] {
            if (modal && modal->isVisible())
                modal->close();
        });
        if (auto *box = qobject_cast<MessageDialog *>(modal.data()))
            look(box);
    });
}

// A copy of DejaVu Sans whose rows are half as tall again, as a fallback
// font for Japanese or Arabic can be beside the font it stands in for;
// registered once, its family returned.
QString tallFallbackFamily()
{
    static const QString family = [] {
        QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QByteArray font = file.readAll();
        const auto word = [&](qsizetype at) { return qFromBigEndian<quint16>(font.constData() + at); };
        const auto setWord = [&](qsizetype at, int value) {
            qToBigEndian<quint16>(quint16(qint16(value)), font.data() + at);
        };
        const auto longWord = [&](qsizetype at) { return qFromBigEndian<quint32>(font.constData() + at); };
        const QByteArray name("DejaVu Sans");
        const QByteArray tall("DejaVu Tall");
        QByteArray wideName;
        QByteArray wideTall;
        for (qsizetype i = 0; i < name.size(); ++i) {
            wideName += '\0' + QByteArray(1, name.at(i));
            wideTall += '\0' + QByteArray(1, tall.at(i));
        }
        // Units per em 2048; the font's own ascent and descent are 1901 and 483.
        for (int table = 0; table < word(4); ++table) {
            const qsizetype record = 12 + 16 * table;
            const QByteArray tag = font.mid(record, 4);
            const qsizetype at = longWord(record + 8);
            const qsizetype length = longWord(record + 12);
            if (tag == "hhea") {
                setWord(at + 4, 2400);
                setWord(at + 6, -700);
                setWord(at + 8, 0);
            } else if (tag == "OS/2") {
                setWord(at + 68, 2400);
                setWord(at + 70, -700);
                setWord(at + 72, 0);
                setWord(at + 74, 2400);
                setWord(at + 76, 700);
            } else if (tag == "name") {
                QByteArray names = font.mid(at, length);
                names.replace(name, tall).replace(wideName, wideTall);
                font.replace(at, length, names);
            }
        }
        const int id = QFontDatabase::addApplicationFontFromData(font);
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

// The font a box takes from the application while it lives: Latin in
// DejaVu Serif, Arabic and Hebrew (which it lacks) in the tall fallback.
struct TallFallbackFont
{
    const QFont before = QApplication::font();

    TallFallbackFont()
    {
        QFont font = before;
        font.setFamilies({QStringLiteral("DejaVu Serif"), tallFallbackFamily()});
        QApplication::setFont(font);
    }
    ~TallFallbackFont() { QApplication::setFont(before); }
};

// The height of a line's rows wrapped at most `width` wide, as the box
// wraps and draws them: the text of a box exactly that wide.
int wrappedHeight(const QString &line, int width, const QFont &font)
{
    MessageFit::Room room;
    room.size = QSize(width, std::numeric_limits<int>::max() / 2);
    room.minimumWidth = width;
    return MessageFit::fit(line, QString(), font, room).textHeight;
}

// Why the box leaves out a line its screen had room for, or nothing: the
// next line, wrapped at the label's width as the box wraps it (its own way:
// a path starts its row), would have fit beside the details pane at the
// rows it keeps, with a row to spare. (Looked at with the details hidden.)
QString roomLeft(const MessageDialog &box, const QString &text, const QRect &available)
{
    const QStringList shown = box.text().split(QLatin1Char('\n'));
    if (MessageShown::countedIn(shown.last()) <= 0)
        return {};
    const QStringList given = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    qsizetype next = shown.size() - 1;
    while (next < given.size() && given.at(next).trimmed().isEmpty())
        ++next;
    const int nextHeight = wrappedHeight(given.value(next), box.LabelText->width(), box.LabelText->font());
    const int row = QFontMetrics(box.TextDetails->font()).lineSpacing();
    const int room = available.height() - MessageDialog::FrameAllowance.height();
    if (box.height() + nextHeight + (MessageFit::PaneKeptRows + 2) * row >= room)
        return {};
    return QStringLiteral("a line %1 high left out of a box %2 high, in %3").arg(nextHeight).arg(box.height()).arg(room);
}

// Where the characters [from, from + length) of a laid-out line are drawn.
QRectF drawnAt(const QTextLayout &layout, qsizetype from, qsizetype length)
{
    QRectF where;
    for (const QGlyphRun &run : layout.glyphRuns(int(from), int(length)))
        where |= run.boundingRect();
    return where;
}

// Why a line as the label lays it out does not read left to right, or
// nothing: its quoted name (else its first letter) left of what follows,
// the quotes about the name.
QString notLeftToRight(const QString &line, const QFont &font)
{
    QTextLayout layout(line, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
    qsizetype first = 0; // past the direction marks
    while (first < line.size() && line.at(first).category() == QChar::Other_Format)
        ++first;
    QList<std::pair<qsizetype, qsizetype>> parts; // in reading order
    if (close > open + 1)
        parts = {{open, 1}, {open + 1, close - open - 1}, {close, 1}, {close + 1, line.size() - close - 1}};
    else if (first < line.size())
        parts = {{first, 1}, {first + 1, line.size() - first - 1}};
    QRectF before;
    for (const auto &[from, length] : parts) {
        if (length == 0)
            continue;
        const QRectF at = drawnAt(layout, from, length);
        if (!before.isNull() && at.left() < before.right() - 0.5)
            return QStringLiteral("\"%1\" is drawn left of what comes before it in: %2").arg(line.mid(from, length), line);
        before = at;
    }
    return {};
}

// A line of the export that names a card, its path and why it was not written.
QString exportLine(const QString &name, const QString &path, int form)
{
    const QString same = QStringLiteral("/home/someone/Documents/org.tavrel.Tavrel.Exports/") + name;
    switch (form) {
    case 0:
        return QStringLiteral("\"%1\" was not exported to %2: the file could not be created: Permission denied")
            .arg(name, path);
    case 1:
        return QStringLiteral("\"%1\" was not exported to %2: the card of %3 took that file; this is the card of %3.")
            .arg(name, path, same);
    default:
        return QStringLiteral("\"%1\" was not exported: %2 is the card store, which an export never writes over.")
            .arg(name, path);
    }
}

// The screens a box is looked at on, each with a panel along its top.
const QList<QRect> desktopScreens = {QRect(0, 27, 800, 573), QRect(0, 27, 1024, 741), QRect(0, 27, 1440, 873)};

QString screenName(const QRect &available)
{
    return QStringLiteral("on %1x%2").arg(available.width()).arg(available.height() + available.top());
}

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Dialogs::clearAnswerer(); }

    // The desktop's opener is watched: one that is missing, or that ends with
    // a failure (it found no program for the file), is told; one that
    // succeeds is not.
    void theOpenerIsWatched_data()
    {
        QTest::addColumn<QString>("opener"); // the script's body; none: no opener at all
        QTest::addColumn<bool>("failed");
        QTest::newRow("opens") << "exit 0" << false;
        QTest::newRow("no program for the file") << "echo 'no method available' >&2; exit 3" << true;
        QTest::newRow("no opener") << QString() << true;
    }

    void theOpenerIsWatched()
    {
        QFETCH(QString, opener);
        QFETCH(bool, failed);
        QTemporaryDir bin;
        if (!opener.isNull()) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(("#!/bin/sh\n" + opener + "\n").toUtf8());
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        int told = 0;
        Dialogs::openWithDefaultApplication(bin.filePath(QStringLiteral("page.html")), [&] { ++told; });
        QTRY_VERIFY_WITH_TIMEOUT(QCoreApplication::instance()->findChildren<QProcess *>().isEmpty(), 20000);
        QCOMPARE(told, failed ? 1 : 0);
    }

    void sheetAnswererDrivesTheRealSheet_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("OK clicked") << "ok" << int(QDialog::Accepted);
        QTest::newRow("Cancel clicked") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("Esc") << "esc" << int(QDialog::Rejected);
        QTest::newRow("left open") << "nothing" << int(QDialog::Rejected);
    }

    void sheetAnswererDrivesTheRealSheet()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        QWidget window;
        window.show();
        NameSheet sheet(&window);
        QStringList seen;
        Dialogs::Answerer answerer;
        answerer.execSheet = [&](QDialog *shown) {
            QCOMPARE(shown, &sheet);
            QVERIFY(shown->isVisible());
            QCOMPARE(shown->windowModality(), Qt::WindowModal);
            seen << QStringLiteral("sheet");
            QTest::keyClicks(sheet.field, QStringLiteral("card name"));
            if (action == QLatin1String("ok"))
                QTest::mouseClick(sheet.ok, Qt::LeftButton);
            else if (action == QLatin1String("cancel"))
                QTest::mouseClick(sheet.cancel, Qt::LeftButton);
            else if (action == QLatin1String("esc"))
                QTest::keyClick(sheet.field, Qt::Key_Escape);
        };
        Dialogs::setAnswerer(answerer);
        if (action == QLatin1String("nothing"))
            QTest::ignoreMessage(QtWarningMsg, "The sheet was still open when its answerer returned; it is rejected.");
        QCOMPARE(Dialogs::execSheet(&sheet), result);
        QCOMPARE(seen, QStringList{QStringLiteral("sheet")});
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.field->text(), QStringLiteral("card name"));
    }

    // A message box bears the program's name as its title and is wide enough
    // for a title bar to show it, also when its text is one short word.
    void aMessageBoxShowsItsTitle()
    {
        QVERIFY(!QCoreApplication::applicationName().isEmpty());
        QString title;
        int width = 0;
        int needed = 0;
        lookAtTheBox(this, [&](MessageDialog *box) {
            title = box->windowTitle();
            width = box->width();
            needed = QFontMetrics(box->font()).horizontalAdvance(title) + Dialogs::TitleBarControls;
        });
        Dialogs::message(nullptr, QStringLiteral("Restart"));
        QCOMPARE(title, QCoreApplication::applicationName());
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // A message's details go under the real box's "Show Details...", and to
    // the seam that takes them; the seam that takes the text alone gets the
    // text.
    void aMessageKeepsItsDetails()
    {
        QString text;
        QString details;
        lookAtTheBox(this, [&](MessageDialog *box) {
            text = box->text();
            details = box->detailedText();
        });
        Dialogs::message(nullptr, QStringLiteral("Two files"), QStringLiteral("a.txt\nb.txt"));
        QCOMPARE(text, QStringLiteral("Two files"));
        QCOMPARE(details, QStringLiteral("a.txt\nb.txt"));

        QStringList told;
        Dialogs::Answerer answerer;
        answerer.message = [&](const QString &shown) { told << shown; };
        Dialogs::setAnswerer(answerer);
        Dialogs::message(nullptr, QStringLiteral("Two files"), QStringLiteral("a.txt\nb.txt"));
        answerer.messageWithDetails = [&](const QString &shown, const QString &more) { told << shown + '|' + more; };
        Dialogs::setAnswerer(answerer);
        Dialogs::message(nullptr, QStringLiteral("Two files"), QStringLiteral("a.txt\nb.txt"));
        Dialogs::message(nullptr, QStringLiteral("Done"));
        QCOMPARE(told, (QStringList{"Two files", "Two files|a.txt\nb.txt", "Done|"}));
    }

    // A box fits the room its screen leaves, with its details hidden and
    // shown, on screens small and large, in a font it names (DejaVu Sans
    // 10, or Latin in DejaVu Serif with Arabic and Hebrew in a taller
    // fallback): its lines wrapped, drawn whole inside the box, read left to
    // right, each shown whole in its order; the lines left out counted
    // truly in a last row and in the details, each once, the details given
    // kept; the pane within its rows. The box is an alert to assistive
    // technology.
    void aMessageFitsItsScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::addColumn<bool>("shownAsGiven"); // on every screen
        QTest::addColumn<bool>("tall");         // Arabic and Hebrew in a taller fallback font
        const auto add = [](const char *name, const QString &text, const QString &details, bool shownAsGiven,
                            bool tall = false) { QTest::newRow(name) << text << details << shownAsGiven << tall; };
        const QString join = QStringLiteral("\n");
        QStringList shortLines;
        QStringList longLines;
        for (int i = 1; i <= 200; ++i)
            shortLines << QStringLiteral("card %1.txt was not imported: it is empty").arg(i);
        for (int i = 1; i <= 3; ++i)
            longLines << failureLine(i, 1200);
        const QString huge = failureLine(1, 5000);
        add("one word", "Restart", QString(), true);
        add("two lines with details", "Two files" + join + "not written", "a.txt\nb.txt", true);
        add("paragraphs", "Import ended.\r\n\r\nNot imported: a.txt.\r\n\r\nClick me.", QString(), true);
        add("60 short lines", shortLines.mid(0, 60).join(join), QString(), false);
        add("60 short paragraphs", shortLines.mid(0, 60).join(QStringLiteral("\r\n\r\n")), QString(), false);
        add("60 short lines with details", shortLines.mid(0, 60).join(join), shortLines.mid(0, 60).join(join), false);
        add("3 lines of 1200 characters", longLines.join(join), QString(), false);
        add("25 lines of 230 characters", failureLines(25, 230).join(join), QString(), false);
        add("25 failures of the export", failureLines(25, 230).join(join), failureLines(25, 230).join(join), false);
        add("10000 failures of the export", failureLines(10000, 230).join(join), failureLines(10000, 230).join(join),
            false);
        add("200 lines", shortLines.join(join), QString(), false);
        add("200 lines with details", shortLines.join(join), failureLines(200, 230).join(join), false);
        add("a line of 5000 characters", huge, QString(), false);
        add("a line of 5000 characters with details", huge, huge + join + huge, false);
        add("a short text with 200 lines of details", "200 files were not written.",
            failureLines(200, 230).join(join), true);
        // Lines left out as often as they are: each copy counted, and held by the details.
        const QStringList same(40, failureLine(7, 100));
        add("40 identical lines", same.join(join), QString(), false);
        add("40 identical lines, the details holding one", same.join(join), same.first(), false);

        // The export's lines about cards named in several scripts, in
        // folders named in the same script.
        struct Script
        {
            const char *name;
            QString card;
            QString folder;
        };
        const QList<Script> scripts = {
            {"Latin", QStringLiteral("notes.txt"), QStringLiteral("Projects")},
            {"Arabic", QStringLiteral("\u0645\u0644\u0627\u062d\u0638\u0627\u062a.txt"),
             QStringLiteral("\u0627\u0644\u0645\u0633\u062a\u0646\u062f\u0627\u062a")},
            {"Hebrew", QStringLiteral("\u05d4\u05e2\u05e8\u05d5\u05ea.txt"),
             QStringLiteral("\u05de\u05e1\u05de\u05db\u05d9\u05dd")},
            {"Japanese", QStringLiteral("\u30e1\u30e2\u5e33.txt"),
             QStringLiteral("\u30c9\u30ad\u30e5\u30e1\u30f3\u30c8")},
        };
        const char *forms[] = {"could not be created", "another card goes to the same file", "the card store"};
        const auto message = [](const Script &script, int form) {
            QStringList lines;
            for (int i = 1; i <= 12; ++i) {
                QString path = QStringLiteral("/home/someone/%1/%2/").arg(script.folder).arg(i);
                for (int depth = 0; depth <= i % 4; ++depth)
                    path += script.folder + QLatin1Char('/');
                path += form == 2 ? QStringLiteral("tavrelV3a") : script.card;
                lines << exportLine(script.card, path, form);
            }
            return lines.join(QLatin1Char('\n'));
        };
        for (const Script &script : scripts) {
            for (int form = 0; form < 3; ++form) {
                const QByteArray name = QByteArray(script.name) + ", " + forms[form];
                add(name.constData(), message(script, form), QString(), false);
            }
        }
        for (const Script &script : scripts.mid(1, 2)) {
            const QByteArray name = QByteArray(script.name) + " in a taller fallback font";
            add(name.constData(), message(script, 0), QString(), false, true);
        }
    }

    void aMessageFitsItsScreen()
    {
        QFETCH(QString, text);
        QFETCH(QString, details);
        QFETCH(bool, shownAsGiven);
        QFETCH(bool, tall);
        const std::optional<QFont> dejaVu = loadedDesktopFont(dejaVuSans(), 10);
        if (!dejaVu)
            QSKIP("DejaVu Sans is not there");
        std::optional<ApplicationFont> named;
        std::optional<TallFallbackFont> tallFont;
        if (tall) {
            QVERIFY(!tallFallbackFamily().isEmpty());
            tallFont.emplace();
            const QLabel probe(text.section(QLatin1Char('\n'), 0, 0));
            QVERIFY2(probe.sizeHint().height() > QFontMetrics(probe.font()).lineSpacing(),
                     "the fallback font's rows are not taller");
        } else {
            named.emplace(*dejaVu);
        }
        // Each with a panel along its top.
        const QList<QRect> screens = {QRect(0, 27, 640, 453),   QRect(0, 27, 800, 573),  QRect(0, 27, 1024, 741),
                                      QRect(0, 27, 1366, 741),  QRect(0, 27, 1440, 873), QRect(0, 27, 1920, 1053),
                                      QRect(1920, 0, 1280, 1024)};
        for (const QRect &available : screens) {
            const QString where = screenName(available);
            MessageDialog box(nullptr, text, details, available);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&box);
            QVERIFY(face);
            QCOMPARE(face->role(), QAccessible::AlertMessage);
            QTRY_VERIFY2(outside(box, available).isEmpty(), qPrintable(where + ": " + outside(box, available)));
            const QString room = roomLeft(box, text, available);
            QVERIFY2(room.isEmpty(), qPrintable(where + ": " + room));
            if (!box.detailedText().isEmpty()) {
                QTest::mouseClick(box.ButtonDetails, Qt::LeftButton);
                QVERIFY(box.TextDetails->isVisible());
                QTRY_VERIFY2(outside(box, available).isEmpty(),
                             qPrintable(where + ", details shown: " + outside(box, available)));
                QVERIFY2(box.TextDetails->height() >= QFontMetrics(box.TextDetails->font()).lineSpacing(),
                         qPrintable(where));
                const int mostRows = MessageFit::PaneMostRows * QFontMetrics(box.TextDetails->font()).lineSpacing()
                    + 2 * box.TextDetails->frameWidth()
                    + 2 * int(std::ceil(box.TextDetails->document()->documentMargin()));
                QVERIFY2(box.TextDetails->height() <= mostRows,
                         qPrintable(where + QStringLiteral(": the pane is %1 high").arg(box.TextDetails->height())));
                for (QTextBlock block = box.TextDetails->document()->begin(); block.isValid(); block = block.next())
                    QVERIFY2(block.textDirection() == Qt::LeftToRight, qPrintable(where + ": " + block.text()));
            } else {
                QVERIFY(!box.ButtonDetails->isVisible());
            }
            const QString cut = MessageShown::rowsCut(box);
            QVERIFY2(cut.isEmpty(), qPrintable(where + ": " + cut));
            for (const QString &row : MessageShown::labelText(box).split(QLatin1Char('\n'))) {
                const QString why = notLeftToRight(row, box.LabelText->font());
                QVERIFY2(why.isEmpty(), qPrintable(where + ": " + why));
            }
            const QString untrue = MessageShown::notTold(box, text, details);
            QVERIFY2(untrue.isEmpty(), qPrintable(where + ": " + untrue));
            // At least a line shown wherever one fits.
            if (text.size() < 2000)
                QVERIFY2(MessageShown::countedIn(box.text().section(QLatin1Char('\n'), 0, 0)) < 0, qPrintable(where));
            if (shownAsGiven)
                QCOMPARE(box.text(), QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        }
    }

    // The box Dialogs::message shows fits the screen it is on, and its
    // "Show Details..." shows and hides the pane; Return presses OK.
    void theRealBoxFitsItsScreen()
    {
        const QString text = failureLines(200, 230).join(QLatin1Char('\n'));
        QRect available;
        QList<QRect> frames;
        QStringList states;
        QList<bool> paneShown;
        lookAtTheBox(this, [&](MessageDialog *box) {
            if (!QTest::qWaitForWindowExposed(box))
                return;
            available = box->screen()->availableGeometry();
            frames << box->frameGeometry();
            QTest::mouseClick(box->ButtonDetails, Qt::LeftButton);
            states << box->ButtonDetails->text();
            paneShown << box->TextDetails->isVisible();
            frames << box->frameGeometry();
            QTest::mouseClick(box->ButtonDetails, Qt::LeftButton);
            states << box->ButtonDetails->text();
            paneShown << box->TextDetails->isVisible();
            QTest::keyClick(box, Qt::Key_Return);
        });
        Dialogs::message(nullptr, text);
        QCOMPARE(states, (QStringList{"Hide Details...", "Show Details..."}));
        QCOMPARE(paneShown, (QList<bool>{true, false}));
        QCOMPARE(frames.size(), 2);
        for (const QRect &frame : frames)
            QVERIFY2(outside(frame, available).isEmpty(), qPrintable(outside(frame, available)));
    }

    // However the window system places or sizes a box after it was checked
    // (a window manager that applies Show Details' resize late), the box
    // ends within the available geometry, its frame included.
    void aBoxStaysWithinWhereverItIsPut_data()
    {
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<int>("grown");
        QTest::newRow("moved past the bottom") << QPoint(0, 200) << 0;
        QTest::newRow("moved past the right") << QPoint(300, 0) << 0;
        QTest::newRow("grown past the bottom") << QPoint(0, 0) << 200;
    }

    void aBoxStaysWithinWhereverItIsPut()
    {
        QFETCH(QPoint, moved);
        QFETCH(int, grown);
        const QRect available(0, 32, 800, 568);
        MessageDialog box(nullptr, failureLines(240, 230).join(QLatin1Char('\n')), QString(), available);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setDetailsShown(true);
        QTRY_VERIFY2(outside(box, available).isEmpty(), qPrintable(outside(box, available)));
        // As the window manager would: the window put elsewhere, then told.
        struct Told : QObject
        {
            int times = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->spontaneous() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
                    ++times;
                return false;
            }
        } told;
        box.installEventFilter(&told);
        box.windowHandle()->setGeometry(box.geometry().translated(moved).adjusted(0, 0, 0, grown));
        QTRY_VERIFY(told.times > 0);
        QTRY_VERIFY2(outside(box, available).isEmpty(), qPrintable(outside(box, available)));
    }

    // A window system that keeps telling a box an old place outside the
    // screen (ten times, each after the box moved back) is left to it after
    // a few moves back: the box never moves to and fro. Its moves count
    // again once it shows again or shows its details: it is moved back.
    void aBoxMovesBackAFewTimesAtMost_data()
    {
        QTest::addColumn<bool>("showAgain");
        QTest::newRow("shown again") << true;
        QTest::newRow("details shown") << false;
    }

    void aBoxMovesBackAFewTimesAtMost()
    {
        QFETCH(bool, showAgain);
        const QRect available(0, 32, 800, 568);
        MessageDialog box(nullptr, QStringLiteral("Restart"), QStringLiteral("Details"), available);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTRY_VERIFY2(outside(box, available).isEmpty(), qPrintable(outside(box, available)));
        struct Moves : QObject
        {
            int own = 0;  // the box's moves
            int told = 0; // the places the window system told
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Move)
                    ++(event->spontaneous() ? told : own);
                return false;
            }
        } moves;
        box.installEventFilter(&moves);
        const QRect old = box.geometry().translated(0, 200);
        for (int i = 0; i < 10 && box.geometry() != old; ++i) {
            const int told = moves.told;
            box.windowHandle()->setGeometry(old);
            QTRY_VERIFY(moves.told > told);
        }
        QVERIFY2(moves.own > 0 && moves.own <= 3, qPrintable(QString::number(moves.own)));
        QCOMPARE(box.geometry(), old);

        if (showAgain) {
            box.hide();
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
        } else {
            box.setDetailsShown(true);
        }
        QTRY_VERIFY2(outside(box, available).isEmpty(), qPrintable(outside(box, available)));
    }

    // A box's rows stay readable on a large screen: they wrap at about half
    // its width (not narrower than 480 pixels), wider only for a piece that
    // cannot wrap, which then shows whole on a row where the screen has room
    // for it; on a small screen the box may take the screen's width.
    void rowsStayReadable()
    {
        const std::optional<QFont> loaded = loadedDesktopFont(dejaVuSans(), 10);
        if (!loaded)
            QSKIP("DejaVu Sans is not there");
        const ApplicationFont applied(*loaded);
        const QString folder = QStringLiteral("a_folder_named_for_everything_that_was_kept_in_it_over_the_years_"
                                              "of_the_office_and_of_each_of_its_branches_until_now");
        const int piece = MessageFit::drawnSize(QLatin1Char('/') + folder, *loaded).width();
        const QString wide = QStringLiteral("The help page could not be opened: the system has no program that shows "
                                            "it. Open it in a web browser: /usr/share/%1/TavrelHelp.html")
                                 .arg(folder);
        const int readable = 480; // the narrowest rows, where the screen has room for them
        // What the window's frame and the box's margins take, at most.
        const int sides = 100;
        for (const QRect &available : {QRect(0, 27, 800, 573), QRect(0, 27, 1440, 873), QRect(0, 0, 1920, 1080)}) {
            const QString where = screenName(available);
            const int half = std::max(available.width() / 2, readable);
            const MessageDialog lines(nullptr, failureLines(25, 230).join(QLatin1Char('\n')), QString(), available);
            QVERIFY2(lines.LabelText->width() <= half
                         && lines.LabelText->width() >= std::max((available.width() - sides) / 2, readable),
                     qPrintable(where + QStringLiteral(": %1 wide").arg(lines.LabelText->width())));
            const MessageDialog box(nullptr, wide, QString(), available);
            QVERIFY2(box.LabelText->width() <= std::max(half, piece),
                     qPrintable(where + QStringLiteral(": %1 wide").arg(box.LabelText->width())));
            QVERIFY(box.frameGeometry().width() <= available.width());
            const QStringList rows = MessageShown::labelRows(box);
            if (piece < available.width() - sides)
                QVERIFY2(std::any_of(rows.cbegin(), rows.cend(), [&](const QString &row) { return row.contains(folder); }),
                         qPrintable(where + ": " + rows.join(QLatin1Char('|'))));
        }
    }

    // Assistive technology reads a message box as an alert, as it would the
    // stock one, and is told of it as it shows.
    void aMessageBoxIsAnAlert()
    {
        alertsSent.emplace();
        const auto unwatch = qScopeGuard([] { alertsSent.reset(); });
        const QList<const QObject *> &sent = *alertsSent;
        const QObject *shown = nullptr;
        QAccessible::Role role = QAccessible::NoRole;
        qsizetype sentWhileShown = -1;
        lookAtTheBox(this, [&](MessageDialog *box) {
            shown = box;
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box))
                role = face->role();
            sentWhileShown = sent.size();
        });
        Dialogs::message(nullptr, QStringLiteral("The card could not be saved."));
        QVERIFY(shown);
        QCOMPARE(role, QAccessible::AlertMessage);
        QCOMPARE(sentWhileShown, 1);
        QCOMPARE(sent, QList<const QObject *>{shown});
    }

    // The lines a box once cut, in each desktop font on each screen: every
    // line wraps whole (at spaces; a path wider than the box before its
    // "/"s; a name with no break between its graphemes, each of its rows as
    // full as the width allows, marked letters too), its rows drawn
    // inside the label; the lines that do not fit the screen counted truly
    // and held by the details, each once; the box within its screen with
    // its details shown.
    void aBoxWrapsEveryLineWhole_data() { addDesktopFontRows(); }

    void aBoxWrapsEveryLineWhole()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        struct Case
        {
            QString name;
            QString text;
            QString details;
            bool whole;  // shown whole on every screen
            QString row; // where given, each row of the line after the one ending in it starts with "/"
            bool full = false; // each row that ends inside a word is as full as the width allows
        };
        QList<Case> cases;
            // An export of FIFOs whose names differ only in their middles.
        QStringList refusals;
        for (int i = 13; i <= 37; ++i) {
            const QString name = QStringLiteral("Invoice 2024-01 customer number 000%1.txt").arg(i);
            refusals << QStringLiteral("\"%1\" was not exported: /tmp/fifos/%1 is not a regular file (a FIFO, a "
                                       "socket or a device), which an export never replaces.")
                            .arg(name);
        }
        // A last line that the details do not hold.
        cases << Case{QStringLiteral("25 refusals"),
                      refusals.join(QLatin1Char('\n')) + QStringLiteral("\nThe other 22 cards were exported."),
                      refusals.join(QLatin1Char('\n')), false, QString()};
        const QString projects = QStringLiteral("/home/someone/Documents/Projects/2024/");
        cases << Case{QStringLiteral("the same file"),
                      QStringLiteral("\"report.txt\" was not exported to %1: the card of %2 took that file; this is the "
                                     "card of %3.")
                          .arg(QStringLiteral("/home/someone/Documents/org.tavrel.Tavrel.Exports/report.txt"),
                               projects + QStringLiteral("quarter 1/report.txt"),
                               projects + QStringLiteral("quarter 2/report.txt")),
                      QString(), true, QString()};
        const QString help = QStringLiteral("The help page could not be opened: the system has no program that shows "
                                            "it. Open it in a web browser: ");
        for (const QString &page : {QStringLiteral("/usr/share/tavrel/TavrelHelp/TavrelHelp.html"),
                                    QStringLiteral("/tmp/.mount_TavrelAbCdEf/usr/share/tavrel/TavrelHelp/TavrelHelp.html")})
            cases << Case{QStringLiteral("help"), help + page, QString(), true, QString()};
        QString deep = QStringLiteral("/tmp/.mount_TavrelAbCdEf");
        for (int i = 0; i < 40; ++i)
            deep += QStringLiteral("/a_folder_of_the_program_%1").arg(i);
        cases << Case{QStringLiteral("a path wider than the box"), help + deep + QStringLiteral("/TavrelHelp.html"),
                      QString(), true, QStringLiteral("browser:")};
        // Letters with a combining accent, a letter of two UTF-16 units, and
        // a Devanagari letter with the vowel sign drawn before it.
        const QString name =
            QStringLiteral("Re\u0301sume\u0301\U0001D400\u0915\u093F").repeated(40) + QStringLiteral(".txt");
        cases << Case{QStringLiteral("a name with no break"),
                      QStringLiteral("\"%1\" was not exported: its folder is gone.").arg(name), QString(), true,
                      QString(), true};
        // Letters that each carry eight marks.
        const QString marked = QStringLiteral("a\u0300\u0301\u0302\u0303\u0304\u0306\u0307\u0308").repeated(120);
        cases << Case{QStringLiteral("a name of letters with many marks"),
                      QStringLiteral("\"%1.txt\" was not exported: its folder is gone.").arg(marked), QString(), true,
                      QString(), true};
        // A listed export's two refusals under a path of eight 55-letter
        // folders: the first line takes about 20 rows of a small screen,
        // which has room for it beside a pane of a row.
        QString under = QStringLiteral("/home/someone");
        for (int i = 1; i <= 8; ++i)
            under += QLatin1Char('/') + QStringLiteral("folder%1").arg(i) + QString(48, QLatin1Char('x'));
        const QString deepRefusals = QStringLiteral("\"summary.txt\" was not exported to %1/summary.txt: the card of "
                                                "%1/Summary.txt took that file.\n\"pipe\" was not exported: %1/pipe is "
                                                "not a regular file (a FIFO, a socket or a device), which an export never "
                                                "replaces.")
                                     .arg(under);
        cases << Case{QStringLiteral("a first line of 20 rows"), deepRefusals, deepRefusals, false, QString()};
        for (const Case &each : cases) {
            for (const QRect &available : desktopScreens) {
                const QString where = each.name + QLatin1Char(' ') + screenName(available);
                MessageDialog box(nullptr, each.text, each.details, available);
                box.show();
                QVERIFY(QTest::qWaitForWindowExposed(&box));
                QTRY_VERIFY2(outside(box, available).isEmpty(), qPrintable(where + ": " + outside(box, available)));
                const QString room = roomLeft(box, each.text, available);
                QVERIFY2(room.isEmpty(), qPrintable(where + ": " + room));
                if (!box.detailedText().isEmpty()) {
                    box.setDetailsShown(true);
                    QTRY_VERIFY2(outside(box, available).isEmpty(),
                                 qPrintable(where + ", details shown: " + outside(box, available)));
                }
                const QString cut = MessageShown::rowsCut(box);
                QVERIFY2(cut.isEmpty(), qPrintable(where + ": " + cut));
                const QString untrue = MessageShown::notTold(box, each.text, each.details);
                QVERIFY2(untrue.isEmpty(), qPrintable(where + ": " + untrue));
                const QStringList shown = box.text().split(QLatin1Char('\n'));
                QVERIFY2(MessageShown::countedIn(shown.first()) < 0, qPrintable(where + ": nothing shown"));
                if (each.whole)
                    QCOMPARE(box.text(), each.text);
                QList<QStringList> rowsOf;
                QVERIFY(MessageShown::rowsNotLines(MessageShown::labelRows(box), shown, &rowsOf).isEmpty());
                for (const QString &row : rowsOf.first()) {
                    // Never inside a letter: before its accent or vowel sign, or
                    // between the two units of one.
                    QVERIFY2(!row.isEmpty() && !row.front().isMark() && !row.front().isLowSurrogate(),
                             qPrintable(where + ": " + row));
                }
                if (each.full) {
                    // A row that ends inside the name holds all it can: with
                    // the next row's first letter (marks and all) it is wider
                    // than the text.
                    const QString &line = shown.first();
                    const QStringList &rows = rowsOf.first();
                    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
                    qsizetype at = 0;
                    for (qsizetype k = 0; k + 1 < rows.size(); ++k) {
                        at += rows.at(k).size();
                        if (line.at(at).isSpace()) {
                            while (at < line.size() && line.at(at).isSpace())
                                ++at;
                            continue;
                        }
                        graphemes.setPosition(at);
                        const QString more = rows.at(k) + line.mid(at, graphemes.toNextBoundary() - at);
                        QVERIFY2(MessageFit::drawnSize(more, box.LabelText->font()).width() > box.LabelText->width(),
                                 qPrintable(where + QStringLiteral(": a row of %1 characters, %2 wide, in %3")
                                                        .arg(rows.at(k).size())
                                                        .arg(MessageFit::drawnSize(rows.at(k), box.LabelText->font()).width())
                                                        .arg(box.LabelText->width())));
                    }
                }
                if (each.row.isEmpty())
                    continue;
                const QStringList &rows = rowsOf.first();
                const auto words = std::find_if(rows.cbegin(), rows.cend(),
                                                [&](const QString &row) { return row.endsWith(each.row); });
                QVERIFY2(words != rows.cend() && rows.cend() - words > 2, qPrintable(where));
                for (auto row = words + 1; row != rows.cend(); ++row)
                    QVERIFY2(row->startsWith(QLatin1Char('/')), qPrintable(where + ": " + *row));
            }
        }
    }

    // A path with a Hebrew folder and an Arabic one inside it reads in its
    // order whatever the box's width: on each row that holds both, the
    // Hebrew folder left of the Arabic one, each folder's letters right to
    // left.
    void aPathReadsInItsOrder()
    {
        const std::optional<QFont> loaded = loadedDesktopFont(dejaVuSans(), 10);
        if (!loaded)
            QSKIP("DejaVu Sans is not there");
        const ApplicationFont applied(*loaded);
        const QString hebrew =
            QStringLiteral("\u05de\u05e1\u05de\u05db\u05d9\u05dd\u05d7\u05e9\u05d5\u05d1\u05d9\u05dd").repeated(2);
        const QString arabic = QStringLiteral("\u0627\u0644\u0645\u0633\u062a\u0646\u062f\u0627\u062a");
        const QString line = QStringLiteral("\"n.txt\" was not exported: /home/%1/%2/n.txt is not a regular "
                                            "file (a FIFO, a socket or a device), which an export never replaces.")
                                 .arg(hebrew, arabic);
        // 1 Hebrew, 2 Arabic, 0 any other.
        const auto script = [](QChar letter) {
            if (letter.unicode() >= 0x0590 && letter.unicode() < 0x0600)
                return 1;
            return letter.unicode() >= 0x0600 && letter.unicode() < 0x0700 ? 2 : 0;
        };
        int both = 0;
        for (int width = 300; width <= 1200; width += 6) {
            const MessageDialog box(nullptr, line, QString(), QRect(0, 0, width, 600));
            for (const QString &drawn : MessageShown::labelText(box).split(QLatin1Char('\n'))) {
                QTextLayout layout(drawn, box.LabelText->font());
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                // The runs of Hebrew or Arabic letters, in the row's order.
                QList<std::pair<qsizetype, qsizetype>> runs;
                for (qsizetype i = 0; i < drawn.size(); ++i) {
                    if (script(drawn.at(i)) == 0)
                        continue;
                    if (!runs.isEmpty() && runs.last().second == i)
                        ++runs.last().second;
                    else
                        runs.append({i, i + 1});
                }
                const QString where = QStringLiteral("at %1: %2").arg(width).arg(drawn);
                for (const auto &[from, to] : runs) {
                    if (to - from > 1)
                        QVERIFY2(drawnAt(layout, from, 1).left() >= drawnAt(layout, to - 1, 1).right() - 0.5,
                                 qPrintable(where));
                }
                for (qsizetype i = 0; i + 1 < runs.size(); ++i) {
                    const auto [from, to] = runs.at(i);
                    const auto [nextFrom, nextTo] = runs.at(i + 1);
                    ++both;
                    QVERIFY2(drawnAt(layout, nextFrom, nextTo - nextFrom).left()
                                 >= drawnAt(layout, from, to - from).right() - 0.5,
                             qPrintable(where));
                }
            }
        }
        QVERIFY(both > 0);
    }

    // Assistive technology reads a box's text as it is shown: its lines
    // whole, not its rows, without the marks that keep its lines left to
    // right, and without the "\r" of a "\r\n".
    void assistiveTechnologyReadsTheTextAsShown()
    {
        const QString text = QStringLiteral("Restart\r\n\r\n\"\u05d4\u05e2\u05e8\u05d5\u05ea.txt\" was not exported: "
                                            "/home/someone/\u05de\u05e1\u05de\u05db\u05d9\u05dd/n.txt is gone");
        const QString lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QRect &available : {QRect(0, 27, 1024, 741), QRect(0, 0, 200, 600)}) {
            const MessageDialog box(nullptr, text, QString(), available);
            QCOMPARE(box.text(), lines);
            QVERIFY(MessageShown::labelText(box).contains(QChar(0x200E)));
            QCOMPARE(MessageShown::labelText(box).count(QLatin1Char('\n')) > 2, available.width() < 1024);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box.LabelText);
            QVERIFY(face);
            QCOMPARE(face->role(), QAccessible::StaticText);
            QCOMPARE(face->text(QAccessible::Name), lines);
        }

        // The details pane reads its lines as given, a path's folders drawn
        // in their order with marks it does not read; its places are theirs.
        const QString details = QStringLiteral("Not exported:\nhome/2024_\u05d0\u05e8\u05db\u05d9\u05d5\u05df/"
                                               "\u05de\u05e1\u05de\u05db\u05d9\u05dd/summary.txt");
        MessageDialog box(nullptr, text, details, QRect(0, 27, 1024, 741));
        box.setDetailsShown(true);
        QVERIFY(box.TextDetails->toPlainText().contains(QChar(0x200E)));
        QAccessibleInterface *pane = QAccessible::queryAccessibleInterface(box.TextDetails);
        QVERIFY(pane);
        QCOMPARE(pane->role(), QAccessible::EditableText);
        QVERIFY(pane->state().readOnly);
        QCOMPARE(pane->text(QAccessible::Value), details);
        QAccessibleTextInterface *read = pane->textInterface();
        QVERIFY(read);
        QCOMPARE(read->characterCount(), int(details.size()));
        QCOMPARE(read->text(0, read->characterCount()), details);
        const int folder = int(details.indexOf(QStringLiteral("2024")));
        const int file = int(details.indexOf(QStringLiteral("summary")));
        read->setSelection(0, folder, file);
        int start = -1;
        int end = -1;
        read->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(folder, file));
        QCOMPARE(box.TextDetails->textCursor().selectedText().remove(QChar(0x200E)), details.mid(folder, file - folder));
        read->setCursorPosition(file);
        QCOMPARE(read->cursorPosition(), file);
    }

    // The first box of a process reads as every later one does (its text
    // views once asked for their interfaces before the box's were there, and
    // kept the stock text edit's): an alert whose text is a static text
    // named with its lines as given, and whose details pane reads its lines
    // as given, without the marks either draws.
    void theFirstBoxReadsAsEveryOther()
    {
        const QString text = QStringLiteral("Restart\n\n\"\u05d4\u05e2\u05e8\u05d5\u05ea.txt\" was not exported: "
                                            "/home/someone/\u05de\u05e1\u05de\u05db\u05d9\u05dd/n.txt is gone");
        const QString details = QStringLiteral("Not exported:\nhome/2024_\u05d0\u05e8\u05db\u05d9\u05d5\u05df/summary.txt");
        QProcess child;
        child.start(QStringLiteral(TAVREL_MESSAGE_CHILD), {text, details});
        const auto ended = qScopeGuard([&child] {
            child.kill();
            child.waitForFinished(StateWaitMs);
        });
        QVERIFY(child.waitForFinished(StateWaitMs));
        QVERIFY2(child.exitCode() == 0, qPrintable(QStringLiteral("exit code %1: ").arg(child.exitCode())
                                                   + QString::fromUtf8(child.readAllStandardError())));
        const QByteArray said = child.readAllStandardOutput();
        const QJsonObject read = QJsonDocument::fromJson(said).object();
        QVERIFY2(!read.isEmpty(), said.constData());
        QCOMPARE(read.value("boxRole").toInt(), int(QAccessible::AlertMessage));
        QCOMPARE(read.value("textRole").toInt(), int(QAccessible::StaticText));
        QCOMPARE(read.value("textName").toString(), text);
        QCOMPARE(read.value("textChildren").toInt(), 0);
        QCOMPARE(read.value("paneRole").toInt(), int(QAccessible::EditableText));
        QCOMPARE(read.value("paneText").toString(), details);
    }

    // Assistive technology (a magnifier, a review cursor) finds each of the
    // details pane's characters where its glyph is drawn, as a stock pane
    // tells it: as wide as the glyph, as high as the font, on its row;
    // the characters of a right-to-left folder too, and those of a pane
    // scrolled to its end.
    void theDetailsPaneTellsWhereEachCharacterIs()
    {
        const std::optional<QFont> loaded = loadedDesktopFont(dejaVuSans(), 10);
        if (!loaded)
            QSKIP("DejaVu Sans is not there");
        const ApplicationFont applied(*loaded);
        const QString details =
            QStringLiteral("Not exported:\nhome/2024_\u05d0\u05e8\u05db\u05d9\u05d5\u05df/Notes.txt\nWorld");
        MessageDialog box(nullptr, QStringLiteral("Three files"), details, QRect(0, 27, 1024, 741));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setDetailsShown(true);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box.TextDetails);
        QVERIFY(face && face->textInterface());
        QAccessibleTextInterface *pane = face->textInterface();
        // A stock pane of the first line, which holds no marks.
        QPlainTextEdit stock(details.section(QLatin1Char('\n'), 0, 0));
        stock.setFont(box.TextDetails->font());
        stock.resize(box.TextDetails->size());
        stock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stock));
        QAccessibleTextInterface *stockText = QAccessible::queryAccessibleInterface(&stock)->textInterface();
        QVERIFY(stockText);
        const QFontMetrics metrics(box.TextDetails->font());
        const QPoint origin = box.TextDetails->viewport()->mapToGlobal(QPoint());
        const QPoint stockOrigin = stock.viewport()->mapToGlobal(QPoint());
        for (int offset = 0; offset < details.size(); ++offset) {
            const QChar character = details.at(offset);
            if (character == QLatin1Char('\n'))
                continue;
            const QRect at = pane->characterRect(offset);
            QString where = QStringLiteral("%1 at %2: ").arg(character).arg(offset);
            QDebug(&where) << at;
            QVERIFY2(std::abs(at.width() - metrics.horizontalAdvance(character)) <= 1, qPrintable(where));
            QCOMPARE(at.height(), metrics.height());
            QVERIFY2(QRect(origin, box.TextDetails->viewport()->size()).contains(at), qPrintable(where));
            const int row = int(details.left(offset).count(QLatin1Char('\n')));
            QVERIFY2(std::abs(at.center().y() - origin.y() - (row * metrics.lineSpacing() + metrics.lineSpacing() / 2))
                         <= metrics.lineSpacing() / 2,
                     qPrintable(where));
            if (character.direction() == QChar::DirL)
                QCOMPARE(pane->offsetAtPoint(QPoint(at.left() + at.width() / 4, at.center().y())), offset);
            if (row == 0) { // (the stock pane leaves out the document's margin above its rows)
                const QRect stockAt = stockText->characterRect(offset).translated(-stockOrigin);
                QCOMPARE(std::tuple(at.left() - origin.x(), at.width(), at.height()),
                         std::tuple(stockAt.left(), stockAt.width(), stockAt.height()));
            }
        }

        // Scrolled to its end, the pane tells where the end of its last line
        // is drawn now: a line wrapped in more rows than the pane shows,
        // whose first rows are scrolled past.
        const QString longLine = QStringLiteral("home/notes/") + QStringLiteral("a_long_file_name_").repeated(200);
        MessageDialog scrolled(nullptr, QStringLiteral("2 files"),
                               QStringLiteral("home/notes/first.txt\n") + longLine, QRect(0, 27, 1024, 741));
        scrolled.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scrolled));
        scrolled.setDetailsShown(true);
        QScrollBar *bar = scrolled.TextDetails->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QVERIFY(bar->value() > 0);
        QAccessibleTextInterface *scrolledPane =
            QAccessible::queryAccessibleInterface(scrolled.TextDetails)->textInterface();
        QVERIFY(scrolledPane);
        const QRect view(scrolled.TextDetails->viewport()->mapToGlobal(QPoint()),
                         scrolled.TextDetails->viewport()->size());
        for (int offset = scrolledPane->characterCount() - 40; offset < scrolledPane->characterCount(); ++offset) {
            const QRect at = scrolledPane->characterRect(offset);
            QString where = QStringLiteral("%1 at %2: ").arg(scrolledPane->text(offset, offset + 1)).arg(offset);
            QDebug(&where) << at << view;
            QVERIFY2(view.contains(at), qPrintable(where));
            QCOMPARE(scrolledPane->offsetAtPoint(QPoint(at.left() + at.width() / 4, at.center().y())), offset);
        }
    }

    // What is copied from a box is its lines as given, whatever rows and
    // marks it shows them in: a help line whose path holds right-to-left
    // folders and a hyphenated name wider than the box, wrapped on a small
    // screen, and a name that holds a mark of its own. Copied whole with
    // the keys and after a selection with the mouse (the selection too,
    // where the system has one), and two rows at a time, whole and from
    // their middles, through what a copy and a drag take. The details pane
    // draws a path's right-to-left folders in their order, its file name
    // last, and copies its lines as given too.
    void copiedTextIsTheLinesAsGiven()
    {
        const std::optional<QFont> loaded = loadedDesktopFont(dejaVuSans(), 10);
        if (!loaded)
            QSKIP("DejaVu Sans is not there");
        const ApplicationFont applied(*loaded);
        const QChar mark(0x200E);
        const QString line = QStringLiteral(
            "The help page could not be opened: the system has no program that shows it. Open it in a web browser: "
            "/tmp/.mount_TavrelAbCdEf/tavrel-home-abcd1234/apps/\u05ea\u05d5\u05db\u05e0\u05d9\u05d5\u05ea/"
            "\u05db\u05dc\u05d9\u05dd-\u05de\u05e9\u05e8\u05d3\u05d9\u05d9\u05dd/"
            "pages-kept-for-the-office-and-for-each-of-its-branches-until-the-day-they-are-read/TavrelHelp.html");
        const QString named = QStringLiteral("\"\u05d3\u05d5\u05d7%1.txt\" was not exported: its folder is gone").arg(mark);
        const QString text = line + QStringLiteral("\n\n") + named;
        const QString path = QStringLiteral("home/2024_\u05d0\u05e8\u05db\u05d9\u05d5\u05df/\u05d3\u05d5\u05d7\u05d5\u05ea_"
                                            "\u05e8\u05d1\u05e2\u05d5\u05e0\u05d9\u05d9\u05dd/\u05de\u05e1\u05de\u05db"
                                            "\u05d9\u05dd/summary.txt");
        const QString details = QStringLiteral("Not exported:\n") + path;
        MessageDialog box(nullptr, text, details, QRect(0, 27, 800, 573));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.text(), text);
        QClipboard *clipboard = QGuiApplication::clipboard();
        MessageText *label = box.LabelText;

        // The line's rows and where each starts in it.
        QList<QStringList> rowsOf;
        QVERIFY(MessageShown::rowsNotLines(MessageShown::labelRows(box), QString(text).remove(mark).split('\n'),
                                           &rowsOf)
                    .isEmpty());
        const QStringList rows = rowsOf.first();
        QList<qsizetype> starts;
        for (qsizetype at = 0; const QString &row : rows) {
            starts << at;
            at += row.size();
            while (at < line.size() && line.at(at).isSpace())
                ++at;
        }
        bool inName = false; // a row ends inside the hyphenated name
        for (qsizetype k = 0; k + 1 < rows.size(); ++k)
            inName = inName || (rows.at(k).endsWith('-') && rows.at(k + 1).at(0).isLetter());
        QVERIFY2(inName, qPrintable(rows.join('|')));
        QVERIFY(MessageShown::labelText(box).contains(QStringLiteral("/%1\u05ea").arg(mark)));
        // The shown position of the row's `at`th character, past the marks the box added.
        const auto shownAt = [&](qsizetype row, qsizetype at) {
            const QTextBlock block = label->document()->findBlockByNumber(int(row));
            const QString shown = block.text();
            qsizetype i = 0;
            for (qsizetype seen = 0; i < shown.size() && (seen < at || shown.at(i) == mark); ++i) {
                if (shown.at(i) != mark)
                    ++seen;
            }
            return block.position() + i;
        };
        for (qsizetype k = 0; k + 1 < rows.size(); ++k) {
            for (const bool middles : {false, true}) {
                const qsizetype from = middles ? rows.at(k).size() / 2 : 0;
                const qsizetype to = middles ? rows.at(k + 1).size() / 2 : rows.at(k + 1).size();
                QTextCursor selection = label->textCursor();
                selection.setPosition(int(shownAt(k, from)));
                selection.setPosition(int(shownAt(k + 1, to)), QTextCursor::KeepAnchor);
                label->setTextCursor(selection);
                const std::unique_ptr<QMimeData> copied(label->createMimeDataFromSelection());
                QCOMPARE(copied->text(), line.mid(starts.at(k) + from, starts.at(k + 1) + to - starts.at(k) - from));
            }
        }

        // The keys copy the whole text; so does a selection with the mouse.
        clipboard->clear();
        label->setFocus();
        QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), text);
        clipboard->clear();
        const QPoint end(label->width() - 1, label->height() - 1);
        label->moveCursor(QTextCursor::Start); // nothing selected: a press starts a selection, not a drag
        QTest::mousePress(label->viewport(), Qt::LeftButton, {}, QPoint(0, 2));
        QTest::mouseMove(label->viewport(), end);
        QTest::mouseRelease(label->viewport(), Qt::LeftButton, {}, end);
        QCOMPARE(label->textCursor().selectedText().size(), MessageShown::labelText(box).size());
        if (clipboard->supportsSelection())
            QCOMPARE(clipboard->text(QClipboard::Selection), text);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), text);

        // The pane: the path drawn folder by folder from the left, then copied.
        box.setDetailsShown(true);
        MessageDetails *pane = box.TextDetails;
        QCOMPARE(box.detailedText(), details);
        const QTextBlock block = pane->document()->findBlockByNumber(1);
        pane->document()->documentLayout()->blockBoundingRect(block); // laid out
        QTextLayout *layout = block.layout();
        QCOMPARE(layout->lineCount(), 1);
        QRectF before;
        for (qsizetype from = 0; from < block.text().size();) {
            qsizetype to = block.text().indexOf('/', from);
            if (to < 0)
                to = block.text().size();
            const QRectF at = drawnAt(*layout, from, to - from);
            QVERIFY2(before.isNull() || at.left() >= before.right() - 0.5,
                     qPrintable(QStringLiteral("\"%1\" is drawn left of what comes before it").arg(block.text().mid(from, to - from))));
            before = at;
            from = to + 1;
        }
        QTextCursor selection(block);
        selection.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        pane->setTextCursor(selection);
        const std::unique_ptr<QMimeData> copied(pane->createMimeDataFromSelection());
        QCOMPARE(copied->text(), path);
        clipboard->clear();
        pane->setFocus();
        pane->selectAll();
        QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), details);
    }

    // A selection of the box's text, cleared by a click, leaves no trace on
    // the screen: what the window shows (not a fresh drawing of it) holds
    // the selection's colour while the text is selected, and none of it
    // once the click cleared it.
    void aClearedSelectionLeavesNoTrace()
    {
        const std::optional<QFont> loaded = loadedDesktopFont(dejaVuSans(), 10);
        if (!loaded)
            QSKIP("DejaVu Sans is not there");
        const ApplicationFont applied(*loaded);
        // Rows narrower than the box (as wide as its title needs).
        MessageDialog box(nullptr, QStringLiteral("The card could not be saved.\nRestart"), QString(),
                          QRect(0, 27, 1024, 741));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.activateWindow();
        MessageText *text = box.LabelText;
        // The pixels of the selection's colour that the window shows over the text.
        const auto selected = [&] {
            const QImage shown = box.screen()->grabWindow(box.winId()).toImage();
            const QRect area(text->viewport()->mapTo(&box, QPoint()), text->viewport()->size());
            const QPalette &colours = text->palette();
            const QList<QRgb> highlights = {colours.color(QPalette::Active, QPalette::Highlight).rgb(),
                                            colours.color(QPalette::Inactive, QPalette::Highlight).rgb()};
            int count = 0;
            for (int y = area.top(); y <= area.bottom() && y < shown.height(); ++y) {
                for (int x = area.left(); x <= area.right() && x < shown.width(); ++x)
                    count += highlights.contains(shown.pixel(x, y) | 0xff000000u) ? 1 : 0;
            }
            return count;
        };
        text->setFocus();
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(text->textCursor().hasSelection());
        QTRY_VERIFY(selected() > 0);
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!text->textCursor().hasSelection());
        QTRY_COMPARE(selected(), 0);
    }

    // A line is measured as the label draws it, in each desktop font: its
    // rows as tall as the label lays them out (their leading included),
    // its width reaching past the ink of its last letter.
    void aLineIsMeasuredAsDrawn_data() { addDesktopFontRows(); }

    void aLineIsMeasuredAsDrawn()
    {
        DESKTOP_FONT(font);
        const QStringList lines = {QStringLiteral("Restart"), QStringLiteral("Permission denied: staff"),
                                   QStringLiteral("\"notes.txt\" was not exported: its folder is gone, of"),
                                   QStringLiteral("Wolf"), QStringLiteral("a brief")};
        QStringList rows;
        int height = 0;
        while (rows.size() < 20) {
            rows << lines.at(rows.size() % lines.size());
            height += MessageFit::drawnSize(rows.last(), font).height();
        }
        QLabel label(rows.join(QLatin1Char('\n')));
        label.setFont(font);
        label.setTextFormat(Qt::PlainText);
        QVERIFY2(label.sizeHint().height() <= height,
                 qPrintable(QStringLiteral("%1 > %2").arg(label.sizeHint().height()).arg(height)));
        for (const QString &line : lines) {
            label.setText(line);
            label.resize(label.sizeHint() + QSize(32, 0));
            QImage drawn(label.size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            label.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
            int right = -1;
            for (int y = 0; y < drawn.height(); ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
                for (int x = right + 1; x < drawn.width(); ++x) {
                    if (qAlpha(row[x]) != 0)
                        right = x;
                }
            }
            const int width = MessageFit::drawnSize(line, font).width();
            QVERIFY2(right < width,
                     qPrintable(QStringLiteral("%1: ink to %2, measured %3").arg(line).arg(right).arg(width)));
        }
    }

    // The real file chooser, answered by choosing two files in a folder:
    // they come back, and no file under the user's home or configuration
    // folder names the folder they came from (Qt's chooser would write its
    // history to QtProject.conf there).
    void theFileChooserKeepsNoHistory()
    {
        QTemporaryDir home;
        QTemporaryDir files;
        QVERIFY(home.isValid() && files.isValid());
        const QString folder = files.filePath(QStringLiteral("PrivateImportFolder"));
        QVERIFY(QDir().mkpath(folder));
        const QStringList chosen = {folder + QStringLiteral("/one.txt"), folder + QStringLiteral("/two.txt")};
        for (const QString &path : chosen) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString config = home.filePath(QStringLiteral(".config"));
        QVERIFY(QDir().mkpath(config));
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        // Where Qt keeps user settings by default, whatever it read earlier.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);

        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            chooser->setDirectory(folder);
            chooser->selectFile(QStringLiteral("\"one.txt\" \"two.txt\""));
            answered = true;
            static_cast<QDialog *>(chooser)->accept(); // its own accept(), which takes the typed names
        });
        Dialogs::OpenFilesRequest request;
        request.title = QStringLiteral("Import");
        request.actionButton = QStringLiteral("Import");
        request.cancelButton = QStringLiteral("Cancel");
        request.startFolder = files.path();
        QStringList got = Dialogs::openFiles(nullptr, request);
        QVERIFY(answered);
        std::sort(got.begin(), got.end());
        QCOMPARE(got, chosen);

        QDirIterator written(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (written.hasNext()) {
            QFile file(written.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("PrivateImportFolder"), qPrintable(file.fileName()));
        }
        QVERIFY(!QFile::exists(config + QStringLiteral("/QtProject.conf")));
        qputenv("HOME", oldHome);
        qunsetenv("XDG_CONFIG_HOME");
    }

    // The real file chooser lists a file without an extension, its icon and
    // type shown, and never opens it: closing a descriptor of it would end
    // the locks the process holds on it (the card store's, in its folder).
    // (After the test above: the chooser sends the settings files away once
    // in a process.)
    void theFileChooserOpensNoFileItLists()
    {
        QTemporaryDir files;
        QVERIFY(files.isValid());
        const QString path = files.filePath(QStringLiteral("tavrelV3a"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'));
        }
        const int held = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(held >= 0);
        const auto closing = qScopeGuard([held] { ::close(held); });
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        QCOMPARE(::fcntl(held, F_SETLK, &lock), 0);
        QVERIFY(lockSeenElsewhere(path, 0, 1));
        const OpenWatch watch(path);
        QVERIFY(watch.ok);

        QString shownType;
        QTimer::singleShot(0, this, [&] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            const auto rejecting = qScopeGuard([chooser] { chooser->reject(); });
            chooser->setViewMode(QFileDialog::Detail);
            auto *model = chooser->findChild<QFileSystemModel *>();
            QVERIFY(model);
            // The type comes from the chooser's folder reader, with the icon.
            QTRY_VERIFY_WITH_TIMEOUT(!model->type(model->index(path)).isEmpty(), 20000);
            shownType = model->type(model->index(path));
            const QModelIndex row = model->index(path);
            for (int column = 0; column < model->columnCount(row.parent()); ++column) {
                model->data(row.siblingAtColumn(column), Qt::DecorationRole);
                model->data(row.siblingAtColumn(column), Qt::DisplayRole);
            }
            chooser->grab();
        });
        Dialogs::OpenFilesRequest request;
        request.title = QStringLiteral("Import");
        request.actionButton = QStringLiteral("Import");
        request.cancelButton = QStringLiteral("Cancel");
        request.startFolder = files.path();
        QVERIFY(Dialogs::openFiles(nullptr, request).isEmpty());
        QVERIFY(!shownType.isEmpty());
        QVERIFY(!watch.opened());
        QVERIFY(lockSeenElsewhere(path, 0, 1));
    }
};

QObject *makeDialogsTest()
{
    return new DialogsTest;
}

#include "tst_dialogs.moc"
