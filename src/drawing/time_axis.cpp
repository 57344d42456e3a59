#include "drawing/time_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "platform/numbers.h"

namespace curves {

namespace {

// The font of figures that do not fit shrinks in steps of a tenth, down to
// about a quarter of its size (as the page texts' do).
constexpr int kShrinkSteps = 13;
constexpr double kShrink = 0.9;
constexpr double kMinScale = 0.25;
constexpr double kRoundScale = 0.5;

// Over the column, the room between the band's top edge and the labels'
// row, and between their ink and the ticks, for a row `line` high.
int Pad(int line) { return std::max(2, line / 8); }
int Gap(int line) { return std::max(1, line / 16); }

const QString& Unit() {
    static const QString unit = QStringLiteral("us");
    return unit;
}

// Largest power of ten not above the span (1 below 10).
double MajorStep(double span) {
    double major = 1.0;
    for (long long digits = static_cast<long long>(span); digits >= 10; digits /= 10) major *= 10.0;
    return major;
}

// The multiples of `step` from min to max, both ends included.
std::vector<double> Multiples(double min, double max, double step) {
    std::vector<double> out;
    for (double k = std::ceil(min / step - kSlack); k * step <= max + kSlack * step; ++k)
        out.push_back(k * step);
    return out;
}

// Minor ticks stand where they are more than two units apart.
bool MinorTicksDrawn(double span, int width) { return width * MajorStep(span) / 5.0 / span > 2.0; }

bool IsMultiple(double value, double step) {
    return std::fabs(std::remainder(value, step)) < kSlack * step;
}

// An axis across x = left..right from min to max us.
struct Scale {
    double min = 0.0;
    double span = 0.0;
    int left = 0;
    int right = 0;

    double X(double value) const { return left + (value - min) * (right - left) / span; }
};

// The room labels keep in a font `scale` times the metrics' size: off the
// axis' ends and from each other, half a character, but no more than half
// a figure: a font's average character, taken over all its glyphs, can be
// twice as wide as a figure (the picture pages' default face), and the
// room then took the place of the last figure before the unit. The figures
// end that room before the unit, or before the axis' end where the unit
// stands on a row of its own.
struct Room {
    double edge = 0.0;
    double unitLeft = 0.0;
    double figuresRight = 0.0;

    Room(const Scale& axis, const ValueLabelMetrics& metrics, double scale, bool unitOnItsOwnRow) {
        const int character = std::min(metrics.charWidth, metrics.textWidth(QStringLiteral("0")));
        edge = std::max(1.0, character * scale / 2.0);
        unitLeft = axis.right - edge - std::ceil(metrics.textWidth(Unit()) * scale);
        figuresRight = unitOnItsOwnRow ? axis.right : unitLeft;
    }
};

double FigureWidth(const ValueLabelMetrics& metrics, const QString& text, double scale) {
    return std::ceil(metrics.textWidth(text) * scale);
}

// From the left, the multiples of `step` whose figures stand whole inside
// the axis, apart from the one kept before them and from the unit.
std::vector<double> FittingFigures(const Scale& axis, const ValueLabelMetrics& metrics, double step,
                                   double scale, bool unitOnItsOwnRow) {
    const Room room(axis, metrics, scale, unitOnItsOwnRow);
    std::vector<double> kept;
    double lastEnd = -std::numeric_limits<double>::infinity();
    for (const double value : Multiples(axis.min, axis.min + axis.span, step)) {
        const double half = FigureWidth(metrics, TimeFigure(value, step), scale) / 2.0;
        const double x = axis.X(value);
        if (x - half < axis.left + room.edge || x + half > room.figuresRight - room.edge) continue;
        if (x - half < lastEnd + room.edge) continue;
        kept.push_back(value);
        lastEnd = x + half;
    }
    return kept;
}

}  // namespace

QString TimeFigure(double value, double step) {
    return QString::fromStdString(platform::formatC(step < 1.0 - kSlack ? "%.1f" : "%.0f", value));
}

TimeAxisFigures DecideTimeAxisFigures(float min, float max, const gdi::Rect& band,
                                      const ValueLabelMetrics& metrics, double smallestScale) {
    const double span = static_cast<double>(max) - min;
    if (!(span > 0.0) || band.right <= band.left) return {};
    const Scale axis{min, span, band.left, band.right};
    const double major = MajorStep(span);
    int majorsInside = 0;
    for (const double value : Multiples(min, max, major))
        if (value > min + kSlack * major && value < max - kSlack * major) ++majorsInside;
    // The major step, coarser ones, then finer ones on the minor ticks; the
    // minor step first where fewer than two major ticks stand inside.
    const double minor = major / 5.0;
    std::vector<double> steps = {major, 2 * major, 5 * major};
    if (MinorTicksDrawn(span, band.Width())) {
        if (majorsInside >= 2)
            steps.insert(steps.end(), {2 * minor, minor});
        else
            steps.insert(steps.begin(), {minor, 2 * minor});
    }

    // The ink of the rows and the room over and under them (RowTop, InkBottom)
    // take at most three quarters of the band's height.
    const int line = std::max(1, metrics.textHeight);
    const int ascent = metrics.ascent > 0 ? metrics.ascent : line;
    const double rowRoom = std::abs(band.Height()) * 3 / 4 - Pad(line) - Gap(line);
    const double largest = std::clamp(rowRoom / ascent, kMinScale, 1.0);
    const double largestInTwoRows = std::min(1.0, (rowRoom - Gap(line)) / (2.0 * ascent));
    const auto firstFitting = [&](std::span<const double> tried, double smallest, double scale,
                                  bool unitOnItsOwnRow) -> std::optional<TimeAxisFigures> {
        smallest = std::max(smallest, smallestScale);
        for (int k = 0; k < kShrinkSteps && scale >= smallest; ++k, scale *= kShrink)
            for (const double step : tried) {
                std::vector<double> values =
                    FittingFigures(axis, metrics, step, scale, unitOnItsOwnRow);
                if (values.size() >= 2)
                    return TimeAxisFigures{std::move(values), step, scale, unitOnItsOwnRow};
            }
        return std::nullopt;
    };
    // Round figures of the major ticks are worth a font down to half its
    // size before the minor ticks are labelled.
    const auto inRows = [&](double scale, bool unitOnItsOwnRow) -> std::optional<TimeAxisFigures> {
        if (majorsInside >= 2)
            if (auto figures =
                    firstFitting(std::span(steps).first(3), kRoundScale, scale, unitOnItsOwnRow))
                return figures;
        return firstFitting(steps, kMinScale, scale, unitOnItsOwnRow);
    };
    if (auto figures = inRows(largest, false)) return *figures;
    if (auto figures = inRows(largestInTwoRows, true)) return *figures;
    return {FittingFigures(axis, metrics, steps.front(), largest, false), steps.front(), largest};
}

AxisDrawing TimeAxisGeometry(float min, float max, TimeAxisSide side, const gdi::Rect& band,
                             const ValueLabelMetrics& metrics, double smallestScale) {
    AxisDrawing out;
    const double span = static_cast<double>(max) - min;
    if (!(span > 0.0)) return out;
    const Scale axis{min, span, band.left, band.right};
    const TimeAxisFigures figures = DecideTimeAxisFigures(min, max, band, metrics, smallestScale);
    const double scale = figures.scale;
    const bool unitApart = figures.unitOnItsOwnRow;
    const Room room(axis, metrics, scale, unitApart);

    // The row of the figures: over the column an eighth of a line (two
    // pixels of a small picture font) under the band's top edge, where a
    // point table's rule runs, or a row lower under the unit's own row;
    // under the column from the band's middle, the unit's row under it, both
    // inside the band. Distances are taken toward the page's bottom.
    const int h = band.Height();
    const int down = h < 0 ? -1 : 1;
    const int line = static_cast<int>(std::ceil(metrics.textHeight * scale));
    // Figures and the unit have no descent: their ink ends on the baseline.
    const int ascent =
        metrics.ascent > 0 ? static_cast<int>(std::ceil(metrics.ascent * scale)) : line;
    const int rowPitch = ascent + Gap(line);
    int rowTop = band.bottom - h / 2;
    int unitTop = rowTop;
    if (side == TimeAxisSide::Head) {
        unitTop = band.top + down * Pad(line);
        rowTop = unitApart ? unitTop + down * rowPitch : unitTop;
    } else if (unitApart) {
        const int lowest = band.bottom - down * (Pad(line) + ascent + rowPitch);
        if (down * (lowest - rowTop) < 0) rowTop = lowest;
        unitTop = rowTop + down * rowPitch;
    }
    const int inkBottom = rowTop + down * rowPitch;

    // Ticks a third (major) and a sixth (minor) of the band high, shorter
    // where they would reach the figures' ink, and short under the unit
    // beside them; the minor ones only where they stand more than two units
    // apart.
    const int edge = side == TimeAxisSide::Head ? band.bottom : band.top;
    const int toward = side == TimeAxisSide::Head ? -down : down;
    const int rowEdge = side == TimeAxisSide::Head ? inkBottom : rowTop;
    const int tall = std::clamp(toward * (rowEdge - edge), 0, std::abs(h) / 3);
    const int small = std::min(std::abs(h) / 6, tall / 2);
    const double major = MajorStep(span);
    const double minor = major / 5.0;
    const bool minorTicks = MinorTicksDrawn(span, band.Width());
    for (const double value : Multiples(min, max, minorTicks ? minor : major)) {
        const int x = Trunc(axis.X(value));
        const bool underUnit = !unitApart && x >= room.unitLeft - room.edge;
        const int length = IsMultiple(value, major) && !underUnit ? tall : small;
        out.ticks.emplace_back(x, edge + toward * length, x, edge);
    }

    for (const double value : figures.values) {
        const QString text = TimeFigure(value, figures.step);
        const double x = axis.X(value);
        out.labels.push_back(
            {Trunc(x - FigureWidth(metrics, text, scale) / 2.0), rowTop, text, scale, Trunc(x)});
    }
    out.labels.push_back({Trunc(room.unitLeft), unitTop, Unit(), scale});
    return out;
}

}  // namespace curves
