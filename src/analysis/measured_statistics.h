#pragma once
// The travel-time and PSD statistics of a section's analysed range: over the
// values the points that count have (Samlistpro: every (step+1)-th point
// with a velocity), each only where the point has it (ReadingsOf, PsdOf).
// None where no such value is left: a section without picks has no
// travel-time statistics, one without two picked neighbours no PSD ones,
// and every output shows empty cells for them, not 0.
#include <optional>

class CSamList;

struct MeasuredStatistics {
    float maximum = 0;
    float minimum = 0;
    float mean = 0;
    float deviation = 0;  // sample standard deviation
    float cv = 0;         // deviation / mean; 0 for no spread
};

std::optional<MeasuredStatistics> TimeStatistics(const CSamList& section, int step);  // us
std::optional<MeasuredStatistics> PsdStatistics(const CSamList& section, int step);   // us^2/m
