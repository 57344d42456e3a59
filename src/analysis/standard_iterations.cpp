/*
 * Turns values sorted largest first into a critical value by repeated trimming: take the mean and
 * deviation of the current window, derive a limit from them, and stop once the smallest value
 * satisfies it. The spans are never modified; a pass only moves the index last, and in the
 * two-sided loop also first, inward, so the descending order is a precondition of every entry
 * point. The one-sided and two-deviation loops find their next cut with crossingBelow, while the
 * two-sided loop takes at most one value from each end. Each repeat shortens the window, so the
 * loops end.
 */
#include "analysis/standard_iterations.h"

#include <algorithm>
#include <cmath>

namespace {

// Values below this mark invalid entries at the end of a sorted array.
constexpr float kInvalidMark = -9.99e20f;

// Index of the last usable value (-1 when there is none).
int lastUsable(std::span<const float> sorted) {
    int last = static_cast<int>(sorted.size()) - 1;
    while (last >= 0 && sorted[last] < kInvalidMark) --last;
    return last;
}

// Mean and deviation of sorted[first..last], deviation divided by `divisor`.
PassStats passStats(std::span<const float> sorted, int first, int last, int divisor) {
    float sum = 0.0f;
    for (int i = first; i <= last; ++i) sum += sorted[i];
    const float mean = sum / static_cast<float>(last - first + 1);
    float squares = 0.0f;
    for (int i = first; i <= last; ++i) {
        const float d = sorted[i] - mean;
        squares += d * d;
    }
    return {mean, std::sqrt(squares / static_cast<float>(divisor))};
}

// The k in last..1 with sorted[k] <= limit < sorted[k-1]; 0 when none.
int crossingBelow(std::span<const float> sorted, int last, float limit) {
    // Scans from the small end. With 5, 4, 3, 1 and limit 3.5, k = 3 fails because 3 is not above
    // the limit, and k = 2 is returned since 3 <= 3.5 < 4.
    for (int k = last; k >= 1; --k) {
        if (sorted[k] <= limit && limit < sorted[k - 1]) return k;
    }
    return 0;
}

// Rounds half up to three decimals. The scaling by 1000 is a single-precision
// product; the rest is exact in double.
double round3(float x) {
    const float scaled = x * 1000.0f;
    return std::trunc(static_cast<double>(scaled) + 0.5) / 1000.0;
}

}  // namespace

float IterateOneSided(std::span<const float> sorted, std::span<const LambdaEntry> table,
                      PassStats* stats) {
    if (sorted.empty()) return kNoData;
    int last = lastUsable(sorted);
    if (last + 1 < kFewestStatisticsValues) return kNoData;
    for (;;) {
        const int n = last + 1;
        const float lambda = LookupLambda(table, n);
        const PassStats pass = passStats(sorted, 0, last, n - 1);
        const float crit = pass.mean - lambda * pass.stdDev;
        if (sorted[last] >= crit) {
            if (stats) *stats = pass;
            return crit;
        }
        const int k = crossingBelow(sorted, last, crit);
        if (k == 0) return kNoData;
        // k is the first index to drop, so k = 2 leaves the values at 0 and 1. Fewer than two
        // would make the next divisor n - 1 zero.
        last = k - 1;
        if (last < 1) return kNoConvergence;
    }
}

TwoSidedResult IterateTwoSided(std::span<const float> sorted, std::span<const LambdaEntry> table,
                               TwoSidedRule rule) {
    TwoSidedResult result;
    result.code = static_cast<int>(kNoData);
    if (sorted.empty()) return result;
    int last = lastUsable(sorted);
    if (last + 1 < kFewestStatisticsValues) return result;
    int first = 0;
    result.code = static_cast<int>(kNoConvergence);
    while (last >= 1) {
        const float lambda = LookupLambda(table, last + 1);
        // Of three values that lose both ends, index 1 remains and is its own limit (code 0). Of
        // two values that lose only the smaller, last becomes 0 and the loop ends with -999.
        if (first == last) {
            result.v01 = result.vc = result.v02 = sorted[last];
            result.stats = {sorted[last], 0.0f};
            result.code = 0;
            return result;
        }
        int divisor = last - first;
        if (rule == TwoSidedRule::kDivisorOne) divisor = std::max(divisor, 1);
        const PassStats pass = passStats(sorted, first, last, divisor);
        result.v01 = pass.mean - lambda * pass.stdDev;
        result.v02 = pass.mean + lambda * pass.stdDev;
        result.vc = result.v01;
        result.stats = pass;
        if (sorted[last] > result.v01 && sorted[first] < result.v02) {
            if (rule == TwoSidedRule::kCvLimited) {
                // With mean 4.0, deviation 0.04 and lambda 2, cv 0.01 is raised to 0.015, so vc is
                // 3.88 while v01 stays 3.92.
                float cv = pass.mean != 0.0f ? pass.stdDev / pass.mean : 0.0f;
                cv = std::clamp(cv, 0.015f, 0.045f);
                result.vc = pass.mean * (1.0f - lambda * cv);
            }
            result.code = 1;
            return result;
        }
        if (sorted[first] >= result.v02) ++first;
        --last;
        if (first > last) return result;
    }
    return result;
}

float IterateMeanMinusTwoSigma(std::span<const float> sorted, bool tolerance, PassStats* stats) {
    if (sorted.empty()) return kNoData;
    int last = lastUsable(sorted);
    if (last + 1 < kFewestStatisticsValues) return kNoData;
    for (;;) {
        const int n = last + 1;
        const PassStats pass = passStats(sorted, 0, last, n - 1);
        const double mean3 = round3(pass.mean);
        const double dev3 = round3(pass.stdDev);
        // Both terms are rounded before they are combined: 4.123 and 0.051 give 4.021.
        const float vD = static_cast<float>(mean3 - 2.0 * dev3);
        const bool within = tolerance && std::fabs(static_cast<double>(sorted[last] - vD)) <= 0.001;
        if (within || vD <= sorted[last]) {
            if (stats) *stats = {static_cast<float>(mean3), static_cast<float>(dev3)};
            return vD;
        }
        const int k = crossingBelow(sorted, last, vD);
        if (k == 0) return kNoData;
        last = k - 1;
        if (last < 1) return kNoConvergence;
    }
}
