#pragma once
// A number as a report sheet shows it: rounded to the decimals its text
// would have ("%.3f" keeps three), so that the cell holds what the reader
// sees, with the matching number format; or a ratio shown as a percentage.
#include <string>

#include "platform/numbers.h"

struct ShownNumber {
    bool present = false;  // absent: the cell stays empty
    double value = 0.0;    // what the cell holds
    std::string format;    // its number format

    // `value` as "%.<decimals>f" shows it, under the format "0.000" (or "0").
    static ShownNumber Fixed(double value, int decimals) {
        const std::string text = platform::formatC("%.*f", decimals, value);
        std::string format = decimals > 0 ? "0." + std::string(decimals, '0') : "0";
        return {true, platform::parseDouble(text).value_or(0.0), format};
    }
    // `ratio` x 100 as "%.<decimals>f%%" shows it; the cell holds the ratio.
    static ShownNumber Percent(double ratio, int decimals) {
        ShownNumber shown = Fixed(ratio * 100.0, decimals);
        shown.value /= 100.0;
        shown.format += "%";
        return shown;
    }
    static ShownNumber Empty() { return {}; }
};

// The standards' failure codes: -998 no data, -999 no convergence. A sheet
// shows them as an empty cell, not as a measured value.
inline bool IsJudgementFailure(float value) { return value <= -998.0f; }
