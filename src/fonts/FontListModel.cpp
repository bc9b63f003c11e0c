/*
 * Keeps font names in one list and serves them as a three-column table: addRow appends with insert
 * notifications, and deleteAllRows resets the whole model. data gives the name as text in columns
 * 0 and 1, and a font of that name only in column 0. The lookups scan the list linearly, one from
 * the front and one from the back.
 */
#include "fonts/FontListModel.h"

#include <QFont>

FontListModel::FontListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int FontListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

int FontListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant FontListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size() || index.column() > 1)
        return QVariant();
    const QString &name = m_names.at(index.row());
    if (role == Qt::DisplayRole)
        return name;
    if (role == Qt::FontRole && index.column() == 0)
        return QFont(name);
    return QVariant();
}

void FontListModel::addRow(const QString &fontName)
{
    const int row = int(m_names.size());
    // The new row's index equals the old size, so the row is announced at the end before the name
    // is appended.
    beginInsertRows(QModelIndex(), row, row);
    m_names.append(fontName);
    endInsertRows();
}

void FontListModel::deleteAllRows()
{
    beginResetModel();
    m_names.clear();
    endResetModel();
}

QString FontListModel::fontName(int row) const
{
    return row >= 0 && row < m_names.size() ? m_names.at(row) : QString();
}

int FontListModel::firstRowStartingWith(const QString &text) const
{
    for (qsizetype row = 0; row < m_names.size(); ++row) {
        if (m_names.at(row).startsWith(text, Qt::CaseInsensitive))
            return int(row);
    }
    return -1;
}

int FontListModel::lastRowNamed(const QString &name) const
{
    for (qsizetype row = m_names.size() - 1; row >= 0; --row) {
        if (m_names.at(row).compare(name, Qt::CaseInsensitive) == 0)
            return int(row);
    }
    return -1;
}
