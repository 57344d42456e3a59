#pragma once
// The parts of a printed curve page's section column: its rectangles, the
// chosen curves with their critical lines and value axes, the legend row
// and the defect brackets. Every routine takes its rectangle in page units
// and the output kind (2 printer and preview, 1 Word page pictures, 0
// picture report), so printed pages and page pictures share them.
#include <QFont>
#include <QPen>
#include <QString>

#include "drawing/draw_ana_curve.h"

class CVeltorDoc;

namespace pages {

class PageSurface;

// The page's pens, widths in page units.
struct CurvePens {
    QPen velocity, amplitude, psd, grid;
};

struct CurveColumn {
    gdi::Rect curve;       // framed curve area
    gdi::Rect upperAxis;   // velocity axis strip above it
    gdi::Rect lowerAxis;   // amplitude / frequency strip under the 15 % line
    gdi::Rect statistics;  // table in the lowest tenth
    gdi::Rect defect;      // defect column right of the curves
    gdi::Rect info;        // section information block
    int line15 = 0;        // the 15 % line above the page bottom
};

// The curve area's bottom line, the "15 % line": 15 % of the page's
// height above its bottom, or higher where the lower value axis and the
// legend row under it need `legendRoom` (page units; LegendRoom) above the
// statistics table, which takes the lowest tenth. The height is the one
// the page's bands are sized by (BandSpan with `bandHeight`).
int CurveBottomLine(const gdi::Rect& page, int s, int legendRoom, int bandHeight = 0);

// Column k of n on a plain curve page. `s` is +1 on a y-up page; with
// `classRoom` the curve areas leave room for the class column at the left;
// with `bottomDepth` the curve area ends 3.75 % of the height higher;
// `legendRoom` as for CurveBottomLine (0: the 15 % line). The bands above
// and below the curves take their shares of BandSpan(page, bandHeight), the
// curves what is left.
CurveColumn LayoutCurveColumn(const gdi::Rect& page, int k, int n, int s, bool classRoom,
                              bool bottomDepth, int legendRoom = 0, int bandHeight = 0);

// The curve kinds 0 velocity, 1 amplitude, 2 PSD, 3 main frequency: true
// when a shown slot holds it.
bool CurveKindChosen(const CVeltorDoc& doc, int kind);

// Section `index`'s chosen curves in `curve`, the critical lines of
// velocity and amplitude, and the value axes in the two strips (page
// units). The velocity axis range is taken from the pile header.
void DrawSlotCurves(const PageSurface& surface, CDrawAnaCurve& base, const CurvePens& pens,
                    const SectionArray& sections, int index, float span, int kind,
                    const gdi::Rect& curve, const gdi::Rect& upperAxis, const gdi::Rect& lowerAxis);

// Where legend entry `e` stands: the caption's top-left corner and the
// sample line.
struct LegendPlace {
    int textX = 0, textY = 0;
    int lineFrom = 0, lineTo = 0, lineY = 0;
};
// `y` 0 means the default row, 87 % down the page.
LegendPlace LegendItemPlace(const gdi::Rect& page, int e, int kind, int s, int y);

// The top of a legend row clear under the labels of the value axis in
// `lowerAxis`, which hang from the band's middle in the painter's current
// font: an eighth of their line under it (page units).
int LegendRowUnder(const PageSurface& surface, const gdi::Rect& lowerAxis);
// The height under the curve area that the lower value axis' labels (in
// the painter's current font) and the legend row under them (in
// `legendFont`) take down to the statistics table, each line followed by
// an eighth of it: page units.
int LegendRoom(const PageSurface& surface, const gdi::Rect& page, const QFont& legendFont);

// The legend row of a curve page: the chosen curves and the critical
// lines, closed up from the left, on row `y` (0: the default row). Returns
// the captions drawn, in order.
std::vector<QString> DrawLegendRow(const PageSurface& surface, const CVeltorDoc& doc,
                                   const CurvePens& pens, const gdi::Rect& page, int kind,
                                   int y = 0);

// The section's defect intervals as marks in a narrow column beside its
// curves: a black bar over each interval with its opening and closing mark
// (the kind of bracket follows the view's two defect counters, kept in
// `counterA` and `counterB`). Nothing when the first start is -1 or the
// span is not positive.
void DrawDefectBrackets(const PageSurface& surface, const CSamList& section, float span,
                        const gdi::Rect& column, int& counterA, int counterB, int decimation);

// The bottom-depth figure of a section under its curves in `curve` (page
// units): the transmitter depth of the deepest analysed point that holds a
// wave above the last analysed one, at that depth, ending inside the curve
// area. Nothing for a span that is not positive.
void DrawBottomDepthFigure(const PageSurface& surface, const CSamList& section, float span,
                           const gdi::Rect& curve);

// The left edge of the first column's depth axis (page units): W/50 right
// of the page's left edge, and with `classRoom` right of the class column,
// which ends there, by a quarter of a line of the current font, so that the
// column's frame ends short of the depth labels.
int DepthAxisLeft(const PageSurface& surface, const gdi::Rect& page, bool classRoom);

// The pile's class column of standards 7 and 10 in `rect` (page units),
// when 1, 3 or 6 sections hold data: over the depth span of the first
// drawable section, with a head band of `band` page units for the figures
// of classes 2 and 3 and the grid pen. It is drawn in the device's own
// y-down pixels, as on the screen page.
void DrawPileClassColumn(const PageSurface& surface, CDrawAnaCurve& base, const QPen& grid,
                         const SectionArray& sections, const gdi::Rect& rect, int band);

// The opening and closing mark of bracket choice k (see DrawDefectBrackets);
// k outside 0..2 gives "(" and ")".
std::pair<QString, QString> DefectMarks(int k);

}  // namespace pages
