#pragma once
// Last stages of the automatic first-arrival picker: the tangent onset on
// the rising flank inside the chosen window, and the final arrival with the
// sample at which the first-peak amplitude is read.
#include <span>

namespace picker {

// Largest |v| over [trunc(from + 0.5) + 1, trunc(to + 0.5) - 1] (first index
// on ties) and the first samples left (p) and right (q) of it that are below
// it (the range ends when none); clipped when q - p > 3, a flat top.
struct ClippedPeak {
    bool clipped = false;
    int p = 0;
    int q = 0;
};
ClippedPeak FindClippedPeak(std::span<const float> v, float from, float to);

// Fit length (at least 2 samples) and the search range [from, to] of the
// tangent; S and E are the window's ends (kUnsetIndex when not set), P its
// peak index, [lo, hi] the refinement range.
struct FitRange {
    int length = 2;
    int from = 0;
    int to = 0;
};
FitRange ChooseFitLength(std::span<const float> v, int S, int E, int P, float Tp, int lo, int hi);

// Latest zero crossing of a tangent of `length` samples on a flank inside
// [from, to] (rising positive or falling negative for polarity 0); `from`
// when none.
float FindTangentOnset(std::span<const float> xr, int length, int from, int to, int polarity);

struct FinalPick {
    float arrival = 0;  // sample position
    int ampIdx = 0;     // where the first-peak amplitude is read
};
// From the arrival index A of the window stage, on the wave x less the trend
// line a*i + b: moves the arrival to the first crossing when the first lobe
// is only a small precursor, and chooses the amplitude sample.
FinalPick FinalArrivalAndPeak(std::span<const float> x, int A, float a, float b, float Tp,
                              int iEnd);

}  // namespace picker
