// Merging points recorded twice at one depth and ordering them deepest first.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/algorithm.h"
#include "model/sam_list.h"

namespace {

// Points closer than this (m) are one measurement taken twice.
constexpr float kSameDepth = 0.001f;

// Copies the samples of `from`'s working wave over `into`'s: as many as the
// pile's wave length, at most as many as both waves hold.
void copyWaveSamples(const CSamNode& from, CSamNode& into, int samples) {
    if (!from.HasWave() || !into.HasWave())
        return;
    const int n = std::min({samples, from.m_pWave.size(), into.m_pWave.size()});
    if (n <= 0)
        return;
    const uint16_t* source = from.m_pWave.data();
    std::copy(source, source + n, into.m_pWave.mutableData());
}

// Depth as a sort key: a depth that is not a number sorts last (shallowest),
// so the order stays a strict weak ordering whatever a file holds.
float sortKey(const CSamNode& node) {
    return std::isnan(node.m_fSourDepth) ? -std::numeric_limits<float>::infinity()
                                         : node.m_fSourDepth;
}

}  // namespace

void CAlgorithm::SortSamNodesByDepth(CSamList* section, int samples) {
    if (section == nullptr)
        return;
    auto& nodes = section->m_nodes;
    const size_t n = nodes.size();

    // Every pair is compared in the original order, marked or not, so of
    // several points at one depth the first keeps the wave of the last.
    std::vector<bool> merged(n, false);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (std::fabs(nodes[j]->m_fSourDepth - nodes[i]->m_fSourDepth) < kSameDepth) {
                copyWaveSamples(*nodes[j], *nodes[i], samples);
                merged[j] = true;
            }

    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (!merged[i])
            nodes[kept++] = std::move(nodes[i]);
    nodes.resize(kept);

    // Deepest first; points of equal depth keep their order.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const auto& a, const auto& b) { return sortKey(*a) > sortKey(*b); });

    section->m_nFirstPoint = 0;
    section->m_nLastPoint = static_cast<int32_t>(nodes.size()) - 1;
}

int CountSectionPoints(const CSamList* section, int step) {
    if (section == nullptr || section->m_nLastPoint == -1)
        return 0;
    const int span = section->m_nLastPoint - section->m_nFirstPoint + 1;
    if (span <= 0)
        return 0;
    // A negative step is not meaningful; it counts as every point.
    return step <= 0 ? span : static_cast<int>(span / (static_cast<long long>(step) + 1));
}
