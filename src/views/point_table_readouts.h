#pragma once
// What the point table shows of its section and points outside the list:
// the section panel's statistics and readouts, and the values of the info
// strip.
#include <string>

#include "views/point_wave_pane.h"

class CVeltorDoc;

// The section's statistics over its analysed range; the means start at 1
// so that a correction before the first statistics divides by no zero.
struct TableStatistics {
    float meanSpeed = 1.0f;      // km/s
    float speedCritical = 0.0f;  // km/s
    float meanAmp = 1.0f;        // dB
    float ampCritical = 0.0f;    // dB
};

// The texts the table writes into the section panel.
struct TablePanelTexts {
    // Statistics of the analysed range: 1271 平均值, 1272 临界值, 1273 标准差
    // ("%2.3fkm/s"); 1274, 1275, 1276 likewise for the amplitude ("%3.1fdb").
    std::string speedMean, speedCritical, speedStdDev;
    std::string ampMean, ampCritical, ampStdDev;
    // "检测值" of the current point: 1060 H, 1056 T, 1057 A, 1058 V, 1059 跨距.
    std::string depth, time, amplitude, velocity, distance;
    // "曲线光标数据" of the selected row: 1266 深度, 1246 声时, 1267 波幅,
    // 1248 声速, 1249 PSD, 1250 主频.
    std::string cursorDepth, cursorTime, cursorAmplitude, cursorVelocity, cursorPsd,
        cursorFrequency;
    // Why the section is not judged (its statistics texts then empty, the
    // critical values "无法判定") and its points without a picked arrival.
    std::string verdict;
};

// The statistics of the current section's analysed range with every
// (decimation + 1)-th point of the print settings; false (nothing changed)
// while no file is open.
bool ComputeTableStatistics(CVeltorDoc& doc, TableStatistics& statistics, TablePanelTexts& texts);
// The readouts of the current point and of row `row` (point last - row).
void ComputeTableReadouts(const CVeltorDoc& doc, int row, TablePanelTexts& texts);

// The info strip's values of point `point` of the current section (its
// depth as stored, or counted from the range's last point with
// `depthFromTop`).
InfoValues PointInfoValues(const CVeltorDoc& doc, int point, bool depthFromTop);
// A raw sample in mV ((v - 2048) * 2000 / 2048 in whole numbers), divided by
// the gain when it is above 0.
float SampleMillivolts(int raw, float gain);
