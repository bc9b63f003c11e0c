#include "platform/ControlPlacement.h"
#include "platform/LabelFit.h"

#include <QFontMetrics>
#include <QLabel>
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
};

QObject *makeLabelFitTest()
{
    return new TestLabelFit;
}

#include "tst_labelfit.moc"
