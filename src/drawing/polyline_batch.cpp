#include "drawing/polyline_batch.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <future>
#include <thread>

#include "drawing/gdi_adapter.h"

namespace {

// Enough traces for the threads to pay for themselves.
constexpr size_t kLeastBatch = 4;
constexpr unsigned kMostWorkers = 4;

bool SeparableOn(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const QPen& pen = painter.pen();
    const QTransform& transform = painter.deviceTransform();
    return device && device->devType() == QInternal::Image &&
           !painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.opacity() == 1.0 && pen.style() == Qt::SolidLine &&
           pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255 &&
           !pen.isCosmetic() && pen.widthF() > 1.0 && transform.type() <= QTransform::TxTranslate &&
           transform.dx() == std::floor(transform.dx()) &&
           transform.dy() == std::floor(transform.dy());
}

// Lines [first, last) on a transparent picture of the box that holds them
// (miter joins reach out the furthest), in the painter's coordinates: the
// same outlines as on the page, shifted by whole pixels, so the same pixels.
struct Share {
    QPoint at;
    QImage picture;
};

Share DrawShare(const std::vector<std::vector<QPoint>>& lines, size_t first, size_t last,
                const QPen& pen) {
    const int margin =
        static_cast<int>(std::ceil(pen.widthF() * std::max(1.0, pen.miterLimit()))) + 2;
    QRect box;
    for (size_t i = first; i < last; ++i)
        box |= QPolygon(QList<QPoint>(lines[i].begin(), lines[i].end())).boundingRect();
    box.adjust(-margin, -margin, margin, margin);
    Share share{box.topLeft(), QImage(box.size(), QImage::Format_ARGB32_Premultiplied)};
    share.picture.fill(Qt::transparent);
    QPainter painter(&share.picture);
    painter.translate(-box.left(), -box.top());
    painter.setPen(pen);
    for (size_t i = first; i < last; ++i)
        gdi::Polyline(painter, lines[i].data(), static_cast<int>(lines[i].size()));
    return share;
}

}  // namespace

void PolylineBatch::Add(std::vector<QPoint> points) {
    if (points.size() < 2) return;
    if (!SeparableOn(m_painter)) {
        gdi::Polyline(m_painter, points.data(), static_cast<int>(points.size()));
        return;
    }
    // One pen per batch: where traces of two colours cross, the later wins.
    if (!m_lines.empty() && m_painter.pen() != m_pen) Flush();
    m_pen = m_painter.pen();
    m_lines.push_back(std::move(points));
}

void PolylineBatch::Flush() {
    std::vector<std::vector<QPoint>> lines;
    lines.swap(m_lines);
    if (lines.empty()) return;
    const QPen current = m_painter.pen();
    m_painter.setPen(m_pen);
    if (lines.size() < kLeastBatch) {
        for (const std::vector<QPoint>& line : lines)
            gdi::Polyline(m_painter, line.data(), static_cast<int>(line.size()));
    } else {
        // Opaque lines of one pen: their pixels are the same in any order.
        const size_t workers = std::min<size_t>(
            {lines.size(), kMostWorkers, std::max(1u, std::thread::hardware_concurrency())});
        // Neighbouring lines go together, so each picture stays small.
        std::vector<std::future<Share>> shares;
        for (size_t w = 0; w < workers; ++w)
            shares.push_back(std::async(std::launch::async, DrawShare, std::cref(lines),
                                        lines.size() * w / workers,
                                        lines.size() * (w + 1) / workers, std::cref(m_pen)));
        for (std::future<Share>& future : shares) {
            const Share share = future.get();
            m_painter.drawImage(share.at, share.picture);
        }
    }
    m_painter.setPen(current);
}
