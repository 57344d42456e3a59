#include "document/pile_damage.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_format.h"
#include "platform/messages.h"

namespace {

constexpr uint16_t kZeroSample = 2048;  // a stored sample of 0

bool waveOnZeroLine(const CSamNode& node) {
    const WaveBuffer& wave = node.m_pWave;
    for (int i = 0; i < wave.size(); ++i)
        if (wave[i] != kZeroSample) return false;
    return true;
}

// A record of zero bytes: no real measurement has a transducer distance,
// an arrival and a peak of 0 together.
bool zeroedRecord(const CSamNode& node) {
    return node.m_fDistance == 0.0f && node.m_nArrival == 0 && node.m_nPeak == 0 &&
           node.m_fDelay == 0.0f && node.m_fAmplitude == 0.0f && waveOnZeroLine(node);
}

void warnPoints(ReadWarnings& warnings, long long count, std::string_view reason) {
    if (count == 0) return;
    warnings.add(ReadWarningKind::PartRead, std::string(msg::kPointsCountBefore) +
                                                std::to_string(count) + std::string(reason));
}

// Depths of a section's points with a wave, deepest first: the shallower
// transducer's, so that an oblique section reaches as high as it measured.
std::vector<float> waveDepths(const CSamList& section) {
    std::vector<float> depths;
    for (const auto& node : section.m_nodes)
        if (node->HasWave()) depths.push_back(std::min(node->m_fSourDepth, node->m_fDestDepth));
    std::sort(depths.begin(), depths.end(), std::greater<>());
    return depths;
}

// The step most of the section's points are apart: the median gap.
std::optional<float> usualStep(const std::vector<float>& depths) {
    std::vector<float> gaps;
    for (size_t i = 1; i < depths.size(); ++i)
        if (depths[i - 1] > depths[i]) gaps.push_back(depths[i - 1] - depths[i]);
    if (gaps.empty()) return std::nullopt;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
}

// A cut that loses fewer points than this, measured in the section's own
// steps, cannot be told from sections whose grids start apart.
constexpr float kStepsMissing = 1.5f;

}  // namespace

void DropZeroedPoints(std::array<CSamList, kSectionCount>& sections, ReadWarnings& warnings) {
    long long zeroed = 0, zeroWaves = 0;
    for (CSamList& section : sections) {
        auto& nodes = section.m_nodes;
        const auto kept = std::remove_if(nodes.begin(), nodes.end(), [&](const auto& node) {
            if (zeroedRecord(*node)) {
                ++zeroed;
                return true;
            }
            if (node->HasWave() && waveOnZeroLine(*node)) ++zeroWaves;
            return false;
        });
        nodes.erase(kept, nodes.end());
    }
    warnPoints(warnings, zeroed, msg::kPointsZeroed);
    warnPoints(warnings, zeroWaves, msg::kPointsZeroWave);
}

void CheckLastSectionTop(const std::array<CSamList, kSectionCount>& sections,
                         ReadWarnings& warnings) {
    int last = -1;
    std::optional<float> othersTop;  // the shallowest top the other sections all reach
    std::vector<float> lastDepths;
    for (int i = 0; i < kSectionCount; ++i) {
        const CSamList& section = sections[static_cast<size_t>(i)];
        if (!section.m_bShown) continue;
        std::vector<float> depths = waveDepths(section);
        if (depths.empty()) continue;
        if (!lastDepths.empty()) othersTop = std::max(othersTop.value_or(0.0f), lastDepths.back());
        last = i;
        lastDepths = std::move(depths);
    }
    if (!othersTop) return;
    const std::optional<float> step = usualStep(lastDepths);
    const float top = lastDepths.back();
    if (!step || top - *othersTop <= kStepsMissing * *step) return;
    const CSamList& section = sections[static_cast<size_t>(last)];
    const std::string pair =
        std::to_string(section.m_nTube1 + 1) + "-" + std::to_string(section.m_nTube2 + 1);
    warnings.add(ReadWarningKind::PartRead,
                 FormatMessage(msg::kLastSectionCut, {pair, double(top), double(*othersTop)}));
}
