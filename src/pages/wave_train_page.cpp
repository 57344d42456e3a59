// Wave-train pages and the wave column (trace mode).
#include "pages/wave_train_page.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "drawing/trace_render.h"
#include "drawing/wide_trace.h"
#include "pages/grey_scale_page.h"
#include "pages/page_columns.h"
#include "pages/page_surface.h"
#include "pages/section_columns.h"
#include "pages/trace_depths.h"
#include "platform/numbers.h"

namespace pages {

namespace {

// Draws wave-train pages: sections side by side, each a column of received waves stacked by depth,
// with time axes, a depth axis and a caption. The page drawer hands WaveColumnGeometry to the
// column loop, and for each column draws the time axes, the traces, the depth axis and then the
// caption, which needs the top returned by the head axis. PlaceTraces decides which points stand
// where, TracePoints turns each into a polyline, and DrawTraces cuts and draws it. The surface's
// pen and font are shared state that each step sets for the next, so the order of the steps
// matters. Vertical arithmetic goes through a sign, +1 where y grows upward and -1 where it grows
// downward.
constexpr const char* kCtFamily = "TKZ-MWCT";

// The arrival mark's half height.
int ArrivalMarkHalf(int outputKind) {
    return outputKind == kPrinter ? 55 : outputKind == kWordPicture ? 20 : 3;
}

// The depth from the point at the last analysed index down to the deepest
// analysed point that has a wave (the last index itself is not tested).
float BottomDepth(const CSamList& section) {
    // The index rises from the deep end to the shallow one, so the last point is the datum and the
    // loop's first hit is the deepest wave. The point at the last index has to exist, which
    // HasPageData tests for. With no wave in the range the result is 0.
    const CSamNode* shallow = section.GetNode(section.m_nLastPoint);
    for (int i = section.m_nFirstPoint; i < section.m_nLastPoint; ++i) {
        const CSamNode* node = section.NodeAt(i);
        if (node && node->HasWave()) return node->m_fSourDepth - shallow->m_fSourDepth;
    }
    return 0.0f;
}

// A trace's samples kept between the y of `top` and `bottom`: a wave that
// swings past the box is cut at its edge rather than drawn over the time
// axes or the bottom-depth label.
void KeepBetween(std::vector<QPoint>& points, int top, int bottom) {
    // On a y-up page `top` is the larger number, and std::clamp needs its bounds in ascending
    // order.
    const int low = std::min(top, bottom), high = std::max(top, bottom);
    for (QPoint& point : points) point.setY(std::clamp(point.y(), low, high));
}

// The bottom-depth label of a column, centred under the last trace whose
// lowest point is at `lowest`: a quarter line below it, but inside the box.
void DrawBottomDepth(PageSurface& surface, const CSamList& section, const gdi::Rect& column,
                     const gdi::Rect& box, int lowest) {
    const int s = surface.Sigma();
    const QString text = toQt(platform::formatC("%.2f", BottomDepth(section)));
    const int line = surface.TextHeight();
    // Distances down from the box's top edge.
    const int below = s * (box.top - lowest) + line / 4;
    // The lowest place that still keeps the whole line, plus an eighth of it, inside the box. On a
    // y-up page with the box from 1000 to 0 and a line of 80, a trace ending at 200 gives min(820,
    // 910) and the label's y is 180; one ending at 50 gives min(970, 910) and y is 90.
    const int last = s * (box.top - box.bottom) - line - line / 8;
    const int x = column.left + (column.Width() - surface.TextWidth(text)) / 2;
    surface.Text(x, box.top - s * std::min(below, last), text);
}

void DrawTraces(PageSurface& surface, const PageContext& context, const CSamList& section,
                int index, const ColumnTraces& placed, const gdi::Rect& column,
                const gdi::Rect& box) {
    const PrintSettings& settings = context.doc.m_printSetup;
    const WaveScale scale = WaveScaleOf(context.doc, section, index);
    // The same fallback as in TracePoints, so the arrival index is tested against the number of
    // samples that the trace was built for.
    const int samples = section.m_nSamples > 0 ? section.m_nSamples : 512;
    const int half = ArrivalMarkHalf(surface.OutputKind());
    // Under the bottom-depth label's room the traces end with the column.
    const int traceBottom = settings.bottomDepth ? column.bottom : box.bottom;
    for (const PlacedTrace& trace : placed.traces) {
        const CSamNode* node = section.NodeAt(trace.index);
        // A missing point yields no polyline but does not end the pass: the bottom-depth label may
        // still have to be drawn for it.
        std::vector<QPoint> points =
            node ? TracePoints(*node, section, scale, column, placed.pitch, trace.y)
                 : std::vector<QPoint>{};
        KeepBetween(points, box.top, traceBottom);
        // Without a wave the baseline counts as the trace's lowest point, so the label still has a
        // place to hang from.
        int lowest = Trunc(trace.y);
        if (!points.empty()) {
            gdi::DrawTrace(surface.Painter(), surface.PolylinePoints(points));
            const int arrival = node->m_nArrival;
            if (settings.waveTimeLine && arrival >= 0 && arrival < samples &&
                static_cast<size_t>(arrival) + 1 < points.size()) {
                // Element 0 is the baseline start that TracePoints puts before the samples, so
                // sample n is element n + 1. The size test above covers a display wave shorter
                // than the sample count.
                const QPoint at = points[static_cast<size_t>(arrival) + 1];
                surface.Line(at.x(), at.y() + half, at.x(), at.y() - half);
            }
            const auto [low, high] = std::ranges::minmax(points, {}, &QPoint::y);
            // Lowest on the paper is the smallest y where y grows upward and the largest where it
            // grows downward.
            lowest = surface.Sigma() > 0 ? low.y() : high.y();
        }
        // The first index is the deep end of the range, so the label appears only in a column
        // whose placed traces include that point.
        if (trace.index != section.m_nFirstPoint || !settings.bottomDepth) continue;
        DrawBottomDepth(surface, section, column, box, lowest);
    }
}

}  // namespace

namespace {

// A text's width measured once an axis: laying the labels out asks for
// each one's width many times, and each asking shapes the text anew.
std::function<int(const QString&)> MeasuredOnce(std::function<int(const QString&)> width) {
    // The table sits behind a shared pointer so that copies of the returned function use one
    // table, and so that the const call operator can add to it. Widths are stored by text alone,
    // so the function must not outlive the font it measured with.
    return [width = std::move(width),
            known = std::make_shared<QHash<QString, int>>()](const QString& text) {
        auto found = known->constFind(text);
        if (found == known->cend()) found = known->insert(text, width(text));
        return *found;
    };
}

}  // namespace

int DrawTimeAxis(PageSurface& surface, const CSamList& section, curves::TimeAxisSide side,
                 const gdi::Rect& strip) {
    // All these measures come from the painter's current font, so the caller has to select the
    // axis font first. The ascent is read in device pixels and converted, as the others are
    // already in page units.
    const curves::ValueLabelMetrics labels{
        surface.CharWidth(), surface.TextHeight(),
        MeasuredOnce([&surface](const QString& text) { return surface.TextWidth(text); }),
        surface.PageLength(QFontMetrics(surface.Painter().font()).ascent())};
    const float delay = section.m_fDelay;
    // The axis covers the whole recorded wave from the delay on: a delay of 20 with 512 samples
    // 0.5 apart runs from 20 to 276.
    const curves::AxisDrawing axis =
        curves::TimeAxisGeometry(delay, delay + section.m_nSamples * section.m_fSampleInterval,
                                 side, strip, labels, surface.SmallestTextScale());
    surface.Axis(axis);
    const int s = surface.Sigma();
    int top = strip.top;
    for (const curves::AxisLabel& label : axis.labels)
        if (s * (label.y - top) > 0) top = label.y;
    return top;
}

bool HasPageData(const CSamList* section) {
    return section && section->m_bShown && section->m_nFirstPoint >= 0 &&
           section->m_nLastPoint >= 0 && section->NodeAt(section->m_nFirstPoint) &&
           section->NodeAt(section->m_nLastPoint);
}

std::vector<int> PageSections(const SectionArray& sections, int group, int perPage) {
    std::vector<int> withData;
    for (int i = 0; i < kSectionCount; ++i)
        if (HasPageData(sections[static_cast<size_t>(i)])) withData.push_back(i);
    // Groups count only sections with data, while the result holds their slot numbers. With data
    // in slots 0, 2 and 5 and two per page, group 0 gives {0, 2}, group 1 gives {5} and group 2 is
    // empty.
    std::vector<int> out;
    for (int j = 0; j < perPage; ++j) {
        const long ordinal = static_cast<long>(group) * perPage + j;
        if (ordinal < 0 || ordinal >= static_cast<long>(withData.size())) break;
        out.push_back(withData[static_cast<size_t>(ordinal)]);
    }
    return out;
}

int WaveBoxOffset(int outputKind, const gdi::Rect& page) {
    if (outputKind == kPrinter) return static_cast<int>(160 * TextScaleFor(page, kPrinter));
    return outputKind == kWordPicture ? -90 : -15;
}

WaveColumnRects WaveColumnGeometry(const gdi::Rect& page, int headerBottom, int perPage, int j,
                                   int outputKind, int printMode, int bandHeight) {
    const int sigma = outputKind == kPrinter ? 1 : -1;
    const int c = std::max(1, perPage);
    // H is signed and leads down the page, so adding a share of it moves downward on either kind
    // of surface; where a plain length is needed its absolute value is taken and sigma gives the
    // direction.
    const int W = page.right - page.left, H = BandSpan(page, bandHeight);
    const float u = static_cast<float>(W / 100);
    const int h50 = std::abs(H) / 50;
    const ColumnReach across = PageColumn(page, j, c);
    WaveColumnRects r;
    r.column.left = Trunc(across.left);
    r.column.right = Trunc(across.right);
    r.column.top = headerBottom + H / 20;
    // Leaves room for the foot axis. With a width of 2000 and a height of 3000, h50 is 60 and u is
    // 20: the column ends 80 above the page's bottom and the strip below it takes 60, leaving 20
    // free.
    r.column.bottom = Trunc(page.bottom + sigma * (h50 + u));
    const int offset = WaveBoxOffset(outputKind, page);
    r.box = {r.column.left, r.column.top + offset, r.column.right, r.column.bottom};
    // The time axis band over the box: its top edge toward the page top, its
    // bottom edge on the box, where the ticks stand.
    r.topStrip = {r.column.left, r.column.top + sigma * h50 + offset, r.column.right,
                  r.column.top + offset};
    r.bottomStrip = {r.column.left, r.column.bottom, r.column.right, r.column.bottom - sigma * h50};
    // The signature line of heads 3 and 5 needs room under the column.
    if (printMode == 3 || printMode == 5) r.column.bottom += sigma * (std::abs(H) * 3 / 80);
    return r;
}

WaveScale WaveScaleOf(const CVeltorDoc& doc, const CSamList& section, int index) {
    WaveScale scale;
    // The files carry no scale of their own: the section's mean gain makes a
    // point of average gain draw at its raw size, as on the screen.
    scale.sampleScale = section.m_fMeanGain > 0.0f ? section.m_fMeanGain : 0.0f;
    scale.valueMag = doc.m_nValueZoom;
    // A slot outside the table keeps the default magnification of WaveScale.
    if (index >= 0 && index < kSectionCount)
        scale.intervalMag = doc.m_nSectionSpanZoom[static_cast<size_t>(index)];
    scale.enhance = doc.m_header.m_bWaveEnhance != 0;
    scale.softFilter = doc.m_header.m_bSoftFilter != 0;
    return scale;
}

std::vector<QPoint> TracePoints(const CSamNode& node, const CSamList& section,
                                const WaveScale& scale, const gdi::Rect& column, float pitch,
                                float base) {
    std::vector<QPoint> points;
    const int m = section.m_nSamples > 0 ? section.m_nSamples : 512;
    // The gain is a divisor below, so a zero has to leave here.
    if (!node.HasWave() || node.m_fGain == 0.0f) return points;
    wavetrain::TraceStyle style;
    style.enhance = scale.enhance;
    style.softFilter = scale.softFilter;
    style.filterInterval = section.m_fSampleInterval;
    const std::vector<uint16_t> wave = wavetrain::DisplayWave(node, m, style);
    // Each trace begins at the column's left edge on its own baseline.
    points.reserve(static_cast<size_t>(m) + 1);
    // This extra point shifts the samples by one in the result; DrawTraces relies on that when it
    // places the arrival mark.
    points.emplace_back(column.left, Trunc(base));
    const float s = scale.sampleScale > 0.0f ? scale.sampleScale : node.m_fGain;
    const float f = static_cast<float>(scale.intervalMag);
    for (int t = 0; t < m && t < static_cast<int>(wave.size()); ++t) {
        // Samples are centred on 2048, and a value under it gives a larger y. The gain ratio evens
        // out amplification: a point recorded at twice the section's mean gain is drawn at half
        // its raw size.
        const float v = (2048.0f - wave[static_cast<size_t>(t)]) * s / node.m_fGain;
        const float w = scale.valueMag * v;
        // The product comes before the integer division to keep the precision. The last sample
        // stops just short of the right edge: in a width of 1000 with 512 samples, sample 511 lies
        // at 998.
        const int x = column.left + t * (column.right - column.left) / m;
        // The limit meets the linear part without a step. With a pitch of 40 and f = 5, w = 2048
        // gives 40 * 5 * 2048 / 4096 = 100, and anything larger is held at 40 * 5 / 2 = 100.
        const float y = std::fabs(w) > 2048.0f ? base + (v > 0 ? 1.0f : -1.0f) * pitch * f / 2
                                               : base + pitch * f * w / 4096.0f;
        points.emplace_back(x, Trunc(y));
    }
    return points;
}

void DrawWaveColumn(PageSurface& surface, const PageContext& context, const CSamList& section,
                    int index, int mode, int depthPage, const gdi::Rect& column,
                    const gdi::Rect& box) {
    // Both modes take their places from this one call, so a point stands at the same height as a
    // trace and as a grey cell when the column and depth page are the same.
    const ColumnTraces placed = PlaceTraces(section, context.doc.m_printSetup.decimation,
                                            ColumnDepthScaleOf(context, depthPage, column));
    surface.Painter().setBackgroundMode(Qt::TransparentMode);
    if (mode == 1)
        DrawGreyCells(surface, context, section, index, placed, column);
    else
        DrawTraces(surface, context, section, index, placed, column, box);
}

void DrawColumnDepthAxis(PageSurface& surface, const PageContext& context, int depthPage,
                         const gdi::Rect& column, int axisLeft) {
    const ColumnDepthScale scale = ColumnDepthScaleOf(context, depthPage, column);
    // Written as a negation so that a span that is not a number is turned away along with zero and
    // negative ones.
    if (!(scale.span > 0.0f)) return;
    const gdi::Rect rect{axisLeft, column.top, column.left, scale.AxisBottom()};
    const curves::DepthLabelMetrics labels{
        surface.TextHeight(), [&surface](const QString& text) { return surface.TextWidth(text); },
        DepthLabelReach(context.page.left, axisLeft)};
    surface.Axis(curves::DepthAxisGeometry(scale.span, scale.start, rect, labels));
}

QString SectionCaption(const PageContext& context, const CSamList& section, int index,
                       const QString& separator) {
    const CVeltorDoc& doc = context.doc;
    const int symbols = doc.m_printSetup.tubeSymbols;
    // The view's caption text only switches the aliases on by not being empty; its wording is not
    // used here. If any of these tests fails, the tube pair below is the caption.
    if (!context.sectionCaption.empty() && doc.m_header.m_strModel == kCtFamily && symbols >= 0 &&
        symbols < kAliasTableCount && index >= 0 && index < kSectionCount)
        return toQt(
            doc.m_header.m_strSecAlias[static_cast<size_t>(symbols)][static_cast<size_t>(index)]);
    const char base = symbols == 1 ? 'A' : symbols == 2 ? 'a' : '1';
    // Tube numbers count from 0: tubes 0 and 1 read "1" and "2" with the digit base, "A" and "B"
    // with symbols 1.
    return QString(QChar(base + section.m_nTube1)) + separator +
           QString(QChar(base + section.m_nTube2));
}

namespace {

// A text's row under its top edge, page units: from the top edge to the
// ink's top, the ink's height and the line's (ascent and descent).
struct TextRow {
    int above = 0;
    int ink = 0;
    int line = 0;
};
TextRow TextRowOf(const PageSurface& surface, const QString& text) {
    const QFontMetricsF metrics(surface.Painter().font());
    const QRectF ink = metrics.tightBoundingRect(text);
    // The ink rectangle is relative to the baseline and its top is normally negative: an ascent of
    // 20 with an ink top of -15 leaves 5 above the ink. The ink height is rounded up so that it is
    // not underestimated.
    return {surface.PageLength(qRound(metrics.ascent() + ink.top())),
            surface.PageLength(qCeil(ink.height())), surface.TextHeight()};
}

}  // namespace

void DrawColumnCaption(PageSurface& surface, const PageContext& context, const BodyPlace& place,
                       const CSamList& section, int index, int x, bool timeAxisOnTop,
                       int columnTop) {
    const int s = surface.Sigma();
    const float u = static_cast<float>((context.page.right - context.page.left) / 100);
    int y = Trunc(place.headBottom - s * u);
    if (timeAxisOnTop && surface.OutputKind() == kPrinter) y += 50;
    if (place.captionsOnTop) y = context.page.top;
    const QString caption = SectionCaption(context, section, index, QStringLiteral(" ― "));
    // The caption's line ends a quarter of its ink's height above the
    // column's top, and its ink starts an eighth under the head's bottom
    // line; where the two leave less room, the caption is drawn smaller.
    QPainter& painter = surface.Painter();
    const QFont font = painter.font();
    TextRow row = TextRowOf(surface, caption);
    // The lowest y the caption's top edge may have. On a y-up page with a column top of 2600, a
    // line of 60 and ink of 40 it is 2600 + 60 + 10 = 2670.
    const int lowest = columnTop + s * (row.line + row.ink / 4);
    if (s * (y - lowest) < 0) y = lowest;
    // The highest y allowed under the head. With the head's bottom at 2700 and 10 units of blank
    // above the ink it is 2700 - (5 - 10) = 2705: the blank part of the line may reach past the
    // head's line, the ink may not. It is tested after the lower limit and so wins over it.
    const int highest = place.headBottom - s * (row.ink / 8 - row.above);
    if (!place.captionsOnTop && s * (y - highest) > 0) {
        const int room = s * (place.headBottom - columnTop);
        const int needed = row.ink / 8 - row.above + row.line + row.ink / 4;
        if (room < needed) {
            // Scales by the share of the room available, but not under 0.6. A room of 50 for a
            // needed 65 gives about 0.77. The row is then measured again because the y below
            // depends on the new ink.
            painter.setFont(gdi::ScaledFont(font, std::max(0.6, 1.0 * room / needed)));
            row = TextRowOf(surface, caption);
        }
        y = place.headBottom - s * (row.ink / 8 - row.above);
    }
    surface.Text(x, y, caption);
    // The smaller font is for this caption alone; the caller's font goes back for whatever is
    // drawn next.
    painter.setFont(font);
}

gdi::Rect TraceColumn(const PageContext& context, const WaveColumnRects& r, int s) {
    gdi::Rect column = r.column;
    const int room = std::abs(BandSpan(context.page, context.bandHeight)) * 3 / 80;
    // The clearance is measured from the box's bottom instead of being added to the column's. A
    // column that WaveColumnGeometry has already raised by the same 3/80 for print modes 3 and 5
    // is therefore not raised twice.
    if (context.doc.m_printSetup.bottomDepth && s * (column.bottom - r.box.bottom) < room)
        column.bottom = r.box.bottom + s * room;
    return column;
}

namespace {

void DrawWaveTrainPage(PageSurface& surface, const PageContext& context, int page,
                       const BodyPlace& place) {
    const ColumnPage columns = ColumnPageOf(context, page, context.wavePagesPerSection);
    const gdi::Rect& L = context.page;
    const int W = L.right - L.left;
    const int kind = surface.OutputKind();
    QPainter& painter = surface.Painter();
    ForEachSectionColumn(
        surface, context, columns.shown, place, WaveColumnGeometry,
        [&](size_t j, int index, const CSamList& section, const WaveColumnRects& r) {
            // The font for the time axes has to be set before DrawTimeAxis, which measures its
            // labels with it. Other output kinds keep the font the painter already has.
            if (kind == kPrinter) surface.SelectTimes(-110);
            if (kind == kWordPicture) surface.SelectTimes(60);
            const bool axes = context.uniformDelay[static_cast<size_t>(index)];
            // Without a common delay no time axis is drawn, and the caption then has only the
            // box's top edge to clear.
            int columnTop = r.box.top;
            if (axes) {
                columnTop = DrawTimeAxis(surface, section, curves::TimeAxisSide::Head, r.topStrip);
                DrawTimeAxis(surface, section, curves::TimeAxisSide::Foot, r.bottomStrip);
            }
            const gdi::Rect column = TraceColumn(context, r, surface.Sigma());
            painter.setPen(context.wavePen);
            DrawWaveColumn(surface, context, section, index, 0, columns.depthPage, column, r.box);
            // The wave pen is for the traces only; the depth axis and the caption are drawn in
            // black with the font chosen next.
            painter.setPen(gdi::SolidPen(Qt::black, 1));
            if (kind == kPrinter) surface.SelectTimes(-200);
            if (kind == kWordPicture) surface.SelectTimes(90);
            if (j == 0)
                DrawColumnDepthAxis(surface, context, columns.depthPage, column, L.left + W / 50);
            // The caption starts two fifths into the column: for a column from 1000 to 2000 its x
            // is 1400.
            DrawColumnCaption(surface, context, place, section, index,
                              column.left + (column.right - column.left) * 2 / 5, axes, columnTop);
        });
}

}  // namespace

void PrintWaveTrainPage(PageSurface& surface, const PageContext& context, int page) {
    DrawWaveTrainPage(surface, context, page, PrintBodyPlace(context));
}

BodyPlace WordWaveBodyPlace(const PageContext& context) {
    const float u = static_cast<float>((context.page.right - context.page.left) / 100);
    // Counted from y = 0 and not from the page's top. A width of 2000 gives 20 + 30 = 50, and the
    // columns begin H/20 below that.
    return {Trunc(u + 30), true};
}

void WordWaveTrainPage(PageSurface& surface, const PageContext& context, int page) {
    DrawWaveTrainPage(surface, context, page, WordWaveBodyPlace(context));
}

}  // namespace pages
