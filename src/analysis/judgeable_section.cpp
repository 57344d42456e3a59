/*
 * Decides whether a section has enough usable velocities for the standards' statistics and puts
 * the outcome into words. The analysed range is turned into marks, Samlistpro reduces them, and
 * the marks left are counted against kFewestStatisticsValues. When the count falls short,
 * JudgeabilityOf repeats it on looser bases to find the cause. VerdictOf stores that cause with
 * the number of unpicked points, and the text functions read the record. Pass the text functions
 * the basis the verdict was made on, since the step they print comes from it.
 */
#include "analysis/judgeable_section.h"

#include <algorithm>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/standard_iterations.h"
#include "model/sam_list.h"
#include "model/standard_codes.h"
#include "platform/message_format.h"
#include "platform/messages.h"

namespace {

bool givesVelocity(const CSamList& section, const CSamNode& node) {
    return section.HasVelocity(&node);
}

// The values the standards' statistics take of the section on `basis`:
// one mark per point of the range, reduced as the standards reduce the
// values, counting the points whose velocity the limits admit.
long countValues(const CSamList& section, const StatisticsBasis& basis) {
    const int first = section.m_nFirstPoint;
    const int last = std::min(section.m_nLastPoint, section.GetCount() - 1);
    // An unset range gives 0, and so does an empty section: GetCount() - 1 is -1 there, which puts
    // last below first.
    if (first < 0 || last < first) return 0;
    std::vector<float> marks;
    for (int i = first; i <= last; ++i) {
        const CSamNode& node = *section.m_nodes[static_cast<size_t>(i)];
        // The velocity is read only once the point is known to have one. A refused point still
        // gets a 0 mark, because leaving it out would shift the later points against the step.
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

StatisticsBasis JudgementBasis(const SpeedLimits& limits) { return {0, limits}; }

Judgeability JudgeabilityOf(const CSamList& section, const StatisticsBasis& basis) {
    if (!tooFew(section, basis)) return Judgeability::Judgeable;
    // This looks at all nodes, not just the analysed range. A section whose only velocities lie
    // outside the range therefore goes on to the next test and is told it has too few values.
    if (std::none_of(section.m_nodes.begin(), section.m_nodes.end(),
                     [&](const auto& node) { return givesVelocity(section, *node); }))
        return Judgeability::NoVelocity;
    // The tests tighten one condition at a time: first the default basis, then the caller's limits
    // at step 0. The first one that fails names the cause, so their order decides the message.
    if (tooFew(section, {})) return Judgeability::TooFewValues;
    if (tooFew(section, {0, basis.limits})) return Judgeability::TooFewInSpeedRange;
    // Reached only with a step other than 0. At step 0 the test above repeats the very first one,
    // which has already failed.
    return Judgeability::TooFewAtStep;
}

SectionVerdict VerdictOf(const CSamList& section, const StatisticsBasis& basis) {
    // The standard stays 0 and failedSection stays empty here; whoever sets an iteration failure
    // has to fill them in, as VerdictReason prints them.
    SectionVerdict verdict;
    verdict.judgeability = JudgeabilityOf(section, basis);
    verdict.unpickedPoints = section.CountUnpickedPoints();
    return verdict;
}

std::string VerdictReason(const CSamList& section, const SectionVerdict& verdict,
                          const StatisticsBasis& basis) {
    const std::string pair = TubePairName(section);
    switch (verdict.judgeability) {
        case Judgeability::Judgeable:
            return {};
        case Judgeability::NoVelocity:
            return FormatMessage(msg::kSectionWithoutVelocity, {pair});
        case Judgeability::TooFewInSpeedRange:
            return FormatMessage(msg::kSectionTooFewInSpeedRange, {pair});
        case Judgeability::TooFewAtStep:
            // The step counts the points skipped, the message the spacing: step 2 is shown as 3.
            return FormatMessage(msg::kSectionTooFewAtStep, {pair, basis.step + 1});
        case Judgeability::IterationFailed:
            return FormatMessage(msg::kSectionIterationFailed,
                                 {pair, standardCodeText(verdict.standard)});
        case Judgeability::AmplitudeIterationFailed:
            return FormatMessage(msg::kSectionAmplitudeIterationFailed,
                                 {pair, standardCodeText(verdict.standard)});
        case Judgeability::AmplitudesOutOfRange:
            return FormatMessage(msg::kSectionAmplitudesOutOfRange,
                                 {pair, standardCodeText(verdict.standard)});
        case Judgeability::PileSectionFailed:
            return FormatMessage(msg::kSectionPileIterationFailed,
                                 {pair, standardCodeText(verdict.standard), verdict.failedSection});
        case Judgeability::StoredWithoutStatistics:
            return FormatMessage(msg::kSectionStoredWithoutStatistics, {pair});
        case Judgeability::TooFewValues:
            // Shares the general message after the switch, which also catches a value outside the
            // enumeration.
            break;
    }
    return FormatMessage(msg::kSectionTooFewVelocities, {pair});
}

std::string UnpickedPointsNote(const CSamList& section, const SectionVerdict& verdict) {
    return UnpickedPointsNote(TubePairName(section), verdict.unpickedPoints);
}

std::string UnpickedPointsNote(std::string_view sectionName, int unpickedPoints) {
    if (unpickedPoints <= 0) return {};
    return FormatMessage(msg::kSectionUnpickedPoints, {sectionName, unpickedPoints});
}

std::string VerdictLines(const CSamList& section, const SectionVerdict& verdict,
                         const StatisticsBasis& basis) {
    std::string lines = VerdictReason(section, verdict, basis);
    const std::string note = UnpickedPointsNote(section, verdict);
    // The line break goes in only between two texts, so a lone reason or a lone note has no blank
    // line around it.
    if (!lines.empty() && !note.empty()) lines += "\n";
    return lines + note;
}
