#pragma once
// Spectrum and main frequency of 12-bit waves: stateless functions on sample
// arrays, shared by the point records, the standards and the views.
#include <cstdint>

// Unscaled forward DFT of 512 complex points, in place, natural order.
// Null arrays: nothing happens.
void FFT512(float* re, float* im);
// Hann-windowed 512-point power spectrum of samples (always 512 read).
// spectrum: 256 lines scaled so the peak is 466; peakLine: the first
// largest line; R: half the sampling frequency in Hz. Returns the
// frequency in Hz of forcedLine (or of the peak when forcedLine is -1);
// 0 and nothing written for null samples or count < 1.
int SpectrumPeak(const float* samples, int count, float R, float* spectrum, int* peakLine,
                 int forcedLine);
// Main frequency in kHz of a 12-bit wave (2048 = zero) sampled every dt
// µs; fills spectrum (256 floats) and peakLine. Returns 0 and writes
// nothing for count < 1, null arrays or dt <= 0.
float MainFrequency(const uint16_t* wave, int count, float dt, float* spectrum, int* peakLine,
                    int forcedLine);
// What MainFrequency returns for a wave of count >= 1 with `forcedLine`
// (not -1) at sample interval dt: that line's frequency in kHz, the wave
// itself aside; 0 for an unusable interval.
float ForcedLineFrequency(int forcedLine, float dt);
// MainFrequency (no forced line, no spectrum) of `waves` waves of equal
// count and dt, several side by side: kHz[w] and peakLines[w] (may be
// null) get exactly what MainFrequency gives and writes for wave[w]; a
// null wave[w] gives 0 and leaves its peak line alone. For building a
// section's frequency curve.
void MainFrequencies(int waves, const uint16_t* const* wave, int count, float dt, float* kHz,
                     int* peakLines);
