// Putting a section's points onto the pile's depth grid: placeholders where
// a grid depth has no point, snapping a depth to the grid, trimming points
// below the pile.
#include <algorithm>
#include <cmath>

#include "model/sam_list.h"

bool CSamList::ExtendToDepth(float pileLength, float spacing, int measureMode) {
    if (!(spacing > 0.0f)) return false;
    float depth = pileLength;
    AlignDepthToStep(depth, spacing);
    const float steps = depth / spacing + 1.0f;
    if (!(steps <= static_cast<float>(kMaxGridPoints))) return false;
    if (steps <= 0.0f) return true;
    const int zeroIndex = TimeToIndex(0.0f, kSectionDelay);

    auto placeholder = [&](float sourDepth, float destDepth, float delay) {
        return std::make_unique<CSamNode>(nullptr, 0, sourDepth, destDepth, m_fSpacing, m_fGain,
                                          delay, zeroIndex, zeroIndex, zeroIndex, zeroIndex, 0.0f);
    };

    for (int k = 0; static_cast<float>(k) < steps; ++k) {
        const float z = depth - static_cast<float>(k) * spacing;
        // Without points the grid is filled from the top of the list down.
        const CSamNode* last = m_nodes.empty() ? nullptr : m_nodes.back().get();
        const float lastDepth = last ? last->m_fSourDepth : 0.0f;
        const float lastDelay = last ? last->m_fDelay : 0.0f;
        const float receiver = measureMode == -1   ? z
                               : measureMode == -2 ? (last ? last->m_fDestDepth : 0.0f)
                                                   : 0.0f;
        const float stepsToLast = last ? std::trunc((depth - lastDepth) / spacing + 0.5f) : -1.0f;

        if (static_cast<float>(k) > stepsToLast) {
            // z lies above the shallowest point: append at the tail.
            if (z > 0.0f)
                m_nodes.push_back(placeholder(z, receiver, lastDelay));
            else if (!last || std::fabs(lastDepth) > 1e-5f)
                m_nodes.push_back(placeholder(0.0f, 0.0f, lastDelay));
            else
                continue;
        } else {
            const CSamNode* there = GetNode(k);
            if (!(z >= there->m_fSourDepth + spacing / 2.0f)) continue;
            const auto at = m_nodes.begin() + std::min(k, GetCount());
            m_nodes.insert(at, placeholder(z, receiver, there->m_fDelay));
        }
        ++m_nLastPoint;
    }
    return true;
}

void CSamList::AlignDepthToStep(float& depth, float step) const {
    if (m_nodes.empty() || !(step > 0.0f)) return;
    const float top = m_nodes.front()->m_fSourDepth;
    if (!(top > depth)) return;
    const float gridSteps = top / step;
    if (!(gridSteps < 1e9f)) return;  // no grid of that many steps is ever built
    auto grid = [&](int k) { return top - static_cast<float>(k) * step; };

    // Grid depths fall with k, so only the steps around the estimate can
    // match; the estimate avoids walking a long grid from the top.
    const float estimate = (top - depth) / step;
    if (!(estimate < gridSteps + 2.0f)) return;
    const int first = std::max(0, static_cast<int>(estimate) - 2);
    const int last = static_cast<int>(estimate) + 2;
    for (int k = first; k <= last && static_cast<float>(k) < gridSteps; ++k)
        if (depth == grid(k)) return;
    for (int k = first; k <= last && static_cast<float>(k) < gridSteps; ++k) {
        if (grid(k) > depth && depth > grid(k + 1)) {
            depth = grid(k);
            return;
        }
    }
}

void CSamList::TrimBelowDepth(float depth) {
    std::size_t removed = 0;
    while (removed < m_nodes.size() && m_nodes[removed]->m_fSourDepth > depth) {
        if (m_nLastPoint > 0) --m_nLastPoint;
        ++removed;
    }
    m_nodes.erase(m_nodes.begin(), m_nodes.begin() + static_cast<std::ptrdiff_t>(removed));
}

float DepthsApart(float deeper, float shallower) {
    constexpr double kSteps = 1.0e4;  // per metre
    const double apart = static_cast<double>(deeper) - static_cast<double>(shallower);
    return static_cast<float>(std::round(apart * kSteps) / kSteps);
}

std::optional<float> WorkedOutTestedLength(const CSamList& section) {
    const int count = section.GetCount();
    if (count <= 0) return std::nullopt;
    const int start = std::clamp(section.m_nFirstPoint, 0, count - 1);
    const int end = std::clamp(section.m_nLastPoint, 0, count - 1);
    int forward = start;
    while (forward < end && !section.GetNode(forward)->m_pWave) ++forward;
    int backward = end;
    while (backward > 0 && !section.GetNode(backward)->m_pWave) --backward;
    return DepthsApart(section.GetNode(forward)->m_fSourDepth,
                       section.GetNode(backward)->m_fSourDepth);
}

float ShownTestedLength(float held, const CSamList* current) {
    if (held >= 0.0f || !current) return held;
    return WorkedOutTestedLength(*current).value_or(held);
}
