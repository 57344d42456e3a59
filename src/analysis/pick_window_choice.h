#pragma once
// Rules of the automatic first-arrival picker that choose, among the
// measured half-wave windows -2..+2 around the pick (pick_windows.h), the
// one that holds the arrival. A window is accepted when its peak is loud
// enough against the threshold and its duration fits the half period, with
// tables that loosen with the dynamic range and the regularity of the
// neighbouring durations.
#include <span>

#include "analysis/pick_windows.h"

namespace picker {

struct WindowChoiceContext {
    std::span<const float> xr;  // trend-corrected wave by absolute index
    const PickWorkRecord& record;
    float Tp;          // period, samples
    float R;           // dynamic range
    float thr;         // amplitude threshold
    int polarity = 0;  // wanted sign of the arrival's peak, 0 either
};

// Dynamic-range class: 1 above 40, 2 above 20, else 3.
int DynamicRangeClass(float R);

// Amplitude factors F1..F5 (times thr) and the duration bounds (times the
// half period) of the four tiers.
struct AcceptanceTable {
    float factor[5];
    float durationLow[4];
    float durationHigh[4];
};
// Classes above 3 act as 3; regularity classes of 1 or less as 1.
AcceptanceTable SetAcceptanceTable(int regularityClass, int rangeClass);

bool AcceptWindow(const WindowChoiceContext& context, int j, int regularityClass, int rangeClass);

// Relative spread of up to three durations over the positive ones; -999
// when fewer than two are positive.
float DurationSpread(std::span<const float> durations);

// Results: 1 for window j, 2 for the next, 3 for the third; -999 none; the
// three-window rule may also give 0.
int DecideSingleWindow(const WindowChoiceContext& context, int j);
int DecideAmongTwoWindows(const WindowChoiceContext& context, int j);
int DecideAmongThreeWindows(const WindowChoiceContext& context, int j);

// The chosen window -2..+2; any other value chooses none.
int ChooseArrivalWindow(const WindowChoiceContext& context);

}  // namespace picker
