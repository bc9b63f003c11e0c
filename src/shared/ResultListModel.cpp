/*
 * Keeps the result list's rows, each a row id, a slot number and byte ranges into one shared
 * buffer holding every name and path, and turns a range into text only when cell() reads it. Rows
 * reach the screen in two stages: read(), startRead() with readRow(), or take() fill m_read, and
 * showRead() numbers their slots and swaps them into the shown arrays inside one model reset.
 * fill() runs both stages, and on a failure it also empties the shown rows. appendRow(),
 * removeRowAt(), renumberAfterRemoval() and setCell() change the shown rows directly and send the
 * matching insert, remove or change signals.
 */
#include "shared/ResultListModel.h"

#include "platform/Database.h"
#include "platform/NativeName.h"

ResultListModel::ResultListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so any valid parent reports none; the same rule gives columnCount
    // its fixed four.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    // Tooltips get the same text as the cell, so a cut-off name or path can be read in full on
    // hover.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return cell(index.row(), index.column());
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case RowIdColumn: return QStringLiteral("rowID");
    case SlotColumn: return QStringLiteral("Card Slot");
    case FileNameColumn: return QStringLiteral("File Name");
    case PathColumn: return QStringLiteral("Path");
    default: return QVariant();
    }
}

ResultListModel::Row ResultListModel::packRow(BulkArray<char> &bytes, qint64 rowId, int slot, QByteArrayView name,
                                              QByteArrayView path)
{
    // Offsets are taken from the buffer's end before each append; with 10 bytes already held, name
    // "ab" and path "xyz" give name 10..12 and path 12..15.
    Row row{rowId, slot, quint32(bytes.size()), 0, 0, 0};
    bytes.append(name.data(), name.size());
    row.nameEnd = quint32(bytes.size());
    row.pathStart = row.nameEnd;
    bytes.append(path.data(), path.size());
    row.pathEnd = quint32(bytes.size());
    return row;
}

void ResultListModel::ReadRows::start(qsizetype expectedRows)
{
    m_rows.clear();
    m_bytes.clear();
    m_rows.reserve(expectedRows);
}

void ResultListModel::ReadRows::add(qint64 rowId, QByteArrayView name, QByteArrayView path)
{
    m_rows.append(packRow(m_bytes, rowId, 0, name, path));
}

void ResultListModel::ReadRows::release()
{
    m_rows.release();
    m_bytes.release();
}

void ResultListModel::startRead(qsizetype expectedRows)
{
    m_read.start(expectedRows);
}

void ResultListModel::readRow(qint64 rowId, QByteArrayView name, QByteArrayView path)
{
    m_read.add(rowId, name, path);
}

int ResultListModel::take(ReadRows &&rows)
{
    // The read rows that were waiting are dropped, and after the swaps the caller's object keeps
    // the released arrays.
    m_read.release();
    m_read.m_rows.swap(rows.m_rows);
    m_read.m_bytes.swap(rows.m_bytes);
    return int(m_read.size());
}

int ResultListModel::read(Query &query, qsizetype expectedRows)
{
    try {
        startRead(expectedRows);
        while (query.next())
            readRow(query.integer(0), query.view(1), query.view(2));
    } catch (...) {
        // Partly read rows are dropped so a later showRead() cannot show half a result; the shown
        // rows are untouched.
        m_read.release();
        throw;
    }
    return int(m_read.size());
}

void ResultListModel::showRead(bool ascending)
{
    const int count = int(m_read.size());
    for (int i = 0; i < count; ++i)
        m_read.m_rows[i].slot = ascending ? i + 1 : count - i;
    beginResetModel();
    // The swap needs no copy, and the old rows end up in m_read.
    m_rows.swap(m_read.m_rows);
    m_bytes.swap(m_read.m_bytes);
    endResetModel();
    // The rows shown before give their memory back.
    m_read.release();
}

int ResultListModel::fill(Query &query, bool ascending)
{
    try {
        // read() is called with no expected count, so room grows as rows arrive.
        read(query);
    } catch (...) {
        // Unlike read() alone, a failed fill leaves the list empty rather than showing the old
        // rows.
        clear();
        throw;
    }
    showRead(ascending);
    return rowCount();
}

void ResultListModel::clear()
{
    beginResetModel();
    m_rows.release();
    m_bytes.release();
    endResetModel();
}

void ResultListModel::appendRow(qint64 rowId, int slot, const QString &fileName, const QString &path)
{
    appendRow(rowId, slot, QByteArrayView(NativeName::encode(fileName)), QByteArrayView(NativeName::encode(path)));
}

void ResultListModel::appendRow(qint64 rowId, int slot, QByteArrayView fileName, QByteArrayView path)
{
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(packRow(m_bytes, rowId, slot, fileName, path));
    endInsertRows();
}

void ResultListModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // Removed rows leave their bytes behind; once no row is left, none of the buffer is
    // referenced, so it can be emptied.
    if (m_rows.isEmpty())
        m_bytes.clear();
}

void ResultListModel::renumberAfterRemoval(int row, bool ascending)
{
    const int count = int(m_rows.size());
    const int first = ascending ? qMax(0, row) : 0;
    // Ascending, removing row 2 of five remaining renumbers rows 2..4 to slots 3, 4, 5.
    // Descending, only rows 0..1 change, to slots 5 and 4. Row 0 descending gives last = -1, so
    // nothing changes and no signal is sent.
    const int last = ascending ? count - 1 : qMin(row, count) - 1;
    if (first > last)
        return;
    for (int i = first; i <= last; ++i)
        m_rows[i].slot = ascending ? i + 1 : count - i;
    emit dataChanged(index(first, SlotColumn), index(last, SlotColumn), {Qt::DisplayRole});
}

QString ResultListModel::text(quint32 start, quint32 end) const
{
    // The range is end minus start bytes from the buffer's base, so the offsets must lie within
    // m_bytes.
    return NativeName::decode(QByteArrayView(m_bytes.data() + start, qsizetype(end - start)));
}

QString ResultListModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const Row &r = m_rows[row];
    switch (column) {
    case RowIdColumn: return QString::number(r.rowId);
    case SlotColumn: return QString::number(r.slot);
    case FileNameColumn: return text(r.nameStart, r.nameEnd);
    case PathColumn: return text(r.pathStart, r.pathEnd);
    default: return QString();
    }
}

void ResultListModel::setCell(int row, int column, const QString &value)
{
    if (row < 0 || row >= m_rows.size())
        return;
    Row &r = m_rows[row];
    switch (column) {
    // Text that is not a number parses as 0.
    case RowIdColumn: r.rowId = value.toLongLong(); break;
    case SlotColumn: r.slot = value.toInt(); break;
    case FileNameColumn:
    case PathColumn: {
        // The old bytes stay in the buffer until the next fill; edits are rare.
        const QByteArray bytes = NativeName::encode(value);
        const auto start = quint32(m_bytes.size());
        m_bytes.append(bytes.constData(), bytes.size());
        if (column == FileNameColumn) {
            r.nameStart = start;
            r.nameEnd = quint32(m_bytes.size());
        } else {
            r.pathStart = start;
            r.pathEnd = quint32(m_bytes.size());
        }
        break;
    }
    default: return;
    }
    // No roles are named, so views refresh every role of the cell.
    emit dataChanged(index(row, column), index(row, column));
}

qint64 ResultListModel::rowId(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].rowId : 0;
}

int ResultListModel::slot(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].slot : 0;
}

int ResultListModel::findRowId(qint64 id, int hint) const
{
    // The hint is checked first, so the usual case is one comparison. Otherwise every row is
    // scanned and the first match wins.
    if (hint >= 0 && hint < m_rows.size() && m_rows[hint].rowId == id)
        return hint;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].rowId == id)
            return int(i);
    return -1;
}
