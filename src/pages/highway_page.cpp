/*
 * Lays out a curve page whose statistics block sits under the header band, with the section
 * columns below it. DrawCurvePageHighway fetches the working sections, draws either the normal
 * columns or an oblique pair, and then adds the class column and the legend. In the normal layout
 * one loop handles a section at a time: its rectangles, its statistics column, then its axes,
 * curves and notes. A CurvePageResult is filled along the way, and the closing part reads the
 * legend row from it, so the columns have to be drawn first. Vertical offsets carry the page's y
 * direction in their sign, which lets the same formulas serve y-up and y-down pages.
 */
#include "pages/highway_page.h"

#include <QPainter>
#include <cmath>
#include <cstdio>

#include "document/veltor_doc.h"
#include "drawing/number_text.h"
#include "drawing/qt_text.h"
#include "pages/page_columns.h"
#include "pages/page_sections.h"
#include "pages/page_surface.h"
#include "pages/tube_maps.h"
#include "platform/messages.h"

namespace pages {

// Rows are counted in header heights from the header's bottom: one for the names, two for the
// headings, six for the values. With a bottom of 100 and h = 40 the value rows run from 220 to
// 460. On a y-up page h is negative, so the block still grows down the page.
void DrawHighwayBlockCaptions(const PageSurface& surface, const gdi::Rect& box) {
    const int Lb = box.left, Rb = box.right, Bb = box.bottom;
    const int h = box.bottom - box.top;
    // Divided by 30 before multiplying, exactly as in DrawHighwayStatisticsColumn; both must round
    // alike or the captions and the value columns no longer meet. A width of 1000 gives 99.
    const int c1 = 3 * ((Rb - Lb) / 30);
    // Starts right of the caption column, because the first caption cell spans the name and
    // heading rows together.
    surface.Line(Lb + c1, Bb + h, Rb, Bb + h);
    surface.CellText({Lb, Bb, Lb + c1, Bb + 3 * h}, QStringLiteral("内定"), true);
    surface.Line(Lb, Bb + 3 * h, Rb, Bb + 3 * h);
    static const char* const kRows[6] = {"最大值", "最小值",   "平均值",
                                         "标准差", "离差系数", "临界值"};
    for (int r = 0; r < 6; ++r) {
        const int y0 = Bb + 3 * h + r * h;
        surface.CellText({Lb, y0, Lb + c1, y0 + h}, QString::fromUtf8(kRows[r]), true);
        surface.Line(Lb, y0 + h, Rb, y0 + h);
    }
}

// Draws the name over two half columns of values. Pen and font are restored at the end, so the
// caller goes on with its own.
void DrawHighwayStatisticsColumn(const PageSurface& surface, CVeltorDoc& doc, const CurvePens& pens,
                                 const SectionArray& sections, int j, int k, int n, int kind,
                                 const gdi::Rect& box, const std::string& sectionName,
                                 bool ownFont) {
    QPainter& painter = surface.Painter();
    painter.save();
    const int i = doc.m_printSetup.sectionsPerPage;
    // Font heights shrink as more sections share the page; 0 means the current font is kept even
    // when `ownFont` is set.
    const int font = kind == 2   ? -200
                     : kind == 1 ? (i >= 5   ? 45
                                    : i == 4 ? 70
                                             : 90)
                                 : (i >= 5 ? 10 : 0);
    if (ownFont && font != 0) painter.setFont(surface.Font(font));
    painter.setPen(surface.Pen(pens.grid));
    const int Lb = box.left, Rb = box.right, Bb = box.bottom;
    const int h = box.bottom - box.top;
    const int c1 = 3 * ((Rb - Lb) / 30);
    // The 27 thirtieths left by the captions, shared among n slots; n below 1 counts as 1. For a
    // width of 1000 and n = 4 this is 891 / 4 = 222, with halves of 111.
    const int colW = (27 * ((Rb - Lb) / 30)) / std::max(1, n);
    const int half = colW / 2;
    CSamList& section = *sections[static_cast<size_t>(j)];
    const int x0 = Lb + c1 + colW * k;
    surface.CellText({x0, Bb, x0 + colW, Bb + h},
                     toQt(HighwaySectionName(doc, section, j, sectionName)), true);
    surface.Line(x0, Bb, x0, Bb + h);
    surface.Line(x0 + colW, Bb, x0 + colW, Bb + h);
    const int xa = Lb + c1 + 2 * half * k;
    const int xm = Lb + c1 + half * (2 * k + 1);
    const int xb = Lb + c1 + half * (2 * k + 2);
    surface.CellTextRow({{{xa, Bb + h, xm, Bb + 3 * h}, QStringLiteral("声速\nkm/s")},
                         {{xm, Bb + h, xb, Bb + 3 * h}, QStringLiteral("幅度\ndB")}},
                        true);
    for (const int x : {xa, xm, xb}) surface.Line(x, Bb + h, x, Bb + 3 * h);
    // Without an algorithm or a drawable section the name and headings stay, but no value cells or
    // their side lines are drawn.
    if (doc.m_pAlgorithm && IsSectionDrawable(&section)) {
        const SectionStatistics values = ComputeSectionStatistics(doc, sections, j, section, true);
        const std::array<std::string, 6> speed = HighwayValueTexts(values, true);
        const std::array<std::string, 6> amp = HighwayValueTexts(values, false);
        for (size_t r = 0; r < 6; ++r) {
            const int y0 = Bb + 3 * h + static_cast<int>(r) * h;
            surface.CellText({xa, y0, xm, y0 + h}, QString::fromStdString(speed[r]), true);
            surface.CellText({xm, y0, xb, y0 + h}, QString::fromStdString(amp[r]), true);
            for (const int x : {xa, xm, xb}) surface.Line(x, y0, x, y0 + h);
        }
    }
    painter.restore();
}

// The order of the six texts must match the captions in DrawHighwayBlockCaptions, since both are
// placed by row index. The extremes carry one decimal less than the other four values.
std::array<std::string, 6> HighwayValueTexts(const SectionStatistics& values, bool velocity) {
    if (!values.verdict.judged()) {
        std::array<std::string, 6> texts{};
        if (velocity) texts[0] = msg::kNotJudgedCell;
        return texts;
    }
    const StatisticsRow& row = velocity ? values.speed : values.amp;
    const char* extreme = velocity ? "%.3f" : "%.2f";
    const char* other = velocity ? "%.4f" : "%.3f";
    return {formatNumberString(extreme, row.maximum), formatNumberString(extreme, row.minimum),
            formatNumberString(other, row.mean),      formatNumberString(other, row.deviation),
            formatNumberString(other, row.cv),        formatNumberString(other, row.critical)};
}

// A given section name wins over the tube labels, and for the one model tested an alias replaces
// it. An empty alias falls through to the tube labels, so the cell still gets a name.
std::string HighwaySectionName(const CVeltorDoc& doc, const CSamList& section, int index,
                               const std::string& sectionName) {
    const int table = doc.m_printSetup.tubeSymbols;
    std::string name = sectionName;
    // Both indexes are checked before the alias table is read; with one out of range the given
    // name stays.
    if (!name.empty() && doc.m_header.m_strModel == "TKZ-MWCT" && table >= 0 &&
        table < kAliasTableCount && index >= 0 && index < kSectionCount)
        name = doc.m_header.m_strSecAlias[static_cast<size_t>(table)][static_cast<size_t>(index)];
    if (name.empty()) {
        // A symbol set outside 0 to 2 falls back to set 0.
        const int symbols = table >= 0 && table <= 2 ? table : 0;
        name = TubeLabel(symbols, section.m_nTube1).toStdString() + "-" +
               TubeLabel(symbols, section.m_nTube2).toStdString();
    }
    // The spacing is held in metres: 0.85 is printed as 850mm.
    return name + formatNumberString("：%.0fmm", section.m_fSpacing * 1000.0);
}

namespace {

// The page's edges and units: H the height its bands are sized by
// (BandSpan), U a fiftieth of it, X a hundredth of the width, s +1 on a
// y-up page.
struct PageGrid {
    int L, T, B, W, H, U;
    float X;
    int s;
};

PageGrid GridOf(const PageSurface& surface, const CurvePageSpec& spec) {
    const gdi::Rect& page = spec.page;
    // H keeps its sign while U is made positive, so steps of U and X need the factor s to point up
    // the page. X is divided as an integer first: a width of 1190 gives 11, not 11.9.
    const int W = page.right - page.left, H = BandSpan(page, spec.bandHeight);
    return {
        page.left,      page.top, page.bottom, W, H, std::abs(H) / 50, static_cast<float>(W / 100),
        surface.Sigma()};
}

// The section columns of a plain pile in the normal layout: the statistics
// block's columns, curve areas with their defect column, the depth axis.
void HighwayColumns(const PageSurface& surface, CDrawAnaCurve& base, const CurvePens& pens,
                    const CurvePageSpec& spec, const SectionArray& sections,
                    const gdi::Rect& headerBox, CurvePageResult& result) {
    CVeltorDoc& doc = base.Doc();
    const PrintSettings& setup = doc.m_printSetup;
    QPainter& painter = surface.Painter();
    DrawHighwayBlockCaptions(surface, headerBox);

    const auto [L, T, B, W, H, U, X, s] = GridOf(surface, spec);
    const int n = std::max(1, spec.sectionsPerPage);
    // These two standards need room for the class column at the left. At a width of 1000 the
    // curves then start at 95 instead of 55 and share 860 instead of 900.
    const bool classRoom = doc.m_header.m_nStandard == 7 || doc.m_header.m_nStandard == 10;
    const int m = classRoom ? 1 : 0;
    const double A = W * 18.0 / 20.0 - m * (W / 25);
    const std::vector<int> shown = CurvePageSections(sections, spec.pageIndex, n);
    // Columns are spaced by n, not by the number of sections shown, so a page with fewer sections
    // keeps the usual column width.
    for (size_t slot = 0; slot < shown.size(); ++slot) {
        const int k = static_cast<int>(slot);
        const int j = shown[slot];
        CSamList& section = *sections[static_cast<size_t>(j)];
        // The curves and the defect column beside them take the column.
        const ColumnReach curves = SpreadColumn(L + W / 18 + m * (W / 25), A, X, k, n);
        // The curve area gives up 1.5 X on its right, and the defect column fills just that strip.
        CurveColumn c;
        c.curve = {Trunc(curves.left), T + (11 * H) / 40, Trunc(curves.right - 1.5 * X),
                   Trunc(B + s * X + 2 * U * s)};
        // With the bottom-depth figure the curves end 3.75 % of the height
        // higher, the frame keeps its place and the figure stands between.
        const int frameBottom = c.curve.bottom;
        if (setup.bottomDepth != 0) c.curve.bottom -= (3 * H) / 80;
        c.upperAxis = {c.curve.left, c.curve.top + s * U, c.curve.right, c.curve.top};
        // Hung from the frame's bottom and not the curve's, so the lower axis does not move when
        // the bottom-depth figure shortens the curves.
        c.lowerAxis = {c.curve.left, frameBottom, c.curve.right, Trunc(B + s * X + U * s)};
        c.defect = {c.curve.right, c.curve.top, Trunc(c.curve.right + 1.5 * X), c.curve.bottom};
        c.line15 = frameBottom;
        DrawHighwayStatisticsColumn(surface, doc, pens, sections, j, k, n, spec.kind, headerBox,
                                    spec.sectionName, true);
        // One span per section goes to the axis, the defect brackets, the depth figure and the
        // curves, so they share a depth scale.
        const float span = curves::DepthSpan(section);
        base.m_fDepthSpan = span;
        surface.Outline(c.defect);
        if (setup.defectColumn != 0) {
            int counter = 0;
            DrawDefectBrackets(surface, section, span, c.defect, counter, 0, setup.decimation);
        }
        // A single depth axis stands beside the first column. It is drawn with the painter itself
        // in device coordinates, hence the conversion of its rectangle, and the save keeps its
        // settings from the curves.
        if (k == 0) {
            painter.save();
            base.DrawDepthAxis(
                span, 0.0f,
                surface.Device({DepthAxisLeft(surface, spec.page, classRoom), c.curve.top,
                                c.curve.left, c.curve.bottom}),
                painter, classRoom ? 0 : surface.DeviceLength(DepthLabelReach(L, L + W / 50)));
            painter.restore();
        }
        surface.Outline({c.curve.left, c.curve.top, c.curve.right, frameBottom});
        if (setup.bottomDepth != 0) DrawBottomDepthFigure(surface, section, span, c.curve);
        DrawSlotCurves(surface, base, pens, sections, j, span, spec.kind, c.curve, c.upperAxis,
                       c.lowerAxis);
        // The block's "无法判定" and the curves' gaps are told why, as on
        // the standard curve page.
        DrawVerdictNote(painter, doc, section, surface.Device(c.curve));
        // Overwritten by each column; the lower axes all have the same height, so the last value
        // fits the whole page. Sections and columns are appended together and stay matched by
        // index.
        result.legendRow = LegendRowUnder(surface, c.lowerAxis);
        result.sections.push_back(j);
        result.columns.push_back(c);
    }
}

// The closing part of both layouts: the class column (standards 7 and 10,
// 1, 3 or 6 sections with data) and the legend row, both placed lower than
// on the standard curve page.
void HighwayClosingPart(const PageSurface& surface, CDrawAnaCurve& base, const CurvePens& pens,
                        const CurvePageSpec& spec, const SectionArray& sections,
                        CurvePageResult& result) {
    CVeltorDoc& doc = base.Doc();
    QPainter& painter = surface.Painter();
    const auto [L, T, B, W, H, U, X, s] = GridOf(surface, spec);
    const int i = doc.m_printSetup.sectionsPerPage;
    const int classFont = spec.kind == 2   ? (i >= 5   ? -110
                                              : i == 4 ? -150
                                                       : -200)
                          : spec.kind == 1 ? (i >= 5 ? 60 : 90)
                                           : 0;
    // Set on the caller's painter and not undone here; the restore in DrawCurvePageHighway ends
    // it.
    if (classFont != 0) painter.setFont(surface.Font(classFont));
    // Spans from the outer edge of the upper value axis to the bottom of the curve frame. At a
    // width of 1000 it takes 10 to 60 from the left edge, clear of curves starting at 95.
    DrawPileClassColumn(surface, base, pens.grid, sections,
                        {Trunc(L + X), T + (11 * H) / 40 + s * U, L + W / 50 + W / 25,
                         Trunc(B + s * X + 2 * U * s)},
                        U);
    const int legendFont = KindFontHeight(spec.kind, -200, 90);
    if (legendFont != 0) painter.setFont(surface.Font(legendFont));
    // Under the labels of the lower value axes, or near the page's bottom.
    const int row = result.legendRow != 0 ? result.legendRow : Trunc(B + 0.5 * s * X + s * U);
    result.legend = DrawLegendRow(surface, doc, pens, spec.page, spec.kind, row);
}

}  // namespace

// The save and restore here enclose the whole page, so fonts and pens set by the steps below do
// not reach the caller.
CurvePageResult DrawCurvePageHighway(const PageSurface& surface, CDrawAnaCurve& base,
                                     const CurvePens& pens, const CurvePageSpec& spec,
                                     const gdi::Rect& headerBox) {
    CurvePageResult result;
    const SectionArray sections = WorkingSections(base.Doc());
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    if (spec.obliquePair) {
        DrawObliquePairColumns(surface, base, pens, spec, sections, result);
    } else {
        painter.setPen(surface.Pen(pens.grid));
        HighwayColumns(surface, base, pens, spec, sections, headerBox, result);
    }
    HighwayClosingPart(surface, base, pens, spec, sections, result);
    painter.restore();
    return result;
}

}  // namespace pages
