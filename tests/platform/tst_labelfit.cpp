#include "platform/ControlPlacement.h"
#include "platform/LabelFit.h"

#include "DesktopFonts.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Labels whose text does not fit their box shrink, then cut with the whole
// text as their tooltip; a text that fits is left as it is.
class TestLabelFit : public QObject
{
    Q_OBJECT

    static QFont font(int pixels)
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(pixels);
        return f;
    }

private slots:
    void fit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("wordWrap");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("elided");
        const QString date = QStringLiteral("2026-12-14 16:05:09");
        const int dateWidth = QFontMetrics(font(13)).horizontalAdvance(date);
        QTest::newRow("fits") << date << QSize(dateWidth + 2, 20) << false << false << false;
        QTest::newRow("a little too wide: smaller") << date << QSize(dateWidth * 9 / 10, 20) << false << true << false;
        QTest::newRow("far too wide: cut at the floor") << date << QSize(dateWidth / 3, 20) << false << true << true;
        const QString words = QString(QStringLiteral("word ")).repeated(30).trimmed();
        const int height11 =
            QFontMetrics(font(11)).boundingRect(QRect(0, 0, 200, 1 << 20), Qt::TextWordWrap, words).height();
        QTest::newRow("wrapped, too tall: smaller") << words << QSize(200, height11) << true << true << false;
        QTest::newRow("wrapped, far too long: cut")
            << QString(QStringLiteral("word ")).repeated(80) << QSize(200, 36) << true << true << true;
        QTest::newRow("empty") << QString() << QSize(10, 10) << false << false << false;
    }

    void fit()
    {
        QFETCH(QString, text);
        QFETCH(QSize, box);
        QFETCH(bool, wordWrap);
        QFETCH(bool, shrunk);
        QFETCH(bool, elided);
        const LabelFit::Shown shown = LabelFit::fit(text, font(13), box, wordWrap);
        QCOMPARE(shown.shrunk, shrunk);
        QCOMPARE(shown.elided, elided);
        if (shrunk)
            QVERIFY(shown.font.pixelSize() >= LabelFit::FloorPixels && shown.font.pixelSize() < 13);
        if (elided) {
            QCOMPARE(shown.font.pixelSize(), LabelFit::FloorPixels);
            QVERIFY(shown.text.endsWith(QChar(0x2026)));
            QVERIFY(text.startsWith(shown.text.chopped(1)));
        } else {
            QCOMPARE(shown.text, text);
        }
        // What is shown fits its box.
        const QFontMetrics metrics(shown.font);
        if (!wordWrap)
            QVERIFY(metrics.horizontalAdvance(shown.text) <= box.width());
        else
            QVERIFY(metrics.boundingRect(QRect(0, 0, box.width(), 1 << 20), Qt::TextWordWrap, shown.text).height()
                    <= box.height());
    }

    // A placed label gets the whole text as its tooltip while it is cut, and
    // loses it when the text fits again; a tooltip of the program's own stays.
    void aCutLabelTellsItsWholeText()
    {
        QWidget window;
        QLabel *label = placeControl(new QLabel(&window), QStringLiteral("value"), QRect(0, 0, 60, 20));
        label->setFont(font(13));
        const QString name = QStringLiteral("New_Card_with_a_long_name_2026-12-14.txt");
        label->setText(name);
        label->grab();
        QCOMPARE(label->toolTip(), name);
        label->setText(QStringLiteral("a.txt"));
        label->grab();
        QVERIFY(label->toolTip().isEmpty());
        label->setToolTip(QStringLiteral("own tip"));
        label->grab();
        QCOMPARE(label->toolTip(), QStringLiteral("own tip"));
    }

    // A label is shrunk only when its letters would not lie inside its box,
    // not when the font's line box is taller than the box (Noto Sans leaves
    // room above and below its letters): in each desktop font, a label just
    // as high as its letters with a pixel to spare keeps its size, one two
    // pixels lower shrinks, and each draws no letter across its edges.
    void lettersNotLineBoxesDecide_data() { addDesktopFamilyRows(); }

    void lettersNotLineBoxesDecide()
    {
        QFETCH(DesktopFont, font);
        TAVREL_DESKTOP_FONT(font);
        QFont drawn(font.family);
        drawn.setPixelSize(16);
        const QString title = QStringLiteral("Export / Overwrite Files (Ågé)");
        const QFontMetrics metrics(drawn);
        const QRect letters = metrics.tightBoundingRect(title);
        const int width = metrics.horizontalAdvance(title) + 4;
        // The lowest box the letters fit in, centred as the label centres them.
        int high = letters.height();
        while (LabelFit::fit(title, drawn, QSize(width, high), false).shrunk)
            ++high;
        for (const int height : {high, high - 2}) {
            QWidget window;
            QLabel *label = placeControl(new QLabel(title, &window), QStringLiteral("title"), QRect(0, 0, width, height));
            label->setFont(drawn);
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, Qt::white);
            palette.setColor(QPalette::WindowText, Qt::black);
            label->setPalette(palette);
            label->setAutoFillBackground(true);
            const LabelFit::Shown shown = LabelFit::fit(title, drawn, label->size(), false);
            QCOMPARE(shown.shrunk, height < high);
            QVERIFY(!shown.elided);
            // Every row of the letters is drawn: none is cut off at an edge.
            const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int inkedRows = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qGray(image.pixel(x, y)) < 250) {
                        ++inkedRows;
                        break;
                    }
                }
            }
            const int drawnLetters = QFontMetrics(shown.font).tightBoundingRect(title).height();
            QVERIFY2(inkedRows >= drawnLetters - 1,
                     qPrintable(QStringLiteral("%1 px high, drawn at %2 px: %3 of %4 rows")
                                    .arg(height)
                                    .arg(shown.font.pixelSize())
                                    .arg(inkedRows)
                                    .arg(drawnLetters)));
        }
    }

    // A button's caption too wide or too tall for the room its style leaves
    // it is drawn smaller, as a label's text is; one that fits is left alone.
    void aButtonsCaptionShrinksToItsRoom()
    {
        QWidget window;
        window.setFont(font(15));
        auto *push = placeControl(new QPushButton(QStringLiteral("Find Exact"), &window), QStringLiteral("push"),
                                  QRect(0, 0, 73, 22));
        auto *radio = placeControl(new QRadioButton(QStringLiteral("WRITE ALL LISTED CARDS\n(Search results must be open)"),
                                                    &window),
                                   QStringLiteral("radio"), QRect(0, 30, 400, 20));
        auto *roomy = placeControl(new QCheckBox(QStringLiteral("Name"), &window), QStringLiteral("check"),
                                   QRect(0, 60, 200, 24));
        QVERIFY(LabelFit::installed(push) && LabelFit::installed(radio));
        for (QAbstractButton *button : {static_cast<QAbstractButton *>(push), static_cast<QAbstractButton *>(radio)}) {
            const LabelFit::Shown shown = LabelFit::fit(button);
            QVERIFY2(shown.shrunk && !shown.elided, qPrintable(button->text()));
            QCOMPARE(shown.text, button->text());
            QVERIFY(shown.font.pixelSize() < 15);
            // Drawn, it leaves the button's own font as it was.
            button->grab();
            QCOMPARE(button->font().pixelSize(), 15);
        }
        QVERIFY(!LabelFit::fit(roomy).shrunk);
        // Far too narrow: cut at the floor size, the whole caption its tooltip.
        push->resize(20, 22);
        const LabelFit::Shown cut = LabelFit::fit(push);
        QVERIFY(cut.elided);
        QCOMPARE(cut.font.pixelSize(), LabelFit::FloorPixels);
        push->grab();
        QCOMPARE(push->toolTip(), QStringLiteral("Find Exact"));
    }

    // A field's hint too wide for it is drawn in a smaller font while the
    // field is empty; what is typed shows in the field's own font.
    void aFieldsHintShrinksWhileItIsEmpty()
    {
        QWidget window;
        auto *field = placeControl(new QLineEdit(&window), QStringLiteral("find"), QRect(0, 0, 460, 22));
        field->setPlaceholderText(QStringLiteral(" <Return> finds all words any order.   [Find Exact] button finds exact phrase."));
        field->setFont(font(14));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(LabelFit::givenFont(field).pixelSize(), 14);
        QVERIFY(field->font().pixelSize() < 14);
        QVERIFY(!LabelFit::fitPlaceholder(field).elided);
        QVERIFY(QFontMetrics(field->font()).horizontalAdvance(field->placeholderText()) <= field->width() - 4);
        QTest::keyClicks(field, QStringLiteral("quince"));
        QCOMPARE(field->font().pixelSize(), 14);
        field->clear();
        QVERIFY(field->font().pixelSize() < 14);
        // A new size given (the card's font size) is the field's from then on.
        field->setFont(font(12));
        QCOMPARE(LabelFit::givenFont(field).pixelSize(), 12);
        field->resize(1200, 22);
        QCOMPARE(field->font().pixelSize(), 12);
    }
};

QObject *makeLabelFitTest()
{
    return new TestLabelFit;
}

#include "tst_labelfit.moc"
