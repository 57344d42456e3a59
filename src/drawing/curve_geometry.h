#pragma once
// The geometry of a depth-curve page as plain functions: values to x, depths
// to y, the vertices of a curve, the smoothed and the decimated curves, and
// the ticks and labels of the value and depth axes. CDrawAnaCurve paints
// what these compute; tests check them without painting.
#include <QLine>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/gdi_adapter.h"

class CSamList;

namespace curves {

// Layouts of a page (m_nLayout).
inline constexpr int kLayoutScreen = 1;  // depth-scaled, y downward
inline constexpr int kLayoutPrint = 2;   // depth-scaled, y upward (bottom above top)

// Display bits: which curves a page draws (the document's m_nShowCurves).
inline constexpr int kShowAmp = 0x1;
inline constexpr int kShowSpeed = 0x10;
inline constexpr int kShowFreq = 0x100;
inline constexpr int kShowPsd = 0x1000;

// Loop bounds compare against quotients such as 6 / 0.2 that land a hair
// off a whole number.
inline constexpr double kSlack = 1e-6;

// Truncation toward zero that never overflows: NaN gives 0, huge values the
// ends of a +-1e9 range.
int Trunc(double value);

// max when value >= max, min when value <= min (max wins when both hold),
// otherwise the value; NaN gives min.
float ClampToRange(float value, int max, int min);

// x of `value` on the axis min..max across the plot: from the left edge, or
// from the right edge when reversed. An empty range (max = min) gives the
// starting edge.
int ValueToX(float value, int max, int min, const gdi::Rect& plot, bool reversed);
// y of a point `depthOffset` metres below the shallow end of a range
// spanning `span` metres: downward from plot.top (screen layout) or
// downward in a y-up page (print layout). A span that is not positive gives
// plot.top.
int DepthToY(float depthOffset, float span, int layout, const gdi::Rect& plot);

// The analysed range of a section clamped to its list, with its points
// without wave counted at both ends. Points run deepest first: `start` is the
// deepest analysed point, `end` the shallowest.
struct AnalysedRange {
    int start = 0;
    int end = -1;      // -1: no analysed point
    int leading = 0;   // points without wave from `start` upward
    int trailing = 0;  // points without wave from `end` downward

    bool Empty() const { return end < start; }
    int Count() const { return Empty() ? 0 : end - start + 1; }
};
AnalysedRange RangeOf(const CSamList& section);
// The curve from the analysed range's first point on (empty when the curve
// is not built or the range lies beyond it).
std::span<const float> FromPoint(const std::vector<float>& curve, int first);

// Metres between the deepest and the shallowest analysed point (0 for an
// empty range).
float DepthSpan(const CSamList& section);
// Metres of point `index` below the shallowest analysed point.
float DepthOffset(const CSamList& section, int index);

// The vertices of one depth curve: every (step + 1)-th analysed point from
// the first with a wave to the last with a wave; `values` starts at the
// range's first point (value k belongs to point start + k). A point without
// a picked arrival (no wave, or index 0: not measured) repeats the previous
// vertex, those before the first measured one take its vertex, and a range
// without one gives none; values are clamped into min..max.
struct CurveAxis {
    int max = 0;
    int min = 0;
    bool reversed = false;
};
std::vector<QPoint> CurveVertices(const CSamList& section, float span,
                                  std::span<const float> values, const CurveAxis& axis, int step,
                                  int layout, const gdi::Rect& plot);

// A copy of a whole curve (entry i belongs to point i) with the analysed
// points between the first and the last with a wave replaced, in order, by
// the mean of their neighbourhood of three; the ends keep their values, and
// fewer than three such points leave the copy unchanged.
std::vector<float> SmoothedCurve(const CSamList& section, std::span<const float> curve);

// The decimated PSD: entry i from the points a = first + i(step+1) and
// b = a + step + 1, truncate((t_a - t_b)^2 / (z_a - z_b)); 0 where b lies
// beyond the list, where a or b has no picked arrival (FormsPsd) or where
// both lie at one depth.
// `first` is 0 for the list's first point.
void CalcDecimatedPsd(const CSamList& section, int step, float* out, int entries, int first = 0);

// What an axis draws: tick lines and texts placed by their top-left corner.
struct AxisLabel {
    int x = 0;
    int y = 0;
    QString text;
    double scale = 1.0;  // of the font: below 1 for a label squeezed into its room
    // A centred figure's tick: the device draws its glyphs with their ink's
    // middle there, in the font it draws them in (x stands for its room).
    std::optional<int> centredOn{};
    bool operator==(const AxisLabel&) const = default;
};
struct AxisDrawing {
    std::vector<QLine> ticks;
    std::vector<AxisLabel> labels;
};

// Kinds of value axis: 0 the top band (ticks rise from its lower edge, left
// to right), 1 the bottom band (ticks hang from its upper edge, right to
// left), any other value a band whose ticks hang, left to right.
inline constexpr int kAxisTop = 0;
inline constexpr int kAxisBottom = 1;
inline constexpr int kAxisPlain = 2;

struct ValueAxisSpec {
    int kind = kAxisTop;
    float min = 0.0f;
    float max = 0.0f;
    std::string unit;  // "km/s", "dB", "us" or empty
    bool reversed = false;
    int divisions = 5;         // minor steps per major step
    bool minorLabels = false;  // label the minor ticks instead of the major ones
};
// What the labels of a value axis know of their font, in the band's units:
// its average character width, the height of a line, the width of a text
// as drawn and the line's height above the baseline (0: not known, the
// whole line's).
struct ValueLabelMetrics {
    int charWidth = 0;
    int textHeight = 0;
    std::function<int(const QString&)> textWidth;
    int ascent = 0;
};
// The ticks and labels of a value axis in `band`: each label within its
// band, none overlapping another. Nothing for an empty range or no
// divisions.
AxisDrawing ValueAxisGeometry(const ValueAxisSpec& spec, const gdi::Rect& band,
                              const ValueLabelMetrics& metrics);

// What the labels of a depth axis know of their font and their room: the
// height of the text "0", the width of a label, how far left of the axis
// rectangle a label may reach before it meets what stands there, and the
// metres between labels (0: DepthLabelStep of the span; a view magnified
// beyond its usual scale labels more often, so that every part of it in
// sight shows a depth).
struct DepthLabelMetrics {
    int textHeight = 0;
    std::function<int(const QString&)> textWidth;
    int reach = 0;
    float labelStep = 0.0f;
};

// The metres between the labels of a depth axis spanning `span` metres: 1
// below 5 m, otherwise 5.
float DepthLabelStep(float span);

// The ticks and labels of a depth axis in `rect` (its right edge is the axis
// line's side) spanning `span` metres from `start`, each label centred on
// its depth (a span that is no multiple of the step labelled inside the
// axis, on its end). A label starts at the rectangle's left edge, or further left
// (by at most `reach`) as far as it must to end clear of the ticks beside
// it and of the axis line; one still too wide is drawn smaller. Nothing for
// a span that is not positive.
AxisDrawing DepthAxisGeometry(float span, float start, const gdi::Rect& rect,
                              const DepthLabelMetrics& metrics);

}  // namespace curves
