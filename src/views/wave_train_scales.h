#pragma once
// Scales around the wave train, without Qt: the time ticks (the ruler above
// the traces and the strip under them), the depth ruler's step, ticks and
// labels, the magnifier's slider <-> band magnification mapping and the
// magnifier column's layout. Pixels unless noted.
#include <optional>
#include <vector>

namespace wavetrain {

// --- time ticks ---

struct TimeTick {
    int x = 0;        // client x of the 1 px tick
    int micros = 0;   // its label: time in us
};

// Ticks every `unit` samples: k from trunc(D / u) - 1 while k <= trunc((|D| + n) / u),
// at x = trunc(k*u*s - scrollX - D*s), labelled trunc(k*u*dt). D is the
// current point's delay in samples, so the scale's zero lies at its delay.
std::vector<TimeTick> TimeTicks(int unit, float pxPerSample, int delaySamples, int samples,
                                int scrollX, float sampleInterval);
// The current point's delay in whole samples; 0 for a sample interval of 0.
int DelaySamples(float delayMicros, float sampleInterval);
// x offset of a time label right of its tick, by the label's size.
int TimeLabelOffset(int micros);
// The left edge of a time label `textWidth` wide that would start at
// `left`, moved inside an area `areaWidth` wide so that no edge cuts it;
// nothing for a tick out of sight (its label would name no visible tick).
std::optional<int> FitTimeLabel(int tickX, int left, int textWidth, int areaWidth);

// --- the time ruler's readouts ---

struct ReadoutPlace {
    bool shown = false;
    int x = 0;
    int line = 0;   // 0 the first line
    int width = 0;  // px granted; less than asked means the text is shortened
};

// Places texts of `widths` px: on one line when they fit, each at its
// preferred x, or right after the one before it (`gap` px), or further left
// where the texts after it and `rulerWidth` ask. When they do not fit on one
// line they are packed from `left` over up to `lines` lines; on the last
// line a text gets what is left of the width (shortened), or is left out
// when that is under `minWidth`. Placed texts never overlap and never pass
// the right edge.
std::vector<ReadoutPlace> LayoutReadouts(const std::vector<int>& widths,
                                         const std::vector<int>& preferredX, int rulerWidth,
                                         int lines, int left, int gap, int minWidth);

// --- depth ruler ---

// The point spacing rounded up to a ruler step (m): 0.05, 0.1, 0.15, 0.2,
// 0.25, 0.5, 1.0 or 1.5; a spacing of at most 0.0005 m stays itself.
float RulerDepthStep(float pointSpacing);
// A depth gets a label: on a pile longer than 1 m only whole metres.
bool IsLabelDepth(float depth, float pileLength, float pointSpacing);

struct DepthTick {
    int y = 0;           // client y
    bool major = false;  // 10 px and labelled, else 4 px
    float depth = 0;     // m
};

struct DepthScaleInput {
    float pxPerPoint = 10;   // the train's slot height
    float pointSpacing = 0;  // m
    float pileLength = 0;    // m
    int scrollY = 0;
    int clientHeight = 0;
    int bandHeight = 0;      // 0 when the band is hidden
    int bandPosition = 1;
    int curOrdinal = 0;      // 1-based from the end of the list
};

// Every drawn tick of the depth ruler; nothing for a spacing that is not
// positive (no scale can be drawn).
std::vector<DepthTick> DepthTicks(const DepthScaleInput& in);

// --- magnifier ---

// Slider position 0..100 -> band magnification (0 at the top gives 12.5).
float MagnificationFromSlider(int position);
// Band magnification -> slider position; a magnification outside the
// slider's bands gives 10.
int SliderFromMagnification(float magnification);

struct MagnifierPlaces {
    int sliderY = 0;
    int sliderHeight = 0;
    int pageUpY = 0;
    int pageDownY = 0;
    bool movesButtons = false;  // false: the buttons keep their places
};
inline constexpr int kPageButtonHeight = 50;

// Places of the slider and the page buttons in a magnifier column of height
// `height` for the band position; r0 = 6% of the frame's client height
// (level with the time ruler).
MagnifierPlaces MagnifierLayout(int height, int bandHeight, int bandPosition, float r0,
                                bool fileOpen);

}  // namespace wavetrain
