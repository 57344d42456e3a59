#include "analysis/judgeable_section.h"

#include <algorithm>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/standard_iterations.h"
#include "model/sam_list.h"

namespace {

bool givesVelocity(const CSamList& section, const CSamNode& node) {
    return node.HasWave() && node.m_nArrival > 0 && section.GetVelocity(&node) > 0.0f;
}

// The values the standards' statistics take of the section on `basis`:
// one mark per point of the range, reduced as the standards reduce the
// values, counting the points whose velocity the limits admit.
long countValues(const CSamList& section, const StatisticsBasis& basis) {
    const int first = section.m_nFirstPoint;
    const int last = std::min(section.m_nLastPoint, section.GetCount() - 1);
    if (first < 0 || last < first) return 0;
    std::vector<float> marks;
    for (int i = first; i <= last; ++i) {
        const CSamNode& node = *section.m_nodes[static_cast<size_t>(i)];
        const bool taken =
            givesVelocity(section, node) && basis.limits.admits(section.GetVelocity(&node));
        marks.push_back(taken ? 1.0f : 0.0f);
    }
    int kept = static_cast<int>(marks.size());
    CAlgorithm::Samlistpro(kept, marks.data(), &section, basis.step);
    return std::count(marks.begin(), marks.begin() + kept, 1.0f);
}

bool tooFew(const CSamList& section, const StatisticsBasis& basis) {
    return countValues(section, basis) < kFewestStatisticsValues;
}

}  // namespace

Judgeability JudgeabilityOf(const CSamList& section, const StatisticsBasis& basis) {
    if (!tooFew(section, basis)) return Judgeability::Judgeable;
    if (std::none_of(section.m_nodes.begin(), section.m_nodes.end(),
                     [&](const auto& node) { return givesVelocity(section, *node); }))
        return Judgeability::NoVelocity;
    if (tooFew(section, {})) return Judgeability::TooFewValues;
    if (tooFew(section, {0, basis.limits})) return Judgeability::TooFewInSpeedRange;
    return Judgeability::TooFewAtStep;
}
