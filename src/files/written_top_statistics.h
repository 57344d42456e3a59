#pragma once
// What a save does to the statistics of the sections it writes. The
// standards never count a section's last point (CAlgorithm::Samlistpro);
// a save writing a range narrowed at its head makes the range's top point
// the last of the section in the file (files/written_points.h), so that
// reopened it no longer counts, where in the window it does.
#include <string>
#include <vector>

#include "files/crs_hl_file.h"

class CAlgorithm;
class PileHeaderRecord;

struct TopLeavingStatistics {
    // The sections whose range top point stops counting and whose
    // statistics change so ("1-2"), in slot order.
    std::vector<std::string> topLeaving;
    // Every section whose statistics record changes (a whole-pile standard
    // pools the others with them), in slot order.
    std::vector<std::string> changed;
    bool any() const { return !changed.empty(); }
    // What a save's question says of it (msg::kTopLeavesStatistics);
    // empty when no statistics change.
    std::string notice() const;
};

// The sections a save writing the analysed ranges (`rangeOnly`) or every
// point gives other statistics once reopened: each section's statistics
// record with `standard` over the window's points against the one over the
// points the file will hold. `standard` is not changed.
TopLeavingStatistics WrittenTopLeavesStatistics(const CAlgorithm& standard,
                                                SectionPointers sections,
                                                const PileHeaderRecord& header, bool rangeOnly);
