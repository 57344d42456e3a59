#pragma once
// The wave train's floats becoming pixel coordinates.
#include <algorithm>
#include <cmath>

namespace wavetrain {

// A float becoming a coordinate is truncated toward zero; values no int can
// hold (a damaged scale) are pinned instead of overflowing.
inline int Trunc(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

}  // namespace wavetrain
