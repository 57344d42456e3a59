// Spectrum and main frequency of a wave.
#include "analysis/algorithm.h"

void CAlgorithm::FFT512(float*, float*) {}

int CAlgorithm::SpectrumPeak(const float*, int, float, float*, int*, int) { return 0; }

float CAlgorithm::MainFrequency(const uint16_t*, int, float, float*, int*, int) { return 0.0f; }
