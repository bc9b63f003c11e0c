// The canvas control, the sheet title strip and the banner that the sheets share.
#include "DesktopFonts.h"

#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <dlfcn.h>

#include <cmath>
#include <optional>
#include <utility>

namespace {

// The events the program hands to Qt's accessibility while watched: this
// program's own definition of Qt's function takes the calls (the
// executable's comes before the library's) and passes each on to Qt's,
// which hands events on only while assistive technology runs.
std::optional<QList<std::pair<const QObject *, QAccessible::Event>>> accessibilityEvents;

} // namespace

// The executable's own definition of QAccessible::updateAccessibility takes every accessibility
// update the program makes. While accessibilityEvents holds a list, it records each event's object
// and type. Each call is then passed on to the next definition in lookup order, which is Qt's.
// Because RTLD_NEXT searches past this executable, the lookup cannot find this function again, so
// the call does not recurse.
void QAccessible::updateAccessibility(QAccessibleEvent *event)
{
    using Update = void (*)(QAccessibleEvent *);
    // Looked up once, on the first call, by Qt's mangled symbol name. If the lookup fails, events
    // are still recorded but never reach Qt.
    static const auto qts = reinterpret_cast<Update>(
        dlsym(RTLD_NEXT, "_ZN11QAccessible19updateAccessibilityEP16QAccessibleEvent"));
    // Only while a test has called emplace; at other times nothing is stored, so updates from
    // other tests never pile up in the list.
    if (accessibilityEvents)
        accessibilityEvents->append({event->object(), event->type()});
    if (qts)
        qts(event);
}

namespace {

// The events told of one object since the last call, in order.
QList<QAccessible::Event> eventsOf(const QObject *object)
{
    // Keeps the order in which the events were told. Dereferences the optional, so it may only be
    // called while watching.
    QList<QAccessible::Event> told;
    for (const auto &[from, type] : std::as_const(*accessibilityEvents))
        if (from == object)
            told << type;
    // Empties the whole list, including other objects' events, so each check sees only what was
    // told after the previous check.
    accessibilityEvents->clear();
    return told;
}

// A window that records the keys its children leave to it.
class KeyWindow : public QWidget
{
public:
    // Key codes, in order, of the presses that reach the window. They arrive here when a focused
    // child ignores them and Qt passes them up to the parent.
    QList<int> keys;

protected:
    // Does not call QWidget's handler, so every press that reaches the window stops here.
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

bool isWhitish(QRgb pixel)
{
    // Nearly opaque and light in all three channels, so glyph edges that blend white into the
    // panel still count. Transparent pixels never count. Example: (255, 200, 170) at alpha 220
    // counts; pure white at alpha 100 does not.
    return qAlpha(pixel) > 200 && qRed(pixel) > 160 && qGreen(pixel) > 160 && qBlue(pixel) > 160;
}

// The rows that hold white text, within the given columns.
QList<int> whiteRows(const QImage &image, int fromX, int toX)
{
    // Rows come out ascending. The column range is clamped to the image and excludes toX, so
    // whiteRows(image, 0, 14) looks at columns 0 to 13 only.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = qMax(0, fromX); x < qMin(image.width(), toX); ++x)
            if (isWhitish(image.pixel(x, y))) {
                rows << y;
                // Stops at a row's first whitish pixel, so each row appears at most once.
                break;
            }
    return rows;
}

// What the widget itself draws, over nothing.
QImage picture(QWidget *widget)
{
    // Filled transparent, so any pixel the widget does not paint reads alpha 0. The tests use this
    // to tell drawn areas from undrawn ones, such as rounded corners.
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, not DrawWindowBackground, so the widget's own painting lands on
    // the transparent image with no background fill.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// Several slots show real windows and wait for them to be exposed or activated, so they need a
// running window system. The slots that depend on glyph positions set DejaVu Sans on the sheet.
class CanvasTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt keeps the first interface it made for an object: the first canvas
    // of a process, its interface made before it is set to read as a
    // button, reads as one. Checked in a process of its own, where no
    // canvas was made before.
    void theFirstCanvasReadsAsItIsSet()
    {
        // Parent run: the variable is unset, so this run starts the same executable again with it
        // set and checks the result. The child takes the branch below and runs only this slot.
        if (!qEnvironmentVariableIsSet("TAVREL_FIRST_CANVAS")) {
            QProcess alone;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("TAVREL_FIRST_CANVAS"), QStringLiteral("1"));
            alone.setProcessEnvironment(environment);
            alone.setProcessChannelMode(QProcess::MergedChannels);
            // The arguments ask the child for this test object and this one function only.
            alone.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("-objects"), QStringLiteral("CanvasTest"),
                         QStringLiteral("theFirstCanvasReadsAsItIsSet")});
            // -1 waits with no timeout. Merged channels put the child's whole report into one
            // output, which is printed if the test fails.
            QVERIFY(alone.waitForFinished(-1));
            const QByteArray output = alone.readAll();
            QVERIFY2(alone.exitStatus() == QProcess::NormalExit && alone.exitCode() == 0, output.constData());
            // The PASS line shows that this slot really ran and passed in the child, which a zero
            // exit code alone does not show.
            QVERIFY2(output.contains("PASS   : CanvasTest::theFirstCanvasReadsAsItIsSet()"), output.constData());
            return;
        }
        // Top-level and never shown: no canvas was made in this process before this one.
        PictureCanvas canvas(nullptr, QStringLiteral("first"));
        // The interface is asked for before setReadAsButton, so Qt keeps one that reads as Client.
        // The checks that follow require that same cached pointer to report the new role and name,
        // so the interface has to read the canvas's state at each query.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&canvas);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Client);
        canvas.setReadAsButton(QStringLiteral("Go"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&canvas), face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Go"));
    }

    // A banner reads as a label named with its whole text while it shows;
    // its showing and each change of the drawn text are told. The sheets'
    // banners and a canvas given a text (the main window's) alike.
    void aBannerReadsAsALabel_data()
    {
        // Both rows expect the same names and events; they differ only in how the banner gets its
        // text.
        QTest::addColumn<bool>("sheetBanner");
        QTest::newRow("a sheet's banner") << true;
        QTest::newRow("a canvas given a text") << false;
    }

    void aBannerReadsAsALabel()
    {
        QFETCH(bool, sheetBanner);
        QWidget sheet;
        sheet.resize(400, 200);
        // The text uses CR LF, while the name expected below has a single LF for each CR LF.
        QString message = QStringLiteral("Import ended: 2 of 9 files not imported\r\n\r\nClick me to close.");
        std::unique_ptr<PictureCanvas> banner;
        if (sheetBanner) {
            // Parented to the sheet and also held by the unique_ptr. The unique_ptr is declared
            // after the sheet, so it is destroyed first. Deleting a child removes it from its
            // parent, so the sheet does not delete it again.
            auto *made = new SheetBanner(&sheet);
            made->setTextSource([&message] { return message; });
            banner.reset(made);
        } else {
            banner = std::make_unique<PictureCanvas>(&sheet, QStringLiteral("CanvasBanner"));
            banner->setReadAsText([&message] { return message; });
            // Hidden to match the sheet banner, which starts hidden.
            banner->setVisible(false);
        }
        banner->setGeometry(10, 10, 380, 180);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Watching starts after the sheet is exposed, so no events from the first show are
        // recorded. The scope guard stops watching on every exit, including a failing QCOMPARE's
        // early return.
        accessibilityEvents.emplace();
        const auto unwatch = qScopeGuard([] { accessibilityEvents.reset(); });

        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(banner.get());
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::StaticText);
        QCOMPARE(face->text(QAccessible::Name), QString()); // hidden: nothing to read

        banner->setVisible(true);
        // The show is told once, at paint time, as ObjectShow alone; no NameChanged comes with it
        // even though the name goes from empty to the text.
        banner->repaint();
        QCOMPARE(face->text(QAccessible::Name),
                 QStringLiteral("Import ended: 2 of 9 files not imported\n\nClick me to close."));
        QCOMPARE(eventsOf(banner.get()), QList<QAccessible::Event>{QAccessible::ObjectShow});
        QVERIFY(!face->state().invisible);

        // A paint that leaves the drawn text unchanged tells nothing.
        banner->repaint(); // drawn again, unchanged: nothing to tell
        QCOMPARE(eventsOf(banner.get()), QList<QAccessible::Event>());

        // The lambda captures message by reference, so the next paint reads the new text and tells
        // NameChanged.
        message = QStringLiteral("Import complete.");
        banner->repaint();
        QCOMPARE(face->text(QAccessible::Name), message);
        QCOMPARE(eventsOf(banner.get()), QList<QAccessible::Event>{QAccessible::NameChanged});

        // Hiding is told at once as ObjectHide, without waiting for a paint, and the name empties.
        banner->setVisible(false);
        QCOMPARE(face->text(QAccessible::Name), QString());
        QCOMPARE(eventsOf(banner.get()), QList<QAccessible::Event>{QAccessible::ObjectHide});
        message = QStringLiteral("Exporting one.txt");
        // Shown again with a different text: only ObjectShow is told, not a NameChanged as well.
        banner->setVisible(true);
        banner->repaint();
        QCOMPARE(face->text(QAccessible::Name), message);
        QCOMPARE(eventsOf(banner.get()), QList<QAccessible::Event>{QAccessible::ObjectShow});
    }

    void mouseUpIsReportedOnlyWhenMouseDownAsks_data()
    {
        QTest::addColumn<bool>("wantsUp");
        QTest::newRow("mouse-down true") << true;
        QTest::newRow("mouse-down false") << false;
    }

    void mouseUpIsReportedOnlyWhenMouseDownAsks()
    {
        QFETCH(bool, wantsUp);
        QWidget window;
        PictureCanvas canvas(&window, QStringLiteral("CanBtn"));
        canvas.setGeometry(10, 10, 33, 22);
        QList<QPoint> downs;
        QList<QPoint> ups;
        // mouseClick sends a press and then a release at the same point, local to the canvas. The
        // handler's return value alone decides whether the release reaches the up handler.
        canvas.setMouseDownHandler([&](int x, int y) {
            downs << QPoint(x, y);
            return wantsUp;
        });
        canvas.setMouseUpHandler([&](int x, int y) { ups << QPoint(x, y); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(7, 5));
        QCOMPARE(downs, QList<QPoint>{QPoint(7, 5)});
        QCOMPARE(ups.size(), wantsUp ? 1 : 0);
        // A right-button press does not reach the down handler, so downs stays at one.
        QTest::mouseClick(&canvas, Qt::RightButton, {}, QPoint(7, 5));
        QCOMPARE(downs.size(), 1);
    }

    void pointerEnterAndExitReachTheirHandlers()
    {
        PictureCanvas canvas;
        QStringList seen;
        canvas.setMouseEnterHandler([&] { seen << QStringLiteral("enter"); });
        canvas.setMouseExitHandler([&] { seen << QStringLiteral("exit"); });
        // Sent directly with sendEvent, so no window or show is needed. The three points are the
        // local, scene and global positions.
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&canvas, &enter);
        QCoreApplication::sendEvent(&canvas, &leave);
        QCOMPARE(seen, (QStringList{QStringLiteral("enter"), QStringLiteral("exit")}));
    }

    void keysReachTheHandlerBeforeTheFocusChain()
    {
        KeyWindow window;
        auto *field = new QLineEdit(&window);
        auto *canvas = new PictureCanvas(&window, QStringLiteral("CanBtn"));
        canvas->setGeometry(0, 40, 33, 22);
        canvas->setTakesFocus(true);
        QStringList keys;
        bool consumeTab = true;
        // Keys arrive as text, Tab as "\t" and A as "a". Returning true consumes the key.
        canvas->setKeyDownHandler([&](const QString &key) {
            keys << key;
            return key == QStringLiteral("\t") && consumeTab;
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        canvas->setFocus();
        QTRY_VERIFY(canvas->hasFocus());

        QTest::keyClick(canvas, Qt::Key_Tab);
        // The consumed Tab neither moves the focus nor reaches the window.
        QVERIFY(canvas->hasFocus()); // consumed: the focus stays
        QTest::keyClick(canvas, Qt::Key_A);
        QCOMPARE(keys, (QStringList{QStringLiteral("\t"), QStringLiteral("a")}));
        // The unconsumed "a" goes up to the parent; the consumed Tab does not.
        QCOMPARE(window.keys, QList<int>{Qt::Key_A}); // not consumed: left to the window

        consumeTab = false;
        // An unconsumed Tab runs the focus chain, which moves the focus to the line edit, the only
        // other focusable child.
        QTest::keyClick(canvas, Qt::Key_Tab);
        QTRY_VERIFY(field->hasFocus());
    }

    void aCanvasWithoutFocusIsNotFocusedByAClick()
    {
        QWidget window;
        auto *field = new QLineEdit(&window);
        auto *canvas = new PictureCanvas(&window);
        canvas->setGeometry(0, 40, 33, 22);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        // Clicks at the canvas's centre by default.
        QTest::mouseClick(canvas, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        // Without setTakesFocus the canvas does not take focus, and a click leaves the focus on
        // the field.
        QCOMPARE(canvas->focusPolicy(), Qt::NoFocus);
    }

    void drawsTheBackdropThenItsPaintHandler()
    {
        // A 10 x 10 backdrop on a 20 x 20 canvas is drawn unscaled at the top left: (5, 5) is red,
        // while (12, 3) lies outside both the backdrop and the blue square at 15 to 19.
        QPixmap red(10, 10);
        red.fill(Qt::red);
        PictureCanvas canvas;
        canvas.resize(20, 20);
        canvas.setBackdrop(&red);
        // The canvas gives back the same pointer, so the pixmap has to live as long as the canvas
        // may paint it.
        QCOMPARE(canvas.backdrop(), &red);
        canvas.setPaintHandler([](QPainter &painter) { painter.fillRect(QRect(15, 15, 5, 5), Qt::blue); });
        QImage image = picture(&canvas);
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(image.pixelColor(17, 17), QColor(Qt::blue));
        QCOMPARE(qAlpha(image.pixel(12, 3)), 0); // transparent outside the drawing

        // With a null backdrop, only the paint handler draws, so the former red area reads
        // transparent.
        canvas.setBackdrop(nullptr);
        image = picture(&canvas);
        QCOMPARE(qAlpha(image.pixel(5, 5)), 0);
    }

    void titleStripStretchesWithItsSheet()
    {
        QWidget sheet;
        sheet.resize(300, 120);
        SheetTitleStrip strip(&sheet, QStringLiteral("Delete Card"));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(strip.objectName(), QStringLiteral("WndowTitleRectangleBackground"));
        QCOMPARE(strip.label()->objectName(), QStringLiteral("WindowTitleLabel"));
        QCOMPARE(strip.label()->parentWidget(), &strip);
        // The strip is 26 pixels high and as wide as the sheet. The label spans that width, 4
        // pixels from the top and 20 high.
        QCOMPARE(strip.geometry(), QRect(0, 0, 300, 26));
        QCOMPARE(strip.label()->geometry(), QRect(0, 4, 300, 20));
        QCOMPARE(strip.label()->font().pixelSize(), 16);
        QVERIFY(!strip.label()->font().bold());
        QVERIFY(strip.label()->alignment() & Qt::AlignHCenter);
        QCOMPARE(picture(&strip).pixelColor(2, 2), SheetTitleStrip::Fill);

        // Read straight after the resize, with no wait: the strip and label follow the sheet's new
        // width at once.
        sheet.resize(460, 120);
        QCOMPARE(strip.geometry(), QRect(0, 0, 460, 26));
        QCOMPARE(strip.label()->geometry(), QRect(0, 4, 460, 20));
    }

    void bannerStartsHiddenAndNeverTakesTheFocus()
    {
        QWidget sheet;
        SheetBanner banner(&sheet);
        QCOMPARE(banner.objectName(), QStringLiteral("CanvasBanner"));
        // Enabled but NoFocus, and hidden until something shows it.
        QVERIFY(banner.isHidden());
        QCOMPARE(banner.focusPolicy(), Qt::NoFocus);
        QVERIFY(banner.isEnabled());
    }

    void emptyBannerIsOnlyTheRoundedPanel()
    {
        QWidget sheet;
        SheetBanner banner(&sheet);
        banner.setGeometry(0, 0, 200, 90);
        // The source returns an empty text, so only the panel is drawn.
        banner.setTextSource([] { return QString(); });
        const QImage image = picture(&banner);
        QCOMPARE(image.pixelColor(100, 45), SheetBanner::Panel);
        // Seven pixels in from the left edge at mid-height is already panel colour, so the
        // rounding touches only the corners.
        QCOMPARE(image.pixelColor(7, 45), SheetBanner::Panel);
        // Opposite corners both read transparent, so every corner is rounded and not just the top
        // left.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // rounded corner: the window shows through
        QCOMPARE(qAlpha(image.pixel(199, 89)), 0);
        QVERIFY(whiteRows(image, 0, 200).isEmpty());
    }

    void linesStartAtTheOriginAndBreakAtLineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << QStringLiteral("H") << 1;
        // CR LF counts as one line break, while a lone CR and a lone LF each break the line too.
        QTest::newRow("CR LF") << QStringLiteral("H\r\nH") << 2;
        QTest::newRow("CR, LF") << QStringLiteral("H\rH\nH") << 3;
    }

    void linesStartAtTheOriginAndBreakAtLineEnds()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        // Where the letters' ink lies is the font's: DejaVu Sans, from its file.
        TAVREL_DESKTOP_FONT(dejaVuSans());
        QWidget sheet;
        sheet.setFont(QFont(dejaVuSans().family));
        SheetBanner banner(&sheet);
        banner.setGeometry(0, 0, 200, 150);
        banner.setTextSource([text] { return text; });
        banner.setTextSize(28);
        // With a 150-pixel-high banner, the first baseline comes at 0.33 x 150 = 49.5, and the
        // text starts at x = 15.
        banner.setTextOrigin({15, 0, 0.33});

        const QList<qreal> baselines = banner.lineBaselines();
        QCOMPARE(baselines.size(), lines);
        // Each following baseline lies one line spacing of 28-pixel DejaVu Sans below the one
        // before it.
        QCOMPARE(baselines.first(), 0.33 * 150);
        QFont font(dejaVuSans().family);
        font.setPixelSize(28);
        const qreal spacing = QFontMetricsF(font).lineSpacing();
        for (int i = 1; i < lines; ++i)
            QCOMPARE(baselines[i], baselines.first() + i * spacing);

        // The letter H stands on its baseline, starting at x = 15.
        const QImage image = picture(&banner);
        const QList<int> rows = whiteRows(image, 0, 200);
        QVERIFY(!rows.isEmpty());
        // The first white row whose next row is not white is the bottom of the first line's ink. H
        // has no descender, so that row plus one must fall within 1.5 pixels of 49.5.
        const int firstLineBottom = *std::find_if(rows.begin(), rows.end(), [&](int row) {
            return !rows.contains(row + 1);
        });
        QVERIFY2(qAbs(firstLineBottom + 1 - baselines.first()) <= 1.5, qPrintable(QString::number(firstLineBottom)));
        // The last ink row lies below the middle of the last line, so the last line really is
        // drawn.
        QCOMPARE(rows.last() > baselines.last() - spacing / 2, true);
        // Columns 0 to 13 hold no ink, which matches the text origin at x = 15.
        QVERIFY(whiteRows(image, 0, 14).isEmpty());
    }

    // A line as wide as the banner less a few pixels starts at x = 15: it
    // wraps rather than run past the right edge, where it would be cut.
    void aLineWrapsBeforeTheRightEdge()
    {
        const QString text = QStringLiteral("Vacuum failed. Click me to close.");
        // Where a line wraps is the font's: DejaVu Sans, from its file.
        TAVREL_DESKTOP_FONT(dejaVuSans());
        QWidget sheet;
        sheet.setFont(QFont(dejaVuSans().family));
        SheetBanner banner(&sheet);
        banner.setTextSource([text] { return text; });
        banner.setTextSize(14);
        banner.setTextOrigin({15, 0, 0.33});
        QFont font(dejaVuSans().family);
        font.setPixelSize(14);
        // Rounded up to whole pixels. At width textWidth + 15, exactly textWidth is left after x =
        // 15, so one line fits. At textWidth + 7, the text is 8 pixels short of room and wraps to
        // two lines.
        const int textWidth = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
        banner.setGeometry(0, 0, textWidth + 15, 150);
        QCOMPARE(banner.lineBaselines().size(), 1);
        banner.setGeometry(0, 0, textWidth + 7, 150);
        QCOMPARE(banner.lineBaselines().size(), 2);
    }

    void theTextIsReadWhenTheBannerPaints()
    {
        QWidget sheet;
        SheetBanner banner(&sheet);
        banner.setGeometry(0, 0, 200, 90);
        QString message;
        banner.setTextSource([&] { return message; });
        // The source is read at paint time, so changing message is enough: the next render draws
        // the text with no setter called.
        QVERIFY(whiteRows(picture(&banner), 0, 200).isEmpty());
        message = QStringLiteral("Deleting");
        QVERIFY(!whiteRows(picture(&banner), 0, 200).isEmpty());
    }

    void aBannerThatFollowsTheSheetWrapsAtItsNewWidth()
    {
        TAVREL_DESKTOP_FONT(dejaVuSans());
        QWidget sheet;
        sheet.setFont(QFont(dejaVuSans().family));
        sheet.resize(200, 200);
        SheetBanner banner(&sheet);
        // Set 20 pixels in from both sides of a 200-pixel sheet. Following the parent keeps both
        // margins, so at 900 pixels the width becomes 900 - 40 = 860.
        banner.setGeometry(20, 40, 160, 120);
        banner.setFollowsParentWidth(true);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        banner.setTextSource([] { return QStringLiteral("Deleting card 12345 of 67890 now"); });
        const qsizetype narrowLines = banner.lineBaselines().size();
        QVERIFY(narrowLines > 1);
        sheet.resize(900, 200);
        QCOMPARE(banner.geometry(), QRect(20, 40, 860, 120));
        // The wrapping is worked out again at the new width, so the same text now fits on one
        // line.
        QCOMPARE(banner.lineBaselines().size(), 1);
    }

    void aClickHidesABannerThatHidesWhenClicked()
    {
        QWidget sheet;
        sheet.resize(300, 200);
        auto *label = new QLabel(QStringLiteral("beneath"), &sheet);
        label->setGeometry(20, 40, 200, 20);
        SheetBanner banner(&sheet);
        banner.setGeometry(10, 30, 260, 120);
        banner.setHidesWhenClicked();
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        banner.showNow();
        QVERIFY(banner.isVisible());
        // (200, 100) is local to the banner. The label beneath lies under the banner; it stays
        // visible after the click, and only the banner is hidden.
        QTest::mouseClick(&banner, Qt::LeftButton, {}, QPoint(200, 100));
        QVERIFY(!banner.isVisible());
        QVERIFY(label->isVisible());
    }
};

// The factory that main.cpp hands to runTests for this test object.
QObject *makeCanvasTest()
{
    return new CanvasTest;
}

#include "tst_canvas.moc"
