// Merging points recorded twice at one depth and ordering them deepest first.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "analysis/algorithm.h"
#include "model/sam_list.h"

namespace {

// Points closer than this (m) are one measurement taken twice.
constexpr float kSameDepth = 0.001f;

// Depth as a sort key: a depth that is not a number sorts last (shallowest),
// so the order stays a strict weak ordering whatever a file holds.
float sortKey(const CSamNode& node) {
    return std::isnan(node.m_fSourDepth) ? -std::numeric_limits<float>::infinity()
                                         : node.m_fSourDepth;
}

// The pairwise rule: two points closer than 1 mm are one depth. The
// difference is taken in single precision, as the rule always was; it grows
// with either depth, so the points one point merges with are neighbours in
// depth order.
bool sameDepth(float a, float b) { return std::fabs(a - b) < kSameDepth; }

// Overlays into `into` the waves of `sources` (indices of points, ascending)
// as copying them one after another would leave it: each sample comes from
// the last source whose copy reaches it.
void overlayWaves(std::vector<std::unique_ptr<CSamNode>>& nodes, CSamNode& into,
                  const std::vector<size_t>& sources, int samples) {
    int covered = 0;
    for (auto source = sources.rbegin(); source != sources.rend(); ++source) {
        const CSamNode& from = *nodes[*source];
        if (!from.HasWave() || !into.HasWave()) continue;
        const int n = std::min({samples, from.m_pWave.size(), into.m_pWave.size()});
        if (n <= covered) continue;
        // A whole wave of the same length is taken by sharing its samples.
        if (covered == 0 && n == into.m_pWave.size() && n == from.m_pWave.size()) {
            into.m_pWave = from.m_pWave;
            return;
        }
        std::copy(from.m_pWave.data() + covered, from.m_pWave.data() + n,
                  into.m_pWave.mutableData() + covered);
        covered = n;
    }
}

}  // namespace

void CAlgorithm::SortSamNodesByDepth(CSamList* section, int samples) {
    if (section == nullptr)
        return;
    auto& nodes = section->m_nodes;
    const size_t n = nodes.size();
    auto depth = [&](size_t i) { return nodes[i]->m_fSourDepth; };

    // Every pair closer than 1 mm merges, compared in the original order,
    // so a point merges into every earlier point near it and of several
    // points at one depth the first keeps the wave of the last. Found in
    // depth order: the points near a point form one run of that order.
    // A depth that is no finite number is near no other.
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i)
        if (std::isfinite(depth(i)))
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return depth(a) != depth(b) ? depth(a) < depth(b) : a < b;
    });

    // For each position p of the order, the run [low, high) of points near
    // it; both ends only move on as p does, and a queue of the smallest
    // original index in the run tells whether an earlier point is near.
    const size_t m = order.size();
    std::vector<size_t> low(m), high(m);
    std::vector<bool> merged(n, false);
    std::vector<size_t> smallest;  // positions, their indices increasing
    size_t front = 0, lo = 0, hi = 0;
    for (size_t p = 0; p < m; ++p) {
        const float d = depth(order[p]);
        while (lo < p && !sameDepth(depth(order[lo]), d))
            ++lo;
        hi = std::max(hi, p);
        while (hi < m && sameDepth(depth(order[hi]), d)) {
            while (smallest.size() > front && order[smallest.back()] > order[hi])
                smallest.pop_back();
            smallest.push_back(hi++);
        }
        while (smallest[front] < lo)
            ++front;
        low[p] = lo;
        high[p] = hi;
        merged[order[p]] = order[smallest[front]] < order[p];
    }

    // A kept point takes the waves of the later points near it; a removed
    // point's own copies would go with it.
    std::vector<size_t> sources;
    for (size_t p = 0; p < m; ++p) {
        if (merged[order[p]])
            continue;
        sources.clear();
        for (size_t q = low[p]; q < high[p]; ++q)
            if (q != p)
                sources.push_back(order[q]);
        std::sort(sources.begin(), sources.end());
        overlayWaves(nodes, *nodes[order[p]], sources, samples);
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

bool CAlgorithm::MergedAsOneDepth(float a, float b) { return sameDepth(a, b); }

int CountSectionPoints(const CSamList* section, int step) {
    if (section == nullptr || section->m_nLastPoint == -1)
        return 0;
    const int span = section->m_nLastPoint - section->m_nFirstPoint + 1;
    if (span <= 0)
        return 0;
    // A negative step is not meaningful; it counts as every point.
    return step <= 0 ? span : static_cast<int>(span / (static_cast<long long>(step) + 1));
}
