#include "analysis/pick_windows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/pick_common.h"
#include "analysis/pick_noise.h"
#include "analysis/pick_period.h"
#include "analysis/pick_tangent.h"
#include "analysis/pick_window_choice.h"

namespace picker {

void ResetPickWorkRecord(PickWorkRecord& record) {
    record = PickWorkRecord{};
    for (int j = -2; j <= 2; ++j) {
        record.S(j) = kUnset;
        record.E(j) = kUnset;
        record.D(j) = 0.0f;
        record.P(j) = 0.0f;
        record.I(j) = kUnsetIndex;
    }
    record.pickRefinedEnd = kUnset;
}

float ArrivalAmplitudeThreshold(std::span<const float> xr, int lo, int B2, int hi, float Tp,
                                float u, float R, float rms, float kk, float frac) {
    int end;
    if (B2 - lo > 1.5 * Tp) {
        end = TruncToInt(lo + 0.5 + Tp);
    } else {
        end = TruncToInt(B2 + 0.5 - 0.5 * Tp);
        if (end - lo < 0.5 * Tp) end = TruncToInt(lo + 0.5 + 0.5 * Tp);
    }
    end = std::min(end, hi);
    float sum = 0.0f;
    for (int i = lo; i <= end; ++i) sum += std::fabs(xr[i]);
    const float meanBefore = end >= lo ? sum / static_cast<float>(end - lo + 1) : 0.0f;

    const int from = Tp < hi - B2 ? TruncToInt(hi + 0.5 - Tp) : B2;
    float maxAfter = 0.0f;
    for (int i = from; i <= hi; ++i) maxAfter = std::max(maxAfter, std::fabs(xr[i]));

    if (u > 15 && R >= 50) frac = 1.0f / R;
    return kk * std::max({rms, frac * maxAfter, meanBefore});
}

void CollectNeighbourHalfWaves(std::span<const float> xr, std::span<const float> c, int N, int k,
                               float Tp, float u, float R, float thr, PickWorkRecord& record) {
    const float f = (u < 3 && R < 10) ? 0.5f : (u < 4 && R < 15) ? 0.6f : 0.7f;
    const float minHalf = 0.25f * Tp;
    const float ampThr = f * thr;
    // The half-wave between crossings c1 and c2 is loud when it lasts more
    // than a quarter period and its mean level exceeds the threshold.
    auto loud = [&](float c1, float c2) {
        if (!(c2 - c1 > minHalf)) return false;
        const int from = TruncToInt(c1 + 0.5) + 1;
        const int to = TruncToInt(c2 + 0.5);
        if (to < from) return false;
        float sum = 0.0f;
        for (int i = from; i <= to; ++i) sum += std::fabs(xr[i]);
        return sum / static_cast<float>(to - from + 1) > ampThr;
    };

    // Backward: each step walks back from its start crossing to the next loud
    // half-wave; a step that reaches the first crossing ends the scan.
    for (int step = 1, p = k - 1; step <= 3 && p >= 0; ++step) {
        record.backCount = step;
        int q = p;
        while (q >= 1 && !loud(c[q - 1], c[q])) --q;
        if (q < 1) break;
        if (step <= 2) {
            record.S(-step) = c[q - 1];
            record.E(-step) = c[q];
        }
        p = q - 1;
    }
    // Forward, the mirror image; the last crossing ends the scan.
    for (int step = 1, p = k; step <= 3 && p <= N - 1; ++step) {
        record.forwardCount = step;
        int q = p;
        while (q <= N - 2 && !loud(c[q], c[q + 1])) ++q;
        if (q > N - 2) break;
        if (step <= 2) {
            record.S(step) = c[q];
            record.E(step) = c[q + 1];
        }
        p = q + 1;
    }
    if (k >= 1 && k <= N - 1) {
        record.S(0) = c[k - 1];
        record.E(0) = c[k];
        record.quiet = loud(c[k - 1], c[k]) ? 0 : 1;
    } else {
        record.quiet = 0;
    }
}

Peak PeakInRange(std::span<const float> v, int from, int to) {
    Peak peak;
    for (int i = std::max(from, 0); i <= to && i < static_cast<int>(v.size()); ++i) {
        if (peak.index == kUnsetIndex || std::fabs(v[i]) > peak.value) {
            peak.value = std::fabs(v[i]);
            peak.index = i;
        }
    }
    return peak;
}

namespace {

// A tangent over the h + 1 samples from l (h >= 5: least squares), or for
// h = 4 through the mean of the four samples l..l+3 at their centre with the
// slope (v[l+3] - v[l-1]) / 3.
TrendLine FlankTangent(std::span<const float> v, int l, int h) {
    if (h >= 5) return FitLineRms(v, l, l + h);
    const float mean = (v[l] + v[l + 1] + v[l + 2] + v[l + 3]) / 4.0f;
    const float slope = (v[l + 3] - v[l - 1]) / 3.0f;
    return {slope, mean - slope * (static_cast<float>(l) + 1.5f), 0.0f};
}

}  // namespace

TangentWindow RefineWindowByTangents(std::span<const float> absXr, float S, float E, int I,
                                     float Tp) {
    const float g = 0.5f * Tp;
    const int h = std::max(4, TruncToInt(g / 2.5 + 0.5));
    const int first = TruncToInt(S + 1.0);
    const int hiLimit = static_cast<int>(absXr.size()) - 1;
    TangentWindow result{-1, S, E};

    // Rising flank: the new start is the latest zero crossing above S.
    if (h < I - (S + 1.0f)) {
        for (int l = h == 4 ? first + 1 : first; l <= I - h; ++l) {
            const TrendLine line = FlankTangent(absXr, l, h);
            if (line.slope > 1e-10f) {
                const float t = -line.intercept / line.slope;
                if (t > result.start) result.start = t;
            }
        }
    }
    // Falling flank: the new end is the earliest zero crossing below E. Only
    // a falling tangent has a crossing there: a flat fit (a clipped top) has
    // none, and its division by a zero slope would throw the end off the wave.
    if (h < E - static_cast<float>(I)) {
        for (int l = h == 4 ? I + 1 : I; l <= E - h && l + h <= hiLimit; ++l) {
            const TrendLine line = FlankTangent(absXr, l, h);
            if (line.slope < -1e-10f) {
                const float t = -line.intercept / line.slope;
                if (t < result.end) result.end = t;
            }
        }
    }

    const float w = result.end - result.start;
    if (0.66f * g < w && w < 1.5f * g) {
        result.status = 2;
    } else if (0.5f * g < w && w < 2.0f * g) {
        result.status = 1;
    } else if ((w - g) / g < ((E - S) - g) / g) {
        result.status = 0;
    }
    return result;
}

namespace {

void DiscardWindow(PickWorkRecord& record, int j) {
    record.S(j) = kUnset;
    record.E(j) = kUnset;
    record.D(j) = 0.0f;
}

bool SetWithin(float position, float tolerance) { return std::fabs(position + 999.0f) > tolerance; }

// Dynamic range above which a window weak against the noise threshold is
// weak against the signal too: the lowest range class ends here.
constexpr float kClearSignalRange = 20.0f;

// Drops windows separated from the arrival by a gap longer than minLen.
void PruneWindows(PickWorkRecord& r, float minLen, float thr, float R) {
    // Forward: a quiet gap before a weak later window drops everything before
    // it, a noise burst ahead of the signal. Only where the signal stands
    // clear of the noise: in a wave barely above it every half-wave is weak,
    // and the gap lies inside the fading signal, whose first half-waves this
    // would drop for a later one.
    for (int j = 2; j >= 1 && R > kClearSignalRange; --j) {
        if (SetWithin(r.S(j), 1e-7f) && r.E(j - 1) != kUnset && r.S(j) - r.E(j - 1) > minLen &&
            (j >= 2 || r.D(0) > 0.0f) && r.P(j) < 4.0f * thr && r.P(j - 1) < 2.0f * thr) {
            for (int w = -2; w < j; ++w) DiscardWindow(r, w);
            return;
        }
    }
    if (r.forwardCount == 1 && r.backCount >= 1) {
        if (!r.quiet) {
            if (SetWithin(r.S(0), 1e-5f) && SetWithin(r.E(-1), 1e-5f) &&
                r.S(0) - r.E(-1) > minLen) {
                DiscardWindow(r, -1);
                DiscardWindow(r, -2);
                r.backCount = 0;
            }
        } else if (!SetWithin(r.S(1), 1e-5f) || !SetWithin(r.E(-1), 1e-5f) ||
                   r.S(1) - r.E(-1) > minLen) {
            DiscardWindow(r, 0);
            DiscardWindow(r, -1);
            DiscardWindow(r, -2);
            r.backCount = 0;
        }
        return;
    }
    // Backward: the first long gap drops the window before it and all earlier ones.
    for (int j = -1; j >= -2; --j) {
        if (SetWithin(r.S(j + 1), 1e-6f) && SetWithin(r.E(j), 1e-6f) &&
            r.S(j + 1) - r.E(j) > minLen) {
            for (int w = -2; w <= j; ++w) DiscardWindow(r, w);
            return;
        }
    }
}

}  // namespace

void MeasureHalfWaveWindows(std::span<const float> xr, float Tp, float thr, float R,
                            PickWorkRecord& r) {
    const float minLen = Tp > 33 ? Tp / 5.0f : Tp >= 16 ? Tp / 4.0f : Tp / 3.0f;
    std::vector<float> absXr(xr.size());
    for (std::size_t i = 0; i < xr.size(); ++i) absXr[i] = std::fabs(xr[i]);

    auto measure = [&](int j) {
        if (!IsSet(r.S(j)) || !IsSet(r.E(j))) return;
        const int from = TruncToInt(r.S(j) + 0.5) + 1;
        const int to = TruncToInt(r.E(j) + 0.5);
        const Peak peak = PeakInRange(xr, from, to);
        r.P(j) = peak.value;
        r.I(j) = peak.index;
        r.D(j) = (j == 0 && r.quiet) ? 0.0f : r.E(j) - r.S(j);
        if (Tp > 10 && to - from + 1 > 0.5 * Tp && peak.index != kUnsetIndex) {
            const TangentWindow refined =
                RefineWindowByTangents(absXr, r.S(j), r.E(j), peak.index, Tp);
            if (refined.status >= 0) {
                r.S(j) = refined.start;
                // The pick window keeps its crossing as its end.
                (j == 0 ? r.pickRefinedEnd : r.E(j)) = refined.end;
                r.D(j) = refined.end - refined.start;
            }
        }
    };
    measure(-1);
    measure(-2);
    if (r.backCount >= 1 && r.forwardCount >= 1) measure(0);
    measure(1);
    measure(2);

    PruneWindows(r, minLen, thr, R);

    float sum = 0.0f;
    r.positiveCount = 0;
    for (int j = -2; j <= 2; ++j) {
        if (r.D(j) > 0.0f) {
            sum += r.D(j);
            ++r.positiveCount;
        }
    }
    r.meanDuration = r.positiveCount > 0 ? sum / static_cast<float>(r.positiveCount) : 0.0f;
    float squares = 0.0f;
    for (int j = -2; j <= 2; ++j) {
        if (r.D(j) > 0.0f) squares += (r.D(j) - r.meanDuration) * (r.D(j) - r.meanDuration);
    }
    r.spread = r.positiveCount > 0 ? std::sqrt(squares / static_cast<float>(r.positiveCount)) /
                                         NonZero(r.meanDuration)
                                   : 0.0f;
}

int RefineArrival(std::span<const float> x, int lo, int B2, int hi, float Tp, float u, float R,
                  float a, float b, float rms, float k, int polarity) {
    std::vector<float> xr(static_cast<std::size_t>(hi) + 1, 0.0f);
    for (int i = lo; i <= hi; ++i) xr[i] = x[i] - static_cast<float>(i) * a - b;
    const float kk = std::max(k, 2.0f);
    const float thr = ArrivalAmplitudeThreshold(xr, lo, B2, hi, Tp, u, R, rms, kk, 0.005f);

    std::vector<float> c(static_cast<std::size_t>(hi - lo) + 1), amp(c.size());
    const int N = SegmentHalfWaves(xr, lo, hi, 0.0f, 0.0f, c, amp);
    int k0 = 0;
    while (k0 < N && !(static_cast<float>(B2) <= c[k0])) ++k0;
    if (k0 == N) k0 = 0;

    PickWorkRecord record;
    ResetPickWorkRecord(record);
    CollectNeighbourHalfWaves(xr, c, N, k0, Tp, u, R, thr, record);
    MeasureHalfWaveWindows(xr, Tp, thr, R, record);

    const WindowChoiceContext context{xr, record, Tp, R, thr, polarity};
    const int j = ChooseArrivalWindow(context);
    int S = kUnsetIndex, E = kUnsetIndex, P = B2;
    // The mapping of the rules can choose a window that was never set (or was
    // dropped). That counts as no choice: its -999 ends would let the tangent
    // search run over all of [lo, hi] and take the latest flank there, three
    // or four half-waves after the arrival.
    if (j >= -2 && j <= 2 && IsSet(record.S(j)) && IsSet(record.E(j))) {
        S = TruncToInt(record.S(j));
        E = TruncToInt(record.E(j));
        P = record.I(j);
    } else if (k0 >= 1 && k0 <= N - 1) {
        // No window chosen: the pick's own half-wave.
        S = TruncToInt(c[k0 - 1]);
        E = TruncToInt(c[k0]);
        P = PeakInRange(xr, TruncToInt(c[k0 - 1] + 0.5) + 1, TruncToInt(c[k0] + 0.5)).index;
    }
    const FitRange fit = ChooseFitLength(xr, S, E, P, Tp, lo, hi);
    const float onset = FindTangentOnset(xr, fit.length, fit.from, fit.to, polarity);
    return TruncToInt(onset + 1.0);
}

}  // namespace picker
