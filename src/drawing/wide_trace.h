#pragma once
// Wide traces on page pictures. Qt outlines a polyline of a pen wider than
// one pixel join by join before it fills it, which makes a page of hundreds
// of dense traces slow to draw. With the page pens (2 or 3 pixels) on a
// plain image (aliased, opaque solid pen, no clip, a transform of
// whole-pixel shifts at most) a trace is drawn here instead: each pixel of
// its one-pixel path stamped with a square as wide as the pen. That inks
// the band Qt's outline inks, with blunt corners where Qt's mitred ones
// reach out further. On any other surface or painter state (a printer, a
// metafile, antialiasing, a clip, another pen) Qt draws it as gdi::Polyline
// does.
#include <QPoint>
#include <vector>

class QPainter;

namespace gdi {

// A polyline in device pixels with the painter's pen.
void DrawTrace(QPainter& painter, const std::vector<QPoint>& points);

}  // namespace gdi
