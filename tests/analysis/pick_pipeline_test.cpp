// The whole automatic picker on one wave: time conventions, degenerate
// settings, synthetic arrivals, and a seeded mass of hostile waves (run under
// the sanitizers by the sanitizer build).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/auto_pick.h"
#include "support/pile_builder.h"

namespace {

// The first three are the times AutoPickWave writes through its pointers; result is its return
// value, which counts samples: with a sample interval of 0 the times collapse to minus the delay
// while result still finds the arrival.
struct Times {
    int amp = 0, arrival = 0, onset = 0, result = 0;
};

// A negative n stands for the whole wave, so 0 stays free to mean an empty one.
Times Pick(const std::vector<uint16_t>& wave, float dt, float delay, float freq, int n = -1) {
    Times t;
    t.result = AutoPickWave(wave.data(), dt, delay, freq, &t.amp, &t.arrival, &t.onset,
                            n < 0 ? static_cast<int>(wave.size()) : n);
    return t;
}

// Runs the core directly to get its positions in samples, before they become truncated times. The
// samples are centred on 2048, and the wave must hold at least one, because the end time is taken
// from x.size() - 1.
AutoPickPositions Positions(const std::vector<uint16_t>& wave, float dt, float delay, float freq) {
    std::vector<float> x(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i) x[i] = static_cast<float>(wave[i]) - 2048.0f;
    AutoPickPositions p;
    const float step = dt == 0.0f ? 1.0f : dt;
    AutoPickCore(x, delay, dt, delay, delay + (x.size() - 1) * step, freq, 2.5f, p);
    return p;
}

testpile::PileSpec Spec(float dt) {
    testpile::PileSpec spec;
    spec.sampleInterval = dt;
    spec.samples = 1024;
    spec.frequencyKHz = 40.0f;
    spec.noiseCounts = 4.0f;
    return spec;
}

}  // namespace

TEST(PickPipeline, CleanArrivalsWithinTwoSamples) {
    const testpile::PileSpec spec = Spec(1.0f);
    for (double onset : {80.4, 150.0, 233.7, 400.2, 610.9}) {
        SCOPED_TRACE(onset);
        int firstPeak = 0;
        const auto wave = testpile::MakeWave(spec, onset, 600.0, 77u, &firstPeak);
        const Times t = Pick(wave, 1.0f, 0.0f, 40000.0f);
        EXPECT_NEAR(t.arrival, onset, 2.0);
        EXPECT_NEAR(t.amp, firstPeak, 3.0);
        EXPECT_LE(std::abs(t.result - onset), 3.0);
    }
}

TEST(PickPipeline, OutputsAreTruncatedMicrosecondsFromTheFirstSample) {
    const testpile::PileSpec spec = Spec(0.4f);
    const auto wave = testpile::MakeWave(spec, 300.3, 500.0, 5u, nullptr);
    struct Case {
        float dt, delay;
    };
    // The wave was built at 0.4 us, but reading it at other intervals does no harm: the expected
    // times come from the core's own positions, not from the true onset.
    for (const Case c :
         {Case{0.4f, 0.0f}, Case{0.5f, 10.0f}, Case{0.4f, 33.3f}, Case{2.0f, -7.0f}}) {
        SCOPED_TRACE(c.delay);
        const AutoPickPositions p = Positions(wave, c.dt, c.delay, 40000.0f);
        const Times t = Pick(wave, c.dt, c.delay, 40000.0f);
        // The cast cuts towards zero, so a delay of 10 at 0.5 us gives -19.5 and then -19, not
        // -20. Position 600 thus becomes 619 * 0.5 - 10 = 299.5, reported as 299.
        const int idx0 = static_cast<int>(-c.delay / c.dt + 0.5);
        auto time = [&](float position) {
            return static_cast<int>((position - static_cast<float>(idx0)) * c.dt - c.delay);
        };
        EXPECT_EQ(t.arrival, time(p.arrival));
        EXPECT_EQ(t.amp, time(static_cast<float>(p.ampIdx)));
        EXPECT_EQ(t.onset, time(static_cast<float>(p.onset)));
        if (c.delay == 0.0f) {
            EXPECT_EQ(t.arrival, static_cast<int>(p.arrival * c.dt));
        }
    }
}

TEST(PickPipeline, ZeroSampleIntervalGivesMinusDelay) {
    const auto wave = testpile::MakeWave(Spec(1.0f), 200.0, 500.0, 9u, nullptr);
    for (float delay : {0.0f, 7.6f, -3.2f}) {
        const Times t = Pick(wave, 0.0f, delay, 40000.0f);
        // Any position times an interval of 0 vanishes, leaving the delay cut towards zero: 7.6
        // gives -7 and -3.2 gives 3.
        const int expected = static_cast<int>(-delay);
        EXPECT_EQ(t.amp, expected);
        EXPECT_EQ(t.arrival, expected);
        EXPECT_EQ(t.onset, expected);
        // The index arithmetic runs at 1 us per sample over all samples.
        EXPECT_NEAR(t.result, 200, 3);
    }
}

TEST(PickPipeline, ZeroExpectedFrequencyStillPicks) {
    // f = 0: W and Tp become 10^6 / dt samples; the picker must still return.
    const auto wave = testpile::MakeWave(Spec(100.0f), 20.0, 500.0, 3u, nullptr);
    // Only 64 samples are passed, far fewer than the 10,000 that W and Tp come to here.
    const Times t = Pick(wave, 100.0f, 0.0f, 0.0f, 64);
    EXPECT_GE(t.arrival, 0);
    EXPECT_LE(t.arrival, 64 * 100);
}

TEST(PickPipeline, EmptyAndTinyWaves) {
    const std::vector<uint16_t> wave = {2048, 2100, 1900};
    Times t = Pick(wave, 1.0f, 5.0f, 40000.0f, 0);
    // With no samples the position is 0. The inner cast turns -4.5 into -4, so the expected
    // arrival is 4 - 5 = -1.
    EXPECT_EQ(t.arrival, static_cast<int>((0 - static_cast<int>(-5.0f + 0.5f)) * 1.0f - 5.0f));
    for (int n = 1; n <= 3; ++n) {
        t = Pick(wave, 1.0f, 0.0f, 40000.0f, n);
        EXPECT_GE(t.arrival, 0);
        EXPECT_LE(t.arrival, n + 1);
    }
}

TEST(PickPipeline, HostileWavesRunCleanAndDeterministically) {
    // 10,000 seeded waves: random, flat, clipped, spiky and all-zero, of many
    // lengths, sample intervals, delays and expected frequencies.
    std::mt19937 rng(20261214u);
    // Both bounds are inclusive, hence 10 for eleven lengths. All draws share one generator, so
    // adding or reordering a draw changes every later wave.
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int lengths[] = {1, 2, 3, 5, 8, 17, 40, 100, 257, 512, 1024};
    const float intervals[] = {0.0f, 0.1f, 0.4f, 1.0f, 2.5f};
    const float frequencies[] = {20000.0f, 40000.0f, 55000.0f, 100000.0f, 250000.0f};
    for (int w = 0; w < 10000; ++w) {
        const int n = lengths[uniform(0, 10)];
        const int kind = w % 5;
        std::vector<uint16_t> wave(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            switch (kind) {
                case 0:
                    wave[i] = static_cast<uint16_t>(uniform(0, 4095));
                    break;
                case 1:
                    wave[i] = 2048 + 300;
                    break;
                case 2:
                    // A square wave between the 12-bit limits: seven samples at 0, then seven at
                    // 4095.
                    wave[i] = (i / 7) % 2 ? 4095 : 0;
                    break;
                case 3:
                    // About one sample in 51 is a spike of any height; the others stay within 3
                    // counts of the middle.
                    wave[i] = static_cast<uint16_t>(uniform(0, 50) == 0 ? uniform(0, 4095)
                                                                        : 2048 + uniform(-3, 3));
                    break;
                default:
                    wave[i] = 2048;
                    break;
            }
        }
        const float dt = intervals[uniform(0, 4)];
        const float delay = static_cast<float>(uniform(-500, 500)) / 10.0f;
        const float freq = frequencies[uniform(0, 4)];
        const Times a = Pick(wave, dt, delay, freq);
        // The same input again: a difference would mean that something carries over between calls
        // or is read before it is set.
        const Times b = Pick(wave, dt, delay, freq);
        ASSERT_EQ(a.arrival, b.arrival) << w;
        ASSERT_EQ(a.amp, b.amp) << w;
        ASSERT_EQ(a.onset, b.onset) << w;
        // Only here are times equal to positions, so the bounds can be given in samples; other
        // delays and intervals shift or scale them.
        if (delay == 0.0f && dt == 1.0f) {
            ASSERT_GE(a.arrival, 0) << w;
            ASSERT_LE(a.arrival, n + 1) << w;
        }
    }
}
