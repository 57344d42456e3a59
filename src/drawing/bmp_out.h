#pragma once
// CBMPOut: pictures drawn off screen for files and reports. The point-wave
// picture (820 x 500, black on white: the pile's header in a grid above the
// wave with its amplitude and time scales and the first-arrival and
// first-peak markers) and the scale helpers it uses. The BMP writers are in
// drawing/bmp_file.h.
#include <QFont>
#include <QImage>

#include "drawing/gdi_adapter.h"

class CSamList;
class CSamNode;
class PileHeaderRecord;
struct PrintSettings;
class QPainter;

// The ticks of one axis: values and their distances in pixels.
struct AxisSteps {
    float major = 0;       // a power of ten below the range
    float firstMajor = 0;  // the first multiple of it above the start
    float minor = 0;       // major / 5
    float firstMinor = 0;  // the first multiple of it not below the start (0 for a start <= 0)
    float majorPixels = 0;
    float minorPixels = 0;
};

class CBMPOut {
public:
    static constexpr int kWaveWidth = 820;
    static constexpr int kWaveHeight = 500;

    CBMPOut();

    // Draws the picture of `point` (index `pointIndex` of `section`, which is
    // slot `sectionSlot` of the pile; the slot names a CT section) into
    // `out`, made 820 x 500. False, with `out` untouched, when the point has
    // no wave: the caller then shows "该点数据为空".
    bool DrawWavePicture(QImage& out, const CSamList& section, int sectionSlot,
                         const CSamNode& point, const PileHeaderRecord& header, int pointIndex,
                         const PrintSettings& settings) const;

    // Frame and scales of a wave picture `width` x `height`: the amplitude
    // band shows ±fullScaleMv about its middle, the time band delay to
    // delay + samples·interval µs. Drawn with the painter's pen and font.
    void DrawAxisScale(QPainter& painter, int width, int height, int samples, int fullScaleMv,
                       float interval, float delay, const gdi::Rect& timeBand,
                       const gdi::Rect& ampBand) const;

    // The ticks of an axis from `start` to `rangeEnd` drawn over the pixels
    // pixelStart..pixelEnd. An empty or reversed range gives no pixels per
    // step.
    static AxisSteps CalcAxisSteps(int rangeEnd, int start, int pixelStart, int pixelEnd);

    const QFont& LargeFont() const { return m_fontLarge; }

private:
    void DrawHeaderGrid(QPainter& painter, const CSamList& section, int sectionSlot,
                        const CSamNode& point, const PileHeaderRecord& header, int pointIndex,
                        const PrintSettings& settings) const;
    void DrawAmplitudeScale(QPainter& painter, int fullScaleMv, const gdi::Rect& band,
                            int timeBandTop) const;
    void DrawTimeScale(QPainter& painter, int samples, float interval, float delay,
                       const gdi::Rect& band) const;

    QFont m_fontLarge;
};
