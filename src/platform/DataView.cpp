/*
 * Turns a table view into a single-selection list. Column widths come from a text spec, the
 * current cell is kept in a shown column, and mouse, key and header events go first to optional
 * handler callbacks. applyColumnWidths turns the width text into header section sizes; it runs
 * when the model is set, when the width text or default width changes, and on resize when the text
 * holds "%" or "*". A width the user drags is written back into the text as pixels. The header's
 * event filter holds the columnResize report until the mouse button is released. m_applying keeps
 * resizes made by the code from counting as the user's, and m_settingIndex keeps setListIndex from
 * firing selectionChanged.
 */
#include "platform/DataView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <utility>

DataView::DataView(QWidget *parent, const QString &name)
    : QTableView(parent)
{
    setObjectName(name);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setDragEnabled(false);
    verticalHeader()->hide();
    // Fixed mode means every row takes the vertical header's default section size, so rows are
    // never measured one by one; the minimum of 1 lets setDefaultRowHeight go down to 1 pixel.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(m_defaultColumnWidth);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int) { onSectionResized(column); });
    // Watches mouse presses and releases on the heading so that eventFilter can tell when a column
    // drag ends.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int column) {
        if (headerPressed)
            headerPressed(column);
    });
}

void DataView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    if (selectionModel()) {
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            // Selections made through setListIndex set m_settingIndex, so only moves made by the
            // user reach the handler.
            if (!m_settingIndex && selectionChanged)
                selectionChanged();
        });
    }
    // The new model's column count decides how many entries of the width text apply.
    applyColumnWidths();
}

void DataView::setColumnWidths(const QString &text)
{
    m_columnWidths = text;
    applyColumnWidths();
}

void DataView::setDefaultColumnWidth(int pixels)
{
    m_defaultColumnWidth = pixels;
    horizontalHeader()->setDefaultSectionSize(pixels);
    applyColumnWidths();
}

void DataView::applyColumnWidths()
{
    if (!model())
        return;
    const int columns = model()->columnCount();
    const QStringList entries = m_columnWidths.split(QLatin1Char(','));
    const int room = viewport()->width();
    QList<int> widths(columns, 0);
    QList<double> shares(columns, 0);
    double totalShares = 0;
    int used = 0;
    // Worked example: "100,25%,*,2*" in a 400-pixel viewport gives 100, then
    // lround(400*25/100)=100, so used is 200 and rest is 200; with totalShares 3 the star columns
    // get lround(200/3)=67 and lround(400/3)=133.
    for (int c = 0; c < columns; ++c) {
        const QString entry = c < entries.size() ? entries.at(c).trimmed() : QString();
        bool ok = false;
        if (entry.endsWith(QLatin1Char('*'))) {
            const QString share = entry.chopped(1).trimmed();
            // A bare "*" counts as one share. "0*" parses as a share of 0, which leaves its width
            // at 0 and hides the column. A share that does not parse, such as "x*", falls through
            // to the pixel parse, fails there too, and takes the default width.
            shares[c] = share.isEmpty() ? 1.0 : share.toDouble(&ok);
            if (share.isEmpty() || ok) {
                totalShares += shares[c];
                continue;
            }
        }
        if (entry.endsWith(QLatin1Char('%'))) {
            const double percent = entry.chopped(1).trimmed().toDouble(&ok);
            widths[c] = ok ? int(std::lround(room * percent / 100.0)) : m_defaultColumnWidth;
        } else {
            const int pixels = entry.toInt(&ok);
            // An empty or missing entry fails toInt and takes the default width; a negative count
            // clamps to 0 and hides the column.
            widths[c] = ok ? qMax(0, pixels) : m_defaultColumnWidth;
        }
        shares[c] = 0;
        used += widths[c];
    }
    // When the fixed and percent columns already fill the viewport, rest is 0 and every star
    // column gets width 0, so it is hidden.
    const int rest = qMax(0, room - used);
    for (int c = 0; c < columns; ++c) {
        if (shares[c] > 0 && totalShares > 0)
            widths[c] = int(std::lround(rest * shares[c] / totalShares));
    }
    // Without this flag, each resizeSection would reach onSectionResized, which would rewrite the
    // text as pixels and lose the "%" and "*" entries.
    m_applying = true;
    for (int c = 0; c < columns; ++c) {
        setColumnHidden(c, widths[c] == 0);
        if (widths[c] > 0)
            horizontalHeader()->resizeSection(c, widths[c]);
    }
    m_applying = false;
    // A column hidden just now may hold the current cell, so the cell moves to a shown column.
    keepCurrentShown();
}

void DataView::onSectionResized(int column)
{
    if (m_applying || !model())
        return;
    // The user's widths replace the text, in pixels.
    QStringList widths;
    for (int c = 0; c < model()->columnCount(); ++c)
        widths << QString::number(isColumnHidden(c) ? 0 : columnWidth(c));
    m_columnWidths = widths.join(QLatin1Char(','));
    // Qt reports every pixel of a drag; while the heading is held, only the column is noted, and
    // it is reported once, on release.
    if (m_headingHeld)
        m_resizedWhileHeld = column;
    else if (columnResize)
        columnResize(column);
}

bool DataView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            m_headingHeld = true;
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
            // After the header has taken the release (and ended its drag).
            const bool handled = QTableView::eventFilter(watched, event);
            m_headingHeld = false;
            // Resets to -1 so that each drag reports once; if several columns moved during one
            // hold, only the last is reported.
            const int column = std::exchange(m_resizedWhileHeld, -1);
            if (column >= 0 && columnResize)
                columnResize(column);
            return handled;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void DataView::setDefaultRowHeight(int pixels)
{
    // Clamped to 1, the constructor's minimum section size, so the row height never reaches 0.
    verticalHeader()->setDefaultSectionSize(qMax(1, pixels));
}

int DataView::defaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void DataView::setTextSize(int pixels)
{
    if (pixels <= 0)
        return;
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
}

int DataView::textSize() const
{
    return font().pixelSize();
}

void DataView::setHasHeading(bool shown)
{
    horizontalHeader()->setVisible(shown);
}

void DataView::setBordered(bool bordered)
{
    setFrameShape(bordered ? QFrame::Box : QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
}

bool DataView::isBordered() const
{
    return frameShape() != QFrame::NoFrame;
}

QItemSelectionModel::SelectionFlags DataView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // With own moves off, clicks and keys still move the current cell but leave the selection
    // unchanged.
    if (!m_ownSelectionMoves)
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

void DataView::keyboardSearch(const QString &search)
{
    if (m_ownSelectionMoves)
        QTableView::keyboardSearch(search);
}

int DataView::ListIndex() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void DataView::setListIndex(int row)
{
    if (!model() || !selectionModel())
        return;
    m_settingIndex = true;
    // Any row outside 0..rowCount-1, such as -1, clears the selection.
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clearSelection();
    } else {
        // The current cell keeps its column where the list shows it.
        const int column = shownColumnFor(currentIndex().isValid() ? currentIndex().column() : 0);
        const QModelIndex index = model()->index(row, qMax(0, column));
        // Rows is needed so that selectedRows, and therefore ListIndex, sees the whole row as
        // selected.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_settingIndex = false;
}

int DataView::shownColumnFor(int column) const
{
    if (!model())
        return -1;
    const auto shown = [this](int c) { return !isColumnHidden(c) && columnWidth(c) > 0; };
    // A column counts as shown only when it is not hidden and wider than 0; otherwise the first
    // such column in visual order is used.
    if (column >= 0 && column < model()->columnCount() && shown(column))
        return column;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (shown(c))
            return c;
    }
    return -1;
}

void DataView::keepCurrentShown()
{
    const QModelIndex current = selectionModel() ? currentIndex() : QModelIndex();
    const int column = current.isValid() ? shownColumnFor(current.column()) : -1;
    if (column >= 0 && column != current.column())
        selectionModel()->setCurrentIndex(current.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
}

void DataView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Assistive technology reads the current cell: a hidden column's (the
    // row id's) is never it, whatever moved it there. The move to a shown
    // column tells the change.
    const int column = current.isValid() ? shownColumnFor(current.column()) : -1;
    // setCurrentIndex calls this method again with the shown column, and that call reaches the
    // base class. The old cell is repainted here because this step skips the base.
    if (column >= 0 && column != current.column()) {
        if (previous.isValid())
            update(previous);
        // NoUpdate moves only the current cell and leaves the selection as it was.
        selectionModel()->setCurrentIndex(current.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
        return;
    }
    QTableView::currentChanged(current, previous);
}

void DataView::scrollRowIntoView(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    int column = 0;
    // Skips hidden columns to find one to scroll to, stopping at the last column even if that one
    // is hidden too.
    while (column < model()->columnCount() - 1 && isColumnHidden(column))
        ++column;
    scrollTo(model()->index(row, column));
}

bool DataView::canEdit(EditCommand command) const
{
    if (!model() || !selectionModel())
        return false;
    switch (command) {
    case EditCommand::Copy:
    case EditCommand::Cut:
        return !selectionModel()->selectedRows().isEmpty();
    case EditCommand::Paste:
        return false;
    case EditCommand::SelectAll:
        // The constructor sets SingleSelection, so Select All applies only after the selection
        // mode is changed.
        return (selectionMode() == MultiSelection || selectionMode() == ExtendedSelection) &&
               model()->rowCount() > 0;
    }
    return false;
}

void DataView::runEdit(EditCommand command)
{
    if (!canEdit(command))
        return;
    switch (command) {
    case EditCommand::Copy:
    case EditCommand::Cut:
        // Cut and Copy both only put text on the clipboard; no row is removed.
        QGuiApplication::clipboard()->setText(selectedRowsText());
        break;
    case EditCommand::Paste:
        break;
    case EditCommand::SelectAll:
        selectAll();
        break;
    }
}

QString DataView::selectedRowsText() const
{
    if (!model() || !selectionModel())
        return QString();
    QModelIndexList rows = selectionModel()->selectedRows();
    // Rows are sorted so the text follows row order, not the order they were selected in; for
    // example, rows 5 and 2 give row 2's line first.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    // The cells the list shows: columns neither hidden nor zero wide, in
    // their order on screen.
    QList<int> shown;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!isColumnHidden(column) && columnWidth(column) > 0)
            shown << column;
    }
    QStringList lines;
    for (const QModelIndex &row : std::as_const(rows)) {
        QStringList cells;
        for (int column : std::as_const(shown))
            cells << model()->index(row.row(), column).data(Qt::DisplayRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void DataView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Only "%" and "*" entries depend on the width; text that holds only pixels is left as it is,
    // which keeps widths the user set.
    if (m_columnWidths.contains(QLatin1Char('%')) || m_columnWidths.contains(QLatin1Char('*')))
        applyColumnWidths();
}

void DataView::mousePressEvent(QMouseEvent *event)
{
    if (cellClick && event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        const int row = index.isValid() ? index.row() : -1;
        // A click below the last row gives row -1 and takes the column from x alone. The empty
        // QRect has left and top 0, so the offsets are then viewport coordinates.
        const int column = index.isValid() ? index.column() : columnAt(at.x());
        const QRect cell = index.isValid() ? visualRect(index) : QRect();
        if (cellClick(row, column, at.x() - cell.left(), at.y() - cell.top())) {
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void DataView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (cellDoubleClick && event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && cellDoubleClick(index.row(), index.column())) {
            event->accept();
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}

void DataView::keyPressEvent(QKeyEvent *event)
{
    // A handler that returns false lets the table's own paging run.
    if (event->key() == Qt::Key_PageUp && pageUp && pageUp()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_PageDown && pageDown && pageDown()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
