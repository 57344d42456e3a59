#pragma once
// Paints the wave train from a layout: the traces (directly, or copied from
// the cached picture of the whole section), the current trace in red, the
// band, the time and amplitude lines or the spectrum-peak line, the range
// markers with their depths, and the time-scale strip. Used by the view and
// by anything that wants the same picture on another device.
#include <QColor>
#include <QImage>

#include "drawing/trace_render.h"
#include "views/wave_train_layout.h"

class CSamList;
class QPainter;

namespace wavetrain {

// What the painter reads besides the layout.
struct TrainScene {
    const CSamList* section = nullptr;
    int samples = 0;             // samples per wave of the pile header
    float sampleInterval = 0;    // us, pile header
    TraceStyle style;
    bool waveGraph = true;       // false: spectra in the band, spectrum-peak line
    bool showTimeLine = true;
    bool showAmpLine = false;
    bool timeScale = false;      // a common time axis exists (uniform or normalised delays)
    int clientWidth = 0;
    int clientHeight = 0;
};

// The cached picture: every trace of the section in its slot (shifted down
// by a top band), nothing else, as wide as the train and as high as the
// whole picture.
QImage BuildCachedPicture(const TrainLayout& layout, const TrainScene& scene);

// Paints the client area (white first). With `cached` the traces come from
// it (the cached pass), otherwise the drawn ordinals are painted directly.
// Returns the marks collected.
TraceMarks PaintTrain(QPainter& painter, const TrainLayout& layout, const TrainScene& scene,
                      const QImage* cached);

// The time-scale strip: a base line at its top and ticks every 100 samples
// (10 px, labelled in us under the tick) and every 20 samples (4 px), zero
// at the current point's delay. A label that would pass the strip's right
// edge ends at it; a tick out of sight has no label.
void PaintTimeStrip(QPainter& painter, int top, int width, const TrainLayout& layout,
                    const TrainScene& scene, int delaySamples);

}  // namespace wavetrain
