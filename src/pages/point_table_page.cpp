// Point-table pages.
#include "pages/point_table_page.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "drawing/trace_render.h"
#include "drawing/wide_trace.h"
#include "model/point_readings.h"
#include "pages/page_columns.h"
#include "pages/page_surface.h"
#include "pages/section_columns.h"
#include "platform/numbers.h"

namespace pages {

namespace {

constexpr int kRows = 30;

// The share of its row a small wave may swing to either side of its
// middle, at the default interval magnification (5): a tenth of the row
// stays clear between two neighbours.
constexpr double kRowSwing = 0.45;
constexpr double kDefaultIntervalMag = 5.0;

// The small waves of the rows in the wave area, each inside its own row: a
// full-scale sample swings kRowSwing of the row at the default
// magnification, proportionally more or less at another, and never beyond
// kRowSwing.
void DrawPointWaves(PageSurface& surface, const PageContext& context, const CSamList& section,
                    int index, const std::vector<int>& rows, const gdi::Rect& area) {
    const WaveScale scale = WaveScaleOf(context.doc, section, index);
    const int m = section.m_nSamples > 0 ? section.m_nSamples : 512;
    const double h = static_cast<double>(area.bottom - area.top) / kRows;
    const double reach = std::fabs(h) * kRowSwing;
    const double swing = h * kRowSwing * scale.intervalMag / kDefaultIntervalMag;
    wavetrain::TraceStyle style;
    style.enhance = scale.enhance;
    style.softFilter = scale.softFilter;
    style.filterInterval = section.m_fSampleInterval;
    for (size_t r = 0; r < rows.size(); ++r) {
        const CSamNode* node = section.NodeAt(rows[r]);
        if (!node || !node->HasWave() || node->m_fGain == 0.0f) continue;
        const std::vector<uint16_t> wave = wavetrain::DisplayWave(*node, m, style);
        const double base = area.top + h * (static_cast<double>(r) + 0.5);
        const double s = scale.sampleScale > 0.0f ? scale.sampleScale : node->m_fGain;
        std::vector<QPoint> points;
        points.reserve(wave.size() + 1);
        // Each row's wave begins at the area's left edge on its own baseline.
        points.emplace_back(area.left, Trunc(base));
        for (int t = 0; t < m && t < static_cast<int>(wave.size()); ++t) {
            const double w =
                scale.valueMag * (2048.0 - wave[static_cast<size_t>(t)]) * s / node->m_fGain;
            const double y = base + std::clamp(swing * w / 2048.0, -reach, reach);
            points.emplace_back(area.left + t * (area.right - area.left) / m, Trunc(y));
        }
        gdi::DrawTrace(surface.Painter(), surface.PolylinePoints(points));
    }
}

// The depth, travel time and velocity of each row.
std::vector<std::vector<QString>> PointRowTexts(const CSamList& section,
                                                const std::vector<int>& rows) {
    std::vector<std::vector<QString>> texts;
    for (const int row : rows) texts.push_back(PointValueTexts(section, row));
    return texts;
}

// A row's texts stand with their top edge this share of the row below its
// top (DrawPointValues).
constexpr double kValueTop = 0.375;

// Where the widest of the rows' texts would run into the next third of the
// area (narrow columns of many sections a page), or their figures would
// reach the next row or the box's bottom rule (a row is lower on a page on
// its side), the painter's font is made smaller: no figure of one column
// touches the next, and each stays inside its row, a twentieth of the row
// clear of its lower edge.
void FitPointValues(const PageSurface& surface, const std::vector<std::vector<QString>>& texts,
                    const gdi::Rect& area) {
    int widest = 0;
    for (const std::vector<QString>& row : texts)
        for (const QString& text : row) widest = std::max(widest, surface.TextWidth(text));
    const int width = area.right - area.left;
    const int room = Trunc(width * (1 / 3.0 - 0.025)) - surface.TextWidth(QStringLiteral("0")) / 2;
    QPainter& painter = surface.Painter();
    double scale = widest > room && room > 0 ? static_cast<double>(room) / widest : 1.0;
    // Figures have no descent: their ink ends on the baseline, the ascent
    // under the text's top edge.
    const double row = std::abs(area.bottom - area.top) / static_cast<double>(kRows);
    const int ascent = surface.PageLength(QFontMetrics(painter.font()).ascent());
    const double below = row * (1.0 - kValueTop - 0.05);
    if (ascent > below && below > 0) scale = std::min(scale, below / ascent);
    // A picture's aliased figures lose their strokes below the smallest
    // picture text; its columns are laid out to hold them in that size.
    scale = std::max(scale, surface.SmallestTextScale());
    if (scale < 1.0) painter.setFont(gdi::ScaledFont(painter.font(), scale));
}

// The rows' texts, each in its third of the area, in the painter's font.
void DrawPointValues(PageSurface& surface, const std::vector<std::vector<QString>>& texts,
                     const gdi::Rect& area) {
    const double h = static_cast<double>(area.bottom - area.top) / kRows;
    const int width = area.right - area.left;
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setPen(Qt::black);
    for (size_t r = 0; r < texts.size(); ++r)
        for (int k = 0; k < 3; ++k)
            surface.Text(Trunc(area.left + width * (k / 3.0 + 0.025)),
                         Trunc(area.top + h * (static_cast<double>(r) + kValueTop)),
                         texts[r][static_cast<size_t>(k)]);
    painter.restore();
}

// The font of a column's time axis, heads and figures: the time axes' on
// the printer and the Word pictures. Picture files keep the head's font
// (0), but its tall line does not fit the half-high rows of four and six
// a page (two rows of columns), where a sans serif's figures small enough
// lose strokes ("6" its bowl): there the figures take Times New Roman of
// character height 11, as high as those rows leave room for.
int PointFigureFontHeight(int kind, int perPage) {
    if (kind == kPrinter) return -110;
    if (kind == kWordPicture) return 60;
    return perPage >= 4 ? -11 : 0;
}

// The point index of row 0 of depth page 0.
int RowStart(const CSamList& section, int decimation) {
    const int s = decimation + 1;
    const int first = section.m_nFirstPoint, last = section.m_nLastPoint;
    const int count = last == -1 ? 0 : std::max(0, last - first + 1);
    return std::min(last + count % s, section.GetCount() - 1);
}

}  // namespace

int PointTableRowCount(const CSamList& section, int decimation) {
    const int start = RowStart(section, decimation);
    const int first = std::max(0, section.m_nFirstPoint);
    if (section.GetCount() == 0 || start < first) return 0;
    return (start - first) / (decimation + 1) + 1;
}

std::vector<int> PointTableRows(const CSamList& section, int depthPage, int decimation, int rows) {
    std::vector<int> out;
    const int points = section.GetCount();
    if (points == 0) return out;
    const int s = decimation + 1;
    const int first = section.m_nFirstPoint;
    const int start = RowStart(section, decimation);
    for (int r = 0; r < rows; ++r) {
        const long i = start - static_cast<long>(s) * depthPage * rows - static_cast<long>(s) * r;
        if (i < first || i > points - 1 || i < 0) break;
        out.push_back(static_cast<int>(i));
    }
    return out;
}

PointColumnRects PointColumnGeometry(const gdi::Rect& page, int headerBottom, int perPage, int j,
                                     int outputKind, int printMode, int bandHeight) {
    const int sigma = outputKind == kPrinter ? 1 : -1;
    const int c = std::max(1, perPage);
    const int W = page.right - page.left, H = BandSpan(page, bandHeight);
    const float u = static_cast<float>(W / 100);
    const int h50 = std::abs(H) / 50;
    if (outputKind == kPictureFile && c >= 4) {
        // Side by side, four or six columns leave a picture's values and
        // heads thirds of 68 pixels, too narrow for three figures and for
        // "(km/s)" in the smallest legible text: the columns stand in two
        // rows, each as on a page of two or three, its head and bands of
        // the whole page's size, the two wave areas equally high (the
        // lower row's head line h50 nearer the page top than the middle).
        const int perRow = (c + 1) / 2;
        const int middle = (page.bottom + headerBottom - sigma * h50) / 2;
        const bool lower = j >= perRow;
        const gdi::Rect row = {page.left, lower ? middle : page.top, page.right,
                               lower ? page.bottom : middle};
        return PointColumnGeometry(row, lower ? middle + sigma * h50 : headerBottom, perRow,
                                   j % perRow, outputKind, printMode, H);
    }
    const ColumnReach across = PageColumn(page, j, c);
    const int x0 = Trunc(across.left);
    const int x1 = Trunc(across.right);
    const int top = headerBottom + H / 20;
    const int bottom = Trunc(page.bottom + sigma * (h50 + u));
    // Six columns a page leave the values three fifths of theirs, the room
    // three figures need side by side in the page's figure font; a
    // picture's three a row leave them 55 %, the room of its heads.
    const double waves = c >= 6 ? 0.4 : outputKind == kPictureFile && c >= 3 ? 0.45 : 0.6;
    const int split = Trunc(across.left + waves * (across.right - across.left));
    const int offset = WaveBoxOffset(outputKind, page);
    PointColumnRects r;
    r.waves = {x0, top, split, bottom};
    r.values = {split, top, x1, bottom};
    r.box = {x0, top + sigma * h50 + offset, x1, bottom};
    // The time axis band inside the box's top: its top edge on the box's,
    // its ticks on the rule under it.
    r.strip = {x0, r.box.top, split, top + offset};
    r.headerBottom = top - sigma * (r.box.top - top) / 10;
    r.rowHead = headerBottom;
    if (printMode == 3 || printMode == 5) r.waves.bottom += sigma * (std::abs(H) * 3 / 80);
    return r;
}

std::vector<QString> PointValueTexts(const CSamList& section, int pointIndex) {
    const CSamNode* node = section.NodeAt(pointIndex);
    const CSamNode* reference = section.GetNode(section.m_nLastPoint);
    if (!node || !reference) return {QString(), QString(), QString()};
    const PointReadings readings = ReadingsOf(section, pointIndex);
    return {toQt(platform::formatC(
                "%.2f", static_cast<double>(node->m_fSourDepth - reference->m_fSourDepth))),
            toQt(ReadingText(readings.time, "%.1f")), toQt(ReadingText(readings.velocity, "%.3f"))};
}

namespace {

void DrawPointTablePage(PageSurface& surface, const PageContext& context, int page,
                        const BodyPlace& place) {
    const ColumnPage columns = ColumnPageOf(context, page, context.pointPagesPerSection);
    const int kind = surface.OutputKind();
    const int decimation = context.doc.m_printSetup.decimation;
    QPainter& painter = surface.Painter();
    ForEachSectionColumn(
        surface, context, columns.shown, place, PointColumnGeometry,
        [&](size_t, int index, const CSamList& section, const PointColumnRects& r) {
            const std::vector<int> rows =
                PointTableRows(section, columns.depthPage, decimation, kRows);
            const std::vector<std::vector<QString>> values = PointRowTexts(section, rows);
            const QFont headFont = painter.font();
            if (const int figures = PointFigureFontHeight(kind, context.sectionsPerPage))
                surface.SelectTimes(figures);
            // From three sections a page on, the time axis and the figures
            // share a font on the printer and in Word pictures: where the
            // figures have to be smaller, so is it. A picture file's axis
            // keeps the head's font, as the wave pages' do, however small
            // the values come: where two figures do not stand beside the
            // unit in it, the unit takes a row of its own (DrawTimeAxis).
            if (context.sectionsPerPage >= 3) FitPointValues(surface, values, r.values);
            const bool axis = context.uniformDelay[static_cast<size_t>(index)];
            int columnTop = r.box.top;
            if (axis) {
                const QFont valuesFont = painter.font();
                if (kind == kPictureFile) painter.setFont(headFont);
                columnTop = DrawTimeAxis(surface, section, curves::TimeAxisSide::Head, r.strip);
                painter.setFont(valuesFont);
                surface.Line(r.strip.left, r.strip.bottom, r.strip.right, r.strip.bottom);
            }
            painter.setPen(context.wavePen);
            DrawPointWaves(surface, context, section, index, rows, r.waves);
            painter.setPen(gdi::SolidPen(Qt::black, 1));
            if (context.sectionsPerPage < 3) {
                if (kind == kPrinter) surface.SelectTimes(-180);
                if (kind == kWordPicture) surface.SelectTimes(80);
            }
            // Picture files write the heads and the caption in the head's font.
            const QFont figureFont = painter.font();
            if (kind == kPictureFile) painter.setFont(headFont);
            static const char* const kHeads[3] = {"深度\n(m)", "声时\n(us)", "声速\n(km/s)"};
            const int width = r.values.right - r.values.left;
            std::vector<std::pair<gdi::Rect, QString>> heads;
            for (int k = 0; k < 3; ++k) {
                const int x = r.values.left + k * width / 3;
                const int next = k == 2 ? r.values.right : r.values.left + (k + 1) * width / 3;
                surface.Line(x, r.box.top, x, r.values.bottom);
                heads.push_back({{x + 1, r.box.top, next - 1, r.headerBottom}, toQt(kHeads[k])});
            }
            surface.CellTextRow(heads, true);
            surface.Line(r.values.left, r.headerBottom, r.values.right, r.headerBottom);
            painter.setFont(figureFont);
            if (context.sectionsPerPage < 3) FitPointValues(surface, values, r.values);
            DrawPointValues(surface, values, r.values);
            if (kind == kPrinter) surface.SelectTimes(-200);
            if (kind == kWordPicture) surface.SelectTimes(90);
            if (kind == kPictureFile) painter.setFont(headFont);
            DrawColumnCaption(surface, context, {r.rowHead, place.captionsOnTop}, section, index,
                              r.waves.left + (r.waves.right - r.waves.left) * 2 / 3, axis,
                              columnTop);
        });
}

}  // namespace

void PrintPointTablePage(PageSurface& surface, const PageContext& context, int page) {
    DrawPointTablePage(surface, context, page, PrintBodyPlace(context));
}

void WordPointTablePage(PageSurface& surface, const PageContext& context, int page) {
    // The columns' top T + H/20 + H/50.
    const gdi::Rect& P = context.page;
    DrawPointTablePage(surface, context, page, {P.top + (P.bottom - P.top) / 50, true});
}

}  // namespace pages
