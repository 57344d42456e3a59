#include "drawing/tube_labels.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "drawing/label_placement.h"

namespace labels {

namespace {

constexpr double kPi = std::numbers::pi;

// Ways tried around a tube, both sides of its way out alternately.
constexpr int kDirections = 36;
// The numbers' search gives up at this many tries of one size (a map no
// number arrangement fits; the next size is tried).
constexpr int kSearchBudget = 20000;
// Map sizes tried, in steps of this from the size that fills the box.
constexpr double kScaleStep = 0.05;
// How far a number turns from its tube's way out while a smaller map or
// font leaves it room there.
constexpr double kWidestOutwardTurn = 30 * kPi / 180;

QRectF grown(const QRectF& ink, double by) { return ink.adjusted(-by, -by, by, by); }

// What a number keeps clear of lines, the box's edges and the other
// numbers: the gap, and a quarter of its height at least, so that no line
// ending beside it seems to run on into it.
double clearance(QSizeF size, double gap) { return std::max(gap, size.height() / 4); }

QRectF outlineBounds(const TubeMapShape& map) {
    return map.outline == TubeMapShape::Outline::Polygon ? map.polygon.boundingRect() : map.box;
}

// The way out of the outline nearest the tube: an ellipse's normal through
// it, a rectangle's nearest side, or from the polygon's middle.
double defaultOutward(const TubeMapShape& map, QPointF tube) {
    const QRectF frame = outlineBounds(map);
    const QPointF d = tube - frame.center();
    const double rx = std::max(1.0, frame.width() / 2), ry = std::max(1.0, frame.height() / 2);
    if (d.isNull()) return -kPi / 2;
    switch (map.outline) {
        case TubeMapShape::Outline::Ellipse:
            return std::atan2(d.y() / (ry * ry), d.x() / (rx * rx));
        case TubeMapShape::Outline::Rectangle:
            if (std::abs(d.x()) / rx >= std::abs(d.y()) / ry) return d.x() < 0 ? kPi : 0.0;
            return d.y() < 0 ? -kPi / 2 : kPi / 2;
        case TubeMapShape::Outline::Polygon:
            break;
    }
    return std::atan2(d.y(), d.x());
}

// Whether the ink, grown by the gap, keeps clear of the tubes' marks and
// the lines between them.
bool clearOfMarks(const TubeMapShape& map, const QRectF& ink, double gap) {
    const QRectF wide = grown(ink, gap);
    for (const QPointF& tube : map.tubes)
        if (DistanceToInk(tube, wide) <= map.tubeRadius) return false;
    return std::none_of(map.lines.begin(), map.lines.end(),
                        [&](const QLineF& line) { return SegmentMeets(line, wide); });
}

struct Candidate {
    QRectF ink;
    double cost = 0;
};

// The places for tube `i`'s number of `size`: in each way around the tube,
// up to `widestTurn` from its way out, the nearest that keeps every rule
// but the other numbers, cheapest first.
// A place costs its distance from the tube and, per quarter turn away from
// the tube's way out, the number's size.
std::vector<Candidate> candidatesFor(const TubeMapShape& map, size_t i, double outward,
                                     double widestTurn, QSizeF size, const QRectF& bounds,
                                     double gap) {
    std::vector<Candidate> out;
    const QPointF tube = map.tubes[i];
    const double clear = clearance(size, gap);
    const QRectF inner = bounds.adjusted(clear, clear, -clear, -clear);
    const double small = std::min(size.width(), size.height());
    const double step = std::max(1.0, small / 6);
    const double first = map.tubeRadius + clear + small / 2;
    const double reach = std::hypot(inner.width(), inner.height());
    const double turnCost = (size.width() + size.height()) / 2;
    for (int k = 0; k < kDirections; ++k) {
        const double turn = (k + 1) / 2 * (2 * kPi / kDirections) * (k % 2 ? 1 : -1);
        if (std::abs(turn) > widestTurn + 1e-9) break;
        const QPointF way(std::cos(outward + turn), std::sin(outward + turn));
        bool wasInside = false;
        for (double d = first; d <= reach; d += step) {
            const QRectF ink(tube + d * way - QPointF(size.width() / 2, size.height() / 2), size);
            // The places inside the box along a ray are one stretch of it.
            if (!inner.contains(ink)) {
                if (wasInside) break;
                continue;
            }
            wasInside = true;
            if (!OutsideOutline(map, ink, clear) || !clearOfMarks(map, ink, clear) ||
                !ReadsAsOwn(map, i, ink, gap))
                continue;
            out.push_back({ink, DistanceToInk(tube, ink) + std::abs(turn) / (kPi / 2) * turnCost});
            break;
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    return out;
}

// One place per tube, no two numbers nearer than the gap: the tubes with
// the fewest places first, each at its cheapest place the others leave.
class Arrangement {
public:
    Arrangement(const std::vector<std::vector<Candidate>>& options, double gap)
        : m_options(options), m_gap(gap), m_chosen(options.size()) {
        for (size_t i = 0; i < options.size(); ++i) m_order.push_back(i);
        std::stable_sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
            return options[a].size() < options[b].size();
        });
    }
    bool Find() { return place(0); }
    const std::vector<QRectF>& Inks() const { return m_chosen; }

private:
    bool place(size_t depth) {
        if (depth == m_order.size()) return true;
        const size_t tube = m_order[depth];
        for (const Candidate& option : m_options[tube]) {
            if (--m_budget < 0) return false;
            const QRectF wide = grown(option.ink, clearance(option.ink.size(), m_gap));
            const bool free = std::none_of(m_order.begin(), m_order.begin() + depth, [&](size_t t) {
                return m_chosen[t].intersects(wide);
            });
            if (!free) continue;
            m_chosen[tube] = option.ink;
            if (place(depth + 1)) return true;
        }
        return false;
    }

    const std::vector<std::vector<Candidate>>& m_options;
    double m_gap;
    std::vector<QRectF> m_chosen;
    std::vector<size_t> m_order;
    int m_budget = kSearchBudget;
};

std::vector<double> outwardOf(const TubeMapShape& map) {
    if (map.outward.size() == map.tubes.size()) return map.outward;
    std::vector<double> out;
    for (const QPointF& tube : map.tubes) out.push_back(defaultOutward(map, tube));
    return out;
}

// The numbers where the rules leave none: each along its tube's way out,
// just outside the outline.
std::vector<QRectF> lastResort(const TubeMapShape& map, const std::vector<QSizeF>& sizes,
                               double gap) {
    std::vector<QRectF> inks;
    const std::vector<double> outward = outwardOf(map);
    for (size_t i = 0; i < map.tubes.size(); ++i) {
        const QPointF way(std::cos(outward[i]), std::sin(outward[i]));
        const QSizeF size = sizes[i];
        QRectF ink;
        for (double d = 0; d < 1e5; d += 1.0) {
            ink = QRectF(map.tubes[i] + d * way - QPointF(size.width() / 2, size.height() / 2),
                         size);
            if (OutsideOutline(map, ink, gap)) break;
        }
        inks.push_back(ink);
    }
    return inks;
}

}  // namespace

bool OutsideOutline(const TubeMapShape& map, const QRectF& ink, double gap) {
    const QRectF wide = grown(ink, gap);
    switch (map.outline) {
        case TubeMapShape::Outline::Ellipse: {
            const QPointF c = map.box.center();
            const double rx = map.box.width() / 2, ry = map.box.height() / 2;
            if (!(rx > 0) || !(ry > 0)) return true;
            // Stretching the axes apart keeps a box a box: its nearest point
            // to the centre is the clamped centre.
            const double nx = (std::clamp(c.x(), wide.left(), wide.right()) - c.x()) / rx;
            const double ny = (std::clamp(c.y(), wide.top(), wide.bottom()) - c.y()) / ry;
            return std::hypot(nx, ny) > 1.0;
        }
        case TubeMapShape::Outline::Rectangle:
            return !wide.intersects(map.box);
        case TubeMapShape::Outline::Polygon: {
            if (map.polygon.containsPoint(wide.center(), Qt::OddEvenFill)) return false;
            for (qsizetype k = 1; k < map.polygon.size(); ++k)
                if (SegmentMeets(QLineF(map.polygon[k - 1], map.polygon[k]), wide)) return false;
            return true;
        }
    }
    return true;
}

double DistanceToInk(QPointF tube, const QRectF& ink) {
    const double dx = std::max({ink.left() - tube.x(), 0.0, tube.x() - ink.right()});
    const double dy = std::max({ink.top() - tube.y(), 0.0, tube.y() - ink.bottom()});
    return std::hypot(dx, dy);
}

bool ReadsAsOwn(const TubeMapShape& map, size_t own, const QRectF& ink, double gap) {
    if (own >= map.tubes.size()) return false;
    const double margin = std::max(gap, ink.height() / 2);
    const double mine = DistanceToInk(map.tubes[own], ink);
    for (size_t k = 0; k < map.tubes.size(); ++k)
        if (k != own && DistanceToInk(map.tubes[k], ink) < mine + margin) return false;
    return true;
}

TubeLabelPlan PlanTubeLabels(const TubeMapAt& mapAt, const std::vector<QString>& texts, QFont font,
                             int smallestPixels, const QRectF& bounds, double gap) {
    const int largest = std::max(1, font.pixelSize());
    const int smallest = std::clamp(smallestPixels, 1, largest);
    const int fontStep = std::max(1, largest / 20);
    std::vector<int> pixelSizes;
    for (int px = largest; px > smallest; px -= fontStep) pixelSizes.push_back(px);
    pixelSizes.push_back(smallest);
    std::vector<double> scales;
    for (int k = 0; 1.0 - k * kScaleStep > kSmallestMapScale + 1e-9; ++k)
        scales.push_back(1.0 - k * kScaleStep);
    scales.push_back(kSmallestMapScale);

    // Every pair of a font and a map size, those that shrink neither much
    // first; of two that shrink alike, the larger font first. The map gives
    // way before the font: a map at s of its size counts as a font at the
    // square root of s of its own.
    std::vector<std::pair<int, double>> trials;
    for (const int px : pixelSizes)
        for (const double scale : scales) trials.emplace_back(px, scale);
    const auto kept = [&](const std::pair<int, double>& trial) {
        return std::min(static_cast<double>(trial.first) / largest, std::sqrt(trial.second));
    };
    std::stable_sort(trials.begin(), trials.end(), [&](const auto& a, const auto& b) {
        return kept(a) > kept(b) + 1e-9;
    });

    std::map<double, TubeMapShape> maps;
    const auto mapOf = [&](double scale) -> const TubeMapShape& {
        auto found = maps.find(scale);
        if (found == maps.end()) found = maps.emplace(scale, mapAt(scale)).first;
        return found->second;
    };
    const auto sizesAt = [&](int pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        std::vector<QSizeF> sizes;
        for (const QString& text : texts) sizes.push_back(metrics.tightBoundingRect(text).size());
        return sizes;
    };

    // The numbers first on their tubes' ways out (a map and font smaller
    // rather than a number round the side of the pile), then anywhere
    // around their tubes.
    for (const double widestTurn : {kWidestOutwardTurn, kPi})
        for (const auto& [pixels, scale] : trials) {
            const TubeMapShape& map = mapOf(scale);
            if (texts.size() < map.tubes.size()) break;
            const std::vector<QSizeF> sizes = sizesAt(pixels);
            // The outline keeps off the box's edges (the head's lines) as the
            // numbers do.
            const double margin = clearance(sizes.empty() ? QSizeF() : sizes.front(), gap);
            if (!bounds.adjusted(margin, margin, -margin, -margin).contains(outlineBounds(map)))
                continue;
            const std::vector<double> outward = outwardOf(map);
            std::vector<std::vector<Candidate>> options;
            bool everyTube = true;
            for (size_t i = 0; i < map.tubes.size() && everyTube; ++i) {
                options.push_back(
                    candidatesFor(map, i, outward[i], widestTurn, sizes[i], bounds, gap));
                everyTube = !options.back().empty();
            }
            if (!everyTube) continue;
            Arrangement arrangement(options, gap);
            if (!arrangement.Find()) continue;
            font.setPixelSize(pixels);
            return {map, scale, font, arrangement.Inks(), true};
        }
    TubeLabelPlan plan;
    plan.scale = kSmallestMapScale;
    plan.map = mapOf(plan.scale);
    const std::vector<QSizeF> sizes = sizesAt(smallest);
    plan.font = font;
    if (texts.size() >= plan.map.tubes.size()) plan.inks = lastResort(plan.map, sizes, gap);
    return plan;
}

void DrawTubeLabels(QPainter& painter, const TubeLabelPlan& plan,
                    const std::vector<QString>& texts) {
    painter.save();
    painter.setFont(plan.font);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetricsF metrics(plan.font);
    for (size_t i = 0; i < texts.size() && i < plan.inks.size(); ++i) {
        // The ink box back to the text's baseline origin.
        const QRectF tight = metrics.tightBoundingRect(texts[i]);
        painter.drawText(plan.inks[i].topLeft() - tight.topLeft(), texts[i]);
    }
    painter.restore();
}

}  // namespace labels
