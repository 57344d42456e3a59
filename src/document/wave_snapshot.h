#pragma once
// What the processing dialogs change while they are open, taken when they
// open so that Cancel can put it back exactly: the filter and velocity
// values and switches, the time corrections, where the pile stood against
// its file, and for every shown section its points' working waves and picks
// and its curves.
// Waves are shared, not copied, so taking a snapshot costs the point records.
#include <array>
#include <vector>

#include "document/file_standing.h"
#include "model/sam_list.h"

class CVeltorDoc;

class WaveSnapshot {
public:
    explicit WaveSnapshot(const CVeltorDoc& doc);
    // Puts everything back into `doc` (a section whose point count changed
    // meanwhile gets back what still fits).
    void Restore(CVeltorDoc& doc) const;

private:
    struct Point {
        WaveBuffer wave;
        int arrival, pick2, pick3, peak, spectrum;
        int readArrival, readPick2, readPick3, readPeak;
    };
    struct Section {
        int index;
        std::vector<Point> points;
        std::array<std::vector<float>, 8> curves;
    };
    std::vector<Section> m_sections;
    float m_fHighPass, m_fLowPass;
    bool m_bHighPass, m_bLowPass;
    float m_fSpeedUpper, m_fSpeedLower;
    bool m_bUseSpeedUpper, m_bUseSpeedLower;
    std::array<int, kSectionCount> m_nTimeCorr;
    FileStanding m_standing;
};
