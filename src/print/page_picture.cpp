#include "print/page_picture.h"

#include <QPainter>
#include <algorithm>

namespace {

// A painter on a page picture starts with a thin black pen and the
// device's font drawn aliased, as all else on the page: a black-and-white
// file keeps only the pixels that are mostly covered, and the anti-aliased
// strokes of small text cover less than half of theirs.
void StartPagePainter(QPainter& painter) {
    QFont font = painter.font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(gdi::SolidPen(Qt::black, 1));
}

}  // namespace

QSize PagePictureSize(const gdi::Rect& page) {
    return {page.right - page.left + 2 * kPictureBorder,
            page.bottom - page.top + 2 * kPictureBorder};
}

void PaintPagePicture(QPaintDevice& device, const QSize& size,
                      const std::function<void(QPainter&)>& draw) {
    QPainter painter(&device);
    painter.fillRect(0, 0, size.width(), size.height(), Qt::white);
    StartPagePainter(painter);
    draw(painter);
}

void FinishPagePicture(QPaintDevice& device, const std::function<void(QPainter&)>& rest) {
    if (!rest) return;
    QPainter painter(&device);
    StartPagePainter(painter);
    rest(painter);
}

QImage& PageCanvas::Page(const QSize& size) {
    if (size.width() > buffer_.width() || size.height() > buffer_.height())
        buffer_ = QImage(std::max(size.width(), buffer_.width()),
                         std::max(size.height(), buffer_.height()), QImage::Format_RGB32);
    // A view of the buffer's top-left corner with the buffer's own line
    // length, so that the pixels never move.
    page_ = QImage(buffer_.bits(), size.width(), size.height(), buffer_.bytesPerLine(),
                   QImage::Format_RGB32);
    return page_;
}
