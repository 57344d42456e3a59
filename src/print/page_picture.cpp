#include "print/page_picture.h"

#include <QPainter>

namespace {

constexpr int kPictureBorder = 5;

}  // namespace

QSize PagePictureSize(const gdi::Rect& page) {
    return {page.right - page.left + 2 * kPictureBorder,
            page.bottom - page.top + 2 * kPictureBorder};
}

void PaintPagePicture(QPaintDevice& device, const QSize& size,
                      const std::function<void(QPainter&)>& draw) {
    QPainter painter(&device);
    painter.fillRect(0, 0, size.width(), size.height(), Qt::white);
    painter.setPen(gdi::SolidPen(Qt::black, 1));
    draw(painter);
}
