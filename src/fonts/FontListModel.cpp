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
