#pragma once
// Small hand-made sections for the curve drawing tests: points at given
// depths (deepest first), each with or without a wave, the analysed range
// over all of them, and curves filled by the test.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/sam_list.h"

namespace curvetest {

// Points at `depths` (m, deepest first); `withWave[i]` false leaves point i
// without wave. Every wave arrives at sample `arrivals[i]` (0.4 us per
// sample, no delay) when arrivals are given. The curves hold the point
// count twice, zero-filled; depth curve filled.
inline CSamList MakeSection(const std::vector<float>& depths, const std::vector<bool>& withWave,
                            const std::vector<int>& arrivals = {}) {
    CSamList section;
    section.m_bShown = true;
    section.m_bHasData = true;
    section.m_fSampleInterval = 0.4f;
    section.m_fSpacing = 0.8f;
    const std::vector<uint16_t> wave(64, 2048);
    for (size_t i = 0; i < depths.size(); ++i) {
        const int arrival = i < arrivals.size() ? arrivals[i] : 10;
        std::unique_ptr<CSamNode> node;
        if (withWave[i]) {
            node = std::make_unique<CSamNode>(wave.data(), 64, depths[i], depths[i], 0.8f, 1.0f,
                                              0.0f, arrival, arrival, arrival, arrival + 5, 0.0f);
        } else {
            node = std::make_unique<CSamNode>();
            node->m_fSourDepth = depths[i];
            node->m_fDistance = 0.8f;
        }
        section.AppendNode(std::move(node));
    }
    section.ReallocCurves();
    section.BuildDepthCurve();
    return section;
}

// Depths top..top + (n - 1) * step, returned deepest first.
inline std::vector<float> Grid(int n, float step = 0.2f, float top = 0.0f) {
    std::vector<float> depths;
    for (int i = n - 1; i >= 0; --i) depths.push_back(top + static_cast<float>(i) * step);
    return depths;
}

}  // namespace curvetest
