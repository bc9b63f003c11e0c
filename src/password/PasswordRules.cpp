/*
 * Decides which of the six rules a new password meets. The character-class rules each ask whether
 * any code point of the password falls in their range, and the length rule counts code points. The
 * confirmation rule is judged only once the length holds. check() gathers the results and whether
 * all of them hold; the white-space test serves the change's refusal.
 */
#include "password/PasswordRules.h"

#include "shared/PasswordDigest.h"

namespace PasswordRules {

namespace {

// Whether any code point of the text satisfies the test.
template <typename Test>
bool anyCodePoint(const QString &text, Test test)
{
    // Steps through UTF-16 units, joining a high surrogate and the low one after it into one code
    // point and consuming both. A code point above 0xFFFF is therefore tested once and lies
    // outside every class. A lone surrogate is tested as its own unit.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (test(code))
            return true;
    }
    return false;
}

} // namespace

bool isUpperCase(char32_t code)
{
    return code >= 65 && code <= 90;
}

bool isLowerCase(char32_t code)
{
    return code >= 97 && code <= 122;
}

bool isNumber(char32_t code)
{
    return code >= 48 && code <= 57;
}

bool isSpecialCharacter(char32_t code)
{
    return (code >= 33 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96)
        || (code >= 123 && code <= 255);
}

Outcome check(const QString &newPassword, const QString &confirmation)
{
    Outcome outcome;
    if (newPassword.isEmpty()) {
        outcome.results.fill(false);
        return outcome;
    }
    // Empty was returned above; counting code points makes a surrogate pair count once toward the
    // eight.
    const bool longEnough = codePointCount(newPassword) >= MinimumLength;
    outcome.results[Length] = longEnough;
    outcome.results[CaseUpper] = anyCodePoint(newPassword, isUpperCase);
    outcome.results[CaseLower] = anyCodePoint(newPassword, isLowerCase);
    outcome.results[Number] = anyCodePoint(newPassword, isNumber);
    outcome.results[SpecialCharacter] = anyCodePoint(newPassword, isSpecialCharacter);
    // Below eight code points the confirmation keeps no result; allHold is false anyway because
    // Length failed.
    if (longEnough)
        outcome.results[ConfirmNewPassword] = newPassword == confirmation;
    outcome.allHold = true;
    for (const auto &result : outcome.results)
        outcome.allHold = outcome.allHold && result.value_or(false);
    return outcome;
}

bool beginsOrEndsWithWhiteSpace(const QString &password)
{
    return !password.isEmpty() && (password.front().isSpace() || password.back().isSpace());
}

} // namespace PasswordRules
