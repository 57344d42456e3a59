// Accuracy of the automatic picker on noisy synthetic piles with known
// arrivals: white noise, a low-frequency wander carrying a fifth of the noise
// power, occasional spikes and loud sections that clip at the 12-bit limits;
// damped sines (the first half-wave the highest) and rising bursts (the first
// half-wave half as high as the next). Per signal-to-noise ratio (first
// half-wave peak over noise RMS) the table gives the share of picks within a
// quarter period of the truth, the median error and the shares late by three
// and by four half-waves, for the picker and for a plain threshold picker;
// the test asserts the targets. The README's accuracy table comes from here:
// run with --gtest_filter=PickAccuracy.*.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/auto_pick.h"
#include "support/picker_piles.h"

namespace {

constexpr float kFrequencyKHz = 40.0f;
constexpr double kPeriod = 1000.0 / kFrequencyKHz;  // us
constexpr int kNoiseWindow = 100;                   // samples, before every onset
// Of the noise RMS: the multiple that does best over the four ratios
// (3.5, 4, 5 and 6 were tried).
constexpr double kThresholdMultiple = 4.0;

// The plain instrument picker: the first sample after the noise window whose
// distance from the window's mean exceeds a multiple of the window's RMS.
double ThresholdPick(const CSamNode& node, int samples, float dt) {
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < kNoiseWindow; ++i) sum += node.m_pWave[i];
    const double mean = sum / kNoiseWindow;
    for (int i = 0; i < kNoiseWindow; ++i) squares += std::pow(node.m_pWave[i] - mean, 2.0);
    const double limit = kThresholdMultiple * std::sqrt(squares / kNoiseWindow);
    int i = kNoiseWindow;
    while (i < samples - 1 && std::fabs(node.m_pWave[i] - mean) <= limit) ++i;
    return i * dt;
}

struct Row {
    double withinQuarter = 0;     // share of picks within a quarter period
    double median = 0;            // median error, us (late positive)
    double late3 = 0, late4 = 0;  // shares late by three and by four half-waves
};

Row Summarise(std::vector<double> errors) {
    Row row;
    const double n = static_cast<double>(errors.size());
    for (double e : errors) {
        row.withinQuarter += std::fabs(e) <= 0.25 * kPeriod;
        const long halfWaves = std::lround(e / (0.5 * kPeriod));
        row.late3 += halfWaves == 3;
        row.late4 += halfWaves == 4;
    }
    row.withinQuarter /= n;
    row.late3 /= n;
    row.late4 /= n;
    std::sort(errors.begin(), errors.end());
    const std::size_t m = errors.size() / 2;
    row.median = errors.size() % 2 ? errors[m] : 0.5 * (errors[m - 1] + errors[m]);
    return row;
}

struct Measured {
    Row picker, threshold;
};

Measured Measure(testpile::Wavelet wavelet, double snr) {
    const testpile::PileSpec spec = testpile::NoisyPileSpec(wavelet, snr);
    const auto pile = testpile::BuildPile(spec);
    std::vector<double> picker, threshold;
    for (int s = 0; s < pile->sectionCount; ++s) {
        const CSamList& section = pile->sections[s];
        for (int i = 0; i < section.GetCount(); ++i) {
            const CSamNode& node = *section.m_nodes[i];
            const double truth = pile->trueTime[s][i] - node.m_fDelay;  // us from sample 0
            int amp = 0, arrival = 0, onset = 0;
            AutoPickWave(node.m_pWave.data(), spec.sampleInterval, node.m_fDelay,
                         kFrequencyKHz * 1000.0f, &amp, &arrival, &onset, spec.samples);
            picker.push_back(arrival - truth);
            threshold.push_back(ThresholdPick(node, spec.samples, spec.sampleInterval) - truth);
        }
    }
    return {Summarise(picker), Summarise(threshold)};
}

void PrintRow(const char* wavelet, double snr, const char* who, const Row& row) {
    std::printf("%-12s %3.0f  %-9s %6.1f %%  %+6.2f us (%+5.2f T)  %5.1f %%  %5.1f %%\n", wavelet,
                snr, who, 100.0 * row.withinQuarter, row.median, row.median / kPeriod,
                100.0 * row.late3, 100.0 * row.late4);
}

}  // namespace

TEST(PickAccuracy, NoisyPilesMeetTheTargetsAndBeatAPlainThreshold) {
    struct Target {
        double snr, withinQuarter;
    };
    struct Kind {
        testpile::Wavelet wavelet;
        const char* name;
    };
    std::printf(
        "wavelet      SNR  picker    within T/4  median error       late by 3 / 4 "
        "half-waves\n");
    for (const Kind kind : {Kind{testpile::Wavelet::DampedSine, "damped sine"},
                            Kind{testpile::Wavelet::RisingBurst, "rising burst"}}) {
        for (const Target target :
             {Target{10, 0.95}, Target{5, 0.85}, Target{3, 0.60}, Target{2, 0.0}}) {
            SCOPED_TRACE(kind.name);
            SCOPED_TRACE(target.snr);
            const Measured m = Measure(kind.wavelet, target.snr);
            PrintRow(kind.name, target.snr, "automatic", m.picker);
            PrintRow(kind.name, target.snr, "threshold", m.threshold);
            EXPECT_GE(m.picker.withinQuarter, target.withinQuarter);
            EXPECT_GE(m.picker.withinQuarter, m.threshold.withinQuarter);
        }
    }
}
