#pragma once
// The tube-position map of a pile's cross-section (round, square,
// elliptical, straight trench, corner trench): the outline, the numbered
// tubes and the tested section as a line between its two tubes; and the
// sketch of an oblique pair's probes that stands in for the map.
#include <QPoint>
#include <QString>
#include <vector>

#include "drawing/gdi_adapter.h"
#include "drawing/tube_labels.h"

namespace pages {

class PageSurface;

enum class PileShape { Round = 0, Square = 1, Ellipse = 2, Trench = 3, Corner = 4 };

struct TubePlace {
    QPoint centre;
};

struct TubeMapLayout {
    gdi::Rect outline;             // circle, square or ellipse (not the corner trench)
    std::vector<QPoint> corner;    // the corner trench's closed outline
    std::vector<TubePlace> tubes;  // in tube order
    int radius = 0;                // of a tube circle
    bool directionError = false;   // the numbering direction was neither 0 nor 1
};

// The map of `count` tubes in the rectangle. `s` is +1 on a y-up printer
// page, -1 on a y-down one; `numbering` 0 clockwise, 1 anticlockwise
// (another value: clockwise, with directionError set); `azimuth` in whole
// degrees (ring shapes only). The corner trench has five places only.
TubeMapLayout LayoutTubeMap(PileShape shape, int count, int azimuth, int numbering, int s,
                            const gdi::Rect& rect);

// The tube label: base '1', 'A' (symbols 1) or 'a' (symbols 2) plus the index.
QString TubeLabel(int symbols, int index);

// The rectangle of the map at `scale` of its size, about the same centre.
gdi::Rect ScaledMapRect(const gdi::Rect& rect, double scale);

// The map's size in `rect` and its tube numbers (device pixels) with the
// surface's current pen and font: each number outside the outline beside
// its own tube, the font and the map smaller where the box leaves no room
// (labels::PlanTubeLabels). The map is LayoutTubeMap of
// ScaledMapRect(rect, plan.scale).
labels::TubeLabelPlan PlanTubeMap(const PageSurface& surface, PileShape shape, int count,
                                  int first, int second, int azimuth, int numbering, int symbols,
                                  const gdi::Rect& rect);

// Draws the map with the surface's current pen and font, as PlanTubeMap
// places it; the section line joins tubes `first` and `second` when both
// lie on the map and differ. Returns false when the numbering direction
// was invalid (the caller tells the user).
bool DrawTubeMap(const PageSurface& surface, PileShape shape, int count, int first, int second,
                 int azimuth, int numbering, int symbols, const gdi::Rect& rect);

// Two tubes with their probes and the ray between them; `receiverNotDeeper`
// is 1 when at the first point the receiver is not below the transmitter.
void DrawTestModeSketch(const PageSurface& surface, int receiverNotDeeper, const gdi::Rect& rect);

}  // namespace pages
