#pragma once
// The report list the point table is shown in: one row per measuring point,
// full-row selection with grid lines, cells drawn in their own mark colours
// (also in a selected row), and keys and the right button handed to the
// table: Up and Down only move the selection through it, every other key and
// every mouse move is swallowed, and a right click asks for its menu. The
// header never shows a sort arrow. Its columns come from one heading text of
// pairs "name,width;".
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <vector>

// One column of a heading text.
struct HeadingColumn {
    QString name;   // as written, blanks included
    int width = 0;  // px
};

// Parses a heading text: pairs of a name, a comma and a width, separated by
// ";" (a last ";" is optional). The name is taken unchanged; the width is the
// leading decimal number after the comma (none gives 0). Parsing ends where no
// further comma follows, so a text without a comma gives no column.
std::vector<HeadingColumn> ParseHeadings(const QString& text);

// Draws a cell that has colours of its own (a mark) in them even when its row
// is selected; cells with the default colours take the selection colours.
class MarkedCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class CSortListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CSortListCtrl(QWidget* parent = nullptr);

    // The selected rows in list order.
    std::vector<int> SelectedRows() const;
    // Selects `row` alone (nothing for a row outside the list) without
    // scrolling.
    void SelectOnly(int row);
    // Every column `width` px wide.
    void SetAllColumnWidths(int width);

signals:
    // Up (-1) or Down (+1) was pressed; the list does not move by itself.
    void rowStepRequested(int step);
    // A right click at `global` asks for the context menu.
    void contextMenuRequested(const QPoint& global);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
