#include "document/defect_marks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "model/sam_list.h"

namespace {

constexpr std::size_t kAreas = 5;

// A defect end at most this far below the top (m) is no interval: the
// files' readers clear such an area and every one after it.
constexpr float kDefectEndAboveTop = 0.000005f;

// Every mark depth d (below the range's top) becomes moved(d); an area left
// wholly above the top goes, one reaching into the range starts at 0 m.
void moveDefects(CSamList& section, const std::function<float(float)>& moved) {
    std::array<float, 2 * kAreas> kept;
    kept.fill(-1.0f);
    std::size_t count = 0;
    for (std::size_t k = 0; k < kAreas; ++k) {
        const float start = section.m_fDefect[k], end = section.m_fDefect[k + kAreas];
        if (start == -1.0f) break;          // the first unset area ends the list
        const bool pending = end == -1.0f;  // a start still waiting for its end
        float movedStart = moved(start);
        const float movedEnd = pending ? -1.0f : moved(end);
        if (pending ? movedStart < 0.0f : !(movedEnd > kDefectEndAboveTop)) continue;
        movedStart = std::max(movedStart, 0.0f);
        kept[count] = movedStart;
        kept[count + kAreas] = movedEnd;
        ++count;
    }
    std::copy(kept.begin(), kept.end(), std::begin(section.m_fDefect));
}

// Old and new depth (m) of each point a correction kept, shallowest first,
// one per old depth.
using Anchors = std::vector<std::pair<float, float>>;

// Where the old depth `depth` (m) lies among the points kept.
float newDepthOf(const Anchors& anchors, float depth) {
    if (depth <= anchors.front().first)
        return depth + (anchors.front().second - anchors.front().first);
    if (depth >= anchors.back().first)
        return depth + (anchors.back().second - anchors.back().first);
    const auto below = std::upper_bound(
        anchors.begin(), anchors.end(), depth,
        [](float value, const std::pair<float, float>& anchor) { return value < anchor.first; });
    const auto& [deepOld, deepNew] = *below;
    const auto& [shallowOld, shallowNew] = *(below - 1);
    const float share = (depth - shallowOld) / (deepOld - shallowOld);
    return shallowNew + share * (deepNew - shallowNew);
}

}  // namespace

std::optional<float> RangeTopDepth(const CSamList& section) {
    if (section.m_nFirstPoint < 0 || section.m_nLastPoint < 0) return std::nullopt;
    const CSamNode* top = section.GetNode(section.m_nLastPoint);
    return top ? std::optional<float>(top->m_fSourDepth) : std::nullopt;
}

void KeepDefectsOnPoints(CSamList& section, float oldTop, float newTop) {
    if (oldTop == newTop) return;
    // Each depth below the old top, taken to below the new one.
    const float shift = oldTop - newTop;
    moveDefects(section, [shift](float depth) { return depth + shift; });
}

DefectMarksOnPoints::DefectMarksOnPoints(const CSamList& section) : m_top(RangeTopDepth(section)) {
    for (const auto& node : section.m_nodes) m_depths.push_back(node->m_fSourDepth);
}

void DefectMarksOnPoints::PutBack(CSamList& section, const NewIndexOf& newIndexOf) const {
    const std::optional<float> newTop = RangeTopDepth(section);
    if (!m_top || !newTop || section.m_fDefect[0] == -1.0f) return;
    Anchors anchors;
    for (int old = 0; old < static_cast<int>(m_depths.size()); ++old) {
        const std::optional<int> now = newIndexOf(old);
        if (!now || *now < 0 || *now >= section.GetCount()) continue;
        anchors.emplace_back(m_depths[static_cast<std::size_t>(old)],
                             section.GetNode(*now)->m_fSourDepth);
    }
    if (anchors.empty()) return;
    std::ranges::stable_sort(anchors, {}, &std::pair<float, float>::first);
    // Points at one depth (a fan's held transducer) give no gap to share.
    anchors.erase(std::unique(anchors.begin(), anchors.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  anchors.end());
    const float oldTop = *m_top, top = *newTop;
    moveDefects(section, [&](float depth) { return newDepthOf(anchors, oldTop + depth) - top; });
}
