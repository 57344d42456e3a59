#pragma once
// The valid-velocity range the user sets (设置声速的有效范围): while a limit
// is on, the standards' velocity statistics leave out every velocity beyond
// it. A standard object carries one (CAlgorithm::Limits); an output that
// judges files of its own takes the user's.
struct SpeedLimits {
    bool useLower = false;
    float lower = 0.0f;  // km/s
    bool useUpper = false;
    float upper = 9.999f;  // km/s

    // Whether the statistics take `velocity` (km/s).
    bool admits(float velocity) const {
        return (!useUpper || velocity <= upper) && (!useLower || velocity >= lower);
    }
};
