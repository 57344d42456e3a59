#pragma once
// The grey-scale pages: the wave-train columns drawn as images, one band of
// grey cells per point and one cell per sample, equal neighbouring greys
// merged into one rectangle. Pictures are drawn straight onto the page; the
// printer gets the columns through an off-screen image of a tenth of the
// page's resolution, stretched onto the page.
#include <vector>

#include "pages/trace_depths.h"
#include "pages/wave_train_page.h"

namespace pages {

// Level mode: the grey E (0..255) of the point's value replaced by its level
// among `levels` (>= 2) between `lower` and `upper`. The bands are counted
// from grey 0, not from `lower`.
int GreyLevel(int grey, int lower, int upper, int levels);
// Level mode grey of a sample D (0..4095, magnified) before banding; -1 for
// a gain of 0, whose band stays blank.
int LevelModeGrey(int value, float sampleScale, float gain, int lower, int upper);
// Linear mode grey of a sample D with the offset O (interval magnification,
// plus the clarity from the arrival on).
int LinearGrey(int value, int offset, int lower, int upper);
// The greys of one point's band, one per sample; empty for a point without
// wave or, in level mode, with gain 0.
std::vector<int> PointGreys(const CVeltorDoc& doc, const CSamList& section, int index,
                            const CSamNode& node, int clarity);

// The rows of one trace's grey band: from `first` up to, not including,
// `end` (page units, first < end).
struct BandRows {
    int first = 0;
    int end = 0;
};
// The band rows of the placed traces, in their order. Neighbouring bands
// meet half way between their traces' depths, on one edge rounded once, so
// that no row between them stays white and none is drawn twice; the bands
// at the ends reach half a pitch past their traces. A neighbour more than
// one and a half steps off (a depth the section skipped) is not reached:
// its side of the band ends half a pitch from the trace, as at the ends.
std::vector<BandRows> GreyBandRows(const ColumnTraces& placed);

// The bands of the placed traces in `column` (GreyBandRows).
void DrawGreyCells(PageSurface& surface, const PageContext& context, const CSamList& section,
                   int index, const ColumnTraces& placed, const gdi::Rect& column);

// The printed grey page (page units, twips with y up). Its bands go through
// an off-screen image of a tenth of the page's resolution that covers
// `GreyImageArea`, stretched onto it; the column boxes, the captions, the
// time axes and the depth axis are drawn on the page itself, placed as on
// the printed wave-train page. Both take the columns from
// `GreyColumnGeometry`, whose sides lie on the image's pixel grid and whose
// top and bottom are the image's, so that every band stands at the depth
// the axis beside it reads, the depth the wave-train page gives it.
inline constexpr int kGreyBitmapDivisor = 10;
// The image's place: the height of the wave-train page's trace column
// `traces` (TraceColumn), 30 units inside the page's sides, its width a whole
// multiple of kGreyBitmapDivisor.
gdi::Rect GreyImageArea(const gdi::Rect& page, const gdi::Rect& traces);
// Column j of `perPage`: the first column's left edge and the depth axis'
// room as on the wave-train page, the columns sharing the rest of the
// image's width with a gap of a hundredth of the page's width after each;
// the bands from the image's top to its bottom, the box and the top strip
// (the time axis over the box) those of the wave-train column `wave`. Only
// the column, the box and the top strip are set.
WaveColumnRects GreyColumnGeometry(const gdi::Rect& page, const WaveColumnRects& wave,
                                   const gdi::Rect& area, int perPage, int j);
// A page rectangle inside `area` in the image's pixels (y down).
gdi::Rect GreyImagePixels(const gdi::Rect& area, const gdi::Rect& rect);

// Grey levels drawn in level mode are at least two; a grey page raises the
// document's level count to that before it draws.
void SettleGreyLevels(CVeltorDoc& doc);

// Page `page` of the grey-scale group, print layout.
void PrintGreyScalePage(PageSurface& surface, const PageContext& context, int page);
// The same page's body alone for a Word page picture, laid out as the
// Word-layout wave-train page.
void WordGreyScalePage(PageSurface& surface, const PageContext& context, int page);

}  // namespace pages
