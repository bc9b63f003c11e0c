/*
 * Reads and writes named rows of the parameters table through the Database handle, binding every
 * name and value as a parameter. value is the one lookup that integer and isTrue build on. The
 * three static text tests let callers judge a flag string without running a query.
 */
#include "app/Parameters.h"

#include "platform/Database.h"

std::optional<QString> Parameters::value(const QString &name) const
{
    // The name column is UNIQUE, so at most one row comes back; a false next() means there is no
    // such row.
    Query q = m_db.select(QStringLiteral("Select value from parameters where name = ?;"), {name});
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

std::optional<int> Parameters::integer(const QString &name) const
{
    const std::optional<QString> text = value(name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // " 14 " reads as 14, while "14px", an empty value or a number past the int range makes toInt
    // fail and gives none.
    const int number = text->trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<bool> Parameters::isTrue(const QString &name, Compare compare) const
{
    const std::optional<QString> text = value(name);
    if (!text)
        return std::nullopt;
    // A stored "true" gives false with Exactly and true with IgnoringCase; "yes" gives false
    // either way.
    return compare == Compare::Exactly ? isTrueExactly(*text) : isTrueIgnoringCase(*text);
}

void Parameters::setValue(const QString &name, const QString &value)
{
    // An UPDATE of a name that has no row changes zero rows, and that is not an error.
    m_db.execute(QStringLiteral("Update parameters set value = ? where name = ?;"), {value, name});
}

void Parameters::forEach(const std::function<void(const Setting &)> &visit) const
{
    Query q = m_db.select(QStringLiteral("select name, value from parameters;"));
    while (q.next())
        visit({q.text(0), q.text(1), QString()});
}

void Parameters::forEachNamedLike(const QString &pattern, const std::function<void(const Setting &)> &visit) const
{
    Query q = m_db.select(QStringLiteral("select name, value, description from parameters where name like ?;"),
                          {pattern});
    while (q.next())
        visit({q.text(0), q.text(1), q.text(2)});
}

qint64 Parameters::countNamedLike(const QString &pattern) const
{
    return m_db.selectValue(QStringLiteral("Select count(*) As count from parameters where name like ?;"), {pattern})
        .toLongLong();
}

bool Parameters::isTrueExactly(const QString &text)
{
    return text == QLatin1String("True");
}

bool Parameters::isTrueIgnoringCase(const QString &text)
{
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool Parameters::isFalseIgnoringCase(const QString &text)
{
    return text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}
