#pragma once
// What every table, page and readout shows of one point's measurements:
// each value only where the point has it. A point without a wave (a grid
// point the section does not have) has none. A point whose first arrival
// is not picked has no measured arrival: no travel time (its curve holds
// the delay alone), no velocity and no class, and no amplitude or main
// frequency either, as they are read at the peak the pick places (an
// unpicked point's is sample 0, the wave's resting level). A picked point
// without a transducer distance has every value but its velocity.
#include <optional>
#include <string>

class CSamList;

struct PointReadings {
    std::optional<float> time;       // us
    std::optional<float> velocity;   // km/s
    std::optional<float> amplitude;  // dB
    std::optional<float> frequency;  // kHz
};

// The readings of point `index` of `section` from its curves (0 where a
// curve is not built that far); none for an index outside the list.
PointReadings ReadingsOf(const CSamList& section, int index);

// Whether a PSD between points `below` and `above` is formed: it needs the
// travel times of both, so both must have a picked arrival (a wave and a
// pick); an index outside the list has none.
bool FormsPsd(const CSamList& section, int below, int above);

// The PSD of point `index`: that of the interval up to the point above it
// (index + 1), as the PSD curve holds it; none where it is not formed (the
// shallowest point has no point above it) and at the analysed range's top,
// whose interval leaves the range.
std::optional<float> PsdOf(const CSamList& section, int index);

// A reading as a table cell writes it with the printf `format`, whatever the
// locale; empty where the point has no such value.
std::string ReadingText(const std::optional<float>& value, const char* format);
