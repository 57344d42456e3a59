#pragma once
// Onset stage of the automatic first-arrival picker: the onset function (the
// level just after a sample over the level just before it), its maximum as
// the first pick, and the search for an earlier onset that the maximum may
// have passed over. Arrays are indexed by absolute sample index over [s, e].
#include <array>
#include <cstddef>
#include <span>
#include <utility>

namespace picker {

// Running means of |v| written to out[s..e]. Where a window reaches beyond
// [s, e] it is filled with the mean |v| of a few samples next to the end
// (the end sample itself excluded).
// Centred: 2h + 1 samples, h = P / 2.
void CentredEnvelope(std::span<const float> v, int s, int e, int P, std::span<float> out);
// The L samples that end at each index.
void TrailingEnvelope(std::span<const float> v, int s, int e, int L, std::span<float> out);
// The L samples that start at each index.
void LeadingEnvelope(std::span<const float> v, int s, int e, int L, std::span<float> out);

struct MaxAndMin {
    float max = 0;
    int maxIndex = 0;
    float min = 0;
    int minIndex = 0;
};
// First index of the maximum and of the minimum; a value that replaced the
// maximum is not tested against the minimum.
MaxAndMin FindMaxAndMin(std::span<const float> v, int s, int e);

// r[k] = f3[k] / max(f2[k], floor) for k = s..e.
void OnsetRatio(std::span<const float> f3, std::span<const float> f2, float floor, int s, int e,
                std::span<float> r);

struct EarlierCandidate {
    bool found = false;
    int index = 0;
    float value = 0;
};
// A separate earlier rise of the ratio before the first pick B0.
EarlierCandidate FindEarlierCandidate(std::span<const float> r, int s, int B0, float u);

struct OnsetPick {
    int B0 = 0;   // first pick: first index of the largest ratio
    float u = 0;  // pick value: the ratio there
    float R = 1;  // dynamic range of the centred envelope (1..200, 1 for silence)
    EarlierCandidate earlier;
};
// Builds the onset ratio r[s..e] of the detrended signal y with the period
// Tp (samples) and takes the first pick.
OnsetPick BuildOnsetFunction(std::span<const float> y, int s, int e, float Tp, std::span<float> r);

// Number of crossings strictly before B.
int HalfWaveIndexOf(std::span<const float> c, int N, float B);

struct HalfWaveStats {
    int count = 0;
    float meanDuration = 0;
    float spread = 0;
    float meanPeak = 0;
};
// Durations and peaks of up to `limit` half-waves after half-wave k; from
// six of them on, up to `trim` with the largest duration deviation are left
// out.
HalfWaveStats FollowingHalfWaveStats(std::span<const float> c, int N, std::span<const float> amp,
                                     int k, int limit = 7, int trim = 2);

// Ascending by column `key`, stable: alternating forward and backward passes
// swap neighbours only when the later key is strictly smaller.
template <std::size_t Width>
void SortRecordsByKey(std::span<std::array<float, Width>> records, std::size_t key) {
    if (records.size() < 2) return;
    std::size_t first = 0;
    std::size_t last = records.size() - 1;
    while (first < last) {
        std::size_t lastSwap = first;
        for (std::size_t i = first; i < last; ++i) {
            if (records[i + 1][key] < records[i][key]) {
                std::swap(records[i], records[i + 1]);
                lastSwap = i;
            }
        }
        last = lastSwap;
        lastSwap = last;
        for (std::size_t i = last; i > first; --i) {
            if (records[i][key] < records[i - 1][key]) {
                std::swap(records[i], records[i - 1]);
                lastSwap = i;
            }
        }
        first = lastSwap;
    }
}

// B0 or the earlier candidate E, whichever is followed by the more regular
// half-waves; E must lie more than four periods before B0.
int ChooseEarlierCandidate(std::span<const float> c, int N, std::span<const float> amp, float Tp,
                           int B0, int E);

struct EarlierPeak {
    bool found = false;
    int index = 0;
    float value = 0;  // smoothed ratio at the peak
};
// A weaker local peak of the smoothed ratio less than half a period before B1
// (behind a dip), accepted when it is close enough to the pick value u.
EarlierPeak FindEarlierPeak(std::span<const float> r, int s, int e, int B1, float Tp, float u);

}  // namespace picker
