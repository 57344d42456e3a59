/*
 * Finds where the rising or falling flank of the first arrival leaves zero, then settles the
 * arrival and the place to read its amplitude. ChooseFitLength uses FindClippedPeak to keep the
 * fit on the flank and away from a flat top, and its length and range are what FindTangentOnset
 * takes as arguments. That function slides a line over the range and keeps the latest zero
 * crossing. FinalArrivalAndPeak works separately on the wave from an arrival index onwards,
 * comparing its first two lobes with the period.
 */
#include "analysis/pick_tangent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/pick_common.h"
#include "analysis/pick_noise.h"

namespace picker {

ClippedPeak FindClippedPeak(std::span<const float> v, float from, float to) {
    // Both ends are left out: from = 10 and to = 20 search samples 11 to 19. The limits also keep
    // the indices inside v.
    const int first = std::max(TruncToInt(from + 0.5) + 1, 0);
    const int last = std::min(TruncToInt(to + 0.5) - 1, static_cast<int>(v.size()) - 1);
    if (last < first) return {false, first, first};
    int m = first;
    for (int i = first + 1; i <= last; ++i) {
        if (std::fabs(v[i]) > std::fabs(v[m])) m = i;
    }
    const float top = std::fabs(v[m]);
    ClippedPeak peak{false, first, last};
    // The strict comparison steps over samples as high as the peak, so p and q land just outside a
    // plateau.
    for (int i = m - 1; i >= first; --i) {
        if (std::fabs(v[i]) < top) {
            peak.p = i;
            break;
        }
    }
    for (int i = m + 1; i <= last; ++i) {
        if (std::fabs(v[i]) < top) {
            peak.q = i;
            break;
        }
    }
    // A plateau at 30, 31 and 32 gives p = 29 and q = 33, a distance of 4, and counts as clipped;
    // one of two samples gives 3 and does not.
    peak.clipped = peak.q - peak.p > 3;
    return peak;
}

// Picks the length by which ends of the window are known and by whether its peak is clipped. The
// final clamps require lo <= hi.
FitRange ChooseFitLength(std::span<const float> v, int S, int E, int P, float Tp, int lo, int hi) {
    const bool startSet = S != kUnsetIndex;
    const bool endSet = E != kUnsetIndex;
    FitRange fit;
    if (!startSet) {
        fit = {TruncToInt(Tp / 5.0 + 0.5), lo, endSet ? lo + (E - lo) / 2 : hi};
    } else if (!endSet) {
        const ClippedPeak cp = FindClippedPeak(v, static_cast<float>(S), static_cast<float>(hi));
        if (cp.clipped) {
            // The stretch before the flat top is used, but no more than 40 percent of the way to
            // its end: S = 100, p = 110 and q = 130 give length 10 and a search up to 120.
            const int length =
                cp.p - S < 0.4 * (cp.q - S) ? cp.p - S : TruncToInt(0.4 * (cp.q - S) + 0.5);
            fit = {length, S, TruncToInt(0.5 * (cp.p + cp.q) + 0.5)};
        } else {
            fit = {TruncToInt(0.4 * (P - S) + 0.5), S, P};
        }
    } else {
        const ClippedPeak cp = FindClippedPeak(v, static_cast<float>(S), static_cast<float>(E));
        if (cp.clipped) {
            // The flank before or after the flat top, whichever is shorter.
            int length = cp.p - S < E - cp.q ? cp.p - S : E - cp.q;
            // The two caps apply in turn. With S = 80, p = 110, q = 115 and E = 140 the shorter
            // flank is 25, cut to 24 by the window length and to 22 by the distance from the
            // middle of the top to E.
            if (length > 0.4 * (E - S)) length = TruncToInt(0.4 * (E - S) + 0.5);
            const double mid = 0.5 * (cp.p + cp.q);
            if (length > 0.8 * (E - mid)) length = TruncToInt(0.8 * (E - mid) + 0.5);
            fit = {length, S, TruncToInt(mid + 0.5)};
        } else {
            const int L = E - S;
            const int d0 = P - S;
            const int d1 = E - P;
            int length = TruncToInt(0.4 * L + 0.5);
            // The shorter side of the peak is taken if it exceeds a third or so of the window: S =
            // 100, P = 132 and E = 150 give 18 instead of 20. With a peak nearer to an end, or
            // exactly central, the 40 percent length stays.
            if (d0 > d1 && d1 > 0.33 * L) {
                length = d1;
            } else if (d1 > d0 && d0 > 0.33 * L) {
                length = d0;
            }
            fit = {length, S, E};
        }
    }
    fit.length = std::max(fit.length, 2);
    // A window from a degenerate wave never leads the search off the range.
    fit.from = std::clamp(fit.from, lo, hi);
    fit.to = std::clamp(fit.to, lo, hi);
    return fit;
}

float FindTangentOnset(std::span<const float> xr, int length, int from, int to, int polarity) {
    float result = static_cast<float>(from);
    // Also catches a range that the clamping has left empty or reversed.
    if (length > to - from) return result;
    const int n = length;
    const int last = to - n;
    const bool fitted = n >= 5;
    const float tolerance = fitted ? 1e-12f : 1e-6f;
    for (int j = fitted ? from + 1 : from; j <= last; ++j) {
        const int end = j + n - 1;
        float m, c;
        if (fitted) {
            const TrendLine line = FitLineRms(xr, j, end);
            m = line.slope;
            c = line.intercept;
        } else {
            m = (xr[end] - xr[j]) / static_cast<float>(n);
            c = xr[end] - m * static_cast<float>(end);
        }
        // The line m * t + c is zero at t = -c / m, so slope 2 and intercept -24 give 12. The 0
        // for a flat line is a filler, since neither flank test below can then pass.
        const float t = std::fabs(m) > tolerance ? -c / m : 0.0f;
        float g = 0.0f;
        for (int i = j + 1; i <= end; ++i) g += xr[i];
        // Requiring slope and sum to share a sign keeps flanks that lead away from zero and drops
        // those returning to it.
        const bool rising = polarity >= 0 && m > tolerance && g > 0;
        const bool falling = polarity <= 0 && m < -tolerance && g < 0;
        // As result starts at from, crossings at or before the start of the range are ignored too.
        if (t > result && t < static_cast<float>(to) && (rising || falling)) result = t;
    }
    return result;
}

namespace {

// First index of the largest |value(i)| over [from, to].
template <typename Value>
int LargestAbsolute(int from, int to, Value value) {
    int best = from;
    for (int i = from + 1; i <= to; ++i) {
        if (std::fabs(value(i)) > std::fabs(value(best))) best = i;
    }
    return best;
}

}  // namespace

FinalPick FinalArrivalAndPeak(std::span<const float> x, int A, float a, float b, float Tp,
                              int iEnd) {
    auto corrected = [&](int i) { return x[i] - a * static_cast<float>(i) - b; };
    // The long long type keeps the products of two rounded samples below from overflowing.
    auto rounded = [&](int i) { return static_cast<long long>(TruncToInt(corrected(i) + 0.5)); };

    int d = std::max(std::min(A, iEnd), 0);
    while (d < iEnd && rounded(d) == 0) ++d;
    // No usable non-zero sample before iEnd: the arrival stays and the amplitude is read about a
    // quarter period later, at A + 6 for Tp = 20.
    if (d >= iEnd) return {static_cast<float>(A), A + TruncToInt(0.25 * Tp + 1.5)};

    // First lobe up to the first sample of the opposite sign.
    const long long first = rounded(d);
    long long peak1 = std::llabs(first);
    int pos1 = d;
    int crossingSample = -1;
    float c1 = 0.0f;
    for (int j = d + 1; j <= iEnd; ++j) {
        // A sample that rounds to zero gives a product of 0 and does not end the lobe; it takes
        // the opposite sign.
        const long long rj = rounded(j);
        if (rj * first < 0) {
            crossingSample = j;
            c1 = static_cast<float>(j) -
                 static_cast<float>(rj) / NonZero(static_cast<float>(rj) - corrected(j - 1));
            break;
        }
        if (std::llabs(rj) > peak1) {
            peak1 = std::llabs(rj);
            pos1 = j;
        }
    }

    if (crossingSample >= 0 && pos1 - A <= Tp) {
        // Second lobe, up to the sign of the first lobe again.
        long long peak2 = std::llabs(rounded(crossingSample));
        int pos2 = crossingSample;
        bool secondCrossing = false;
        for (int i = crossingSample + 1; i <= iEnd; ++i) {
            const long long ri = rounded(i);
            if (ri * first > 0) {
                secondCrossing = true;
                break;
            }
            if (std::llabs(ri) > peak2) {
                peak2 = std::llabs(ri);
                pos2 = i;
            }
        }
        // With A = 100 and Tp = 40, a crossing at 112 leaves the arrival at A and reads the first
        // lobe, while one at 106 becomes the arrival itself. The index returned is one above that
        // of the peak in x, as in the returns below.
        if (c1 - A > 0.25 * Tp) return {static_cast<float>(A), pos1 + 1};
        if (secondCrossing) return {c1, pos2 + 1};
        // The second lobe is still open at iEnd, so its peak is not relied on and a fixed stretch
        // after A is searched instead.
        const int to = std::min(iEnd, TruncToInt(A + 0.375 * Tp + 0.5));
        return {c1, 1 + LargestAbsolute(A + 1, to, corrected)};
    }
    const int to = std::min(iEnd, TruncToInt(A + 0.5 + 0.5 * Tp));
    return {static_cast<float>(A), 1 + LargestAbsolute(A, to, [&](int i) { return x[i]; })};
}

}  // namespace picker
