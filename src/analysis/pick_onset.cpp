/*
 * Locates the onset of a wave as the place where the level just ahead is largest compared with the
 * level just behind. BuildOnsetFunction forms three running means of |y|, divides the leading one
 * by the trailing one and takes the highest ratio as B0, noting a possible earlier peak.
 * ChooseEarlierCandidate weighs such a candidate against B0 by how regular the following
 * half-waves are, and FindEarlierPeak looks for a separate peak shortly before a pick. Arrays are
 * indexed by absolute sample, so outputs need at least e + 1 elements even when s is large.
 */
#include "analysis/pick_onset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/pick_common.h"

namespace picker {

namespace {

int PaddingCount(int windowLength) {
    // A tenth of the window, rounded, but at least 3: a window of 41 gives 4, one of 45 gives 5.
    return std::max(3, TruncToInt(static_cast<double>(windowLength) / 10.0 + 0.5));
}

// Mean |v| of the samples s+1..s+n (toward the inside of the range); a range
// shorter than that uses what it has, an empty one gives 0.
float PaddingBefore(std::span<const float> v, int s, int e, int n) {
    float sum = 0.0f;
    int count = 0;
    // The edge sample s itself is left out of the mean, so a range of one sample has nothing to
    // average and pads with 0.
    for (int i = s + 1; i <= s + n && i <= e; ++i, ++count) sum += std::fabs(v[i]);
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

float PaddingAfter(std::span<const float> v, int s, int e, int n) {
    float sum = 0.0f;
    int count = 0;
    for (int i = e - 1; i >= e - n && i >= s; --i, ++count) sum += std::fabs(v[i]);
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

// Running mean of |v| over the window k+from .. k+to, outside [s, e] filled
// with the padding values. The sum is kept as a float, as each step stores it.
void RunningMean(std::span<const float> v, int s, int e, int from, int to, float padBefore,
                 float padAfter, std::span<float> out) {
    // Indexes outside [s, e] are answered before v is touched, so a window may reach below 0 or
    // past the array. They are 64-bit because a window length can be as large as TruncToInt's
    // limit of 1e9.
    auto value = [&](long long i) {
        if (i < s) return padBefore;
        if (i > e) return padAfter;
        return std::fabs(v[static_cast<std::size_t>(i)]);
    };
    const int length = to - from + 1;
    float sum = 0.0f;
    for (long long i = static_cast<long long>(s) + from; i <= static_cast<long long>(s) + to; ++i)
        sum += value(i);
    // The divisor stays the full window length even at the edges, since the padding fills the
    // positions that are missing there.
    const float divisor = NonZero(static_cast<float>(length));
    out[s] = sum / divisor;
    for (int k = s + 1; k <= e; ++k) {
        // Slides the window by one sample: with from = -2 and to = 2, moving to k = 10 adds sample
        // 12 and removes sample 7. The cost therefore does not grow with the window.
        sum = sum + value(static_cast<long long>(k) + to) -
              value(static_cast<long long>(k) + from - 1);
        out[k] = sum / divisor;
    }
}

}  // namespace

void CentredEnvelope(std::span<const float> v, int s, int e, int P, std::span<float> out) {
    if (e < s) return;
    // The window is always odd so that it is centred on k: P = 20 and P = 21 both average 21
    // samples.
    const int h = P / 2;
    const int n = PaddingCount(2 * h + 1);
    RunningMean(v, s, e, -h, h, PaddingBefore(v, s, e, n), PaddingAfter(v, s, e, n), out);
}

void TrailingEnvelope(std::span<const float> v, int s, int e, int L, std::span<float> out) {
    if (e < s) return;
    const int n = PaddingCount(L);
    // The window ends at k and so does not pass e; the 0 given as the padding after the range is
    // not used.
    RunningMean(v, s, e, -L + 1, 0, PaddingBefore(v, s, e, n), 0.0f, out);
}

void LeadingEnvelope(std::span<const float> v, int s, int e, int L, std::span<float> out) {
    if (e < s) return;
    const int n = PaddingCount(L);
    // The mirror case: the window starts at k, so the padding before the range is not used.
    RunningMean(v, s, e, 0, L - 1, 0.0f, PaddingAfter(v, s, e, n), out);
}

MaxAndMin FindMaxAndMin(std::span<const float> v, int s, int e) {
    // Reads v[s] at once, so the range must hold at least one sample. Of equal extremes the first
    // index is kept, which makes B0 the earliest of equal ratios.
    MaxAndMin m{v[s], s, v[s], s};
    for (int i = s + 1; i <= e; ++i) {
        if (v[i] > m.max) {
            m.max = v[i];
            m.maxIndex = i;
        } else if (v[i] < m.min) {
            m.min = v[i];
            m.minIndex = i;
        }
    }
    return m;
}

void OnsetRatio(std::span<const float> f3, std::span<const float> f2, float floor, int s, int e,
                std::span<float> r) {
    for (int k = s; k <= e; ++k) r[k] = f3[k] / NonZero(std::max(f2[k], floor));
}

EarlierCandidate FindEarlierCandidate(std::span<const float> r, int s, int B0, float u) {
    int i = std::max(B0 - 1, s);
    // Leaves the flank of the peak at B0 first; otherwise the samples right beside B0 would count
    // as the earlier candidate. If the ratio stays at 1.2 or more all the way down to s, there is
    // none.
    while (r[i] >= 1.2f) {
        if (--i < s) return {};
    }
    EarlierCandidate candidate{false, i, r[i]};
    for (int j = i - 1; j >= s; --j) {
        if (r[j] > candidate.value) {
            candidate.value = r[j];
            candidate.index = j;
        }
    }
    // Both conditions matter: for u = 8 the candidate needs at least 4, for u = 5 it still needs
    // more than 3. Index and value stay filled in when it is refused, so check found first.
    candidate.found = candidate.value > 3.0f && candidate.value >= 0.5f * u;
    return candidate;
}

OnsetPick BuildOnsetFunction(std::span<const float> y, int s, int e, float Tp, std::span<float> r) {
    OnsetPick pick;
    if (e < s) return pick;
    const std::size_t size = static_cast<std::size_t>(e) + 1;
    std::vector<float> f1(size), f2(size), f3(size);
    // Different spans on purpose: one period for the overall level, two periods behind the sample
    // for the quiet level, one period ahead for the arriving wave.
    CentredEnvelope(y, s, e, TruncToInt(Tp + 0.5), f1);
    TrailingEnvelope(y, s, e, TruncToInt(2.0 * Tp + 0.5), f2);
    LeadingEnvelope(y, s, e, TruncToInt(Tp + 0.5), f3);

    const MaxAndMin level = FindMaxAndMin(f1, s, e);
    float thr = level.min;
    if (level.max < 1e-7f) {
        thr = level.max;
        pick.R = 1.0f;
    } else {
        // Limits the dynamic range R to about 200: with a maximum of 1.0 and a minimum of 0.001
        // the threshold becomes 0.005.
        if (std::fabs(thr) < 0.005f * level.max) thr = 0.005f * level.max;
        pick.R = level.max / NonZero(thr);
    }
    // The same threshold is the smallest divisor of the ratio, so a nearly silent stretch before
    // the wave does not blow it up.
    const float floor = thr < 1e-12f ? 1e-12f : thr;
    OnsetRatio(f3, f2, floor, s, e, r);

    const MaxAndMin ratio = FindMaxAndMin(r, s, e);
    pick.u = ratio.max;
    pick.B0 = ratio.maxIndex;
    pick.earlier = FindEarlierCandidate(r, s, pick.B0, pick.u);
    return pick;
}

int HalfWaveIndexOf(std::span<const float> c, int N, float B) {
    if (N <= 0) return 0;
    if (N == 1) return c[0] < B ? 1 : 0;
    // Returns i with c[i - 1] < B <= c[i], for c in ascending order. With c = 10, 20, 30, B = 20
    // gives 1 and B = 21 gives 2; B at or before 10 gives 0, B past 30 gives N.
    if (c[0] >= B) return 0;
    if (c[N - 1] < B) return N;
    int i = 1;
    while (i < N - 1 && !(c[i - 1] < B && B <= c[i])) ++i;
    return i;
}

HalfWaveStats FollowingHalfWaveStats(std::span<const float> c, int N, std::span<const float> amp,
                                     int k, int limit, int trim) {
    if (N == 0 || N <= k + 1) return {};
    // The final position N - 1 is left out unless it is the only one after k. At least one
    // half-wave is therefore measured, and the means do not divide by 0.
    const int last = std::max(std::min(N - 2, k + limit), k + 1);
    auto duration = [&](int i) { return c[i] - c[i - 1]; };

    // Means and the spread over the half-waves listed in `which`.
    auto measure = [&](const std::vector<int>& which) {
        HalfWaveStats stats;
        stats.count = static_cast<int>(which.size());
        const float n = static_cast<float>(stats.count);
        float sumD = 0.0f, sumA = 0.0f;
        for (int i : which) {
            sumD += duration(i);
            sumA += amp[i];
        }
        stats.meanDuration = sumD / n;
        stats.meanPeak = sumA / n;
        if (stats.count > 1) {
            float squares = 0.0f;
            for (int i : which) {
                const float d = duration(i) - stats.meanDuration;
                squares += d * d;
            }
            stats.spread = std::sqrt(squares / n);
        }
        return stats;
    };

    std::vector<int> used;
    for (int i = k + 1; i <= last; ++i) used.push_back(i);
    HalfWaveStats stats = measure(used);
    const int n = stats.count;
    if (n <= 5) return stats;

    // Trimming leaves at least 5 half-waves: with 7 measured, at most 2 go, whatever trim asks
    // for.
    const int dropped = std::min(trim, n - 5);
    std::vector<std::array<float, 3>> records;
    for (int i : used)
        records.push_back(
            {static_cast<float>(i), std::fabs(duration(i) - stats.meanDuration), amp[i]});
    SortRecordsByKey<3>(records, 1);
    std::vector<int> kept;
    // The half-waves are cut from the end of the list sorted by distance from the first mean
    // duration. The rest are measured afresh, so the means and the spread all describe the same
    // set.
    for (int r = 0; r < n - dropped; ++r) kept.push_back(static_cast<int>(records[r][0]));
    return measure(kept);
}

int ChooseEarlierCandidate(std::span<const float> c, int N, std::span<const float> amp, float Tp,
                           int B0, int E) {
    const int k0 = HalfWaveIndexOf(c, N, static_cast<float>(B0));
    const HalfWaveStats after0 = FollowingHalfWaveStats(c, N, amp, k0);
    const int tD0 = TruncToInt(after0.meanDuration);
    const int tS0 = TruncToInt(after0.spread);
    const int tA0 = TruncToInt(after0.meanPeak);
    // 999 stands for a candidate that cannot be scored: fewer than 4 half-waves follow it, or
    // their mean duration is 1 sample or less.
    const float score0 =
        (after0.count < 4 || tD0 <= 1) ? 999.0f : 100.0f * static_cast<float>(tS0 / tD0);

    // An earlier candidate must lie more than 4 periods ahead to be considered; at Tp = 20 that is
    // more than 80 samples.
    if (static_cast<float>(B0 - E) <= 4.0f * Tp) return B0;

    const int k1 = HalfWaveIndexOf(c, N, static_cast<float>(E));
    const HalfWaveStats after1 = FollowingHalfWaveStats(c, N, amp, k1);
    const int tD1 = TruncToInt(after1.meanDuration);
    const int tS1 = TruncToInt(after1.spread);
    const int tA1 = TruncToInt(after1.meanPeak);
    float score1 = 999.0f;
    if (after1.count >= 4 && tD1 > 1) {
        if (static_cast<float>(tA0) > 1e-9f) {
            // Adds the loss of amplitude against B0 and the spread of the durations, both in
            // percent. Mean peaks of 100 and 80 with a spread of 2 on a duration of 10 give 20 +
            // 20 = 40. Larger peaks after E make the first part negative and so favour E.
            score1 = 100.0f * static_cast<float>(tA0 - tA1) / NonZero(static_cast<float>(tA0)) +
                     100.0f * static_cast<float>(tS1) / NonZero(static_cast<float>(tD1));
        } else {
            score1 = 100.0f * static_cast<float>(tS1 / tD1);
        }
    }
    // The lower score wins, and a tie keeps B0, including the case where neither could be scored.
    return score1 < score0 ? E : B0;
}

EarlierPeak FindEarlierPeak(std::span<const float> r, int s, int e, int B1, float Tp, float u) {
    if (0.5f * Tp < 5.0f) return {};
    std::vector<float> sm(static_cast<std::size_t>(e) + 1);
    CentredEnvelope(r, s, e, 5, sm);

    // Searches the half period before B1. The bounds s + 2 and B1 - 2 leave room for the two
    // neighbours on each side that the shape tests read. For B1 = 100 and Tp = 20 this is 90 to
    // 98; periods of 15 or less leave too few positions and end the search below.
    const int g = std::max(TruncToInt(B1 + 0.5 - 0.5 * Tp), s + 2);
    const int i = std::max(B1 - 2, s + 2);
    if (i - g < 6) return {};
    int dip = -1;
    for (int j = i; j >= g; --j) {
        const bool isDip = sm[j - 2] >= sm[j - 1] && sm[j - 1] >= sm[j] && sm[j] <= sm[j + 1] &&
                           sm[j + 1] <= sm[j + 2];
        // Keeps the deepest dip, and of equal ones the one nearest B1, as j runs downward. Flat
        // stretches count as dips too, because the shape test allows equal neighbours.
        if (isDip && (dip < 0 || sm[j] < sm[dip])) dip = j;
    }
    if (dip < 0) return {};

    // The peak must lie before the dip, within another half period, so that a real drop separates
    // it from B1.
    const int m = std::max(TruncToInt(dip + 0.5 - 0.5 * Tp), s + 2);
    if (dip - m < 6) return {};
    int peak = -1;
    for (int j = dip; j >= m; --j) {
        const bool isPeak = sm[j - 2] <= sm[j - 1] && sm[j - 1] <= sm[j] && sm[j] >= sm[j + 1] &&
                            sm[j + 1] >= sm[j + 2];
        if (isPeak && (peak < 0 || sm[j] > sm[peak])) peak = j;
    }
    if (peak < 0) return {};

    const float v = sm[peak];
    // The weaker the main peak, the closer the earlier one has to come: u = 12 needs more than
    // 8.4, u = 6 more than 4.8, u = 3 more than 2.7. At u = 2.5 or less nothing is accepted. The
    // value compared and returned is the smoothed one.
    const bool close = (u > 10.0f && v > 0.7f * u) || (u > 7.5f && v > 0.75f * u) ||
                       (u > 5.0f && v > 0.8f * u) || (u > 3.5f && v > 0.85f * u) ||
                       (u > 2.5f && v > 0.9f * u);
    if (!close) return {};
    return {true, peak, v};
}

}  // namespace picker
