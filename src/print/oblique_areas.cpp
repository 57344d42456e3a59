#include "print/oblique_areas.h"

#include <QPainter>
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

// The plot's ray geometry: k is the slope factor of the rays, unit0 the
// offset between two neighbouring rays of one section, start1 the offset of
// ray 0 of section 1 (all in plot units).
struct RayGeometry {
    double k = 0;
    double unit = 0;
    double start1 = 0;
};

// False for a pair that cannot be drawn or a degenerate geometry: no depth
// span, no height difference, no point spacing or an empty plot would
// divide by zero.
bool MakeRayGeometry(const CVeltorDoc& doc, const gdi::Rect& plot, RayGeometry& rays) {
    const CSamList* first = doc.m_pSections[0].get();
    const CSamList* second = doc.m_pSections[1].get();
    if (!IsSectionDrawable(first) || !second) return false;
    const double width = plot.Width();
    const double height = std::abs(plot.Height());
    const double depthSpan = curves::DepthSpan(*first);
    const double h0 = std::fabs(first->m_fHeightDiff);
    const double spacing = doc.m_header.m_fPointSpacing;
    if (!(width > 0 && height > 0 && depthSpan > 0 && h0 > 0 && spacing > 0)) return false;
    const double perMetre = height / depthSpan;
    rays.k = width / (height * (h0 / depthSpan));
    rays.unit = rays.k * spacing * perMetre;
    rays.start1 = rays.k * std::fabs(second->m_fHeightDiff) * perMetre;
    return true;
}

}  // namespace

bool HitTestObliqueArea(const CVeltorDoc& doc, int& a, int& b, int x, int y,
                        const gdi::Rect& plot) {
    RayGeometry rays;
    if (!MakeRayGeometry(doc, plot, rays)) return false;
    const double px = x - plot.left;
    const double py = std::abs(static_cast<double>(y - plot.top));
    const double p = px - rays.k * py;  // section 0: ray i at -i·unit
    const double q = px + rays.k * py;  // section 1: ray j at start1 + j·unit
    const int count0 = doc.m_pSections[0]->GetCount();
    const int count1 = doc.m_pSections[1]->GetCount();
    int band0 = count0;
    for (int i = 0; i < count0; ++i)
        if (-(i + 1) * rays.unit <= p && p <= -i * rays.unit) {
            band0 = i;
            break;
        }
    if (p > 0) band0 = -1;
    int band1 = count1;
    for (int j = 0; j < count1; ++j)
        if (rays.start1 + j * rays.unit <= q && q <= rays.start1 + (j + 1) * rays.unit) {
            band1 = j;
            break;
        }
    if (q < rays.start1) band1 = -1;
    a = band0;
    b = band1;
    return true;
}

bool HasPolylinenum(const std::vector<Polylinenum>& areas, int a, int b, int c) {
    const Polylinenum wanted{a, b, c};
    for (const Polylinenum& area : areas)
        if (area == wanted) return true;
    return false;
}

bool BuildClipPolygon(const CVeltorDoc& doc, QPolygon& polygon, int a, int b, int verticalFactor,
                      const gdi::Rect& plot) {
    polygon.clear();
    RayGeometry rays;
    if (!MakeRayGeometry(doc, plot, rays)) return false;
    const double width = plot.Width();
    const double height = std::abs(plot.Height());
    const double k = rays.k;
    std::vector<PointF> area{{0, 0}, {width, 0}, {width, height}, {0, height}};
    // Section 0: p = x - k·y is -i·unit on ray i; band a lies between rays
    // a + 1 and a, band -1 before ray 0.
    const auto rayOffset0 = [&](int ray) { return -ray * rays.unit; };
    // The band numbered with the point count is all beyond the last ray.
    const int count0 = doc.m_pSections[0]->GetCount();
    const int count1 = doc.m_pSections[1]->GetCount();
    if (a < count0) area = ClipHalfPlane(area, -1, k, -rayOffset0(a + 1));  // p >= ray a + 1
    if (a >= 0) area = ClipHalfPlane(area, 1, -k, rayOffset0(a));           // p <= ray a
    // Section 1: q = x + k·y is start1 + j·unit on ray j.
    const auto rayOffset1 = [&](int ray) { return rays.start1 + ray * rays.unit; };
    if (b < count1) area = ClipHalfPlane(area, 1, k, rayOffset1(b + 1));  // q <= ray b + 1
    if (b >= 0) area = ClipHalfPlane(area, -1, -k, -rayOffset1(b));       // q >= ray b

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

void FillMarkedAreas(QPainter& painter, const CVeltorDoc& doc, const gdi::Rect& rays,
                     const QColor& colour) {
    for (const Polylinenum& area : doc.m_polylines) {
        QPolygon polygon;
        if (!BuildClipPolygon(doc, polygon, area.m_nLeft, area.m_nRight, 1, rays)) continue;
        polygon.translate(rays.left, rays.top);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(polygon, Qt::WindingFill);
        painter.restore();
    }
}
