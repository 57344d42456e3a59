/*
 * Turns a pile spec into a pile in memory. BuildPile goes section by section and from the deepest
 * point up: it derives a velocity, a travel time and a loss for each point, has MakeWave draw the
 * samples, and stores the wave together with its true arrival. MakeWave adds a clean wavelet,
 * white noise and an optional disturbance, then scales and clips the sum. The random engines are
 * seeded from the spec's seed, varied by section and point. The functions at the end prepare a
 * ready-made spec or alter a finished pile.
 */
#include "support/pile_builder.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace testpile {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Normal deviates from the portable Mersenne Twister (the standard's
// normal_distribution differs between libraries; Box-Muller does not).
class Noise {
public:
    explicit Noise(uint32_t seed) : m_engine(seed) {}
    double next() {
        // Adding 1 keeps u1 above 0, where the logarithm would be infinite. Each deviate uses up
        // two engine values.
        const double u1 = (static_cast<double>(m_engine()) + 1.0) / 4294967297.0;
        const double u2 = static_cast<double>(m_engine()) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
    }

private:
    std::mt19937 m_engine;
};

// The rising burst before scaling: envelope (t / T) e^(1 - t / T), T the period.
double risingBurst(const PileSpec& spec, double tau) {
    const double omega = 2.0 * kPi * spec.frequencyKHz / 1000.0;  // rad per us
    const double rise = tau * spec.frequencyKHz / 1000.0;
    return rise * std::exp(1.0 - rise) * std::sin(omega * tau);
}

// The rising burst's first extreme, found on a fine grid over its first half-wave.
double risingBurstFirstPeak(const PileSpec& spec) {
    const double halfPeriod = 500.0 / spec.frequencyKHz;  // us
    double peak = 0.0;
    // The burst is positive throughout its first half-wave, so a plain maximum starting at 0 finds
    // the extreme. Both ends are left out because the sine is zero there.
    for (int k = 1; k < 500; ++k) peak = std::max(peak, risingBurst(spec, halfPeriod * k / 500.0));
    return peak;
}

// Signal value (sample counts) `tau` us after the onset, scaled so that its
// first extreme (damped sine, rising burst: `unscaledPeak` is the burst's
// before scaling) or main lobe (Ricker) is `peak`.
double wavelet(const PileSpec& spec, double tau, double peak, double unscaledPeak) {
    if (tau < 0.0) return 0.0;
    const double omega = 2.0 * kPi * spec.frequencyKHz / 1000.0;  // rad per us
    if (spec.wavelet == Wavelet::RisingBurst) return peak / unscaledPeak * risingBurst(spec, tau);
    if (spec.wavelet == Wavelet::DampedSine) {
        const double decay = 1.2 * 1000.0 / spec.frequencyKHz;  // us
        // The slope of e^(-t / decay) sin(omega t) is zero where tan(omega t) = omega * decay. At
        // 40 kHz that is about 5.7 us after the onset; dividing by the value there makes the first
        // extreme exactly `peak`.
        const double tauPeak = std::atan(omega * decay) / omega;
        const double norm = std::exp(-tauPeak / decay) * std::sin(omega * tauPeak);
        return peak / norm * std::exp(-tau / decay) * std::sin(omega * tau);
    }
    // Ricker centred 1.5 periods after the onset, where it is still ~0.
    const double centre = 1.5 * 1000.0 / spec.frequencyKHz;
    // The main lobe is at a = 0, which is 37.5 us after the onset at 40 kHz. A negative side lobe
    // of about 0.45 times its height comes before it.
    const double a = kPi * spec.frequencyKHz / 1000.0 * (tau - centre);
    return peak * (1.0 - 2.0 * a * a) * std::exp(-a * a);
}

// The wander and the spikes of one wave (counts, before the level), from an
// engine of their own so that the white noise stays what it was without them.
std::vector<double> disturbance(const PileSpec& spec, uint32_t seed, std::size_t n) {
    std::vector<double> extra(n, 0.0);
    if (spec.wanderShare <= 0.0f && spec.spikesPerWave <= 0.0f) return extra;
    // Nothing is drawn from this engine when both disturbances are off, as the function has
    // returned by then.
    std::mt19937 engine(seed ^ 0x9e3779b9u);
    auto uniform = [&] { return static_cast<double>(engine()) / 4294967296.0; };

    // Wander: a few sines between 0.5 and 8 kHz carrying the wander's share
    // of the noise power.
    constexpr int kSines = 6;
    // A sine of amplitude A has the power A^2 / 2, so the six together carry wanderShare *
    // noiseCounts^2. With 8 counts and a share of 0.2 each amplitude is 8 * sqrt(0.4 / 6) = 2.07
    // counts.
    const double sineAmplitude = spec.noiseCounts * std::sqrt(2.0 * spec.wanderShare / kSines);
    for (int k = 0; k < kSines && spec.wanderShare > 0.0f; ++k) {
        const double omega = 2.0 * kPi * (0.5 + 7.5 * uniform()) / 1000.0;  // rad per us
        const double phase = 2.0 * kPi * uniform();
        for (std::size_t i = 0; i < n; ++i)
            extra[i] += sineAmplitude *
                        std::sin(omega * static_cast<double>(i) * spec.sampleInterval + phase);
    }
    // Spikes: each sample starts one with the same small chance.
    const double chance = n > 0 ? spec.spikesPerWave / static_cast<double>(n) : 0.0;
    // An empty wave has a chance of 0 and skips the loop. Spikes that start close together overlap
    // and add up.
    for (std::size_t i = 0; i < n && chance > 0.0; ++i) {
        if (uniform() >= chance) continue;
        const double height =
            spec.spikeCounts * (0.5 + 0.5 * uniform()) * (uniform() < 0.5 ? -1.0 : 1.0);
        const std::size_t width = 1 + static_cast<std::size_t>(3.0 * uniform());
        // A spike that starts near the end of the wave is cut off there.
        for (std::size_t j = i; j < std::min(n, i + width); ++j) extra[j] += height;
    }
    return extra;
}

// Both ends of the depth range count as inside.
bool inZone(const DefectZone& zone, int section, float depth) {
    if (depth < zone.top || depth > zone.bottom) return false;
    return zone.sections.empty() ||
           std::find(zone.sections.begin(), zone.sections.end(), section) != zone.sections.end();
}

std::vector<std::pair<int, int>> pairsOf(const PileSpec& spec) {
    if (!spec.pairs.empty()) return spec.pairs;
    std::vector<std::pair<int, int>> pairs;
    for (int first = 0; first < spec.tubeCount; ++first)
        for (int second = first + 1; second < spec.tubeCount; ++second)
            pairs.emplace_back(first, second);
    return pairs;
}

float entryOr(const std::vector<float>& values, int index, float fallback) {
    return index < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(index)]
                                                   : fallback;
}

}  // namespace

// The pointers lead into this pile, so they are valid only while it lives. Sections beyond
// sectionCount are included too, so no entry is null, but those sections hold no points.
std::array<const CSamList*, kSectionCount> BuiltPile::pointers() const {
    std::array<const CSamList*, kSectionCount> all{};
    for (int k = 0; k < kSectionCount; ++k) all[static_cast<std::size_t>(k)] = &sections[k];
    return all;
}

std::array<CSamList*, kSectionCount> BuiltPile::editablePointers() {
    std::array<CSamList*, kSectionCount> all{};
    for (int k = 0; k < kSectionCount; ++k) all[static_cast<std::size_t>(k)] = &sections[k];
    return all;
}

std::vector<uint16_t> MakeWave(const PileSpec& spec, double onset, double peakCounts, uint32_t seed,
                               int* firstPeak, double level) {
    Noise noise(seed);
    // A negative sample count gives an empty wave instead of a huge size.
    const std::size_t n = static_cast<std::size_t>(std::max(spec.samples, 0));
    // Powers add, not amplitudes: the white part keeps the share 1 - wanderShare of the power, so
    // with the wander the RMS stays noiseCounts. For 8 counts and a share of 0.2 it is 8 *
    // sqrt(0.8) = 7.16. The share must lie within 0 to 1.
    const double white = spec.noiseCounts * std::sqrt(1.0 - spec.wanderShare);
    const std::vector<double> extra = disturbance(spec, seed, n);
    std::vector<uint16_t> wave(n);
    std::vector<double> clean(n);
    const double unscaledPeak =
        spec.wavelet == Wavelet::RisingBurst ? risingBurstFirstPeak(spec) : 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        clean[i] = wavelet(spec, (static_cast<double>(i) - onset) * spec.sampleInterval, peakCounts,
                           unscaledPeak);
        // 2048 is the zero line in the middle of the 12-bit range. The level multiplies signal and
        // noise alike, so it leaves their ratio unchanged until samples clip.
        const double value =
            2048.0 + std::round(level * (clean[i] + white * noise.next() + extra[i]));
        // The clamp must come before the cast, since a negative or too large double does not fit
        // the unsigned type.
        wave[i] = static_cast<uint16_t>(std::clamp(value, 0.0, 4095.0));
    }
    // The search uses the clean signal so that noise cannot move the result, and magnitudes so
    // that a negative extreme counts too. For a Ricker pulse it therefore stops at the side lobe
    // before the main lobe. An onset past the end gives the last sample, an empty wave 0.
    if (firstPeak) {
        // The first sample after the onset where the clean signal stops growing.
        std::size_t i = static_cast<std::size_t>(std::max(0.0, std::ceil(onset)));
        while (i + 1 < clean.size() && std::fabs(clean[i + 1]) >= std::fabs(clean[i])) ++i;
        *firstPeak = static_cast<int>(std::min(i, clean.empty() ? 0 : clean.size() - 1));
    }
    return wave;
}

std::unique_ptr<BuiltPile> BuildPile(const PileSpec& spec) {
    auto pile = std::make_unique<BuiltPile>();
    const auto pairs = pairsOf(spec);
    // Pairs beyond the fixed number of sections are dropped; the true arrivals and times get
    // entries only for the sections built.
    pile->sectionCount = std::min(static_cast<int>(pairs.size()), kSectionCount);
    pile->trueArrival.resize(static_cast<std::size_t>(pile->sectionCount));
    pile->trueTime.resize(static_cast<std::size_t>(pile->sectionCount));

    PileHeaderRecord& header = pile->header;
    header.m_strModel = "TKZ-MW";
    header.m_strInstrument = "TKZ-MW7";  // the instrument the pile was recorded with
    header.m_strPileNo = "SYN-1";
    header.m_nTubeCount = spec.tubeCount;
    header.m_fPileLength = spec.pileLength;
    header.m_fPointSpacing = spec.depthStep;
    for (int t = 0; t < std::min(spec.tubeCount, kTubeDepthCount); ++t)
        header.m_fTubeDepth[static_cast<std::size_t>(t)] = spec.pileLength;
    header.m_fSampleInterval = spec.sampleInterval;
    header.m_nSamples = spec.samples;

    for (int s = 0; s < pile->sectionCount; ++s) {
        CSamList& section = pile->sections[static_cast<std::size_t>(s)];
        const float spacing = entryOr(spec.pairSpacing, s, spec.spacing);
        const float delay = entryOr(spec.pairDelay, s, spec.delay);
        const float step = entryOr(spec.pairDepthStep, s, spec.depthStep);
        section.m_bShown = true;
        section.m_bHasData = true;
        section.m_nTube1 = pairs[static_cast<std::size_t>(s)].first;
        section.m_nTube2 = pairs[static_cast<std::size_t>(s)].second;
        section.m_fSpacing = spacing;
        section.m_fGain = spec.gain;
        section.m_fSampleInterval = spec.sampleInterval;
        section.m_fDelay = delay;
        section.m_nSamples = spec.samples;
        section.m_nMeasureMode = spec.measureMode;

        // One engine per section, so the number of points in one section does not shift the
        // velocities of the next.
        Noise scatter(spec.seed + 31u * static_cast<uint32_t>(s));
        for (int k = 0;; ++k) {
            // The depth is worked out from k each time, so rounding errors do not add up over many
            // steps.
            const float depth = spec.pileLength - static_cast<float>(k) * step;
            // The thousandth of a step lets the point at topDepth through despite rounding: 10 m
            // down to 0.2 m in steps of 0.2 m gives 50 points. A step of zero or less would never
            // reach the top, so it yields no points.
            if (depth < spec.topDepth - step * 0.001f || step <= 0.0f) break;
            float velocity = spec.velocity;
            if (spec.velocityScatter > 0.0f)
                velocity *= static_cast<float>(1.0 + spec.velocityScatter * scatter.next());
            float lossDb = spec.attenuationDbPerMetre * spacing;
            // Where zones overlap, their effects combine: the velocity factors multiply and the
            // decibels add.
            for (const DefectZone& zone : spec.defects) {
                if (!inZone(zone, s, depth)) continue;
                velocity *= zone.velocityFactor;
                lossDb += zone.extraAttenuationDb;
            }
            // Metres over km/s are milliseconds, hence the 1000. For 0.8 m at 4.2 km/s the time is
            // 190.5 us; with a delay of 10 us and 0.4 us per sample the onset falls at sample
            // 451.2.
            const float time = spacing / velocity * 1000.0f;  // us
            const int arrival = section.TimeToIndex(time, delay);
            const double onset = (static_cast<double>(time) - delay) / spec.sampleInterval;
            // The loss is in decibels of amplitude, hence the 20. At 2 dB per metre over 0.8 m,
            // 900 counts become 900 * 10^(-0.08) = 749.
            const double peak = spec.amplitudeCounts * std::pow(10.0, -lossDb / 20.0);
            int firstPeak = 0;
            // Section and point both enter the seed, so that neighbouring waves do not repeat the
            // same noise.
            const uint32_t waveSeed =
                spec.seed + 7919u * static_cast<uint32_t>(s) + 104729u * static_cast<uint32_t>(k);
            const std::vector<uint16_t> wave =
                MakeWave(spec, onset, peak, waveSeed, &firstPeak, entryOr(spec.pairLevel, s, 1.0f));
            const float receiver = spec.measureMode == -1 ? depth : 0.0f;
            section.AppendNode(std::make_unique<CSamNode>(
                wave.data(), spec.samples, depth, receiver, spacing, spec.gain, delay, arrival,
                arrival, arrival, firstPeak, 0.0f));
            // Appended in step with the nodes, so the same index finds a point and its true
            // values.
            pile->trueArrival[static_cast<std::size_t>(s)].push_back(arrival);
            pile->trueTime[static_cast<std::size_t>(s)].push_back(time);
        }
    }
    return pile;
}

// n tubes give n(n - 1) / 2 pairs: 10 sections need 5 tubes, 11 need 6. The result is at least 2.
int TubesFor(int sections) {
    int tubes = 2;
    while (tubes * (tubes - 1) / 2 < sections) ++tubes;
    return tubes;
}

PileSpec ReferencePileSpec(int sections, int points, int samples) {
    PileSpec spec;
    spec.tubeCount = TubesFor(sections);
    // Pairs ordered by the higher tube (a pile may not hold two sections on
    // the same pair).
    for (int second = 1; second < spec.tubeCount; ++second)
        for (int first = 0; first < second; ++first)
            if (static_cast<int>(spec.pairs.size()) < sections)
                spec.pairs.emplace_back(first, second);
    spec.samples = samples;
    spec.sampleInterval = 0.4f;
    spec.depthStep = 0.05f;
    spec.topDepth = 0.2f;
    // Only points - 1 steps lie between the ends: 100 points reach down to 0.2 + 99 * 0.05 = 5.15
    // m.
    spec.pileLength = spec.topDepth + spec.depthStep * static_cast<float>(points - 1);
    // The weak zone keeps the classes from being all sound.
    const float zoneTop = spec.topDepth + 0.45f * (spec.pileLength - spec.topDepth);
    DefectZone zone{zoneTop, zoneTop + 0.1f * (spec.pileLength - spec.topDepth), 0.8f, 12.0f, {}};
    // Sections 0, 3, 6 and so on are named one by one, because an empty list would put the zone in
    // all of them.
    for (int s = 0; s < sections; s += 3) zone.sections.push_back(s);
    spec.defects.push_back(zone);
    return spec;
}

std::unique_ptr<BuiltPile> SlowPairPile(uint32_t seed) {
    PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 6.0f;
    spec.samples = 512;
    spec.velocityScatter = 0.03f;
    spec.seed = seed;
    auto built = BuildPile(spec);
    // Three tubes give the pairs 1-2, 1-3 and 2-3, so index 2 is section 2-3. Shortening the
    // distance while the travel time stays lowers distance over time by 7 %; the waves and true
    // arrivals are unchanged.
    for (const auto& node : built->sections[2].m_nodes) node->m_fDistance *= 0.93f;
    return built;
}

}  // namespace testpile
