/*
 * Picks the first arrival of one wave by narrowing a position in stages. AutoPickWave centres the
 * raw samples, runs AutoPickCore over the whole wave and turns the resulting positions back into
 * times. The core removes a moving average, estimates the period, and uses it to scale the onset
 * search, the noise window and the final refinement. Each stage takes the position left by the one
 * before, so their order is fixed.
 */
#include "analysis/auto_pick.h"

#include <algorithm>
#include <vector>

#include "analysis/pick_common.h"
#include "analysis/pick_noise.h"
#include "analysis/pick_onset.h"
#include "analysis/pick_period.h"
#include "analysis/pick_tangent.h"
#include "analysis/pick_windows.h"

namespace {

// Noise threshold factor of the window stage.
constexpr float kNoiseFactor = 2.5f;

}  // namespace

int AutoPickCore(std::span<const float> x, float t0, float dt, float tStart, float tEnd,
                 float expectedFreq, float k, AutoPickPositions& out) {
    using namespace picker;
    const float dtE = NonZero(dt);
    const int last = static_cast<int>(x.size()) - 1;
    // Adding 0.5 rounds to the nearest sample. x must not be empty, or `last` is -1 and the clamp
    // bounds are reversed; AutoPickWave checks this before calling.
    const int s = std::clamp(TruncToInt((tStart - t0) / dtE + 0.5), 0, last);
    const int e = std::clamp(TruncToInt((tEnd - t0) / dtE + 0.5), s, last);

    // Three expected periods in samples size the moving average.
    const float f3 = NonZero(expectedFreq / 3.0f);
    // At 50000 Hz and 0.5 us a period is 40 samples, so W is 120.
    float W = 1e6f / (f3 * dtE);
    std::vector<float> y(x.size());
    RemoveMovingAverage(x, s, e, W, y);

    std::vector<float> c(static_cast<std::size_t>(e - s) + 1), amp(c.size());
    const int N = SegmentHalfWaves(y, s, e, 0.0f, 0.0f, c, amp);
    const PeriodEstimate estimate = EstimateWavePeriod(N, c, amp, s, e, dt);
    float fEst = estimate.frequency;
    // An estimate is used only within a factor of 1.6 of the expected frequency: for 50 kHz, from
    // 31.25 to 80 kHz.
    if (estimate.code == 5 || estimate.code == 6 || fEst < expectedFreq / 1.6f ||
        fEst > expectedFreq * 1.6f) {
        fEst = expectedFreq;
    }
    float Tp = 1e6f / (NonZero(fEst) * dtE);
    if (Tp < 7.0f) Tp = 7.0f;

    std::vector<float> r(x.size());
    const OnsetPick onset = BuildOnsetFunction(y, s, e, Tp, r);
    out.onset = onset.B0;
    float u = onset.u;
    int B1 = onset.B0;
    if (onset.earlier.found) {
        B1 = ChooseEarlierCandidate(c, N, amp, Tp, onset.B0, onset.earlier.index);
        // `u` must stay the onset value belonging to the chosen index, since the next search takes
        // both.
        if (B1 == onset.earlier.index) u = onset.earlier.value;
    }
    const EarlierPeak earlierPeak = FindEarlierPeak(r, s, e, B1, Tp, u);
    int B2 = B1;
    if (earlierPeak.found) {
        B2 = earlierPeak.index;
        u = earlierPeak.value;
    }

    // From here on the stages read x, not the averaged y, so the fitted noise line matches the
    // signal it is applied to.
    const TrendLine noise = ChooseNoiseWindow(x, s, B2, Tp, onset.R);
    // The search spans two periods either side of B2, cut to the analysis range.
    const int lo = std::max(s, TruncToInt(B2 + 0.5 - 2.0 * Tp));
    const int hi = std::min(e, TruncToInt(B2 + 0.5 + 2.0 * Tp));
    const int A =
        RefineArrival(x, lo, B2, hi, Tp, u, onset.R, noise.slope, noise.intercept, noise.rms, k);
    const FinalPick final = FinalArrivalAndPeak(x, A, noise.slope, noise.intercept, Tp, e);
    out.arrival = final.arrival;
    out.ampIdx = final.ampIdx;
    return A;
}

int AutoPickWave(const std::uint16_t* wave, float dt, float delay, float expectedFreq, int* ampTime,
                 int* arrivalTime, int* onsetTime, int n) {
    using namespace picker;
    const float dtE = NonZero(dt);
    const int idx0 = TruncToInt(-delay / dtE + 0.5);
    auto time = [&](float position) {
        return TruncToInt((position - static_cast<float>(idx0)) * dt - delay);
    };

    AutoPickPositions positions;
    int result = 0;
    // A null or empty wave skips the pipeline; the positions keep their zeros and all three
    // outputs are still written.
    if (wave != nullptr && n > 0) {
        std::vector<float> x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) x[i] = static_cast<float>(wave[i]) - 2048.0f;
        // dt = 0 counts as 1 us per sample here too, so the range still
        // covers all n samples.
        result = AutoPickCore(x, delay, dt, delay, delay + static_cast<float>(n - 1) * dtE,
                              expectedFreq, kNoiseFactor, positions);
    }
    *ampTime = time(static_cast<float>(positions.ampIdx));
    *arrivalTime = time(positions.arrival);
    *onsetTime = time(static_cast<float>(positions.onset));
    return result;
}
