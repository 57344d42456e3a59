#pragma once
// Window stage of the automatic first-arrival picker: around the pick, the
// loud half-waves before and after the pick's own half-wave are found and
// measured, windows cut off by quiet gaps are dropped, and a rule system
// (pick_window_choice.h) chooses the window that holds the arrival.
//
// Windows are numbered -2..+2: 0 is the pick's half-wave, -1 and -2 the first
// and second loud half-waves before it, +1 and +2 those after it.
#include <cstdint>
#include <span>

namespace picker {

// The stage's work record. Positions are float sample positions, kUnset
// (-999) where not set.
struct PickWorkRecord {
    int backCount = 0;     // backward scan steps recorded
    int forwardCount = 0;  // forward scan steps recorded
    float starts[5];       // window j at [j + 2]
    float ends[5];
    float pickRefinedEnd;    // E0r: the pick window's tangent-refined end
    std::uint8_t quiet = 0;  // the pick's half-wave is not loud
    float durations[5];
    float peaks[5];  // largest |xr| inside
    int peakIndex[5];
    int positiveCount = 0;  // statistics of the positive durations
    float meanDuration = 0;
    float spread = 0;  // relative: deviation / mean

    float& S(int j) { return starts[j + 2]; }
    float& E(int j) { return ends[j + 2]; }
    float& D(int j) { return durations[j + 2]; }
    float& P(int j) { return peaks[j + 2]; }
    int& I(int j) { return peakIndex[j + 2]; }
    float S(int j) const { return starts[j + 2]; }
    float E(int j) const { return ends[j + 2]; }
    float D(int j) const { return durations[j + 2]; }
    float P(int j) const { return peaks[j + 2]; }
    int I(int j) const { return peakIndex[j + 2]; }
};

// Every position unset, peak indices unset, durations and peaks 0, counts 0.
void ResetPickWorkRecord(PickWorkRecord& record);

// Amplitude threshold: kk times the largest of the noise RMS, frac of the
// loudest sample after the pick, and the mean level before the pick.
float ArrivalAmplitudeThreshold(std::span<const float> xr, int lo, int B2, int hi, float Tp,
                                float u, float R, float rms, float kk, float frac = 0.005f);

// Finds the windows around crossing k (the first crossing at or after the
// pick) among the N crossings c of xr, and the pick half-wave's quiet flag.
void CollectNeighbourHalfWaves(std::span<const float> xr, std::span<const float> c, int N, int k,
                               float Tp, float u, float R, float thr, PickWorkRecord& record);

// Largest |v| over [from, to] and its first index; 0 and kUnsetIndex for an
// empty range.
struct Peak {
    float value = 0;
    int index = -999;
};
Peak PeakInRange(std::span<const float> v, int from, int to);

struct TangentWindow {
    int status = -1;  // 2 about half a period wide, 1 roughly, 0 closer than before, -1 worse
    float start = 0;
    float end = 0;
};
// Tightens the window [S, E] with peak index I to the zero crossings of
// tangents on the rising and the falling flank of |xr| (absXr).
TangentWindow RefineWindowByTangents(std::span<const float> absXr, float S, float E, int I,
                                     float Tp);

// Peaks, durations and tangent refinement of the collected windows, pruning
// of windows behind quiet gaps, and the duration statistics. R is the
// dynamic range of the wave.
void MeasureHalfWaveWindows(std::span<const float> xr, float Tp, float thr, float R,
                            PickWorkRecord& record);

// The stage as a whole over [lo, hi] of the centred wave x: returns the
// arrival sample index A. k is the noise-threshold factor, polarity the
// wanted sign of the arrival (0 either).
int RefineArrival(std::span<const float> x, int lo, int B2, int hi, float Tp, float u, float R,
                  float a, float b, float rms, float k = 2.5f, int polarity = 0);

}  // namespace picker
