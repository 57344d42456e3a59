// Traces drawn through a batch (each on a worker thread, then copied onto
// the page) give exactly the pixels of the same traces drawn directly, for
// wide pens, joins and ends of every kind, a shifted painter, a clip and
// crossing traces of two colours;
// where copying could not match (antialiasing) the batch draws directly.
#include "drawing/polyline_batch.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>

#include "drawing/gdi_adapter.h"

namespace {

// Dense noisy traces with sharp turns, as a page of small waves draws them.
std::vector<std::vector<QPoint>> Traces() {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::vector<std::vector<QPoint>> traces;
    for (int row = 0; row < 12; ++row) {
        std::vector<QPoint> points;
        for (int t = 0; t < 400; ++t) {
            const int burst = t > 120 && t < 260 ? static_cast<int>(25 * std::sin(t * 0.4)) : 0;
            points.emplace_back(10 + t * 300 / 400,
                                30 + row * 28 + burst + static_cast<int>(noise(random)));
        }
        traces.push_back(points);
    }
    traces.push_back({{20, 20}, {300, 22}, {40, 24}});  // turns back on itself
    return traces;
}

struct PenCase {
    int width;
    Qt::PenJoinStyle join;
    Qt::PenCapStyle cap;
    bool shifted;
    bool clipped;
    bool antialiased;
    bool twoColours = false;  // every fifth trace red, crossing the black ones
};

QImage Drawn(const PenCase& setup, bool batched) {
    QImage image(420, 420, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (setup.shifted) painter.translate(17, -9);
    if (setup.clipped) painter.setClipRect(40, 60, 200, 250);
    painter.setRenderHint(QPainter::Antialiasing, setup.antialiased);
    QPen pen = gdi::SolidPen(Qt::black, setup.width);
    pen.setJoinStyle(setup.join);
    pen.setCapStyle(setup.cap);
    painter.setPen(pen);
    PolylineBatch batch(painter);
    const std::vector<std::vector<QPoint>> traces = Traces();
    for (size_t i = 0; i < traces.size(); ++i) {
        const std::vector<QPoint>& trace = traces[i];
        if (setup.twoColours) pen.setColor(i % 5 == 4 ? Qt::red : Qt::black);
        painter.setPen(pen);
        if (batched)
            batch.Add(trace);
        else
            gdi::Polyline(painter, trace.data(), static_cast<int>(trace.size()));
    }
    batch.Flush();
    return image;
}

TEST(PolylineBatch, SamePixelsAsDrawingEachTraceDirectly) {
    const PenCase cases[] = {
        {2, Qt::MiterJoin, Qt::FlatCap, false, false, false},
        {3, Qt::MiterJoin, Qt::FlatCap, true, false, false},
        {2, Qt::RoundJoin, Qt::SquareCap, false, true, false},
        {5, Qt::BevelJoin, Qt::RoundCap, true, true, false},
        {4, Qt::MiterJoin, Qt::FlatCap, false, false, false, true},
        {1, Qt::MiterJoin, Qt::FlatCap, false, false, false},  // drawn directly
        {2, Qt::MiterJoin, Qt::FlatCap, false, false, true},   // drawn directly
    };
    for (const PenCase& setup : cases) {
        const QImage direct = Drawn(setup, false);
        EXPECT_TRUE(Drawn(setup, true) == direct)
            << "width " << setup.width << " join " << setup.join << " shifted " << setup.shifted
            << " clipped " << setup.clipped << " antialiased " << setup.antialiased;
        QImage blank(direct.size(), direct.format());
        blank.fill(Qt::white);
        EXPECT_FALSE(direct == blank);
    }
}

}  // namespace
