/*
 * Paints a grid of captions and turns a left click into the dialog's result code. HitTestCell maps
 * a mouse point to a 1-based cell, which mouseMoveEvent keeps as the highlighted cell and
 * mousePressEvent passes to ResultOfCell. That code ends the exec() loop, so DoModal returns it
 * unchanged. Painting and ResultOfCell both number the cells row by row, and they must stay in
 * step.
 */
#include "print/dlg_select_head.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "drawing/gdi_adapter.h"
#include "drawing/qt_text.h"

namespace {
constexpr std::string_view kEditTextItem = "修改表头";
constexpr std::string_view kCustomItem = "自定义";
constexpr int kGridRight =
    CDlgSelectHead::kOrigin + CDlgSelectHead::kColumns * CDlgSelectHead::kCellWidth;
constexpr int kGridBottom =
    CDlgSelectHead::kOrigin + CDlgSelectHead::kRows * CDlgSelectHead::kCellHeight;
}  // namespace

CDlgSelectHead::CDlgSelectHead(const std::vector<std::string>& captions, QWidget* parent)
    : QDialog(parent), m_items(captions) {
    m_items.emplace_back(kEditTextItem);
    m_items.emplace_back(kCustomItem);
    m_nItems = static_cast<int>(m_items.size());
    setWindowTitle(QStringLiteral("自定义表头选项"));
    // Without tracking, Qt sends move events only while a button is held, and the highlight would
    // not follow the mouse.
    setMouseTracking(true);
    setFixedSize(kGridRight + kOrigin, kGridBottom + kOrigin);
}

int CDlgSelectHead::DoModal() { return exec(); }

QPoint CDlgSelectHead::HitTestCell(QPoint point) {
    // With the grid spanning 10 to 310 across, x = 109 gives column 1 and x = 110 column 2; x =
    // 310 would give 4 and is held to 3.
    if (point.x() < kOrigin || point.x() > kGridRight || point.y() < kOrigin ||
        point.y() > kGridBottom)
        return {-1, -1};
    // The right and bottom edges belong to the last column and row.
    return {std::min((point.x() - kOrigin) / kCellWidth + 1, kColumns),
            std::min((point.y() - kOrigin) / kCellHeight + 1, kRows)};
}

int CDlgSelectHead::ResultOfCell(QPoint cell) const {
    const int i = kColumns * (cell.y() - 1) + cell.x() - 1;
    // The last item must be tested first, as it also meets the next condition. With 15 captions
    // there are 17 items: index 16 is custom, 15 and the empty 17 are edit text, and 0 to 14 are
    // captions.
    if (i == m_nItems - 1) return kCustom;
    if (i >= m_nItems - 2) return kEditText;  // "修改表头", and the empty cells after the items
    return i;
}

void CDlgSelectHead::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_hotCell.x() > 0) {
        const int left = kOrigin + (m_hotCell.x() - 1) * kCellWidth;
        const int top = kOrigin + (m_hotCell.y() - 1) * kCellHeight;
        gdi::FillRect(painter, left, top, left + kCellWidth, top + kCellHeight, Qt::yellow);
    }
    painter.setPen(gdi::SolidPen(Qt::black));
    for (int column = 0; column <= kColumns; ++column) {
        const int x = kOrigin + column * kCellWidth;
        painter.drawLine(x, kOrigin, x, kGridBottom);
    }
    for (int row = 0; row <= kRows; ++row) {
        const int y = kOrigin + row * kCellHeight;
        painter.drawLine(kOrigin, y, kGridRight, y);
    }
    painter.setFont(font());
    for (int k = 0; k < m_nItems && k < kColumns * kRows; ++k)
        gdi::TextOut(painter, kOrigin + (k % kColumns) * kCellWidth + kTextLeft,
                     kOrigin + (k / kColumns) * kCellHeight + kTextTop,
                     toQt(m_items[static_cast<size_t>(k)]));
}

void CDlgSelectHead::mouseMoveEvent(QMouseEvent* event) {
    const QPoint cell = HitTestCell(event->position().toPoint());
    if (cell == m_hotCell) return;
    m_hotCell = cell;
    repaint();
}

void CDlgSelectHead::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint cell = HitTestCell(event->position().toPoint());
    if (cell.x() < 0) return;
    done(ResultOfCell(cell));
}

// QDialog's own reject ends with 0, which the caller would read as the first caption.
void CDlgSelectHead::reject() { done(kCancelled); }
