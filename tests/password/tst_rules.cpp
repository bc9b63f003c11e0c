/*
 * Tests the password rules through their public functions: the character class of single code
 * points, the six per-rule results that check gives for a password and its confirmation, and the
 * refusal of white space at either end. Each data function builds rows, and the matching test
 * fetches one row, calls the rule code and compares a compact text form of the answer. resultsText
 * turns an outcome into one character per rule, so a whole outcome compares as a short string such
 * as "-++++.". The codes helper builds strings from code points, so a character beyond 16 bits
 * enters as one code point.
 */
#include "password/PasswordRules.h"

#include <QTest>

using namespace PasswordRules;

namespace {

// One character per rule, in rule order: '+' holds, '-' fails, '.' no result.
QString resultsText(const Outcome &outcome)
{
    QString text;
    // Each result is an optional bool, and an empty one becomes '.', so a rule the check left
    // unjudged stays distinct from one that failed.
    for (const auto &result : outcome.results)
        text += !result ? QLatin1Char('.') : *result ? QLatin1Char('+') : QLatin1Char('-');
    return text;
}

// QString::fromUcs4 with length 1 turns each code point into UTF-16, so 0x1F600 becomes two units
// while the rules must still count it as one character.
QString codes(std::initializer_list<char32_t> list)
{
    QString text;
    for (char32_t code : list)
        text += QString::fromUcs4(&code, 1);
    return text;
}

} // namespace

class RulesTest : public QObject
{
    Q_OBJECT

private slots:
    void characterClasses_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("classes"); // U upper, L lower, N number, S special, - none
        // The rows bracket each class boundary: 47/48 and 57/58 around the digits, 64/65 and 90/91
        // around upper case, 96/97 and 122/123 around lower case; 127 to 255 are expected special,
        // while control codes, space and everything from 256 up fall in no class.
        const QList<QPair<uint, const char *>> table = {
            {0, "-"},   {9, "-"},    {32, "-"},   {33, "S"},   {47, "S"},   {48, "N"},   {57, "N"},
            {58, "S"},  {64, "S"},   {65, "U"},   {90, "U"},   {91, "S"},   {96, "S"},   {97, "L"},
            {122, "L"}, {123, "S"},  {126, "S"},  {127, "S"},  {160, "S"},  {201, "S"},  {233, "S"},
            {255, "S"}, {256, "-"},  {8364, "-"}, {0x1F600, "-"},
        };
        for (const auto &[code, classes] : table)
            QTest::addRow("%u", code) << code << QString::fromLatin1(classes);
    }

    void characterClasses()
    {
        QFETCH(uint, code);
        QFETCH(QString, classes);
        QString found;
        if (isUpperCase(code))
            found += QLatin1Char('U');
        if (isLowerCase(code))
            found += QLatin1Char('L');
        if (isNumber(code))
            found += QLatin1Char('N');
        if (isSpecialCharacter(code))
            found += QLatin1Char('S');
        // No class is written "-" so such a code point still compares with a one-character row; a
        // code point in two classes shows two letters and matches no row.
        QCOMPARE(found.isEmpty() ? QStringLiteral("-") : found, classes);
    }

    void check_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("results"); // length, upper, lower, number, special, confirmation
        QTest::addColumn<bool>("allHold");

        const QString good = QStringLiteral("Abcdef1!");
        // An empty password fails even the confirmation rule, although the confirmation given is a
        // password that passes every rule.
        QTest::newRow("empty password fails all, whatever the confirmation")
            << QString() << good << "------" << false;
        QTest::newRow("all rules") << good << good << "++++++" << true;
        // Seven characters fail the length rule, and the confirmation then gets no result ('.'),
        // not a pass, even though both strings are equal.
        QTest::newRow("seven characters: confirmation not judged")
            << QStringLiteral("Abcde1!") << QStringLiteral("Abcde1!") << "-++++." << false;
        QTest::newRow("confirmation differs in letter case")
            << good << QStringLiteral("aBCDEF1!") << "+++++-" << false;
        QTest::newRow("confirmation one longer") << good << good + QLatin1Char('x') << "+++++-" << false;
        QTest::newRow("confirmation one shorter") << good << good.left(7) << "+++++-" << false;
        // The text has upper case, lower case and digits, but its only other characters are space
        // and tab, so only the special rule fails.
        QTest::newRow("space and tab are not special")
            << QStringLiteral("Ab c\td 12") << QStringLiteral("Ab c\td 12") << "++++-+" << false;
        QTest::newRow("no-break space (160) is special")
            << codes({'A', 'b', 'c', 'd', 'e', 'f', '1', 160}) << codes({'A', 'b', 'c', 'd', 'e', 'f', '1', 160})
            << "++++++" << true;
        QTest::newRow("accented lower case (233) is special, not lower")
            << codes({'A', 'B', 'C', 'D', 233, 233, '1', '2'}) << codes({'A', 'B', 'C', 'D', 233, 233, '1', '2'})
            << "++-+++" << false;
        // Code point 8364 makes the eighth character but belongs to no class, so the special rule
        // fails for want of another candidate.
        QTest::newRow("euro sign (8364) counts for the length only")
            << codes({'A', 'b', 'c', 'd', 'e', 'f', '1', 8364}) << codes({'A', 'b', 'c', 'd', 'e', 'f', '1', 8364})
            << "++++-+" << false;
        QTest::newRow("emoji is one character: eight with it")
            << QStringLiteral("Abcde1!") + codes({0x1F600}) << QStringLiteral("Abcde1!") + codes({0x1F600})
            << "++++++" << true;
        // Six ASCII characters plus the emoji make seven, so the length fails exactly as with
        // "Abcde1!".
        QTest::newRow("emoji is one character: seven with it")
            << QStringLiteral("Abcd1!") + codes({0x1F600}) << QStringLiteral("Abcd1!") + codes({0x1F600})
            << "-++++." << false;
    }

    void check()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, results);
        QFETCH(bool, allHold);
        const Outcome outcome = PasswordRules::check(password, confirmation);
        QCOMPARE(resultsText(outcome), results);
        QCOMPARE(outcome.allHold, allHold);
    }

    void whiteSpaceAtTheEnds_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        QTest::newRow("none") << QStringLiteral("Abcdef1!") << false;
        QTest::newRow("inside only") << QStringLiteral("Abc def1!") << false;
        // An empty password has no ends, so it is not refused here; the rules in check fail it
        // instead.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("leading blank") << QStringLiteral(" Abcdef1!") << true;
        QTest::newRow("trailing blank") << QStringLiteral("Abcdef1! ") << true;
        QTest::newRow("leading tab") << QStringLiteral("\tAbcdef1!") << true;
        QTest::newRow("trailing line feed") << QStringLiteral("Abcdef1!\n") << true;
        // Code point 160 counts as white space at the ends, although check counts the same code
        // point as special.
        QTest::newRow("trailing no-break space") << codes({'A', 'b', 'c', 'd', 'e', 'f', '1', 160}) << true;
        QTest::newRow("leading ideographic space") << codes({0x3000, 'A', 'b', 'c', 'd', 'e', 'f', '1'}) << true;
    }

    void whiteSpaceAtTheEnds()
    {
        QFETCH(QString, password);
        QFETCH(bool, refused);
        QCOMPARE(beginsOrEndsWithWhiteSpace(password), refused);
        // Whatever is accepted is what the login's trimming leaves alone.
        if (!refused)
            QCOMPARE(password.trimmed(), password);
    }
};

// Returns a new test object with no parent, so whoever calls this must delete it.
QObject *makeRulesTest()
{
    return new RulesTest;
}

#include "tst_rules.moc"
