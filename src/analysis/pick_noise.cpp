/*
 * Estimates the noise ahead of a pick as a straight line plus the RMS of what is left around it.
 * ChooseNoiseWindow places a window from the distance between s and the pick and from the period.
 * A long window goes to ChooseQuietSegment, which fits several stretches and keeps the calmest; a
 * shorter one is fitted whole, and a very short one is reduced to its mean. Indexes are absolute
 * throughout, so an intercept belongs to index 0 of the wave and not to the window's start.
 */
#include "analysis/pick_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analysis/pick_common.h"
#include "analysis/pick_onset.h"

namespace picker {

TrendLine FitLineRms(std::span<const float> v, int from, int to) {
    // Sums in double: N*sum(i^2) - sum(i)^2 cancels heavily for windows far
    // from index 0.
    const double n = static_cast<double>(to - from + 1);
    double si = 0, sii = 0, sv = 0, siv = 0;
    for (int i = from; i <= to; ++i) {
        si += i;
        sii += static_cast<double>(i) * i;
        sv += v[i];
        siv += static_cast<double>(i) * v[i];
    }
    // For n consecutive indexes this equals n²(n² - 1) / 12: 0 for one sample, 1 for two, 4200 for
    // fifteen. Only a single sample therefore takes the substitute slope. Near index 10000 the two
    // terms for fifteen samples are about 2.25e10, where neighbouring floats are 2048 apart.
    const double den = n * sii - si * si;
    const double slope = std::fabs(den) > 1e-6 ? (n * siv - si * sv) / den : 1e10;
    const double intercept = (sv - slope * si) / n;
    double squares = 0;
    for (int i = from; i <= to; ++i) {
        const double r = v[i] - slope * i - intercept;
        squares += r * r;
    }
    return {static_cast<float>(slope), static_cast<float>(intercept),
            static_cast<float>(std::sqrt(squares / n))};
}

QuietSegment ChooseQuietSegment(std::span<const float> x, int from, int to, float L) {
    int a = TruncToInt(L);
    if (a <= 7) a = 7;
    // The range is too short to slide a stretch in, so all of it is used.
    if (to - from + 1 <= a) return {from, to, FitLineRms(x, from, to)};

    const int d = to - from + 1 - a;
    // Spreads at most 16 starts over the range. For from = 0, to = 99 and L = 40, d is 60 and the
    // step 3, so the starts run 0, 3, ... 45. Each stretch covers c to c + a, one sample more than
    // a.
    const int step = d > 16 ? d / 16 : 1;
    const int candidates = d > 16 ? 16 : d;
    // Columns: start, rms, |slope|, slope, intercept, rms rank, slope rank, rank sum.
    enum { kStart, kRms, kAbsSlope, kSlope, kIntercept, kRmsRank, kSlopeRank, kRankSum };
    std::vector<std::array<float, 8>> records;
    for (int i = 0; i < candidates; ++i) {
        const int c = TruncToInt(from + static_cast<double>(i) * step + 0.5);
        if (c > to - a) break;
        const TrendLine line = FitLineRms(x, c, c + a);
        records.push_back({static_cast<float>(c), line.rms, std::fabs(line.slope), line.slope,
                           line.intercept, 0, 0, 0});
    }
    // A rank is the record's place after each sort, so the RMS ranks must be stored before the
    // second sort reorders the records.
    SortRecordsByKey<8>(records, kRms);
    for (std::size_t r = 0; r < records.size(); ++r) records[r][kRmsRank] = static_cast<float>(r);
    SortRecordsByKey<8>(records, kAbsSlope);
    for (std::size_t r = 0; r < records.size(); ++r) {
        records[r][kSlopeRank] = static_cast<float>(r);
        records[r][kRankSum] = records[r][kRmsRank] + records[r][kSlopeRank];
    }
    std::size_t best = 0;
    for (std::size_t r = 1; r < records.size(); ++r) {
        // The strict comparison leaves a tie with the record that comes first in the slope order.
        if (records[r][kRankSum] < records[best][kRankSum]) best = r;
    }
    const auto& w = records[best];
    const int start = static_cast<int>(w[kStart]);
    return {start, start + a, {w[kSlope], w[kIntercept], w[kRms]}};
}

namespace {

// Length of the long noise window in periods, by period and dynamic range.
float WindowPeriods(float Tp, float R) {
    static constexpr float kFactors[4][3] = {
        {4.5f, 4.0f, 3.5f}, {4.0f, 3.5f, 3.0f}, {3.5f, 3.0f, 2.5f}, {3.0f, 2.5f, 2.0f}};
    // A period on a boundary belongs to the next row, a range R on a boundary to the lower column:
    // Tp = 13 with R = 30 gives 3.0 periods.
    const int row = Tp < 9 ? 0 : Tp < 13 ? 1 : Tp < 17 ? 2 : 3;
    const int column = R <= 15 ? 0 : R <= 30 ? 1 : 2;
    return kFactors[row][column];
}

}  // namespace

TrendLine ChooseNoiseWindow(std::span<const float> x, int s, int B, float Tp, float R) {
    const int diff = B - s;
    int start = s;
    int end = s;
    bool segmented = false;
    // Plenty of room before the pick: with s = 0, B = 200, Tp = 20 and R = 20, the window ends at
    // 190, half a period early, and starts 2.5 periods before that, at 140.
    if (diff > 30 && diff > 2.0f * Tp) {
        end = Tp >= 10 ? TruncToInt(B + 0.5 - 0.5 * Tp) : B - 5;
        start = std::max(s, TruncToInt(end + 0.5 - WindowPeriods(Tp, R) * Tp));
        segmented = end - start > 30;
    } else if (diff <= 0.667 * Tp) {
        end = diff <= 1 ? s : diff <= 10 ? s + 3 : diff <= 15 ? s + 5 : s + 10;
    } else {
        end = diff <= Tp ? B - TruncToInt(0.333 * Tp + 0.5) : TruncToInt(B + 0.5 - 0.5 * Tp);
        end = std::max(end, s);
        if (end - s <= 1 && diff >= 10) {
            end = s + 2;
        } else if (end - s <= 2 && diff >= 15) {
            end = s + 3;
        }
    }
    // Waves of only a few samples: the window stays inside the wave.
    end = std::min(end, static_cast<int>(x.size()) - 1);
    // Keeps at least one sample in the window, so the divisions by n below cannot meet 0.
    start = std::min(start, end);

    if (segmented) {
        const float period = NonZero(Tp);
        // Half a period shorter than the window, so that the stretch has room to slide, but at
        // least 1.5 periods. The window 140 to 190 with a period of 20 gives 40.
        const float L = period * std::max((end - start) / period - 0.5f, 1.5f);
        return ChooseQuietSegment(x, start, end, L).line;
    }
    const int n = end - start + 1;
    if (n >= 15) return FitLineRms(x, start, end);
    float sum = 0.0f;
    for (int i = start; i <= end; ++i) sum += x[i];
    const float mean = sum / static_cast<float>(n);
    float squares = 0.0f;
    for (int i = start; i <= end; ++i) squares += (x[i] - mean) * (x[i] - mean);
    // Below 15 samples the trend is held flat at the mean. A single sample thus gives slope 0 and
    // RMS 0, not the 1e10 FitLineRms would return.
    return {0.0f, mean, std::sqrt(squares / static_cast<float>(n))};
}

}  // namespace picker
