#include "drawing/curve_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/point_readings.h"
#include "model/sam_list.h"
#include "platform/numbers.h"

namespace curves {

namespace {

QString Format(const char* format, double value) {
    return QString::fromStdString(platform::formatC(format, value));
}

bool HasWave(const CSamList& section, int index) {
    const CSamNode* node = section.NodeAt(index);
    return node && node->HasWave();
}

// Where a label's glyphs start and end along its row: the blanks that
// right-align a number stand before them.
std::pair<double, double> LabelExtent(const AxisLabel& label, const ValueLabelMetrics& metrics) {
    const QString glyphs = label.text.trimmed();
    const qsizetype blanks = label.text.indexOf(glyphs);
    const double start = label.x + (blanks > 0 ? metrics.textWidth(label.text.left(blanks)) : 0);
    return {start, start + metrics.textWidth(glyphs)};
}

// Drops each label that would stand closer than half a character to one
// kept before it on its row (their lines overlapping), so that
// neighbouring figures never read as one number ("50" beside "0" as "500")
// and no two texts overlap. The unit, added last, goes first.
void KeepLabelsApart(std::vector<AxisLabel>& labels, const ValueLabelMetrics& metrics) {
    if (labels.empty()) return;
    std::rotate(labels.begin(), labels.end() - 1, labels.end());
    const double gap = metrics.charWidth / 2.0;
    std::vector<AxisLabel> kept;
    for (const AxisLabel& label : labels) {
        const auto [start, end] = LabelExtent(label, metrics);
        // Bindings captured by copy: clang 14 (the sanitizer build) captures
        // no structured binding by reference.
        const bool crowded = std::any_of(
            kept.begin(), kept.end(), [&, start = start, end = end](const AxisLabel& other) {
                if (std::abs(other.y - label.y) >= metrics.textHeight) return false;
                const auto [otherStart, otherEnd] = LabelExtent(other, metrics);
                return start < otherEnd + gap && otherStart < end + gap;
            });
        if (!crowded) kept.push_back(label);
    }
    std::rotate(kept.begin(), kept.begin() + 1, kept.end());
    labels = std::move(kept);
}

}  // namespace

int Trunc(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

float ClampToRange(float value, int max, int min) {
    if (std::isnan(value)) return static_cast<float>(min);
    if (value >= static_cast<float>(max)) return static_cast<float>(max);
    if (value <= static_cast<float>(min)) return static_cast<float>(min);
    return value;
}

int ValueToX(float value, int max, int min, const gdi::Rect& plot, bool reversed) {
    if (max == min) return reversed ? plot.right : plot.left;
    const float width = static_cast<float>(plot.right - plot.left);
    const int offset =
        Trunc(width * (value - static_cast<float>(min)) / static_cast<float>(max - min));
    return reversed ? plot.right - offset : plot.left + offset;
}

int DepthToY(float depthOffset, float span, int layout, const gdi::Rect& plot) {
    if (!(span > 0.0f)) return plot.top;
    const float height = static_cast<float>(plot.bottom - plot.top);
    if (layout == kLayoutPrint)
        return Trunc(static_cast<float>(plot.top) - depthOffset * std::fabs(height) / span);
    return Trunc(depthOffset * height / span + static_cast<float>(plot.top));
}

AnalysedRange RangeOf(const CSamList& section) {
    AnalysedRange range;
    const int count = section.GetCount();
    if (count == 0 || section.m_nLastPoint < 0) return range;
    range.start = std::clamp(section.m_nFirstPoint, 0, count - 1);
    range.end = std::min(section.m_nLastPoint, count - 1);
    if (range.Empty()) return range;
    while (range.start + range.leading <= range.end &&
           !HasWave(section, range.start + range.leading))
        ++range.leading;
    while (range.end - range.trailing >= range.start &&
           !HasWave(section, range.end - range.trailing))
        ++range.trailing;
    return range;
}

std::span<const float> FromPoint(const std::vector<float>& curve, int first) {
    if (first < 0 || first >= static_cast<int>(curve.size())) return {};
    return std::span<const float>(curve).subspan(static_cast<size_t>(first));
}

float DepthSpan(const CSamList& section) {
    const AnalysedRange range = RangeOf(section);
    if (range.Empty()) return 0.0f;
    return section.NodeAt(range.start)->m_fSourDepth - section.NodeAt(range.end)->m_fSourDepth;
}

float DepthOffset(const CSamList& section, int index) {
    const AnalysedRange range = RangeOf(section);
    const CSamNode* node = section.NodeAt(index);
    if (range.Empty() || !node) return 0.0f;
    return node->m_fSourDepth - section.NodeAt(range.end)->m_fSourDepth;
}

std::vector<QPoint> CurveVertices(const CSamList& section, float span,
                                  std::span<const float> values, const CurveAxis& axis, int step,
                                  int layout, const gdi::Rect& plot) {
    const AnalysedRange range = RangeOf(section);
    if (range.Empty() || values.empty()) return {};
    const int stride = std::max(0, step) + 1;
    const int n = (range.end - range.start - range.trailing - range.leading + 1) / stride;
    if (n <= 0) return {};

    const float shallowest = section.NodeAt(range.end)->m_fSourDepth;
    std::vector<QPoint> vertices;
    vertices.reserve(static_cast<size_t>(n));
    QPoint previous;
    bool measured = false;  // a point with a picked arrival was met
    for (int k = 0; k < n; ++k) {
        const int index = stride * k + range.leading;  // into `values`
        if (index >= static_cast<int>(values.size())) break;
        const CSamNode* node = section.NodeAt(range.start + index);
        if (CSamList::HasPickedArrival(node)) {
            const float value =
                ClampToRange(values[static_cast<size_t>(index)], axis.max, axis.min);
            previous = QPoint(ValueToX(value, axis.max, axis.min, plot, axis.reversed),
                              DepthToY(node->m_fSourDepth - shallowest, span, layout, plot));
            // The points above the first measured one stand where it does.
            if (!measured) std::fill(vertices.begin(), vertices.end(), previous);
            measured = true;
        }
        vertices.push_back(previous);
    }
    // A range without one measured point has no curve.
    if (!measured) return {};
    return vertices;
}

std::vector<float> SmoothedCurve(const CSamList& section, std::span<const float> curve) {
    std::vector<float> copy(curve.begin(), curve.end());
    const AnalysedRange range = RangeOf(section);
    if (range.Empty()) return copy;
    const int first = range.start + range.leading;
    const int last = std::min(range.end - range.trailing, static_cast<int>(copy.size()) - 1);
    if (last - first + 1 < 3) return copy;
    for (int m = first + 1; m < last; ++m) {
        const size_t i = static_cast<size_t>(m);
        copy[i] = (copy[i - 1] + copy[i] + copy[i + 1]) / 3.0f;
    }
    return copy;
}

void CalcDecimatedPsd(const CSamList& section, int step, float* out, int entries, int first) {
    if (!out) return;
    const int stride = std::max(0, step) + 1;
    for (int i = 0; i < entries; ++i) {
        const int below = first + i * stride, above = first + (i + 1) * stride;
        out[i] = 0.0f;
        if (!FormsPsd(section, below, above)) continue;
        const CSamNode* a = section.NodeAt(below);
        const CSamNode* b = section.NodeAt(above);
        const float dz = a->m_fSourDepth - b->m_fSourDepth;
        if (dz == 0.0f) continue;  // a fan section repeats transmitter depths
        const float dt = section.GetArrivalTime(a) - section.GetArrivalTime(b);
        out[i] = std::trunc(dt * dt / dz);
    }
}

namespace {

// The axis with each label at its offset from its tick.
AxisDrawing PlacedValueAxis(const ValueAxisSpec& spec, const gdi::Rect& band,
                            const ValueLabelMetrics& metrics) {
    AxisDrawing out;
    const double span = static_cast<double>(spec.max) - spec.min;
    if (!(span > 0.0) || spec.divisions <= 0) return out;

    const double left = band.left, right = band.right, top = band.top, bottom = band.bottom;
    const double w = band.Width();
    const int h = band.Height();
    const double cw = metrics.charWidth;
    const bool usUnit = spec.unit == "us";
    const QString unit = QString::fromStdString(spec.unit).trimmed();
    const double u = unit.isEmpty() ? cw : metrics.textWidth(unit) + cw;

    // Largest power of ten not above the span (1 below 10).
    double major = 1.0;
    for (long long digits = static_cast<long long>(span); digits >= 10; digits /= 10) major *= 10.0;
    const double minor = major / spec.divisions;
    const double firstMajor = std::max(1.0, std::floor(spec.min / major) + 1.0) * major;
    const double firstMinor = spec.min <= 0.0f ? 0.0 : std::ceil(spec.min / minor - kSlack) * minor;
    const double pxMajor = w * major / span;
    const double pxMinor = w * minor / span;
    const char* format = usUnit ? "%4.0f" : unit.isEmpty() ? "%1.0f" : "%3.0f";

    const auto tick = [&out](double x, double y1, double y2) {
        out.ticks.emplace_back(Trunc(x), Trunc(y1), Trunc(x), Trunc(y2));
    };
    // The labels' offsets are screen pixels, which shrink to nothing on a
    // printer: a label at the band's right end would run into the next
    // column's axis. Each label ends within its band, one character to
    // spare, as the unit's room is.
    const auto label = [&](double x, double y, const QString& text) {
        if (text.isEmpty()) return;
        x = std::min(x, right - metrics.textWidth(text) - cw);
        out.labels.push_back({Trunc(x), Trunc(y), text});
    };

    // Where the top band's unit starts (at its right end, within the band):
    // a major tick under it stands only as high as a minor one, clear of
    // its letters.
    const double unitX = std::min(right - pxMajor / 4 - 10, right - u);
    const double majorCount = span / major - 1.0;
    for (int b = 0; majorCount > 0.0 && b < majorCount; ++b) {
        const QString text = Format(format, firstMajor + b * major);
        const double o = (firstMajor - spec.min) * pxMajor / major + b * pxMajor;
        const double textWidth = metrics.textWidth(text) + 2 * cw;
        const bool showLabel = !spec.minorLabels;
        if (spec.kind == kAxisTop) {
            const double x = spec.reversed ? right - o : left + o;
            const bool underUnit = !spec.reversed && !unit.isEmpty() && x >= unitX - cw / 2;
            tick(x, bottom - (underUnit ? h / 6 : h / 3), bottom);
            const bool fits = left + o - 4.0 / 3.0 * pxMinor + textWidth <= right - u;
            if (showLabel && (fits || unit.isEmpty()))
                label(spec.reversed ? x - h / 15 - 6 : x - 5, top, text);
        } else if (spec.kind == kAxisBottom) {
            const double x = spec.reversed ? left + o : right - o;
            tick(x, top + h / 3, top);
            const bool fits = right - o - h / 15 >= left + u;
            if (showLabel && (fits || unit.isEmpty()))
                label(spec.reversed ? x + 35 : x - h / 15 - 30, bottom - h / 2, text);
        } else {
            const double x = left + o;
            tick(x, top + h / 3, top);
            if (showLabel && x - 1.5 * pxMinor + textWidth <= right - u)
                label(x - 1.5 * pxMinor - 10, bottom - h / 2, text);
        }
    }

    if (!(pxMinor > 2.0)) return out;
    const double minorCount = span / minor;
    const bool fewMajors = spec.reversed ? span / major <= 1.0 : std::floor(span / major) <= 1.0;
    for (int i = 0; i <= minorCount + kSlack; ++i) {
        const double value = firstMinor + i * minor;
        // An axis starting between two minor steps has one step fewer in
        // its band; that tick would stand beyond the band's end.
        if (value > spec.max + kSlack * minor) break;
        const double q = (firstMinor - spec.min) * pxMinor / minor + i * pxMinor;
        const bool atEnd = std::fabs(i - minorCount) < kSlack;
        if (spec.kind == kAxisTop) {
            const double x = spec.reversed ? right - q : left + q;
            const bool onMajor = spec.reversed && i != 0 && i % spec.divisions == 0;
            if (!onMajor) tick(x, bottom - h / 6, bottom);
            if (fewMajors && i != 0)
                label(spec.reversed ? x + h / 20 - 6 : x - pxMinor / 3 - 10, top - 10,
                      Format("%2.1f", value));
        } else if (spec.kind == kAxisBottom) {
            const double x = spec.reversed ? left + q : right - q;
            tick(x, top + h / 6, top);
            if (!atEnd && (fewMajors || spec.minorLabels))
                label(spec.reversed ? x - pxMinor / 3 + 35 : x + h / 20 - 30, bottom - h / 2,
                      Format("%3.0f", value));
        } else {
            tick(left + q, top + h / 6, top);
        }
    }
    if (spec.kind == kAxisTop) {
        if (!usUnit)
            label(spec.reversed ? right - pxMajor / 4 : left - pxMinor / 4 + 5, top,
                  Format("%2.0f", spec.min));
        label(spec.reversed ? left - pxMajor / 16 + 25 : right - pxMajor / 4 - 10, top, unit);
    } else if (spec.kind == kAxisBottom) {
        label(spec.reversed ? right - pxMajor / 4 + 30 : left - pxMajor / 16 + 25, bottom - h / 2,
              unit);
    } else {
        label(right - u - 10, bottom - h / 2, unit);
    }
    KeepLabelsApart(out.labels, metrics);
    return out;
}

// The offsets are those of a wide column: in a narrow one (the class strip)
// they reach past its left end, onto the last label of the column before,
// as does a first label just after the start of a delayed time axis.
// The row of labels moves right into its band, keeping its spacing; the
// band's left end is a line (the depth axis, a column's border), which the
// first label keeps half a character from. The move must not carry the
// labels at the right end (the unit) onto the next column's first label:
// they come back to end within the band, and a number they then meet
// gives way.
void MoveLabelsIntoBand(std::vector<AxisLabel>& labels, const gdi::Rect& band,
                        const ValueLabelMetrics& metrics) {
    const double left = band.left + std::max(1.0, metrics.charWidth / 2.0);
    double first = left;
    for (const AxisLabel& label : labels)
        first = std::min(first, LabelExtent(label, metrics).first);
    const int shift = static_cast<int>(std::ceil(left - first));
    if (shift == 0) return;
    for (AxisLabel& label : labels) {
        label.x += shift;
        label.x = std::min(label.x, band.right - metrics.textWidth(label.text));
    }
    KeepLabelsApart(labels, metrics);
}

}  // namespace

AxisDrawing ValueAxisGeometry(const ValueAxisSpec& spec, const gdi::Rect& band,
                              const ValueLabelMetrics& metrics) {
    AxisDrawing out = PlacedValueAxis(spec, band, metrics);
    MoveLabelsIntoBand(out.labels, band, metrics);
    return out;
}

namespace {

// Moves each label of a depth axis in `rect` left (within the reach) until it
// ends a quarter line before the first tick its height meets (its own, on
// its row), or an eighth before the axis line; a label that still does not
// fit gets a smaller font.
void KeepLabelsClear(AxisDrawing& axis, const gdi::Rect& rect, const DepthLabelMetrics& metrics) {
    const int lineGap = std::max(1, metrics.textHeight / 8);
    const int tickGap = std::max(1, metrics.textHeight / 4);
    const int leftmost = rect.left - std::max(0, metrics.reach);
    // A y-up rectangle's texts hang downward from their top, to smaller y.
    const int down = rect.bottom < rect.top ? -metrics.textHeight : metrics.textHeight;
    for (AxisLabel& label : axis.labels) {
        const int top = std::min(label.y, label.y + down);
        const int bottom = std::max(label.y, label.y + down);
        int end = rect.right - lineGap;
        for (const QLine& tick : axis.ticks)
            if (tick.y1() > top && tick.y1() < bottom) end = std::min(end, tick.x1() - tickGap);
        const int width = metrics.textWidth(label.text);
        label.x = std::max(leftmost, std::min(label.x, end - width));
        if (label.x + width > end && width > 0)
            label.scale = static_cast<double>(std::max(1, end - label.x)) / width;
    }
}

}  // namespace

float DepthLabelStep(float span) { return span < 5.0f ? 1.0f : 5.0f; }

AxisDrawing DepthAxisGeometry(float span, float start, const gdi::Rect& rect,
                              const DepthLabelMetrics& metrics) {
    AxisDrawing out;
    if (!(span > 0.0f)) return out;
    const int textHeight = metrics.textHeight;
    const int sign = rect.bottom < rect.top ? -1 : 1;
    const auto y = [&](double d) { return rect.top + d * (rect.bottom - rect.top) / span; };
    const int third = (rect.right - rect.left) / 3;
    const int sixth = (rect.right - rect.left) / 6;
    const auto tick = [&](double d, int width) {
        out.ticks.emplace_back(rect.right - width, Trunc(y(d)), rect.right, Trunc(y(d)));
    };
    // Every label centred on its depth, whatever its number of figures.
    const auto label = [&](double atY, const QString& text) {
        out.labels.push_back({rect.left, Trunc(atY - sign * (textHeight / 2)), text});
    };

    const double step = metrics.labelStep > 0.0f ? metrics.labelStep : DepthLabelStep(span);
    double lastLabelled = 0.0;
    for (int k = 0; k * step <= span + kSlack; ++k) {
        const double d = k * step;
        const bool whole = std::fabs(d - std::round(d)) < kSlack;
        tick(d, third);
        label(y(d), Format(whole ? "%.0f" : "%.1f", start + d));
        lastLabelled = d;
    }
    if (span < 5.0f) {
        for (int j = 0; j < 5.0f * span; ++j) tick(j / 5.0, sixth);
    } else {
        for (int j = 0; j < span; ++j) tick(j, sixth);
        const bool whole = std::fabs(std::remainder(static_cast<double>(span), step)) < 1e-3;
        // The span, often the widest label, stands inside the axis on its
        // end (over the line the caller draws there), where the last
        // labelled depth, centred on its tick, leaves it room.
        if (!whole && std::fabs(rect.bottom - y(lastLabelled)) > textHeight * 3 / 2)
            out.labels.push_back(
                {rect.left, rect.bottom - sign * textHeight, Format("%.2f", span)});
    }
    KeepLabelsClear(out, rect, metrics);
    return out;
}

}  // namespace curves
