/*
 * Judges sections over their analysed ranges and decides whether stored or freshly computed
 * figures stand. ShownAsStored is the switch: while it holds, a section with stored figures takes
 * its critical values from them; otherwise they are worked out from the curves, which must
 * therefore be built first. JudgeInUse writes the critical values into the section and builds its
 * class curve from them, while JudgeSection and JudgePile choose which sections go through it. The
 * Shown functions only report and leave the sections' critical values alone.
 */
#include "document/section_judgement.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/standard_classes.h"
#include "analysis/standard_verdict.h"
#include "document/veltor_doc.h"
#include "model/index.h"

namespace {

std::array<CSamList*, kSectionCount> allSections(CVeltorDoc& doc) {
    std::array<CSamList*, kSectionCount> all{};
    for (int i = 0; i < kSectionCount; ++i) all[at(i)] = doc.m_pSections[at(i)].get();
    return all;
}

// The values of the analysed range (start..end within the list); none when
// the range is unset or the curve not built.
std::vector<float> rangeValues(const std::vector<float>& curve, const CSamList& section) {
    // The shorter of list and curve bounds the range: with 100 points, a curve of 80 values and a
    // range of 10 to 95, the values 10 to 79 are returned.
    const int count = std::min(section.GetCount(), static_cast<int>(curve.size()));
    if (section.m_nLastPoint < 0 || count == 0) return {};
    const int start = std::clamp(section.m_nFirstPoint, 0, count - 1);
    const int end = std::min(section.m_nLastPoint, count - 1);
    if (end < start) return {};
    return {curve.begin() + start, curve.begin() + end + 1};
}

// The statistics a result stores of the section (of the working sections
// or their analysis copies), failure values included, while the pile is
// shown as stored.
std::optional<StoredFigures> storedOf(const CVeltorDoc& doc, const CSamList& section) {
    if (!ShownAsStored(doc)) return std::nullopt;
    // The section is found by its address, not its content, so any other copy of it gets no stored
    // figures. A working section and its analysis copy share the figures of their slot.
    for (const SectionSlots* slots : {&doc.m_pSections, &doc.m_pOutSections})
        for (int i = 0; i < kSectionCount; ++i)
            if ((*slots)[at(i)].get() == &section) return doc.m_storedJudgement->figures[at(i)];
    return std::nullopt;
}

// The judging standard's verdict on ShownBasis, run on the array the
// section belongs to: the working sections or their analysis copies.
SectionVerdict standardVerdict(const CVeltorDoc& doc, const CSamList& section) {
    const StatisticsBasis basis = ShownBasis(doc);
    for (const SectionSlots* slots : {&doc.m_pSections, &doc.m_pOutSections}) {
        std::array<const CSamList*, kSectionCount> sections{};
        int slot = -1;
        for (int i = 0; i < kSectionCount; ++i) {
            sections[at(i)] = (*slots)[at(i)].get();
            if (sections[at(i)] == &section) slot = i;
        }
        if (slot >= 0 && doc.m_pAlgorithm)
            return StandardVerdict(*doc.m_pAlgorithm, sections.data(), slot, basis, doc.m_header);
    }
    // Reached when there is no algorithm or the section stands in neither array; it is then judged
    // by itself, without its neighbours.
    return VerdictOf(section, basis);
}

}  // namespace

bool ShownAsStored(const CVeltorDoc& doc) {
    // Compared anew on each call rather than remembered, so inputs set back to their opened values
    // make the stored figures stand again while m_storedJudgement is kept.
    return doc.m_nFileClass == 1 && doc.m_storedJudgement &&
           JudgementInputsOf(doc) == doc.m_storedJudgement->opened;
}

StatisticsBasis ShownBasis(const CVeltorDoc& doc) {
    // A stored result is read on default limits, whatever the algorithm or the document has set.
    if (ShownAsStored(doc)) return JudgementBasis(SpeedLimits{});
    return JudgementBasis(doc.m_pAlgorithm ? doc.m_pAlgorithm->Limits() : doc.SpeedRange());
}

std::optional<StoredFigures> ShownStoredFigures(const CVeltorDoc& doc, const CSamList& section) {
    const std::optional<StoredFigures> stored = storedOf(doc, section);
    // Failure values are held back here, so a caller sees no figures rather than meaningless ones;
    // ShownCriticalValues passes them on.
    if (stored && stored->withoutStatistics()) return std::nullopt;
    return stored;
}

std::optional<StoredStatistics> ShownStoredStatistics(const CVeltorDoc& doc) {
    if (!ShownAsStored(doc)) return std::nullopt;
    StoredStatistics written;
    for (int i = 0; i < kSectionCount; ++i) {
        const std::optional<StoredFigures>& stored = doc.m_storedJudgement->figures[at(i)];
        if (!stored) continue;
        SectionStatistics& s = written[at(i)].emplace();
        s.vavg = stored->speedMean;
        s.vsd = stored->speedDeviation;
        s.vdis = stored->speedCv;
        s.vc = stored->speedCritical;
        s.vmin = stored->speedMinimum;
        s.aavg = stored->ampMean;
        s.ac = stored->ampCritical;
        s.amin = stored->ampMinimum;
        // The failure values are still copied above; this mark is what tells them from real
        // statistics.
        if (stored->withoutStatistics())
            s.verdict.judgeability = Judgeability::StoredWithoutStatistics;
    }
    return written;
}

SectionVerdict ShownVerdict(const CVeltorDoc& doc, const CSamList& section) {
    const std::optional<StoredFigures> stored = storedOf(doc, section);
    // A section judged at the save stands as judged.
    if (stored && !stored->withoutStatistics()) {
        SectionVerdict verdict;
        // The unpicked points are counted from the section as it is now, since the standard's
        // verdict is not run on this path.
        verdict.unpickedPoints = section.CountUnpickedPoints();
        return verdict;
    }
    SectionVerdict verdict = standardVerdict(doc, section);
    // One its save found without statistics stays unjudged: why the
    // standard cannot judge it on every velocity, else that it was saved so.
    if (stored && verdict.judged()) verdict.judgeability = Judgeability::StoredWithoutStatistics;
    return verdict;
}

CriticalValues ShownCriticalValues(CVeltorDoc& doc, CSamList* const* sections, int index) {
    CriticalValues values;
    if (!doc.m_pAlgorithm || index < 0 || index >= kSectionCount || !sections[index])
        return values;
    const CSamList& section = *sections[index];
    // Uses storedOf, not ShownStoredFigures, so a section saved without statistics returns its
    // stored failure values instead of being computed again.
    if (const std::optional<StoredFigures> stored = storedOf(doc, section))
        return {stored->speedCritical, stored->ampCritical};
    const int step = ShownBasis(doc).step;
    std::vector<float> speeds = rangeValues(section.m_pSpeedCurve, section);
    const int speedCount = static_cast<int>(speeds.size());
    values.speed = doc.GetSpeedCritical(speeds.data(), speedCount, sections, index, step);
    // A manual amplitude limit is handed back as the section holds it, so JudgeInUse writes the
    // same value again and the user's setting survives each judging.
    if (doc.m_header.m_ampRange[at(index)].m_bManual) {
        values.amp = section.m_fAmpCritical;
        return values;
    }
    doc.m_pAlgorithm->CalcSpeedCritical(speeds.data(), speedCount, sections, index, step);
    std::vector<float> amplitudes = rangeValues(section.m_pAmpCurve, section);
    values.amp = doc.m_pAlgorithm->CalcAmpCritical(
        amplitudes.data(), static_cast<int>(amplitudes.size()), &section, step);
    return values;
}

void JudgeInUse(CVeltorDoc& doc, CSamList* const* sections, int index) {
    if (!doc.m_pAlgorithm || index < 0 || index >= kSectionCount || !sections[index]) return;
    const CriticalValues values = ShownCriticalValues(doc, sections, index);
    CSamList& section = *sections[index];
    section.m_fSpeedCritical = values.speed;
    section.m_fAmpCritical = values.amp;
    section.BuildClassCurve(values.speed, values.amp);
}

void JudgeSection(CVeltorDoc& doc, int index) {
    // Where the algorithm judges the pile as a whole, an edit in one section can change the
    // others, so `index` is ignored and the shown sections are all judged again.
    if (doc.m_pAlgorithm && JudgesWholePile(*doc.m_pAlgorithm)) {
        JudgePile(doc);
        return;
    }
    std::array<CSamList*, kSectionCount> all = allSections(doc);
    JudgeInUse(doc, all.data(), index);
}

// Hidden sections are passed over and keep the critical values and classes they had. JudgeSection
// makes no such check when it judges a single section.
void JudgePile(CVeltorDoc& doc) {
    std::array<CSamList*, kSectionCount> all = allSections(doc);
    for (int i = 0; i < kSectionCount; ++i)
        if (all[at(i)]->m_bShown) JudgeInUse(doc, all.data(), i);
}
