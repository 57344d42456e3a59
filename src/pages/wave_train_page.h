#pragma once
// The wave-train pages of the printed output: for the sections of a page
// group, side by side, one column each with the received wave of every
// point stacked by depth, time axes over and under the column, the depth
// axis beside the first column and the tube-pair caption. The column drawer
// is shared with the grey-scale pages (mode 1 draws grey cells instead of
// traces, grey_scale_page.h).
//
// Everything is computed from the page index and the settings, so pages can
// be drawn in any order. Page units and directions: see page_surface.h.
#include <QPen>
#include <array>
#include <string>
#include <vector>

#include "drawing/draw_ana_curve.h"
#include "drawing/time_axis.h"
#include "pages/page_surface.h"

class CVeltorDoc;

namespace pages {

// What a wave or table page reads of the output view.
struct PageContext {
    PageContext(CVeltorDoc& document, const SectionArray& pile, const gdi::Rect& rect)
        : doc(document), sections(pile), page(rect) {}

    CVeltorDoc& doc;
    SectionArray sections;
    gdi::Rect page;                // L, T, R, B in page units
    int sectionsPerPage = 1;       // c
    int wavePagesPerSection = 1;   // depth pages of one section group
    int pointPagesPerSection = 1;  // point-table pages of one section group
    int dataPagesPerSection = 1;   // data-table pages of one section group
    // The data rows of a data-table page of a Word report under a template's
    // header and footer (whole groups on a page picture); 0: groups × rows.
    int dataRowsPerPage = 0;
    // The data rows of the first page of a section group, where it holds
    // other than dataRowsPerPage (the statistics head, a heading over it);
    // 0: as the others.
    int dataRowsOnFirstPage = 0;
    // The first page of a section group has its table run onto a second
    // Word page (office::WordDataPage::runsOver).
    bool dataFirstPageRunsOver = false;
    // The height the page's bands holding texts are sized by (BandSpan);
    // 0: the page's own.
    int bandHeight = 0;
    int printMode = 0;
    std::array<bool, kSectionCount> uniformDelay{};
    QPen wavePen;
    QPen gridPen;
    std::string sectionCaption;  // the view's section-name text
    float pointSpacing = 0.0f;   // nominal point spacing of the pile, m

    // The y at which the body begins below the page head.
    int HeaderBottom() const { return page.top + BandSpan(page, bandHeight) / 10; }
};

// Where the columns of a wave or table page sit. The printed page puts them
// under its own head. A Word page's picture holds the body alone (the head
// is the page table's rows above it): its columns start near the picture's
// top and the captions stand on its top edge.
struct BodyPlace {
    int headBottom = 0;  // the columns' top lies H/20 below it
    bool captionsOnTop = false;
};
inline BodyPlace PrintBodyPlace(const PageContext& context) {
    return {context.HeaderBottom(), false};
}

// A section takes part in the pages when it is shown and its points at both
// ends of the analysed range exist.
bool HasPageData(const CSamList* section);
// Sections (0..17) of section group `group`: those with data of ordinals
// group*c .. group*c + c - 1, stopping at the first ordinal without one.
std::vector<int> PageSections(const SectionArray& sections, int group, int perPage);

// The rectangles of column j (0-based) of c on a print-layout wave page;
// the bands over and under the column (caption, time axes) take their
// shares of BandSpan(page, bandHeight).
struct WaveColumnRects {
    gdi::Rect column;  // handed to the column drawer and the depth axis
    gdi::Rect box;     // outlined wave box
    gdi::Rect topStrip;
    gdi::Rect bottomStrip;
};
WaveColumnRects WaveColumnGeometry(const gdi::Rect& page, int headerBottom, int perPage, int j,
                                   int outputKind, int printMode, int bandHeight = 0);
// 160 units above the column top on the printer, 90 and 15 below it (toward
// the top in y-down pictures) in pictures for a Word report and in files.
// On a printed page lower or narrower than A4 the 160 shrink with the
// page's texts (TextScaleFor), so that the caption row between the head
// and the time axis keeps the room that the caption's line needs.
int WaveBoxOffset(int outputKind, const gdi::Rect& page);
// The part of column `r` the traces fill and the depth axis spans, on the
// wave-train and the grey-scale pages alike (so that a depth stands at one
// height on both): with the bottom-depth label it ends 3/80 of the page's
// height above the box's bottom (as the signed heads' column does), so that
// the label stands under the last trace inside the box. `s` is the
// surface's Sigma().
gdi::Rect TraceColumn(const PageContext& context, const WaveColumnRects& r, int s);

// The screen-independent wave magnifications of a section.
struct WaveScale {
    float sampleScale = 1.0f;  // turns a raw sample offset into the gain's units
    int valueMag = 1;          // a
    int intervalMag = 5;       // f, the section's
    bool enhance = false;
    bool softFilter = false;
};
WaveScale WaveScaleOf(const CVeltorDoc& doc, const CSamList& section, int index);

// Points of one trace: sample t at x = left + t*(right-left)/m and y from
// the deflection around the baseline `base`, pitch*f/4096 per count,
// limited to +-pitch*f/2. Empty for a point without wave or with gain 0. The
// point's stored wave is left as it is (the display copy is enhanced and
// filtered).
std::vector<QPoint> TracePoints(const CSamNode& node, const CSamList& section,
                                const WaveScale& scale, const gdi::Rect& column, float pitch,
                                float base);

// Mode 0 draws traces, mode 1 grey cells, of the part of `section` (slot
// `index`) that depth page `depthPage` shows into `column`, each at its
// measured depth (trace_depths.h). Traces are cut at the edges of their
// `box` (with the bottom-depth label, at the column's bottom), and the
// label stands under the last trace inside the box.
void DrawWaveColumn(PageSurface& surface, const PageContext& context, const CSamList& section,
                    int index, int mode, int depthPage, const gdi::Rect& column,
                    const gdi::Rect& box);

// The depth axis beside the first column: from x = L + W/50 to the column's
// left edge, over the depth page's window (the whole pile's span in mode 0),
// one trace pitch short of the column bottom.
void DrawColumnDepthAxis(PageSurface& surface, const PageContext& context, int depthPage,
                         const gdi::Rect& column, int axisLeft);
// The time axis of a section (common delay over one wave, "us") on a strip
// over or under its column, in the painter's font: the figures are decided
// for the strip's own width in that font (curves::DecideTimeAxisFigures),
// so that the axes over and under a column show the same ones, never
// smaller than the surface lets a text shrink (SmallestTextScale). Returns the
// top of what it drew: the strip's top edge, or its labels' top where a
// label stands higher.
int DrawTimeAxis(PageSurface& surface, const CSamList& section, curves::TimeAxisSide side,
                 const gdi::Rect& strip);
// The caption of a section column: the tube pair "1 ― 2" (symbols by the
// tube-symbol setting) or, on a CT pile with a section-name text, the
// section's alias; `separator` joins the two symbols.
QString SectionCaption(const PageContext& context, const CSamList& section, int index,
                       const QString& separator);
// The caption of a section column above it: just under the page head (on
// the printer 50 units higher when a time axis takes the column's top), or
// on the page's top edge where `place` puts captions there. It always
// stands clear above what tops the column, whose top is `columnTop`: the
// box's top edge, or its time axis' top where that stands higher.
void DrawColumnCaption(PageSurface& surface, const PageContext& context, const BodyPlace& place,
                       const CSamList& section, int index, int x, bool timeAxisOnTop,
                       int columnTop);

// Page `page` of the wave-train group, print layout.
void PrintWaveTrainPage(PageSurface& surface, const PageContext& context, int page);
// The same page's body alone for a Word page picture: the columns' top
// H/20 + u + 30 from the picture's top.
void WordWaveTrainPage(PageSurface& surface, const PageContext& context, int page);
// The columns of a Word-layout wave-train or grey-scale page.
BodyPlace WordWaveBodyPlace(const PageContext& context);

}  // namespace pages
