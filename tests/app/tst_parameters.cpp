// The settings helper over a real store: reads by bound name, what a missing
// row or an unreadable value gives, the two ways a flag compares, writes and
// the readers of several rows.
#include "StoreFixture.h"
#include "app/Parameters.h"

#include <QTest>

#include <optional>

class ParametersTest : public QObject
{
    Q_OBJECT

private:
    // Shared by every test of the class: made in initTestCase and reset in cleanupTestCase, so a
    // row one test writes stays for later tests unless that test removes it.
    std::unique_ptr<StoreFixture> m_store;

    // INSERT OR REPLACE swaps out a row that clashes on a unique key, so a test can set a value
    // whether or not the row exists; the description is a null QString unless given.
    void store(const QString &name, const QVariant &value, const QString &description = QString())
    {
        m_store->db().execute(QStringLiteral("INSERT OR REPLACE INTO parameters (name, value, description) "
                                             "VALUES (?, ?, ?);"),
                              {name, value, description});
    }

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
    }

    void cleanupTestCase() { m_store.reset(); }

    void readsOneSetting_data()
    {
        QTest::addColumn<bool>("row");
        QTest::addColumn<QVariant>("stored"); // an invalid QVariant: NULL
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<std::optional<int>>("integer");
        QTest::addColumn<std::optional<bool>>("exactly");
        QTest::addColumn<std::optional<bool>>("ignoringCase");

        const std::optional<int> noNumber;
        // no and yes are filled optionals; an empty optional stands for the no-row case, where the
        // flag readers have nothing to read.
        const std::optional<bool> no(false), yes(true);
        QTest::newRow("no row") << false << QVariant() << std::optional<QString>() << noNumber
                                << std::optional<bool>() << std::optional<bool>();
        // A NULL value is still a row: value gives a filled null QString and both compares give
        // false, where no row leaves all four empty.
        QTest::newRow("NULL") << true << QVariant() << std::optional<QString>(QString()) << noNumber << no << no;
        const struct
        {
            const char *text;
            std::optional<int> integer;
            std::optional<bool> exactly, ignoringCase;
        } rows[] = {
            {" 640 ", 640, no, no},   {"12px", noNumber, no, no},     {"True", noNumber, yes, yes},
            {"true", noNumber, no, yes}, {"True ", noNumber, no, no},
        };
        // The integer reader takes " 640 " as 640 but not "12px"; the flags are not trimmed, so
        // "True " is false both ways while "true" is true only ignoring case.
        for (const auto &row : rows) {
            const QString text = QString::fromLatin1(row.text);
            QTest::newRow(row.text) << true << QVariant(text) << std::optional<QString>(text) << row.integer
                                    << row.exactly << row.ignoringCase;
        }
    }

    void readsOneSetting()
    {
        QFETCH(bool, row);
        QFETCH(QVariant, stored);
        QFETCH(std::optional<QString>, value);
        QFETCH(std::optional<int>, integer);
        QFETCH(std::optional<bool>, exactly);
        QFETCH(std::optional<bool>, ignoringCase);
        // The name is bound: a quote in it is only a character.
        const QString name = QStringLiteral("it's a setting");
        // Every data row uses the same name in the shared store, so the row left by the data row
        // before is removed first.
        m_store->db().execute(QStringLiteral("DELETE FROM parameters WHERE name = ?;"), {name});
        if (row)
            store(name, stored);

        const Parameters settings(m_store->db());
        QCOMPARE(settings.value(name), value);
        QCOMPARE(settings.integer(name), integer);
        QCOMPARE(settings.isTrue(name, Parameters::Compare::Exactly), exactly);
        QCOMPARE(settings.isTrue(name, Parameters::Compare::IgnoringCase), ignoringCase);
    }

    void flagTexts()
    {
        QVERIFY(Parameters::isTrueExactly(QStringLiteral("True")));
        QVERIFY(!Parameters::isTrueExactly(QStringLiteral("TRUE")));
        QVERIFY(Parameters::isTrueIgnoringCase(QStringLiteral("tRUE")));
        QVERIFY(Parameters::isFalseIgnoringCase(QStringLiteral("FALSE")));
        // The empty text, a leading blank, "1" and "yes" are neither true nor false, so a false
        // isTrue does not mean the flag reads as false.
        for (const QString &text : {QString(), QStringLiteral(" True"), QStringLiteral("1"), QStringLiteral("yes")}) {
            QVERIFY(!Parameters::isTrueIgnoringCase(text));
            QVERIFY(!Parameters::isFalseIgnoringCase(text));
        }
    }

    void setValueWritesOnlyAnExistingSetting()
    {
        Parameters settings(m_store->db());
        // winWidth is expected to be a row of the fixture's store; setValue updates it and the
        // integer reader then sees 812.
        settings.setValue(QStringLiteral("winWidth"), QStringLiteral("812"));
        QCOMPARE(settings.integer(QStringLiteral("winWidth")), std::optional<int>(812));
        // For a name without a row setValue adds none, so the value stays an empty optional.
        settings.setValue(QStringLiteral("no such setting"), QStringLiteral("1"));
        QCOMPARE(settings.value(QStringLiteral("no such setting")), std::optional<QString>());
    }

    void readersOfSeveralSettings()
    {
        // The capitals row matches because SQLite's LIKE ignores ASCII letter case by default; the
        // prefixed row does not match the pattern.
        store(QStringLiteral("SEARCHFIELDextraTF"), QStringLiteral("True"), QStringLiteral("p_path"));
        store(QStringLiteral("xsearchFieldTF"), QStringLiteral("True"), QStringLiteral("p_path"));
        const Parameters settings(m_store->db());

        // LIKE: the eight rules and the one in capitals, not the one with a prefix.
        QCOMPARE(settings.countNamedLike(QStringLiteral("searchField%")), 9);
        QStringList names;
        settings.forEachNamedLike(QStringLiteral("searchField%"), [&names](const Parameters::Setting &setting) {
            names << setting.name;
            if (setting.name == QLatin1String("searchFieldPathTF"))
                QCOMPARE(setting.description, QStringLiteral("p_path"));
        });
        QCOMPARE(names.size(), 9);
        // Coming last, the row added here shows the calls follow the store's rows, not a name
        // sort, which would put capitals first.
        QCOMPARE(names.last(), QStringLiteral("SEARCHFIELDextraTF"));

        // Every setting, in the store's order, with its value.
        QStringList all;
        settings.forEach([&all](const Parameters::Setting &setting) { all << setting.name + '=' + setting.value; });
        const QString count = m_store->db().selectValue(QStringLiteral("SELECT count(*) FROM parameters;"));
        QCOMPARE(QString::number(all.size()), count);
        QCOMPARE(all.last(), QStringLiteral("xsearchFieldTF=True"));

        // Removing the two added rows leaves the shared store as later tests expect it.
        m_store->db().execute(QStringLiteral("DELETE FROM parameters WHERE name IN "
                                             "('SEARCHFIELDextraTF', 'xsearchFieldTF');"));
    }
};

// The object has no parent, so the caller that runs it must delete it.
QObject *makeParametersTest()
{
    return new ParametersTest;
}

#include "tst_parameters.moc"
