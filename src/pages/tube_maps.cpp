#include "pages/tube_maps.h"

#include <QFontInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "drawing/label_placement.h"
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
        map.tubes.push_back({{x, y}});
    }
    return map;
}

// Ink gap between a tube label and anything else: a point on the printer,
// a pixel and a half on pictures.
constexpr int kLabelGapTwips = 20;
constexpr double kLabelGapPixels = 1.5;

// Labels never smaller than half the selected font, nor than this on a
// picture (px), where the map's box is too small for it.
constexpr int kSmallestLabelPixels = 7;

QPointF DeviceCentre(const PageSurface& surface, const gdi::Rect& rect) {
    return QRectF(surface.Map(rect)).center();
}

// The tube numbers in the largest font up to the selected one at which
// each stands clear of the tubes, the outline, the section line, the
// map's box and the other numbers; each as near its tube as it can, on the
// side away from the middle of the pile (of the trench's long axis).
void DrawTubeLabels(const PageSurface& surface, PileShape shape, const TubeMapLayout& map,
                    int first, int second, int symbols, const gdi::Rect& rect) {
    if (map.tubes.empty()) return;
    labels::Obstacles obstacles;
    obstacles.gap =
        surface.OutputKind() == kPrinter ? surface.DeviceLength(kLabelGapTwips) : kLabelGapPixels;
    const auto device = [&](QPoint page) { return QPointF(surface.Map(page.x(), page.y())); };
    const gdi::Rect box = surface.Device(rect);
    obstacles.AddRect(box.left, box.top, box.right, box.bottom);
    const gdi::Rect& o = map.outline;
    QPointF middle = DeviceCentre(surface, o);
    switch (shape) {
        case PileShape::Round:
        case PileShape::Ellipse: {
            const QRect ring = surface.Map(o);
            obstacles.rings.push_back(
                {middle, ring.width() / 2.0 - 0.5, ring.height() / 2.0 - 0.5});
            break;
        }
        case PileShape::Square:
        case PileShape::Trench: {
            const QRect outline = surface.Map(o);
            obstacles.AddRect(outline.left(), outline.top(), outline.right() + 1,
                              outline.bottom() + 1);
            break;
        }
        case PileShape::Corner:
            for (size_t i = 1; i < map.corner.size(); ++i)
                obstacles.lines.emplace_back(device(map.corner[i - 1]), device(map.corner[i]));
            middle = device(map.corner[4]);
            break;
    }
    const double radius = surface.DeviceLength(map.radius) + 0.5;
    const int tubes = static_cast<int>(map.tubes.size());
    if (first >= 0 && second >= 0 && first < tubes && second < tubes && first != second)
        obstacles.lines.emplace_back(device(map.tubes[static_cast<size_t>(first)].centre),
                                     device(map.tubes[static_cast<size_t>(second)].centre));
    std::vector<labels::LabelSpot> spots;
    for (int i = 0; i < tubes; ++i) {
        const QPointF tube = device(map.tubes[static_cast<size_t>(i)].centre);
        obstacles.discs.push_back({tube, radius});
        QPointF away = tube - middle;
        if (shape == PileShape::Trench) away.setX(0);
        const double preferred =
            away.isNull() ? -std::numbers::pi / 2 : std::atan2(away.y(), away.x());
        spots.push_back({TubeLabel(symbols, i), tube, preferred, radius + obstacles.gap});
    }
    QFont font = surface.Painter().font();
    font.setPixelSize(QFontInfo(font).pixelSize());
    const int smallest = std::max(font.pixelSize() / 2, kSmallestLabelPixels);
    labels::DrawLabels(surface.Painter(),
                       labels::PlaceLabels(font, std::min(smallest, font.pixelSize()), spots,
                                           obstacles, QRectF(surface.Map(rect))),
                       spots);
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
            map.tubes.push_back({{x, y}});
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
    for (int i = 0; i < tubes; ++i) map.tubes.push_back({places[i]});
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
    DrawTubeLabels(surface, shape, map, first, second, symbols, rect);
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
