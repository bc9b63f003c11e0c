#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>

class Query;

// The rows of the result list: row id (hidden), card slot, file name, path.
// Names and paths are kept as the store's UTF-8 bytes in one buffer, so that
// listing 100,000 cards makes no string per cell; a cell becomes text only
// when it is shown or read.
class ResultListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { RowIdColumn = 0, SlotColumn = 1, FileNameColumn = 2, PathColumn = 3 };

    explicit ResultListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row with the rows of a query whose columns 0, 1 and 2 are
    // rowID, p_fileName and p_path; slots count 1..n from the top when
    // ascending, n..1 when descending. Returns the number of rows.
    int fill(Query &query, bool ascending);
    void clear();

    void appendRow(qint64 rowId, int slot, const QString &fileName, const QString &path);
    void removeRowAt(int row);

    // A cell as text; a row past the end reads as empty text.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    qint64 rowId(int row) const;
    int slot(int row) const;
    // The first row holding a row id, or -1.
    int findRowId(qint64 rowId) const;

private:
    struct Row
    {
        qint64 rowId;
        int slot;
        quint32 nameStart;
        quint32 nameEnd;
        quint32 pathStart;
        quint32 pathEnd;
    };
    Row packRow(qint64 rowId, int slot, QByteArrayView name, QByteArrayView path);
    QString text(quint32 start, quint32 end) const;

    QList<Row> m_rows;
    QByteArray m_bytes;
};
