#pragma once
// Small helpers shared by the stages of the automatic first-arrival picker.
// Every stage works on float arrays indexed by absolute sample index.
#include <cmath>

namespace picker {

// Marks a window position or index that is not set.
inline constexpr float kUnset = -999.0f;
inline constexpr int kUnsetIndex = -999;

// Whole part toward zero, as an int. NaN gives 0 and values beyond +-1e9
// saturate there, so that degenerate input (a zero or absurd sample interval,
// a flat wave) can never turn into an undefined conversion or an index that
// overflows when a few samples are added to it.
inline int TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 1e9) return 1000000000;
    if (v <= -1e9) return -1000000000;
    return static_cast<int>(v);
}

// Divisor guard used throughout the picker: a zero divisor becomes 1.
inline float NonZero(float d) { return d == 0.0f ? 1.0f : d; }

inline bool IsSet(float position) { return position != kUnset; }

}  // namespace picker
