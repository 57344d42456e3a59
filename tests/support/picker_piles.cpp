/*
 * Sets up specs from which BuildPile can make the samples. The noisy spec starts from the accuracy
 * spec and changes only disturbances, levels and seed, so both keep the same onsets.
 */
#include "support/picker_piles.h"

#include <cmath>

namespace testpile {

PileSpec AccuracyPileSpec(Wavelet wavelet, double snr) {
    PileSpec spec;
    spec.tubeCount = 6;
    for (int s = 0; s < kSectionCount; ++s) {
        spec.pairs.emplace_back(s % 5, 5);
        // Section 17 at 1.15 m: 1.15 / 4.2 * 1000 = 273.8 us, less the 10 us delay, over 0.4 us
        // gives sample 659.5.
        spec.pairSpacing.push_back(0.3f + 0.05f * static_cast<float>(s));  // onsets 155..660
    }
    spec.samples = 1024;
    spec.sampleInterval = 0.4f;
    spec.depthStep = 0.05f;
    spec.topDepth = 0.2f;
    spec.pileLength = spec.topDepth + spec.depthStep * 99.0f;  // 100 points
    spec.wavelet = wavelet;
    spec.frequencyKHz = 40.0f;
    spec.noiseCounts = 8.0f;
    spec.attenuationDbPerMetre = 0.0f;
    spec.amplitudeCounts = static_cast<float>(snr) * spec.noiseCounts;
    spec.seed = 4242u + static_cast<unsigned>(snr);
    return spec;
}

PileSpec NoisyPileSpec(Wavelet wavelet, double snr) {
    PileSpec spec = AccuracyPileSpec(wavelet, snr);
    // At a ratio of 10, section 17 peaks at 10 * 8 * 30 = 2400 counts, more than the 2048 from the
    // middle to either limit.
    for (int s = 0; s < kSectionCount; ++s)
        spec.pairLevel.push_back(std::pow(30.0f, static_cast<float>(s) / (kSectionCount - 1)));
    spec.wanderShare = 0.2f;
    spec.spikesPerWave = 0.1f;
    spec.spikeCounts = 12.0f * spec.noiseCounts;
    spec.seed = 9100u + static_cast<unsigned>(snr * 10.0);
    return spec;
}

}  // namespace testpile
