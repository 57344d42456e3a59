#pragma once
// The printed curve page of a plain pile: up to six section columns side by
// side (statistics table, curves with critical lines and value axes, defect
// column), the depth axis, the class column under the standards that grade
// every point, and the legend row; or, for an oblique pair, the two
// sections framing their ray schematic. Drawn in page units for any output
// kind, so printer, preview and page pictures share it.
#include <string>
#include <vector>

#include "pages/curve_columns.h"
#include "pages/page_headers.h"

namespace pages {

struct CurvePageSpec {
    gdi::Rect page;           // page rectangle, page units
    int pageIndex = 0;        // index of the page within the curve pages
    int sectionsPerPage = 1;  // in effect (0 counts as 1)
    int kind = 2;             // output kind
    bool obliquePair = false;
    TubeMapSpec map;          // the information blocks' tube map
    std::string sectionName;  // the view's section caption (may be empty)
    // The page picture of the editable Word report: the page table holds
    // the information and statistics texts, so the curves take the page
    // from 2 U below its top to 5 % above its bottom.
    bool wordLayout = false;
    // The height (page units) the bands above and below the curves are
    // sized by, which hold texts of a fixed size (BandSpan): a page drawn
    // lower than its full height (under a template's header and footer)
    // keeps them and gives its curves less. 0: the page's.
    int bandHeight = 0;
    // Print mode 2's Word picture, under the statistics block of the page
    // table: its depth axis and curves keep the columns' font.
    bool highwayBlock = false;
};

struct CurvePageResult {
    std::vector<int> sections;  // sections drawn, column by column
    std::vector<CurveColumn> columns;
    gdi::Rect rays;  // the ray schematic of an oblique pair
    std::vector<QString> legend;
    // The legend row's top under the lower value axes' labels (0: none drawn).
    int legendRow = 0;
};

// The sections page `pageIndex` shows: the valid ones from the
// (pageIndex * n + 1)-th on, at most n.
std::vector<int> CurvePageSections(const SectionArray& sections, int pageIndex, int n);

CurvePageResult DrawCurvePage(const PageSurface& surface, CDrawAnaCurve& base,
                              const CurvePens& pens, const CurvePageSpec& spec);

// The two sections of an oblique pair, section 0 left and section 1 right
// of their ray schematic (`result.rays`), each with its information block,
// statistics table and curves; the depth axis left of section 0. No class
// column or legend row: the caller's page closes with its own.
void DrawObliquePairColumns(const PageSurface& surface, CDrawAnaCurve& base, const CurvePens& pens,
                            const CurvePageSpec& spec, const SectionArray& sections,
                            CurvePageResult& result);

// The signature line of print mode 3 under the page: "试验：" and "复核："
// in cells as high as the header band.
void DrawSignatureLine(const PageSurface& surface, const gdi::Rect& headerBox, int pageBottom);

// The statistics table font height of an output kind for the
// sections-per-page list index (0: keep the current font).
int StatisticsFontHeight(int kind, int perPageIndex);

}  // namespace pages
