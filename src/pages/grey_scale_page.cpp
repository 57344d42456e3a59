// Grey-scale pages and the wave column's grey mode.
#include "pages/grey_scale_page.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "document/veltor_doc.h"
#include "pages/page_surface.h"
#include "pages/section_columns.h"

namespace pages {

namespace {

// Largest off-screen image the printer path makes (a page far larger than
// any paper is drawn straight instead).
constexpr int kMaxBitmapSide = 20000;

// One band of cells over `rows`; runs of one grey merged.
void FillBand(PageSurface& surface, const std::vector<int>& greys, int left, int right,
              const BandRows& rows) {
    // The band is split into as many equal cells as there are greys, and a fill goes out when a
    // run of one grey ends. For greys {10, 10, 200} between 0 and 30 a cell is 10 wide: the change
    // at t = 2 fills 0 to 20 in grey 10, and t = 3 fills 20 to 30 in grey 200.
    const int m = static_cast<int>(greys.size());
    if (m == 0) return;
    const double w = static_cast<double>(right - left) / m;
    int runStart = 0;
    // Goes one past the last cell, because t = m is what ends the last run; the `t < m` test keeps
    // that step from reading beyond the vector.
    for (int t = 1; t <= m; ++t) {
        if (t < m && greys[static_cast<size_t>(t)] == greys[static_cast<size_t>(runStart)])
            continue;
        const int e = greys[static_cast<size_t>(runStart)];
        // Fill takes its last row, not the one past it.
        surface.Fill({Trunc(left + runStart * w), rows.first, Trunc(left + t * w), rows.end - 1},
                     QColor(e, e, e));
        runStart = t;
    }
}

void OutlineHollow(PageSurface& surface, const gdi::Rect& box) { surface.Outline(box, false); }

// Kinds 0 and 1: the columns straight onto the picture.
void DrawGreyPicturePage(PageSurface& surface, const PageContext& context,
                         const ColumnPage& columns, const BodyPlace& place) {
    // Within a column the bands come before the outline, axes and caption, so the fills cannot
    // cover them. `place` is what differs between the print layout and the Word body.
    const gdi::Rect& L = context.page;
    const int W = L.right - L.left;
    const int kind = surface.OutputKind();
    QPainter& painter = surface.Painter();
    ForEachSectionColumn(
        surface, context, columns.shown, place, WaveColumnGeometry,
        [&](size_t j, int index, const CSamList& section, const WaveColumnRects& r) {
            const gdi::Rect column = TraceColumn(context, r, surface.Sigma());
            painter.setPen(context.wavePen);
            DrawWaveColumn(surface, context, section, index, 1, columns.depthPage, column, r.box);
            painter.setPen(gdi::SolidPen(Qt::black, 1));
            if (kind == kWordPicture) surface.SelectTimes(60);
            int columnTop = r.box.top;
            // Where `uniformDelay` is not set for the section there is no time axis, and the
            // caption is placed from the box top instead of the height the axis returns.
            if (context.uniformDelay[static_cast<size_t>(index)])
                columnTop = DrawTimeAxis(surface, section, curves::TimeAxisSide::Head, r.topStrip);
            OutlineHollow(surface, r.box);
            if (kind == kWordPicture) surface.SelectTimes(90);
            if (j == 0)
                DrawColumnDepthAxis(surface, context, columns.depthPage, column, L.left + W / 50);
            DrawColumnCaption(surface, context, place, section, index,
                              column.left + (column.right - column.left) * 2 / 5, false, columnTop);
        });
}

// Kind 2: the bands into an image of a tenth of the page's resolution,
// stretched onto the page; the boxes, axes and captions drawn on the page
// over it, so that they print as sharp lines and searchable texts.
void DrawGreyPrinterPage(PageSurface& surface, const PageContext& context,
                         const std::vector<int>& shown, int depthPage) {
    // Two passes over the same sections: the bands into the image, then frames and texts over the
    // stretched result. `wave` is column 0 of the wave-train layout and supplies vertical places;
    // the sides of a column come from GreyColumnGeometry in both passes, which keeps the bands
    // inside their boxes.
    const gdi::Rect& P = context.page;
    const int c = context.sectionsPerPage;
    const WaveColumnRects wave = WaveColumnGeometry(P, context.HeaderBottom(), c, 0, kPrinter,
                                                    context.printMode, context.bandHeight);
    const gdi::Rect area = GreyImageArea(P, TraceColumn(context, wave, 1));
    const gdi::Rect pixels = GreyImagePixels(area, area);
    if (pixels.Width() <= 0 || pixels.Height() <= 0 || pixels.Width() > kMaxBitmapSide ||
        pixels.Height() > kMaxBitmapSide)
        return;
    // A new QImage holds undefined pixels, so the white fill is needed for the gaps between
    // columns and for points without a band.
    QImage image(pixels.Width(), pixels.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends this painter before drawImage reads the image.
        QPainter painter(&image);
        PageSurface bitmap(painter, gdi::TwipsMapper(1440, 1440), kPictureFile);
        for (size_t j = 0; j < shown.size(); ++j) {
            const int index = shown[j];
            // From here the column is in image pixels with y down. Its sides lie whole multiples
            // of the divisor from `area.left`, so the division leaves no remainder and the
            // stretched bands meet the frame drawn later.
            const gdi::Rect column = GreyImagePixels(
                area, GreyColumnGeometry(P, wave, area, c, static_cast<int>(j)).column);
            DrawWaveColumn(bitmap, context, *context.sections[static_cast<size_t>(index)], index, 1,
                           depthPage, column, column);
        }
    }
    // Stretched onto the area's corners exactly, not onto a QRect's pixels.
    QPainter& painter = surface.Painter();
    painter.drawImage(QRectF(QPointF(surface.Map(area.left, area.top)),
                             QPointF(surface.Map(area.right, area.bottom))),
                      image);

    const BodyPlace place = PrintBodyPlace(context);
    const int W = P.right - P.left;
    for (size_t j = 0; j < shown.size(); ++j) {
        const int index = shown[j];
        const CSamList& section = *context.sections[static_cast<size_t>(index)];
        const WaveColumnRects r = GreyColumnGeometry(P, wave, area, c, static_cast<int>(j));
        // Saved per column, so that the pen and font set for one section do not carry over into
        // the next.
        painter.save();
        painter.setPen(gdi::SolidPen(Qt::black, 1));
        OutlineHollow(surface, r.box);
        surface.SelectTimes(-110);
        const bool axis = context.uniformDelay[static_cast<size_t>(index)];
        const int columnTop =
            axis ? DrawTimeAxis(surface, section, curves::TimeAxisSide::Head, r.topStrip)
                 : r.box.top;
        surface.SelectTimes(-200);
        if (j == 0) DrawColumnDepthAxis(surface, context, depthPage, r.column, P.left + W / 50);
        DrawColumnCaption(surface, context, place, section, index,
                          r.column.left + r.column.Width() * 2 / 5, axis, columnTop);
        painter.restore();
    }
}

}  // namespace

// Rounds a grey to one of n levels a step of r / (n - 1) apart, with the bounds at odd multiples
// of half a step. With 0 to 255 and 4 levels the bounds are 42, 127 and 212 and the results 0, 85,
// 170 and 255. With 50 to 250 and 3 levels a grey of 60 gives 150, since it lies between the
// bounds 50 and 150.
int GreyLevel(int grey, int lower, int upper, int levels) {
    const int n = std::max(2, levels);
    const int r = upper - lower;
    const int twice = 2 * n - 2;
    if (grey >= 0 && grey < r / twice) return lower;
    // The levels between the two outer ones; with two levels the loop does not run and r / 2 alone
    // divides lower from upper.
    for (int j = 1; j < n - 1; ++j)
        if (grey >= (2 * j - 1) * r / twice && grey < (2 * j + 1) * r / twice)
            return lower + j * r / (n - 1);
    if (grey >= (2 * n - 3) * r / twice && grey <= 256) return upper;
    return grey;
}

// The grey falls from `upper` as the sample grows. With bounds 0 and 255 and sampleScale equal to
// gain, a sample of 0 gives 255 and one of 2048 gives 255 - 127.5, cut to 127. The clamp keeps the
// result usable as an index into the 256-entry level table.
int LevelModeGrey(int value, float sampleScale, float gain, int lower, int upper) {
    if (gain == 0.0f) return -1;
    const double e = upper - static_cast<double>(upper - lower) * value * sampleScale /
                                 (static_cast<double>(gain) * 4096.0);
    return std::clamp(Trunc(e), 0, 255);
}

// Here a larger sample gives a lighter grey, the reverse of level mode, and 20 units of offset
// darken by the full span. With bounds 0 and 255 a sample of 2048 gives 255 at offset 0, 128 at
// offset 10 and 0 at offset 20. The products are formed in long long, so a large offset does not
// overflow int.
int LinearGrey(int value, int offset, int lower, int upper) {
    const long long shift = static_cast<long long>(offset) * 4096 / 20;
    const long long e = upper - ((shift - value + 2048) * (upper - lower)) / 4096;
    return static_cast<int>(std::clamp<long long>(e, 0, 255));
}

namespace {

// GreyLevel of every grey the level mode gives (0..255) for one set of
// bounds, made once: the pages draw thousands of waves with the same.
class GreyLevelTable {
public:
    // Rebuilds the table when a bound or the level count differs from the last call. The caller
    // gets a reference to the one array, so a later call with other values changes what an earlier
    // reference shows.
    const std::array<int, 256>& For(int lower, int upper, int levels) {
        if (!filled_ || lower != lower_ || upper != upper_ || levels != levels_) {
            for (int grey = 0; grey < 256; ++grey)
                table_[static_cast<size_t>(grey)] = GreyLevel(grey, lower, upper, levels);
            lower_ = lower, upper_ = upper, levels_ = levels;
            filled_ = true;
        }
        return table_;
    }

private:
    std::array<int, 256> table_;
    int lower_ = 0, upper_ = 0, levels_ = 0;
    bool filled_ = false;
};

}  // namespace

// Turns a point's samples into greys by one of two routes: linear mode shifts them by an offset,
// level mode scales them by the gain and looks the result up in the graded table. The table is
// kept per thread, so threads do not share its rebuilds.
std::vector<int> PointGreys(const CVeltorDoc& doc, const CSamList& section, int index,
                            const CSamNode& node, int clarity) {
    thread_local GreyLevelTable levelTable;
    std::vector<int> greys;
    const int m = section.m_nSamples > 0 ? section.m_nSamples : 512;
    if (!node.HasWave()) return greys;
    const bool linear = doc.m_bTraceOption;
    const WaveScale scale = WaveScaleOf(doc, section, index);
    // Without a positive common scale the point's own gain is used; it then cancels against the
    // gain LevelModeGrey divides by.
    const float s = scale.sampleScale > 0.0f ? scale.sampleScale : node.m_fGain;
    if (!linear && node.m_fGain == 0.0f) return greys;
    const int lower = doc.m_nGreyLow[0], upper = doc.m_nGreyHigh[0];
    // The same floor as in SettleGreyLevels, repeated because `doc` is const here and may come in
    // unsettled.
    const int levels = std::max(2, doc.m_nTraceLimit);
    const std::array<int, 256>& graded = levelTable.For(lower, upper, levels);
    int offset = doc.m_nSpanZoom == 0 ? 0 : scale.intervalMag;
    greys.reserve(static_cast<size_t>(m));
    for (int t = 0; t < m; ++t) {
        // Samples past the stored wave count as the midline 2048, so the band still has m cells
        // and keeps its width.
        const int x = t < node.m_pWave.size() ? node.m_pWave[t] : 2048;
        // Magnified about the midline and cut to the sample range: at valueMag 2, 2148 becomes
        // 2248, while 3500 would become 4952 and is held at 4095.
        const int value = std::clamp((x - 2048) * scale.valueMag + 2048, 0, 4095);
        if (linear) {
            // Added once, at the arrival, and kept for the samples after it; an arrival outside 0
            // to m - 1 leaves the whole band without clarity.
            if (t == node.m_nArrival) offset += clarity;
            greys.push_back(LinearGrey(value, offset, lower, upper));
        } else {
            // 0..255: the gain is not 0 here.
            const int grey = LevelModeGrey(value, s, node.m_fGain, lower, upper);
            greys.push_back(graded[static_cast<size_t>(grey)]);
        }
    }
    return greys;
}

// Changes the document itself, and in level mode alone; a linear-mode document keeps its count.
void SettleGreyLevels(CVeltorDoc& doc) {
    if (!doc.m_bTraceOption && doc.m_nTraceLimit < 2) doc.m_nTraceLimit = 2;
}

// Walks the n + 1 edges around n traces. For y = 100, 110, 140 with pitch and step 10 the reach is
// 15: the first two share the edge 105, the gap of 30 is split at 115 and 135, and the ends fall
// at 95 and 145, giving rows 95 to 105, 105 to 115 and 135 to 145.
std::vector<BandRows> GreyBandRows(const ColumnTraces& placed) {
    const std::vector<PlacedTrace>& traces = placed.traces;
    const size_t n = traces.size();
    const float half = std::fabs(placed.pitch) / 2;
    const float reach = 1.5f * std::max(std::fabs(placed.pitch), placed.step);
    // Edge k lies between trace k - 1 and trace k; a skipped depth splits
    // it into the end of one band and the start of the next.
    std::vector<BandRows> rows(n);
    for (size_t k = 0; k <= n; ++k) {
        const float* above = k > 0 ? &traces[k - 1].y : nullptr;
        const float* below = k < n ? &traces[k].y : nullptr;
        // The direction comes from the two neighbours where both exist, and from the sign of the
        // pitch at the outer ends.
        const float direction = above && below ? (*below > *above ? 1.0f : -1.0f)
                                               : (placed.pitch < 0.0f ? -1.0f : 1.0f);
        int endOfAbove = 0, startOfBelow = 0;
        if (above && below && std::fabs(*below - *above) <= reach) {
            endOfAbove = startOfBelow = static_cast<int>(std::lround((*above + *below) / 2));
        } else {
            if (above) endOfAbove = static_cast<int>(std::lround(*above + direction * half));
            if (below) startOfBelow = static_cast<int>(std::lround(*below - direction * half));
        }
        if (above) rows[k - 1].end = endOfAbove;
        if (below) rows[k].first = startOfBelow;
    }
    // Downward on the page the band runs from its first edge to its last;
    // on a y-up page the other way round, still excluding its lower
    // neighbour's shared edge.
    for (BandRows& band : rows)
        if (band.first > band.end) band = {band.end + 1, band.first + 1};
    // Rows are now half-open whichever way y runs. For y = 110, 100 with pitch -10 the edges 115,
    // 105, 95 become 106 to 116 and 96 to 106, so row 105 belongs to the second band alone.
    return rows;
}

void DrawGreyCells(PageSurface& surface, const PageContext& context, const CSamList& section,
                   int index, const ColumnTraces& placed, const gdi::Rect& column) {
    CVeltorDoc& doc = context.doc;
    SettleGreyLevels(doc);
    const std::vector<BandRows> rows = GreyBandRows(placed);
    for (size_t k = 0; k < placed.traces.size(); ++k) {
        const CSamNode* node = section.NodeAt(placed.traces[k].index);
        // Rows are worked out before nodes are looked up, so a missing node leaves its own band
        // blank without widening its neighbours.
        if (!node || rows[k].end <= rows[k].first) continue;
        const std::vector<int> greys =
            PointGreys(doc, section, index, *node, doc.m_printSetup.greyClarity);
        FillBand(surface, greys, column.left, column.right, rows[k]);
    }
}

// On a page from 0 to 11906 the width is 11816, cut to 11810, so the image spans 30 to 11840 and
// is exactly 1181 pixels wide.
gdi::Rect GreyImageArea(const gdi::Rect& page, const gdi::Rect& traces) {
    const int d = kGreyBitmapDivisor;
    const int left = page.left + 30;
    const int width = (page.right - 20) - (page.left + 20) - 50;
    return {left, traces.top, left + width / d * d, traces.bottom};
}

// For the same page and 3 columns, first is 661, u is 119 and width about 3607.3. Column 0 would
// span 661 to 4268.3 and is moved to 660 to 4260, which are pixels 63 and 423 counted from the
// area's left at 30.
WaveColumnRects GreyColumnGeometry(const gdi::Rect& page, const WaveColumnRects& wave,
                                   const gdi::Rect& area, int perPage, int j) {
    const int d = kGreyBitmapDivisor;
    // Page x on the image's pixel grid, toward the image's left.
    const auto x = [&](double at) { return area.left + Trunc((at - area.left) / d) * d; };
    const int W = page.right - page.left;
    const int c = std::max(1, perPage);
    const double first = page.left + W / 18;
    const double u = W / 100;
    const double width = (area.right - first - c * u) / c;
    WaveColumnRects r;
    r.column = {x(first + j * (width + u)), area.top, x(first + j * (width + u) + width),
                area.bottom};
    r.box = {r.column.left, wave.box.top, r.column.right, wave.box.bottom};
    r.topStrip = {r.box.left, wave.topStrip.top, r.box.right, wave.topStrip.bottom};
    return r;
}

// Expects page y to run up: subtracting from `area.top` turns it over, so the area's top left
// corner becomes pixel 0, 0.
gdi::Rect GreyImagePixels(const gdi::Rect& area, const gdi::Rect& rect) {
    const int d = kGreyBitmapDivisor;
    return {(rect.left - area.left) / d, (area.top - rect.top) / d, (rect.right - area.left) / d,
            (area.top - rect.bottom) / d};
}

void PrintGreyScalePage(PageSurface& surface, const PageContext& context, int page) {
    const ColumnPage columns = ColumnPageOf(context, page, context.wavePagesPerSection);
    if (surface.OutputKind() == kPrinter)
        DrawGreyPrinterPage(surface, context, columns.shown, columns.depthPage);
    else
        DrawGreyPicturePage(surface, context, columns, PrintBodyPlace(context));
}

// Takes the picture route whatever the output kind, unlike the print layout.
void WordGreyScalePage(PageSurface& surface, const PageContext& context, int page) {
    DrawGreyPicturePage(surface, context, ColumnPageOf(context, page, context.wavePagesPerSection),
                        WordWaveBodyPlace(context));
}

}  // namespace pages
