#pragma once
// Dialog 2000 "自定义表头选项", the caption chooser of the head editor: a
// grid of 3 x 6 cells of 100 x 40 px holding the given captions, then
// "修改表头" and "自定义"; the cell under the mouse is painted yellow, and a
// click ends the dialog.
#include <QDialog>
#include <string>
#include <vector>

class CDlgSelectHead : public QDialog {
    Q_OBJECT
public:
    // What DoModal returns besides a caption's index.
    static constexpr int kCustom = -1;  // "自定义": the user types caption and value
    static constexpr int kEditText =
        -2;  // "修改表头" (or an empty cell): the user types the caption
    static constexpr int kCancelled = -3;  // Esc or the close box

    CDlgSelectHead(const std::vector<std::string>& captions, QWidget* parent = nullptr);

    // Runs the dialog: 0 .. captions - 1 for a caption, or one of the above.
    int DoModal();

    // The cell (column, row), 1-based, at a point of the dialog; (-1, -1)
    // outside the grid. The grid's edges belong to it.
    static QPoint HitTestCell(QPoint point);
    // The result of a click on cell (column, row).
    int ResultOfCell(QPoint cell) const;
    QPoint HotCell() const { return m_hotCell; }

    static constexpr int kColumns = 3;
    static constexpr int kRows = 6;
    static constexpr int kCellWidth = 100;
    static constexpr int kCellHeight = 40;
    static constexpr int kOrigin = 10;   // grid origin, x and y
    static constexpr int kTextLeft = 2;  // text offset inside a cell
    static constexpr int kTextTop = 15;

public slots:
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<std::string> m_items;
    int m_nItems = 0;
    QPoint m_hotCell{-1, -1};
};
