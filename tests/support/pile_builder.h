#pragma once
// A synthetic cross-hole pile, built in memory: one received wave per depth
// step and tube pair, with a known first arrival. Sound concrete carries a
// fixed velocity; defect zones are slower and weaker. The same spec and seed
// always give the same samples.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace testpile {

enum class Wavelet {
    DampedSine,   // a sine burst at the centre frequency, decaying over ~2 periods
    Ricker,       // a Mexican-hat pulse; its onset is where it first leaves the noise
    RisingBurst,  // a sine burst whose envelope peaks a period after the onset:
                  // its first half-wave is about half as high as the next ones
};

// A depth range (m, top < bottom) where the concrete is poor.
struct DefectZone {
    float top = 0.0f;
    float bottom = 0.0f;
    float velocityFactor = 0.8f;  // velocity = sound velocity * factor
    float extraAttenuationDb = 12.0f;
    std::vector<int> sections;  // section indices affected; empty = all
};

struct PileSpec {
    int tubeCount = 3;
    // Tube pairs (0-based) of sections 0, 1, ...; empty: every pair in the
    // order 1-2, 1-3, 1-4, 2-3, 2-4, 3-4.
    std::vector<std::pair<int, int>> pairs;
    // Spacing per section (m); missing entries take `spacing`.
    std::vector<float> pairSpacing;
    float spacing = 0.8f;
    float pileLength = 10.0f;  // m; the deepest point lies here
    float topDepth = 0.2f;     // m; the shallowest point
    float depthStep = 0.2f;    // m; also the pile's nominal spacing
    // Depth step per section (m); missing entries take `depthStep`.
    std::vector<float> pairDepthStep;
    float velocity = 4.2f;         // km/s of sound concrete
    float velocityScatter = 0.0f;  // relative spread of the velocity from point to point
    std::vector<DefectZone> defects;

    float sampleInterval = 0.4f;  // us
    int samples = 1024;           // samples per wave (512 or 1024)
    Wavelet wavelet = Wavelet::DampedSine;
    float frequencyKHz = 40.0f;
    float amplitudeCounts = 900.0f;  // first-peak height at 0 dB loss, in sample counts
    float attenuationDbPerMetre = 2.0f;
    float noiseCounts = 4.0f;  // RMS of the added noise (white and wander together)
    // Share of the noise power in a low-frequency wander (0.5-8 kHz) instead
    // of white noise.
    float wanderShare = 0.0f;
    // Spikes: their mean number per wave and their largest height (counts);
    // each is one to three samples of one sign, of 50-100 % of that height.
    float spikesPerWave = 0.0f;
    float spikeCounts = 0.0f;
    // Scale of signal, noise and spikes per section (missing entries: 1);
    // loud sections reach the 12-bit limits, where the samples clip.
    std::vector<float> pairLevel;
    uint32_t seed = 20171010;

    float gain = 1.0f;             // every point's and the section's gain
    float delay = 10.0f;           // us, every point's delay and the section's
    std::vector<float> pairDelay;  // delay per section (us); missing take `delay`
    int measureMode = -1;          // straight: receiver at the transmitter's depth
};

struct BuiltPile {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;
    int sectionCount = 0;  // sections 0..sectionCount-1 hold points
    // True first-arrival sample of every point: trueArrival[section][point].
    std::vector<std::vector<int>> trueArrival;
    // True travel time (us) of every point, before sampling.
    std::vector<std::vector<float>> trueTime;
    // The 18 sections as the pointer array the pile-wide operations take.
    std::array<const CSamList*, kSectionCount> pointers() const;
    std::array<CSamList*, kSectionCount> editablePointers();
};

// Builds the pile: sections with their parameters set and shown, points
// deepest first, every pick (and reference) at the true arrival, the first
// peak at the wave's first extreme, the header filled to match.
std::unique_ptr<BuiltPile> BuildPile(const PileSpec& spec);

// A three-tube 6 m pile of seed `seed` whose section 2-3 is slower than the
// others (its distances 7 % short), so that a judgement tells them apart.
std::unique_ptr<BuiltPile> SlowPairPile(uint32_t seed);

// One wave of `samples` samples whose signal starts at the fractional sample
// `onset` with the given peak height; noise drawn from `seed`, scaled with
// the signal by `level`; samples clipped to 0..4095. Also gives the sample of
// the first extreme after the onset.
std::vector<uint16_t> MakeWave(const PileSpec& spec, double onset, double peakCounts, uint32_t seed,
                               int* firstPeak, double level = 1.0);

// Tubes that give `sections` sections a pair each.
int TubesFor(int sections);

// The reference pile of the benchmarks: `sections` sections, each on a pair
// of its own (the first ten on the five tubes a keyword file may describe),
// `points` points 0.05 m apart of `samples` samples at 0.4 us, with a weak
// zone over a tenth of the pile in every third section.
PileSpec ReferencePileSpec(int sections, int points, int samples);

}  // namespace testpile
