/*
 * Decides which of the windows numbered -2 to 2, with the pick window at 0, holds the first
 * arrival. ChooseArrivalWindow looks at which windows have a duration and hands one, two or three
 * of them to a Decide function, which answers with a rank (1 for the first window it weighed) that
 * is then shifted back to a window number. Those functions all rest on AcceptWindow, which tests
 * peak height and duration together against limits set by two classes. Class 1 is the strictest
 * and 3 the loosest, and a choice that fails is retried with looser classes.
 */
#include "analysis/pick_window_choice.h"

#include <algorithm>
#include <cmath>

#include "analysis/pick_common.h"

namespace picker {

namespace {

constexpr int kNone = -999;

// An index outside the wave yields 0, which with a threshold of 0 or more fails each level test in
// AcceptWindow.
float SignedPeak(const WindowChoiceContext& context, int j) {
    const int i = context.record.I(j);
    return (i >= 0 && i < static_cast<int>(context.xr.size())) ? context.xr[i] : 0.0f;
}

// Capped at 3, the last row of the tables. The regularity 4 used for two windows also becomes 3
// here.
int Raised(int cls) { return std::min(cls + 1, 3); }

bool Present(float duration) { return std::fabs(duration) > 1e-7f; }
bool Absent(float duration, float tolerance) { return std::fabs(duration) < tolerance; }

}  // namespace

// A larger R gives a lower class and so higher demands on the peak: R = 50 gives 1, R = 30 gives 2
// and R = 20 gives 3.
int DynamicRangeClass(float R) { return R > 40 ? 1 : R > 20 ? 2 : 3; }

// The range class selects the peak factors, as multiples of the threshold, and the regularity
// class the duration limits, as multiples of half a period. From tier to tier the factors fall
// while the bands narrow or stay the same, so a weaker peak needs a duration closer to half a
// period.
AcceptanceTable SetAcceptanceTable(int regularityClass, int rangeClass) {
    static constexpr float kFactors[3][5] = {{5.0f, 4.0f, 3.0f, 2.0f, 1.0f},
                                             {4.0f, 2.7f, 1.8f, 1.2f, 0.8f},
                                             {3.0f, 2.0f, 1.4f, 0.9f, 0.6f}};
    static constexpr float kLow[3][4] = {{0, 0.5f, 0.55f, 0.6f}, {0, 0, 0, 0.6f}, {0, 0, 0, 0}};
    static constexpr float kHigh[3][4] = {
        {2, 1.82f, 1.67f, 1.5f}, {100, 100, 1.67f, 1.5f}, {100, 100, 100, 100}};
    const int range = std::clamp(rangeClass, 1, 3) - 1;
    const int regularity = std::clamp(regularityClass, 1, 3) - 1;
    AcceptanceTable table{};
    std::copy(std::begin(kFactors[range]), std::end(kFactors[range]), table.factor);
    std::copy(std::begin(kLow[regularity]), std::end(kLow[regularity]), table.durationLow);
    std::copy(std::begin(kHigh[regularity]), std::end(kHigh[regularity]), table.durationHigh);
    return table;
}

// Accepts the window if one tier is met in both height and duration. With both classes 1, Tp = 40
// and D = 35, tiers 0 and 1 admit the duration (up to 40 and 36.4) and tier 2 does not (33.4), so
// the peak must exceed 4 times the threshold.
bool AcceptWindow(const WindowChoiceContext& context, int j, int regularityClass, int rangeClass) {
    const float v = SignedPeak(context, j);
    // Polarity 1 or -1 rules out a peak of the other sign; any other value lets both through.
    if ((context.polarity == 1 && v < 0) || (context.polarity == -1 && v > 0)) return false;
    const AcceptanceTable table = SetAcceptanceTable(regularityClass, rangeClass);
    const float D = context.record.D(j);
    const float H = 0.5f * context.Tp;
    const float level = std::fabs(v);
    auto inTier = [&](int t) {
        return table.durationLow[t] * H < D && D < table.durationHigh[t] * H;
    };
    // Early exit: the lowest factor and the widest band are necessary for each tier but not
    // sufficient, as factor[4] belongs to none of them.
    if (!(level > table.factor[4] * context.thr) || !inTier(0)) return false;
    for (int t = 0; t < 4; ++t) {
        if (level > table.factor[t] * context.thr && inTier(t)) return true;
    }
    return false;
}

// Standard deviation over mean: durations 18 and 22 have mean 20 and deviation 2, which gives 0.1.
float DurationSpread(std::span<const float> durations) {
    float sum = 0.0f;
    int positive = 0;
    for (float d : durations) {
        if (d > 0.0f) {
            sum += d;
            ++positive;
        }
    }
    // This marker lies below each limit the callers compare with, so too few durations are handled
    // like a very regular wave.
    if (positive < 2) return -999.0f;
    const float mean = sum / static_cast<float>(positive);
    float squares = 0.0f;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        if (std::fabs(durations[i]) > (i == 0 ? 1e-7f : 1e-6f))
            squares += (durations[i] - mean) * (durations[i] - mean);
    }
    return std::sqrt(squares / static_cast<float>(positive)) / NonZero(mean);
}

int DecideSingleWindow(const WindowChoiceContext& context, int j) {
    // One window has no neighbour to compare durations with, so the loosest regularity class is
    // used and the height decides in practice.
    return AcceptWindow(context, j, 3, DynamicRangeClass(context.R)) ? 1 : kNone;
}

// Returns 1 for window j, 2 for the next one or kNone. The earlier window wins when both pass,
// unless it is weak beside a much stronger successor.
int DecideAmongTwoWindows(const WindowChoiceContext& context, int j) {
    const PickWorkRecord& r = context.record;
    // In a quiet record the partner of window -1 is window 1, with window 0 skipped; the caller
    // has to map a result of 2 accordingly.
    const int n = (j == -1 && r.quiet) ? j + 2 : j + 1;
    const float g = SignedPeak(context, j);
    const float l = SignedPeak(context, n);
    const float pair[2] = {r.D(n), r.D(j)};
    const float spread = DurationSpread(pair);
    int regularity = spread < 0.15f ? 4 : spread < 0.2f ? 3 : spread < 0.25f ? 2 : 1;
    int range = DynamicRangeClass(context.R);
    const float thr = context.thr;

    const bool nextAccepted = AcceptWindow(context, n, regularity, range);
    const bool firstAccepted = AcceptWindow(context, j, regularity, range);
    if (nextAccepted && firstAccepted) {
        // 5 * l < 1 tests the signed next peak, so only a negative next
        // lobe qualifies here.
        if (context.R > 40 && std::fabs(g) < 2 * thr && 5 * l < 1 &&
            std::fabs(l) > 5 * std::fabs(g))
            return 2;
        // With a threshold of 1 and R above 70, peaks of 2.5 and 18 choose the later window, since
        // 18 exceeds 7 * 2.5 = 17.5.
        if (context.R > 70 && std::fabs(g) < 3 * thr && std::fabs(l) > 7 * std::fabs(g)) return 2;
        return 1;
    }
    // A later window that passes at the measured classes beats an earlier one that would need
    // looser limits.
    if (nextAccepted) return 2;

    // Both classes are loosened one step at a time, twice at most, which reaches 3 from any start.
    // Window j is preferred at each step.
    regularity = Raised(regularity);
    range = Raised(range);
    const bool firstAgain = AcceptWindow(context, j, regularity, range);
    const bool nextAgain = AcceptWindow(context, n, regularity, range);
    if (firstAgain) return 1;
    if (nextAgain) return 2;
    regularity = Raised(regularity);
    range = Raised(range);
    if (AcceptWindow(context, j, regularity, range)) return 1;
    if (AcceptWindow(context, n, regularity, range)) return 2;
    return kNone;
}

namespace {

// The three-window decision over the windows first, second and third.
int DecideAmong(const WindowChoiceContext& context, int first, int second, int third) {
    // Returns the rank 1, 2 or 3 of the chosen window, kNone, or 0 for the special case below. The
    // ranks follow the order of the arguments, which need not be adjacent windows.
    const PickWorkRecord& r = context.record;
    const float durations[3] = {r.D(first), r.D(second), r.D(third)};
    const float spread = DurationSpread(durations);
    const int regularity = spread < 0.15f ? 3 : spread < 0.25f ? 2 : 1;
    const int range = DynamicRangeClass(context.R);
    const float R = context.R;
    const float thr = context.thr;

    const bool secondAccepted = AcceptWindow(context, second, regularity, range);
    const bool thirdAccepted = AcceptWindow(context, third, regularity, range);
    const bool firstAccepted = AcceptWindow(context, first, regularity, range);
    const float v1 = SignedPeak(context, first);
    const float v2 = SignedPeak(context, second);
    const float v3 = SignedPeak(context, third);

    if (firstAccepted && secondAccepted && thirdAccepted) {
        // Here 0 names none of the three windows. The shift in ChooseArrivalWindow turns it into a
        // lower number than that of the first window, such as -1 for windows 0, 1 and 2.
        if (R <= 15) return 0;
        const float e = 0.7f * std::fabs(v1);
        const float limit = R > 50 ? 2.0f : R > 30 ? 1.75f : 1.2f;
        const float f = R > 50 ? 2.5f : R > 30 ? 2.0f : 1.5f;
        // A first window that barely passes gives way to two strong successors. For R = 60 and a
        // threshold of 1, a first peak of 2.8 counts as 1.96, below the limit of 2, so peaks above
        // 7 and 9 after it choose the second window.
        if (e < limit * thr && std::fabs(v2) > 7 * thr && std::fabs(v3) > 9 * thr) return 2;
        if (e < f * thr && std::fabs(v2) > 10 * thr && std::fabs(v3) > 10 * thr) return 2;
        return 1;
    }
    // Three peaks of alternating sign and similar duration suggest that the rejected first one
    // belongs to the same wave. It gets a second chance with a looser range class, and the returns
    // of 2 exist to deny it that chance when it is too weak beside the others. Otherwise the
    // second window is chosen further down.
    if (!firstAccepted && secondAccepted && thirdAccepted && v2 * v1 < 0 && v2 * v3 < 0 &&
        spread < 0.2f) {
        const float F = std::fabs(v1);
        const float a2 = std::fabs(v2);
        const float a3 = std::fabs(v3);
        if (F < 3 * thr && a2 > 10 * thr && a3 > 10 * thr) return 2;
        if (R > 50 && F < 2.5f * thr && a2 > 5 * thr && a3 > 7 * thr) return 2;
        if (spread < 0.15f && R > 35 && F < 1.5f * thr && a2 > 5 * thr && a3 > 7 * thr) return 2;
        if (AcceptWindow(context, first, regularity, Raised(range))) return 1;
    }
    // The first window accepted at its own classes stays the earliest
    // arrival unless all three confirm a later one (above); the later rules
    // are for a rejected first window.
    if (firstAccepted) return 1;
    if (secondAccepted) return 2;
    // The third window may only come before the looser retries if it meets the strictest classes,
    // whatever spread and R were measured.
    if (AcceptWindow(context, third, 1, 1)) return 3;
    // Each round tests the windows in time order, so the earliest wins at equal strictness.
    // Classes 1 are not retried for the first two windows.
    for (int cls = 2; cls <= 3; ++cls) {
        if (AcceptWindow(context, first, cls, cls)) return 1;
        if (AcceptWindow(context, second, cls, cls)) return 2;
        if (AcceptWindow(context, third, cls, cls)) return 3;
    }
    return kNone;
}

}  // namespace

int DecideAmongThreeWindows(const WindowChoiceContext& context, int j) {
    // In a quiet record the triple from -2 is -2, -1 and 1, so rank 3 then stands for window 1.
    const int third = (j == -2 && context.record.quiet) ? j + 3 : j + 2;
    return DecideAmong(context, j, j + 1, third);
}

// The cases run from the richest set of windows to the poorest and the first match returns, so
// their order matters: the test for -2, -1 and 0 would otherwise take records that also have
// window 1.
int ChooseArrivalWindow(const WindowChoiceContext& context) {
    const PickWorkRecord& r = context.record;
    auto present = [&](int j) { return Present(r.D(j)); };
    auto absent = [&](int j, float tolerance) { return Absent(r.D(j), tolerance); };
    // The pick window's refined end lies within its first third.
    const bool shortPick = (r.E(0) - r.S(0)) * 0.333f > r.pickRefinedEnd - r.S(0);
    // Window 0 is absent where this applies: the decision weighs -1, +1 and
    // +2, the windows its result is mapped to. Weighing the absent window 0
    // as the second made a result of 3 (window +1) choose +2.
    auto twoWindowRule = [&] {
        const int h = DecideAmong(context, -1, 1, 2);
        // Undoes the gap at window 0: rank 1 becomes -1, 2 becomes 1 and 3 becomes 2.
        return h < 2 ? h - 2 : h - 1;
    };

    // Four windows in a row but room for three: the triple starts at -1 unless window -2 has a
    // clear peak, the pick is short, or the earlier triple is the more regular one and window -2
    // is not too weak.
    if (present(-2) && present(-1) && present(1) && std::fabs(r.D(0)) > 1e-8f) {
        const float early[3] = {r.D(-2), r.D(-1), r.D(0)};
        const float late[3] = {r.D(-1), r.D(0), r.D(1)};
        const float c1 = DurationSpread(early);
        const float c2 = DurationSpread(late);
        int s = -1;
        if (shortPick || r.P(-2) > 2 * context.thr || (c2 > c1 && r.P(-2) > 0.8f * context.thr))
            s = -2;
        // With s = -1, ranks 1 to 3 become windows -1, 0 and 1.
        return DecideAmongThreeWindows(context, s) + s - 1;
    }
    if (present(-2) && present(-1) && absent(0, 1e-6f) && present(1) && present(2)) {
        if (context.R < 10 && shortPick) {
            const int d = DecideAmongThreeWindows(context, -2);
            return d == 3 ? 1 : d - 3;
        }
        return twoWindowRule();
    }
    if (present(-2) && present(-1) && present(0)) return DecideAmongThreeWindows(context, -2) - 3;
    if (present(-2) && present(-1) && absent(0, 1e-5f) && present(1)) {
        // Window 0 is absent, so rank 3 is mapped to window 1 while ranks 1 and 2 remain -2 and
        // -1.
        const int d = DecideAmongThreeWindows(context, -2);
        return d == 3 ? 1 : d - 3;
    }
    if (present(-1) && present(0) && present(1)) return DecideAmongThreeWindows(context, -1) - 2;
    if (present(-1) && absent(0, 1e-6f) && present(1) && present(2)) return twoWindowRule();
    if (present(0) && present(1) && present(2)) return DecideAmongThreeWindows(context, 0) - 1;

    // Fewer windows: decided from the earliest one present.
    int earliest = -2;
    while (earliest <= 2 && !present(earliest)) ++earliest;
    // A window whose partner is absent leaves the switch by break and is judged alone below. With
    // no window present the search stops at 3 and takes the default.
    switch (earliest) {
        case -2:
            if (present(-1)) return DecideAmongTwoWindows(context, -2) - 3;
            break;
        case -1:
            if (present(0)) return DecideAmongTwoWindows(context, -1) - 2;
            if (absent(0, 1e-5f) && present(1)) {
                const int t = DecideAmongTwoWindows(context, -1);
                return t == 2 ? 1 : t - 2;
            }
            break;
        case 0:
            if (present(1)) return DecideAmongTwoWindows(context, 0) - 1;
            break;
        case 1:
            if (present(2)) return DecideAmongTwoWindows(context, 1);
            break;
        case 2:
            break;
        default:
            return kNone;
    }
    // Rank 1 becomes the window's own number. A kNone is shifted as well, here and in most returns
    // above, to -1000 for window 0 for example, so a caller must test for values far below -2 and
    // not for -999 itself.
    return DecideSingleWindow(context, earliest) + earliest - 1;
}

}  // namespace picker
