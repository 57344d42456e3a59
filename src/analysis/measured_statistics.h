#pragma once
// The travel-time, PSD and main-frequency statistics of a section's analysed
// range: over the values the points that count have (Samlistpro: every
// (step+1)-th point with a velocity), each only where the point has it
// (ReadingsOf, PsdOf). None where no such value is left: a section without
// picks has no travel-time or frequency statistics, one without two picked
// neighbours no PSD ones, and every output shows empty cells for them, not
// 0. A single value has no spread: its deviation and Cv cells stay empty.
#include <optional>

class CSamList;

// The sample standard deviation and deviation / mean (0 for a deviation of
// 0) of two values or more.
struct MeasuredSpread {
    float deviation = 0;
    float cv = 0;
};

struct MeasuredStatistics {
    float maximum = 0;
    float minimum = 0;
    float mean = 0;
    std::optional<MeasuredSpread> spread;  // none for a single value
};

std::optional<MeasuredStatistics> TimeStatistics(const CSamList& section, int step);       // us
std::optional<MeasuredStatistics> PsdStatistics(const CSamList& section, int step);        // us^2/m
std::optional<MeasuredStatistics> FrequencyStatistics(const CSamList& section, int step);  // kHz
