#pragma once
// CBMPOut: pictures drawn off screen for files and reports. The point-wave
// picture (820 x 500, black on white: the pile's header in a grid above the
// wave with its amplitude and time scales and the first-arrival and
// first-peak markers) and the scale helpers it uses. The BMP writers are in
// drawing/bmp_file.h.
#include <QFont>
#include <QImage>
#include <QRect>
#include <array>
#include <string>
#include <vector>

#include "drawing/gdi_adapter.h"

class CSamList;
class CSamNode;
class CVeltorDoc;
class PileHeaderRecord;
struct PrintSettings;
class QPainter;

// One quantity's cells of the statistics table, one text per shown section
// in section order for each row: mean, standard deviation, critical value,
// deviation, maximum, minimum.
using StatColumnTexts = std::array<std::vector<std::string>, 6>;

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
    // delay + samples·interval µs. Drawn with the painter's pen and font;
    // the units "us" and "mv" stand clear of the labels.
    void DrawAxisScale(QPainter& painter, int width, int height, int samples, int fullScaleMv,
                       float interval, float delay, const gdi::Rect& timeBand,
                       const gdi::Rect& ampBand) const;

    // The ticks of an axis from `start` to `rangeEnd` drawn over the pixels
    // pixelStart..pixelEnd. An empty or reversed range gives no pixels per
    // step.
    static AxisSteps CalcAxisSteps(int rangeEnd, int start, int pixelStart, int pixelEnd);

    const QFont& LargeFont() const { return m_fontLarge; }

    // --- Section statistics tables (bmp_stat_tables.cpp) ---
    //
    // Both read the sections the document shows, over each section's
    // analysed range with the print settings' point step, through the
    // standard in use (whose per-section V01, V02 and Vc(j) they refill).

    // Travel time, velocity, amplitude and frequency statistics of every
    // shown section in blocks of the print settings' sections per page,
    // with the pile's mean velocity and amplitude below: 630 px high, on
    // cyan.
    void DrawStatisticsTable(QImage& out, CVeltorDoc& doc) const;
    // Mean, deviation, coefficient of variation, V01, V02 and Vc(j) of every
    // shown section, one 100 px column each: 240 px high, on cyan.
    void DrawSpeedCriticalTable(QImage& out, CVeltorDoc& doc) const;
    // The cells of one quantity for the shown sections.
    static StatColumnTexts FormatTimeStats(CVeltorDoc& doc);
    static StatColumnTexts FormatSpeedStats(CVeltorDoc& doc);
    static StatColumnTexts FormatAmpStats(CVeltorDoc& doc);
    static StatColumnTexts FormatFreqStats(CVeltorDoc& doc);
    // The two lines under the table: the pile's mean velocity and
    // amplitude and their mean deviations over the sections the window
    // judges (ShownVerdict), "无法判定" without one.
    static std::array<QString, 2> PileMeanLines(CVeltorDoc& doc);
    // Sections per block of the statistics table: the print setting, 5
    // drawn as 6, a setting outside 1..5 (an old settings file) as 3.
    static int SectionsPerBlock(int setting);

private:
    void DrawHeaderGrid(QPainter& painter, const CSamList& section, int sectionSlot,
                        const CSamNode& point, const PileHeaderRecord& header, int pointIndex,
                        const PrintSettings& settings) const;
    // Returns the boxes of the labels it drew.
    std::vector<QRect> DrawAmplitudeScale(QPainter& painter, int fullScaleMv, const gdi::Rect& band,
                                          int timeBandTop) const;
    void DrawTimeScale(QPainter& painter, int samples, float interval, float delay,
                       const gdi::Rect& band) const;

    QFont m_fontLarge;
};
