#pragma once
// Critical values and classes of one section after its data changed: the
// whole-curve judgement that picking uses, and the judgement over the
// analysed range that a new range uses.
#include <optional>

#include "analysis/judgeable_section.h"
#include "document/stored_judgement.h"

class CSamList;
class CVeltorDoc;

// Whether the open pile is a result shown as judged by the statistics its
// file stores (StoredJudgement): opened, and nothing that judgement is made
// of changed since, whatever range is set today. Every view, printed page,
// picture and report page takes its figures and classes by this rule.
bool ShownAsStored(const CVeltorDoc& doc);

// What the open pile's outputs (window, printed pages, pictures, Word)
// take a section's statistics on: JudgementBasis with the standard's
// valid-velocity range; every velocity where the pile is shown as stored,
// its judgement made at its save.
StatisticsBasis ShownBasis(const CVeltorDoc& doc);

// The statistics a result stores of a section (of the working sections or
// their analysis copies) while the pile is shown as stored; nothing
// otherwise.
std::optional<StoredFigures> ShownStoredFigures(const CVeltorDoc& doc, const CSamList& section);

// Whether those outputs judge the section, why not, and its points without
// a picked arrival (StandardVerdict with the document's standard, over the
// array the section belongs to): they show an unjudged section's statistics
// with no value and no class, and say why.
SectionVerdict ShownVerdict(const CVeltorDoc& doc, const CSamList& section);

// A section's velocity (km/s) and amplitude (dB) critical values.
struct CriticalValues {
    float speed = 0.0f;
    float amp = 0.0f;
};

// The critical values every window shows for section `index` of `sections`
// (the working sections or their analysis copies): over its analysed range
// on ShownBasis. The velocity by the document's
// rule (manual value, whole-pile standards); the amplitude the section's
// stored value where its amplitude entry is manual, else the standard's
// after the velocity evaluation of the same range, whose kept flags it
// reads. So no earlier evaluation of another section or range can change
// them. Zero without a standard or outside 0..17. Where the pile is shown
// as stored, the stored ones (ShownStoredFigures).
CriticalValues ShownCriticalValues(CVeltorDoc& doc, CSamList* const* sections, int index);

// Critical values in use of section `index` after its picks changed: the
// stored ones where its velocity entry is manual, else the selected
// standard's over the whole curves (velocity first: the amplitude evaluation
// reads its kept flags). The class curve is rebuilt with the velocity value
// the views use and the standard's amplitude value. Other sections keep
// their values.
void JudgeSection(CVeltorDoc& doc, int index);

// Velocity critical value of section `index` over its analysed range (the
// document's rule: manual value, whole-pile standards) with decimation
// `step`; what the standards answer for an empty range.
float RangeSpeedCritical(CVeltorDoc& doc, int index, int step);
// Amplitude critical value of section `index` over its analysed range. The
// standard's velocity evaluation of the same range runs first, because the
// amplitude evaluation reads the kept flags it leaves.
float RangeAmpCritical(CVeltorDoc& doc, int index, int step);
