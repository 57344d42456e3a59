/*
 * Turns a fan's opened geometry back into stored depths and horizontal distance, shifts depths for
 * range files, and detects fans whose transmitter was held.
 */
#include "files/written_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/sam_list.h"

namespace {
constexpr int kFanMode = -2;
}

WrittenGeometry writtenGeometry(const CSamList& section, const CSamNode& node, FanDepths fan) {
    WrittenGeometry written{node.m_fSourDepth, node.m_fDestDepth, node.m_fDistance};
    if (section.m_nMeasureMode != kFanMode) return written;
    // Opened, the moving transducer's depth is the transmitter's.
    if (fan == FanDepths::AsMeasured && section.m_bFanTransmitterHeld)
        std::swap(written.sourDepth, written.destDepth);
    const float dz = written.sourDepth - written.destDepth;
    // Pythagoras backwards: a slant path of 1.0 m with the depths 0.6 m apart gives 0.8 m.
    const float horizontal = written.distance * written.distance - dz * dz;
    // Rounding can leave a nearly vertical ray's square below zero, whose root would be NaN, so 0
    // is written.
    written.distance = horizontal > 0.0f ? std::sqrt(horizontal) : 0.0f;
    return written;
}

float writtenDepth(float depth, std::optional<float> rangeTop) {
    return rangeTop ? DepthsApart(depth, *rangeTop) : depth;
}

bool holdsFanWithTransmitterHeld(std::span<CSamList* const, 18> sections) {
    return std::any_of(sections.begin(), sections.end(), [](const CSamList* section) {
        return section && section->m_bShown && section->m_nMeasureMode == kFanMode &&
               section->m_bFanTransmitterHeld;
    });
}
