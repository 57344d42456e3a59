// Traces of the page pens (2 and 3 pixels) stamped on a page picture ink
// the band Qt's outline of the same polyline inks: nothing beyond it, and
// all of it but the tips of Qt's mitred corners, also with a shifted painter
// and traces running off the picture. Where stamping could not match
// (antialiasing, a clip, a thin, wide or see-through pen, a scaled painter)
// the trace is Qt's own, pixel for pixel.
#include "drawing/wide_trace.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <random>

#include "drawing/gdi_adapter.h"

namespace {

constexpr int kSide = 420;

// Dense noisy traces with sharp turns, as a page of small waves draws them,
// one turning back on itself and two leaving the picture.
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
    traces.push_back({{20, 20}, {300, 22}, {40, 24}});
    traces.push_back({{-30, 400}, {200, 380}, {kSide + 40, 390}});
    traces.push_back({{350, 10}, {360, -200'000}});  // far beyond any stamping
    return traces;
}

using PainterState = std::function<void(QPainter&)>;

QImage Drawn(int width, const PainterState& state, bool stamped) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(gdi::SolidPen(Qt::black, width));
    state(painter);
    for (const std::vector<QPoint>& trace : Traces()) {
        if (stamped)
            gdi::DrawTrace(painter, trace);
        else
            gdi::Polyline(painter, trace.data(), static_cast<int>(trace.size()));
    }
    return image;
}

bool Inked(const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           image.pixel(x, y) != qRgb(255, 255, 255);
}

// Inked pixels of `image` with no inked pixel of `other` within `reach`.
int StrayPixels(const QImage& image, const QImage& other, int reach) {
    int stray = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!Inked(image, x, y)) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx)
                    near = Inked(other, x + dx, y + dy);
            if (!near) ++stray;
        }
    return stray;
}

int InkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += Inked(image, x, y) ? 1 : 0;
    return inked;
}

TEST(WideTrace, StampedTracesInkTheBandQtsOutlineInks) {
    const struct {
        int width;
        bool shifted;
    } cases[] = {{2, false}, {3, true}};
    for (const auto& pen : cases) {
        const PainterState state = [&](QPainter& painter) {
            if (pen.shifted) painter.translate(17, -9);
        };
        const QImage qt = Drawn(pen.width, state, false);
        const QImage stamped = Drawn(pen.width, state, true);
        // Nothing further out than the pen's half (an odd pen's middle pixel
        // may fall on either side of the path).
        EXPECT_EQ(StrayPixels(stamped, qt, (pen.width + 1) / 2), 0) << "width " << pen.width;
        // A mitred corner reaches out up to a pen width and a pixel further.
        EXPECT_EQ(StrayPixels(qt, stamped, pen.width + 2), 0) << "width " << pen.width;
        EXPECT_NEAR(InkedPixels(stamped), InkedPixels(qt), InkedPixels(qt) * 0.15)
            << "width " << pen.width;
        // The trace leaving the picture upward reaches its top edge.
        EXPECT_TRUE(Inked(stamped, 350 + (pen.shifted ? 17 : 0), 0)) << "width " << pen.width;
    }
}

TEST(WideTrace, OtherPaintersDrawQtsOwnPixels) {
    const PainterState cases[] = {
        [](QPainter& painter) { painter.setRenderHint(QPainter::Antialiasing); },
        [](QPainter& painter) { painter.setClipRect(40, 60, 200, 250); },
        [](QPainter& painter) { painter.scale(1.5, 1.5); },
        [](QPainter& painter) { painter.translate(0.5, 0.0); },
        [](QPainter& painter) { painter.setPen(QPen(QColor(0, 0, 0, 128), 3)); },
        [](QPainter& painter) { painter.setPen(gdi::SolidPen(Qt::black, 1)); },
        [](QPainter& painter) { painter.setPen(gdi::SolidPen(Qt::black, 5)); },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QImage qt = Drawn(2, cases[i], false);
        EXPECT_TRUE(Drawn(2, cases[i], true) == qt) << "painter state " << i;
        EXPECT_GT(InkedPixels(qt), 0);
    }
}

}  // namespace
