// Tube-inclination correction: access tubes that are not parallel make the
// true transducer distance change with depth, so velocities computed from
// the nominal spacing drift along the pile. Both corrections remove that
// drift from the section's velocity curve and give every point the distance
// that its corrected velocity implies.
#include <cmath>
#include <cstddef>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/robust_trend.h"
#include "model/index.h"
#include "model/sam_list.h"

namespace {

// Outliers further than this many residual RMS from the template's trend are
// rejected.
constexpr double kTemplateRejectFactor = 2.5;

// The distance (m) that velocity v (km/s) implies over the point's travel
// time (us); 0 for a point without wave.
void setDistanceFromVelocity(const CSamList& section, CSamNode& node, float v) {
    if (!node.HasWave()) {
        node.m_fDistance = 0.0f;
        return;
    }
    const float time =
        static_cast<float>(node.m_nArrival) * section.m_fSampleInterval + node.m_fDelay;
    node.m_fDistance = v * time / 1000.0f;
}

bool curvesCover(const CSamList& section, int last) {
    return last < section.GetCount() && at(last) < section.m_pSpeedCurve.size() &&
           at(last) < section.m_pDepthCurve.size();
}

}  // namespace

void CAlgorithm::CorrectTubeSlopeLinear(CSamList* section, int a, int b) {
    if (!section || b < 0 || a < b || !curvesCover(*section, a)) return;
    std::vector<float>& v = section->m_pSpeedCurve;
    const std::vector<float>& z = section->m_pDepthCurve;
    if (z[at(b)] == z[at(a)]) return;  // two points at one depth give no slope

    const float k = (v[at(b)] - v[at(a)]) / (z[at(b)] - z[at(a)]);  // km/s per m
    for (int i = a; i >= b; --i) {
        CSamNode& node = *section->m_nodes[at(i)];
        v[at(i)] -= k * std::fabs(node.m_fSourDepth - z[at(a)]);
        setDistanceFromVelocity(*section, node, v[at(i)]);
    }
    // Above b every point keeps the shift reached at b.
    const float shiftAtB = k * std::fabs(section->m_nodes[at(b)]->m_fSourDepth - z[at(a)]);
    for (int i = 0; i < b; ++i) {
        CSamNode& node = *section->m_nodes[at(i)];
        if (!node.HasWave()) continue;
        v[at(i)] -= shiftAtB;
        setDistanceFromVelocity(*section, node, v[at(i)]);
    }
}

void CAlgorithm::CorrectTubeSlopeByTemplate(CSamList* section, int window, float upper,
                                            float lower) {
    if (!section) return;
    const int first = section->m_nFirstPoint;
    const int last = section->m_nLastPoint;
    if (first < 0 || last < first || !curvesCover(*section, last)) return;

    std::vector<float>& v = section->m_pSpeedCurve;
    const std::vector<double> w(v.begin() + first, v.begin() + last + 1);
    const RobustTrend fit = FitTrendRobust(w, window, kTemplateRejectFactor, upper, lower);
    for (int i = first; i <= last; ++i) {
        const int j = i - first;
        v[at(i)] = static_cast<float>(fit.mean + (w[at(j)] - fit.trend[at(j)]));
        setDistanceFromVelocity(*section, *section->m_nodes[at(i)], v[at(i)]);
    }
}
