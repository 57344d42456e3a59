#pragma once
// The areas of an oblique pair's ray schematic: the rays of section 0 run
// down from the left tube to the right one, those of section 1 up; the strip
// between two neighbouring rays of one section is a band, and area (a, b) is
// the part of the plot in band a of section 0 and band b of section 1. Band
// -1 is the part before ray 0. A marked oblique defect area is such a pair.
#include <QColor>
#include <QPolygon>
#include <vector>

#include "drawing/gdi_adapter.h"
#include "files/keyword_xiece_area.h"

class CVeltorDoc;
class QPainter;

// The polygon of area (a, b) in plot-relative coordinates (x from the left
// edge, y from the top edge times `verticalFactor`: 1 on screen, negative
// on a page whose y runs upward). False, with the polygon emptied, when
// section 0 cannot be drawn, the geometry is degenerate (no depth span,
// height difference or point spacing) or the area has fewer than three
// corners inside the plot.
bool BuildClipPolygon(const CVeltorDoc& doc, QPolygon& polygon, int a, int b, int verticalFactor,
                      const gdi::Rect& plot);

// The bands of the point (x, y) of the plot: `a` among the rays of section
// 0, `b` among those of section 1 (-1 before ray 0, the point count beyond
// the last ray). A point exactly on a ray takes the lower band. False, with
// both left untouched, under the same conditions as BuildClipPolygon.
bool HitTestObliqueArea(const CVeltorDoc& doc, int& a, int& b, int x, int y, const gdi::Rect& plot);

// Fills the oblique defect areas marked in the document in the ray
// schematic `rays` (device pixels, y downward): black on every page, red on
// the screen.
void FillMarkedAreas(QPainter& painter, const CVeltorDoc& doc, const gdi::Rect& rays,
                     const QColor& colour = Qt::black);

// Whether the area (a, b, c) is in the list.
bool HasPolylinenum(const std::vector<Polylinenum>& areas, int a, int b, int c);
