/*
 * Works on a trace in steps that share no state and exchange data only through spans supplied by
 * the caller. RemoveMovingAverage flattens the signal, and SegmentHalfWaves turns a signal into
 * crossing positions and peaks, whose count N and arrays are what EstimateWavePeriod takes. The
 * estimate weighs each half-wave by duration times peak and narrows the choice in stages. When a
 * stage leaves too little to go on, it falls back to a wider selection and reports this in the
 * code.
 */
#include "analysis/pick_period.h"

#include <cmath>
#include <vector>

#include "analysis/pick_common.h"

namespace picker {

void RemoveMovingAverage(std::span<const float> x, int s, int e, float& W, std::span<float> y) {
    if (e < s) return;
    const int h = TruncToInt(0.5 * W + 0.5);
    // Raising an even W makes the window 2h + 1 samples long: W = 10 gives h = 5, then W = 11 and
    // m = 11, so the window for k runs from k - 5 to k + 5.
    if (static_cast<float>(2 * h) == W) W += 1.0f;
    const int m = TruncToInt(W);
    // Entry i of the padded copy: h copies of x[s], the signal, then x[e]
    // repeated. Computed on the fly, so that a window far longer than the
    // wave (an expected frequency of 0) costs no memory.
    const long long count = static_cast<long long>(e) - s;
    auto padded = [&](long long i) {
        const long long k = i - h;
        if (k < 0) return x[s];
        if (k > count) return x[e];
        return x[static_cast<std::size_t>(s + k)];
    };
    float sum = 0.0f;
    for (long long i = 0; i < m; ++i) sum += padded(i);
    const float divisor = NonZero(W);
    y[s] = x[s] - sum / divisor;
    for (int k = s + 1; k <= e; ++k) {
        // Moving the window by one sample adds the new last entry and drops the old first one, so
        // the cost per sample does not grow with W. The dropped entry is read from x after y has
        // been written, so y must not overlap x.
        const long long first = static_cast<long long>(k) - s - 1;
        sum = sum + padded(first + m) - padded(first);
        y[k] = x[k] - sum / divisor;
    }
}

int SegmentHalfWaves(std::span<const float> v, int s, int e, float a, float b, std::span<float> c,
                     std::span<float> amp) {
    if (e < s) return 0;
    auto d = [&](int i) { return v[i] - static_cast<float>(i) * a - b; };
    float previous = d(s);
    bool positive = previous > 0.0f;
    float peak = std::fabs(previous);
    int n = 0;
    for (int i = s + 1; i <= e; ++i) {
        const float current = d(i);
        // A zero sample counts as not positive, so a positive wave that just touches zero yields
        // two crossings at the same position and a half-wave of duration 0.
        if ((current > 0.0f && !positive) || (current <= 0.0f && positive)) {
            positive = !positive;
            const float den = NonZero(current - previous);
            // Straight line between the two samples: -1 at sample 9 and 3 at sample 10 give 10 - 3
            // / 4 = 9.25.
            c[n] = static_cast<float>(i) - current / den;
            amp[n] = peak;
            ++n;
            peak = std::fabs(current);
        } else if (std::fabs(current) > peak) {
            peak = std::fabs(current);
        }
        previous = current;
    }
    // The half-wave still open at e has no closing crossing, so its peak is not stored.
    return n;
}

namespace {

// Twice the mean duration in us of the half-waves passing `keep`, 1 when
// that is 0; an empty selection divides by 1.
template <typename Keep>
float DoubledMeanPeriod(const std::vector<float>& D, int N, float dt, Keep keep) {
    float sum = 0.0f;
    int count = 0;
    for (int i = 1; i < N; ++i) {
        if (keep(i)) {
            sum += D[i];
            ++count;
        }
    }
    const float T = 2.0f * (sum / static_cast<float>(count == 0 ? 1 : count)) * dt;
    return T == 0.0f ? 1.0f : T;
}

}  // namespace

PeriodEstimate EstimateWavePeriod(int N, std::span<const float> c, std::span<const float> amp,
                                  int s, int e, float dt) {
    // T is in us: half-waves of 10 samples at dt = 100 give T = 2000 and 500 Hz.
    auto result = [](float T, int code) { return PeriodEstimate{1e6f / T, code}; };
    if (N <= 0) return result(NonZero(2.0f * static_cast<float>(e - s) * dt), 6);
    if (N == 1) return result(NonZero(static_cast<float>(e - s) * dt), 5);

    const float halves = static_cast<float>(N - 1);
    std::vector<float> D(N), M(N);
    float sumM = 0.0f, sumD = 0.0f;
    // Starts at 1 because the half-wave ending at c[0] has no crossing at its start and so no
    // duration.
    for (int i = 1; i < N; ++i) {
        D[i] = c[i] - c[i - 1];
        M[i] = D[i] * amp[i];
        sumM += M[i];
        sumD += D[i];
    }
    const float meanM = sumM / halves;

    // Selection 1: weights at or above the mean weight.
    int k1 = 0;
    float sumA = 0.0f;
    for (int i = 1; i < N; ++i) {
        if (M[i] >= meanM) {
            ++k1;
            sumA += amp[i];
        }
    }
    // The largest weight normally reaches the mean, so this needs rounding or a NaN. The negated
    // test below also replaces a NaN period.
    if (k1 == 0) {
        float T = 2.0f * (sumD / halves) * dt;
        if (!(T > 0.001f)) T = 0.001f;
        return result(T, 4);
    }
    const float meanA = sumA / static_cast<float>(k1);

    // Selection 2: also peaks at or above the mean peak.
    auto inSelection2 = [&](int i) { return M[i] >= meanM && amp[i] >= meanA; };
    int k2 = 0;
    float sumD2 = 0.0f;
    for (int i = 1; i < N; ++i) {
        if (inSelection2(i)) {
            ++k2;
            sumD2 += D[i];
        }
    }
    // The deviation below divides by k2 - 1, so a single strong half-wave cannot define a band.
    if (k2 < 2) {
        return result(DoubledMeanPeriod(D, N, dt, [&](int i) { return amp[i] * D[i] >= meanM; }),
                      3);
    }
    const float meanD = sumD2 / static_cast<float>(k2);
    float squares = 0.0f;
    for (int i = 1; i < N; ++i) {
        if (inSelection2(i)) squares += (D[i] - meanD) * (D[i] - meanD);
    }
    const float sd = std::sqrt(squares / static_cast<float>(k2 - 1));
    const float lo = meanD - 2.0f * sd;
    const float hi = meanD + 2.0f * sd;

    // Selection 3: durations inside the band of two deviations.
    auto inSelection3 = [&](int i) { return inSelection2(i) && lo <= D[i] && D[i] < hi; };
    bool any = false;
    for (int i = 1; i < N && !any; ++i) any = inSelection3(i);
    if (!any) {
        return result(
            DoubledMeanPeriod(D, N, dt, [&](int i) { return M[i] >= meanM && amp[i] > meanA; }), 1);
    }
    return result(DoubledMeanPeriod(D, N, dt, inSelection3), 0);
}

}  // namespace picker
