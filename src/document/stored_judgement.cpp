/*
 * Takes a snapshot of what the open pile's judgement depends on, and of the figures stored with
 * it. JudgementInputsOf builds the comparable part and writes a default wherever a value has no
 * effect, so that such a value cannot make two snapshots differ. TakeStoredJudgement pairs one
 * snapshot with the statistics of the shown sections.
 */
#include "document/stored_judgement.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "analysis/algorithm.h"
#include "analysis/standard_iterations.h"
#include "document/veltor_doc.h"

namespace {

// A curve's values of the section's points (a curve may be longer).
std::vector<float> pointValues(const std::vector<float>& curve, const CSamList& section) {
    // The shorter length wins: 120 values over 100 points give the first 100, and 80 values give
    // 80 instead of a read past the curve's end.
    const std::size_t count = std::min(curve.size(), static_cast<std::size_t>(section.GetCount()));
    return {curve.begin(), curve.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace

bool StoredFigures::withoutStatistics() const {
    const float values[] = {speedDeviation, speedCv,    speedMinimum,
                            ampMean,        ampMinimum, ampCritical};
    // The negated comparison also catches a mean that is NaN. One listed value is enough: a
    // deviation of -999 beside a positive mean still gives true.
    return !(speedMean > 0.0f) || speedCritical == 0.0f ||
           std::any_of(std::begin(values), std::end(values), [](float v) { return v <= kNoData; });
}

StoredFigures StoredFiguresOf(const CSamList& s) {
    // Filled by position in the order StoredFigures declares; all are floats, so a swapped pair
    // would still compile.
    return {s.m_fVavg, s.m_fVsd, s.m_fVdis, s.m_fVmin, s.m_fVc, s.m_fAavg, s.m_fAmin, s.m_fAc};
}

JudgementInputs JudgementInputsOf(const CVeltorDoc& doc) {
    JudgementInputs inputs;
    for (std::size_t i = 0; i < inputs.sections.size(); ++i) {
        const CSamList& section = *doc.m_pSections[i];
        JudgementInputs::Section& in = inputs.sections[i];
        in.shown = section.m_bShown;
        // A hidden section keeps the defaults, so editing it leaves two snapshots equal, while
        // showing it makes them differ.
        if (!in.shown) continue;
        in.hasData = section.m_bHasData;
        in.outputState = section.m_nOutputState;
        in.readOutputState = section.m_nReadOutputState;
        in.firstPoint = section.m_nFirstPoint;
        in.lastPoint = section.m_nLastPoint;
        in.speeds = pointValues(section.m_pSpeedCurve, section);
        in.amplitudes = pointValues(section.m_pAmpCurve, section);
        const CurveRangeEntry& speed = doc.m_header.m_velRange[i];
        const CurveRangeEntry& amp = doc.m_header.m_ampRange[i];
        // Without the manual flag the entry counts as 0, so a change to its number alone is no
        // edit.
        in.typedSpeed = {speed.m_bManual, speed.m_bManual ? speed.m_fCritical : 0.0f};
        in.typedAmp = {amp.m_bManual, amp.m_bManual ? amp.m_fCritical : 0.0f};
    }
    inputs.standard = doc.m_header.m_nStandard;
    // The algorithm's limits go before the document's own range.
    const SpeedLimits limits = doc.m_pAlgorithm ? doc.m_pAlgorithm->Limits() : doc.SpeedRange();
    inputs.useLower = limits.useLower;
    inputs.useUpper = limits.useUpper;
    inputs.lower = limits.useLower ? limits.lower : 0.0f;
    inputs.upper = limits.useUpper ? limits.upper : 0.0f;
    return inputs;
}

// Read before any evaluation of the window writes its own values over the
// stored critical values (m_fVc, m_fAc).
StoredJudgement TakeStoredJudgement(const CVeltorDoc& doc) {
    StoredJudgement stored{JudgementInputsOf(doc), {}};
    for (std::size_t i = 0; i < stored.figures.size(); ++i) {
        const CSamList& section = *doc.m_pSections[i];
        if (section.m_bShown) stored.figures[i] = StoredFiguresOf(section);
    }
    return stored;
}
