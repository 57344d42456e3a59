// The point table's edits: typed travel times and amplitudes, the picks of
// its wave pane, copy, paste and delete of points with the table's own undo,
// and the correction of abnormal points to the section's means.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/current_section.h"
#include "document/document_port.h"
#include "document/number_input.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "model/index.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

CSamNode* pointWithWave(const CVeltorDoc& doc, int point) {
    const CSamList* section = currentSection(doc);
    CSamNode* node = section ? section->NodeAt(point) : nullptr;
    return node && node->HasWave() ? node : nullptr;
}

// A sample index within the point's own wave.
int clampToWave(int sample, const CSamNode& node) {
    return std::clamp(sample, 0, std::max(node.m_pWave.size() - 1, 0));
}

// Whether a sample interval (us) tells the samples' times apart.
bool usableInterval(float dt) { return dt > 5e-6f; }

// The arrival of a typed travel time T (us) read after the point's delay:
// the nearest sample to (T - delay) / interval, half-way to the later one, so
// that a time shown in the table ("%.1f" of a sample's) reads back as that
// sample, not the one before; none for a time outside the recorded window,
// which starts at the delay and ends at the last sample. A thousandth of a
// sample of slack lets the window's ends, typed as shown, read as them.
std::optional<int> arrivalOfTime(const CSamList& section, const CSamNode& node, float time) {
    constexpr float kSlack = 1e-3f;  // samples
    const float samples = (time - node.m_fDelay) / section.m_fSampleInterval;
    const auto highest = static_cast<float>(std::max(node.m_pWave.size() - 1, 0));
    if (!(samples >= -kSlack && samples <= highest + kSlack)) return std::nullopt;
    return static_cast<int>(std::clamp(std::round(samples), 0.0f, highest));
}

void setArrival(CVeltorDoc& doc, CSamNode& node, int arrival) {
    node.m_nArrival = arrival;
    // Stored a second time as read, without the section's time correction.
    node.m_nReadArrival = node.m_nArrival + doc.TimeCorrectionSamples();
}

// A travel time the program computed: its arrival, clamped into the wave.
// An interval that maps every time to one sample keeps the arrival.
void setArrivalFromTime(CVeltorDoc& doc, const CSamList& section, CSamNode& node, float time) {
    if (!usableInterval(section.m_fSampleInterval)) return;
    const float samples = (time - node.m_fDelay) / section.m_fSampleInterval;
    if (!std::isfinite(samples)) return;
    const auto highest = static_cast<float>(std::max(node.m_pWave.size() - 1, 0));
    setArrival(doc, node, static_cast<int>(std::clamp(std::trunc(samples), 0.0f, highest)));
}

// "请输入一个介于 143 和 398.5 之间的数字。": the recorded window in us.
std::string timeWindowMessage(const CSamList& section, const CSamNode& node) {
    const float first = node.m_fDelay;
    const float last = first + static_cast<float>(std::max(node.m_pWave.size() - 1, 0)) *
                                   section.m_fSampleInterval;
    const std::string low = platform::formatC("%g", static_cast<double>(first));
    const std::string high = platform::formatC("%g", static_cast<double>(last));
    return FormatMessage(msg::kEnterNumberBetween, {low, high});
}

// The stored amplitude `wanted` (dB) and the first peak where the wave's own
// amplitudes reach it; the peak is stored as read as it is.
void setAmplitude(const CSamList& section, CSamNode& node, float wanted) {
    // The wave's own amplitudes: the old stored value would otherwise stand
    // at the old peak sample as a false extreme.
    node.m_bAmpFromWave = true;
    const int count = std::min(node.m_nCount, node.m_pWave.size());
    std::vector<float> amplitudes(at(std::max(count, 0)));
    for (int i = 0; i < count; ++i) amplitudes[at(i)] = section.GetAmplitudeDbAt(&node, i);
    node.m_bAmpFromWave = false;
    node.m_fAmplitude = wanted;
    node.m_nPeak = node.m_nReadPeak = PeakIndexForAmplitude(amplitudes, wanted);
}

// After a change of data (its undo step marks the pile modified): the
// section judged anew (JudgeSection: its critical values and every point's
// class), the wave train rebuilds its picture when it shows next, the table
// and the curve view follow.
void followEdit(CVeltorDoc& doc) {
    JudgeSection(doc, doc.m_nCurSection);
    doc.m_bTrainDirty = 1;
    doc.Port().redrawView(PortView::PointTable);
    doc.Port().redrawView(PortView::Curves);
}

// After a change of one point: its curves, the PSD beside it, the judgement.
void finishPointEdit(CVeltorDoc& doc, CSamList& section, int point) {
    section.UpdatePointCurves(point);
    section.BuildPsdCurve();
    followEdit(doc);
}

void showCount(CVeltorDoc& doc, std::string_view format, int count) {
    doc.Port().showStatusText(platform::formatC(format.data(), count));
}

}  // namespace

int PeakIndexForAmplitude(std::span<const float> a, float wanted) {
    if (a.empty()) return 0;
    const auto [low, high] = std::minmax_element(a.begin(), a.end());
    if (wanted >= *high) return static_cast<int>(std::find(a.begin(), a.end(), *high) - a.begin());
    if (wanted <= *low) return static_cast<int>(std::find(a.begin(), a.end(), *low) - a.begin());
    for (std::size_t i = 1; i < a.size(); ++i)
        if ((a[0] <= wanted && wanted <= a[i]) || (a[0] >= wanted && wanted >= a[i]))
            return static_cast<int>(i);
    return 0;
}

bool CVeltorDoc::TableEditTime(int point, std::string_view text) {
    CSamNode* node = pointWithWave(*this, point);
    if (!node) return false;
    CSamList& section = *currentSection(*this);
    float time = 0.0f;
    // An interval that maps every time to one sample keeps the arrival.
    if (!ReadTypedNumber(time, text, Port()) || !usableInterval(section.m_fSampleInterval))
        return true;
    const std::optional<int> arrival = arrivalOfTime(section, *node, time);
    if (!arrival) {
        Port().showMessage(timeWindowMessage(section, *node));
        return true;
    }
    recordCurrentSection(*this);
    setArrival(*this, *node, *arrival);
    finishPointEdit(*this, section, point);
    return true;
}

bool CVeltorDoc::TableEditAmplitude(int point, std::string_view text) {
    CSamNode* node = pointWithWave(*this, point);
    if (!node) return false;
    CSamList& section = *currentSection(*this);
    float amplitude = 0.0f;
    if (!ReadTypedNumber(amplitude, text, Port())) return true;
    recordCurrentSection(*this);
    setAmplitude(section, *node, amplitude);
    finishPointEdit(*this, section, point);
    return true;
}

bool CVeltorDoc::TablePickArrival(int point, int sample) {
    CSamNode* node = pointWithWave(*this, point);
    if (!node) return false;
    CSamList& section = *currentSection(*this);
    recordCurrentSection(*this);
    const int shift = TimeCorrectionSamples();
    node->m_nArrival = node->m_nPick2 = clampToWave(sample, *node);
    if (!m_header.m_bWaveEnhance) node->m_nPick3 = node->m_nArrival;
    node->m_nReadArrival = node->m_nReadPick2 = node->m_nArrival + shift;
    if (m_bAmpFollowsTime) PickFirstPeak(point, &section);
    node->m_nReadPeak = node->m_nPeak + shift;
    finishPointEdit(*this, section, point);
    return true;
}

bool CVeltorDoc::TablePickPeak(int point, int sample) {
    CSamNode* node = pointWithWave(*this, point);
    if (!node) return false;
    CSamList& section = *currentSection(*this);
    recordCurrentSection(*this);
    const bool inside = sample >= 0 && sample < node->m_pWave.size();
    node->m_nPeak = inside ? sample : 0;
    node->m_bAmpFromWave = true;
    node->m_nReadPeak = node->m_nPeak + TimeCorrectionSamples();
    finishPointEdit(*this, section, point);
    return true;
}

int CVeltorDoc::TableCopyPoints(std::span<const int> points) {
    const CSamList* section = currentSection(*this);
    if (!section) return 0;
    m_tableSaved = TableSavedPoints{};
    m_pCopiedNodes.clear();
    for (int p : points)
        if (const CSamNode* node = section->NodeAt(p)) m_pCopiedNodes.push_back(*node);
    m_nCopiedNodes = static_cast<int>(m_pCopiedNodes.size());
    showCount(*this, msg::kTableCopied, m_nCopiedNodes);
    return m_nCopiedNodes;
}

int CVeltorDoc::TablePastePoints(std::span<const int> points) {
    CSamList* section = currentSection(*this);
    if (!section || m_nCopiedNodes <= 0) return 0;
    std::vector<int> targets;
    for (int p : points)
        if (section->NodeAt(p) && static_cast<int>(targets.size()) < m_nCopiedNodes)
            targets.push_back(p);
    if (targets.empty()) return 0;

    recordCurrentSection(*this);
    m_tableSaved = TableSavedPoints{
        m_nCurSection, section->m_nFirstPoint, section->m_nLastPoint, section->GetCount(), {}, {}};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const int p = targets[i];
        const CSamNode& copied = m_pCopiedNodes[i];
        std::unique_ptr<CSamNode>& slot = section->m_nodes[at(p)];
        auto pasted = std::make_unique<CSamNode>(
            copied.m_pWave, copied.m_nCount, slot->m_fSourDepth, slot->m_fDestDepth,
            copied.m_fDistance, copied.m_fGain, copied.m_fDelay, copied.m_nArrival, copied.m_nPick2,
            copied.m_nPick3, copied.m_nPeak, copied.m_fAmplitude);
        pasted->m_bAmpFromWave = copied.m_bAmpFromWave;
        m_tableSaved.points.push_back(p);
        m_tableSaved.nodes.push_back(std::exchange(slot, std::move(pasted)));
        m_nCurPoint = p;
    }
    section->BuildPointCurves();
    followEdit(*this);
    const int pasted = static_cast<int>(targets.size());
    showCount(*this, msg::kTablePasted, pasted);
    return pasted;
}

int CVeltorDoc::TableDeletePoints(std::span<const int> points) {
    CSamList* section = currentSection(*this);
    if (!section) return 0;
    std::vector<int> targets;
    for (int p : points)
        if (section->NodeAt(p)) targets.push_back(p);
    m_tableSaved = TableSavedPoints{};
    if (targets.empty()) return 0;

    recordCurrentSection(*this);
    m_tableSaved = TableSavedPoints{
        m_nCurSection, section->m_nFirstPoint, section->m_nLastPoint, section->GetCount(), {}, {}};
    for (int p : targets) {
        std::unique_ptr<CSamNode>& slot = section->m_nodes[at(p)];
        auto emptied = std::make_unique<CSamNode>(*slot);
        emptied->Clear();
        m_tableSaved.points.push_back(p);
        m_tableSaved.nodes.push_back(std::exchange(slot, std::move(emptied)));
    }
    section->BuildPointCurves();
    followEdit(*this);
    showCount(*this, msg::kTableDeleted, static_cast<int>(targets.size()));
    return static_cast<int>(targets.size());
}

int CVeltorDoc::TableSavedCount() const {
    const CSamList* section = currentSection(*this);
    const TableSavedPoints& saved = m_tableSaved;
    if (!section || saved.section != m_nCurSection || saved.firstPoint != section->m_nFirstPoint ||
        saved.lastPoint != section->m_nLastPoint || saved.pointCount != section->GetCount())
        return 0;
    return static_cast<int>(saved.points.size());
}

int CVeltorDoc::TableUndoPaste() {
    const int count = TableSavedCount();
    CSamList* section = currentSection(*this);
    if (count > 0) {
        // Last replaced first, so that a point replaced twice gets its
        // first content back.
        for (int i = count - 1; i >= 0; --i)
            section->m_nodes[at(m_tableSaved.points[at(i)])] = std::move(m_tableSaved.nodes[at(i)]);
        section->BuildPointCurves();
        SetModifiedFlag(true);  // the history still holds the paste it takes back
        followEdit(*this);
    }
    m_tableSaved = TableSavedPoints{};
    if (section) showCount(*this, msg::kTablePasteUndone, count);
    return count;
}

bool CVeltorDoc::TableCorrectAbnormal(std::span<const TableCorrection> rows, float meanSpeed,
                                      float meanAmp) {
    CSamList* section = currentSection(*this);
    if (!section) return false;
    const bool manual = m_header.m_velRange[at(m_nCurSection)].m_bManual ||
                        m_header.m_ampRange[at(m_nCurSection)].m_bManual;
    if (manual && (section->m_fSpeedCritical >= meanSpeed || section->m_fAmpCritical >= meanAmp)) {
        Port().showMessage(msg::kManualCriticalNotBelowMean);
        return false;
    }
    recordCurrentSection(*this);
    std::vector<int> changed;
    for (const TableCorrection& row : rows) {
        CSamNode* node = pointWithWave(*this, row.point);
        // A point without a pick has no measured value to correct: a mean
        // would stand in for an arrival nobody found.
        if (!CSamList::HasPickedArrival(node)) continue;
        // A mean that is not positive gives no travel time.
        if (row.velocity && meanSpeed > 0.0f)
            setArrivalFromTime(*this, *section, *node, node->m_fDistance / meanSpeed * 1000.0f);
        if (row.amplitude) setAmplitude(*section, *node, meanAmp);
        section->UpdatePointCurves(row.point);
        changed.push_back(row.point);
    }
    section->BuildPsdCurve();
    followEdit(*this);
    return true;
}
