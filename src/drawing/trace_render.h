#pragma once
// How one measuring point is painted in the wave train: its trace in one of
// the five modes ("曲线", "正相", "线段", "灰度影像图", "彩色影像图"), the marks it
// leaves for the time, amplitude and spectrum lines, and the band with the
// magnified wave or its spectrum. Enhancement and software filtering work on
// a display copy of the wave: the point's stored wave never changes.
//
// Coordinates are picture pixels; sample i lies at x = trunc(i * pxPerSample).
#include <cstdint>
#include <vector>

#include <QColor>
#include <QPoint>

class CSamNode;
class QPainter;

namespace wavetrain {

enum TrainMode { kCurve = 1, kPositivePhase = 2, kSegments = 3, kGreyImage = 4, kColourImage = 5 };

// The display settings a trace is painted with (copies of the document's).
struct TraceStyle {
    int mode = kCurve;
    int valueMag = 1;      // V, 1..10
    int intervalMag = 5;   // I, 1..20
    int phaseSign = 1;     // +1, or -1 for inverted traces
    int threshold = 0;     // positive threshold of modes 2 and 3
    int greyLow = 0;       // grey range of the image modes
    int greyHigh = 255;
    int levels = 15;       // image levels (palette size)
    float meanGain = 0;    // the section's mean gain
    float pxPerSample = 1;
    int spectrumRefine = 1;
    bool enhance = false;     // "波形增强"
    bool softFilter = false;  // "软件滤波"
    float filterInterval = 0; // the section's sample interval, us
    float bandMag = 1;        // band wave magnification
    QColor timeLine{255, 0, 0};
    QColor ampLine{0, 0, 255};
    QColor spectrumLine{0, 255, 255};
};

// Marks collected while traces are drawn (x of the pick, y of the baseline).
struct TraceMarks {
    std::vector<QPoint> arrival;
    std::vector<QPoint> peak;
    std::vector<QPoint> spectrum;
    void clear() { arrival.clear(); peak.clear(); spectrum.clear(); }
};

// The 15 colours of the colour image, by level.
extern const QRgb kImagePalette[15];

// --- the display copy ---

// Before the third pick (w - 2047) / 3 + 2047, from it on 3w - 4094, both
// limited to 0..4095.
void EnhanceWave(uint16_t* samples, int count, int pick3);
// Filtering runs only when the arrival lies past the first 10 samples
// (32 at a sample interval below 1 us).
bool SoftFilterApplies(int arrival, float sampleInterval);
// The point's wave as displayed: `count` samples (cut or padded with the
// zero line), enhanced, then its part before the arrival filtered (20 kHz
// high-pass, 30 kHz low-pass). Empty for a point without wave.
std::vector<uint16_t> DisplayWave(const CSamNode& node, int count, const TraceStyle& style);

// --- one sample ---

// Ḡ / G, 1 when either gain is not positive (a gain of 0 from a file).
float GainRatio(float meanGain, float gain);
// y of sample value w in a slot y0..y1 (baseline y1), modes 1 and 2.
int SampleY(int w, float y0, float y1, const TraceStyle& style, float gainRatio, bool limitBoth);

struct ImageLevel {
    int level = 0;  // 0..levels-1, the palette index
    int grey = 0;   // 0..255
};
// Level and grey value of sample w in the image modes.
ImageLevel ImageLevelOf(int w, const TraceStyle& style, float gainRatio);
// Grey of sample w in the segment mode, limited to 0..255.
int SegmentGrey(int w, float gainRatio);

// --- painting ---

// One trace in its slot y0..y1 (baseline y1), appending its marks; a point
// without wave paints only a red baseline when highlighted. `samples` is the
// pile's samples per wave.
void DrawTrace(QPainter& painter, const CSamNode& node, const TraceStyle& style, int samples,
               float y0, float y1, bool highlight, TraceMarks* marks);

// The band's content between y0 and y1: with `waveGraph` the zero line, the
// depth text and, for a point with a wave, the magnified wave with its
// arrival and first-peak lines; otherwise the spectrum. The band's edge
// lines are the caller's.
void DrawBand(QPainter& painter, const CSamNode* node, const TraceStyle& style, int samples,
              float sampleInterval, int y0, int y1, float depth, bool waveGraph);
// The spectrum of the point's display wave in a rectangle with a border.
void DrawBandSpectrum(QPainter& painter, const CSamNode& node, const TraceStyle& style,
                      int samples, float sampleInterval, int left, int top, int right, int bottom);

}  // namespace wavetrain
