#include "SearchWindowFixture.h"
#include "platform/PictureCanvas.h"

#include <QPlainTextEdit>

// The exact-phrase search through the Find Exact button: what it lists, in
// which order, and the card the slider's run then shows.
class FindExactTest : public QObject
{
    Q_OBJECT

private:
    SearchWindowFixture m_f;

    // Texts of the cards, by number; names and paths are card01.txt, /cards/01.
    static QByteArray cardText(int n)
    {
        switch (n) {
        case 1: return "the cat sat";
        case 2: return "the  cat  sat"; // two blanks
        case 3: return "it's 100% sure";
        case 4: return "snake_case here";
        case 5: return "THE CAT SAT";
        default: return "nothing here";
        }
    }

    void setRules(bool name, bool text, bool path)
    {
        Database &db = m_f.store->db();
        db.execute(QStringLiteral("UPDATE parameters SET value = 'False' WHERE name LIKE 'searchField%';"));
        const std::pair<const char *, bool> rules[] = {
            {"searchFieldFileNameTF", name}, {"searchFieldCardDataTextTF", text}, {"searchFieldPathTF", path}};
        for (const auto &[rule, on] : rules)
            db.execute(QStringLiteral("UPDATE parameters SET value = ? WHERE name = ?;"),
                       {on ? QStringLiteral("True") : QStringLiteral("False"), QString::fromLatin1(rule)});
    }
    // Find Exact pressed with the mouse, then the slider's run.
    void findExact(const QString &text)
    {
        m_f.window->cardTextFieldFind->setText(text);
        QTest::mouseClick(m_f.window->BevelButtonFindExact, Qt::LeftButton);
        QVERIFY(m_f.settle());
    }
    QList<int> listedCards()
    {
        QList<int> cards;
        for (int i = 0; i < m_f.rows().rowCount(); ++i)
            cards << m_f.numberOf(m_f.rows().rowId(i));
        return cards;
    }
    QList<int> listedSlots()
    {
        QList<int> slotNumbers;
        for (int i = 0; i < m_f.rows().rowCount(); ++i)
            slotNumbers << m_f.rows().slot(i);
        return slotNumbers;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_f.open(8, cardText));
        // Card 6 is added last but named first, and its path sorts first: a
        // list in name or path order would put it before card 1.
        m_f.store->db().execute(QStringLiteral("UPDATE cards SET p_fileName = 'a-first.txt', p_path = '/a' "
                                               "WHERE rowID = ?;"),
                                {m_f.ids.at(5)});
    }

    void cleanupTestCase() { m_f.close(); }

    void init()
    {
        setRules(true, true, true);
        m_f.find(QString());
        QVERIFY(m_f.settle());
    }

    void listsThePhrase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("cards");
        QTest::newRow("one blank") << "the cat" << QList<int>{1, 5};
        QTest::newRow("two blanks kept") << "the  cat" << QList<int>{2};
        QTest::newRow("outer blanks ignored") << "  \tcat sat  " << QList<int>{1, 5};
        QTest::newRow("case ignored") << "Cat Sat" << QList<int>{1, 5};
        QTest::newRow("apostrophe") << "it's 100" << QList<int>{3};
        QTest::newRow("percent is any run") << "it%sure" << QList<int>{3};
        QTest::newRow("underscore is one character") << "snake_c" << QList<int>{4};
        QTest::newRow("words out of sequence") << "cat the" << QList<int>{};
    }

    void listsThePhrase()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, cards);
        findExact(text);
        QCOMPARE(listedCards(), cards);
        QList<int> slotNumbers;
        for (int i = 1; i <= cards.size(); ++i)
            slotNumbers << i;
        QCOMPARE(listedSlots(), slotNumbers);
    }

    // Rows in rowID order with slots 1..n, whichever fields are searched and
    // whatever the list's sort; the card at the slider's place is current,
    // shown and selected, also when Card > Find Exact is chosen with the
    // focus in the find field (where the slider's run shows no card).
    void rowIdOrderAndTheSlidersCard_data()
    {
        QTest::addColumn<bool>("cardText");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("fromTheMenu");
        QTest::newRow("name and path only") << false << "Ascending" << false;
        QTest::newRow("with card text") << true << "Ascending" << false;
        QTest::newRow("name and path, sorted descending") << false << "Descending" << false;
        QTest::newRow("with card text, sorted descending") << true << "Descending" << false;
        QTest::newRow("the menu, the focus in the find field") << true << "Ascending" << true;
    }

    void rowIdOrderAndTheSlidersCard()
    {
        QFETCH(bool, cardText);
        QFETCH(QString, direction);
        QFETCH(bool, fromTheMenu);
        setRules(true, cardText, true);
        m_f.window->searchPane()->setSortOrder(0, direction);
        m_f.window->sliderCardNumber->setValue(3);
        // Every card holds "t" or "/" in its name or path.
        if (fromTheMenu) {
            m_f.window->cardTextFieldFind->setText(QStringLiteral("t"));
            m_f.window->cardTextFieldFind->setFocus();
            QCOMPARE(m_f.window->controlNameWithFocus(), QStringLiteral("cardTextFieldFind"));
            m_f.window->CardFindExact(1)->trigger();
            QVERIFY(m_f.settle());
        } else {
            findExact(QStringLiteral("t"));
        }
        QCOMPARE(listedCards(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(listedSlots(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(m_f.currentCard(), 3);
        QCOMPARE(m_f.shownCard(), 3);
        QCOMPARE(App::instance().cardState().shownRowId(), m_f.ids.at(2));
        QCOMPARE(m_f.selectedCard(), 3);
        QCOMPARE(m_f.window->Label_statusLine->text(), QStringLiteral("Card 3 of 8"));
        QCOMPARE(m_f.window->sliderCardNumberValueTextField->text(), QStringLiteral("Card 3 of 8"));
        QCOMPARE(m_f.window->sliderCardNumber->maximum(), 8);
    }

    // Nothing found, or no field to look in: an empty list; the card on
    // screen stays, with its text, its buttons and the status line; the
    // slider's run sets the slider to 0 and says so in its read-out.
    void nothingFoundKeepsTheCard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("anyField");
        QTest::newRow("nothing holds it") << "no such phrase" << true;
        QTest::newRow("no field enabled") << "cat" << false;
    }

    void nothingFoundKeepsTheCard()
    {
        QFETCH(QString, text);
        QFETCH(bool, anyField);
        const int shown = m_f.shownCard();
        QVERIFY(shown > 0);
        const QString shownText = m_f.window->cardDataTextAreaWrap->toPlainText();
        QVERIFY(!shownText.isEmpty());
        const QString status = m_f.window->Label_statusLine->text();
        const bool saveEnabled = m_f.window->CanBtnSave->isEnabled();
        const bool deleteEnabled = m_f.window->CanBtnCardDelete->isEnabled();
        if (!anyField)
            setRules(false, false, false);
        findExact(text);
        QCOMPARE(m_f.rows().rowCount(), 0);
        QCOMPARE(m_f.shownCard(), shown);
        QCOMPARE(m_f.currentCard(), shown);
        QCOMPARE(App::instance().cardState().shownRowId(), m_f.ids.at(shown - 1));
        QVERIFY(m_f.window->cardDataTextAreaWrap->isEnabled());
        QCOMPARE(m_f.window->cardDataTextAreaWrap->toPlainText(), shownText);
        QCOMPARE(m_f.window->CanBtnSave->isEnabled(), saveEnabled);
        QCOMPARE(m_f.window->CanBtnCardDelete->isEnabled(), deleteEnabled);
        QCOMPARE(m_f.window->Label_statusLine->text(), status);
        QCOMPARE(m_f.window->sliderCardNumberValueTextField->text(), QStringLiteral("No Cards Found"));
        QCOMPARE(m_f.window->sliderCardNumber->maximum(), 0);
        QCOMPARE(m_f.window->sliderCardNumber->value(), 0);
        QVERIFY(m_f.store->messages.isEmpty());
    }

    void aBlankFieldChangesNothing()
    {
        m_f.window->sliderCardNumber->setValue(2);
        m_f.window->Label_statusLine->setText(QStringLiteral("as it was"));
        const int rows = m_f.rows().rowCount();
        m_f.window->cardTextFieldFind->setText(QStringLiteral(" \t "));
        QTest::mouseClick(m_f.window->BevelButtonFindExact, Qt::LeftButton);
        QCOMPARE(m_f.window->Timer_callThread_cardSliderRealTime->mode(), ModeTimer::Mode::Off);
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.rows().rowCount(), rows);
        QCOMPARE(m_f.window->Label_statusLine->text(), QStringLiteral("as it was"));
        QCOMPARE(m_f.window->sliderCardNumber->value(), 2);
    }

    // A nearly closed pane opens to show what was found.
    void reopensTheListPane()
    {
        m_f.window->WindowSplitterWest->setPosition(m_f.window->westSplitterClosedPosition());
        findExact(QStringLiteral("no such phrase"));
        QCOMPARE(m_f.window->WindowSplitterWest->Position(), m_f.window->westSplitterClosedPosition());
        findExact(QStringLiteral("cat"));
        QCOMPARE(m_f.window->WindowSplitterWest->Position(), 350);
    }
};

QObject *makeFindExactTest()
{
    return new FindExactTest;
}

#include "tst_findexact.moc"
