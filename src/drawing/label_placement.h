#pragma once
// Labels of a small picture (a tube map's tube numbers, a probe sketch's F
// and S) placed clear of everything else drawn: each near the point it
// names, in the largest font at which every label finds room. Coordinates
// are device pixels, y downward.
#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace labels {

// Whether the segment runs through the box or ends inside it.
bool SegmentMeets(const QLineF& line, const QRectF& box);

// What a label keeps clear of, by `gap` px between its ink and anything:
// straight lines (outlines, section lines, rays, the edges of boxes), solid
// discs (the tubes) and ring outlines (a round or elliptical pile, which a
// label lies wholly inside or outside).
struct Obstacles {
    struct Disc {
        QPointF centre;
        double radius;
    };
    struct Ring {
        QPointF centre;
        double rx, ry;
    };
    std::vector<QLineF> lines;
    std::vector<Disc> discs;
    std::vector<Ring> rings;
    std::vector<QRectF> boxes;  // labels placed already
    double gap = 1.5;

    // The outline of a box whose right and bottom edges lie outside it.
    void AddRect(int left, int top, int right, int bottom);
    bool Blocks(const QRectF& ink) const;
};

// A label to place: its text, the point it names and where it goes first.
struct LabelSpot {
    QString text;
    QPointF anchor;
    double preferred = 0;  // radians, y downward
    double nearest = 0;    // px from the anchor to the ink's edge at the least
};

struct PlacedLabels {
    QFont font;
    std::vector<QRectF> inks;  // ink boxes, in the order of the spots
};

// Places every label with the largest font, from `font` down to
// `smallestPixels` in steps of a twentieth of its size (a pixel at window
// sizes), at which all of them find room inside `bounds`, each nearer its
// own anchor than any other label's; at the smallest, those that find none
// stand at their first choice. `font` is sized in pixels.
PlacedLabels PlaceLabels(QFont font, int smallestPixels, const std::vector<LabelSpot>& spots,
                         Obstacles obstacles, const QRectF& bounds);

// Draws the placed labels with the painter's pen, no background.
void DrawLabels(QPainter& painter, const PlacedLabels& placed, const std::vector<LabelSpot>& spots);

}  // namespace labels
