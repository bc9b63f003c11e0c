#pragma once

#include <QString>

#include <functional>
#include <optional>

class Database;

// The store's settings: rows of the parameters table, read and written by
// name, with every name and value bound. Each call raises DatabaseError when
// the store cannot be read or written; what a missing row or a value that
// does not read means is the caller's to decide.
//
// Flags are stored as "True" and "False". Some readers take them exactly as
// stored, others in any letter case; the two are named apart.
class Parameters
{
public:
    enum class Compare { Exactly, IgnoringCase };

    struct Setting
    {
        QString name;
        QString value;
        QString description; // only where the reader asks for it
    };

    explicit Parameters(Database &db)
        : m_db(db)
    {
    }

    // The value of the named setting; none when no row has that name. A NULL
    // value reads as empty text.
    std::optional<QString> value(const QString &name) const;
    // The value as a whole number, blanks around it allowed; none when there
    // is no row or its value is not a number.
    std::optional<int> integer(const QString &name) const;
    // Whether the value is "True"; none when there is no row.
    std::optional<bool> isTrue(const QString &name, Compare compare) const;
    // Writes the value of the named setting; a name without a row stays
    // without one.
    void setValue(const QString &name, const QString &value);

    // Every setting's name and value, in the store's order, each handed to
    // visit as it is read (a read that fails part-way has visited the rows
    // before it).
    void forEach(const std::function<void(const Setting &)> &visit) const;
    // The same for the settings whose name is LIKE the pattern (letters of
    // A to Z in either case), with their descriptions.
    void forEachNamedLike(const QString &pattern, const std::function<void(const Setting &)> &visit) const;
    // How many settings have a name LIKE the pattern.
    qint64 countNamedLike(const QString &pattern) const;

    // A flag's text: "True" as stored, or "True" / "False" in any letter case.
    static bool isTrueExactly(const QString &text);
    static bool isTrueIgnoringCase(const QString &text);
    static bool isFalseIgnoringCase(const QString &text);

private:
    Database &m_db;
};
