#pragma once
// A section's judgement: the critical values every window shows, and the
// critical values in use and classes made from exactly those.
#include <optional>

#include "analysis/judgeable_section.h"
#include "document/stored_judgement.h"
#include "files/section_statistics.h"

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
// otherwise, nor for a section its save found without statistics.
std::optional<StoredFigures> ShownStoredFigures(const CVeltorDoc& doc, const CSamList& section);

// The statistics a save writes of a pile shown as stored, so that its file
// stores what the window shows: those its file stores, the failure values
// of a section saved without statistics included. Nothing otherwise.
std::optional<StoredStatistics> ShownStoredStatistics(const CVeltorDoc& doc);

// Whether those outputs judge the section, why not, and its points without
// a picked arrival (StandardVerdict with the document's standard, over the
// array the section belongs to): they show an unjudged section's statistics
// with no value and no class, and say why. Where the pile is shown as
// stored, a section with stored statistics is judged by them, and one
// stored with the failure values is not, as every output reading the file
// says (TakeWholePile).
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
// as stored, the stored ones (the failure values of a section its save
// found without statistics).
CriticalValues ShownCriticalValues(CVeltorDoc& doc, CSamList* const* sections, int index);

// The one rule for a section's judgement in use: section `index` of
// `sections` (the working sections or their analysis copies) takes the
// critical values every window shows (ShownCriticalValues: over its
// analysed range, values typed by hand kept, the stored ones where the pile
// is shown as stored) as m_fSpeedCritical and m_fAmpCritical, and its class
// curve is graded by exactly those. Every reader takes them from the
// section: the point table, the class strip, the pages and the savers.
// Other sections keep their values; nothing changes without a standard.
void JudgeInUse(CVeltorDoc& doc, CSamList* const* sections, int index);
// JudgeInUse for working section `index` after its picks changed; under a
// standard judging the whole pile, whose every section's value the change
// moves, for every shown section (JudgePile).
void JudgeSection(CVeltorDoc& doc, int index);
// JudgeInUse for every shown working section: after a new range, another
// standard or valid-velocity range, an undo or a redo.
void JudgePile(CVeltorDoc& doc);
