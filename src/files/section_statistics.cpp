/*
 * Computes the velocity and amplitude statistics of one section and picks its critical values. The
 * analysed range is first cut to what each curve really holds, then the algorithm object works on
 * those values together with all the sections. A manual entry in the header replaces a computed
 * critical value, except the velocity value under a standard that averages over the pile. Results
 * are returned apart from the section, which takes them only through storeIn.
 */
#include "files/section_statistics.h"

#include <algorithm>
#include <array>

#include "analysis/algorithm.h"
#include "analysis/pile_participation.h"
#include "analysis/standard_classes.h"
#include "analysis/standard_verdict.h"
#include "files/crs_hl_file.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace {

std::array<const CSamList*, kSectionCount> constSections(SectionPointers sections) {
    std::array<const CSamList*, kSectionCount> out{};
    std::copy(sections.begin(), sections.end(), out.begin());
    return out;
}

// Number of analysed points: 0 for no range or a reversed one.
int analysedCount(const CSamList& section) {
    // A last point of -1 means no range. Points 3 to 7 give 5; a reversed 7 to 3 would give -3 and
    // becomes 0.
    if (section.m_nLastPoint == -1) return 0;
    return std::max(section.m_nLastPoint - section.m_nFirstPoint + 1, 0);
}

// The curve's values from the first analysed point on: `count` of them, or
// fewer where the curve ends; none when the curve was never built.
struct CurveValues {
    const float* data = nullptr;
    int count = 0;
};
CurveValues rangeOf(const std::vector<float>& curve, const CSamList& section, int count) {
    const int first = section.m_nFirstPoint;
    // An unusable start gives a null pointer with count 0. Otherwise the count is cut at the
    // curve's end: 10 points from index 95 of a 100-value curve give 5.
    if (curve.empty() || first < 0 || first >= static_cast<int>(curve.size())) return {};
    return {curve.data() + first, std::min(count, static_cast<int>(curve.size()) - first)};
}

}  // namespace

// The verdict is not stored; only the eight numbers reach the section.
void SectionStatistics::storeIn(CSamList& section) const {
    section.m_fVavg = vavg;
    section.m_fVsd = vsd;
    section.m_fVdis = vdis;
    section.m_fVc = vc;
    section.m_fVmin = vmin;
    section.m_fAavg = aavg;
    section.m_fAc = ac;
    section.m_fAmin = amin;
}

float SpeedCriticalValue(const float* values, SectionPointers sections, CAlgorithm& algorithm,
                         int count, int slot, int step, const PileHeaderRecord& header) {
    auto all = constSections(sections);
    // Runs even where a manual entry will win, and before `m_nPoolPart` and `m_fVcj` are read from
    // the algorithm for the mean.
    const float v = algorithm.CalcSpeedCritical(values, count, all.data(), slot, step);
    // The object judging decides, not the header: a pile stored under one
    // standard may be judged under another (the ledger's files).
    if (!AveragesWholePileRun(algorithm)) {
        const CSamList& section = *sections[static_cast<size_t>(slot)];
        // The typed value is the one held in the section; the header only says that it applies.
        return header.m_velRange[static_cast<size_t>(slot)].m_bManual ? section.m_fSpeedCritical
                                                                      : v;
    }
    return WholePileMean(all.data(), algorithm.m_nPoolPart, algorithm.m_fVcj, header);
}

SectionStatistics ComputeSectionStatistics(CAlgorithm& algorithm, SectionPointers sections,
                                           int slot, int step, const PileHeaderRecord& header) {
    const CSamList& section = *sections[static_cast<size_t>(slot)];
    const int m = analysedCount(section);
    const CurveValues speeds = rangeOf(section.m_pSpeedCurve, section, m);
    const CurveValues amps = rangeOf(section.m_pAmpCurve, section, m);
    auto all = constSections(sections);

    SectionStatistics stats;
    // Velocities and amplitudes have separate counts, since one curve may be shorter than the
    // other or not built.
    algorithm.CalcSpeedCriticalEx(speeds.data, speeds.count, all.data(), slot, stats.vavg,
                                  stats.vsd, stats.vdis, step);
    stats.vc =
        SpeedCriticalValue(speeds.data, sections, algorithm, speeds.count, slot, step, header);
    stats.vmin = CAlgorithm::MinSelected(speeds.data, speeds.count, &section, step);
    stats.aavg = CAlgorithm::MeanSelected(amps.data, amps.count, &section, step);
    // With a manual entry CalcAmpCritical is not called at all, unlike the velocity calculation.
    stats.ac = header.m_ampRange[static_cast<size_t>(slot)].m_bManual
                   ? section.m_fAmpCritical
                   : algorithm.CalcAmpCritical(amps.data, amps.count, &section, step);
    stats.amin = CAlgorithm::MinSelected(amps.data, amps.count, &section, step);
    stats.verdict =
        StandardVerdict(algorithm, all.data(), slot, {step, algorithm.Limits()}, header);
    return stats;
}

// Null means either no store or no entry for this slot. The pointer refers into `*stored` and is
// valid only while that entry stays in place.
const SectionStatistics* KeptStatistics(const StoredStatistics* stored, int slot) {
    if (!stored) return nullptr;
    const std::optional<SectionStatistics>& kept = (*stored)[static_cast<size_t>(slot)];
    return kept ? &*kept : nullptr;
}
