#include "platform/ControlPlacement.h"
#include "platform/LabelFit.h"

#include "DesktopFonts.h"
#include "TextShown.h"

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

    // DejaVu Sans from its file, at that size.
    static QFont font(int pixels)
    {
        QFont f(dejaVuSans().family);
        f.setPixelSize(pixels);
        return f;
    }

private slots:
    // What these tests measure is drawn in DejaVu Sans, whatever the machine's
    // own fonts.
    void initTestCase() { TAVREL_DESKTOP_FONT(dejaVuSans()); }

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

    // A label is shrunk only when its letters, drawn as a label draws them,
    // would not lie inside its box, not when the font's line box is taller
    // than the box (Noto Sans leaves room above and below its letters), and
    // is then drawn whole. In each desktop font, at a size in pixels and one
    // in points (a fraction of a pixel), a line and a paragraph wrapped over
    // lines (whose first and last lines hold its tallest and deepest
    // letters): at each height from a few pixels too low to roomy, a fitted
    // label shows its letters whole, and keeps its size wherever a plain
    // label shows them whole with a pixel to spare.
    void lettersNotLineBoxesDecide_data()
    {
        QTest::addColumn<DesktopFont>("font");
        QTest::addColumn<bool>("inPoints");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        const QString title = QStringLiteral("Export / Overwrite Files (Ågé)");
        const QString paragraph = QStringLiteral("(Ågé) Vacuuming takes several minutes per GB and gives unused "
                                                 "space back to the system (Ågé)");
        for (const DesktopFont &font : desktopFonts()) {
            for (const bool inPoints : {false, true}) {
                const QString size = inPoints ? QStringLiteral("10 pt") : QStringLiteral("16 px");
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, a line").arg(font.family, size)))
                    << font << inPoints << title << 0;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, wrapped").arg(font.family, size)))
                    << font << inPoints << paragraph << 260;
            }
        }
    }

    void lettersNotLineBoxesDecide()
    {
        QFETCH(DesktopFont, font);
        QFETCH(bool, inPoints);
        QFETCH(QString, text);
        QFETCH(int, width);
        TAVREL_DESKTOP_FONT(font);
        QFont given(font.family);
        if (inPoints)
            given.setPointSize(10);
        else
            given.setPixelSize(16);
        const bool wrapped = width > 0;
        if (!wrapped)
            width = QFontMetrics(given).horizontalAdvance(text) + 4;
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | (wrapped ? Qt::TextWordWrap : 0);
        const QSize whole = TextShown::wholeInk(text, given, flags, width);
        const auto label = [&](QWidget *window, int height, bool fitted) {
            auto *shown = new QLabel(text, window);
            shown->setGeometry(0, 0, width, height);
            shown->setFont(given);
            shown->setWordWrap(wrapped);
            if (fitted)
                LabelFit::install(shown);
            return shown;
        };
        int plainFrom = 0; // the lowest height a plain label shows it whole in
        for (int height = whole.height() - 3; height <= whole.height() + 24; ++height) {
            QWidget window;
            if (plainFrom == 0 && TextShown::sameInk(TextShown::inkOf(label(&window, height, false)), whole))
                plainFrom = height;
            QLabel *fitted = label(&window, height, true);
            const QString problem = TextShown::problemOf(fitted);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1 px high: %2").arg(height).arg(problem)));
            const QRect ink = TextShown::inkOf(fitted);
            if (plainFrom > 0 && height > plainFrom)
                QVERIFY2(TextShown::sameInk(ink, whole),
                         qPrintable(QStringLiteral("%1 px high, a plain label whole from %2: drawn %3x%4 of %5x%6")
                                        .arg(height)
                                        .arg(plainFrom)
                                        .arg(ink.width())
                                        .arg(ink.height())
                                        .arg(whole.width())
                                        .arg(whole.height())));
        }
        // Both sides of the threshold were looked at.
        QVERIFY(plainFrom > whole.height() - 3);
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
                                   QStringLiteral("radio"), QRect(0, 30, 400, 26));
        auto *roomy = placeControl(new QCheckBox(QStringLiteral("Name"), &window), QStringLiteral("check"),
                                   QRect(0, 60, 200, 24));
        QVERIFY(LabelFit::installed(push) && LabelFit::installed(radio));
        for (QAbstractButton *button : {static_cast<QAbstractButton *>(push), static_cast<QAbstractButton *>(radio)}) {
            const LabelFit::Shown shown = LabelFit::fit(button);
            QVERIFY2(shown.shrunk && !shown.elided,
                     qPrintable(button->text() + QStringLiteral(" at %1 px").arg(shown.font.pixelSize())));
            QCOMPARE(shown.text, button->text());
            QVERIFY(shown.font.pixelSize() < 15);
            // Drawn whole, it leaves the button's own font as it was.
            const QString problem = TextShown::problemOf(button);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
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
