#pragma once
// The point-table pages: per section column, 30 points to a page, each with
// a small wave beside its depth, travel time and velocity.
#include <vector>

#include "pages/wave_train_page.h"

namespace pages {

// The point indices of rows 0..29 of depth page `depthPage` of a section
// (every (decimation + 1)-th point from the shallowest analysed one); the
// rows stop where the index leaves [first, point count - 1].
std::vector<int> PointTableRows(const CSamList& section, int depthPage, int decimation, int rows);
// Rows all depth pages of a section list together (every trace slot of its
// wave-train columns too): the points from the shallowest start down to the
// first analysed one.
int PointTableRowCount(const CSamList& section, int decimation);

// The rectangles of column j of c on a print-layout point-table page; the
// bands over and under the column take their shares of BandSpan(page,
// bandHeight). A picture file sets four and six a page in two rows of
// columns.
struct PointColumnRects {
    gdi::Rect waves;       // the left 60 % (two fifths at six a page, 45 % at
                           // three a row of a picture): the small waves
    gdi::Rect values;      // the rest: depth, time, velocity
    gdi::Rect box;         // outlined around both
    gdi::Rect strip;       // the time-axis strip over the waves
    int headerBottom = 0;  // y_h, the lower edge of the value heads
    int rowHead = 0;       // the head line the column's caption stands under
};
PointColumnRects PointColumnGeometry(const gdi::Rect& page, int headerBottom, int perPage, int j,
                                     int outputKind, int printMode, int bandHeight = 0);

// The three texts of a row: depth below the shallowest analysed point, travel
// time and velocity, each empty where the point has no such value
// (ReadingsOf: a grid point without a wave, a point without a pick).
std::vector<QString> PointValueTexts(const CSamList& section, int pointIndex);

// Page `page` of the point-table group, print layout.
void PrintPointTablePage(PageSurface& surface, const PageContext& context, int page);
// The same page's body alone for a Word page picture: the columns' top
// T + H/20 + H/50, the captions on the picture's top edge.
void WordPointTablePage(PageSurface& surface, const PageContext& context, int page);

}  // namespace pages
