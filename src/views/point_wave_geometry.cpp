/*
 * Does the arithmetic for drawing one point's wave, without painting anything itself. LayoutWave
 * maps samples and time to pixels and collects ticks, trace and marker positions; PlaceLabels then
 * needs that layout and the font's sizes to set the label positions, which are 0 until then.
 * DisplayCopy prepares the samples to be shown, leaving the source wave as it is. NearestSample
 * and ClickedPeakSample go back from a pixel to a sample and need the scale LayoutWave stored.
 */
#include "views/point_wave_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/wave_buffer.h"
#include "platform/numbers.h"
#include "signal/wave_filter.h"

namespace pointwave {

namespace {

// Larger values (a gain near 0) get the steps of this one, so that steps
// and ends stay within an int.
constexpr float kLargestTickValue = 1e8f;

// The step grows by `base` while the value, divided by it (and rounded to
// a float each time), is at least `base`.
void divideDown(float& value, int& step, int base) {
    // With base 1000, 2500 becomes 2.5 and the step 1000. The loop repeats for larger values: 1e8
    // takes two rounds and ends at 100 with a step of 1000000.
    while (value >= static_cast<float>(base)) {
        value = static_cast<float>(value / static_cast<float>(base));
        step *= base;
    }
}

TickStep tickStep(float value, bool roundUp) {
    TickStep result;
    if (!(value > 1.0f)) return result;  // NaN included
    float x = std::min(value, kLargestTickValue);
    int step = 1;
    // The base depends on the size of the value: 45 gets step 10, 250 step 100 and 2500 step 1000.
    // Below 10 the step stays 1.
    if (x <= 100.0f) {
        if (x >= 10.0f) divideDown(x, step, 10);
    } else if (x <= 1000.0f) {
        divideDown(x, step, 100);
    } else {
        divideDown(x, step, 1000);
    }
    const int whole = static_cast<int>(std::trunc(x));
    result.step = step;
    // For 250 the whole part is 2, so the end is 300 when rounded up and 200 when not. Rounding up
    // adds a step even to an exact multiple: 200 ends at 300.
    result.end = (roundUp ? whole + 1 : whole) * step;
    return result;
}

int truncToInt(float value) { return static_cast<int>(std::trunc(value)); }

constexpr int kAmpTickLength = 8;
constexpr int kArrowWing = 4;  // px the arrow head's wings reach off their axis

void addAmpTick(WaveLayout& layout, int y, int value) {
    layout.ampTicks.push_back({kAxisX, y, 0, 0, platform::formatC("%d", value)});
}

}  // namespace

TickStep TimeTickStep(float value) { return tickStep(value, true); }
TickStep AmpTickStep(float value) { return tickStep(value, false); }

WaveLayout LayoutWave(const WaveInput& in) {
    WaveLayout layout;
    const int w = in.width;
    const int h = in.height;
    const float span = static_cast<float>(in.samples) * in.interval;
    // 37 px of the width and 10 px of the height are kept as margins, so a smaller pane has no
    // room for a trace. The negated test also turns away a NaN span, and the scale below never
    // divides by 0.
    if (w <= 37 || h <= 10 || !(span > 0.0f)) return layout;
    const float s = static_cast<float>(w - 37) / span;
    layout.scale = s;

    // The delay names the time axis' start; left of the amplitude axis there
    // is no room for it.
    layout.origin = {kAxisX, h / 2, 0, 0, platform::formatC("%.1f", in.delay)};
    // Time ticks from the first whole step after the delay.
    layout.time = TimeTickStep(span + in.delay);
    const int step = layout.time.step;
    // With delay 25 and span 200 the step is 100 and the end 300, so k runs over 1 and 2. At width
    // 437 the scale is 2 px per unit, which puts the ticks 150 and 350 px right of the axis. The
    // end value itself gets no tick.
    for (int k = truncToInt(in.delay / static_cast<float>(step)) + 1; k < layout.time.end / step;
         ++k) {
        const int x = truncToInt((static_cast<float>(k * step) - in.delay) * s);
        layout.timeTicks.push_back(
            {x + kAxisX, h / 2 - 8, 0, 0, platform::formatC("%d", k * step)});
    }
    if (in.wave.empty()) return layout;

    // Amplitude scale: the largest sample in mV, divided by the gain and the
    // magnification.
    const int count = std::min(in.samples, static_cast<int>(in.wave.size()));
    layout.maxRaw = *std::max_element(in.wave.begin(), in.wave.begin() + count);
    // A magnification of 0 would divide by zero in the amplitude scale.
    const float magnify = in.magnify == 0.0f ? 0.01f : in.magnify;
    const int millivolts = (layout.maxRaw - kWaveZeroLine) * 2000 / 2048;
    const float top = in.gain > 0.0f ? static_cast<float>(millivolts) / in.gain / magnify
                                     : static_cast<float>(millivolts) / magnify;
    layout.amplitude = AmpTickStep(top);
    const float perPixel = top * 2.0f / static_cast<float>(h - 10);  // mV per px
    // A wave whose largest sample does not rise above the zero line has no usable scale; it gets
    // no amplitude ticks, but its trace is still laid out.
    if (perPixel > 0.0f && std::isfinite(perPixel)) {
        const int q = layout.amplitude.end;
        const int y1 = truncToInt(static_cast<float>(h / 2) - static_cast<float>(q) / perPixel);
        if (y1 >= 1) {
            const float half = static_cast<float>(h / 2) - static_cast<float>(q / 2) / perPixel;
            // With h 210 and top 500, one pixel is 5 mV and the end value is 500: the ticks 500
            // and -500 land at y 5 and 205, 250 and -250 at 55 and 155.
            addAmpTick(layout, y1, q);
            addAmpTick(layout, h - y1, -q);
            addAmpTick(layout, truncToInt(half), q / 2);
            addAmpTick(layout, truncToInt(static_cast<float>(h) - half), -(q / 2));
        }
    }

    // The trace: 4096 raw steps over h - 10 px, magnified; the gain is not
    // applied.
    const int usable = h - 10;
    // The trace opens with an extra point on the axis at mid height, so sample i is found at index
    // i + 1 of traceX and traceY.
    layout.traceX.push_back(kAxisX);
    layout.traceY.push_back(h / 2);
    for (int i = 0; i < count; ++i) {
        // Subtracting the sample from the zero line turns the sign, because y grows downwards and
        // larger samples must appear higher.
        const float raw = static_cast<float>(kWaveZeroLine - in.wave[static_cast<std::size_t>(i)]);
        int y = truncToInt(raw * magnify * static_cast<float>(usable) / 4096.0f +
                           static_cast<float>(usable / 2 + 5));
        // Strongly magnified samples are held at the pane's edges, so the trace runs flat there
        // instead of leaving the pane.
        if (y < 1) y = 0;
        if (y >= h) y = h - 1;
        layout.traceX.push_back(
            truncToInt(static_cast<float>(i) * in.interval * s + static_cast<float>(kAxisX)));
        layout.traceY.push_back(y);
    }
    // A negative arrival or peak means there is none, and its marker keeps the layout's default.
    // The arrival is rounded to the nearest pixel, while the peak is practically cut off to the
    // pixel on its left.
    if (in.arrival >= 0)
        layout.arrivalX =
            truncToInt(static_cast<float>(in.arrival) * in.interval * s + 0.5f) + kAxisX;
    if (in.peak >= 0)
        layout.peakX = truncToInt(static_cast<float>(in.peak) * in.interval * s + 0.002f) + kAxisX;
    return layout;
}

void PlaceLabels(WaveLayout& layout, int height, int cellHeight,
                 const std::function<int(const std::string&)>& widthOf) {
    const int timeTop = height / 2 + kArrowWing + kLabelGap;
    layout.origin.labelX = kAxisX + kLabelGap;
    layout.origin.labelY = timeTop;
    for (AxisTick& tick : layout.timeTicks) {
        tick.labelX = tick.x - widthOf(tick.label) / 2;
        tick.labelY = timeTop;
    }
    // In a very low pane the lower limit would fall above the upper one, and std::clamp is
    // undefined for limits in the wrong order; the max prevents that.
    const int lowest = std::max(1 + kLabelGap, height - 1 - kLabelGap - cellHeight);
    for (AxisTick& tick : layout.ampTicks) {
        tick.labelX = tick.x + kAmpTickLength + kLabelGap;
        tick.labelY = std::clamp(tick.y - cellHeight / 2, 1 + kLabelGap, lowest);
    }
}

std::vector<uint16_t> DisplayCopy(const uint16_t* wave, int samples, bool enhance, int split,
                                  bool softFilter, int arrival, float interval) {
    if (!wave || samples <= 0) return {};
    std::vector<uint16_t> copy(wave, wave + samples);
    if (enhance) {
        for (int i = 0; i < samples; ++i) {
            const int v = copy[static_cast<std::size_t>(i)];
            // Swings around 2047 are cut to a third before the split and tripled from it on: 2347
            // becomes 2147 or 2947. Tripling can leave the 12-bit range, so 3000 would give 4906
            // and is held at 4095.
            const int shown = i < split ? (v - 2047) / 3 + 2047 : 3 * v - 4094;
            copy[static_cast<std::size_t>(i)] = static_cast<uint16_t>(std::clamp(shown, 0, 4095));
        }
    }
    // The filter covers only the samples before the arrival and is skipped when that stretch is no
    // longer than this lead. It works in place on the copy, after the enhancement.
    const int lead = interval < 1.0f ? 32 : 10;
    if (softFilter && arrival > lead)
        FilterWave(std::min(arrival, samples), copy.data(), copy.data(), interval, 1, 20000.0f, 1,
                   30000.0f);
    return copy;
}

int NearestSample(int x, float scale, float interval, int samples) {
    // Written as negated comparisons so that a NaN scale or interval is refused as well.
    if (!(scale > 0.0f) || !(interval > 0.0f) || samples <= 0) return -1;
    const double t = static_cast<double>(x - kAxisX) / scale;
    const double below = std::floor(t / interval);
    // Ties go to the later sample.
    const double chosen =
        below * interval + interval - t <= t - below * interval ? below + 1.0 : below;
    const int sample = static_cast<int>(std::clamp(chosen, 0.0, static_cast<double>(samples - 1)));
    // The clamp above moves a click outside the wave to its first or last sample; that still
    // counts within 1000 time units and gives -1 beyond.
    return std::fabs(sample * static_cast<double>(interval) - t) <= 1000.0 ? sample : -1;
}

int ClickedPeakSample(int x, float scale, float interval) {
    const float sample = static_cast<float>(x - (kAxisX - 1)) / scale / interval;
    // A scale or interval of 0 ends up here as infinity or NaN, which must not reach the
    // conversion to int.
    if (!std::isfinite(sample)) return -1;
    // The upper limit only keeps the value within an int. The sample count is not known here, so
    // the result can lie past the wave's end.
    return static_cast<int>(std::clamp(std::trunc(sample), -1.0f, 1e9f));
}

}  // namespace pointwave
