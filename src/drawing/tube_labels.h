#pragma once
// The tube numbers of a tube map (the printed pages' heads and information
// blocks, the Word pictures, the section panel): each outside the pile's
// outline beside its own tube, clearly nearer it than any other tube, apart
// from the other numbers and inside the map's box. Where the box leaves the
// numbers no room around a map that fills it, the map is drawn smaller
// first and the numbers after. Coordinates are device pixels, y downward.
#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

namespace labels {

// A tube map as its numbers see it.
struct TubeMapShape {
    enum class Outline { Ellipse, Rectangle, Polygon };
    Outline outline = Outline::Ellipse;
    QRectF box;         // the ellipse's or the rectangle's bounds
    QPolygonF polygon;  // the closed outline of a corner trench
    std::vector<QPointF> tubes;
    // Per tube, where its number goes first (radians); when not given, the
    // way out through the nearest part of the outline (an ellipse's normal,
    // a rectangle's nearest side).
    std::vector<double> outward;
    double tubeRadius = 0;        // of a tube's mark, its line included
    std::vector<QLineF> lines;    // drawn between tubes (the tested section)
};

// The map at `scale` of the size that fills its box (1 fills it).
using TubeMapAt = std::function<TubeMapShape(double scale)>;

// Whether `ink`, grown by `gap` on every side, lies wholly outside the
// map's outline.
bool OutsideOutline(const TubeMapShape& map, const QRectF& ink, double gap);

// The distance from the centre of `tube` to the nearest point of `ink`.
double DistanceToInk(QPointF tube, const QRectF& ink);

// Whether the number's ink reads as tube `own`'s: every other tube stands
// farther from it by half the ink's height, and by `gap` at least.
bool ReadsAsOwn(const TubeMapShape& map, size_t own, const QRectF& ink, double gap);

struct TubeLabelPlan {
    TubeMapShape map;  // the map at `scale`
    double scale = 1.0;
    QFont font;
    std::vector<QRectF> inks;  // in tube order
    // Every number stands by the rules above; false only where even the
    // smallest map and font leave no room (the numbers then stand outside
    // the outline along their tubes' way out, as near as they can).
    bool clear = false;
};

// The numbers in the largest font, from `font` (sized in pixels) down to
// `smallestPixels`, around the largest map, down to kSmallestMapScale of
// the size that fills its box, at which they all find room: the map gives
// way first, the font as the map shrinks further (a map at s of its size
// weighs as a font at the square root of s of its own). `bounds` is the
// map's box; between a number's ink and anything else stay `gap` px, and
// a quarter of the number's height at least.
inline constexpr double kSmallestMapScale = 0.55;
TubeLabelPlan PlanTubeLabels(const TubeMapAt& mapAt, const std::vector<QString>& texts, QFont font,
                             int smallestPixels, const QRectF& bounds, double gap);

// Draws the numbers of the plan with the painter's pen, no background.
void DrawTubeLabels(class QPainter& painter, const TubeLabelPlan& plan,
                    const std::vector<QString>& texts);

}  // namespace labels
