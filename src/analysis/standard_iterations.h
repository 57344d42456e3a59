#pragma once
// The iterations that turn one section's kept values, sorted largest first,
// into a critical value. They work on plain arrays and keep no state; the
// standards (standard_classes.h) feed them through CAlgorithm's front end.
// Every sum is a single-precision running sum from the largest value down,
// and every step is rounded to float as it is taken, so that results and
// boundary comparisons are those of the published procedure.
#include <span>

#include "analysis/lambda_tables.h"

// Failure values of every critical value.
inline constexpr float kNoData = -998.0f;         // nothing usable
inline constexpr float kNoConvergence = -999.0f;  // ran out of values
// Usable values an iteration needs to start; with fewer a section has no
// statistics (kNoData).
inline constexpr int kFewestStatisticsValues = 2;

// Mean and standard deviation of the pass an iteration ended with.
struct PassStats {
    float mean = 0.0f;
    float stdDev = 0.0f;
};

// One-sided lambda iteration: crit = mean - lambda*s; while the smallest
// value lies below crit, every value at or below crit is dropped and the pass
// repeats on the rest. Returns crit, kNoData (fewer than two usable values,
// no crossing) or kNoConvergence (fewer than two values left). `stats` (may
// be null) gets the final pass; it is left alone on failure.
float IterateOneSided(std::span<const float> sorted, std::span<const LambdaEntry> table,
                      PassStats* stats);

// How a two-sided standard finishes a converged pass.
enum class TwoSidedRule {
    kPlain,       // DBJ 15-60-2008: Vc = V01
    kCvLimited,   // JGJ 106-2014: Vc = mean(1 - lambda*Cv), Cv clamped to 0.015..0.045
    kDivisorOne,  // DGJ32/TJ142-2012: deviation divisor at least 1
};

struct TwoSidedResult {
    int code = 0;      // 1 converged, 0 one value left, -998 or -999
    float v01 = 0.0f;  // lower limit mean - lambda*s
    float vc = 0.0f;   // the section's critical value
    float v02 = 0.0f;  // upper limit mean + lambda*s
    PassStats stats;   // the pass the result comes from (valid for codes 1 and 0)
};

// Two-sided lambda iteration: each pass that does not converge drops the
// lowest value, and the highest too when it reaches V02. lambda is looked up
// for last + 1 values, counting those already dropped from the top. The
// limits are those of the last complete pass, also on -999.
TwoSidedResult IterateTwoSided(std::span<const float> sorted, std::span<const LambdaEntry> table,
                               TwoSidedRule rule);

// Mean minus two deviations: vD = r3(mean) - 2*r3(s) (r3 rounds half up to
// three decimals); values below vD are dropped until the smallest is not.
// `tolerance` also accepts a smallest value within 0.001 of vD. `stats`
// (may be null) gets r3(mean) and r3(s) of the final pass; left alone on
// failure.
float IterateMeanMinusTwoSigma(std::span<const float> sorted, bool tolerance, PassStats* stats);
