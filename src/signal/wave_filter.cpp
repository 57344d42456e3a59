// Second-order Butterworth filtering of 12-bit waves. A recursive filter
// needs a run-in, so FilterWave puts a straight lead-in in front of the wave
// that reaches its first sample with its initial slope.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "signal/butterworth.h"
#include "signal/wave_filter.h"

namespace {

// Halves away from zero: the integer part of r + 0.5 (r > 0) or r - 0.5
// (r < 0). Without branches, as it runs once per filtered sample; values
// beyond the int64 range are whole numbers already.
double roundHalfAway(double r) {
    const double shifted = r + std::copysign(0.5, r);
    return std::fabs(shifted) < 9.0e18 ? static_cast<double>(static_cast<int64_t>(shifted)) : r;
}

// A float cut-off in Hz as the int the high-pass takes, saturated so that
// an absurd setting cannot overflow the conversion.
int integerPart(float value) {
    if (!(value > -2.1e9f))
        return value > 0.0f ? 2100000000 : 0;
    if (value > 2.1e9f)
        return 2100000000;
    return static_cast<int>(value);
}

}  // namespace

// Bilinear transform of the analog Butterworth at 2*pi*f, without
// prewarping the cut-off; e is the sampling frequency 1/T.
LowPassCoefficients lowPassCoefficients(float T, float cutoff) {
    constexpr double kPiSquared = 9.869604378534024;
    constexpr double kTwoPiSquared = 19.73920875706805;
    constexpr double kSqrt2Pi = 4.442882925626334;
    const double e = 1.0 / T;
    const double f = cutoff;
    const double g = kPiSquared * f * f;
    const double h = kSqrt2Pi * e * f;
    const double l = g + e * e + h;
    return {static_cast<float>((2.0 * e * e - kTwoPiSquared * f * f) / l),
            static_cast<float>((g + e * e - h) / l), static_cast<float>(g / l)};
}

// Bilinear transform with the cut-off prewarped through tan.
HighPassCoefficients highPassCoefficients(float T, int cutoff) {
    constexpr double kPi = 3.14159265;
    constexpr double kSqrt2 = 1.41421356;
    const double c = std::tan(kPi * cutoff * static_cast<double>(T));
    const double l = c * c + kSqrt2 * c + 1.0;
    return {1.0 / l, (2.0 - 2.0 * c * c) / l, (c * c + 1.0 - kSqrt2 * c) / l};
}

namespace {

// The low-pass followed by the high-pass over the same samples, in one pass:
// sample k of the high-pass needs the low-pass only up to sample k, so the
// two recursions run side by side (about twice as fast as one after the
// other) and give exactly what the two calls in a row give.
void lowThenHighPass(int n, float* x, float T, float lowCutoff, int highCutoff) {
    if (n <= 2 || T == 0.0f) {
        LowPassFilter(n, x, x, T, lowCutoff);
        HighPassFilter(n, x, x, T, highCutoff);
        return;
    }
    const LowPassCoefficients lp = lowPassCoefficients(T, lowCutoff);
    const HighPassCoefficients hp = highPassCoefficients(T, highCutoff);
    // The low-pass passes its first two samples through unchanged.
    double lx2 = x[0], lx1 = x[1];
    double ly2 = lx2, ly1 = lx1;
    double hx2 = lx2, hx1 = lx1;
    double hy2 = hp.b0 * hx2;
    double hy1 = hp.b0 * (hx1 - 2.0 * hx2) + hp.a1 * hx2;
    x[0] = static_cast<float>(roundHalfAway(hy2));
    x[1] = static_cast<float>(roundHalfAway(hy1));
    for (int i = 2; i < n; ++i) {
        const double lx0 = x[i];
        const double ly0 = lp.a1 * ly1 - lp.a2 * ly2 + lp.b * (lx0 + 2.0 * lx1 + lx2);
        // The high-pass reads the low-pass output as the float it is stored as.
        const double hx0 = static_cast<float>(roundHalfAway(ly0));
        const double hy0 = hp.a1 * hy1 - hp.a2 * hy2 + hp.b0 * (hx0 - 2.0 * hx1 + hx2);
        x[i] = static_cast<float>(roundHalfAway(hy0));
        lx2 = lx1;
        lx1 = lx0;
        ly2 = ly1;
        ly1 = ly0;
        hx2 = hx1;
        hx1 = hx0;
        hy2 = hy1;
        hy1 = hy0;
    }
}

}  // namespace

void LowPassFilter(int n, const float* input, float* output, float T, float cutoff) {
    if (n <= 0 || input == nullptr || output == nullptr)
        return;
    if (output != input)
        std::copy(input, input + n, output);
    if (T == 0.0f || n <= 2)
        return;
    const LowPassCoefficients k = lowPassCoefficients(T, cutoff);
    // The input values are kept in locals, so output may alias input.
    double x2 = input[0], x1 = input[1];
    double y2 = x2, y1 = x1;
    for (int i = 2; i < n; ++i) {
        const double x0 = input[i];
        const double y0 = k.a1 * y1 - k.a2 * y2 + k.b * (x0 + 2.0 * x1 + x2);
        output[i] = static_cast<float>(roundHalfAway(y0));
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
    }
}

void HighPassFilter(int n, const float* input, float* output, float T, int cutoff) {
    if (n < 1 || input == nullptr || output == nullptr)
        return;
    const HighPassCoefficients k = highPassCoefficients(T, cutoff);
    double x2 = input[0];
    double y2 = k.b0 * x2;
    output[0] = static_cast<float>(roundHalfAway(y2));
    if (n == 1)
        return;
    double x1 = input[1];
    double y1 = k.b0 * (x1 - 2.0 * x2) + k.a1 * x2;
    output[1] = static_cast<float>(roundHalfAway(y1));
    for (int i = 2; i < n; ++i) {
        const double x0 = input[i];
        const double y0 = k.a1 * y1 - k.a2 * y2 + k.b0 * (x0 - 2.0 * x1 + x2);
        output[i] = static_cast<float>(roundHalfAway(y0));
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
    }
}

float LeastSquaresSlope(const float* values, int last, float /*unused*/) {
    constexpr float kNoSlope = 1e10f;
    if (values == nullptr || last < 0)
        return kNoSlope;
    const int n = last + 1;
    float sumI = 0.0f, sumII = 0.0f, sumV = 0.0f, sumIV = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        sumI += fi;
        sumII += fi * fi;
        sumV += values[i];
        sumIV += fi * values[i];
    }
    const float fn = static_cast<float>(n);
    const float d = fn * sumII - sumI * sumI;
    if (std::fabs(d) <= 1e-6f)
        return kNoSlope;
    return (fn * sumIV - sumV * sumI) / d;
}

namespace {

bool nothingToFilter(float dt, int highOn, int lowOn) {
    return (highOn != 1 && lowOn != 1) || !(dt > 0.0f) || !std::isfinite(dt);
}

// L: the samples of 10 µs, kept within 8..32; the lead-in has 4L samples.
int leadInQuarter(float dt) {
    const float tenMicroseconds = 10.0f / dt;
    return tenMicroseconds >= 32.0f ? 32 : std::max(8, static_cast<int>(tenMicroseconds));
}

// Writes the 4L lead-in samples and then the wave's count samples (as
// floats around 0) to work[0 .. 4L + count - 1]. The lead-in is a straight
// line with the wave's initial slope that reaches its first sample, limited
// so that it spans at most the 12-bit range.
void buildLeadIn(const uint16_t* src, int count, int L, float* work) {
    const int leadIn = 4 * L;
    float* x = work + leadIn;
    for (int i = 0; i < count; ++i)
        x[i] = static_cast<float>(static_cast<int>(src[i]) - 2048);
    float slope = LeastSquaresSlope(x, std::min(L, count) - 1, 0.0f);
    const float leadInF = static_cast<float>(leadIn);
    if (leadInF * slope < -2047.0f)
        slope = -2047.0f / leadInF;
    else if (leadInF * slope > 2048.0f)
        slope = 2048.0f / leadInF;
    const float H = static_cast<float>(roundHalfAway(x[0]));
    for (int i = 0; i < leadIn; ++i)
        work[i] = static_cast<float>(roundHalfAway(H - slope * static_cast<float>(leadIn - i)));
}

// A filtered value as a 12-bit sample: kept inside 0..4095; a value that is
// not a number (an unstable cut-off setting) becomes the lowest sample.
uint16_t toSample(float v) {
    if (!(v >= -2048.0f))
        v = -2048.0f;
    else if (v > 2047.0f)
        v = 2047.0f;
    return static_cast<uint16_t>(static_cast<int>(2048.0f + v));
}

}  // namespace

void FilterWave(int count, const uint16_t* src, uint16_t* dst, float dt, int highOn,
                            float highCutoff, int lowOn, float lowCutoff) {
    if (src == nullptr || dst == nullptr || count < 1)
        return;
    // Nothing to filter, or a sample interval of 0 (possible from a file) for
    // which no filter is defined: the destination is a copy of the source.
    if (nothingToFilter(dt, highOn, lowOn)) {
        if (dst != src)
            std::copy(src, src + count, dst);
        return;
    }
    const int leadIn = 4 * leadInQuarter(dt);
    std::vector<float> buffer(static_cast<size_t>(count) + leadIn);
    buildLeadIn(src, count, leadIn / 4, buffer.data());

    const int n = count + leadIn;
    const float T = dt * 1e-6f;
    if (lowOn == 1 && highOn == 1) {
        lowThenHighPass(n, buffer.data(), T, lowCutoff, integerPart(highCutoff));
    } else if (lowOn == 1) {
        LowPassFilter(n, buffer.data(), buffer.data(), T, lowCutoff);
    } else {
        HighPassFilter(n, buffer.data(), buffer.data(), T, integerPart(highCutoff));
    }
    for (int i = 0; i < count; ++i)
        dst[i] = toSample(buffer[leadIn + i]);
}

