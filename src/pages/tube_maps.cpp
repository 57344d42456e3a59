/*
 * Computes where a pile's outline and tubes lie and draws them with their numbers and the measured
 * pair's line. LayoutTubeMap works in page units for a given rectangle; DeviceShape turns such a
 * layout into device pixels, from which the label planner finds a map scale, font and places for
 * the numbers. DrawTubeMap plans first and then lays the map out again at the planned scale, so
 * both passes must get the same arguments and the same painter font and pen. DrawTestModeSketch
 * stands apart and draws two tubes with a slanting ray.
 */
#include "pages/tube_maps.h"

#include <QFontInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "pages/page_surface.h"

namespace pages {

namespace {

// The drawings were laid out with pi taken as 3.14; keeping it keeps the
// tubes on the same pixels.
constexpr double kPi = 3.14;

// Places the tubes evenly on a ring of 0.65 R. At azimuth 0 the first tube is at the top, and s, 1
// where y grows upward and -1 where it grows downward, keeps it there on either kind of surface.
// The azimuth turns the ring in the direction of numbering: clockwise, or counter-clockwise for
// numbering 1, where d mirrors x. Another numbering is laid out clockwise and flagged in
// directionError.
TubeMapLayout RingMap(PileShape shape, int count, int azimuth, int numbering, int s, int cx, int cy,
                      int R, int o) {
    TubeMapLayout map;
    map.radius = o;
    int d = 1;
    if (numbering == 1) d = -1;
    map.directionError = numbering != 0 && numbering != 1;
    const int flat = shape == PileShape::Ellipse ? (3 * R) / 5 : R;
    map.outline = {cx - R, cy + flat, cx + R, cy - flat};
    const float ring = static_cast<float>(R) * 0.65f;
    // Whole degrees, so three tubes stand at 0, 120 and 240, while seven are 51 degrees apart. The
    // lower bound of 1 avoids a division by zero for an empty map.
    const int step = 360 / std::max(1, count);
    for (int i = 0; i < count; ++i) {
        const double theta = azimuth + i * step;
        const int x = cx + Trunc(std::sin(2 * theta * kPi / 360) * ring * d);
        double rise = std::cos((2 * theta - 360) * kPi / 360) * ring * s;
        // The same 3/5 that flattens the outline, so the tubes follow the ellipse.
        if (shape == PileShape::Ellipse) rise = rise * 3 / 5;
        const int y = cy - Trunc(rise);
        map.tubes.push_back({{x, y}});
    }
    return map;
}

// The least ink gap between a tube number and anything else (px); on
// larger fonts a tenth of the font's size (a point on the printer).
constexpr double kLabelGapPixels = 1.5;

// Numbers never smaller than half the selected font, nor than this on a
// picture (px), where the map's box is too small for it.
constexpr int kSmallestLabelPixels = 7;

// The map as its numbers see it, in device pixels: the outline and the
// tube marks grown by half the pen that draws them.
labels::TubeMapShape DeviceShape(const PageSurface& surface, PileShape shape,
                                 const TubeMapLayout& map, int first, int second) {
    labels::TubeMapShape out;
    const double pen = surface.Painter().pen().widthF() / 2;
    const auto device = [&](QPoint page) { return QPointF(surface.Map(page.x(), page.y())); };
    const gdi::Rect& o = map.outline;
    // Normalized because a page with y upward arrives with top and bottom swapped.
    const QRectF box = QRectF(device({o.left, o.top}), device({o.right, o.bottom})).normalized();
    switch (shape) {
        case PileShape::Round:
        case PileShape::Ellipse:
            out.outline = labels::TubeMapShape::Outline::Ellipse;
            out.box = box.adjusted(-pen, -pen, pen, pen);
            break;
        case PileShape::Square:
        case PileShape::Trench:
            out.outline = labels::TubeMapShape::Outline::Rectangle;
            out.box = box.adjusted(-pen, -pen, pen, pen);
            break;
        case PileShape::Corner:
            out.outline = labels::TubeMapShape::Outline::Polygon;
            for (const QPoint& corner : map.corner) out.polygon << device(corner);
            break;
    }
    out.tubeRadius = surface.DeviceLength(map.radius) + pen + 0.5;
    for (const TubePlace& tube : map.tubes) {
        const QPointF centre = device(tube.centre);
        out.tubes.push_back(centre);
        // A trench's numbers go across its long side, the corner trench's
        // away from its inner corner.
        if (shape == PileShape::Trench)
            out.outward.push_back(centre.y() < box.center().y() ? -std::numbers::pi / 2
                                                                : std::numbers::pi / 2);
        // Entry 4 of the corner outline is its inner corner; LayoutTubeMap must keep that order.
        if (shape == PileShape::Corner && map.corner.size() > 4) {
            const QPointF away = centre - device(map.corner[4]);
            out.outward.push_back(std::atan2(away.y(), away.x()));
        }
    }
    const int tubes = static_cast<int>(map.tubes.size());
    // The same test as in DrawTubeMap, so the planner knows of a line exactly when one is drawn.
    if (first >= 0 && second >= 0 && first < tubes && second < tubes && first != second)
        out.lines.emplace_back(device(map.tubes[static_cast<size_t>(first)].centre),
                               device(map.tubes[static_cast<size_t>(second)].centre));
    return out;
}

std::vector<QString> TubeLabels(int symbols, int count) {
    std::vector<QString> texts;
    for (int i = 0; i < count; ++i) texts.push_back(TubeLabel(symbols, i));
    return texts;
}

}  // namespace

// Fits the map into the rectangle's centre; s is the surface's y direction as in RingMap. The
// result can hold more or fewer tubes than `count`, as a trench has at least four and a corner
// trench at most five, so callers take the number from the returned list.
TubeMapLayout LayoutTubeMap(PileShape shape, int count, int azimuth, int numbering, int s,
                            const gdi::Rect& rect) {
    gdi::Rect r = rect;
    const bool trench = shape == PileShape::Trench || shape == PileShape::Corner;
    if (trench && s == 1) {
        r.left += 45;
        r.right -= 45;
        if (shape == PileShape::Corner) {
            r.top += 45;
            r.bottom -= 45;
        }
    }
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    // The shorter half side limits the map. A 450 x 500 rectangle gives radius 225, R 220 after
    // the 2 % margin, and tube radius 15.
    const int radius = std::min(std::abs(cx - r.left), std::abs(cy - r.top));
    const int R = Trunc(radius * 0.98f);
    const int o = Trunc(R * 0.07);
    if (!trench) return RingMap(shape, std::max(0, count), azimuth, numbering, s, cx, cy, R, o);

    TubeMapLayout map;
    map.radius = o;
    if (shape == PileShape::Trench) {
        const int tubes = count < 5 ? 4 : count;
        map.outline = {cx - R, cy + R / 2, cx + R, cy - R / 2};
        for (int i = 0; i < tubes; ++i) {
            // Centres of equal slices of the long side: four tubes with R 100 stand at -75, -25,
            // 25 and 75 from the middle. Even indices go to the lower row and odd ones to the
            // upper, here with o 7 at 50 - 28 = 22 from the centre line.
            const int x = cx + Trunc(static_cast<double>(2 * i + 1 - tubes) * R / tubes);
            const int k = i % 2 == 0 ? 1 : -1;
            const int y = cy - Trunc(k * (R * 0.5 - 4 * o) * s);
            map.tubes.push_back({{x, y}});
        }
        return map;
    }
    // An L without its lower left quarter, closed by repeating the first point because it is drawn
    // as a polyline.
    map.corner = {{cx - R, cy + R * s},
                  {cx + R, cy + R * s},
                  {cx + R, cy - R * s},
                  {cx, cy - R * s},
                  {cx, cy},
                  {cx - R, cy},
                  {cx - R, cy + R * s}};
    // Keeps the tube centres two tube radii inside the outer edges. The places run from the left
    // end of the upper arm round the bend to the lower end of the right arm.
    const int B = R - 2 * o;
    const QPoint places[5] = {{cx - R + 2 * o, cy + s * B},
                              {cx - R / 2, cy + 2 * o * s},
                              {cx + B, cy + s * B},
                              {cx + 2 * o, cy - s * (R / 2)},
                              {cx + B, cy - s * B}};
    // The corner trench has five places; further tubes have none.
    const int tubes = std::clamp(count, 0, 5);
    for (int i = 0; i < tubes; ++i) map.tubes.push_back({places[i]});
    return map;
}

QString TubeLabel(int symbols, int index) {
    // Any value other than 1 or 2 gives digits; index 2 is thus "C", "c" or "3".
    const char base = symbols == 1 ? 'A' : symbols == 2 ? 'a' : '1';
    return QString(QChar(base + index));
}

gdi::Rect ScaledMapRect(const gdi::Rect& rect, double scale) {
    // Full scale returns the rectangle untouched, so rounding cannot shift an unscaled map.
    // Otherwise it shrinks about its centre: {0, 0, 100, 200} at 0.8 becomes {10, 20, 90, 180}.
    // The signed half height keeps a y-upward rectangle the same way up.
    if (scale == 1.0) return rect;
    const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
    const double halfWidth = (rect.right - rect.left) * scale / 2;
    const double halfHeight = (rect.bottom - rect.top) * scale / 2;
    return {static_cast<int>(std::lround(cx - halfWidth)),
            static_cast<int>(std::lround(cy - halfHeight)),
            static_cast<int>(std::lround(cx + halfWidth)),
            static_cast<int>(std::lround(cy + halfHeight))};
}

// Finds the map scale and label places without drawing. The planner gets a function rather than
// one map, so it can ask for the shape at whatever scale it tries. Font and pen are read from the
// painter and must already be the ones used for drawing.
labels::TubeLabelPlan PlanTubeMap(const PageSurface& surface, PileShape shape, int count,
                                  int first, int second, int azimuth, int numbering, int symbols,
                                  const gdi::Rect& rect) {
    const int s = surface.Sigma();
    const auto mapAt = [&](double scale) {
        return DeviceShape(
            surface, shape,
            LayoutTubeMap(shape, count, azimuth, numbering, s, ScaledMapRect(rect, scale)), first,
            second);
    };
    // Taken from the layout, not from `count`: a trench asked for three tubes has four and needs
    // four labels.
    const int tubes =
        static_cast<int>(LayoutTubeMap(shape, count, azimuth, numbering, s, rect).tubes.size());
    QFont font = surface.Painter().font();
    // A font set in points reports a pixel size of -1, so the resolved size is stored before the
    // arithmetic below.
    font.setPixelSize(QFontInfo(font).pixelSize());
    // A 20 px font may shrink to 10 px and a 10 px font to 7 px; the later minimum stops a 6 px
    // font from being raised to 7. The gaps for 20 and 10 px are 2 and 1.5.
    const int smallest = std::max(font.pixelSize() / 2, kSmallestLabelPixels);
    const double gap = std::max(kLabelGapPixels, font.pixelSize() / 10.0);
    // The bounds are the full rectangle, not the scaled one, so numbers may use the room a
    // shrunken map leaves free.
    return labels::PlanTubeLabels(mapAt, TubeLabels(symbols, tubes), font,
                                  std::min(smallest, font.pixelSize()),
                                  QRectF(QPointF(surface.Map(rect.left, rect.top)),
                                         QPointF(surface.Map(rect.right, rect.bottom)))
                                      .normalized(),
                                  gap);
}

// Draws the map with the painter's current pen and font. Negative, equal or out-of-range `first`
// and `second` mean no line. The result is false for a numbering other than 0 or 1, although the
// map has been drawn by then.
bool DrawTubeMap(const PageSurface& surface, PileShape shape, int count, int first, int second,
                 int azimuth, int numbering, int symbols, const gdi::Rect& rect) {
    const labels::TubeLabelPlan plan =
        PlanTubeMap(surface, shape, count, first, second, azimuth, numbering, symbols, rect);
    const TubeMapLayout map = LayoutTubeMap(shape, count, azimuth, numbering, surface.Sigma(),
                                            ScaledMapRect(rect, plan.scale));
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    const gdi::Rect& o = map.outline;
    switch (shape) {
        case PileShape::Round:
        case PileShape::Ellipse:
            surface.Ellipse(o.left, o.top, o.right, o.bottom);
            break;
        case PileShape::Square:
        case PileShape::Trench:
            surface.Outline(o);
            break;
        case PileShape::Corner:
            surface.Polyline(map.corner);
            break;
    }
    const int r = map.radius;
    for (const TubePlace& tube : map.tubes)
        surface.Ellipse(tube.centre.x() - r, tube.centre.y() + r, tube.centre.x() + r,
                        tube.centre.y() - r);
    const int tubes = static_cast<int>(map.tubes.size());
    if (first >= 0 && second >= 0 && first < tubes && second < tubes && first != second) {
        const QPoint a = map.tubes[static_cast<size_t>(first)].centre;
        const QPoint b = map.tubes[static_cast<size_t>(second)].centre;
        surface.Line(a.x(), a.y(), b.x(), b.y());
    }
    // The label list has to match the one the plan was made from, so its length again comes from
    // the layout.
    labels::DrawTubeLabels(painter, plan, TubeLabels(symbols, tubes));
    painter.restore();
    return !map.directionError;
}

// Each tube is an eighth of the width wide and stands an eighth in from its side: at width 1000
// they span 125 to 250 and 750 to 875.
void DrawTestModeSketch(const PageSurface& surface, int receiverNotDeeper, const gdi::Rect& rect) {
    const int W = rect.right - rect.left;
    const gdi::Rect t1{rect.left + W / 8, rect.top, rect.left + W / 4, rect.bottom};
    const gdi::Rect t2{rect.right - W / 4, rect.top, rect.right - W / 8, rect.bottom};
    for (const gdi::Rect& t : {t1, t2}) {
        const int h = t.bottom - t.top;
        const int g = (t.right - t.left) / 5;
        surface.Outline(t);
        // Two inner boxes a fifth of the tube's width off its walls: at height 800 they span 100
        // to 300 and 500 to 700. The ray's ends, a quarter of the height from top or bottom, are
        // level with the middles of these boxes. With y upward h is negative and the same sums
        // hold.
        surface.Outline({t.left + g, t.top + h / 8, t.right - g, t.bottom + (-5 * h) / 8});
        surface.Outline({t.left + g, t.top + (5 * h) / 8, t.right - g, t.bottom - h / 8});
    }
    const int h1 = t1.bottom - t1.top;
    const int h2 = t2.bottom - t2.top;
    const QPoint from = receiverNotDeeper ? QPoint(t1.right, t1.bottom - h1 / 4)
                                          : QPoint(t1.right, t1.top + h1 / 4);
    const QPoint to =
        receiverNotDeeper ? QPoint(t2.left, t2.top + h2 / 4) : QPoint(t2.left, t2.bottom - h2 / 4);
    surface.Line(from.x(), from.y(), to.x(), to.y());
    // "F" right of tube 1 at the ray's start and "S" left of tube 2 at its
    // end, a quarter of a line off the tube, each on the side of its end
    // that the ray does not pass: over the start and under the end of a ray
    // that falls toward the receiver, the other way round for one that
    // rises. So no line runs through them.
    const QString emitter = QStringLiteral("F"), receiver = QStringLiteral("S");
    const int height = surface.TextHeight();
    const int gap = std::max(1, height / 4);
    const int s = surface.Sigma();
    // The offset above includes the text's own height because Text is given the top. At height 16
    // with y downward, gap is 4, above is -20 and below is 4.
    const int above = s * (gap + height), below = -s * gap;  // text tops off a point
    const bool descending = receiverNotDeeper == 0;
    surface.Painter().save();
    surface.Painter().setBackgroundMode(Qt::TransparentMode);
    surface.Text(from.x() + gap, from.y() + (descending ? above : below), emitter);
    surface.Text(to.x() - gap - surface.TextWidth(receiver), to.y() + (descending ? below : above),
                 receiver);
    surface.Painter().restore();
}

}  // namespace pages
