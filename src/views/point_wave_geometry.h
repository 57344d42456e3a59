#pragma once
// The point table's wave pane without Qt: the tick-step rule of its axes,
// the display copy of a wave (enhancement and the soft filter), the layout
// of one drawing (axes, ticks, trace, pick lines) and the mapping of a mouse
// x back to a sample. Pane-local pixels: the time axis starts at x = 15, the
// zero line lies at y = h / 2.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pointwave {

inline constexpr int kAxisX = 15;  // x of the amplitude axis and of time 0

// The tick step of an axis reaching `value`, and its end: rounded up to the
// next step for the time axis (1024 -> step 1000, end 2000; 500 -> 100, 600),
// down for the amplitude axis (37.5 -> 10, 30). Step and end are 1 for a
// value of at most 1.
struct TickStep {
    int step = 1;
    int end = 1;
};
TickStep TimeTickStep(float value);
TickStep AmpTickStep(float value);

// What a drawing of the pane needs of the document.
struct WaveInput {
    int width = 0;  // pane client size
    int height = 0;
    int samples = 0;             // N: samples per wave of the pile
    float interval = 0;          // us per sample of the pile
    float delay = 0;             // the point's delay, us
    float gain = 0;              // the point's gain; values are divided by it when above 0
    float magnify = 1;           // 0 is drawn as 0.01
    std::vector<uint16_t> wave;  // the display copy; empty: the point has no wave
    int arrival = -1;            // red line; < 0 none
    int peak = -1;               // blue line; < 0 none
};

struct AxisTick {
    int x = 0, y = 0;            // the tick's first pixel
    int labelX = 0, labelY = 0;  // the label's top left, once placed

    std::string label;
};

struct WaveLayout {
    float scale = 0;     // px per us; 0: nothing can be scaled
    AxisTick origin;     // the time axis' start (the delay), right of the amplitude axis
    TickStep time;       // step and rounded end of the time axis
    TickStep amplitude;  // step and rounded-down top of the amplitude axis
    int maxRaw = 0;      // largest raw sample drawn
    std::vector<AxisTick> timeTicks;  // 1 x 8 px, labelled in us
    std::vector<AxisTick> ampTicks;   // 8 x 1 px at the axis, labelled in mV
    std::vector<int> traceX, traceY;  // the polyline, from (15, h / 2) on
    int arrivalX = -1;                // x of the red line; -1 none
    int peakX = -1;                   // x of the blue line; -1 none
};

// The layout of one drawing. Without a wave only the origin and the time
// ticks are set.
WaveLayout LayoutWave(const WaveInput& in);

// Places the labels, `cellHeight` px high and as wide as `widthOf` says, in
// a pane of `height` px: each time label centred under its tick and the
// origin's right of the amplitude axis, all below the arrow head's wings;
// each amplitude label right of its tick, centred on it as far as the
// pane's top and bottom allow.
inline constexpr int kLabelGap = 3;  // px between a label and a line
void PlaceLabels(WaveLayout& layout, int height, int cellHeight,
                 const std::function<int(const std::string&)>& widthOf);

// The display copy of a point's first `samples` samples: with enhancement
// the samples before `split` are pressed towards the zero line by 3 and the
// later ones tripled; with the soft filter the samples before the arrival are
// filtered (high-pass 20 kHz, low-pass 30 kHz) when the arrival lies beyond
// the lead of 32 samples below 1 us per sample, else 10. The stored wave is
// only read.
std::vector<uint16_t> DisplayCopy(const uint16_t* wave, int samples, bool enhance, int split,
                                  bool softFilter, int arrival, float interval);

// The sample nearest to the time under pane x (ties: the later one) among
// the `samples` samples at most 1000 us away; -1 when there is none.
int NearestSample(int x, float scale, float interval, int samples);
// The sample a right click at pane x names: trunc((x - 14) / scale / interval).
int ClickedPeakSample(int x, float scale, float interval);

}  // namespace pointwave
