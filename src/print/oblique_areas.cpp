#include "print/oblique_areas.h"

#include <cmath>
#include <vector>

#include "document/veltor_doc.h"
#include "print/print_view.h"

namespace {

struct PointF {
    double x;
    double y;
};

// Keeps the part of the convex polygon where a·x + b·y <= c.
std::vector<PointF> ClipHalfPlane(const std::vector<PointF>& polygon, double a, double b,
                                  double c) {
    std::vector<PointF> kept;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const PointF& from = polygon[i];
        const PointF& to = polygon[(i + 1) % n];
        const double f = a * from.x + b * from.y - c;
        const double t = a * to.x + b * to.y - c;
        if (f <= 0) kept.push_back(from);
        if ((f < 0 && t > 0) || (f > 0 && t < 0)) {
            const double share = f / (f - t);
            kept.push_back({from.x + share * (to.x - from.x), from.y + share * (to.y - from.y)});
        }
    }
    return kept;
}

}  // namespace

bool BuildClipPolygon(const CVeltorDoc& doc, QPolygon& polygon, int a, int b, int verticalFactor,
                      const gdi::Rect& plot) {
    polygon.clear();
    const CSamList* first = doc.m_pSections[0].get();
    const CSamList* second = doc.m_pSections[1].get();
    if (!IsSectionDrawable(first) || !second) return false;
    const double width = plot.Width();
    const double height = std::abs(plot.Height());
    const double depthSpan = curves::DepthSpan(*first);
    const double h0 = std::fabs(first->m_fHeightDiff);
    const double h1 = std::fabs(second->m_fHeightDiff);
    const double spacing = doc.m_header.m_fPointSpacing;
    if (!(width > 0 && height > 0 && depthSpan > 0 && h0 > 0 && spacing > 0)) return false;

    const double perMetre = height / depthSpan;  // plot units per metre of depth
    const double k = width / (height * (h0 / depthSpan));
    std::vector<PointF> area{{0, 0}, {width, 0}, {width, height}, {0, height}};
    // Section 0: p = x - k·y is -k·i·s·H/Z on ray i; band a lies between
    // rays a + 1 and a, band -1 before ray 0.
    const auto rayOffset0 = [&](int ray) { return -k * ray * spacing * perMetre; };
    area = ClipHalfPlane(area, -1, k, -rayOffset0(a + 1));         // p >= ray a + 1
    if (a >= 0) area = ClipHalfPlane(area, 1, -k, rayOffset0(a));  // p <= ray a
    // Section 1: q = x + k·y is k·(h1 + j·s)·H/Z on ray j.
    const auto rayOffset1 = [&](int ray) { return k * (h1 + ray * spacing) * perMetre; };
    area = ClipHalfPlane(area, 1, k, rayOffset1(b + 1));             // q <= ray b + 1
    if (b >= 0) area = ClipHalfPlane(area, -1, -k, -rayOffset1(b));  // q >= ray b

    for (const PointF& corner : area) {
        const QPoint point(static_cast<int>(corner.x), static_cast<int>(corner.y) * verticalFactor);
        if (polygon.isEmpty() || (polygon.back() != point && polygon.front() != point))
            polygon.append(point);
    }
    if (polygon.size() < 3) {
        polygon.clear();
        return false;
    }
    return true;
}
