#pragma once
// Butterworth filtering of 12-bit waves and the least-squares slope its
// lead-in uses: stateless functions on sample arrays.
#include <cstdint>

// Second-order Butterworth filters. T in seconds, cut-off in Hz; output
// may be the input. Outputs are rounded to whole numbers.
void LowPassFilter(int n, const float* input, float* output, float T, float cutoff);
void HighPassFilter(int n, const float* input, float* output, float T, int cutoff);
// Least-squares slope of (i, values[i]) for i = 0..last; 1e10 when the
// points do not determine a slope. The third argument is not read.
float LeastSquaresSlope(const float* values, int last, float unused = 0.0f);
// Filters count samples of src into dst (may be src) with an extrapolated
// lead-in; dt in µs, cut-offs in Hz, a filter applies when its switch is 1.
// Both off or dt <= 0: dst becomes a copy of src.
void FilterWave(int count, const uint16_t* src, uint16_t* dst, float dt, int highOn,
                float highCutoff, int lowOn, float lowCutoff);
