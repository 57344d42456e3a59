#include "pages/curve_page.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "document/veltor_doc.h"
#include "pages/page_columns.h"
#include "pages/page_sections.h"
#include "pages/page_surface.h"
#include "pages/section_info.h"
#include "pages/statistics_table.h"

namespace pages {

namespace {

void SelectFont(const PageSurface& surface, int height) {
    if (height != 0) surface.Painter().setFont(surface.Font(height));
}

// The legend row's font: the page's own where the output kind keeps it.
QFont LegendFont(const PageSurface& surface, int kind) {
    const int height = KindFontHeight(kind, -200, 90);
    return height != 0 ? surface.Font(height) : surface.Painter().font();
}

// The room the lower axis' labels and the legend row take under the
// curves; none on the Word picture, whose legend row has its own place.
int PrintedLegendRoom(const PageSurface& surface, const CurvePageSpec& spec) {
    return spec.wordLayout ? 0
                           : LegendRoom(surface, BandPage(spec.page, spec.bandHeight),
                                        LegendFont(surface, spec.kind));
}

int ClassFontHeight(int kind, int i) {
    if (kind == 2) return i >= 5 ? -110 : i == 4 ? -150 : -200;
    if (kind == 1) return i >= 5 ? 60 : 90;
    return 0;
}

bool HasClassRoom(const CVeltorDoc& doc) {
    return doc.m_header.m_nStandard == 7 || doc.m_header.m_nStandard == 10;
}

void FrameWith(const PageSurface& surface, const QPen& pen, const gdi::Rect& rect) {
    QPainter& painter = surface.Painter();
    const QPen before = painter.pen();
    painter.setPen(surface.Pen(pen));
    surface.Outline(rect);
    painter.setPen(before);
}

// The statistics table of section j in `box` (page units), with the caption
// column when it is the first of its page.
void DrawStatistics(const PageSurface& surface, CVeltorDoc& doc, const CurvePens& pens,
                    const SectionArray& sections, int j, int kind, const gdi::Rect& box,
                    bool firstOfPage, int pageWidth) {
    QPainter& painter = surface.Painter();
    painter.save();
    SelectFont(surface, StatisticsFontHeight(kind, doc.m_printSetup.sectionsPerPage));
    painter.setPen(surface.Pen(pens.grid));
    const int perPage = doc.m_printSetup.sectionsPerPage;
    const StatisticsFonts fonts{DefectRowFont(surface, perPage), CaptionFont(surface, perPage)};
    DrawStatisticsTable(painter, doc, sections, j, kind, surface.Device(box), fonts);
    if (firstOfPage) DrawStatisticsCaptions(surface, doc, box, pageWidth, fonts.captions);
    painter.restore();
}

void DrawInfoBlock(const PageSurface& surface, const CVeltorDoc& doc, const CurvePens& pens,
                   const CurvePageSpec& spec, const CSamList& section, int j,
                   const gdi::Rect& rect) {
    QPainter& painter = surface.Painter();
    painter.save();
    SelectFont(surface, KindFontHeight(spec.kind, -200, 90));
    DrawSectionInfo(surface, doc, section, j, spec.kind, rect, pens.grid, spec.map,
                    spec.obliquePair, spec.sectionName);
    painter.restore();
}

void DrawDepthAxisIn(const PageSurface& surface, CDrawAnaCurve& base, const CurvePens& pens,
                     float span, const gdi::Rect& rect, int reach) {
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setPen(surface.Pen(pens.grid));
    base.DrawDepthAxis(span, 0.0f, surface.Device(rect), painter, surface.DeviceLength(reach));
    painter.restore();
}

// The height the page's bands are sized by (B - T, or its full height's
// span with the sign of B - T).
int BandSpanOf(const CurvePageSpec& spec) { return BandSpan(spec.page, spec.bandHeight); }

// The line of the legend row's font, page units.
int LegendLine(const PageSurface& surface, int kind) {
    return surface.PageLength(QFontMetrics(LegendFont(surface, kind)).height());
}

// The bottom line of the Word page picture's curves: 5 % of the band height
// above the picture's bottom, or higher where the lower axis' labels
// (hanging from the middle of their band) and the legend row under them,
// each a line of the legend's font and an eighth of it, need more room to
// end on the picture's bottom edge.
int WordCurveBottom(const PageSurface& surface, const CurvePageSpec& spec) {
    const int B = spec.page.bottom, span = BandSpanOf(spec);
    const int s = surface.Sigma();
    const int line = LegendLine(surface, spec.kind);
    const int lowest = B + s * (std::abs(span) / 100 + 2 * (line + line / 8));
    const int y5 = B - (5 * span) / 100;
    return s * (y5 - lowest) < 0 ? lowest : y5;
}

// The column of the Word page picture: no statistics table and no
// information block, the curve area from T + 2 U down to its bottom line
// (WordCurveBottom; 3.75 % of the band height higher with the bottom-depth
// figure, whose frame keeps the line and starts at T + 1.5 U).
CurveColumn WordColumn(CurveColumn c, const PageSurface& surface, const CurvePageSpec& spec,
                       bool bottomDepth) {
    const gdi::Rect& page = spec.page;
    const int T = page.top;
    const int s = surface.Sigma();
    const int span = BandSpanOf(spec);  // B - T at the full height
    const int U = std::abs(span) / 50;
    const float X = static_cast<float>((page.right - page.left) / 100);
    const int y5 = WordCurveBottom(surface, spec);
    c.curve.top = T - 2 * s * U;
    c.curve.bottom = bottomDepth ? y5 - (3 * span) / 80 : y5;
    c.line15 = y5;
    c.upperAxis = {c.curve.left, Trunc(c.curve.top + 1.9 * s * U), c.curve.right, c.curve.top};
    c.lowerAxis = {c.curve.left, y5, c.curve.right, y5 - s * U};
    c.defect = {c.curve.right, c.curve.top, Trunc(c.curve.right + 1.5 * X), c.curve.bottom};
    return c;
}

void PlainColumns(const PageSurface& surface, CDrawAnaCurve& base, const CurvePens& pens,
                  const CurvePageSpec& spec, const SectionArray& sections,
                  CurvePageResult& result) {
    CVeltorDoc& doc = base.Doc();
    const PrintSettings& setup = doc.m_printSetup;
    const int n = std::max(1, spec.sectionsPerPage);
    const bool classRoom = HasClassRoom(doc);
    const bool bottomDepth = setup.bottomDepth != 0;
    const gdi::Rect& page = spec.page;
    const int W = page.right - page.left;
    const std::vector<int> shown = CurvePageSections(sections, spec.pageIndex, n);
    const int legendRoom = PrintedLegendRoom(surface, spec);
    for (size_t k = 0; k < shown.size(); ++k) {
        const int j = shown[k];
        CSamList& section = *sections[static_cast<size_t>(j)];
        CurveColumn c = LayoutCurveColumn(page, static_cast<int>(k), n, surface.Sigma(), classRoom,
                                          bottomDepth, legendRoom, spec.bandHeight);
        if (spec.wordLayout)
            c = WordColumn(c, surface, spec, bottomDepth);
        else
            DrawStatistics(surface, doc, pens, sections, j, spec.kind, c.statistics, k == 0, W);
        const float span = curves::DepthSpan(section);
        base.m_fDepthSpan = span;
        // The Word picture's own fonts: the column font (the statistics
        // table's heights) for the defect column, then 90 for the depth axis
        // and curves; print mode 2 keeps the column font.
        if (spec.wordLayout)
            SelectFont(surface, StatisticsFontHeight(spec.kind, setup.sectionsPerPage));
        FrameWith(surface, pens.grid, c.defect);
        if (!spec.wordLayout) DrawInfoBlock(surface, doc, pens, spec, section, j, c.info);
        if (setup.defectColumn != 0) {
            int counter = 0;
            DrawDefectBrackets(surface, section, span, c.defect, counter, 0, setup.decimation);
        }
        if (spec.wordLayout && !spec.highwayBlock)
            SelectFont(surface, KindFontHeight(spec.kind, 0, 90));
        if (k == 0)
            DrawDepthAxisIn(surface, base, pens, span,
                            {DepthAxisLeft(surface, page, classRoom), c.curve.top, c.curve.left,
                             c.curve.bottom},
                            classRoom ? 0 : DepthLabelReach(page.left, page.left + W / 50));
        if (!bottomDepth) {
            FrameWith(surface, pens.grid, c.curve);
        } else {
            const int frameTop =
                spec.wordLayout
                    ? Trunc(page.top - 1.5 * surface.Sigma() * (std::abs(BandSpanOf(spec)) / 50))
                    : c.curve.top;
            FrameWith(surface, pens.grid, {c.curve.left, frameTop, c.curve.right, c.line15});
            DrawBottomDepthFigure(surface, section, span, c.curve);
        }
        DrawSlotCurves(surface, base, pens, sections, j, span, spec.kind, c.curve, c.upperAxis,
                       c.lowerAxis);
        DrawVerdictNote(surface.Painter(), doc, section, surface.Device(c.curve));
        result.legendRow = LegendRowUnder(surface, c.lowerAxis);
        result.sections.push_back(j);
        result.columns.push_back(c);
    }
}

}  // namespace

void DrawObliquePairColumns(const PageSurface& surface, CDrawAnaCurve& base, const CurvePens& pens,
                            const CurvePageSpec& spec, const SectionArray& sections,
                            CurvePageResult& result) {
    CVeltorDoc& doc = base.Doc();
    const gdi::Rect& page = spec.page;
    const int n = std::max(1, spec.sectionsPerPage);
    const int L = page.left, T = page.top, B = page.bottom;
    const int W = page.right - L;
    // The bands hold texts of a fixed size: those over the curves (the
    // information blocks) and under them (the lower axes' labels, the
    // statistics tables, the legend row) take their shares of the height
    // they are sized by. The Word picture draws no information blocks: the
    // space over its curves keeps its share of the picture's own height.
    const int H = BandSpanOf(spec);
    const int U = std::abs(H) / 50;
    const float X = static_cast<float>(W / 100);
    const int s = surface.Sigma();
    const int curveTop = T + (2 * (spec.wordLayout ? B - T : H)) / 10;
    const int bottomLine =
        CurveBottomLine(page, s, PrintedLegendRoom(surface, spec), spec.bandHeight);
    const ColumnReach middle = PageColumn(page, 1, n);
    result.rays = {Trunc(middle.left), curveTop, Trunc(middle.right), bottomLine};
    for (int j = 0; j < 2; ++j) {
        CSamList* section = sections[static_cast<size_t>(j)];
        if (!IsSectionDrawable(section)) continue;
        const int c = j == 0 ? 0 : 2;
        const float span = curves::DepthSpan(*section);
        if (j == 0) FrameWith(surface, pens.grid, result.rays);
        {
            QPainter& painter = surface.Painter();
            painter.save();
            painter.setPen(surface.Pen(pens.velocity));
            base.DrawRays(sections, span, j, doc.m_header.m_fPointSpacing,
                          surface.Device(result.rays), painter);
            painter.restore();
            surface.Fill({result.rays.left, result.rays.bottom, result.rays.right + 1,
                          result.rays.bottom - s * U},
                         Qt::white);
        }
        CurveColumn col;
        const ColumnReach across = PageColumn(page, c, n);
        col.curve = {Trunc(across.left), curveTop, Trunc(across.right), bottomLine};
        col.line15 = col.curve.bottom;
        col.upperAxis = {col.curve.left, col.curve.top + s * U, col.curve.right, col.curve.top};
        col.lowerAxis = {col.curve.left, col.curve.bottom, col.curve.right,
                         col.curve.bottom - s * U};
        col.statistics = {col.curve.left, Trunc(B - H / 10 + s * X), col.curve.right,
                          Trunc(B + s * X)};
        col.info = {col.curve.left, Trunc(T + H / 10 - s * X), col.curve.right,
                    Trunc(T + (2 * H) / 10 + s * (U + X))};
        DrawStatistics(surface, doc, pens, sections, j, spec.kind, col.statistics, j == 0, W);
        base.m_fDepthSpan = span;
        // The Word picture has no information block, but the depth axis and
        // curves take its font.
        if (spec.wordLayout)
            SelectFont(surface, KindFontHeight(spec.kind, -200, 90));
        else
            DrawInfoBlock(surface, doc, pens, spec, *section, j, col.info);
        if (j == 0)
            DrawDepthAxisIn(surface, base, pens, span,
                            {L + W / 50, col.curve.top, col.curve.left, col.curve.bottom},
                            HasClassRoom(doc) ? 0 : DepthLabelReach(L, L + W / 50));
        FrameWith(surface, pens.grid, col.curve);
        DrawSlotCurves(surface, base, pens, sections, j, span, spec.kind, col.curve, col.upperAxis,
                       col.lowerAxis);
        DrawVerdictNote(surface.Painter(), doc, *section, surface.Device(col.curve));
        result.legendRow = LegendRowUnder(surface, col.lowerAxis);
        result.sections.push_back(j);
        result.columns.push_back(col);
    }
}

namespace {

// The class column (standards 7 and 10, 1, 3 or 6 sections with data) and
// the legend row.
void ClosingPart(const PageSurface& surface, CDrawAnaCurve& base, const CurvePens& pens,
                 const CurvePageSpec& spec, const SectionArray& sections, CurvePageResult& result) {
    CVeltorDoc& doc = base.Doc();
    const PrintSettings& setup = doc.m_printSetup;
    const gdi::Rect& page = spec.page;
    const int L = page.left, T = page.top, B = page.bottom;
    const int W = page.right - L;
    QPainter& painter = surface.Painter();
    SelectFont(surface, ClassFontHeight(spec.kind, setup.sectionsPerPage));
    // The bands keep the size of the height they are sized by.
    const int span = BandSpanOf(spec);
    const int line = spec.wordLayout         ? WordCurveBottom(surface, spec)
                     : result.columns.empty() ? B - (15 * span) / 100
                                              : result.columns.front().line15;
    const int bottom = setup.bottomDepth ? line - (3 * span) / 80 : line;
    const int U = std::abs(span) / 50;
    const float X = static_cast<float>(W / 100);
    const gdi::Rect rect =
        spec.wordLayout
            ? gdi::Rect{Trunc(L + X), Trunc(T - 1.5 * surface.Sigma() * U), L + W / 20, bottom}
            : gdi::Rect{Trunc(L + X), T + (2 * span) / 10 + surface.Sigma() * U,
                        L + W / 25 + W / 50, bottom};
    DrawPileClassColumn(surface, base, pens.grid, sections, rect, U);
    painter.setFont(LegendFont(surface, spec.kind));
    // The Word picture's legend row starts at 98 % of the height, or as much
    // higher as its line needs to end on the picture's bottom edge; the
    // printed page's stands under the labels of the lower value axes, which
    // the row 87 % down the page would cross.
    int legendRow = result.legendRow;
    if (spec.wordLayout) {
        const int lowest = B + surface.Sigma() * LegendLine(surface, spec.kind);
        legendRow = B - span + (98 * span) / 100;
        if (surface.Sigma() * (legendRow - lowest) < 0) legendRow = lowest;
    }
    result.legend = DrawLegendRow(surface, doc, pens, page, spec.kind, legendRow);
}

}  // namespace

int StatisticsFontHeight(int kind, int i) {
    if (kind == 2) return i >= 5 ? -95 : i == 4 ? -150 : -200;
    if (kind == 1) return i >= 5 ? 45 : i == 4 ? 70 : 90;
    // Picture files at six sections a page: the character height that Times
    // New Roman has in a cell of 10 pixels. Asked for by that cell, a stand-in
    // with taller ascent and descent (Nimbus Roman) would be 7 pixels high,
    // its digits 5 rows: too few to keep their strokes in one bit.
    return i >= 5 ? -9 : 0;
}

std::vector<int> CurvePageSections(const SectionArray& sections, int pageIndex, int n) {
    std::vector<int> shown;
    int valid = 0;
    const int from = pageIndex * std::max(1, n);
    for (int i = 0; i < kSectionCount && static_cast<int>(shown.size()) < n; ++i) {
        if (!IsSectionDrawable(sections[static_cast<size_t>(i)])) continue;
        if (valid++ >= from) shown.push_back(i);
    }
    return shown;
}

CurvePageResult DrawCurvePage(const PageSurface& surface, CDrawAnaCurve& base,
                              const CurvePens& pens, const CurvePageSpec& spec) {
    CurvePageResult result;
    const SectionArray sections = WorkingSections(base.Doc());
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    if (spec.obliquePair)
        DrawObliquePairColumns(surface, base, pens, spec, sections, result);
    else
        PlainColumns(surface, base, pens, spec, sections, result);
    ClosingPart(surface, base, pens, spec, sections, result);
    painter.restore();
    return result;
}

void DrawSignatureLine(const PageSurface& surface, const gdi::Rect& headerBox, int pageBottom) {
    const int a = (headerBox.right - headerBox.left) / 30;
    const int hb = headerBox.bottom - headerBox.top;
    const int B = pageBottom;
    surface.Painter().save();
    surface.Painter().setBackgroundMode(Qt::TransparentMode);
    surface.CellText({headerBox.left + a, B, headerBox.left + 20 * a, B + hb},
                     QStringLiteral("试验："), false);
    surface.CellText({headerBox.left + 20 * a, B, headerBox.right, B + hb},
                     QStringLiteral("复核："), false);
    surface.Painter().restore();
}

}  // namespace pages
