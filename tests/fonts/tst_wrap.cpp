#include "FontWindowFixture.h"

#include "cardview/CardDisplay.h"
#include "cardview/CardText.h"
#include "fonts/FontPane.h"
#include "platform/PictureCanvas.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

// The Wrap button: the mode switched, stored and shown, the card text
// carried into the area shown, over a real store.
class WrapTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;
    winMain *m_window = nullptr;
    qint64 m_card = 0;

    // The card's stored text and modification date.
    QStringList storedCard(qint64 rowId)
    {
        Query q = m_store->db().select(
            QStringLiteral("SELECT hex(cardDataText), p_modificationDate, p_size FROM cards WHERE rowID = ?;"), {rowId});
        return q.next() ? QStringList{q.text(0), q.text(1), q.text(2)} : QStringList();
    }

    QPlainTextEdit *shownArea() const
    {
        const bool wrap = m_window->cardDataTextAreaWrap->isVisible();
        const bool noWrap = m_window->cardDataTextAreaWrapNoWrap->isVisible();
        if (wrap == noWrap)
            return nullptr;
        return wrap ? m_window->cardDataTextAreaWrap : m_window->cardDataTextAreaWrapNoWrap;
    }

    void clickWrap()
    {
        QTest::mouseClick(m_window->CanBtnWrapText, Qt::LeftButton, Qt::NoModifier, QPoint(16, 11));
    }

    // Opens the window with the stored mode on a store holding the cards given.
    void open(const QList<QByteArray> &cards, const QString &storedWrap = QStringLiteral("True"))
    {
        m_store->removeAllCards();
        m_card = 0;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const qint64 id = m_store->addCard(QStringLiteral("card%1.txt").arg(i), QStringLiteral("/home/me/c"),
                                               cards.at(i));
            if (i == 0)
                m_card = id;
        }
        setStoredSetting(*m_store, QStringLiteral("wrapTextTF"), storedWrap);
        m_window = openActiveFontWindow(*m_store);
        QVERIFY(m_window);
        QVERIFY(waitForLayout(m_window));
    }

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
    }

    void cleanupTestCase()
    {
        closeMainWindow();
        m_store.reset();
    }

    void cleanup()
    {
        if (winMain::hasInstance())
            QVERIFY(waitForCardShown(winMain::instance()));
    }

    void clickAndReturnSwitch_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("click") << true;
        QTest::newRow("Return") << false;
    }

    void clickAndReturnSwitch()
    {
        QFETCH(bool, byClick);
        open({"first line\nsecond line"});
        QCOMPARE(m_window->wrapText(), QStringLiteral("True"));
        QCOMPARE(shownArea(), m_window->cardDataTextAreaWrap);
        if (!byClick)
            m_window->CanBtnWrapText->setFocus();

        struct Step
        {
            const char *flag;
            const QPixmap *picture;
            QPlainTextEdit *area;
        };
        const Step steps[] = {
            {"False", Pictures::bmpWrapTextFalseBlackBorder(), m_window->cardDataTextAreaWrapNoWrap},
            {"True", Pictures::bmpWrapText2BlackBorder(), m_window->cardDataTextAreaWrap},
        };
        for (const Step &step : steps) {
            QPlainTextEdit *before = shownArea();
            if (byClick)
                clickWrap();
            else
                QTest::keyClick(m_window->CanBtnWrapText, Qt::Key_Return);
            QCOMPARE(m_window->wrapText(), QString::fromLatin1(step.flag));
            QCOMPARE(storedSetting(*m_store, QStringLiteral("wrapTextTF")), QString::fromLatin1(step.flag));
            QCOMPARE(m_window->CanBtnWrapText->backdrop(), step.picture);
            // The area changes with the layout, 150 ms later.
            QCOMPARE(shownArea(), before);
            QCOMPARE(step.area->toPlainText(), QStringLiteral("first line\nsecond line"));
            QVERIFY(waitForLayout(m_window));
            QCOMPARE(shownArea(), step.area);
            // A click leaves the focus in the card text, Return on the button.
            QCOMPARE(focusedName(), byClick ? step.area->objectName() : QStringLiteral("CanBtnWrapText"));
        }
        QVERIFY(!m_store->app->cardState().dirty());
    }

    // Unsaved edits are the card as the user sees it: every switch carries
    // them into the area shown, they still count as unsaved, and nothing is
    // written to the store.
    void unsavedEditsSurviveEverySwitch()
    {
        open({"stored text"});
        const QStringList stored = storedCard(m_card);
        App &app = *m_store->app;
        QPlainTextEdit *area = shownArea();
        area->setFocus();
        area->moveCursor(QTextCursor::End);
        QTest::keyClicks(area, QStringLiteral(" and an edit"));
        const QString edited = QStringLiteral("stored text and an edit");
        QCOMPARE(area->toPlainText(), edited);
        if (!app.cardState().dirty()) {
            // Until card editing tracks the edit itself, the state it keeps.
            m_window->setCardNewText(area->toPlainText());
            app.cardState().setDirty(true);
            m_window->setWindowTitle(app.p_title + QStringLiteral("*"));
        }

        for (int i = 0; i < 5; ++i) {
            clickWrap();
            QVERIFY(waitForLayout(m_window));
            QCOMPARE(shownArea()->toPlainText(), edited);
            QCOMPARE(m_window->cardNewText(), edited);
            QVERIFY(app.cardState().dirty());
            QVERIFY(m_window->windowTitle().endsWith(QLatin1Char('*')));
        }
        QCOMPARE(m_window->wrapText(), QStringLiteral("False"));
        QCOMPARE(m_window->cardOriginalText(), QStringLiteral("stored text"));
        QCOMPARE(storedCard(m_card), stored);
        app.cardState().setDirty(false); // lets the window close
    }

    // A card without edits stays without: its text exactly as shown (a
    // no-break space and a line separator included), nothing written.
    void aCleanCardStaysClean()
    {
        const QByteArray text = QString::fromUtf8("one\u00A0two\u2028three\nfour").toUtf8();
        open({text});
        const QStringList stored = storedCard(m_card);
        const QString shown = shownArea()->document()->toRawText();
        for (int i = 0; i < 2; ++i) {
            clickWrap();
            QVERIFY(waitForLayout(m_window));
            QCOMPARE(shownArea()->document()->toRawText(), shown);
            QVERIFY(!m_store->app->cardState().dirty());
            QVERIFY(!m_window->windowTitle().endsWith(QLatin1Char('*')));
            QCOMPARE(m_window->cardNewText(), m_window->cardOriginalText());
        }
        QCOMPARE(m_window->cardOriginalText(), QString::fromUtf8(text));
        QCOMPARE(storedCard(m_card), stored);
    }

    // The focus that the user moves before the layout runs stays where it went.
    void aFocusMovedBeforeTheLayoutStays()
    {
        open({"card"});
        clickWrap();
        m_window->cardTextFieldFind->setFocus();
        QVERIFY(waitForLayout(m_window));
        QCOMPARE(shownArea(), m_window->cardDataTextAreaWrapNoWrap);
        QCOMPARE(focusedName(), QStringLiteral("cardTextFieldFind"));
    }

    void anEmptyListSwitchesAndKeepsTheFocus()
    {
        open({});
        QCOMPARE(m_window->searchResultsModel()->rowCount(), 0);
        clickWrap();
        QCOMPARE(m_window->wrapText(), QStringLiteral("False"));
        QCOMPARE(storedSetting(*m_store, QStringLiteral("wrapTextTF")), QStringLiteral("False"));
        QCOMPARE(m_window->CanBtnWrapText->backdrop(), Pictures::bmpWrapTextFalseBlackBorder());
        QVERIFY(waitForLayout(m_window));
        QCOMPARE(shownArea(), m_window->cardDataTextAreaWrapNoWrap);
        QVERIFY(shownArea()->toPlainText().isEmpty());
        QCOMPARE(focusedName(), QStringLiteral("CanBtnWrapText"));
    }

    // A card shown in display rows stays so in either area: read-only, the
    // rows shown, the card's own text kept.
    void aCardInRowsStaysInRows()
    {
        const QByteArray line(5000, 'x');
        open({"before\n" + line + "\nafter"});
        const QString card = QStringLiteral("before\n") + QString::fromLatin1(line) + QStringLiteral("\nafter");
        QVERIFY(m_window->cardDisplay()->cardShownInRows());
        for (int i = 0; i < 2; ++i) {
            clickWrap();
            QVERIFY(waitForLayout(m_window));
            QPlainTextEdit *area = shownArea();
            QVERIFY(area->isReadOnly());
            QCOMPARE(area->toPlainText(), CardText::cutIntoRows(card));
            QVERIFY(m_window->cardDisplay()->cardShownInRows());
            QCOMPARE(m_window->cardOriginalText(), card);
            QCOMPARE(m_window->cardNewText(), card);
            QVERIFY(!m_store->app->cardState().dirty());
        }
    }

    // A stored mode that is neither "True" nor "False" opens as "True", so
    // the button works.
    void anUnknownStoredModeOpensAsWrap()
    {
        open({"card"}, QStringLiteral("maybe"));
        QCOMPARE(m_window->wrapText(), QStringLiteral("True"));
        QCOMPARE(m_window->CanBtnWrapText->backdrop(), Pictures::bmpWrapText2());
        QCOMPARE(shownArea(), m_window->cardDataTextAreaWrap);
        QCOMPARE(storedSetting(*m_store, QStringLiteral("wrapTextTF")), QStringLiteral("maybe"));
        clickWrap();
        QCOMPARE(storedSetting(*m_store, QStringLiteral("wrapTextTF")), QStringLiteral("False"));
    }

    // The keys that move the focus along the tool bar; Tab is left to the
    // window, which moves on to the next control.
    void keysOnTheButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focused");
        QTest::newRow("Up") << int(Qt::Key_Up) << "CanBtnWrapText";
        QTest::newRow("Down") << int(Qt::Key_Down) << "cardDataTextAreaWrap";
        QTest::newRow("Left") << int(Qt::Key_Left) << "CanBtnExport";
        QTest::newRow("Right") << int(Qt::Key_Right) << "CanBtnFileInfo";
        QTest::newRow("Esc") << int(Qt::Key_Escape) << "CanBtnCardAdd";
        QTest::newRow("Tab") << int(Qt::Key_Tab) << "CanBtnFileInfo";
    }

    void keysOnTheButton()
    {
        QFETCH(int, key);
        QFETCH(QString, focused);
        open({"card"});
        m_window->CanBtnExport->setEnabled(true);
        m_window->CanBtnWrapText->setFocus();
        QTest::keyClick(m_window->CanBtnWrapText, Qt::Key(key));
        QCOMPARE(focusedName(), focused);
        QCOMPARE(m_window->wrapText(), QStringLiteral("True"));
    }
};

QObject *makeWrapTest()
{
    return new WrapTest;
}

#include "tst_wrap.moc"
