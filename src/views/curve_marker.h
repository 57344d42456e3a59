#pragma once
// The geometry and texts of the curve view that do not need a widget: the
// curve area, the row under the mouse, the current-point marker with its
// values, and the readouts the cross-hair hands to the section panel.
//
// Rows count the analysed points from the shallow end: row r is the point at
// index m_nLastPoint - r (points run deepest first).
#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drawing/gdi_adapter.h"

class CSamList;

namespace curveview {

// The page's bands around its plot: the depth axis at the left, the
// velocity axis at the top, the amplitude axis at the bottom (20 px each
// unless the page is fitted to the screen's font).
struct PageMargins {
    int left = 20;
    int top = 20;
    int bottom = 20;
};

// The client rectangle less the left margin, one pixel less than the top
// margin and the bottom margin: where clicks pick points and the
// cross-hair reads them.
gdi::Rect CurveArea(int width, int height, const PageMargins& margins = {});

// The analysed range's metres per pixel of the curve area's height; 0 when
// either is not positive.
float MetresPerPixel(const CSamList& section, int clientHeight, const PageMargins& margins = {});

// The row under client y: RoundToInt((y - top margin) x metres per pixel /
// spacing) clamped to the analysed rows; -1 without an analysed point or
// with a spacing that is not positive.
int RowAt(const CSamList& section, int y, int clientHeight, float spacing,
          const PageMargins& margins = {});

// The current-point marker: a red line across the marker area (the client
// less the left, top and bottom margins) at the row's y, with the point's
// PSD, velocity and amplitude written downward beside the PSD axis and the
// two critical lines and its depth written across at the right.
struct CurveMarker {
    bool shown = false;  // false: a row outside the range, or no data
    int point = -1;      // the marked point's index
    gdi::Rect area;      // the marker area
    int y = 0;           // the marker line
    int textY = 0;       // top of the texts (moved up near the range's deep end)
    QString psd;        // empty where the point has none (PsdOf)
    QString velocity;   // empty where the point has none (ReadingsOf)
    QString amplitude;  // the same
    QString depth = QStringLiteral("0.00m");
    QPoint psdAt, velocityAt, amplitudeAt;  // anchors of the downward texts
    QPoint depthAt;                         // top-left of the depth text
};
// `speedCriticalX` and `ampCriticalX` are the x of the page's critical lines.
CurveMarker ComputeMarker(const CSamList& section, int row, int width, int height, float spacing,
                          int speedCriticalX, int ampCriticalX, const PageMargins& margins = {});

// A text's neighbours: the x extents (both inclusive) of what passes the
// rows it covers.
struct Span {
    int left = 0;
    int right = 0;
};
// The runs of columns in which `page` is not white within rows top..bottom
// (rows outside the page count as white).
std::vector<Span> InkSpans(const QImage& page, int top, int bottom);
// The right edge of a text `thickness` px wide nearest `preferred` from
// which the text keeps a pixel clear of every span: searched from
// `preferred` towards `direction` (+1 right, -1 left) as far as `limit`,
// then the other way from `preferred` as far as `otherLimit`; none when no
// place is clear.
std::optional<int> ClearAnchor(int preferred, int direction, int limit, int otherLimit,
                               int thickness, const std::vector<Span>& spans);

// The size of the marker's texts: the height of a line and the advance of
// a text.
struct TextSize {
    int thickness = 0;
    std::function<int(const QString&)> advance;
};
// Moves the marker's texts where nothing drawn on `page` (the rendered
// page under the marker: curves, critical lines, frame, class strip), the
// marker line or another of its texts runs through them, each as near its
// place as can be: the amplitude right of its critical line, the velocity
// left of its, the PSD beside the depth axis, all downward below the marker
// line (above it where nothing is clear below), and the depth across above
// the line near the frame's right end (below the line at the area's top).
// The texts stay left of `plotRight`, the right end of the curves' frame.
void KeepTextsClear(CurveMarker& marker, const QImage& page, int plotRight, const TextSize& size);

// What the cross-hair writes into the section panel (the edits' numbers in
// brackets).
struct CurveReadouts {
    std::string depth;       // 1266 "深度": below the shallowest analysed point, "%.2fm"
    std::string time;        // 1246 "声时": "%.1fus"
    std::string amplitude;   // 1267 "波幅": "%.1fdB"
    std::string velocity;    // 1248 "声速": "%.3fkm/s"
    std::string psd;         // 1249 "PSD": "%.2f"
    std::string frequency;   // 1250 "主频": "%.1fkHz"
    std::string distance;    // 1059 "跨距": tube distance, "%.0fmm"
    std::string spacingS;    // 1268 "S:": point spacing, "%.2fm"
    std::string spacingD;    // 1269 "D:": the same value
    std::string heightDiff;  // 1270 "H0:": the section's height difference, "%.2fm"
    bool pointRead = false;  // the point values above are filled
};

// The values of the point under client y; false (nothing written) for a
// section without points or a spacing that is not positive.
bool PointReadouts(const CSamList& section, int y, int clientHeight, float spacing,
                   CurveReadouts& out, const PageMargins& margins = {});
// "S:", "D:" and "H0:".
void SpacingReadouts(float pointSpacing, float heightDiff, CurveReadouts& out);

}  // namespace curveview
