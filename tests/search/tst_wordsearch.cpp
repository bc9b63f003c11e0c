/*
 * Checks WordSearch on five cards seeded once: splitting the find text into words, choosing the
 * searched columns from the rules in parameters, the sort orders, the limit on bound values, and
 * the phrase form. The find helper takes the path a search uses: build the statement, call
 * prepareWords, run the select, and collect file names in order. An empty statement comes back as
 * "<nothing>" rather than as no match. columnsComeFromTheRules changes the rules and restores the
 * defaults before it ends.
 */
#include "StoreFixture.h"
#include "search/WordSearch.h"

class WordSearchTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;

    // File names found for a find text and sort, in order.
    QStringList find(const QString &text, WordSearch::Sort sort = {}, int maxBound = 999)
    {
        Database &db = m_store->db();
        const auto statement = WordSearch::build(WordSearch::words(text), WordSearch::enabledColumns(db), sort, maxBound);
        // "<nothing>" marks that no statement was built, so a test can tell it apart from an empty
        // result.
        if (statement.sql.isEmpty())
            return {QStringLiteral("<nothing>")};
        WordSearch::prepareWords(db, statement);
        QStringList names;
        Query q = db.select(statement.sql, statement.values);
        while (q.next())
            names << q.text(QStringLiteral("p_fileName"));
        return names;
    }

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        m_store->removeAllCards();
        // The paths mix capital and small directory names for the sort tests. The texts hold an
        // apostrophe, a percent sign, an underscore and capital letters for the match tests.
        m_store->addCard(QStringLiteral("a-notes.txt"), QStringLiteral("/home/Zed/a-notes.txt"), "the cat sat");
        m_store->addCard(QStringLiteral("B-list.txt"), QStringLiteral("/home/alpha/B-list.txt"), "a dog barked");
        m_store->addCard(QStringLiteral("c-quote.txt"), QStringLiteral("/home/Mid/c-quote.txt"), "it's 100% sure");
        m_store->addCard(QStringLiteral("d-under.txt"), QStringLiteral("/home/beta/d-under.txt"), "snake_case here");
        m_store->addCard(QStringLiteral("e-CAPS.txt"), QStringLiteral("/home/gamma/e-CAPS.txt"), "LOUD CAT");
    }

    void cleanupTestCase() { m_store.reset(); }

    void wordsAreSplitAtRunsOfWhiteSpace()
    {
        QCOMPARE(WordSearch::words(QStringLiteral("  cat \t\t dog\n\n fish  ")),
                 QStringList({"cat", "dog", "fish"}));
        QCOMPARE(WordSearch::words(QStringLiteral(" \t\n ")), QStringList());
        QCOMPARE(WordSearch::words(QStringLiteral("it's 100%")), QStringList({"it's", "100%"}));
    }

    void findsAnyWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // Bytewise order puts "B-list.txt" before "a-notes.txt".
        QTest::newRow("empty lists all, bytewise order") << ""
            << QStringList({"B-list.txt", "a-notes.txt", "c-quote.txt", "d-under.txt", "e-CAPS.txt"});
        QTest::newRow("only white space") << " \t\n"
            << QStringList({"B-list.txt", "a-notes.txt", "c-quote.txt", "d-under.txt", "e-CAPS.txt"});
        QTest::newRow("any of two words, runs of blanks") << "cat    \t dog"
            << QStringList({"B-list.txt", "a-notes.txt", "e-CAPS.txt"});
        QTest::newRow("ASCII case ignored") << "CaT" << QStringList({"a-notes.txt", "e-CAPS.txt"});
        QTest::newRow("apostrophe") << "it's" << QStringList({"c-quote.txt"});
        QTest::newRow("percent is a wildcard") << "1%sure" << QStringList({"c-quote.txt"});
        QTest::newRow("underscore is a wildcard") << "snake_case" << QStringList({"d-under.txt"});
        QTest::newRow("underscore matches any one character") << "d_under" << QStringList({"d-under.txt"});
        QTest::newRow("path column") << "alpha" << QStringList({"B-list.txt"});
        // The words are bound as values; the card count checked in findsAnyWord shows the cards
        // table is still there.
        QTest::newRow("SQL in a word is only text") << "x'); DROP TABLE cards; --" << QStringList();
    }

    void findsAnyWord()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(find(text), found);
        QCOMPARE(m_store->db().selectValue(QStringLiteral("SELECT count(*) FROM cards;")), QStringLiteral("5"));
    }

    void sortOrders()
    {
        const WordSearch::Sort byPathAsc{3, true};
        // Path ascending gives alpha, beta, gamma, Mid, Zed, which ignores letter case. File name
        // descending gives e, d, c, a, B, which follows bytes. Sort column 1 gives the same order
        // as column 2.
        QCOMPARE(find(QString(), byPathAsc),
                 QStringList({"B-list.txt", "d-under.txt", "e-CAPS.txt", "c-quote.txt", "a-notes.txt"}));
        QCOMPARE(find(QString(), WordSearch::Sort{2, false}),
                 QStringList({"e-CAPS.txt", "d-under.txt", "c-quote.txt", "a-notes.txt", "B-list.txt"}));
        QCOMPARE(find(QString(), WordSearch::Sort{1, true}), find(QString(), WordSearch::Sort{2, true}));
    }

    void manyWordsStayWithinSqliteLimits()
    {
        QStringList words;
        // 600 words that match nothing, followed by one that matches card B.
        for (int i = 0; i < 600; ++i)
            words << QStringLiteral("nomatch%1").arg(i);
        words << QStringLiteral("barked");
        QCOMPARE(find(words.join(QLatin1Char(' '))), QStringList({"B-list.txt"}));
        // More distinct words than bound values: the word table serves.
        QCOMPARE(find(words.join(QLatin1Char(' ')), {}, 50), QStringList({"B-list.txt"}));
        // Even with a single bound value, two words still find every card that either one matches.
        QCOMPARE(find(QStringLiteral("cat dog"), {}, 1), QStringList({"B-list.txt", "a-notes.txt", "e-CAPS.txt"}));
    }

    // The phrase is one word: bound once, one term per column, in the
    // store's order of the cards.
    void phraseStatement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("outer blanks ignored") << "  the cat \t" << QStringList({"a-notes.txt"});
        QTest::newRow("inner blanks kept") << "the  cat" << QStringList();
        QTest::newRow("words in sequence only") << "cat the" << QStringList();
        // The rows come in insertion order: a-notes was added first and e-CAPS last.
        QTest::newRow("case ignored, rowID order") << "CAT" << QStringList({"a-notes.txt", "e-CAPS.txt"});
        QTest::newRow("apostrophe") << "it's 100" << QStringList({"c-quote.txt"});
        QTest::newRow("percent and underscore are wildcards") << "it%sure" << QStringList({"c-quote.txt"});
        QTest::newRow("underscore") << "snake_c" << QStringList({"d-under.txt"});
    }

    void phraseStatement()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        Database &db = m_store->db();
        const QString phrase = WordSearch::phrase(text);
        const auto statement = WordSearch::build({phrase}, WordSearch::enabledColumns(db),
                                                 WordSearch::Sort::rowIdOrder());
        // The statement binds exactly one value, the trimmed phrase.
        QCOMPARE(statement.values, QList<QVariant>({phrase}));
        QVERIFY(statement.sql.endsWith(QStringLiteral(" ORDER BY rowID ASC;")));
        QStringList names;
        Query q = db.select(statement.sql, statement.values);
        while (q.next())
            names << q.text(QStringLiteral("p_fileName"));
        QCOMPARE(names, found);
        // A phrase of white space only trims to an empty string.
        QCOMPARE(WordSearch::phrase(QStringLiteral(" \t\n ")), QString());
    }

    void columnsComeFromTheRules()
    {
        Database &db = m_store->db();
        // Only the file name enabled: card text no longer matches.
        db.execute(QStringLiteral("UPDATE parameters SET value = 'False' WHERE name IN "
                                  "('searchFieldCardDataTextTF', 'searchFieldPathTF');"));
        QCOMPARE(find(QStringLiteral("cat")), QStringList());
        QCOMPARE(find(QStringLiteral("caps")), QStringList({"e-CAPS.txt"}));
        // A rule naming something that is not a column is skipped, not put into SQL.
        db.execute(QStringLiteral("UPDATE parameters SET value = 'True', description = 'p_fileName) OR 1=1 --' "
                                  "WHERE name = 'searchFieldTimeZoneTF';"));
        // A description that is not a known column is dropped, which leaves only the file name.
        QCOMPARE(WordSearch::enabledColumns(db), QStringList({"p_fileName"}));
        // "true" is not "True".
        db.execute(QStringLiteral("UPDATE parameters SET value = 'true' WHERE name = 'searchFieldFileNameTF';"));
        QCOMPARE(WordSearch::enabledColumns(db), QStringList());
        // Words with no enabled column give no statement, so the helper returns the marker.
        QCOMPARE(find(QStringLiteral("caps")), QStringList({"<nothing>"}));
        // With no words every card is listed even without columns.
        QCOMPARE(find(QString()).size(), 5);
        // Back to the default rules.
        db.execute(QStringLiteral("DELETE FROM parameters WHERE name LIKE 'searchField%';"));
        QVERIFY(m_store->app->m_db_5_createSearchFieldsTF());
        // The default rules search these three columns, in this order.
        QCOMPARE(WordSearch::enabledColumns(db), QStringList({"p_fileName", "cardDataText", "p_path"}));
    }
};

QObject *makeWordSearchTest()
{
    return new WordSearchTest;
}

#include "tst_wordsearch.moc"
