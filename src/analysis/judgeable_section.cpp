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

}  // namespace

Judgeability JudgeabilityOf(const CSamList& section, int step) {
    if (std::none_of(section.m_nodes.begin(), section.m_nodes.end(),
                     [&](const auto& node) { return givesVelocity(section, *node); }))
        return Judgeability::NoVelocity;
    const int first = section.m_nFirstPoint;
    const int last = std::min(section.m_nLastPoint, section.GetCount() - 1);
    if (first < 0 || last < first) return Judgeability::TooFewValues;
    // One mark per point of the range, reduced as the standards reduce the
    // values: what is left counts the values their statistics take.
    std::vector<float> marks;
    for (int i = first; i <= last; ++i)
        marks.push_back(givesVelocity(section, *section.m_nodes[static_cast<size_t>(i)]) ? 1.0f
                                                                                         : 0.0f);
    int kept = static_cast<int>(marks.size());
    CAlgorithm::Samlistpro(kept, marks.data(), &section, step);
    const auto values = std::count(marks.begin(), marks.begin() + kept, 1.0f);
    return values >= kFewestStatisticsValues ? Judgeability::Judgeable : Judgeability::TooFewValues;
}
