/*
 * Turns a heading text into columns and provides a read-only table that reports keys and right
 * clicks as signals instead of acting on them. The owner answers rowStepRequested itself, for
 * instance through SelectOnly, and the delegate keeps marked cells in their own colours. Columns
 * and rows come from the model, so the methods that need one do nothing until it is set.
 */
#include "views/sort_list.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

std::vector<HeadingColumn> ParseHeadings(const QString& text) {
    std::vector<HeadingColumn> columns;
    qsizetype position = 0;
    while (true) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), position);
        if (comma < 0) break;
        // Without a last ";" the width runs to the end of the text; position then lies past the
        // end, the next search finds no comma and the loop stops. "No,40;H,60" gives (No, 40) and
        // (H, 60).
        qsizetype end = text.indexOf(QLatin1Char(';'), comma + 1);
        if (end < 0) end = text.size();
        // Leading blanks and digits, like the C library's atoi.
        const QString width = text.mid(comma + 1, end - comma - 1).trimmed();
        qsizetype digits = 0;
        // Nine digits at most keep the number within an int, and the test against 128 drops digits
        // of other scripts that isDigit accepts.
        while (digits < width.size() && digits < 9 && width[digits].isDigit() &&
               width[digits].unicode() < 128)
            ++digits;
        columns.push_back({text.mid(position, comma - position), width.left(digits).toInt()});
        position = end + 1;
    }
    return columns;
}

void MarkedCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the state flag goes; the base call has already put the cell's own brush into the
    // option, so the style paints that one.
    if (index.data(Qt::BackgroundRole).isValid()) option->state &= ~QStyle::State_Selected;
}

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setSortingEnabled(false);
    setItemDelegate(new MarkedCellDelegate(this));
    verticalHeader()->hide();
    // Rows of one height: a long section lays out without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
}

std::vector<int> CSortListCtrl::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    // The selection model promises no order, so the rows are sorted here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CSortListCtrl::SelectOnly(int row) {
    if (!model() || !selectionModel()) return;
    // Cleared before the range check, so a row outside the list leaves nothing selected; the
    // Select flag below only adds and would keep older rows.
    selectionModel()->clearSelection();
    if (row < 0 || row >= model()->rowCount()) return;
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index,
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CSortListCtrl::SetAllColumnWidths(int width) {
    if (!model()) return;
    for (int column = 0; column < model()->columnCount(); ++column)
        setColumnWidth(column, std::max(width, 1));
}

void CSortListCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        emit rowStepRequested(-1);
    else if (event->key() == Qt::Key_Down)
        emit rowStepRequested(+1);
    // The base class is not called, so its own cursor movement and key search never run, and
    // accepting keeps the key from the parent widget.
    event->accept();
}

void CSortListCtrl::mousePressEvent(QMouseEvent* event) {
    // The base class goes first, so the selection already reflects the click when the menu is
    // asked for.
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        emit contextMenuRequested(viewport()->mapToGlobal(event->position().toPoint()));
}

// Without the base class a drag with the button held cannot extend the selection.
void CSortListCtrl::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
