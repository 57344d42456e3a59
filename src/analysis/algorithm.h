#pragma once
// The judgement-standard interface and the stateless signal operations that
// the standards and the point records share. Each block below is filled by
// the source files named beside it.
#include <cstdint>
#include <vector>

class CSamList;
class CSamNode;

class CAlgorithm {
public:
    virtual ~CAlgorithm() = default;

    // --- Spectrum, main frequency, filtering, depth order (spectrum.cpp,
    //     wave_filter.cpp, depth_order.cpp): static, no object state ---

    // Unscaled forward DFT of 512 complex points, in place, natural order.
    // Null arrays: nothing happens.
    static void FFT512(float* re, float* im);
    // Hann-windowed 512-point power spectrum of samples (always 512 read).
    // spectrum: 256 lines scaled so the peak is 466; peakLine: the first
    // largest line; R: half the sampling frequency in Hz. Returns the
    // frequency in Hz of forcedLine (or of the peak when forcedLine is -1);
    // 0 and nothing written for null samples or count < 1.
    static int SpectrumPeak(const float* samples, int count, float R, float* spectrum,
                            int* peakLine, int forcedLine);
    // Main frequency in kHz of a 12-bit wave (2048 = zero) sampled every dt
    // µs; fills spectrum (256 floats) and peakLine. Returns 0 and writes
    // nothing for count < 1, null arrays or dt <= 0.
    static float MainFrequency(const uint16_t* wave, int count, float dt, float* spectrum,
                               int* peakLine, int forcedLine);
    // Second-order Butterworth filters. T in seconds, cut-off in Hz; output
    // may be the input. Outputs are rounded to whole numbers.
    static void LowPassFilter(int n, const float* input, float* output, float T, float cutoff);
    static void HighPassFilter(int n, const float* input, float* output, float T, int cutoff);
    // Least-squares slope of (i, values[i]) for i = 0..last; 1e10 when the
    // points do not determine a slope. The third argument is not read.
    static float LeastSquaresSlope(const float* values, int last, float unused = 0.0f);
    // Filters count samples of src into dst (may be src) with an extrapolated
    // lead-in; dt in µs, cut-offs in Hz, a filter applies when its switch is 1.
    // Both off or dt <= 0: dst becomes a copy of src.
    static void FilterWave(int count, const uint16_t* src, uint16_t* dst, float dt, int highOn,
                           float highCutoff, int lowOn, float lowCutoff);
    // Merges points less than 1 mm apart (the first keeps the wave of the
    // last), orders the rest deepest first and resets the analysed range.
    // samples: wave length of the pile header. Null section: nothing.
    static void SortSamNodesByDepth(CSamList* section, int samples);

    // --- Tube-inclination correction (tube_slope.cpp) ---

    // --- Judgement standards (algorithm.cpp and the standard_*.cpp files) ---
};

// Number of points the analysed range of a section yields when every
// (step + 1)-th point is taken (step 0: every point); 0 for a null or empty
// section. Sizes the report tables (depth_order.cpp).
int CountSectionPoints(const CSamList* section, int step);
