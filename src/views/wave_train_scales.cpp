/*
 * Does the arithmetic for the rulers, labels and magnifier column as free functions without shared
 * state: plain numbers come in and pixel places or scale values go back. TimeTicks, DelaySamples
 * and FitTimeLabel serve one time scale together, while DepthTicks takes its step from
 * RulerDepthStep and its label test from IsLabelDepth. Input that allows no scale gives an empty
 * list of ticks rather than an error.
 */
#include "views/wave_train_scales.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing/pixel_trunc.h"

namespace wavetrain {

// With unit 100, delay 250, 1000 samples, 0.5 px per sample and no scroll, k runs from 1 to 12; k
// = 3 is sample 300 and lands at 150 - 125 = 25. The first ticks can have a negative x, which
// FitTimeLabel rejects.
std::vector<TimeTick> TimeTicks(int unit, float s, int delay, int samples, int scrollX,
                                float sampleInterval) {
    std::vector<TimeTick> ticks;
    if (unit <= 0 || samples <= 0) return ticks;
    const int last = (std::abs(delay) + samples) / unit;
    for (int k = delay / unit - 1; k <= last; ++k) {
        const double sample = static_cast<double>(k) * unit;
        ticks.push_back({Trunc(sample * s - scrollX - static_cast<double>(delay) * s),
                         Trunc(sample * sampleInterval)});
    }
    return ticks;
}

int DelaySamples(float delayMicros, float sampleInterval) {
    if (!(sampleInterval > 0.0f)) return 0;
    return Trunc(delayMicros / sampleInterval);
}

int TimeLabelOffset(int micros) {
    if (micros <= 9) return 6;
    if (micros <= 99) return 10;
    return 15;
}

std::optional<int> FitTimeLabel(int tickX, int left, int textWidth, int areaWidth) {
    if (tickX < 0 || tickX >= areaWidth) return std::nullopt;
    return std::max(0, std::min(left, areaWidth - textWidth));
}

// Example with left 0, gap 5 and a ruler of 100: two texts of 40 that prefer 0 and 70 start there,
// then the backward pass pulls the second to 60 and leaves the first at 0.
std::vector<ReadoutPlace> LayoutReadouts(const std::vector<int>& widths,
                                         const std::vector<int>& preferredX, int rulerWidth,
                                         int lines, int left, int gap, int minWidth) {
    const size_t n = widths.size();
    std::vector<ReadoutPlace> places(n);
    // One line: each text at its place or after the one before it, then
    // moved left as far as the texts after it and the right edge ask.
    std::vector<int> x(n);
    int next = left;
    for (size_t i = 0; i < n; ++i) {
        x[i] = std::max(next, i < preferredX.size() ? preferredX[i] : next);
        next = x[i] + std::max(0, widths[i]) + gap;
    }
    int limit = rulerWidth;
    for (size_t i = n; i-- > 0;) {
        x[i] = std::min(x[i], limit - std::max(0, widths[i]));
        limit = x[i] - gap;
    }
    // If the backward pass pushed the first text left of `left`, one line is too short. The test
    // of n comes first because x[0] does not exist for an empty list.
    if (n == 0 || x[0] >= left) {
        for (size_t i = 0; i < n; ++i) places[i] = {true, x[i], 0, std::max(0, widths[i])};
        return places;
    }
    // Too wide for one line: packed from the left, line after line; on the
    // last line a text gets what is left of the width, or is left out.
    int line = 0;
    next = left;
    for (size_t i = 0; i < n; ++i) {
        const int width = std::max(0, widths[i]);
        if (next + width > rulerWidth && line + 1 < lines && next > left) {
            ++line;
            next = left;
        }
        const int granted = std::min(width, rulerWidth - next);
        // A text narrower than minWidth has only to fit whole. A text left out does not move
        // `next`, so a later one can still use the room.
        if (granted <= 0 || granted < std::min(width, minWidth)) continue;
        places[i] = {true, next, line, granted};
        next += granted + gap;
    }
    return places;
}

float RulerDepthStep(float p) {
    struct Band {
        float upTo;
        float step;
    };
    // Each limit is 0.0005 above its step, so a spacing a rounding error over 0.1 still gets 0.1,
    // while 0.12 goes up to 0.15.
    static constexpr Band kBands[] = {{0.0505f, 0.05f}, {0.1005f, 0.1f}, {0.1505f, 0.15f},
                                      {0.2005f, 0.2f},  {0.2505f, 0.25f}, {0.5005f, 0.5f},
                                      {1.0005f, 1.0f}};
    if (!(p > 0.0005f)) return p;
    for (const Band& band : kBands)
        if (p <= band.upTo) return band.step;
    return 1.5f;
}

bool IsLabelDepth(float depth, float pileLength, float /*pointSpacing*/) {
    // Short piles label every major tick.
    if (pileLength <= 1.0f) return true;
    const double whole = std::floor(static_cast<double>(depth));
    return static_cast<double>(depth) - whole < 0.00001;
}

std::vector<DepthTick> DepthTicks(const DepthScaleInput& in) {
    std::vector<DepthTick> ticks;
    const float step = RulerDepthStep(in.pointSpacing);
    if (!(in.pointSpacing > 0.0f) || !(step > 0.0f) || !(in.pxPerPoint > 0.0f)) return ticks;
    const double P = static_cast<double>(in.pxPerPoint) * step / in.pointSpacing;
    if (!std::isfinite(P) || P <= 0.0) return ticks;
    // Keeps ticks from crowding: at P = 4 px, 10 / 4 is cut to 2, so every second step is drawn, 8
    // px apart, and labels can fall on every tenth.
    const int every = std::max(1, Trunc(10.0 / P));
    const int labelPeriod = 5 * every;
    const double quotient = static_cast<double>(in.pileLength) / step;
    if (!std::isfinite(quotient) || quotient < 0 || quotient > 1.0e6) return ticks;
    // Tick 1 is depth 0, hence the + 1. A length of 10 over the float step 0.1 gives just under
    // 100, which is cut to 99; the extra tick for a remainder of one half or more brings the 10 m
    // tick back.
    int last = Trunc(quotient) + 1;
    if (quotient - std::floor(quotient) >= 0.5) ++last;

    const bool top = in.bandHeight > 0 && in.bandPosition == 1;
    const bool middle = in.bandHeight > 0 && in.bandPosition == 2;
    const bool bottom = in.bandHeight > 0 && in.bandPosition == 3;
    for (int i = 1; i <= last; ++i) {
        const int index = i - 1;
        if (index % every != 0) continue;
        double y = i * P - in.scrollY;
        if (top) y += in.bandHeight;
        // The band takes the room of one step, so ticks after the current ordinal move down by the
        // band's height less P: 90 px for a band of 100 and P = 10.
        if (middle) {
            if (i == in.curOrdinal)
                y = (i - 1) * P + P / 2 + in.bandHeight - in.scrollY;
            else if (i > in.curOrdinal)
                y += in.bandHeight - P;
        }
        if (top && y < in.bandHeight) continue;
        if (bottom && y > in.clientHeight - in.bandHeight) continue;
        const float depth = static_cast<float>(index * static_cast<double>(step));
        const bool major = index % labelPeriod == 0 && IsLabelDepth(depth, in.pileLength, in.pointSpacing);
        ticks.push_back({Trunc(y), major, depth});
    }
    return ticks;
}

// The divisor changes at 5, 10, 40 and 70, and the result jumps there: 10 gives 7.5 but 9 gives
// 9.1. SliderFromMagnification repeats these ranges, so the two must be changed together.
float MagnificationFromSlider(int r) {
    if (r >= 100) return 0.01f;
    if (r >= 70) return static_cast<float>(100 - r) / 20.0f;
    if (r >= 40) return static_cast<float>(100 - r) / 15.0f;
    if (r >= 10) return static_cast<float>(100 - r) / 12.0f;
    if (r >= 5) return static_cast<float>(100 - r) / 10.0f;
    if (r >= 1) return static_cast<float>(100 - r) / 8.0f;
    return 12.5f;
}

int SliderFromMagnification(float m) {
    float position = 10.0f;
    if (m > 11.875f && m <= 12.5f)
        position = 100.0f - 8.0f * m;
    else if (m > 9.0f && m <= 9.5f)
        position = 100.0f - 10.0f * m;
    else if (m > 5.0f && m <= 7.5f)
        position = 100.0f - 12.0f * m;
    else if (m > 2.0f && m <= 4.0f)
        position = 100.0f - 15.0f * m;
    else if (m > 0.0f && m <= 1.5f)
        position = 100.0f - 20.0f * m;
    return static_cast<int>(std::lround(position));
}

MagnifierPlaces MagnifierLayout(int H, int b, int bandPosition, float r0, bool fileOpen) {
    MagnifierPlaces places;
    places.sliderHeight = b;
    places.sliderY = Trunc(r0);
    // Example: H = 600, b = 100 and r0 = 40 leave 360 px after two buttons of 50, so gap is 120;
    // in the default case the buttons start at 260 and 430, and the lower one ends 120 above the
    // bottom.
    const int gap = Trunc((H - r0 - b - 100) / 3.0);
    switch (bandPosition) {
        case 2:
            if (fileOpen) places.sliderY = Trunc((H - r0 - b) / 2.0 + r0);
            break;
        case 3:
            places.sliderY = H - b - 20;
            places.pageUpY = gap + Trunc(r0);
            places.pageDownY = 2 * gap + Trunc(r0) + kPageButtonHeight;
            places.movesButtons = true;
            break;
        default:
            places.pageUpY = Trunc(r0) + b + gap;
            places.pageDownY = Trunc(r0) + b + 2 * gap + kPageButtonHeight;
            places.movesButtons = true;
            break;
    }
    return places;
}

}  // namespace wavetrain
