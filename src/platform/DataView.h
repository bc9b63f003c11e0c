#pragma once

#include <QString>
#include <QTableView>

#include <functional>

// The multi-column list control: a table view over the owner's model, with
// one fixed height for every row (so a list of hundreds of thousands of rows
// costs no per-row layout), column widths given as text, and the list
// events the windows handle. The rows belong to the model.
class DataView : public QTableView
{
    Q_OBJECT

public:
    DataView(QWidget *parent, const QString &name);

    void setModel(QAbstractItemModel *model) override;

    // Comma-separated, one entry per column: pixels ("75"), a share of the
    // list's width ("100%"), or a share of the room the others leave ("*",
    // "2*"); an empty or missing entry takes the default width; 0 hides the
    // column. Shares follow the list's width. After the user has resized a
    // column the text gives every column's width in pixels.
    void setColumnWidths(const QString &text);
    QString columnWidths() const { return m_columnWidths; }
    void setDefaultColumnWidth(int pixels);

    // Every row has this height.
    void setDefaultRowHeight(int pixels);
    int defaultRowHeight() const;
    // Text size in pixels; 0 or less keeps the current size.
    void setTextSize(int pixels);
    int textSize() const;

    void setHasHeading(bool shown);

    // A plain line around the list (in the palette's WindowText colour), or none.
    void setBordered(bool bordered);
    bool isBordered() const;

    // On (the default), clicks, drags, arrow keys and typed letters move the
    // selection as in any table. Off, only setListIndex selects: the list's
    // handlers decide which row a click or a key selects.
    void setOwnSelectionMoves(bool on) { m_ownSelectionMoves = on; }

    // The selected row, -1 for none. Setting it runs no handler. The
    // current cell (the one assistive technology reads) is always in a
    // shown column: it keeps its column where that is shown, else it takes
    // the first shown one.
    int ListIndex() const;
    void setListIndex(int row);
    void scrollRowIntoView(int row);

    // The list's own Edit commands, which the window's Edit menu runs while
    // the list has the focus. Copy puts the selected rows on the clipboard,
    // one line per row, its shown cells separated by tabs; Cut copies the
    // same and removes nothing (the rows belong to the model); Paste never
    // applies; Select All applies only where more than one row can be
    // selected. A command that does not apply does nothing.
    enum class EditCommand { Copy, Cut, Paste, SelectAll };
    bool canEdit(EditCommand command) const;
    void runEdit(EditCommand command);
    // The selected rows as Copy gives them; empty with none selected.
    QString selectedRowsText() const;

    // Events. Handlers that answer true have dealt with the event, and the
    // list does nothing more with it. A click on no row gives row -1.
    std::function<bool(int row, int column, int x, int y)> cellClick;
    std::function<bool(int row, int column)> cellDoubleClick;
    std::function<bool(int column)> headerPressed;
    // By the user: once per drag of a heading's edge, when the button is let
    // go (Qt reports every pixel of the drag).
    std::function<void(int column)> columnResize;
    std::function<void()> selectionChanged;       // by the user
    std::function<bool()> pageUp;
    std::function<bool()> pageDown;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void keyboardSearch(const QString &search) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void applyColumnWidths();
    // `column` where the list shows it, else the first shown column; -1 for none.
    int shownColumnFor(int column) const;
    void keepCurrentShown();
    void onSectionResized(int column);

    QString m_columnWidths;
    int m_defaultColumnWidth = 50;
    bool m_applying = false;
    bool m_settingIndex = false;
    bool m_ownSelectionMoves = true;
    // A column resized while a mouse button is down on the heading: reported
    // at its release.
    bool m_headingHeld = false;
    int m_resizedWhileHeld = -1;
};
