#pragma once

#include "shared/BulkArray.h"

#include <QAbstractTableModel>
#include <QByteArray>

class Query;

// The rows of the result list: row id (hidden), card slot, file name, path.
// Names and paths are kept as the store's UTF-8 bytes in one buffer, so that
// listing 100,000 cards makes no string per cell; a cell becomes text only
// when it is shown or read.
class ResultListModel : public QAbstractTableModel
{
    Q_OBJECT

    // A row: its id, its slot, and where its name and path lie in the bytes.
    struct Row
    {
        qint64 rowId;
        int slot;
        quint32 nameStart;
        quint32 nameEnd;
        quint32 pathStart;
        quint32 pathEnd;
    };
    static Row packRow(BulkArray<char> &bytes, qint64 rowId, int slot, QByteArrayView name, QByteArrayView path);

public:
    enum Column { RowIdColumn = 0, SlotColumn = 1, FileNameColumn = 2, PathColumn = 3 };

    // Rows read and not shown yet. Filled on any thread, then handed to the
    // list (take()) on its own.
    class ReadRows
    {
    public:
        void start(qsizetype expectedRows);
        void add(qint64 rowId, QByteArrayView name, QByteArrayView path);
        qsizetype size() const { return m_rows.size(); }
        void release();

    private:
        friend class ResultListModel;
        BulkArray<Row> m_rows;
        BulkArray<char> m_bytes;
    };

    explicit ResultListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row with the rows of a query whose columns 0, 1 and 2 are
    // rowID, p_fileName and p_path; slots count 1..n from the top when
    // ascending, n..1 when descending. Returns the number of rows. A query
    // that fails leaves no rows.
    int fill(Query &query, bool ascending);
    // The same in two steps: read() takes the query's rows (room for
    // expectedRows is made first, when known) and leaves the shown rows as
    // they are; a query that fails throws and changes nothing. showRead()
    // then shows the rows read, in one reset.
    int read(Query &query, qsizetype expectedRows = 0);
    // read() a row at a time: startRead() drops the rows read before and
    // makes room, readRow() adds one.
    void startRead(qsizetype expectedRows);
    void readRow(qint64 rowId, QByteArrayView name, QByteArrayView path);
    void showRead(bool ascending);
    // Makes rows read elsewhere the rows read, for showRead(); returns their number.
    int take(ReadRows &&rows);
    void clear();

    void appendRow(qint64 rowId, int slot, const QString &fileName, const QString &path);
    // The same with the name and path as the store's UTF-8 bytes.
    void appendRow(qint64 rowId, int slot, QByteArrayView fileName, QByteArrayView path);
    void removeRowAt(int row);
    // After removeRowAt(row): the slots that changed are written in one pass
    // with one change signal. Ascending, the rows from there on read their
    // position (row + 1); descending, the rows above it keep counting down to
    // 1 at the bottom (the rows below already do).
    void renumberAfterRemoval(int row, bool ascending);

    // A cell as text; a row past the end reads as empty text.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    qint64 rowId(int row) const;
    int slot(int row) const;
    // A row holding a row id, or -1: the hint (the selected row, say) when
    // it holds it, otherwise the first such row. With 100,000 rows the
    // search would cost more than the rest of showing a card.
    int findRowId(qint64 rowId, int hint = -1) const;

private:
    QString text(quint32 start, quint32 end) const;

    // The shown rows, and the rows read but not shown yet.
    BulkArray<Row> m_rows;
    BulkArray<char> m_bytes;
    ReadRows m_read;
};
