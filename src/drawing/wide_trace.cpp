#include "drawing/wide_trace.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing/gdi_adapter.h"

namespace gdi {

namespace {

// Segments are stamped only this far around the image; longer ones, which a
// page never draws, go to Qt, which clips them first.
constexpr int kStampReach = 1 << 16;

// The image and pen a trace is stamped with, and the painter's shift.
struct Stamp {
    int imageWidth = 0, imageHeight = 0;
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    QPoint shift;
    QRgb colour = 0;
    int width = 0;
};

bool StampOn(QPainter& painter, Stamp& stamp) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return false;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const QPen& pen = painter.pen();
    const QTransform& transform = painter.deviceTransform();
    // Detached: its pixels can be written without a copy being made.
    const bool plain = (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                        format == QImage::Format_ARGB32_Premultiplied) &&
                       image->isDetached() && !painter.hasClipping() &&
                       !painter.testRenderHint(QPainter::Antialiasing) &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                       painter.opacity() == 1.0 && pen.style() == Qt::SolidLine &&
                       pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255 &&
                       !pen.isCosmetic() && (pen.widthF() == 2.0 || pen.widthF() == 3.0) &&
                       transform.type() <= QTransform::TxTranslate &&
                       transform.dx() == std::floor(transform.dx()) &&
                       transform.dy() == std::floor(transform.dy());
    if (!plain) return false;
    stamp.imageWidth = image->width();
    stamp.imageHeight = image->height();
    stamp.bits = image->bits();
    stamp.bytesPerLine = image->bytesPerLine();
    stamp.shift = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    stamp.colour = pen.color().rgba();  // opaque: the same in all three formats
    stamp.width = static_cast<int>(pen.widthF());
    return true;
}

// The pen's square over the pixel corner (x, y): from half the width before
// it on, as a pen centred on the corner covers pixels.
void StampAt(const Stamp& stamp, int x, int y) {
    const int first = stamp.width / 2;
    const int left = std::max(0, x - first);
    const int right = std::min(stamp.imageWidth, x - first + stamp.width);
    const int top = std::max(0, y - first);
    const int bottom = std::min(stamp.imageHeight, y - first + stamp.width);
    if (left >= right) return;
    for (int row = top; row < bottom; ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(stamp.bits + row * stamp.bytesPerLine);
        std::fill(pixels + left, pixels + right, stamp.colour);
    }
}

// The one-pixel path from `from` to `to`, both ends included, stamped.
void StampSegment(const Stamp& stamp, QPoint from, QPoint to) {
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int stepX = from.x() < to.x() ? 1 : -1, stepY = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    int x = from.x(), y = from.y();
    for (;;) {
        StampAt(stamp, x, y);
        if (x == to.x() && y == to.y()) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

}  // namespace

void DrawTrace(QPainter& painter, const std::vector<QPoint>& points) {
    if (points.size() < 2) return;
    Stamp stamp;
    if (!StampOn(painter, stamp)) {
        Polyline(painter, points.data(), static_cast<int>(points.size()));
        return;
    }
    const auto inReach = [&stamp](QPoint point) {
        return point.x() >= -kStampReach && point.y() >= -kStampReach &&
               point.x() < stamp.imageWidth + kStampReach &&
               point.y() < stamp.imageHeight + kStampReach;
    };
    for (size_t i = 1; i < points.size(); ++i) {
        const QPoint from = points[i - 1] + stamp.shift, to = points[i] + stamp.shift;
        if (inReach(from) && inReach(to))
            StampSegment(stamp, from, to);
        else
            Polyline(painter, &points[i - 1], 2);
    }
}

}  // namespace gdi
