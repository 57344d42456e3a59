#include "pages/tube_maps.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pages/page_surface.h"

namespace pages {

namespace {

// The drawings were laid out with pi taken as 3.14; keeping it keeps the
// tubes on the same pixels.
constexpr double kPi = 3.14;

int Trunc(double value) { return static_cast<int>(value); }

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
    const int step = 360 / std::max(1, count);
    for (int i = 0; i < count; ++i) {
        const double theta = azimuth + i * step;
        const int x = cx + Trunc(std::sin(2 * theta * kPi / 360) * ring * d);
        double rise = std::cos((2 * theta - 360) * kPi / 360) * ring * s;
        if (shape == PileShape::Ellipse) rise = rise * 3 / 5;
        const int y = cy - Trunc(rise);
        const int quadrant = (i * step) / 90;
        QPoint label;
        if (shape == PileShape::Square)
            label = quadrant < 2 ? QPoint(x + o, y + (-o) / 2)
                                 : QPoint(x - o + (-o) / 2, y + (-2 * o) / 2);
        else
            label = quadrant < 2 ? QPoint(x + o, y + (-2 * o) / 3)
                                 : QPoint(x - o + (-3 * o) / 2, y + (-4 * o) / 3);
        map.tubes.push_back({{x, y}, label});
    }
    return map;
}

}  // namespace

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
            const int x = cx + Trunc(static_cast<double>(2 * i + 1 - tubes) * R / tubes);
            const int k = i % 2 == 0 ? 1 : -1;
            const int y = cy - Trunc(k * (R * 0.5 - 4 * o) * s);
            map.tubes.push_back({{x, y}, {x - o, y - 2 * o * s}});
        }
        return map;
    }
    map.corner = {{cx - R, cy + R * s},
                  {cx + R, cy + R * s},
                  {cx + R, cy - R * s},
                  {cx, cy - R * s},
                  {cx, cy},
                  {cx - R, cy},
                  {cx - R, cy + R * s}};
    const int B = R - 2 * o;
    const QPoint places[5] = {{cx - R + 2 * o, cy + s * B},
                              {cx - R / 2, cy + 2 * o * s},
                              {cx + B, cy + s * B},
                              {cx + 2 * o, cy - s * (R / 2)},
                              {cx + B, cy - s * B}};
    // The corner trench has five places; further tubes have none.
    const int tubes = std::clamp(count, 0, 5);
    for (int i = 0; i < tubes; ++i) {
        const QPoint c = places[i];
        const QPoint label =
            i < 4 ? QPoint(c.x() - o, c.y() - 2 * o * s) : QPoint(c.x() - 4 * o, c.y() + 2 * o * s);
        map.tubes.push_back({c, label});
    }
    return map;
}

QString TubeLabel(int symbols, int index) {
    const char base = symbols == 1 ? 'A' : symbols == 2 ? 'a' : '1';
    return QString(QChar(base + index));
}

bool DrawTubeMap(const PageSurface& surface, PileShape shape, int count, int first, int second,
                 int azimuth, int numbering, int symbols, const gdi::Rect& rect) {
    const TubeMapLayout map =
        LayoutTubeMap(shape, count, azimuth, numbering, surface.Sigma(), rect);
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
    // A small map (six sections a page) keeps its labels within its outline:
    // their height at most 0.3 of its radius, the room a label has beside
    // its tube.
    const int room = std::abs(o.right - o.left) * 3 / 20;
    const int height = surface.TextHeight();
    if (!map.tubes.empty() && height > room && room > 0)
        painter.setFont(gdi::ScaledFont(painter.font(), std::max(0.2, 1.0 * room / height)));
    const int r = map.radius;
    for (size_t i = 0; i < map.tubes.size(); ++i) {
        const TubePlace& tube = map.tubes[i];
        surface.Ellipse(tube.centre.x() - r, tube.centre.y() + r, tube.centre.x() + r,
                        tube.centre.y() - r);
        surface.Text(tube.label.x(), tube.label.y(), TubeLabel(symbols, static_cast<int>(i)));
    }
    const int tubes = static_cast<int>(map.tubes.size());
    if (first >= 0 && second >= 0 && first < tubes && second < tubes && first != second) {
        const QPoint a = map.tubes[static_cast<size_t>(first)].centre;
        const QPoint b = map.tubes[static_cast<size_t>(second)].centre;
        surface.Line(a.x(), a.y(), b.x(), b.y());
    }
    painter.restore();
    return !map.directionError;
}

void DrawTestModeSketch(const PageSurface& surface, int receiverNotDeeper, const gdi::Rect& rect) {
    const int W = rect.right - rect.left;
    const gdi::Rect t1{rect.left + W / 8, rect.top, rect.left + W / 4, rect.bottom};
    const gdi::Rect t2{rect.right - W / 4, rect.top, rect.right - W / 8, rect.bottom};
    for (const gdi::Rect& t : {t1, t2}) {
        const int h = t.bottom - t.top;
        const int g = (t.right - t.left) / 5;
        surface.Outline(t);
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
