/*
 * Forces a section's first points to given velocities and supplies a set of such velocities with
 * many ties.
 */
#include "support/tied_speeds.h"

namespace testpile {

void NarrowWithSpeeds(CSamList& section, const std::vector<float>& speeds) {
    section.m_nFirstPoint = 0;
    section.m_nLastPoint = static_cast<int>(speeds.size()) - 1;
    const CSamNode& reference = *section.m_nodes[0];
    const float time = section.GetArrivalTime(&reference);
    for (size_t i = 0; i < speeds.size(); ++i) {
        CSamNode& node = *section.m_nodes[i];
        node.m_nArrival = reference.m_nArrival;
        node.m_fDelay = reference.m_fDelay;
        // One shared time makes distance the only variable. The section needs at least as many
        // nodes as there are speeds, and at least one.
        node.m_fDistance = speeds[i] * time / 1000.0f;
    }
    section.BuildPointCurves();
}

std::vector<float> TiedSpeeds() {
    std::vector<float> speeds(16, 4.556f);
    speeds[3] = 4.651f;
    speeds[9] = 4.630f;
    return speeds;
}

}  // namespace testpile
