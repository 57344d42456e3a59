#include "drawing/label_placement.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>
#include <utility>

namespace labels {

namespace {

// Nearest and farthest distance of a box from a point, after stretching y by `yScale`.
std::pair<double, double> distanceRange(QPointF centre, const QRectF& box, double yScale) {
    const double left = box.left() - centre.x(), right = box.right() - centre.x();
    const double top = (box.top() - centre.y()) * yScale;
    const double bottom = (box.bottom() - centre.y()) * yScale;
    const double nx = std::clamp(0.0, left, right), ny = std::clamp(0.0, top, bottom);
    const double fx = std::max(std::abs(left), std::abs(right));
    const double fy = std::max(std::abs(top), std::abs(bottom));
    return {std::hypot(nx, ny), std::hypot(fx, fy)};
}

// Whether `ink` reads as the label of `anchor`: nearer to it, by the gap
// at least, than to any of the other labels' anchors (seven tubes on a
// ring leave a number room only where it would stand by its neighbour).
bool nearestTo(const QRectF& ink, QPointF anchor, const std::vector<QPointF>& rivals,
               double gap) {
    const double own = distanceRange(anchor, ink, 1.0).first;
    return std::none_of(rivals.begin(), rivals.end(), [&](QPointF rival) {
        return rival != anchor && distanceRange(rival, ink, 1.0).first < own + gap;
    });
}

// Where a label's ink box of `size` goes near `anchor`: its centre in the
// `preferred` direction (radians, y downward) from `nearest` px outward, or
// in directions turning further from it both ways, the first place inside
// `bounds` that nothing blocks and that lies nearer the anchor than any of
// the `rivals`; none when there is none. The search walks in steps of a
// pixel, or of half the gap where that is larger (a printer's pixels).
std::optional<QRectF> placeLabel(QSizeF size, QPointF anchor, double preferred, double nearest,
                                 const std::vector<QPointF>& rivals, const Obstacles& obstacles,
                                 const QRectF& bounds) {
    const double step = std::max(1.0, obstacles.gap / 2);
    const double farthest = nearest + 2.0 * std::max(size.width(), size.height()) + 4.0 * step;
    constexpr int kTurns = 24;
    for (int k = 0; k <= kTurns; ++k) {
        const double turn = (k + 1) / 2 * (2.0 * std::numbers::pi / kTurns) * (k % 2 ? 1 : -1);
        const QPointF way(std::cos(preferred + turn), std::sin(preferred + turn));
        for (double d = nearest; d <= farthest; d += step) {
            const QPointF centre = anchor + d * way;
            const QRectF ink(centre - QPointF(size.width() / 2, size.height() / 2), size);
            if (bounds.contains(ink) && !obstacles.Blocks(ink) &&
                nearestTo(ink, anchor, rivals, obstacles.gap))
                return ink;
        }
    }
    return std::nullopt;
}

}  // namespace

bool SegmentMeets(const QLineF& line, const QRectF& box) {
    if (box.contains(line.p1()) || box.contains(line.p2())) return true;
    const QLineF edges[] = {{box.topLeft(), box.topRight()},
                            {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()},
                            {box.bottomLeft(), box.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges), [&](const QLineF& edge) {
        return line.intersects(edge) == QLineF::BoundedIntersection;
    });
}

void Obstacles::AddRect(int left, int top, int right, int bottom) {
    const QPointF a(left, top), b(right - 1, top), c(right - 1, bottom - 1), d(left, bottom - 1);
    lines.insert(lines.end(), {{a, b}, {b, c}, {c, d}, {d, a}});
}

bool Obstacles::Blocks(const QRectF& ink) const {
    const QRectF wide = ink.adjusted(-gap, -gap, gap, gap);
    for (const QLineF& line : lines)
        if (SegmentMeets(line, wide)) return true;
    for (const Disc& disc : discs)
        if (distanceRange(disc.centre, wide, 1.0).first <= disc.radius) return true;
    for (const Ring& ring : rings) {
        const auto [nearest, farthest] = distanceRange(ring.centre, wide, ring.rx / ring.ry);
        if (nearest <= ring.rx && farthest >= ring.rx) return true;
    }
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const QRectF& box) { return box.intersects(wide); });
}

PlacedLabels PlaceLabels(QFont font, int smallestPixels, const std::vector<LabelSpot>& spots,
                         Obstacles obstacles, const QRectF& bounds) {
    const int step = std::max(1, font.pixelSize() / 20);
    std::vector<QPointF> anchors;
    for (const LabelSpot& spot : spots) anchors.push_back(spot.anchor);
    std::vector<QRectF> inks;
    for (;; font.setPixelSize(std::max(1, font.pixelSize() - step))) {
        const QFontMetricsF metrics(font);
        const bool smallest = font.pixelSize() <= std::max(1, smallestPixels);
        Obstacles trial = obstacles;
        inks.clear();
        for (const LabelSpot& spot : spots) {
            const QSizeF size = metrics.tightBoundingRect(spot.text).size();
            const double nearest = spot.nearest + std::max(size.width(), size.height()) / 2;
            std::optional<QRectF> ink =
                placeLabel(size, spot.anchor, spot.preferred, nearest, anchors, trial, bounds);
            if (!ink && !smallest) break;
            if (!ink) {
                const QPointF centre = spot.anchor + nearest * QPointF(std::cos(spot.preferred),
                                                                       std::sin(spot.preferred));
                ink = QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
            }
            trial.boxes.push_back(*ink);
            inks.push_back(*ink);
        }
        if (inks.size() == spots.size() || smallest) break;
    }
    return {font, inks};
}

void DrawLabels(QPainter& painter, const PlacedLabels& placed,
                const std::vector<LabelSpot>& spots) {
    painter.save();
    painter.setFont(placed.font);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetricsF metrics(placed.font);
    for (size_t i = 0; i < spots.size() && i < placed.inks.size(); ++i) {
        // The ink box back to the text's baseline origin.
        const QRectF tight = metrics.tightBoundingRect(spots[i].text);
        painter.drawText(placed.inks[i].topLeft() - tight.topLeft(), spots[i].text);
    }
    painter.restore();
}

}  // namespace labels
