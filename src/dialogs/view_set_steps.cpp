/*
 * Works out, without touching a widget, where a settings bar goes after a scroll action and how
 * many pixels a trace slot gets when a pile is fitted to a picture. ViewSetStep sends each bar to
 * one of three rules: one for the band height, one that doubles and halves, and a linear one that
 * takes its page size and limits as arguments. The rules bound line and page steps themselves, but
 * the first and the last return a released thumb as it stands.
 */
#include "dialogs/view_set_steps.h"

#include <algorithm>
#include <cmath>

#include "model/helpers.h"

namespace {

constexpr int kBandMin = 50;
constexpr int kBandMax = 300;
constexpr int kRefineMax = 32;
constexpr int kIntervalMax = 20;
constexpr int kThresholdMax = 2048;
constexpr int kValueMax = 10;

int BandHeightStep(ScrollCode code, int position, int thumb) {
    switch (code) {
        case ScrollCode::LineLeft:
            return std::max(kBandMin, position - 1);
        case ScrollCode::LineRight:
            return std::min(kBandMax, position + 1);
        case ScrollCode::PageLeft:
            // From 120 a page goes to 70; from 99 it stops at 50, not 49.
            return position >= 100 ? position - 50 : kBandMin;
        case ScrollCode::PageRight:
            return std::min(kBandMax, position + 50);
        case ScrollCode::ThumbReleased:
            return thumb;
        case ScrollCode::Other:
            break;
    }
    return position;
}

// Refinement goes by powers of two; anything above 30 is the top, 32.
int RefineStep(ScrollCode code, int position, int thumb) {
    // Catches positions that are no power of two as well: 16 paged right gives 64 and becomes 32,
    // and 31 becomes 32.
    const auto top = [](int value) { return value > 30 ? kRefineMax : value; };
    switch (code) {
        case ScrollCode::LineLeft:
            // Whole-number halving turns 1 into 0, which the max lifts back to 1; a 0 could never
            // be doubled again.
            return std::max(1, position / 2);
        case ScrollCode::LineRight:
            return top(position * 2);
        case ScrollCode::PageLeft:
            return std::max(1, position / 4);
        case ScrollCode::PageRight:
            return top(position * 4);
        case ScrollCode::ThumbReleased: {
            // Rounds the thumb up to a power of two: 5 gives 8, 8 stays 8, 1 or less gives 1, and
            // anything above 32 ends at 32.
            int power = 1;
            while (power < thumb && power < kRefineMax) power *= 2;
            return power;
        }
        case ScrollCode::Other:
            break;
    }
    return position;
}

// Line and page steps of the bars that move by `page` per page between
// `low` and `high`.
int LinearStep(ScrollCode code, int position, int thumb, int page, int low, int high) {
    switch (code) {
        case ScrollCode::LineLeft:
            return std::max(low, position - 1);
        case ScrollCode::LineRight:
            return std::min(high, position + 1);
        case ScrollCode::PageLeft:
            return std::max(low, position - page);
        case ScrollCode::PageRight:
            return std::min(high, position + page);
        case ScrollCode::ThumbReleased:
            return thumb;
        case ScrollCode::Other:
            break;
    }
    return position;
}

}  // namespace

int ViewSetStep(ViewSetBar bar, ScrollCode code, int position, int thumb) {
    switch (bar) {
        case ViewSetBar::BandHeight:
            return BandHeightStep(code, position, thumb);
        case ViewSetBar::SpectrumRefine:
            return RefineStep(code, position, thumb);
        case ViewSetBar::IntervalMag:
            return LinearStep(code, position, thumb, 2, 1, kIntervalMax);
        case ViewSetBar::Threshold:
            // The one linear bar that may reach 0: a page left from 50 gives 0, and a page right
            // from 2000 stops at 2048.
            return LinearStep(code, position, thumb, 100, 0, kThresholdMax);
        case ViewSetBar::ValueMag:
            return LinearStep(code, position, thumb, 2, 1, kValueMax);
    }
    return position;
}

float FittedDepthScale(int pictureHeight, int bandHeight, float pileLength, float spacing) {
    // Written as a negation so that a NaN spacing is refused too.
    if (!(spacing > 0.0f)) return 0.0f;
    const float ratio = pileLength / spacing + 1.0f;
    // Refuses NaN and a negative length, and keeps the ratio small enough to convert to int. A
    // pile of 10 m at 0.25 m gives 10 / 0.25 + 1 = 41 points, both ends counted.
    if (!(ratio >= 1.0f && ratio < 1.0e7f)) return 0.0f;  // a damaged header
    const int points = RoundToInt(ratio);
    if (points <= 0) return 0.0f;
    // A picture 520 px high with a band of 90 gives (520 - 90 - 20) / 41 = 10 px per slot. At 200
    // px with a band of 150 the result is 30 / 41, which the max below raises to 1.
    const float scale =
        static_cast<float>(pictureHeight - bandHeight - 20) / static_cast<float>(points);
    // A tall band over a short picture still leaves every trace a pixel.
    return std::max(1.0f, scale);
}
