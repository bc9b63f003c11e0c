#include "cardview/CardAreaText.h"

#include <QPlainTextEdit>
#include <QTest>

// The twin areas' text: the shown area at once, the hidden one later.
class CardAreaTextTest : public QObject
{
    Q_OBJECT

private:
    struct Twins
    {
        QWidget window;
        QPlainTextEdit *shown = new QPlainTextEdit(&window);
        QPlainTextEdit *hidden = new QPlainTextEdit(&window);
        CardAreaText text{shown, hidden};
        Twins() { hidden->hide(); }
    };

private slots:
    void hiddenAreaTakesTheTextWhenShownOrAtCatchUp()
    {
        Twins twins;
        twins.text.setText(QStringLiteral("card one"));
        QCOMPARE(twins.shown->toPlainText(), QStringLiteral("card one"));
        QVERIFY(twins.hidden->toPlainText().isEmpty());
        QVERIFY(twins.text.isWaiting(twins.hidden));

        twins.hidden->show();
        QCOMPARE(twins.hidden->toPlainText(), QStringLiteral("card one"));
        QVERIFY(!twins.text.isWaiting(twins.hidden));

        twins.hidden->hide();
        twins.text.setText(QStringLiteral("card two"));
        twins.text.catchUp();
        QCOMPARE(twins.hidden->toPlainText(), QStringLiteral("card two"));
        // Both shown: both take the text at once.
        twins.hidden->show();
        twins.text.setText(QStringLiteral("card three"));
        QVERIFY(!twins.text.isWaiting(twins.hidden));
        QCOMPARE(twins.hidden->toPlainText(), QStringLiteral("card three"));
    }

    void anEditMeanwhileIsCarriedOver()
    {
        Twins twins;
        twins.text.setText(QStringLiteral("card"));
        twins.shown->moveCursor(QTextCursor::End);
        twins.shown->insertPlainText(QStringLiteral(" edited"));
        twins.text.catchUp();
        QCOMPARE(twins.hidden->toPlainText(), QStringLiteral("card edited"));
    }

    void textSetByOtherCodeMeanwhileStays()
    {
        Twins twins;
        twins.text.setText(QStringLiteral("card"));
        twins.hidden->setPlainText(QStringLiteral("copied over"));
        QVERIFY(!twins.text.isWaiting(twins.hidden));
        twins.hidden->show();
        twins.text.catchUp();
        QCOMPARE(twins.hidden->toPlainText(), QStringLiteral("copied over"));
    }
};

QObject *makeCardAreaTextTest()
{
    return new CardAreaTextTest;
}

#include "tst_cardareatext.moc"
