/*
 * Converts between client pixels and a section's points in both directions and formats a point's
 * values as text. RowAt and PointReadouts turn a mouse y into a point through the scale from
 * MetresPerPixel, while ComputeMarker turns a row back into a y with a pitch of its own. No state
 * is kept between calls, so section, spacing and margins must be the same ones for the results to
 * agree.
 */
#include "views/curve_marker.h"

#include <algorithm>
#include <cmath>

#include "drawing/curve_geometry.h"
#include "model/helpers.h"
#include "model/point_readings.h"
#include "model/sam_list.h"
#include "platform/numbers.h"

namespace curveview {

namespace {

constexpr int kTextLift = 70;  // texts move up this far near the range's deep end

QString Text(const char* format, double value) {
    return QString::fromStdString(platform::formatC(format, value));
}

}  // namespace

gdi::Rect CurveArea(int width, int height, const PageMargins& margins) {
    return {margins.left, margins.top - 1, width, height - margins.bottom};
}

// The negated comparison also turns a NaN span into 0, so callers get a y-independent result
// instead of a division by zero.
float MetresPerPixel(const CSamList& section, int clientHeight, const PageMargins& margins) {
    const int areaHeight = CurveArea(0, clientHeight, margins).Height();
    const float span = curves::DepthSpan(section);
    if (areaHeight <= 0 || !(span > 0.0f)) return 0.0f;
    return span / static_cast<float>(areaHeight);
}

int RowAt(const CSamList& section, int y, int clientHeight, float spacing,
          const PageMargins& margins) {
    const curves::AnalysedRange range = curves::RangeOf(section);
    if (range.Empty() || !(spacing > 0.0f)) return -1;
    // With 0.01 m per pixel, a top margin of 20 and a spacing of 0.25, y = 120 gives 1.0 m and row
    // 4. A y above the margin goes negative and clamps to row 0.
    const float metres =
        static_cast<float>(y - margins.top) * MetresPerPixel(section, clientHeight, margins);
    return std::clamp(RoundToInt(metres / spacing), 0, range.end - range.start);
}

CurveMarker ComputeMarker(const CSamList& section, int row, int width, int height, float spacing,
                          int speedCriticalX, int ampCriticalX, const PageMargins& margins) {
    CurveMarker marker;
    marker.area = {margins.left, margins.top, width, height - margins.bottom};
    const curves::AnalysedRange range = curves::RangeOf(section);
    // An early return still carries the marker area, but shown stays false and point stays -1.
    if (!section.m_bHasData || range.Empty() || row < 0 || row > range.end - range.start)
        return marker;
    marker.shown = true;
    marker.point = range.end - row;

    // Pixels per row; a range of one depth or a spacing of 0 puts every row
    // on the area's top.
    const float span = curves::DepthSpan(section);
    const float rows = spacing > 0.0f ? span / spacing : 0.0f;
    // A 10 m span at 0.25 m spacing makes 40 rows; over 400 px that is 10 px a row, so row 3 lies
    // at y = 50 under a top margin of 20.
    const float pitch = rows > 0.0f ? static_cast<float>(marker.area.Height()) / rows : 0.0f;
    const float top = static_cast<float>(margins.top);
    marker.y = curves::Trunc(static_cast<float>(row) * pitch + top);
    const int deepY = curves::Trunc(static_cast<float>(range.end - range.start) * pitch + top);
    // With the deepest row at 580, a line at 540 is only 40 px away, so its texts start at 470.
    marker.textY = deepY - marker.y < kTextLift ? marker.y - kTextLift : marker.y;

    const int i = marker.point;
    const CSamNode* node = section.NodeAt(i);
    if (node && node->HasWave()) {
        const PointReadings readings = ReadingsOf(section, i);
        if (readings.velocity) marker.velocity = Text("%.3fkm/s", *readings.velocity);
        if (readings.amplitude) marker.amplitude = Text("%.1fdb", *readings.amplitude);
        if (const std::optional<float> psd = PsdOf(section, i)) marker.psd = Text("%.2f", *psd);
    }
    // The depth curve can be shorter than the point list; the node's own depth then stands in.
    const float depth = static_cast<int>(section.m_pDepthCurve.size()) > i
                            ? section.m_pDepthCurve[static_cast<size_t>(i)]
                            : (node ? node->m_fSourDepth : 0.0f);
    marker.depth = Text("%.2fm", depth);

    marker.psdAt = {marker.area.left + 18, marker.textY + 2};
    marker.velocityAt = {speedCriticalX - 8, marker.textY + 2};
    marker.amplitudeAt = {ampCriticalX + 22, marker.textY + 2};
    marker.depthAt = {marker.area.right - 68, marker.textY - 15};
    return marker;
}

bool PointReadouts(const CSamList& section, int y, int clientHeight, float spacing,
                   CurveReadouts& out, const PageMargins& margins) {
    const int count = section.GetCount();
    if (count == 0 || !(spacing > 0.0f)) return false;
    const curves::AnalysedRange range = curves::RangeOf(section);
    const float shallowest = range.Empty() ? 0.0f : section.NodeAt(range.end)->m_fSourDepth;
    const float metres =
        static_cast<float>(y - margins.top) * MetresPerPixel(section, clientHeight, margins);
    // Counts from the top of the whole section, not of the analysed range, hence the added
    // shallowest depth: 1.0 m + 2.0 m at 0.25 m spacing is 12 from the top, index 28 of 41 points.
    const int fromTop = std::clamp(RoundToInt((shallowest + metres) / spacing), 0, count - 1);
    const int i = count - 1 - fromTop;
    const CSamNode* node = section.NodeAt(i);

    // The clamp above can pick a point shallower than the range, whose depth then reads 0.00m.
    out.depth = platform::formatC("%.2fm", std::max(0.0f, node->m_fSourDepth - shallowest));
    const PointReadings readings = ReadingsOf(section, i);
    out.time = ReadingText(readings.time, "%.1fus");
    out.amplitude = ReadingText(readings.amplitude, "%.1fdB");
    out.velocity = ReadingText(readings.velocity, "%.3fkm/s");
    // The top point has no point above it in the range.
    out.psd = fromTop > 0 ? ReadingText(PsdOf(section, i), "%.2f") : std::string();
    out.frequency = ReadingText(readings.frequency, "%.1fkHz");
    out.distance = platform::formatC("%.0fmm", node->m_fDistance * 1000.0f);
    out.pointRead = true;
    return true;
}

void SpacingReadouts(float pointSpacing, float heightDiff, CurveReadouts& out) {
    out.spacingS = platform::formatC("%.2fm", pointSpacing);
    out.spacingD = out.spacingS;
    out.heightDiff = platform::formatC("%.2fm", heightDiff);
}

}  // namespace curveview
