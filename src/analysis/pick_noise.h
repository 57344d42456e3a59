#pragma once
// Noise stage of the automatic first-arrival picker: a quiet stretch of the
// centred raw wave before the pick, a straight trend line fitted to it, and
// the RMS of the residuals as the noise level.
#include <span>

namespace picker {

// v ~ slope * i + intercept over the absolute sample index i.
struct TrendLine {
    float slope = 0;
    float intercept = 0;
    float rms = 0;  // of the residuals
};

// Least-squares line over v[from..to]; a degenerate fit (one sample) gets
// the slope 1e10.
TrendLine FitLineRms(std::span<const float> v, int from, int to);

struct QuietSegment {
    int start = 0;
    int end = 0;
    TrendLine line;
};
// Among up to 16 stretches of about L samples inside [from, to], the one
// with the best sum of its ranks by residual RMS and by |slope|.
QuietSegment ChooseQuietSegment(std::span<const float> x, int from, int to, float L);

// Trend line and noise level of the stretch before the pick B, sized by the
// period Tp (samples) and the dynamic range R.
TrendLine ChooseNoiseWindow(std::span<const float> x, int s, int B, float Tp, float R);

}  // namespace picker
