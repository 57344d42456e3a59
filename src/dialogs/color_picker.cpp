/*
 * Paints a colour button by hand and runs the colour dialog from the mouse press. The colour is
 * held as one packed number, converted to QColor for painting and for the dialog and packed again
 * when a choice comes back. A choice goes through SetColor, which stores, announces and repaints
 * in that order.
 */
#include "dialogs/color_picker.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include "drawing/gdi_adapter.h"

namespace {

// Red goes into the low byte, green into the second and blue into the third, and alpha is dropped:
// red 255, green 128, blue 0 gives 0x000080FF.
unsigned ColourRef(const QColor& colour) {
    return static_cast<unsigned>(colour.red()) | static_cast<unsigned>(colour.green()) << 8 |
           static_cast<unsigned>(colour.blue()) << 16;
}

// A rectangle's 3-D edge: `topLeft` along the top and left, `bottomRight`
// along the bottom and right, each one pixel wide.
void Draw3dRect(QPainter& painter, const gdi::Rect& r, const QColor& topLeft,
                const QColor& bottomRight) {
    // The top and left strips stop one pixel short, which leaves the top-right and bottom-left
    // corners to the other colour.
    gdi::FillRect(painter, r.left, r.top, r.right - 1, r.top + 1, topLeft);
    gdi::FillRect(painter, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
    gdi::FillRect(painter, r.right - 1, r.top, r.right, r.bottom, bottomRight);
    gdi::FillRect(painter, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
}

}  // namespace

CColorPicker::CColorPicker(int id, QWidget* parent)
    : QPushButton(parent), m_nId(id), m_crColor(ColourRef(palette().color(QPalette::Button))) {
    setCursor(Qt::ArrowCursor);
    // An auto-default button in a dialog could become the one that Enter clicks.
    setAutoDefault(false);
}

// The colour is stored before the signal, so a slot that asks Color() gets the new one. The signal
// goes out even if the colour is the same as before.
void CColorPicker::SetColor(unsigned colour) {
    m_crColor = colour;
    emit colorChanged(m_nId);
    update();
}

void CColorPicker::SetColorTo(unsigned colour) { m_crColor = colour; }

void CColorPicker::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    const QColor darkShadow = palette().color(QPalette::Shadow);
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    gdi::Rect r{0, 0, width(), height()};

    Draw3dRect(painter, r, white, darkShadow);
    Draw3dRect(painter, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, face, face);
    r = {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    gdi::FillRect(painter, r, gdi::FromColourRef(m_crColor));

    // The sunken frame around the swatch, open at the bottom-right corner
    // where the arrow box sits.
    r.left -= 1;
    r.top -= 1;
    painter.setPen(gdi::SolidPen(darkShadow));
    gdi::LineTo(painter, {r.right - 1, r.top}, {r.left, r.top});
    gdi::LineTo(painter, {r.left, r.top}, {r.left, r.bottom});
    painter.setPen(gdi::SolidPen(white));
    const QPoint notch[] = {{r.left, r.bottom},
                            {r.right - 6, r.bottom},
                            {r.right - 6, r.bottom - 4},
                            {r.right, r.bottom - 4}};
    gdi::Polyline(painter, notch, 4);
    gdi::LineTo(painter, {r.right, r.top}, {r.right, r.bottom - 3});

    const gdi::Rect arrow{r.right - 5, r.bottom - 3, r.right + 1, r.bottom + 1};
    gdi::FillRect(painter, arrow, face);
    painter.setPen(gdi::SolidPen(black));
    // The rows narrow by one at both ends: with arrow.left 32 and arrow.right 38 they run from 33
    // to 38, 34 to 37 and 35 to 36, a triangle pointing down.
    for (int row = 1; row <= 3; ++row)
        gdi::LineTo(painter, {arrow.left + row, arrow.top + row},
                    {arrow.right - (row - 1), arrow.top + row});
}

void CColorPicker::mousePressEvent(QMouseEvent* event) {
    QPushButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The dialog starts at the colour the button shows.
    QColorDialog dialog(gdi::FromColourRef(m_crColor), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // The release went to the colour dialog; the button comes up here.
    setDown(false);
    if (chosen) SetColor(ColourRef(dialog.selectedColor()));
}

// The base handler is left out because it would emit clicked() for a release over the button.
void CColorPicker::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    update();
}
