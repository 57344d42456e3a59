/*
 * Tests which sections count towards a pooled pile value and averages their per-section values.
 * The participation test builds on a scan for a wave in the analysed range, while both means share
 * one loop and differ only in the output flag their predicate reads. Sections, parts and values
 * are parallel arrays of kSectionCount entries supplied by the caller.
 */
#include "analysis/pile_participation.h"

#include <algorithm>
#include <cstddef>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace {

// -11: never marked, printed like a section in output.
bool printedInOutput(const CSamList& section) { return section.m_nOutputState != 0; }

// The mean over the sections taking part that `averagedIn` takes.
float meanOfTaken(const CSamList* const* sections, const PoolPart* parts,
                  const float* sectionValues, const PileHeaderRecord& header,
                  bool (*averagedIn)(const CSamList&)) {
    double sum = 0.0;
    int averaged = 0;
    for (int i = 0; i < kSectionCount; ++i) {
        const CSamList* section = sections[i];
        // The null test must come first, as the predicate dereferences the section. A section
        // skipped here cannot void the mean, even if its part is Failed.
        if (!section || parts[i] == PoolPart::None || !averagedIn(*section)) continue;
        const CurveRangeEntry& entry = header.m_velRange[static_cast<std::size_t>(i)];
        // Checked before Failed, so a typed value still counts after a failed iteration: 4.0 typed
        // and 4.2 computed average to 4.1.
        if (entry.m_bManual) {
            sum += entry.m_fCritical;
        } else {
            // A failed iteration's last limit is no value to average.
            if (parts[i] == PoolPart::Failed) return 0.0f;
            sum += sectionValues[i];
        }
        ++averaged;
    }
    return averaged > 0 ? static_cast<float>(sum / averaged) : 0.0f;
}

}  // namespace

bool HeldInUse(const CSamList& section) {
    if (!section.m_bHasData || section.m_nFirstPoint < 0) return false;
    // Clamped to the list: with 5 points and a last point of 9 the scan ends at 4; an empty list
    // gives -1 and no pass.
    const int last = std::min(section.m_nLastPoint, section.GetCount() - 1);
    for (int i = section.m_nFirstPoint; i <= last; ++i)
        if (section.m_nodes[static_cast<std::size_t>(i)]->HasWave()) return true;
    return false;
}

bool TakesPartInPile(const CSamList& section, bool ownStatistics) {
    return HeldInUse(section) && (ownStatistics || printedInOutput(section));
}

bool AveragedIntoPile(const CSamList& section) {
    // -11: never set, averaged in as a section in output is printed.
    return section.m_nReadOutputState != 0;
}

float WholePileMean(const CSamList* const* sections, const PoolPart* parts,
                    const float* sectionValues, const PileHeaderRecord& header) {
    return meanOfTaken(sections, parts, sectionValues, header, AveragedIntoPile);
}

float WholePileMeanAsPrinted(const CSamList* const* sections, const PoolPart* parts,
                             const float* sectionValues, const PileHeaderRecord& header) {
    // A section whose m_nOutputState is 0 but m_nReadOutputState is not counts in WholePileMean
    // only.
    return meanOfTaken(sections, parts, sectionValues, header, printedInOutput);
}
