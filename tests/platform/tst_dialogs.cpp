#include "DesktopFonts.h"
#include "FileProbes.h"
#include "platform/Dialogs.h"
#include "platform/MessageDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QtEndian>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <functional>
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

// The lines as the export lists them: each cut to 200 characters, 20 at most.
QString listed(const QStringList &lines)
{
    QStringList shown;
    for (qsizetype i = 0; i < lines.size() && i < 20; ++i) {
        const QString &line = lines.at(i);
        shown << (line.size() > 200 ? line.left(100) + QChar(0x2026) + line.right(99) : line);
    }
    if (lines.size() > 20)
        shown << QStringLiteral("\u2026 and %1 more").arg(lines.size() - 20);
    return shown.join(QLatin1Char('\n'));
}

// Whether `shown` is `whole` with parts left out at its ellipses: its parts
// about them in order, the first at the start and the last at the end.
bool shortenedFrom(const QString &shown, const QString &whole)
{
    if (shown == whole)
        return true;
    const QStringList parts = shown.split(QChar(0x2026));
    if (parts.size() < 2 || !whole.startsWith(parts.first()) || !whole.endsWith(parts.last()))
        return false;
    qsizetype at = parts.first().size();
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        at = whole.indexOf(parts.at(i), at);
        if (at < 0)
            return false;
        at += parts.at(i).size();
    }
    return at + parts.last().size() <= whole.size();
}

// Whether the line, or the line it was shortened from, is one of the lines.
bool toldWhole(const QString &line, const QStringList &lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &whole) { return shortenedFrom(line, whole); });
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

// Why the label's rows, drawn as the label draws them, do not all lie whole
// inside it (or it inside the box), or nothing: its twin, given more room,
// draws no ink outside the label's size.
QString rowsCut(const MessageDialog &box)
{
    const QLabel &label = *box.LabelText;
    QString why;
    if (!box.rect().contains(label.geometry())) {
        QDebug(&why) << "the label" << label.geometry() << "is not within the box" << box.rect();
        return why;
    }
    QLabel twin;
    twin.setFont(label.font());
    twin.setTextFormat(label.textFormat());
    twin.setTextInteractionFlags(label.textInteractionFlags());
    twin.setLayoutDirection(label.layoutDirection());
    twin.setAlignment(label.alignment());
    twin.setText(label.text());
    twin.resize(label.size() + QSize(64, 64));
    QImage drawn(twin.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    twin.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QPoint topLeft(drawn.width(), drawn.height());
    QPoint bottomRight(-1, -1);
    for (int y = 0; y < drawn.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            topLeft = QPoint(std::min(topLeft.x(), x), std::min(topLeft.y(), y));
            bottomRight = QPoint(std::max(bottomRight.x(), x), std::max(bottomRight.y(), y));
        }
    }
    const QRect ink(topLeft, bottomRight);
    if (ink.isValid() && !label.contentsRect().contains(ink))
        QDebug(&why) << "ink" << ink << "outside the label's" << label.contentsRect();
    return why;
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

// What a shortened line of that form keeps, where it can: its card's name
// and its reason.
QStringList exportLineKeeps(const QString &name, int form)
{
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    switch (form) {
    case 0:
        return {quoted, QStringLiteral(": the file could not be created: Permission denied")};
    case 1:
        return {quoted, QStringLiteral(": the card of /"), QStringLiteral(" took that file; this is the card of /")};
    default:
        return {quoted, QStringLiteral(" is the card store, which an export never writes over.")};
    }
}

// The screens a box is looked at on, each with a panel along its top.
const QList<QRect> desktopScreens = {QRect(0, 27, 800, 573), QRect(0, 27, 1024, 741), QRect(0, 27, 1440, 873)};

QString screenName(const QRect &available)
{
    return QStringLiteral("on %1x%2").arg(available.width()).arg(available.height() + available.top());
}

// The lines a box shows of `text` on the screen.
QStringList shownLines(const QString &text, const QRect &available)
{
    const MessageDialog box(nullptr, text, QString(), available);
    return box.text().split(QLatin1Char('\n'));
}

// Whether the parts come in `text` in this order, none before `from`.
bool inOrder(const QString &text, qsizetype from, const QStringList &parts)
{
    for (const QString &part : parts) {
        from = text.indexOf(part, from);
        if (from < 0)
            return false;
        from += part.size();
    }
    return true;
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
    // shown, on screens small and large: each line of its text on one row,
    // drawn whole inside the box whatever its script and however tall its
    // fallback font, read left to right; every line of the text shown whole
    // or in the details whole, and the details given kept whole; lines left
    // out said in a last row; a shortened line keeps its card's name and its
    // reason where the screen is wide enough; the pane within its rows. The
    // box is an alert to assistive technology.
    void aMessageFitsItsScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::addColumn<bool>("shownAsGiven");   // on every screen
        QTest::addColumn<bool>("detailsAsGiven"); // where every line of the text shows
        QTest::addColumn<QStringList>("keeps");   // what every line shown keeps whole...
        QTest::addColumn<int>("keepsFrom");       // ...on screens this wide and wider
        QTest::addColumn<bool>("tall");           // Arabic and Hebrew in a taller fallback font
        const auto add = [](const char *name, const QString &text, const QString &details, bool shownAsGiven,
                            bool detailsAsGiven, const QStringList &keeps = {}, int keepsFrom = 0,
                            bool tall = false) {
            QTest::newRow(name) << text << details << shownAsGiven << detailsAsGiven << keeps << keepsFrom << tall;
        };
        const QString join = QStringLiteral("\n");
        QStringList shortLines;
        QStringList longLines;
        for (int i = 1; i <= 200; ++i)
            shortLines << QStringLiteral("card %1.txt was not imported: it is empty").arg(i);
        for (int i = 1; i <= 3; ++i)
            longLines << failureLine(i, 1200);
        const QString huge = failureLine(1, 5000);
        add("one word", "Restart", QString(), true, false);
        add("two lines with details", "Two files" + join + "not written", "a.txt\nb.txt", true, true);
        add("60 short lines", shortLines.mid(0, 60).join(join), QString(), false, false);
        add("60 short lines with details", shortLines.mid(0, 60).join(join), shortLines.mid(0, 60).join(join), false,
            true);
        add("3 lines of 1200 characters", longLines.join(join), QString(), false, false);
        add("25 lines of 230 characters", failureLines(25, 230).join(join), QString(), false, false);
        add("25 lines of 230 characters, listed", listed(failureLines(25, 230)), failureLines(25, 230).join(join),
            false, true);
        add("26 failures, listed", listed(failureLines(26, 230)), failureLines(26, 230).join(join), false, true);
        add("200 lines", shortLines.join(join), QString(), false, false);
        add("200 lines with details", shortLines.join(join), failureLines(200, 230).join(join), false, false);
        add("a line of 5000 characters", huge, QString(), false, false);
        add("a line of 5000 characters with details", huge, huge + join + huge, false, false);
        add("a short text with 200 lines of details", "200 files were not written.",
            failureLines(200, 230).join(join), true, true);
        // Where a cut in the line's middle drew its last letter past the
        // label's edge, on 800x600.
        const QString exports = QStringLiteral("/home/someone/Documents/org.tavrel.Tavrel.Exports/");
        QStringList clipped;
        for (const QString &card : {QStringLiteral("photo of the garden.jpg"), QStringLiteral("Notes about the project.txt")})
            clipped << exportLine(card, exports + card, 0);
        add("a last letter once clipped", clipped.join(join), QString(), false, false,
            {QStringLiteral(": the file could not be created: Permission denied")}, 800);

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
                // The same-file line's three paths keep what tells them apart
                // first: at 800 pixels its name may give way.
                const QByteArray name = QByteArray(script.name) + ", " + forms[form];
                add(name.constData(), message(script, form), QString(), false, false,
                    exportLineKeeps(script.card, form), form == 1 ? 1024 : 800);
            }
        }
        for (const Script &script : scripts.mid(1, 2)) {
            const QByteArray name = QByteArray(script.name) + " in a taller fallback font";
            add(name.constData(), message(script, 0), QString(), false, false, exportLineKeeps(script.card, 0), 800,
                true);
        }
    }

    void aMessageFitsItsScreen()
    {
        QFETCH(QString, text);
        QFETCH(QString, details);
        QFETCH(bool, shownAsGiven);
        QFETCH(bool, detailsAsGiven);
        QFETCH(QStringList, keeps);
        QFETCH(int, keepsFrom);
        QFETCH(bool, tall);
        std::optional<TallFallbackFont> tallFont;
        if (tall) {
            QVERIFY(!tallFallbackFamily().isEmpty());
            tallFont.emplace();
            const QLabel probe(text.section(QLatin1Char('\n'), 0, 0));
            QVERIFY2(probe.sizeHint().height() > QFontMetrics(probe.font()).lineSpacing(),
                     "the fallback font's rows are not taller");
        }
        const QStringList given = text.split(QLatin1Char('\n'));
        // Each with a panel along its top.
        const QList<QRect> screens = {QRect(0, 27, 640, 453),   QRect(0, 27, 800, 573),  QRect(0, 27, 1024, 741),
                                      QRect(0, 27, 1366, 741),  QRect(0, 27, 1440, 873), QRect(0, 27, 1920, 1053),
                                      QRect(1920, 0, 1280, 1024)};
        for (const QRect &available : screens) {
            const QString where = QStringLiteral("on %1x%2").arg(available.width()).arg(available.height());
            MessageDialog box(nullptr, text, details, available);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&box);
            QVERIFY(face);
            QCOMPARE(face->role(), QAccessible::AlertMessage);
            QTRY_VERIFY2(outside(box, available).isEmpty(), qPrintable(where + ": " + outside(box, available)));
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

            const QStringList shown = box.text().split(QLatin1Char('\n'));
            const QStringList inDetails = box.detailedText().split(QLatin1Char('\n'));
            const QFont font = box.LabelText->font();
            const QFontMetrics metrics(font);
            for (const QString &line : box.LabelText->text().split(QLatin1Char('\n')))
                QVERIFY2(metrics.horizontalAdvance(line) <= box.LabelText->width(), qPrintable(where + ": " + line));
            QVERIFY2(box.LabelText->sizeHint().height() <= box.LabelText->height(), qPrintable(where));
            QVERIFY2(box.LabelText->sizeHint().width() <= box.LabelText->width(), qPrintable(where));
            const QString cut = rowsCut(box);
            QVERIFY2(cut.isEmpty(), qPrintable(where + ": " + cut));
            for (const QString &line : box.LabelText->text().split(QLatin1Char('\n'))) {
                const QString why = notLeftToRight(line, font);
                QVERIFY2(why.isEmpty(), qPrintable(where + ": " + why));
            }
            for (const QString &line : given)
                QVERIFY2(shown.contains(line) || toldWhole(line, inDetails), qPrintable(where + ": " + line));
            // The first lines in order, then a row telling how many more
            // only the details hold.
            const qsizetype told = shown.size() < given.size() ? shown.size() - 1 : shown.size();
            if (told < shown.size())
                QCOMPARE(shown.last(), QStringLiteral("\u2026 and %1 more lines in the details").arg(given.size() - told));
            for (qsizetype i = 0; i < told; ++i) {
                QVERIFY2(shortenedFrom(shown.at(i), given.at(i)), qPrintable(where + ": " + shown.at(i)));
                if (!keeps.isEmpty() && available.width() >= keepsFrom)
                    for (const QString &kept : keeps)
                        QVERIFY2(shown.at(i).contains(kept), qPrintable(where + ": " + shown.at(i)));
            }
            if (!details.isEmpty())
                QVERIFY2(box.detailedText().endsWith(details), qPrintable(where));
            if (shownAsGiven)
                QCOMPARE(box.text(), text);
            // The export's list: lines the export shortened, their wholes in the details.
            if (detailsAsGiven && shown.size() == given.size())
                QCOMPARE(box.detailedText(), details);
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

    // A line too wide is cut in the middle of the paths it names, the longest
    // first, each keeping both ends and the folder where it parts from
    // another path of the line, while the rest fits whole; then in its card's
    // name, while the sentence's words and its reason fit whole; only past
    // that anywhere. Whatever the width, the line fits it as drawn and reads
    // as the line with parts left out.
    void aShortenedLineKeepsItsNameAndReason_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("paths"); // in the order they come
        const QString store = QStringLiteral("/home/someone/.local/share/org.tavrel.Tavrel/tavrelV3a");
        const QString exports = QStringLiteral("/home/someone/Documents/org.tavrel.Tavrel.Exports/");
        const QString changelog = QStringLiteral("/usr/share/doc/libqt6core6/changelog.Debian.gz");
        const QString arabic = QStringLiteral("/home/someone/\u0627\u0644\u0645\u0633\u062a\u0646\u062f\u0627\u062a/"
                                              "\u0645\u0644\u0627\u062d\u0638\u0627\u062a.txt");
        const QString japanese = QStringLiteral("/home/someone/\u30c9\u30ad\u30e5\u30e1\u30f3\u30c8/"
                                                "\u30e1\u30e2\u5e33.txt");
        const QString spaces = QStringLiteral("/home/someone/a folder that is gone/card 1.txt");
        QTest::newRow("could not be created") << exportLine(QStringLiteral("notes.txt"), exports + "notes.txt", 0)
                                              << QStringList{exports + "notes.txt"};
        const QString minutes = QStringLiteral("Minutes of the meeting with the notary in March 2017.txt");
        QTest::newRow("a long name") << exportLine(minutes, exports + minutes, 0) << QStringList{exports + minutes};
        QTest::newRow("another card goes to the same file")
            << QStringLiteral("\"changelog.Debian.gz\" was not exported to %1: the card of %2 took that file; this is "
                              "the card of %3.")
                   .arg(exports + "docs/changelog.Debian.gz", changelog,
                        QStringLiteral("/usr/share/doc/libqt6widgets6/changelog.Debian.gz"))
            << QStringList{exports + "docs/changelog.Debian.gz", changelog,
                           QStringLiteral("/usr/share/doc/libqt6widgets6/changelog.Debian.gz")};
        QTest::newRow("the card store") << exportLine(QStringLiteral("tavrelV3a"), store, 2) << QStringList{store};
        QTest::newRow("not a regular file")
            << QStringLiteral("\"pipe\" was not exported: %1 is not a regular file (a FIFO, a socket or a device), "
                              "which an export never replaces.")
                   .arg(exports + "pipe")
            << QStringList{exports + "pipe"};
        QTest::newRow("Arabic name and folder")
            << exportLine(QStringLiteral("\u0645\u0644\u0627\u062d\u0638\u0627\u062a.txt"), arabic, 0)
            << QStringList{arabic};
        QTest::newRow("Japanese name and folder")
            << exportLine(QStringLiteral("\u30e1\u30e2\u5e33.txt"), japanese, 0) << QStringList{japanese};
        QTest::newRow("folders with spaces")
            << QStringLiteral("\"card 1.txt\" was not exported to %1: its folder is gone").arg(spaces)
            << QStringList{spaces};
        QTest::newRow("a path alone") << exports + "Projects/2024/Spring/notes.txt"
                                      << QStringList{exports + "Projects/2024/Spring/notes.txt"};
        QTest::newRow("no path")
            << QStringLiteral("Not imported: a file with a rather long name.txt (cannot be read), another file.txt "
                              "(not found) and 12 more.")
            << QStringList{};
    }

    void aShortenedLineKeepsItsNameAndReason()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, paths);
        const QFont font = QApplication::font();
        const MessageFit::WidthOf widthOf = [&](const QString &text) { return MessageFit::drawnSize(text, font).width(); };
        const QChar ellipsis(0x2026);
        // Where a path parts from the others of the line: the end of the
        // folder where they first differ (0 where it shares no folder).
        const auto partsAt = [&](const QString &path) {
            qsizetype end = 0;
            for (const QString &other : paths) {
                qsizetype same = 0;
                while (same < path.size() && same < other.size() && path.at(same) == other.at(same))
                    ++same;
                const qsizetype folderEnd = path.indexOf(QLatin1Char('/'), same);
                if (other != path && same > 1)
                    end = std::max(end, folderEnd < 0 ? path.size() : folderEnd);
            }
            return end;
        };
        const auto least = [&](const QString &path) {
            const qsizetype head = std::max<qsizetype>(6, partsAt(path));
            return path.size() > head + 7 ? path.left(head) + ellipsis + path.right(6) : path;
        };
        // The line as it is, each path taken for a group of its own; the
        // pieces between the paths; the line with its paths at their least
        // (as much as they keep at least, and more).
        QString pattern = QStringLiteral("^");
        QStringList pieces;
        QString pathsLeast;
        qsizetype at = 0;
        for (const QString &path : paths) {
            const qsizetype found = line.indexOf(path, at);
            QVERIFY(found >= 0);
            pieces << line.mid(at, found - at);
            pattern += QRegularExpression::escape(pieces.last()) + QStringLiteral("(.+)");
            pathsLeast += pieces.last() + least(path);
            at = found + path.size();
        }
        pieces << line.mid(at);
        pattern += QRegularExpression::escape(pieces.last()) + QLatin1Char('$');
        pathsLeast += pieces.last();
        const QRegularExpression parts(pattern);
        QVERIFY(parts.match(line).hasMatch());
        // A line that opens with a card's name: the name, the words after
        // it, and the line with its paths at their least and its name at
        // its ends.
        QString name;
        QStringList words;
        QString nameLeast;
        if (line.startsWith(QLatin1Char('"')) && !paths.isEmpty()) {
            name = line.left(line.lastIndexOf(QLatin1Char('"'), line.indexOf(paths.first())) + 1);
            words = QStringList{name.right(3) + pieces.first().mid(name.size())} + pieces.mid(1);
            nameLeast = pathsLeast;
            if (name.size() > 8)
                nameLeast.replace(0, name.size(), name.left(3) + ellipsis + name.right(3));
        }

        const int whole = widthOf(line);
        for (int width = whole; width >= 60; width -= 3) {
            const QString where = QStringLiteral("at %1: ").arg(width);
            const QString shortened = MessageFit::shortened(line, width, widthOf);
            QVERIFY2(widthOf(shortened) <= width, qPrintable(where + shortened));
            QVERIFY2(shortenedFrom(shortened, line), qPrintable(where + shortened));
            if (width == whole)
                QCOMPARE(shortened, line);
            // The sentence's words and the reason whole, after the name's
            // start in order and at the end.
            if (!name.isEmpty() && widthOf(nameLeast) <= width) {
                QVERIFY2(shortened.startsWith(name.left(3)) && inOrder(shortened, 0, words)
                             && shortened.endsWith(pieces.last()),
                         qPrintable(where + shortened));
            }
            // All but the paths whole; each path its two ends about an
            // ellipsis; no path cut while a longer one is shown longer (but
            // for the folder where that one parts from another).
            if (paths.isEmpty() || widthOf(pathsLeast) > width)
                continue;
            const QRegularExpressionMatch match = parts.match(shortened);
            QVERIFY2(match.hasMatch(), qPrintable(where + shortened));
            for (qsizetype i = 0; i < paths.size(); ++i) {
                const QString path = paths.at(i);
                const QString seen = match.captured(int(i) + 1);
                if (seen == path)
                    continue;
                const QStringList ends = seen.split(ellipsis);
                QVERIFY2(ends.size() == 2 && !ends.first().isEmpty() && !ends.last().isEmpty()
                             && path.startsWith(ends.first()) && path.endsWith(ends.last()),
                         qPrintable(where + seen));
                for (qsizetype j = 0; j < paths.size(); ++j) {
                    if (paths.at(j).size() > path.size())
                        QVERIFY2(match.captured(int(j) + 1).size()
                                     <= std::max(seen.size() + 1, least(paths.at(j)).size()),
                                 qPrintable(where + shortened));
                }
            }
        }
    }

    // The same-file line names two (or three) paths that may differ only in
    // a folder: in a box of each desktop font on each screen, no two of them
    // are shown alike, each reads as its whole with a part left out, and
    // from 1024 pixels on each keeps the folder where it parts from the
    // other whole, the sentence's words whole.
    void theSameFileLineTellsThePathsApart_data() { addDesktopFontRows(); }

    void theSameFileLineTellsThePathsApart()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        struct Case
        {
            QString name;
            QStringList paths;
            QStringList parting; // the folder where each path parts from the others
        };
        const QString projects = QStringLiteral("/home/someone/Documents/Projects/2024/");
        const QString customers = QStringLiteral("/home/someone/Documents/Customers/");
        const QList<Case> cases = {
            {QStringLiteral("one.txt"),
             {projects + QStringLiteral("real/one.txt"), projects + QStringLiteral("link/one.txt")},
             {QStringLiteral("/real/"), QStringLiteral("/link/")}},
            {QStringLiteral("one.txt"),
             {QStringLiteral("/home/someone/Documents/org.tavrel.Tavrel.Exports/one.txt"),
              QStringLiteral("/home/someone/Documents/org.tavrel.Tavrel.Exports/linked/one.txt")},
             {QStringLiteral("/org.tavrel.Tavrel.Exports/one.txt"), QStringLiteral("/linked/")}},
            {QStringLiteral("one.txt"),
             {projects + QStringLiteral("linked folder/notes/one.txt"),
              projects + QStringLiteral("real folder/notes/one.txt")},
             {QStringLiteral("/linked folder/"), QStringLiteral("/real folder/")}},
            {QStringLiteral("Quarterly report.txt"),
             {customers + QStringLiteral("Notes/Quarterly report.txt"),
              customers + QStringLiteral("notes/Quarterly report.txt")},
             {QStringLiteral("/Notes/"), QStringLiteral("/notes/")}},
            {QStringLiteral("a.txt"),
             {QStringLiteral("/home/someone/x/a.txt"), customers + QStringLiteral("link/a.txt"),
              customers + QStringLiteral("real/a.txt")},
             {QString(), QStringLiteral("/link/"), QStringLiteral("/real/")}},
        };
        for (const Case &each : cases) {
            QString line = QStringLiteral("\"%1\" was not exported to %2: the card of %3 took that file")
                               .arg(each.name, each.paths.at(0), each.paths.at(1));
            QString pattern = QStringLiteral("^\"%1\" was not exported to (.+): the card of (.+) took that file")
                                  .arg(QRegularExpression::escape(each.name));
            if (each.paths.size() > 2) {
                line += QStringLiteral("; this is the card of ") + each.paths.at(2);
                pattern += QStringLiteral("; this is the card of (.+)");
            }
            line += QLatin1Char('.');
            const QRegularExpression parts(pattern + QStringLiteral("\\.$"));
            for (const QRect &available : desktopScreens) {
                const QString shown = shownLines(line, available).constFirst();
                const QString where = screenName(available) + QStringLiteral(": ") + shown;
                const QRegularExpressionMatch match = parts.match(shown);
                if (available.width() >= 1024)
                    QVERIFY2(match.hasMatch(), qPrintable(where));
                if (!match.hasMatch())
                    continue;
                QStringList seen;
                for (qsizetype i = 0; i < each.paths.size(); ++i) {
                    seen << match.captured(int(i) + 1);
                    QVERIFY2(shortenedFrom(seen.last(), each.paths.at(i)), qPrintable(where));
                    if (available.width() >= 1024)
                        QVERIFY2(seen.last().contains(each.parting.at(i)), qPrintable(where));
                }
                for (qsizetype i = 0; i < seen.size(); ++i)
                    QVERIFY2(seen.indexOf(seen.at(i), i + 1) < 0, qPrintable(where));
            }
        }
    }

    // The export's refusal lines, seven cards in one box: in each desktop
    // font on each screen, every line keeps "was not exported" and its
    // reason whole (at 800x600 in 11 points some are wider than the screen
    // even with their paths and name at their least), and from 1024 pixels
    // on its card's name whole; the paths give way first, then the name in
    // its middle.
    void theExportsRefusalsKeepTheirWords_data() { addDesktopFontRows(); }

    void theExportsRefusalsKeepTheirWords()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        const QString folder = QStringLiteral("/home/someone/Documents/Scans from the office/2017/");
        const QString stored = QStringLiteral("/home/someone/Documents/Archive/Scans/2017/");
        struct Refusal
        {
            QString name;
            QString reason; // after the card's path
            QStringList keeps; // the words after its name, in order
        };
        const QString to = QStringLiteral(" was not exported to /");
        const QString colon = QStringLiteral(" was not exported: /");
        const QList<Refusal> refusals = {
            {QStringLiteral("Lease agreement 17.dat"),
             QStringLiteral(": the file could not be created: Permission denied"),
             {to, QStringLiteral(": the file could not be created: Permission denied")}},
            {QStringLiteral("Notary letter 17.dat"),
             QStringLiteral(": the card of %1Notary letter 17.dat took that file.").arg(stored),
             {to, QStringLiteral(": the card of /"), QStringLiteral(" took that file.")}},
            {QStringLiteral("Garden invoice 17.dat"),
             QStringLiteral(": only 1024 of 52133 bytes could be written: No space left on device"),
             {to, QStringLiteral(": only 1024 of 52133 bytes could be written: No space left on device")}},
            {QStringLiteral("pipe 17.dat"),
             QStringLiteral(" is not a regular file (a FIFO, a socket or a device), which an export never replaces."),
             {colon, QStringLiteral(" is not a regular file (a FIFO, a socket or a device), which an export "
                                    "never replaces.")}},
            {QStringLiteral("Old link 17.dat"),
             QStringLiteral(" is a link that leads to no file, which an export does not write through."),
             {colon, QStringLiteral(" is a link that leads to no file, which an export does not write through.")}},
            {QStringLiteral("Folder 17.dat"), QStringLiteral(": a folder of that name is in the way."),
             {to, QStringLiteral(": a folder of that name is in the way.")}},
            {QStringLiteral("tavrelV3a"), QStringLiteral(" is the card store, which an export never writes over."),
             {colon, QStringLiteral(" is the card store, which an export never writes over.")}},
        };
        QStringList lines;
        for (const Refusal &refusal : refusals) {
            const QString opening = refusal.keeps.first() == to ? QStringLiteral("\"%1\" was not exported to %2")
                                                                 : QStringLiteral("\"%1\" was not exported: %2");
            lines << opening.arg(refusal.name, folder + refusal.name) + refusal.reason;
        }
        for (const QRect &available : desktopScreens) {
            const QStringList shown = shownLines(lines.join(QLatin1Char('\n')), available);
            QCOMPARE(shown.size(), lines.size());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const Refusal &refusal = refusals.at(i);
                const QString where = screenName(available) + QStringLiteral(": ") + shown.at(i);
                QVERIFY2(shortenedFrom(shown.at(i), lines.at(i)), qPrintable(where));
                const QString name = QLatin1Char('"') + refusal.name + QLatin1Char('"');
                QVERIFY2(shown.at(i).startsWith(available.width() >= 1024 ? name : name.left(3)), qPrintable(where));
                if (available.width() < 1024 && points > 10)
                    continue;
                const QStringList words = QStringList{name.right(3) + refusal.keeps.first()} + refusal.keeps.mid(1);
                QVERIFY2(inOrder(shown.at(i), 0, words) && shown.at(i).endsWith(refusal.keeps.last()),
                         qPrintable(where));
            }
        }
    }

    // Where no program opens web pages, Help's message names the page to
    // open: in each desktop font on each screen the path is shown whole, on
    // a row of its own where the line cannot hold it; a path wider than the
    // box runs on over rows, broken before its "/", and the details hold
    // the message to copy it from.
    void helpsPageIsShownWhole_data() { addDesktopFontRows(); }

    void helpsPageIsShownWhole()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        const QString words = QStringLiteral("The help page could not be opened: the system has no program that "
                                             "shows it. Open it in a web browser: ");
        QString deep = QStringLiteral("/tmp/.mount_TavrelAbCdEf");
        for (int i = 0; i < 12; ++i)
            deep += QStringLiteral("/a folder of the program %1").arg(i);
        const QStringList pages = {
            QStringLiteral("/usr/share/tavrel/TavrelHelp/TavrelHelp.html"),
            QStringLiteral("/tmp/.mount_TavrelAbCdEf/usr/share/tavrel/TavrelHelp/TavrelHelp.html"),
            deep + QStringLiteral("/TavrelHelp/TavrelHelp.html"),
        };
        for (const QString &page : pages) {
            for (const QRect &available : desktopScreens) {
                const MessageDialog box(nullptr, words + page, QString(), available);
                const QStringList shown = box.text().split(QLatin1Char('\n'));
                const QString where = screenName(available) + QStringLiteral(": ") + box.text();
                if (shown.size() == 1) {
                    QCOMPARE(shown.first(), words + page);
                    continue;
                }
                QVERIFY2(shown.first().startsWith(QStringLiteral("The help page could not be opened: "))
                             && shown.first().endsWith(QStringLiteral("Open it in a web browser:")),
                         qPrintable(where));
                QCOMPARE(shown.mid(1).join(QString()), page);
                if (shown.size() > 2)
                    QVERIFY2(box.detailedText().contains(words + page), qPrintable(where));
            }
        }
    }

    // A box is as wide as the screen lets it be before it cuts a line: a
    // line wider than two thirds of the screen and narrower than the room
    // is shown whole, in each desktop font.
    void aBoxTakesTheScreensWidth_data() { addDesktopFontRows(); }

    void aBoxTakesTheScreensWidth()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        for (const QRect &available : desktopScreens) {
            const int room = available.width() - MessageDialog::FrameAllowance.width() - 40;
            QString line = QStringLiteral("\"notes.txt\" was not exported:");
            while (MessageFit::drawnSize(line + QStringLiteral(" it is gone"), font).width() <= room)
                line += QStringLiteral(" it is gone");
            QVERIFY(MessageFit::drawnSize(line, font).width() > available.width() * 2 / 3);
            const MessageDialog box(nullptr, line, QString(), available);
            QVERIFY2(box.text() == line, qPrintable(screenName(available) + QStringLiteral(": ") + box.text()));
            QVERIFY(box.LabelText->width() >= MessageFit::drawnSize(line, font).width());
        }
    }

    // A path with a Hebrew folder and an Arabic one inside it reads in its
    // order whatever the box's width: each folder left of the next, also
    // about an ellipsis that left out the "/" between them; the two ends of
    // one folder cut in its middle right to left, as the folder reads.
    void aPathReadsInItsOrder()
    {
        const DesktopFont dejaVu = desktopFonts().constFirst();
        const std::optional<QFont> loaded = loadedDesktopFont(dejaVu, 10);
        if (!loaded)
            QSKIP("DejaVu Sans is not there");
        const ApplicationFont applied(*loaded);
        // The Hebrew folder long, so that cuts fall inside it as well as
        // across both.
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
        int cutAcross = 0;
        int cutWithin = 0;
        for (int width = 420; width <= 1200; width += 6) {
            const MessageDialog box(nullptr, line, QString(), QRect(0, 0, width, 600));
            const QString drawn = box.LabelText->text();
            QTextLayout layout(drawn, box.LabelText->font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            // The runs of Hebrew or Arabic letters, in the line's order.
            QList<std::pair<qsizetype, qsizetype>> runs;
            for (qsizetype i = 0; i < drawn.size(); ++i) {
                if (script(drawn.at(i)) == 0)
                    continue;
                if (!runs.isEmpty() && runs.last().second == i && script(drawn.at(i - 1)) == script(drawn.at(i)))
                    ++runs.last().second;
                else
                    runs.append({i, i + 1});
            }
            for (qsizetype i = 0; i + 1 < runs.size(); ++i) {
                const auto [from, to] = runs.at(i);
                const auto [nextFrom, nextTo] = runs.at(i + 1);
                const QRectF first = drawnAt(layout, from, to - from);
                const QRectF next = drawnAt(layout, nextFrom, nextTo - nextFrom);
                const QString where = QStringLiteral("at %1: %2").arg(width).arg(box.text());
                const bool oneFolder = script(drawn.at(from)) == script(drawn.at(nextFrom));
                if (oneFolder) {
                    ++cutWithin;
                    QVERIFY2(first.left() >= next.right() - 0.5, qPrintable(where));
                } else {
                    cutAcross += drawn.mid(to, nextFrom - to).contains(QChar(0x2026)) ? 1 : 0;
                    QVERIFY2(next.left() >= first.right() - 0.5, qPrintable(where));
                }
            }
        }
        QVERIFY(cutAcross > 0);
        QVERIFY(cutWithin > 0);
    }

    // Assistive technology reads a box's text as it is shown: without the
    // marks that keep its lines left to right, and without the "\r" of a
    // "\r\n".
    void assistiveTechnologyReadsTheTextAsShown()
    {
        const QString text = QStringLiteral("Restart\r\n\r\n\"\u05d4\u05e2\u05e8\u05d5\u05ea.txt\" was not exported: "
                                            "/home/someone/\u05de\u05e1\u05de\u05db\u05d9\u05dd/n.txt is gone");
        const MessageDialog box(nullptr, text, QString(), QRect(0, 27, 1024, 741));
        QCOMPARE(box.text(), QStringLiteral("Restart\n\n\"\u05d4\u05e2\u05e8\u05d5\u05ea.txt\" was not exported: "
                                            "/home/someone/\u05de\u05e1\u05de\u05db\u05d9\u05dd/n.txt is gone"));
        QVERIFY(box.LabelText->text().contains(QChar(0x200E)));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box.LabelText);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::StaticText);
        QCOMPARE(face->text(QAccessible::Name), box.text());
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
