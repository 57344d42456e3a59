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

struct Trace {
    QPoint at;  // the picture's top left in the painter's coordinates
    QImage picture;
};

// One trace on a transparent picture just large enough for it: the same
// outline as on the page, shifted by whole pixels, so the same pixels.
Trace DrawAlone(const std::vector<QPoint>& points, const QPen& pen) {
    const int margin =
        static_cast<int>(std::ceil(pen.widthF() * std::max(1.0, pen.miterLimit()))) + 2;
    const QRect box = QPolygon(QList<QPoint>(points.begin(), points.end()))
                          .boundingRect()
                          .adjusted(-margin, -margin, margin, margin);
    Trace trace{box.topLeft(), QImage(box.size(), QImage::Format_ARGB32_Premultiplied)};
    trace.picture.fill(Qt::transparent);
    QPainter painter(&trace.picture);
    painter.translate(-box.left(), -box.top());
    painter.setPen(pen);
    gdi::Polyline(painter, points.data(), static_cast<int>(points.size()));
    return trace;
}

}  // namespace

void PolylineBatch::Add(std::vector<QPoint> points) {
    if (points.size() >= 2) m_lines.push_back(std::move(points));
}

void PolylineBatch::Flush() {
    std::vector<std::vector<QPoint>> lines;
    lines.swap(m_lines);
    if (lines.size() < kLeastBatch || !SeparableOn(m_painter)) {
        for (const std::vector<QPoint>& line : lines)
            gdi::Polyline(m_painter, line.data(), static_cast<int>(line.size()));
        return;
    }
    const size_t workers = std::min<size_t>(
        {lines.size(), kMostWorkers, std::max(1u, std::thread::hardware_concurrency())});
    const QPen pen = m_painter.pen();
    std::vector<Trace> traces(lines.size());
    std::vector<std::future<void>> running;
    for (size_t w = 0; w < workers; ++w)
        running.push_back(std::async(std::launch::async, [&, w] {
            for (size_t i = w; i < lines.size(); i += workers) traces[i] = DrawAlone(lines[i], pen);
        }));
    for (std::future<void>& worker : running) worker.get();
    for (const Trace& trace : traces) m_painter.drawImage(trace.at, trace.picture);
}
