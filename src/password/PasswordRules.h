#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>

// The six rules a new password must meet, checked while it is typed.
// A character's code is its Unicode code point; lengths count code points.
namespace PasswordRules {

enum Rule {
    Length,             // "Length minimum of eight"
    CaseUpper,          // "Upper Case": A to Z
    CaseLower,          // "Lower Case": a to z
    Number,             // "Number": 0 to 9
    SpecialCharacter,   // "Special Character": 33-47, 58-64, 91-96, 123-255
    ConfirmNewPassword, // "Confirm New Password": the confirmation equals it
    RuleCount
};

constexpr qsizetype MinimumLength = 8;

// Rule label colours: as designed, while a rule holds, while it fails.
inline const QColor DesignColour{0xFF, 0x26, 0x00};
inline const QColor HoldsColour{0x00, 0x74, 0x00};
inline const QColor FailsColour{0xFF, 0x00, 0x00};

// The four character classes do not overlap. Codes 0 to 32 and from 256 up
// belong to none; 127 to 255 (accented Latin letters among them) are special.
bool isUpperCase(char32_t code);
bool isLowerCase(char32_t code);
bool isNumber(char32_t code);
bool isSpecialCharacter(char32_t code);

// The result of one check. A rule without a result leaves its label as it
// is: the confirmation is judged only once the password is long enough.
struct Outcome
{
    std::array<std::optional<bool>, RuleCount> results;
    bool allHold = false;

    std::optional<bool> result(Rule rule) const { return results[rule]; }
};

// One check of the rules. An empty password fails all six. The confirmation
// must equal the password exactly, letter case included.
Outcome check(const QString &newPassword, const QString &confirmation);

// True when the text begins or ends with white space of any kind: the login
// trims all of it, so such a password could never be typed there again.
bool beginsOrEndsWithWhiteSpace(const QString &password);

} // namespace PasswordRules
