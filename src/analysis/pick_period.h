#pragma once
// First stages of the automatic first-arrival picker: removal of the slow
// drift by a moving average, cutting the signal into half-waves at its zero
// crossings, and the dominant period estimated from the strong half-waves.
// Arrays are indexed by absolute sample index over the range [s, e].
#include <span>

namespace picker {

// y[k] = x[k] - (sum of about W samples centred on k) / W for k = s..e, the
// ends repeated beyond the range. W (samples, float) is raised by 1 when it
// is an even whole number; the raised value is handed back.
void RemoveMovingAverage(std::span<const float> x, int s, int e, float& W, std::span<float> y);

// Zero crossings of d(i) = v[i] - i*a - b over [s, e]: c[0..N-1] are the
// interpolated positions, amp[k] the largest |d| of the half-wave ending at
// c[k]. c and amp need room for e - s + 1 entries. Returns N.
int SegmentHalfWaves(std::span<const float> v, int s, int e, float a, float b, std::span<float> c,
                     std::span<float> amp);

struct PeriodEstimate {
    float frequency = 0;  // Hz
    // 0 regular, 1 no duration inside the spread band, 3 fewer than two
    // strong half-waves, 4 no strong half-wave, 5 one crossing, 6 none.
    int code = 6;
};

// Dominant frequency from the durations of the strong half-waves; dt is the
// sample interval in us as given (not corrected for 0).
PeriodEstimate EstimateWavePeriod(int N, std::span<const float> c, std::span<const float> amp,
                                  int s, int e, float dt);

}  // namespace picker
