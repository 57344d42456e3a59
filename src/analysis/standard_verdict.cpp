#include "analysis/standard_verdict.h"

#include <array>
#include <memory>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/pile_participation.h"
#include "analysis/standard_classes.h"
#include "analysis/standard_iterations.h"
#include "model/index.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace {

// The values of a curve over the section's analysed range; none when the
// range is unset or the curve not built that far.
std::vector<float> rangeValues(const std::vector<float>& curve, const CSamList& section) {
    const int first = section.m_nFirstPoint;
    const int last = section.m_nLastPoint;
    if (first < 0 || last < first || last >= static_cast<int>(curve.size())) return {};
    return {curve.begin() + first, curve.begin() + last + 1};
}

bool iterationFailed(float value) { return value <= kNoData; }

// What the standard's own statistics of one section give, the section taken
// alone (a whole-pile standard then runs on it only): its velocity mean (0
// when the iteration failed) and its amplitude critical value.
struct OwnStatistics {
    float speedMean = 0.0f;
    float ampCritical = 0.0f;
};

OwnStatistics ownStatistics(CAlgorithm& standard, const CSamList& section, int slot, int step) {
    std::array<const CSamList*, kSectionCount> alone{};
    alone[at(slot)] = &section;
    std::vector<float> speeds = rangeValues(section.m_pSpeedCurve, section);
    OwnStatistics own;
    float deviation = 0.0f;
    float cv = 0.0f;
    standard.CalcSpeedCriticalEx(speeds.data(), static_cast<int>(speeds.size()), alone.data(), slot,
                                 own.speedMean, deviation, cv, step);
    // The amplitude evaluation reads the kept flags the velocity's left.
    std::vector<float> amps = rangeValues(section.m_pAmpCurve, section);
    own.ampCritical =
        standard.CalcAmpCritical(amps.data(), static_cast<int>(amps.size()), &section, step);
    return own;
}

// Whether section `other`'s failure leaves section `slot` without a
// whole-pile value, `other` taking part (TakesPartInPile): the averaging
// standards (2, 7) average it in unless left out of the whole-pile
// calculation or given by hand; standard 8 takes it, unless the section's
// own value is given by hand.
bool failureCounts(const CAlgorithm& standard, const CSamList& other, int otherSlot, int slot,
                   const PileHeaderRecord& header) {
    if (AveragesWholePileRun(standard))
        return AveragedIntoPile(other) && !header.m_velRange[at(otherSlot)].m_bManual;
    return !header.m_velRange[at(slot)].m_bManual;
}

}  // namespace

SectionVerdict StandardVerdict(const CAlgorithm& judging, const CSamList* const* sections, int slot,
                               const StatisticsBasis& basis, const PileHeaderRecord& header) {
    const CSamList& section = *sections[slot];
    SectionVerdict verdict = VerdictOf(section, basis);
    verdict.standard = StandardIndexOf(judging);
    // A whole-pile standard runs only on sections a file holds in use.
    const bool wholePile = JudgesWholePile(judging);
    if (!verdict.judged() || (wholePile && !HeldInUse(section))) return verdict;

    const std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(verdict.standard);
    standard->SetLimits(basis.limits);

    const OwnStatistics own = ownStatistics(*standard, section, slot, basis.step);
    if (!(own.speedMean > 0.0f)) {
        verdict.judgeability = Judgeability::IterationFailed;
        return verdict;
    }
    if (!header.m_ampRange[at(slot)].m_bManual && iterationFailed(own.ampCritical)) {
        verdict.judgeability = IteratesAmplitudes(*standard) ? Judgeability::AmplitudeIterationFailed
                                                             : Judgeability::AmplitudesOutOfRange;
        return verdict;
    }
    if (!wholePile) return verdict;
    for (int other = 0; other < kSectionCount; ++other) {
        const CSamList* taken = sections[other];
        // Only a section taking part without values of its own can fail.
        if (other == slot || !taken || !TakesPartInPile(*taken, false) ||
            !failureCounts(*standard, *taken, other, slot, header))
            continue;
        if (VerdictOf(*taken, basis).judged() &&
            ownStatistics(*standard, *taken, other, basis.step).speedMean > 0.0f)
            continue;
        verdict.judgeability = Judgeability::PileSectionFailed;
        verdict.failedSection = TubePairName(*taken);
        return verdict;
    }
    return verdict;
}
