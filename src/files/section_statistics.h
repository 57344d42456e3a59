#pragma once
// The statistics a writer stores with each section (binary format part 6,
// CT analysis file): computed with the standard in use at writing time over
// the section's analysed range, kept apart from the section until the file
// is in place, then stored so that the document holds what the file holds.
#include "analysis/judgeable_section.h"
#include "files/crs_hl_file.h"

class CAlgorithm;
class CSamList;
class PileHeaderRecord;

struct SectionStatistics {
    float vavg = 0;  // km/s
    float vsd = 0;
    float vdis = 0;  // deviation / mean
    float vc = 0;    // km/s
    float vmin = 0;  // km/s
    float aavg = 0;  // dB
    float ac = 0;    // dB
    float amin = 0;  // dB
    // Whether the standard judges the section on the statistics' basis (the
    // step, the standard's valid-velocity range; StandardVerdict: its values
    // and its iterations); when not, the values above are failure values,
    // no statistics, and no output shows them.
    SectionVerdict verdict;

    void storeIn(CSamList& section) const;
};

// Statistics of section `slot` over its analysed range (every (step + 1)-th
// point): velocity first, then amplitude, whose kept flags depend on it.
// A whole-pile standard pools the sections taking part
// (analysis/pile_participation.h), shown or not.
SectionStatistics ComputeSectionStatistics(CAlgorithm& algorithm, SectionPointers sections,
                                           int slot, int step, const PileHeaderRecord& header);

// Velocity critical value (km/s) of section `slot` from its `count`
// velocities (from its first analysed point on): the standard's, a manual
// entry's, or for the averaging standards the mean over the sections they
// average. Whether the value is the whole-pile mean follows `algorithm`,
// whatever standard `header` names; `header` gives the manual entries.
float SpeedCriticalValue(const float* values, SectionPointers sections, CAlgorithm& algorithm,
                         int count, int slot, int step, const PileHeaderRecord& header);
