/*
 * Computes the numbers and texts shown around the point table, all from the document's current
 * section. ComputeTableStatistics covers the whole analysed range, ComputeTableReadouts the
 * current point and one table row, and PointInfoValues a single point. They share rangeOf, so they
 * agree on which point is the top of the range and thus on where relative depths start. Results go
 * into structures passed in or returned; an early exit leaves the remaining fields as they were.
 */
#include "views/point_table_readouts.h"

#include <algorithm>
#include <array>
#include <optional>

#include "analysis/algorithm.h"
#include "document/current_section.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "model/index.h"
#include "model/point_readings.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

// The analysed range clamped into the list; last < first when it is empty.
void rangeOf(const CSamList& section, int& first, int& last) {
    const int count = section.GetCount();
    // The inner max keeps the clamp's limits in order for an empty list. With count 0, first
    // becomes 0 and last at most -1, which callers see as an empty range.
    first = std::clamp(section.m_nFirstPoint, 0, std::max(count - 1, 0));
    last = std::min(section.m_nLastPoint, count - 1);
}

float depthOf(const CSamList& section, int point) {
    const CSamNode* node = section.NodeAt(point);
    return node ? node->m_fSourDepth : 0.0f;
}

}  // namespace

float SampleMillivolts(int raw, float gain) {
    // The product is formed before the division, and the whole-number division drops the fraction:
    // raw 3072 gives 1024 * 2000 / 2048 = 1000 mV, or 500 with a gain of 2, while raw 2049 gives
    // 0.
    const float mv = static_cast<float>((raw - 2048) * 2000 / 2048);
    return gain > 0.0f ? mv / gain : mv;
}

bool ComputeTableStatistics(CVeltorDoc& doc, TableStatistics& statistics, TablePanelTexts& texts) {
    CSamList* section = currentSection(doc);
    // Leaves before anything is written, so the caller's statistics and texts keep their previous
    // contents.
    if (!section || !doc.m_pAlgorithm) return false;
    int first = 0, last = -1;
    rangeOf(*section, first, last);
    const int count = section->GetCount();
    int n = last < first ? 0 : last - first + 1;
    // Curves not built this far count as empty.
    if (static_cast<int>(section->m_pSpeedCurve.size()) < count ||
        static_cast<int>(section->m_pAmpCurve.size()) < count)
        n = 0;
    const int step = ShownBasis(doc).step;
    // The same sections are listed twice because the velocity statistics take pointers to const
    // and ShownCriticalValues takes writable ones. Both lists keep the document's order, so
    // m_nCurSection is a valid index into either.
    std::array<const CSamList*, kSectionCount> sections{};
    std::array<CSamList*, kSectionCount> writable{};
    for (int i = 0; i < kSectionCount; ++i) {
        sections[at(i)] = doc.m_pSections[at(i)].get();
        writable[at(i)] = doc.m_pSections[at(i)].get();
    }
    float meanSpeed = 0, stdDev = 0, cv = 0, speedCritical = 0;
    float meanAmp = 0, ampStdDev = 0, ampCritical = 0;
    if (n > 0) {
        // The pointers start at the first analysed point, so index 0 in the calculations below is
        // point `first`, not point 0.
        const float* speeds = section->m_pSpeedCurve.data() + first;
        const float* amps = section->m_pAmpCurve.data() + first;
        // The velocity runs first: the amplitude uses its kept points.
        doc.m_pAlgorithm->CalcSpeedCriticalEx(speeds, n, sections.data(), doc.m_nCurSection,
                                              meanSpeed, stdDev, cv, step);
        meanAmp = CAlgorithm::MeanSelected(amps, n, section, step);
        ampStdDev = CAlgorithm::StdDevSelected(amps, n, section, step);
        const CriticalValues critical =
            ShownCriticalValues(doc, writable.data(), doc.m_nCurSection);
        speedCritical = critical.speed;
        ampCritical = critical.amp;
        // Stored figures, when there are any, replace the computed means and the velocity
        // deviation. This has to follow the calculations, which would otherwise overwrite them.
        if (const std::optional<StoredFigures> stored = ShownStoredFigures(doc, *section)) {
            meanSpeed = stored->speedMean;
            stdDev = stored->speedDeviation;
            meanAmp = stored->ampMean;
        }
    }
    // The numbers are handed over whether or not the section is judged; the verdict below only
    // decides the texts.
    statistics = {meanSpeed, speedCritical, meanAmp, ampCritical};
    const SectionVerdict verdict = ShownVerdict(doc, *section);
    texts.verdict = VerdictLines(*section, verdict, ShownBasis(doc));
    if (!verdict.judged()) {
        texts.speedMean = texts.speedStdDev = texts.ampMean = texts.ampStdDev = "";
        texts.speedCritical = texts.ampCritical = msg::kNotJudgedCell;
        return true;
    }
    texts.speedMean = platform::formatC("%2.3fkm/s", meanSpeed);
    texts.speedCritical = platform::formatC("%2.3fkm/s", speedCritical);
    texts.speedStdDev = platform::formatC("%2.3fkm/s", stdDev);
    texts.ampMean = platform::formatC("%3.1fdb", meanAmp);
    texts.ampCritical = platform::formatC("%3.1fdb", ampCritical);
    texts.ampStdDev = platform::formatC("%3.1fdb", ampStdDev);
    return true;
}

void ComputeTableReadouts(const CVeltorDoc& doc, int row, TablePanelTexts& texts) {
    const CSamList* section = currentSection(doc);
    if (!section || section->GetCount() == 0) return;
    int first = 0, last = -1;
    rangeOf(*section, first, last);
    // Depths are shown relative to the range's last point, the table's top row.
    const float top = depthOf(*section, last);

    const CSamNode* current = section->NodeAt(doc.m_nCurPoint);
    const PointReadings readings = ReadingsOf(*section, doc.m_nCurPoint);
    texts.depth = platform::formatC("%.2fm", depthOf(*section, doc.m_nCurPoint) - top);
    texts.time = ReadingText(readings.time, "%.1fus");
    texts.amplitude = ReadingText(readings.amplitude, "%.1fdB");
    texts.velocity = ReadingText(readings.velocity, "%.3fkm/s");
    texts.distance = platform::formatC("%.0fmm", current ? current->m_fDistance * 1000.0f : 0.0f);

    const int point = last - row;
    // The row's depth is counted up from the first point by the spacing, not read from the row's
    // own node. With first 0 at 10 m, last 40, spacing 0.25, top 0 and row 4, it is 10 - 36 * 0.25
    // = 1 m. Uneven stored depths could take it below 0, hence the limit in the next line.
    const float depth = depthOf(*section, first) -
                        static_cast<float>(last - first - row) * doc.m_header.m_fPointSpacing - top;
    texts.cursorDepth = platform::formatC("%.2fm", std::max(depth, 0.0f));
    const PointReadings atRow = ReadingsOf(*section, point);
    texts.cursorTime = texts.time;
    texts.cursorAmplitude = ReadingText(atRow.amplitude, "%.1fdB");
    texts.cursorVelocity = texts.velocity;
    // The top row has no point above it in the range.
    texts.cursorPsd = row == 0 ? std::string() : ReadingText(PsdOf(*section, point), "%.2f");
    texts.cursorFrequency = ReadingText(atRow.frequency, "%.1fkHz");
}

InfoValues PointInfoValues(const CVeltorDoc& doc, int point, bool depthFromTop) {
    InfoValues values;
    const CSamList* section = currentSection(doc);
    const CSamNode* node = section ? section->NodeAt(point) : nullptr;
    // A null node also covers a missing section, so the section can be used freely from here on.
    if (!node) return values;
    int first = 0, last = -1;
    rangeOf(*section, first, last);
    // Gain and depth are filled before the wave check, so a point without a wave still shows them.
    values.gain = node->m_fGain;
    values.depth = node->m_fSourDepth - (depthFromTop ? depthOf(*section, last) : 0.0f);
    values.hasWave = node->HasWave();
    if (!values.hasWave) return values;
    const PointReadings readings = ReadingsOf(*section, point);
    values.velocity = readings.velocity;
    values.time = readings.time;
    values.amplitude = readings.amplitude;
    // A first peak outside the wave reads sample 0 (the point keeps its value).
    const int samples = std::min(section->m_nSamples, node->m_pWave.size());
    const int peak = node->m_nPeak >= 0 && node->m_nPeak < samples ? node->m_nPeak : 0;
    if (samples > 0) values.peakMv = SampleMillivolts(node->m_pWave[peak], node->m_fGain);
    return values;
}
