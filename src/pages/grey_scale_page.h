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

// The off-screen image of a printed grey page for page rectangle `page`
// (twips, y up) at a tenth of its resolution: its size and the column top
// `a` and bottom base `b` (the column runs from a to b - a - 10).
struct GreyBitmap {
    int width = 0;
    int height = 0;
    int a = 0;
    int b = 0;
};
inline constexpr int kGreyBitmapDivisor = 10;
GreyBitmap GreyBitmapSize(const gdi::Rect& page, int divisor);

// Grey levels drawn in level mode are at least two; a grey page raises the
// document's level count to that before it draws.
void SettleGreyLevels(CVeltorDoc& doc);

// Page `page` of the grey-scale group, print layout.
void PrintGreyScalePage(PageSurface& surface, const PageContext& context, int page);
// The same page's body alone for a Word page picture, laid out as the
// Word-layout wave-train page.
void WordGreyScalePage(PageSurface& surface, const PageContext& context, int page);

}  // namespace pages
