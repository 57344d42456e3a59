/*
 * Paints one section's analysed points as a stack of waveforms with time and depth rulers and
 * stores the picture as a PNG. RenderSectionPng checks the slot, the section and the path, has
 * RowsOf turn the analysed range into row geometry, lets Draw paint into an image and hands the
 * encoded bytes to the file writer. RowsOf and Draw take the note on unpicked points from the same
 * helpers, so the room left for it and the text drawn agree. Draw relies on rows filled by a
 * RowsOf that returned true for the same section.
 */
#include "views/upload_section_picture.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/judgeable_section.h"
#include "drawing/gdi_adapter.h"
#include "drawing/qt_text.h"
#include "drawing/trace_render.h"
#include "platform/atomic_write.h"
#include "platform/numbers.h"

namespace sectionpicture {

namespace {

constexpr int kTitleFontHeight = 35;
constexpr int kRulerFontHeight = 16;
constexpr int kNoteFontHeight = 16;
constexpr int kDepthMajorMetres = 5;

QString Times() { return QStringLiteral("Times New Roman"); }

int Floor(double v) { return static_cast<int>(std::floor(v)); }

// The note on the section's points without a pick; empty when all are
// picked. It wraps in the plot's width from its top-left corner; the traces
// start a few pixels under its last line.
constexpr int kNoteFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kNoteGap = 4;
QString UnpickedNote(const CSamList& section) {
    return toQt(UnpickedPointsNote(TubePairName(section), section.CountUnpickedPoints()));
}
QFont NoteFont() { return gdi::Font(QStringLiteral("宋体"), kNoteFontHeight); }
QRect NoteArea() {
    return {kPlotLeft + 2, kPlotTop + 2, kPlotRight - kPlotLeft - 4, kPlotBottom - kPlotTop - 4};
}
// Measures with the font, area and flags that Draw uses for the text; a change to one of them
// there must be made here too, or the traces run into the note.
QRect NoteRect(const QString& note) {
    return QFontMetrics(NoteFont()).boundingRect(NoteArea(), kNoteFlags, note);
}

struct Ruler {
    int left, top, right, bottom;
};

struct RulerLabel {
    int x = 0;
    int y = 0;
    QString text;
};

// The unit's x: its own place, or after the last label when that one
// reaches it; where the unit then would pass the picture's edge, the last
// label is left out instead.
int PlaceUnit(std::vector<RulerLabel>& labels, int x, const QString& unit,
              const QFontMetrics& metrics) {
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    while (!labels.empty()) {
        const RulerLabel& last = labels.back();
        const int right = last.x + metrics.horizontalAdvance(last.text);
        // The last label ends a blank or more before x: the unit keeps its place. Otherwise it
        // moves behind that label, or, if it would not fit there, the label is dropped and the one
        // before it is tested.
        if (right + space <= x) break;
        if (right + space + metrics.horizontalAdvance(unit) <= kWidth - 2) return right + space;
        labels.pop_back();
    }
    return x;
}

// The left of `label` centred on the tick at x, moved in as far as the
// picture's edges need.
int CentredOn(double x, const QString& label, const QFontMetrics& metrics) {
    const int width = metrics.horizontalAdvance(label);
    // std::clamp needs its lower bound not above the upper one, so a label may be at most 558 px
    // wide.
    return std::clamp(static_cast<int>(std::lround(x - width / 2.0)), 2, kWidth - 2 - width);
}

// A time ruler from S (us) at the plot's left to S + span at its right.
void DrawTimeRuler(QPainter& painter, const Ruler& box, bool upper, double start, double span) {
    // Written as a negation so that a NaN span is turned away as well.
    if (!(span > 0)) return;
    painter.setFont(gdi::Font(Times(), kRulerFontHeight));
    const QFontMetrics metrics(painter.font());
    const double c = metrics.averageCharWidth();
    const int r = static_cast<int>(std::ceil(3 * c));
    const int W = box.right - box.left;
    const int h = box.bottom - box.top;
    const TimeSteps steps = StepsOf(span);
    const double M = steps.major, m = steps.minor;
    // With a start of 30 and a span of 250 the steps are 100 and 20: the first major tick is at
    // 100, the first minor one at 40, and x for 100 is 45 + 70 * 204.8 / 100, about 188.
    const double firstMajor = (std::floor(start / M) + 1) * M;  // smallest k M above S, k >= 1
    const double firstMinor = start <= 0 ? 0 : std::ceil(start / m) * m;
    const double PM = W * M / span;
    const double Pm = W * m / span;

    std::vector<RulerLabel> labels;
    if (span / M - 1 > 0) {
        // firstMajor is at most one step above the start, so with k below span / M - 1 each major
        // tick stays inside the span. For a span of 250 that is k = 0 and 1.
        for (int k = 0; k < span / M - 1; ++k) {
            const double v = firstMajor + k * M;
            const double x = box.left + (firstMajor - start) * PM / M + k * PM;
            const QString label = toQt(platform::formatC("%.0f", v));
            const int t = std::max(4, static_cast<int>(label.size()));  // characters of "%4.0f"
            const int xi = static_cast<int>(x);
            if (upper) {
                gdi::LineTo(painter, {xi, box.bottom - h / 3}, {xi, box.bottom});
                // The tick is drawn in any case, the label only when its estimated right end stays
                // clear of the r pixels kept at the right for the unit.
                if (x - 4 * Pm / 3 + (t + 2) * c <= box.right - r)
                    labels.push_back({CentredOn(xi, label, metrics), box.top, label});
            } else {
                // Ticks of the lower ruler hang from its top edge and those of the upper one stand
                // on its bottom edge, so both start at the plot's border.
                gdi::LineTo(painter, {xi, box.bottom - 2 * h / 3}, {xi, box.top});
                if (x - 1.5 * Pm + (t + 2) * c <= box.right - r)
                    labels.push_back({CentredOn(xi, label, metrics), box.bottom - h / 2, label});
            }
        }
    }
    // Minor ticks two pixels apart or less would merge into a bar; they are left out, and the unit
    // with them.
    if (Pm > 2) {
        for (int j = 0; j <= span / m; ++j) {
            const double x = box.left + (firstMinor - start) * Pm / m + j * Pm;
            const int xi = static_cast<int>(x);
            if (upper) {
                gdi::LineTo(painter, {xi, box.bottom - h / 6}, {xi, box.bottom});
                // A span of exactly 100 has a major step of 100, so the loop above draws nothing.
                // The minor ticks carry the figures instead: 20.0, 40.0 and so on from a start of
                // 0, without the first tick at the edge.
                if (span / M <= 1 && j > 0) {
                    const QString label = toQt(platform::formatC("%.1f", firstMinor + j * m));
                    labels.push_back({CentredOn(xi, label, metrics), box.top - 10, label});
                }
            } else {
                gdi::LineTo(painter, {xi, box.top + h / 6}, {xi, box.top});
            }
        }
        const QString unit = QStringLiteral("us");
        const int unitX = upper ? static_cast<int>(box.right - PM / 4 - 10) : box.right - r - 10;
        const int unitY = upper ? box.top : box.bottom - h / 2;
        gdi::TextOut(painter, PlaceUnit(labels, unitX, unit, metrics), unitY, unit);
    }
    // Drawn last, because PlaceUnit may still have removed labels from the end.
    for (const RulerLabel& label : labels) gdi::TextOut(painter, label.x, label.y, label.text);
}

// Depth ticks every metre (labelled every 5 m) over the range's depths.
void DrawDepthRuler(QPainter& painter, const Ruler& box, double span) {
    if (!(span > 0)) return;
    const double H = box.bottom - box.top;
    const int width = box.right - box.left;
    // Metres are counted from the shallowest drawn point at the top of the box, so the figures are
    // distances below it and not depths in the pile. A span of 12 gives 13 ticks, with figures at
    // 0, 5 and 10.
    for (int metre = 0; metre <= span; ++metre) {
        const int y = box.top + static_cast<int>(metre * H / span);
        const bool major = metre % kDepthMajorMetres == 0;
        gdi::LineTo(painter, {box.right - (major ? width / 3 : width / 6), y}, {box.right, y});
        if (major)
            gdi::TextOut(painter, box.left, y + static_cast<int>(H / 200),
                         toQt(platform::formatC("%.0f", static_cast<double>(metre))));
    }
}

}  // namespace

bool RowsOf(const CSamList& section, TraceRows& rows) {
    const int first = section.m_nFirstPoint;
    const int last = section.m_nLastPoint;
    // Besides an unset or single-point range this refuses one that reaches past the list, so the
    // indices Draw later passes to GetNode stay within it.
    if (first < 0 || last < 0 || first == last || last < first || last >= section.GetCount())
        return false;
    rows.first = first;
    rows.count = last - first + 1;
    const QString note = UnpickedNote(section);
    // QRect::bottom is the last row inside the rectangle, hence the + 1 before the gap.
    rows.top = note.isEmpty() ? kPlotTop : NoteRect(note).bottom() + 1 + kNoteGap;
    rows.pitch = (kPlotBottom - rows.top) / static_cast<double>(rows.count);
    // Twice the pitch lets neighbouring traces overlap. A range of 10 to 29 without a note gives
    // 20 rows with a pitch of 960 / 20 = 48, and the height is cut from 96 to 50.
    rows.height = std::min(2 * rows.pitch, 50.0);
    return true;
}

TimeSteps StepsOf(double span) {
    TimeSteps steps;
    // Each further digit multiplies the major step by ten: 250 leaves 25, then 2, then 0, which
    // makes 100 with a minor step of 20. Below 10 the loop does not run and the steps stay 1 and
    // 0.2.
    long long rest = static_cast<long long>(std::floor(span)) / 10;
    while (rest != 0) {
        steps.major *= 10;
        rest /= 10;
    }
    steps.minor = steps.major / 5;
    return steps;
}

std::vector<std::pair<int, int>> TracePoints(const CSamNode& node, const CSamList& section,
                                             const PileHeaderRecord& header, int baseline,
                                             double height, int top) {
    const int samples = section.m_nSamples > 0 ? section.m_nSamples : header.m_nSamples;
    if (!node.HasWave() || node.m_fGain == 0.0f || samples <= 0) return {};
    wavetrain::TraceStyle style;
    style.enhance = header.m_bWaveEnhance != 0;
    style.softFilter = header.m_bSoftFilter != 0;
    style.filterInterval = section.m_fSampleInterval;
    const std::vector<uint16_t> wave = wavetrain::DisplayWave(node, samples, style);
    // y grows downwards, so low is the upper limit on screen. The baseline has to lie between top
    // and kPlotBottom to keep low from exceeding high in the clamp below.
    const int low = std::max(Floor(baseline - height / 2), top);
    const int high = std::min(Floor(baseline + height / 2), kPlotBottom);
    std::vector<std::pair<int, int>> points = {{kPlotLeft, baseline}};
    // The plot is 512 px wide, so 1024 samples taken two by two still give a point for each pixel.
    const int stride = samples <= 512 ? 1 : 2;
    for (int j = 0; j < samples; j += stride) {
        // 2048 is the level drawn on the baseline and larger values go up. With a height of 50 the
        // sample 4095 lies 25 px above it after rounding down. The loop needs DisplayWave to
        // return at least `samples` values.
        const double y = baseline - height * (wave[static_cast<size_t>(j)] - 2048) / 4095.0;
        points.emplace_back(kPlotLeft + 512 * j / samples, std::clamp(Floor(y), low, high));
    }
    return points;
}

void Draw(QPainter& painter, const CSamList& section, const PileHeaderRecord& header,
          const TraceRows& rows) {
    painter.fillRect(0, 0, kWidth, kHeight, Qt::white);
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
    // drawRect with a one-pixel pen covers one pixel more than the given width and height, hence
    // the - 1 here and below.
    painter.drawRect(0, 0, kWidth - 1, kHeight - 1);
    painter.drawRect(kPlotLeft, kPlotTop, kPlotRight - kPlotLeft - 1, kPlotBottom - kPlotTop - 1);

    // Title.
    painter.setFont(gdi::Font(Times(), kTitleFontHeight));
    const QFontMetrics title(painter.font());
    const QString name = toQt(TubePairName(section) + "剖面");
    // Centres the name over 512 px by an estimate, its length times the average character width,
    // not by its measured width.
    const int x = (512 - static_cast<int>(std::ceil(name.size() * title.averageCharWidth()))) / 2;
    gdi::TextOut(painter, x, static_cast<int>(0.25 * title.height()), name);

    // Time rulers over the section's time axis.
    const int samples = section.m_nSamples > 0 ? section.m_nSamples : header.m_nSamples;
    // The sample count falls back to the header's just as in TracePoints, so rulers and traces
    // share one time axis. 512 samples of 0.5 us span 256 us.
    const double start = section.m_fDelay;
    const double span = samples * static_cast<double>(section.m_fSampleInterval);
    DrawTimeRuler(painter, {kPlotLeft, 50, kPlotRight, kPlotTop}, true, start, span);
    DrawTimeRuler(painter, {kPlotLeft, kPlotBottom, kPlotRight, kHeight}, false, start, span);

    // Traces, the range's first (deepest) point lowest.
    for (int i = 0; i < rows.count; ++i) {
        const CSamNode* node = section.GetNode(rows.first + i);
        // A missing node leaves its row empty; the others keep their places because the baseline
        // comes from i alone.
        if (!node) continue;
        // The baseline is the middle of the row: with 20 rows of 48 px the first lies at 1050 - 24
        // = 1026 and the last at 114.
        const int baseline = Floor(kPlotBottom - rows.pitch * i - rows.pitch / 2);
        const auto points = TracePoints(*node, section, header, baseline, rows.height, rows.top);
        std::vector<QPoint> line;
        line.reserve(points.size());
        for (const auto& [px, py] : points) line.emplace_back(px, py);
        gdi::Polyline(painter, line.data(), static_cast<int>(line.size()));
    }

    // The section's points without a pick: the packets carry no text, the
    // picture says it at the top of the plot, over the traces' room.
    const QString note = UnpickedNote(section);
    if (!note.isEmpty()) {
        painter.setFont(NoteFont());
        painter.drawText(NoteArea(), kNoteFlags, note);
    }

    // Depth ruler.
    const int half = Floor(rows.pitch / 2);
    // The ruler is shortened by half a row at both ends, so it runs from the topmost baseline to
    // the lowest one, 114 to 1026 in the case of 20 rows. Both end nodes are read without a test
    // and must exist.
    const CSamNode* deepest = section.GetNode(rows.first);
    const CSamNode* shallowest = section.GetNode(rows.first + rows.count - 1);
    painter.setFont(gdi::Font(Times(), kRulerFontHeight));
    DrawDepthRuler(painter, {8, rows.top + half, kPlotLeft, kPlotBottom - half},
                   deepest->m_fSourDepth - shallowest->m_fSourDepth);
}

}  // namespace sectionpicture

bool RenderSectionPng(int slot, const PileHeaderRecord& header,
                      std::span<const CSamList* const, kSectionCount> sections,
                      const std::string& path) {
    if (slot < 0 || slot >= kSectionCount) return false;
    const CSamList* section = sections[static_cast<size_t>(slot)];
    sectionpicture::TraceRows rows;
    if (!section || !section->m_bShown || !sectionpicture::RowsOf(*section, rows)) return false;
    if (path.find(".png") == std::string::npos && path.find(".PNG") == std::string::npos)
        return false;
    // The new image holds undefined pixels; Draw covers it completely with white first.
    QImage image(sectionpicture::kWidth, sectionpicture::kHeight, QImage::Format_ARGB32);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        sectionpicture::Draw(painter, *section, header, rows);
    }
    // Encoding into memory first means that a failing encoder returns false before a file is
    // touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return false;
    // The caller says which picture failed; the writer adds the file and why.
    const PendingWrite write{
        path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), {}};
    writeFilesAtomically({&write, 1});
    return true;
}
