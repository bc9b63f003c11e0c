#pragma once

#include <QAbstractTableModel>
#include <QStringList>

// The rows of the font list: column 0 the font's name drawn in that font,
// column 1 the same name as plain text (the column a font is found by),
// column 2 empty. Names are kept as given, duplicates included.
class FontListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FontListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void addRow(const QString &fontName);
    void deleteAllRows();
    // The name in a row; empty past the end.
    QString fontName(int row) const;
    // The first row whose name begins with the text, letter case ignored (an
    // empty text: row 0); -1 for none.
    int firstRowStartingWith(const QString &text) const;
    // The last row whose name is the name, letter case ignored; -1 for none.
    int lastRowNamed(const QString &name) const;

private:
    QStringList m_names;
};
