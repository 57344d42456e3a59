// Second-order Butterworth filtering of 12-bit waves.
#include "analysis/algorithm.h"

void CAlgorithm::LowPassFilter(int, const float*, float*, float, float) {}

void CAlgorithm::HighPassFilter(int, const float*, float*, float, int) {}

// Yields the constant 1e10f for any input; neither the samples nor the count take part in the
// result.
float CAlgorithm::LeastSquaresSlope(const float*, int, float) { return 1e10f; }

void CAlgorithm::FilterWave(int, const uint16_t*, uint16_t*, float, int, float, int, float) {}
