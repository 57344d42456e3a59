#include "document/pile_damage.h"

#include <algorithm>
#include <string>

#include "model/wave_buffer.h"
#include "platform/messages.h"

namespace {

// Samples off the zero line that still leave a wave no measurement: a
// received wave carries its noise and its signal over many samples, while
// zero bytes written over a wave leave at most the few before them.
constexpr int kFewSamples = 16;

// Samples of the point's wave off the zero line, counted no further than
// one past a few.
int samplesOffZeroLine(const CSamNode& node) {
    const WaveBuffer& wave = node.m_pWave;
    int off = 0;
    for (int i = 0; i < wave.size() && off <= kFewSamples; ++i)
        if (wave[i] != kWaveZeroLine) ++off;
    return off;
}

// A record of zero bytes: no real measurement has a transducer distance,
// an arrival and a peak of 0 together.
bool zeroedRecord(const CSamNode& node) {
    return node.m_fDistance == 0.0f && node.m_nArrival == 0 && node.m_nPeak == 0 &&
           node.m_fDelay == 0.0f && node.m_fAmplitude == 0.0f && samplesOffZeroLine(node) == 0;
}

void warnPoints(ReadWarnings& warnings, long long count, std::string_view reason) {
    if (count == 0) return;
    warnings.add(ReadWarningKind::PartRead, std::string(msg::kPointsCountBefore) +
                                                std::to_string(count) + std::string(reason));
}

}  // namespace

void DropZeroedPoints(std::array<CSamList, kSectionCount>& sections, ReadWarnings& warnings) {
    long long zeroed = 0, zeroWaves = 0, nearZeroWaves = 0;
    for (CSamList& section : sections) {
        auto& nodes = section.m_nodes;
        const auto kept = std::remove_if(nodes.begin(), nodes.end(), [&](const auto& node) {
            if (zeroedRecord(*node)) {
                ++zeroed;
                return true;
            }
            if (!node->HasWave()) return false;
            const int off = samplesOffZeroLine(*node);
            if (off == 0) {
                ++zeroWaves;
            } else if (off <= kFewSamples && node->m_pWave.size() > 2 * kFewSamples) {
                ++nearZeroWaves;
            }
            return false;
        });
        nodes.erase(kept, nodes.end());
    }
    warnPoints(warnings, zeroed, msg::kPointsZeroed);
    warnPoints(warnings, zeroWaves, msg::kPointsZeroWave);
    warnPoints(warnings, nearZeroWaves, msg::kPointsNearZeroWave);
}
