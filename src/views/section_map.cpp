/*
 * Paints a SectionMapState as one of three pictures chosen by its mode: a plan of the pile, an
 * oblique side view or a fan of rays. For the plan, geometry is a function of scale: planAt is
 * evaluated while the labels are being fitted and once more at the scale that was settled on, so
 * outline, tubes and labels agree. The side views draw their tubes first and record them as
 * obstacles, then add the rays and place the labels clear of both. The state's methods size and
 * light the pair flags that the plan turns into lines, and the widget paints the state it holds
 * without watching it for changes.
 */
#include "views/section_map.h"

#include <QLineF>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "drawing/gdi_adapter.h"
#include "drawing/label_placement.h"
#include "drawing/tube_labels.h"
#include "drawing/window_text_font.h"
#include "model/section_names.h"

namespace {

constexpr int kMinTubes = 2;
constexpr int kMaxTubes = 6;
constexpr int kCornerPlaces = 5;  // the corner wall panel has places for five tubes
// Tubes of each row of the CT layout's pair table (0-based).
constexpr std::array<std::array<int, 2>, 6> kPairTubes = {
    {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}};

// Needs low < high. Pairs are ordered by their higher tube: (0,1) is 0, (0,2) is 1, (1,2) is 2,
// (0,3) is 3. A pair's index therefore does not depend on the tube count.
int flagIndex(int low, int high) { return low + high * (high - 1) / 2; }

const QColor kRed(255, 0, 0);

// Coordinates made from these angles are truncated to whole pixels, so a finer value of pi could
// move a tube by one.
double radians(double degrees) { return degrees * 3.14 / 180.0; }

// The outline conventions of the program's pictures: right and bottom edges
// are outside the shape.
void rectangle(QPainter& p, int left, int top, int right, int bottom) {
    // With a one-pixel pen drawRect covers one pixel more than the width it is given, hence the
    // subtraction: from 0 to 10 it gets 9 and paints pixels 0 to 9.
    p.drawRect(left, top, right - left - 1, bottom - top - 1);
}
void ellipse(QPainter& p, int left, int top, int right, int bottom) {
    p.drawEllipse(left, top, right - left - 1, bottom - top - 1);
}

// Labels never smaller than this (px) where a map is too small for the
// window's text height.
constexpr int kSmallestLabelPixels = 7;
constexpr double kLabelGap = 1.5;  // px between a label's ink and anything else

using labels::LabelSpot;
using labels::Obstacles;

// The labels in black, in the largest font from `font` down at which all
// of them find room in `bounds`.
void drawLabels(QPainter& p, const QFont& font, const std::vector<LabelSpot>& spots,
                const Obstacles& obstacles, const QRectF& bounds) {
    p.setPen(Qt::black);
    labels::DrawLabels(p, labels::PlaceLabels(font, kSmallestLabelPixels, spots, obstacles, bounds),
                       spots);
}

// A single character counted up from the first: kind 2 with tube 2 gives "C".
QString label(const SectionMapState& state, int tube) {
    const char first = state.symbolKind == 2 ? 'A' : state.symbolKind == 3 ? 'a' : '1';
    return QString(QChar(first + tube));
}

// Tube centres of the plan and the way out from the pile for each label.
struct PlanPoint {
    QPoint tube;
    double outward = 0;  // radians, y downward
};

// Two equal points have no direction; straight up is taken then, negative because y grows
// downward.
double directionFrom(QPointF from, QPointF to) {
    const QPointF d = to - from;
    return d.isNull() ? -std::numbers::pi / 2 : std::atan2(d.y(), d.x());
}

// May return fewer points than tubeCount, so callers go by the size of the result.
std::vector<PlanPoint> planPoints(const SectionMapState& s, QPoint c, int R, int rs) {
    const int n = s.tubeCount;
    const int d = s.direction == -1 ? -1 : 1;
    std::vector<PlanPoint> points;
    auto onCircle = [&](int i, double r, double yScale) {
        // Angle 0 is the top of the circle and angles grow clockwise; direction -1 mirrors x. With
        // four tubes from 0, tube 1 is at 90 degrees, to the right of the centre. The integer
        // division is exact for the 2 to 6 tubes that SetTubeCount allows.
        const double theta = s.startAngle + i * (360 / n);
        return QPoint(c.x() + static_cast<int>(std::sin(radians(theta)) * r * d),
                      c.y() + static_cast<int>(std::cos(radians(theta - 180.0)) * r * yScale));
    };
    const double r = 0.87 * R;
    for (int i = 0; i < n; ++i) {
        PlanPoint p;
        switch (s.layout) {
            case 3: {
                // Centres of n equal strips across the width 2R: for n = 5 and R = 50 the offsets
                // are -40, -20, 0, 20 and 40. Even tubes go to the lower side and odd ones to the
                // upper, with dy chosen so that each circle touches the long side from within.
                const int x = c.x() + (2 * i + 1 - n) * R / n;
                const int dy = R / 2 - rs;
                const bool even = i % 2 == 0;
                p.tube = QPoint(x, even ? c.y() + dy : c.y() - dy);
                p.outward = even ? std::numbers::pi / 2 : -std::numbers::pi / 2;
                break;
            }
            case 4: {
                const QPoint places[kCornerPlaces] = {{c.x() - R + rs, c.y() - R + rs},
                                                      {c.x() - R / 2, c.y() - rs},
                                                      {c.x() + R - rs, c.y() - R + rs},
                                                      {c.x() + rs, c.y() + R / 2},
                                                      {c.x() + R - rs, c.y() + R - rs}};
                // A sixth tube has no place in this layout; the five points found so far are
                // returned.
                if (i >= kCornerPlaces) return points;
                p.tube = places[i];
                p.outward = directionFrom(c, p.tube);
                break;
            }
            default: {
                // The same flattening as the 3 * R / 5 half height of the ellipse in shapeOf and
                // drawPlan.
                const double yScale = s.layout == 2 ? 3.0 / 5.0 : 1.0;
                p.tube = onCircle(i, r, yScale);
                p.outward = directionFrom(c, p.tube);
                break;
            }
        }
        points.push_back(p);
    }
    return points;
}

// The plan drawn at `scale` of the size that fills its rectangle less a
// margin for the labels.
struct Plan {
    QPoint c;
    int R = 0;   // the pile's half width
    int rs = 0;  // a tube's radius
    std::vector<PlanPoint> points;
};

Plan planAt(const SectionMapState& s, const QRect& rect, double scale) {
    Plan plan;
    // QRect::right() is left + width - 1, so the 1 is added back before halving.
    plan.c = QPoint((rect.left() + rect.right() + 1) / 2, (rect.top() + rect.bottom() + 1) / 2);
    // The shorter half extent less the margin sets the size. A map 200 by 130 at scale 1 gives
    // 0.98 * (65 - 18), so R is 46 and the tube radius 6.
    plan.R = static_cast<int>(
        0.98 * (std::min(plan.c.x() - rect.left(), plan.c.y() - rect.top()) - 18) * scale);
    // Too small a rectangle leaves the points empty, which drawPlan takes as nothing to draw.
    if (plan.R <= 0) return plan;
    plan.rs = static_cast<int>(0.15 * plan.R);
    plan.points = planPoints(s, plan.c, plan.R, plan.rs);
    return plan;
}

// The corner trench's outline, closed.
std::vector<QPoint> cornerOutline(QPoint c, int R) {
    // An L whose inner corner is the centre c, with the lower left quarter left out. The last
    // point repeats the first to close the line.
    return {{c.x() - R, c.y() - R}, {c.x() + R, c.y() - R}, {c.x() + R, c.y() + R},
            {c.x(), c.y() + R},     {c.x(), c.y()},         {c.x() - R, c.y()},
            {c.x() - R, c.y() - R}};
}

// The lit pairs' lines between the tubes' centres.
std::vector<QLineF> pairLines(const SectionMapState& s, const std::vector<PlanPoint>& points) {
    std::vector<QLineF> lines;
    const int n = static_cast<int>(points.size());
    // Runs over the points that were placed, not over tubeCount, so a lit pair with an unplaced
    // tube draws no line.
    for (int b = 1; b < n; ++b)
        for (int a = 0; a < b; ++a) {
            const auto index = static_cast<std::size_t>(flagIndex(a, b));
            if (index >= s.pairFlags.size() || !s.pairFlags[index]) continue;
            lines.emplace_back(points[static_cast<std::size_t>(a)].tube,
                               points[static_cast<std::size_t>(b)].tube);
        }
    return lines;
}

// The plan as its labels see it: outlines and tube circles in a one-pixel pen.
labels::TubeMapShape shapeOf(const SectionMapState& s, const Plan& plan) {
    using Outline = labels::TubeMapShape::Outline;
    labels::TubeMapShape shape;
    const QPoint c = plan.c;
    const int R = plan.R;
    // Must describe the same outline for each layout as the switch in drawPlan, or the labels
    // would keep clear of lines that are not where they are drawn.
    switch (s.layout) {
        case 1:
            shape.outline = Outline::Rectangle;
            shape.box = QRectF(c.x() - R, c.y() - R, 2 * R, 2 * R);
            break;
        case 2:
            // The half height is truncated before it is doubled, as in the drawing: R = 46 gives
            // 27 and then 54, where 6 * R / 5 would give 55.
            shape.box = QRectF(c.x() - R, c.y() - 3 * R / 5, 2 * R, 2 * (3 * R / 5));
            break;
        case 3:
            shape.outline = Outline::Rectangle;
            shape.box = QRectF(c.x() - R, c.y() - R / 2, 2 * R, 2 * (R / 2));
            break;
        case 4:
            shape.outline = Outline::Polygon;
            for (const QPoint& corner : cornerOutline(c, R)) shape.polygon << QPointF(corner);
            break;
        default:
            shape.box = QRectF(c.x() - R, c.y() - R, 2 * R, 2 * R);
            break;
    }
    // Half the pen's width lies outside the geometric line; the tube radius below is widened by
    // the same half pixel.
    shape.box.adjust(-0.5, -0.5, 0.5, 0.5);
    for (const PlanPoint& point : plan.points) {
        shape.tubes.push_back(point.tube);
        shape.outward.push_back(point.outward);
    }
    shape.tubeRadius = plan.rs + 0.5;
    shape.lines = pairLines(s, plan.points);
    return shape;
}

void drawPlan(QPainter& p, const QRect& rect, const SectionMapState& s, const QFont& font) {
    // Counts the tubes at full size, since the texts are needed before the scale is known.
    const std::size_t tubes = planAt(s, rect, 1.0).points.size();
    if (tubes == 0) return;
    std::vector<QString> texts;
    for (std::size_t i = 0; i < tubes; ++i) texts.push_back(label(s, static_cast<int>(i)));
    const labels::TubeLabelPlan placed = labels::PlanTubeLabels(
        [&](double scale) { return shapeOf(s, planAt(s, rect, scale)); }, texts, font,
        kSmallestLabelPixels, rect, kLabelGap);
    // Computed again at the scale the labels were placed for; any other scale would part them from
    // their tubes.
    const Plan plan = planAt(s, rect, placed.scale);
    const QPoint c = plan.c;
    const int R = plan.R, rs = plan.rs;
    p.setPen(gdi::SolidPen(kRed));
    p.setBrush(Qt::white);
    switch (s.layout) {
        case 1:
            rectangle(p, c.x() - R, c.y() - R, c.x() + R, c.y() + R);
            break;
        case 2:
            ellipse(p, c.x() - R, c.y() - 3 * R / 5, c.x() + R, c.y() + 3 * R / 5);
            break;
        case 3:
            rectangle(p, c.x() - R, c.y() - R / 2, c.x() + R, c.y() + R / 2);
            break;
        case 4: {
            const std::vector<QPoint> outline = cornerOutline(c, R);
            gdi::Polyline(p, outline.data(), static_cast<int>(outline.size()));
            break;
        }
        default:
            ellipse(p, c.x() - R, c.y() - R, c.x() + R, c.y() + R);
            break;
    }
    // The circles are filled white and cover the outline where they meet it. The pair lines come
    // after them, or their ends would vanish under the circles.
    for (const PlanPoint& point : plan.points)
        ellipse(p, point.tube.x() - rs, point.tube.y() - rs, point.tube.x() + rs,
                point.tube.y() + rs);
    for (const QLineF& line : pairLines(s, plan.points))
        gdi::LineTo(p, line.p1().toPoint(), line.p2().toPoint());
    p.setPen(Qt::black);
    labels::DrawTubeLabels(p, placed, texts);
}

// The two tubes of the side views, each with its transducer boxes, inset by
// a fifth of the tube's width, at the given heights.
void drawTubes(QPainter& p, const QRect& rect, const std::vector<std::pair<int, int>>& leftBoxes,
               const std::vector<std::pair<int, int>>& rightBoxes, Obstacles& obstacles) {
    const int W = rect.width();
    const int H = rect.height();
    const int x0 = rect.left();
    const int y0 = rect.top();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // The second tube is measured from the right edge, so rounding stays symmetric: a width of 200
    // gives 25 to 50 and 150 to 175.
    const int tubes[2][2] = {{W / 8, W / 4}, {W - W / 4, W - W / 8}};
    for (int t = 0; t < 2; ++t) {
        const int left = x0 + tubes[t][0];
        const int right = x0 + tubes[t][1];
        rectangle(p, left, y0, right, y0 + H);
        obstacles.AddRect(left, y0, right, y0 + H);
        const int inset = (right - left) / 5;
        // Each pair holds a box's top and bottom as offsets from the top of the rectangle.
        for (const auto& [top, bottom] : t == 0 ? leftBoxes : rightBoxes) {
            rectangle(p, left + inset, y0 + top, right - inset, y0 + bottom);
            obstacles.AddRect(left + inset, y0 + top, right - inset, y0 + bottom);
        }
    }
}

// The rays from the transmitter (F) to the receivers (S), each named
// between the tubes beside its end.
void drawRays(QPainter& p, const QRect& rect, int startY, const std::vector<int>& endYs,
              const QFont& font, Obstacles obstacles) {
    const int W = rect.width();
    // Rays run between the facing walls of the two tubes, so W / 4 here has to match the tube
    // positions in drawTubes.
    const QPoint start(rect.left() + W / 4, rect.top() + startY);
    p.setPen(gdi::SolidPen(kRed, 2));
    // Direction 0 puts F to the right of its end and pi puts each S to the left, both into the gap
    // between the tubes. The extra pixel equals half the width of the two-pixel pen.
    std::vector<LabelSpot> spots = {{QStringLiteral("F"), start, 0.0, kLabelGap + 1}};
    for (int y : endYs) {
        const QPoint end(rect.left() + W - W / 4, rect.top() + y);
        gdi::LineTo(p, start, end);
        obstacles.lines.emplace_back(start, end);
        spots.push_back({QStringLiteral("S"), end, std::numbers::pi, kLabelGap + 1});
    }
    // Waits until all rays are among the obstacles, so that each label avoids every ray and not
    // just its own.
    drawLabels(p, font, spots, obstacles, rect);
}

void drawOblique(QPainter& p, const QRect& rect, bool receiverDeeper, const QFont& font) {
    const int H = rect.height();
    // Both tubes get both boxes; only the ray tells which are in use. The boxes are centred on the
    // ray heights: for H = 128 they span 16 to 48 and 80 to 112, around 32 and 96.
    const std::vector<std::pair<int, int>> boxes = {{H / 8, 3 * H / 8}, {5 * H / 8, 7 * H / 8}};
    Obstacles obstacles;
    drawTubes(p, rect, boxes, boxes, obstacles);
    const int high = H / 4;
    const int low = H - H / 4;
    drawRays(p, rect, receiverDeeper ? high : low, {receiverDeeper ? low : high}, font, obstacles);
}

// The ray ends fall inside the receiver boxes: for H = 130 the boxes span 10 to 40, 50 to 80 and
// 90 to 120, and the rays end at 32, 65 and 97.
void drawFan(QPainter& p, const QRect& rect, const QFont& font) {
    const int H = rect.height();
    Obstacles obstacles;
    drawTubes(p, rect, {{H / 3, H - H / 3}},
              {{H / 12, 4 * H / 13}, {5 * H / 13, 8 * H / 13}, {9 * H / 13, 12 * H / 13}},
              obstacles);
    drawRays(p, rect, H - H / 2, {H / 4, 2 * H / 4, 3 * H / 4}, font, obstacles);
}

}  // namespace

void SectionMapState::SetTubeCount(int count) {
    tubeCount = std::clamp(count, kMinTubes, kMaxTubes);
    // One flag for each pair: 5 tubes need 10, 6 tubes need 15.
    pairFlags.assign(static_cast<std::size_t>(tubeCount * (tubeCount - 1) / 2), 0);
}

void SectionMapState::HighlightTubePair(int low, int high) {
    std::fill(pairFlags.begin(), pairFlags.end(), 0);
    const int index = flagIndex(low, high);
    // The flags are already cleared, so a pair that does not exist leaves none lit. With three
    // tubes, pair (0,3) has index 3 and there are only flags 0 to 2.
    if (index >= 0 && index < static_cast<int>(pairFlags.size()))
        pairFlags[static_cast<std::size_t>(index)] = 1;
}

void SectionMapState::HighlightCtSection(int slot) {
    // Cleared here as well because a slot found in no row never reaches HighlightTubePair.
    std::fill(pairFlags.begin(), pairFlags.end(), 0);
    for (std::size_t row = 0; row < kTubePairSections.size(); ++row) {
        const auto& members = kTubePairSections[row];
        if (std::find(members.begin(), members.end(), slot) == members.end()) continue;
        // The row number links the two tables, so their rows must stay in the same order. Row 3
        // stands for tubes 1 and 2, whose flag is 2: row and flag index are not the same thing.
        HighlightTubePair(kPairTubes[row][0], kPairTubes[row][1]);
        return;
    }
}

void DrawSectionMap(QPainter& painter, const QRect& rect, const SectionMapState& state,
                    const QFont& windowFont) {
    // The painter may belong to a dialog or a print page, so its pen, brush and hints are put back
    // at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, Qt::white);
    const QFont font = WindowTextFont(windowFont);
    // Any other mode, or a plan with fewer than two tubes, leaves just the white rectangle.
    if (state.mode == -2)
        drawFan(painter, rect, font);
    else if (state.mode == 0 || state.mode == 1)
        drawOblique(painter, rect, state.mode == 0, font);
    else if (state.mode == -1 && state.tubeCount > 1)
        drawPlan(painter, rect, state, font);
    painter.restore();
}

CSectionMap::CSectionMap(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sectionMap"));
}

void CSectionMap::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    DrawSectionMap(painter, rect(), m_state, font());
}
