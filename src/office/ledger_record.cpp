/*
 * Turns one pile's header and sections into a ledger row, and that row into cell texts. Filling
 * copies the identification, rebuilds the curves of all sections that hold points, and only then
 * computes statistics for the shown ones, because a whole-pile standard reads the other sections
 * too. Sections are addressed by slot, while the record packs the shown ones without gaps.
 * Formatting reads only the record and pads it to the section count of the whole ledger.
 */
#include "office/ledger_record.h"

#include <algorithm>

#include "analysis/algorithm.h"
#include "analysis/judgeable_section.h"
#include "analysis/standard_classes.h"
#include "files/section_statistics.h"
#include "model/instrument_model.h"
#include "model/sam_list.h"
#include "office/section_pair_name.h"
#include "office/shown_number.h"
#include "platform/numbers.h"

namespace {

std::string twoDecimals(float value) { return platform::formatC("%.2f", value); }

// Velocity critical value of the file's own pile under the selected
// standard, whatever standard the file was judged by: a manual entry of the
// file's header, else the standard's (the whole-pile standards average over
// the pile's sections in output).
float speedCritical(const float* values, int count, SectionPointers sections, int slot,
                    const PileHeaderRecord& header, const LedgerSettings& settings, int step) {
    const CurveRangeEntry& entry = header.m_velRange[static_cast<size_t>(slot)];
    // A manual value gives way when the selected standard averages over the whole pile; the value
    // is then computed even though the header holds an entry.
    if (entry.m_bManual && !AveragesWholePileRun(*settings.algorithm)) return entry.m_fCritical;
    return SpeedCriticalValue(values, sections, *settings.algorithm, count, slot, step, header);
}

// Needs the curves already built and an entry in its default state: on an unusable range it
// returns early, and the untouched `hasStatistics` is what leaves the cells empty.
void fillStatistics(LedgerSection& entry, SectionPointers sections, int slot,
                    const PileHeaderRecord& header, const LedgerSettings& settings) {
    CSamList& section = *sections[static_cast<size_t>(slot)];
    const int first = section.m_nFirstPoint;
    const int last = section.m_nLastPoint;
    // Also catches a section without points, since any `last` from 0 upwards is then past the end.
    // Everything below may index the range without further tests.
    if (first < 0 || first > last || last >= section.GetCount()) return;
    // Both ends belong to the range: points 10 to 109 give 100.
    const int count = last - first + 1;
    const float* speeds = section.m_pSpeedCurve.data() + first;
    const float* amps = section.m_pAmpCurve.data() + first;
    // The standard gets every slot with the number of the one asked about, not just this section.
    std::array<const CSamList*, kSectionCount> all{};
    std::copy(sections.begin(), sections.end(), all.begin());

    CAlgorithm& algorithm = *settings.algorithm;
    // One step, taken from the selected standard, goes into every statistic below, so that means,
    // deviations and critical values rest on the same selection of points.
    const int step = JudgementBasis(algorithm.Limits()).step;
    entry.hasStatistics = true;
    entry.ampStdDev = CAlgorithm::StdDevSelected(amps, count, &section, step);
    // Each section starts from fresh out-values: a standard that leaves them
    // gives the plain mean and no deviation, never another section's.
    float mean = CAlgorithm::MeanSelected(speeds, count, &section, step);
    float stdDev = 0.0f;
    float cv = 0.0f;
    algorithm.CalcSpeedCriticalEx(speeds, count, all.data(), slot, mean, stdDev, cv, step);
    entry.speedMean = mean;
    entry.speedStdDev = stdDev;
    entry.ampMean = CAlgorithm::MeanSelected(amps, count, &section, step);
    // Asked for separately from the call above, which supplies the mean and deviation here,
    // because a manual entry may take precedence.
    entry.speedCritical = speedCritical(speeds, count, sections, slot, header, settings, step);
    const float ampCritical = algorithm.CalcAmpCritical(amps, count, &section, step);
    // A value typed by hand is the file's (stored as its critical value),
    // as format 3 prints it.
    entry.ampCritical =
        header.m_ampRange[static_cast<size_t>(slot)].m_bManual ? section.m_fAc : ampCritical;
}

}  // namespace

// The standard in `settings` and every section pointer must be set, as they are used without a
// test. The sections are changed: their curves are rebuilt.
void FillLedgerRecord(LedgerRecord& record, const PileHeaderRecord& header,
                      SectionPointers sections, const LedgerSettings& settings) {
    record.m_strTestDate = header.m_strDate;
    record.m_strPileNo = header.m_strPileNo;
    record.m_fDiameter = header.m_fDiameter;
    record.m_strPourDate = header.m_strPourDate;
    record.m_fPileLength = header.m_fPileLength;
    record.m_fTestedDepth = header.m_fPileLent;
    record.m_strTester = header.m_strPerson;
    record.m_strInstrument = PrintedInstrumentModel(header, settings.instrumentModel);
    record.m_strPileType = header.m_strPileType;
    record.m_strNotes.clear();

    // Every section's curves first: a whole-pile standard judges all the
    // sections holding data (shown or not) while it answers for one.
    for (CSamList* section : sections) {
        if (section->GetCount() == 0) continue;
        section->BuildVelocityCurve();
        section->BuildAmplitudeCurve();
    }
    // Counts entries, not slots: with slots 0 and 3 shown, they land in entries 0 and 1. Names,
    // header ranges and statistics still go by slot.
    int k = 0;
    for (int slot = 0; slot < kSectionCount; ++slot) {
        const CSamList& section = *sections[static_cast<size_t>(slot)];
        if (!section.m_bShown) continue;
        LedgerSection& entry = record.m_sections[static_cast<size_t>(k++)];
        // Clears what an earlier fill may have left, above all `hasStatistics`, which the
        // statistics step sets but does not reset.
        entry = LedgerSection{};
        entry.name = SectionPairName(section, slot, settings.tubeSymbols, header);
        entry.spacing = section.m_fSpacing;
        fillStatistics(entry, sections, slot, header, settings);
        record.m_strNotes += UnpickedPointsNote(entry.name, section.CountUnpickedPoints());
    }
    // Entries from here on keep their old content, so readers must stop at this count.
    record.m_nSections = k;
}

// `n` is the section count of the sheet, which may exceed this row's own; the missing sections
// become empty texts so that the columns of all rows line up.
std::vector<std::string> LedgerRecord::FormatCells(int n) const {
    std::vector<std::string> texts;
    // 7 leading cells, n spacings, 6n statistics and 4 trailing cells: 32 for n = 3.
    texts.reserve(static_cast<size_t>(7 * n + 11));
    texts.insert(texts.end(),
                 {m_strTestDate, std::string(), m_strPileNo, twoDecimals(m_fDiameter / 1000.0f),
                  m_strPourDate, twoDecimals(m_fPileLength), twoDecimals(m_fTestedDepth)});
    // Keeps the index inside the array even if the public count was set out of range.
    const int held = std::clamp(m_nSections, 0, kSectionCount);
    for (int i = 0; i < n; ++i)
        texts.push_back(i < held ? twoDecimals(m_sections[static_cast<size_t>(i)].spacing)
                                 : std::string());
    for (int i = 0; i < n; ++i) {
        if (i >= held || !m_sections[static_cast<size_t>(i)].hasStatistics) {
            // Six blanks hold the section's place; without them the later sections and the
            // trailing cells would slide left.
            texts.insert(texts.end(), 6, std::string());
            continue;
        }
        const LedgerSection& s = m_sections[static_cast<size_t>(i)];
        // A failed judgement is returned as a code in the value itself, which would otherwise
        // print as if it were a measurement.
        auto critical = [](float v) {
            return IsJudgementFailure(v) ? std::string() : twoDecimals(v);
        };
        texts.insert(texts.end(), {twoDecimals(s.speedMean), twoDecimals(s.ampMean),
                                   twoDecimals(s.speedStdDev), twoDecimals(s.ampStdDev),
                                   critical(s.speedCritical), critical(s.ampCritical)});
    }
    texts.insert(texts.end(), {m_strTester, m_strInstrument, m_strPileType, m_strNotes});
    return texts;
}
