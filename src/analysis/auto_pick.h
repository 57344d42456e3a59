#pragma once
// Automatic first-arrival picking of one received wave: without any user
// input it returns the first arrival, the sample where the first-peak
// amplitude is read, and the maximum of the onset function. Pure numerics on
// one wave: no state between calls, so waves may be picked on any thread.
#include <cstdint>
#include <span>

// Picks one wave of n 12-bit samples (2048 = zero line). dt is the sample
// interval in us (0 counts as 1 us per sample for all index arithmetic),
// delay the point's zero-time delay in us, expectedFreq the transducers'
// expected main frequency in Hz. The three results are whole us, truncated
// toward zero, measured from the first sample:
//   ampTime     the sample where the first-peak amplitude is read,
//   arrivalTime the first arrival,
//   onsetTime   the maximum of the onset function (the first pick).
// Returns the arrival sample index the window stage chose, before the final
// sub-sample adjustment. A wave of no samples gives the times of sample 0.
int AutoPickWave(const std::uint16_t* wave, float dt, float delay, float expectedFreq, int* ampTime,
                 int* arrivalTime, int* onsetTime, int n);

// Sample positions found by the pipeline.
struct AutoPickPositions {
    float arrival = 0;  // first arrival, sub-sample
    int ampIdx = 0;     // amplitude-reading sample
    int onset = 0;      // first pick B0
};

// The pipeline on the centred signal x (sample - 2048, float) with time
// origin t0 = delay, the analysis range [tStart, tEnd] in us, and the
// noise-threshold factor k. Returns the window stage's arrival index.
int AutoPickCore(std::span<const float> x, float t0, float dt, float tStart, float tEnd,
                 float expectedFreq, float k, AutoPickPositions& out);
