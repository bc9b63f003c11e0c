#include "cardview/CardAreaText.h"
#include "cardview/CardText.h"
#include "platform/NativeName.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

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

    // The wrap switch's copy: the text exactly as the area holds it, and
    // never the text a waiting area still shows from the card before.
    void copyCarriesTheShownTextExactly()
    {
        Twins twins;
        // A no-break space and a line separator, which the plain text would
        // change, and a stray byte's character.
        const QChar stray = NativeName::strayCharacter(0xFF);
        const QString card = QStringLiteral("one\u00A0two\u2028three\nfour") + stray;
        twins.text.setText(card);
        twins.shown->moveCursor(QTextCursor::End);
        twins.shown->insertPlainText(QStringLiteral(" edited"));
        twins.text.copy(twins.shown, twins.hidden);
        QVERIFY(!twins.text.isWaiting(twins.hidden));
        QCOMPARE(twins.hidden->document()->toRawText(), twins.shown->document()->toRawText());
        QCOMPARE(twins.hidden->toPlainText(), QStringLiteral("one two\nthree\nfour") + stray + " edited");
        QVERIFY(twins.hidden->document()->toRawText().contains(QChar(0x00A0)));
        QVERIFY(twins.hidden->document()->toRawText().contains(QChar(0x2028)));
        twins.hidden->show();
        QCOMPARE(twins.hidden->toPlainText(), QStringLiteral("one two\nthree\nfour") + stray + " edited");

        // The next card reaches the shown area only; a copy from the area
        // still waiting for it gives the new card, not the one before.
        twins.hidden->hide();
        twins.text.setText(QStringLiteral("next card"));
        QVERIFY(twins.text.isWaiting(twins.hidden));
        twins.text.copy(twins.hidden, twins.shown);
        QCOMPARE(twins.hidden->toPlainText(), QStringLiteral("next card"));
        QCOMPARE(twins.shown->toPlainText(), QStringLiteral("next card"));
        QVERIFY(!twins.text.isWaiting(twins.hidden));
    }

    // Where both areas hold the same text the copy leaves them alone.
    void copyOfTheSameTextChangesNothing()
    {
        Twins twins;
        twins.hidden->show();
        twins.text.setText(QStringLiteral("same"));
        int changes = 0;
        connect(twins.hidden, &QPlainTextEdit::textChanged, [&changes] { ++changes; });
        twins.text.copy(twins.shown, twins.hidden);
        QCOMPARE(changes, 0);
    }
};

QObject *makeCardAreaTextTest()
{
    return new CardAreaTextTest;
}

#include "tst_cardareatext.moc"
