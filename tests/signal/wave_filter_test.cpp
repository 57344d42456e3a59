// The Butterworth wave filters: coefficients against scipy, outputs against
// a direct recursion of the filter equations, and FilterWave's lead-in,
// switches and 12-bit limits.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "signal/butterworth.h"
#include "signal/wave_filter.h"
#include "support/reference_script.h"

namespace {


// A burst of two tones with noise and a slow drift, around the zero line.
std::vector<uint16_t> testWave(int count, uint32_t seed) {
    std::vector<uint16_t> wave(count);
    for (int i = 0; i < count; ++i) {
        // The seed is a by-value parameter, so each call starts afresh and equal arguments give
        // equal waves. The top 8 bits give noise in -128..127.
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<int>(seed >> 24) - 128;
        const double v = 2048 + 900 * std::sin(2 * std::numbers::pi * i / 23.0) +
                         400 * std::sin(2 * std::numbers::pi * i / 5.3) + noise + 0.8 * i;
        // Long waves need the clamp: at sample 1000 the drift alone adds 800, so the sum can reach
        // 2048 + 1300 + 127 + 800 = 4275. The limits are long because std::clamp needs the type
        // that lround returns.
        wave[i] = static_cast<uint16_t>(std::clamp(std::lround(v), 0L, 4095L));
    }
    return wave;
}

// The float filters work around zero, so the mid-scale 2048 is taken off here. Full-range samples
// 0 and 4095 become -2048 and 2047.
std::vector<float> asFloats(const std::vector<uint16_t>& wave) {
    std::vector<float> x;
    for (uint16_t s : wave)
        x.push_back(static_cast<float>(s) - 2048.0f);
    return x;
}

}  // namespace

TEST(WaveFilter, LowPassCoefficientsAreTheBilinearButterworthWithoutPrewarping) {
    const struct {
        float T, f;
    } cases[] = {{1e-6f, 30000}, {0.5e-6f, 800000}, {2e-6f, 5000}, {0.2e-6f, 60000}};
    // The reference takes the cases as one flat list T, f, T, f and so on, and answers with three
    // numbers per case in the order a1, a2, b.
    std::vector<double> pairs;
    for (const auto& c : cases)
        pairs.insert(pairs.end(), {c.T, c.f});
    const std::vector<double> ref = runSignalReference("lowpass-coefficients", pairs);
    ASSERT_EQ(ref.size(), 3 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].T) + " s, " + std::to_string(cases[i].f) + " Hz");
        const LowPassCoefficients k = lowPassCoefficients(cases[i].T, cases[i].f);
        EXPECT_NEAR(k.a1, ref[3 * i], 1e-6);
        EXPECT_NEAR(k.a2, ref[3 * i + 1], 1e-6);
        EXPECT_NEAR(k.b, ref[3 * i + 2], 1e-6);
    }
}

TEST(WaveFilter, HighPassCoefficientsAreScipyButterHigh) {
    const struct {
        float T;
        int f;
    } cases[] = {{1e-6f, 20000}, {0.5e-6f, 5000}, {2e-6f, 50000}, {0.4e-6f, 100000}};
    std::vector<double> pairs;
    // The cast is needed because a braced list of doubles does not accept an int variable without
    // one.
    for (const auto& c : cases)
        pairs.insert(pairs.end(), {c.T, static_cast<double>(c.f)});
    const std::vector<double> ref = runSignalReference("highpass-coefficients", pairs);
    ASSERT_EQ(ref.size(), 3 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].T) + " s, " + std::to_string(cases[i].f) + " Hz");
        const HighPassCoefficients k = highPassCoefficients(cases[i].T, cases[i].f);
        // The order of the three numbers differs from the low-pass: b0 comes first here, then a1
        // and a2.
        EXPECT_NEAR(k.b0, ref[3 * i], 1e-6);
        EXPECT_NEAR(k.a1, ref[3 * i + 1], 1e-6);
        EXPECT_NEAR(k.a2, ref[3 * i + 2], 1e-6);
    }
}

TEST(WaveFilter, FiltersFollowTheirRecursionIncludingStartValues) {
    const std::vector<float> x = asFloats(testWave(700, 99));
    const std::vector<double> input(x.begin(), x.end());
    const float T = 0.5e-6f;

    std::vector<float> low(x.size());
    LowPassFilter(static_cast<int>(x.size()), x.data(), low.data(), T, 60000.0f);
    std::vector<double> ref = runSignalReference("lowpass " + numberText(T) + " 60000", input);
    // Equality without a tolerance means that the reference has to reproduce the rounding of each
    // step, not just the formula. An error in the two start values would also run on through the
    // recursion.
    EXPECT_EQ(std::vector<double>(low.begin(), low.end()), ref);

    // Source and destination are one array here, so the filter must keep the input samples it
    // still needs before it overwrites them.
    std::vector<float> high = x;  // in place
    HighPassFilter(static_cast<int>(high.size()), high.data(), high.data(), T, 20000);
    ref = runSignalReference("highpass " + numberText(T) + " 20000", input);
    EXPECT_EQ(std::vector<double>(high.begin(), high.end()), ref);
}

TEST(WaveFilter, LowPassEdgeCases) {
    // Cut-off 0: a1 = 2, a2 = 1, b = 0 extrapolate the line through x(0), x(1).
    std::vector<float> x = {10, 13, 500, -7, 42};
    LowPassFilter(5, x.data(), x.data(), 1e-6f, 0.0f);
    // With b = 0 the inputs from the third on have no effect: 2 * 13 - 10 = 16, then 2 * 16 - 13 =
    // 19, then 2 * 19 - 16 = 22.
    EXPECT_EQ(x, (std::vector<float>{10, 13, 16, 19, 22}));
    // Two samples, or T = 0: the output is a copy of the input.
    const std::vector<float> in = {3.25f, -8.5f, 100.75f};
    std::vector<float> out(3, 0.0f);
    LowPassFilter(2, in.data(), out.data(), 1e-6f, 30000.0f);
    // The third element keeps its 0, so the filter writes no further than the count it is given.
    EXPECT_EQ(out, (std::vector<float>{3.25f, -8.5f, 0.0f}));
    LowPassFilter(3, in.data(), out.data(), 0.0f, 30000.0f);
    EXPECT_EQ(out, in);
}

TEST(WaveFilter, LeastSquaresSlope) {
    const std::vector<float> line = {3, 5, 7, 9, 11, 13};
    // The second argument is the index of the last point, not the number of points: 5 covers all
    // six values, 1 covers two and 0 just one.
    EXPECT_FLOAT_EQ(LeastSquaresSlope(line.data(), 5), 2.0f);
    EXPECT_FLOAT_EQ(LeastSquaresSlope(line.data(), 1), 2.0f);
    // One point determines no slope.
    EXPECT_EQ(LeastSquaresSlope(line.data(), 0), 1e10f);
}

TEST(WaveFilter, FilterWaveMatchesReferenceForEveryLeadInLength) {
    std::vector<uint16_t> rising = testWave(600, 5);
    for (int i = 0; i < 10; ++i)  // 4L x slope = 4000 exceeds the 12-bit span
        rising[i] = static_cast<uint16_t>(1000 + 100 * i);
    // The ramp ends at 4000 - 150 * 19 = 1150, so it stays within 12 bits and the cast loses
    // nothing.
    std::vector<uint16_t> falling = testWave(600, 6);
    for (int i = 0; i < 20; ++i)
        falling[i] = static_cast<uint16_t>(4000 - 150 * i);
    const struct {
        const char* name;
        std::vector<uint16_t> wave;
        float dt;
        // The switches are int and not bool so that the value 2 can be passed; as a bool it would
        // turn into 1 and switch the filter on.
        int highOn;
        float highHz;
        int lowOn;
        float lowHz;
    } cases[] = {
        {"dt 0.5: L = 20, both", testWave(1024, 1), 0.5f, 1, 20000.5f, 1, 60000},
        {"dt 2: L = 8, low only", testWave(512, 2), 2.0f, 0, 20000, 1, 30000},
        {"dt 0.2: L = 32, high only", testWave(1024, 3), 0.2f, 1, 50000, 0, 0},
        {"dt 1: slope limited from above", rising, 1.0f, 1, 20000, 1, 60000},
        {"dt 0.4: slope limited from below", falling, 0.4f, 1, 10000, 1, 100000},
        {"switch 2 counts as off", testWave(300, 4), 1.0f, 2, 20000, 1, 30000},
        {"one sample", std::vector<uint16_t>{3000}, 1.0f, 1, 20000, 1, 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> out(c.wave.size(), 0);
        FilterWave(static_cast<int>(c.wave.size()), c.wave.data(), out.data(), c.dt,
                               c.highOn, c.highHz, c.lowOn, c.lowHz);
        // The command repeats the arguments of FilterWave in the same order, with the samples as
        // input. A cut-off such as 20000.5 reaches both sides with its fraction, so both must
        // treat it alike.
        const std::vector<double> ref = runSignalReference(
            "filterwave " + numberText(c.dt) + " " + std::to_string(c.highOn) + " " +
                numberText(c.highHz) + " " + std::to_string(c.lowOn) + " " + numberText(c.lowHz),
            std::vector<double>(c.wave.begin(), c.wave.end()));
        EXPECT_EQ(std::vector<double>(out.begin(), out.end()), ref);
    }
}

TEST(WaveFilter, FilterWaveCopiesWhenNothingCanBeFiltered) {
    const std::vector<uint16_t> wave = testWave(512, 7);
    const struct {
        const char* name;
        float dt;
        int highOn, lowOn;
    } cases[] = {
        {"both filters off", 1.0f, 0, 0},
        {"sample interval 0", 0.0f, 1, 1},
        {"negative sample interval", -0.5f, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The zeros differ from the wave, so the copy must really be made. The switches are on in
        // the two interval cases, which shows that the interval alone decides there.
        std::vector<uint16_t> out(wave.size(), 0);
        FilterWave(512, wave.data(), out.data(), c.dt, c.highOn, 20000, c.lowOn, 30000);
        EXPECT_EQ(out, wave);
        std::vector<uint16_t> inPlace = wave;
        FilterWave(512, inPlace.data(), inPlace.data(), c.dt, c.highOn, 20000, c.lowOn,
                               30000);
        EXPECT_EQ(inPlace, wave);
    }
    // Bad arguments leave the destination untouched.
    std::vector<uint16_t> out(4, 7);
    // A count of 0 or a null source is handled unlike a bad interval: there is nothing to copy,
    // and the four sevens must survive.
    FilterWave(0, wave.data(), out.data(), 1.0f, 1, 20000, 1, 30000);
    FilterWave(4, nullptr, out.data(), 1.0f, 1, 20000, 1, 30000);
    EXPECT_EQ(out, std::vector<uint16_t>(4, 7));
}

TEST(WaveFilter, FilteredSamplesStayWithinTwelveBits) {
    // A full-range step: the high-pass overshoots beyond both ends.
    std::vector<uint16_t> wave(400, 0);
    for (int i = 200; i < 400; ++i)
        wave[i] = 4095;
    // This loop must follow the one above, as it takes back its last 100 samples. What remains is
    // a pulse over 200..299 with an edge in each direction.
    for (int i = 300; i < 400; ++i)
        wave[i] = 0;
    std::vector<uint16_t> out(wave.size());
    FilterWave(400, wave.data(), out.data(), 1.0f, 1, 20000, 0, 0);
    // The same filter runs without the 12-bit limits, here with the interval in seconds where
    // FilterWave takes microseconds.
    std::vector<float> unclamped = asFloats(wave);
    HighPassFilter(400, unclamped.data(), unclamped.data(), 1e-6f, 20000);
    // Zero-centred samples may span -2048..2047, so passing 2100 on both sides proves that the
    // limits are at work. Without them 2048 + 2100 = 4148 would not fit in 12 bits.
    ASSERT_GT(*std::max_element(unclamped.begin(), unclamped.end()), 2100.0f);
    ASSERT_LT(*std::min_element(unclamped.begin(), unclamped.end()), -2100.0f);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 4095);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), 0);
}
