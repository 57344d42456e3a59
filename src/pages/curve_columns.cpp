/*
 * Places and draws one curve column of a pile page: curves with their axes, legend row, bottom
 * depth, class column and defect marks. The layout functions turn a page rectangle into rectangles
 * and positions in page units, and the drawing functions map such places to device pixels through
 * PageSurface. The sign `s`, the surface's Sigma(), lets one formula serve both y directions:
 * adding a multiple of it moves up the page. The curves and the class column are drawn by a shared
 * CDrawAnaCurve, whose layout mode is switched for the call and put back afterwards.
 */
#include "pages/curve_columns.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/veltor_doc.h"
#include "pages/page_columns.h"
#include "pages/page_sections.h"
#include "pages/page_surface.h"

namespace pages {

namespace {

// Draws with `pen` and puts the painter's pen back afterwards.
template <class F>
void WithPen(const PageSurface& surface, const QPen& pagePen, F draw) {
    // The pen is the only painter state put back here, so a `draw` that changes the font, the
    // transform or the clipping has to restore them itself.
    QPainter& painter = surface.Painter();
    const QPen before = painter.pen();
    painter.setPen(surface.Pen(pagePen));
    draw(painter);
    painter.setPen(before);
}

}  // namespace

// The lower end of the plot: 15% of the band above the page bottom, or higher where the legend
// needs more room above the statistics box. With B = 1000, H = 1000, a page width of 700 and s =
// -1 the line is 850 and the box's top 893, so 43 units lie between; a legendRoom of 40 keeps 850,
// one of 60 gives 893 - 60 = 833.
int CurveBottomLine(const gdi::Rect& page, int s, int legendRoom, int bandHeight) {
    const int B = page.bottom, H = BandSpan(page, bandHeight);
    const float X = static_cast<float>((page.right - page.left) / 100);
    const int line = B - (15 * H) / 100;
    // Must stay the same expression as the top of `statistics` in LayoutCurveColumn, or the room
    // kept for the legend no longer ends at that box.
    const int statisticsTop = Trunc(B - H / 10 + s * X);
    return s * (line - statisticsTop) >= legendRoom ? line : statisticsTop + s * legendRoom;
}

// Computes the rectangles of column k of n. The curve rectangle is settled first, as the axes and
// the defect column take their edges from it; the statistics and info boxes take the width
// PageColumn gives instead.
CurveColumn LayoutCurveColumn(const gdi::Rect& page, int k, int n, int s, bool classRoom,
                              bool bottomDepth, int legendRoom, int bandHeight) {
    // A page without columns is laid out as one with a single column.
    n = std::max(1, n);
    const int L = page.left, T = page.top, R = page.right, B = page.bottom;
    const int W = R - L, H = BandSpan(page, bandHeight);
    const int U = std::abs(H) / 50;
    const float X = static_cast<float>(W / 100);
    const int m = classRoom ? 1 : 0;
    // The class column takes W/25 at the left: the start moves right by what the width loses, so
    // the right end stays. For L = 0 and W = 1000 the curves' span is 55 to 955 without it and 95
    // to 955 with it.
    const double A = W * 18.0 / 20.0 - m * (W / 25);
    const double base = L + W / 18 + m * (W / 25);
    // The curves and the defect column beside them take the column.
    const ColumnReach curves = SpreadColumn(base, A, X, k, n);
    CurveColumn c;
    c.line15 = CurveBottomLine(page, s, legendRoom, bandHeight);
    c.curve.left = Trunc(curves.left);
    // The 1.5 X given up here is the width `defect` takes below.
    c.curve.right = Trunc(curves.right - 1.5 * X);
    c.curve.top = T + (2 * H) / 10;
    // The depth figure gets a strip of 3/80 of the band between the curve's end and the lower
    // axis, which stays at line15 either way.
    c.curve.bottom = bottomDepth ? c.line15 - (3 * H) / 80 : c.line15;
    // The axis strips lie outside the plot, U high: this one above the curve's top, the lower one
    // below line15.
    c.upperAxis = {c.curve.left, c.curve.top + s * U, c.curve.right, c.curve.top};
    c.lowerAxis = {c.curve.left, c.line15, c.curve.right, c.line15 - s * U};
    const ColumnReach across = PageColumn(page, k, n);
    const int xs = Trunc(across.left), xe = Trunc(across.right);
    c.statistics = {xs, Trunc(B - H / 10 + s * X), xe, Trunc(B + s * X)};
    c.defect = {c.curve.right, c.curve.top, Trunc(c.curve.right + 1.5 * X), c.curve.bottom};
    c.info = {xs, Trunc(T + H / 10 - s * X), xe, Trunc(T + (2 * H) / 10 + s * (U + X))};
    return c;
}

// A curve kind counts as chosen when at least one shown print slot holds it; the slot's position
// does not matter.
bool CurveKindChosen(const CVeltorDoc& doc, int kind) {
    for (const PrintCurveSlot& slot : doc.m_printSetup.curveSlots)
        if (slot.shown && slot.kind == kind) return true;
    return false;
}

// Draws the chosen curves of one section over each other in one plot, in the order of their
// numbers 0 to 3, so later ones cover earlier ones. The parameter `kind` is not such a number: it
// is only handed on to the speed curve and the critical lines.
void DrawSlotCurves(const PageSurface& surface, CDrawAnaCurve& base, const CurvePens& pens,
                    const SectionArray& sections, int index, float span, int kind,
                    const gdi::Rect& curve, const gdi::Rect& upperAxis,
                    const gdi::Rect& lowerAxis) {
    // The index reaches into the header's velocity ranges and the section array, so it is checked
    // before either is read.
    if (index < 0 || index >= kSectionCount) return;
    CVeltorDoc& doc = base.Doc();
    const PileHeaderRecord& header = doc.m_header;
    const size_t entry = static_cast<size_t>(index);
    // The section's own speed range, cut to whole numbers, goes into the drawing base before the
    // section is tested. Unlike the layout mode it is not put back, so it stays set after the call
    // even when the section is null.
    base.m_nSpeedMax = static_cast<int>(header.m_velRange[entry].m_fMax);
    base.m_nSpeedMin = static_cast<int>(header.m_velRange[entry].m_fMin);
    CSamList* section = sections[entry];
    if (!section) return;
    const PrintSettings& setup = doc.m_printSetup;
    const bool critical = setup.criticalLines != 0;
    const bool dashed = setup.dashedCritical == 1;
    // The drawing base gets device rectangles, so the conversion happens here once for all curves.
    const gdi::Rect plot = surface.Device(curve);
    const gdi::Rect upper = surface.Device(upperAxis);
    const gdi::Rect lower = surface.Device(lowerAxis);
    // The drawing base works in the device's own y-down pixels here.
    const int layout = base.m_nLayout;
    base.m_nLayout = curves::kLayoutScreen;
    const bool speedReversed = header.m_nReserved1 != 0;
    const bool ampReversed = header.m_nReserved2 != 0;
    if (CurveKindChosen(doc, 0)) {
        WithPen(surface, pens.velocity, [&](QPainter& p) {
            base.DrawSpeedCurve(p, *section, span, true, kind, plot);
            if (critical)
                base.DrawCriticalLine(sections, index, 0, speedReversed, true, dashed, kind, plot,
                                      p);
        });
        WithPen(surface, pens.grid, [&](QPainter& p) {
            base.DrawValueAxis(curves::kAxisTop, static_cast<float>(base.m_nSpeedMin),
                               static_cast<float>(base.m_nSpeedMax), "km/s", speedReversed, 5,
                               false, upper, p);
        });
    }
    if (CurveKindChosen(doc, 1)) {
        WithPen(surface, pens.amplitude, [&](QPainter& p) {
            base.DrawAmpCurve(p, *section, span, plot);
            if (critical)
                base.DrawCriticalLine(sections, index, 1, ampReversed, true, dashed, kind, plot, p);
        });
        WithPen(surface, pens.grid, [&](QPainter& p) {
            base.DrawValueAxis(curves::kAxisBottom, static_cast<float>(base.m_nAmpMin),
                               static_cast<float>(base.m_nAmpMax), "dB", ampReversed, 2, true,
                               lower, p);
        });
    }
    if (CurveKindChosen(doc, 2))
        WithPen(surface, pens.psd,
                [&](QPainter& p) { base.DrawPsdCurve(p, *section, span, plot); });
    // This curve uses the amplitude pen and the lower axis strip, with its own range and unit on
    // the scale.
    if (CurveKindChosen(doc, 3)) {
        WithPen(surface, pens.amplitude,
                [&](QPainter& p) { base.DrawFreqCurve(p, *section, span, plot); });
        WithPen(surface, pens.grid, [&](QPainter& p) {
            base.DrawValueAxis(curves::kAxisBottom, static_cast<float>(base.m_nFreqMin),
                               static_cast<float>(base.m_nFreqMax), "kHz", false, 5, false, lower,
                               p);
        });
    }
    base.m_nLayout = layout;
}

// Place of legend item e, counted from 0. With L = 0, W = 2000 and kind 0, item 0 has its text at
// 57 and its line from 266 to 400; item 1 has 457 and 666 to 800, a step of 400. Kind 1 starts 100
// units further left and steps by 340, so its first text lands at -43, which DrawLegendRow moves
// back to the page's left edge.
LegendPlace LegendItemPlace(const gdi::Rect& page, int e, int kind, int s, int y) {
    const int L = page.left, T = page.top, W = page.right - page.left;
    const int H = page.bottom - page.top;
    const float X = static_cast<float>(W / 100);
    LegendPlace place;
    // A `y` of 0 means no row was given and selects the default at 87% of the page height, so a
    // row at exactly 0 cannot be asked for.
    place.textY = y != 0 ? y : T + (87 * H) / 100;
    const int b = L + (W * e) / 5 + 60 * (1 - kind) * e - 100 * kind;
    const float f = (X - 80.0f) * static_cast<float>(e);
    place.textX = Trunc(b + W / 35 + f);
    place.lineFrom = Trunc(b + (2 * W) / 15 + f);
    place.lineTo = Trunc(b + (3 * W) / 15 + f);
    place.lineY = Trunc(place.textY - s * X);
    return place;
}

// The axis labels are taken to start in the middle of the axis strip; the legend goes one text
// line and an eighth below that, 45 units for a line of 40.
int LegendRowUnder(const PageSurface& surface, const gdi::Rect& lowerAxis) {
    const int labelsTop = (lowerAxis.top + lowerAxis.bottom) / 2;
    const int line = surface.TextHeight();
    return labelsTop - surface.Sigma() * (line + line / 8);
}

// The height to keep under the plot: a hundredth of the page down to the middle of the axis strip,
// the labels' line and the legend's line, each with an eighth to spare. A page height of 1000 with
// lines of 40 and 32 needs 10 + 45 + 36 = 91. It has to follow LegendRowUnder when that spacing
// changes.
int LegendRoom(const PageSurface& surface, const gdi::Rect& page, const QFont& legendFont) {
    const int labels = surface.TextHeight();
    const int legend = surface.PageLength(QFontMetrics(legendFont).height());
    return std::abs(page.bottom - page.top) / 100 + labels + labels / 8 + legend + legend / 8;
}

// Works in two passes, since the shift of the whole row is known only once the last item is
// placed. Returns the captions in the order drawn.
std::vector<QString> DrawLegendRow(const PageSurface& surface, const CVeltorDoc& doc,
                                   const CurvePens& pens, const gdi::Rect& page, int kind, int y) {
    const PrintSettings& setup = doc.m_printSetup;
    // The critical-line samples, in device pixels.
    const auto length = [&](int units) { return std::max(1, surface.DeviceLength(units)); };
    QPen speedCritical, ampCritical;
    if (setup.dashedCritical == 1) {
        const int width = kind == 0 ? 1 : length(10);
        const qreal unit = kind == 0 ? 1.0 : static_cast<qreal>(length(10)) / 10.0;
        speedCritical = kind == 0 ? gdi::DashedPen(Qt::black, width, {20, 5})
                                  : gdi::DashedPen(Qt::black, width, {150 * unit, 20 * unit});
        ampCritical = kind == 0 ? gdi::DashedPen(Qt::black, width, {10, 10})
                                : gdi::DashedPen(Qt::black, width, {20 * unit, 20 * unit});
    } else {
        const int width = kind == 1 ? length(10) : 1;
        speedCritical = ampCritical = gdi::SolidPen(Qt::black, width);
    }
    // Indexed by Entry::pen. The critical pens are already in device pixels, so only the page pens
    // go through surface.Pen.
    const QPen list[5] = {surface.Pen(pens.velocity), speedCritical, surface.Pen(pens.amplitude),
                          ampCritical, surface.Pen(pens.psd)};
    struct Entry {
        bool drawn;
        const char* caption;
        int pen;
    };
    const bool critical = setup.criticalLines != 0;
    const Entry entries[6] = {
        {CurveKindChosen(doc, 0), "声速km/s", 0},   {critical, "声速临界", 1},
        {CurveKindChosen(doc, 1), "声幅 dB", 2},    {critical, "声幅临界", 3},
        {CurveKindChosen(doc, 2), "PSD us^2/m", 4}, {CurveKindChosen(doc, 3), "主频 kHz", 4}};
    QPainter& painter = surface.Painter();
    // The places scale with the page's width, the captions with the font:
    // on a narrow page a caption would run into its sample line, so each
    // item moves right as far as needed to keep half a character clear.
    const int gap = std::max(1, surface.CharWidth() / 2);
    struct Item {
        QString caption;
        int pen;
        LegendPlace place;
    };
    std::vector<Item> row;
    int clearFrom = page.left;
    for (const Entry& entry : entries) {
        if (!entry.drawn) continue;
        // The item number counts the items placed so far, so a curve that is not drawn leaves no
        // hole in the row.
        Item item{QString::fromUtf8(entry.caption), entry.pen,
                  LegendItemPlace(page, static_cast<int>(row.size()), kind, surface.Sigma(), y)};
        LegendPlace& place = item.place;
        // Read before lineFrom moves, so a pushed sample keeps its length. With text at 57, a
        // caption 230 wide and a gap of 10, a line from 266 to 400 becomes 297 to 431, and the
        // next item may start at 441.
        const int length = place.lineTo - place.lineFrom;
        place.textX = std::max(place.textX, clearFrom);
        place.lineFrom =
            std::max(place.lineFrom, place.textX + surface.TextWidth(item.caption) + gap);
        place.lineTo = place.lineFrom + length;
        clearFrom = place.lineTo + gap;
        row.push_back(item);
    }
    // Each place's step grows with the page's width by more than the width
    // grows: on a wide page the row would end past the page's right edge, so
    // it moves left as far as that needs and the room before it allows.
    const int overrun = row.empty() ? 0 : clearFrom - page.right;
    const int room = row.empty() ? 0 : row.front().place.textX - page.left - gap;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // An overrun of 30 with a room of 47 shifts by 30; a row without room in front stays where it
    // is.
    const int shift = std::clamp(overrun, 0, std::max(0, room));
    std::vector<QString> drawn;
    for (const Item& item : row) {
        const LegendPlace& place = item.place;
        surface.Text(place.textX - shift, place.textY, item.caption);
        const QPen before = painter.pen();
        painter.setPen(list[item.pen]);
        surface.Line(place.lineFrom - shift, place.lineY, place.lineTo - shift, place.lineY);
        painter.setPen(before);
        drawn.push_back(item.caption);
    }
    return drawn;
}

// Writes the depth from the first node after the range's leading ones to its last node, at that
// depth's height on the curve. A missing node counts as depth 0 and puts "0.00" at the top.
void DrawBottomDepthFigure(const PageSurface& surface, const CSamList& section, float span,
                           const gdi::Rect& curve) {
    // Written as a negation so that a NaN span is turned away along with zero and negative ones,
    // before the division below.
    if (!(span > 0.0f)) return;
    const curves::AnalysedRange range = curves::RangeOf(section);
    // Leading nodes may outnumber the range, so the index is held at its end.
    const CSamNode* a = section.GetNode(std::min(range.start + range.leading, range.end));
    const CSamNode* b = section.GetNode(range.end);
    const float depth = a && b ? a->m_fSourDepth - b->m_fSourDepth : 0.0f;
    const QString text = QString::asprintf("%.2f", depth);
    const int width = curve.right - curve.left;
    // The text starts a third of the column from the right edge, or further left if it is too wide
    // for that: in a column 240 wide ending at 1000, a text of 60 starts at 920 and one of 100 at
    // 894.
    const int x =
        std::min(curve.right - width / 3, curve.right - surface.TextWidth(text) - width / 40);
    surface.Text(x, Trunc(curve.top + (curve.bottom - curve.top) * depth / span), text);
}

// With the class column the axis moves right by the same W/25 that LayoutCurveColumn gives it,
// plus a quarter of a text line: for W = 1000 and a line of 40, from 20 to 70.
int DepthAxisLeft(const PageSurface& surface, const gdi::Rect& page, bool classRoom) {
    const int W = page.right - page.left;
    if (!classRoom) return page.left + W / 50;
    return page.left + W / 25 + W / 50 + surface.TextHeight() / 4;
}

// Draws only for standards 7 and 10 with 1, 3 or 6 sections holding data and a drawable one among
// them. These tests come before the base is touched, so an early return leaves nothing to restore.
void DrawPileClassColumn(const PageSurface& surface, CDrawAnaCurve& base, const QPen& grid,
                         const SectionArray& sections, const gdi::Rect& rect, int band) {
    const CVeltorDoc& doc = base.Doc();
    if (doc.m_header.m_nStandard != 7 && doc.m_header.m_nStandard != 10) return;
    int withData = 0;
    CountSectionsWithData(doc, withData);
    const CSamList* first = FirstDrawableSection(sections);
    if ((withData != 1 && withData != 3 && withData != 6) || !first) return;
    const int layout = base.m_nLayout, axisSize = base.m_nAxisSize;
    base.m_nLayout = curves::kLayoutScreen;
    // A narrow band may round to zero pixels, so at least one is kept.
    base.m_nAxisSize = std::max(1, surface.DeviceLength(band));
    WithPen(surface, grid, [&](QPainter& painter) {
        base.DrawClassColumn(sections, curves::DepthSpan(*first), 0.0f, surface.Device(rect),
                             painter);
    });
    base.m_nLayout = layout;
    base.m_nAxisSize = axisSize;
}

// The opening and closing mark of style k; a number outside 0 to 2 gets round brackets.
std::pair<QString, QString> DefectMarks(int k) {
    switch (k) {
        case 0:
            return {QStringLiteral("|"), QStringLiteral(")")};
        case 1:
            return {QStringLiteral("|"), QStringLiteral("]")};
        case 2:
            return {QStringLiteral("|"), QStringLiteral("}")};
        default:
            return {QStringLiteral("("), QStringLiteral(")")};
    }
}

// m_fDefect holds up to five starts in entries 0 to 4, ended early by -1, and their ends five
// entries later. `counterA` is the caller's and may come back as 0, which affects the styles of
// the next call.
void DrawDefectBrackets(const PageSurface& surface, const CSamList& section, float span,
                        const gdi::Rect& column, int& counterA, int counterB, int decimation) {
    // A one-point range has no depth span to place the marks on.
    if (section.m_fDefect[0] == -1.0f || !(span > 0.0f)) return;
    const curves::AnalysedRange range = curves::RangeOf(section);
    int rows = range.Empty() ? 0 : range.end - range.start + 1;
    // Counts the rows left when `decimation` rows are skipped after each one kept: 100 rows with a
    // decimation of 1 give 51.
    if (decimation > 0) rows = rows / (decimation + 1) + 1;
    const int L = column.left, T = column.top, B = column.bottom, R = column.right;
    // Half a row's height, by which the marks move inward from the defect's ends. The + 1 keeps
    // the divisor above zero for an empty range.
    const double r = (B - T) * 0.5 / (rows + 1);
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    QFont font = surface.Font(std::max(1, std::abs(R - L)));
    font.setBold(true);
    painter.setFont(font);
    // The marks run downward, their tops toward the column's right edge.
    const auto mark = [&](int y, const QString& text) {
        // Saved for each mark, as translation and rotation would otherwise add up from one mark to
        // the next.
        painter.save();
        painter.translate(surface.Map(R, y));
        painter.rotate(90);
        gdi::TextOut(painter, 0, 0, text);
        painter.restore();
    };
    for (int i = 0; i < 5 && section.m_fDefect[i] != -1.0f; ++i) {
        // With both counters 0 the defects get styles 1, 2 and then 3, which is out of range: that
        // one takes the round brackets and sets counterA to 0. The reset acts from the next defect
        // on, as k is not computed again.
        int k = counterA + i - counterB + 1;
        if (k < 0) k += 3;
        if (k < 0 || k > 2) counterA = 0;
        const auto [opening, closing] = DefectMarks(k);
        const float start = section.m_fDefect[i];
        const float end = section.m_fDefect[i + 5];
        const double ys = start * (B - T) / span + T;
        const double ye = end * (B - T) / span + T;
        mark(Trunc(ys + r), closing);
        // An end at about 0 m or still at -1 gets no mark.
        if (end > 5e-6f) mark(Trunc(ye - r), opening);
        // An end at 0 m runs the bar up to the pile top; a start still waiting
        // for its end (-1) has no end to fill to.
        if (end >= 0.0f) surface.Fill({L, Trunc(ys), R, Trunc(ye)}, Qt::black);
    }
    painter.restore();
}

}  // namespace pages
