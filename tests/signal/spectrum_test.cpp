// The 512-point transform, the spectrum and the main frequency, against
// numpy and against the frequencies the instrument's users expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <vector>

#include "signal/spectrum.h"
#include "support/reference_script.h"

namespace {


// Deterministic noise in -2048..2047 (a linear congruential generator).
struct Noise {
    uint32_t state;
    float next() {
        // The unsigned product wraps modulo 2^32 by definition, so one seed gives the same
        // sequence on every platform.
        state = state * 1664525u + 1013904223u;
        // The shift keeps the top 12 bits, 0..4095. The cast to int must come before the
        // subtraction: an unsigned 5 - 2048 would wrap to a huge value instead of giving -2043.
        return static_cast<float>(static_cast<int>(state >> 20) - 2048);
    }
};

// Samples lie around 2048, and the factor 1e-6 turns the interval into seconds to go with hz.
// Nothing is clamped, so the amplitude must not exceed 2047; the largest used here, 300 + 90 * 18
// = 1920, spans 128..3968.
std::vector<uint16_t> sineWave(int count, double hz, double dtMicroseconds, double amplitude) {
    std::vector<uint16_t> wave(count);
    for (int i = 0; i < count; ++i)
        wave[i] = static_cast<uint16_t>(
            std::lround(2048 + amplitude * std::sin(2 * std::numbers::pi * hz * i * dtMicroseconds * 1e-6)));
    return wave;
}

// An empty vector gives 0. The transform test divides by this value, so its reference must not be
// all zeros.
double maxAbs(const std::vector<double>& v) {
    double m = 0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

}  // namespace

TEST(Spectrum, FFT512MatchesNumpyOnStoredVectors) {
    std::vector<std::array<float, 1024>> vectors(3);  // 512 real, then 512 imaginary
    Noise noise{12345};
    for (float& v : vectors[0])
        v = noise.next();
    // The tone at 37 falls on an exact line and stays sharp, while 101.5 lies between two lines
    // and leaks into its neighbours.
    for (int i = 0; i < 512; ++i) {
        vectors[1][i] = static_cast<float>(1000 * std::cos(2 * std::numbers::pi * 37 * i / 512) +
                                           300 * std::sin(2 * std::numbers::pi * 101.5 * i / 512));
        vectors[1][512 + i] = 0.0f;
    }
    vectors[2].fill(0.0f);
    // A lone value in each half spreads over all the output lines, with phases set by the
    // positions 5 and 300, so samples taken in a wrong order would show.
    vectors[2][5] = 1.0f;
    vectors[2][512 + 300] = -2.0f;

    for (size_t c = 0; c < vectors.size(); ++c) {
        SCOPED_TRACE(c);
        // The transform works in place, so it gets a copy; vectors[c] must stay as it is to serve
        // as the reference's input.
        std::array<float, 1024> data = vectors[c];
        FFT512(data.data(), data.data() + 512);
        const std::vector<double> expected =
            runSignalReference("fft", std::vector<double>(vectors[c].begin(), vectors[c].end()));
        ASSERT_EQ(expected.size(), 1024u);
        double worst = 0;
        for (int i = 0; i < 1024; ++i)
            worst = std::max(worst, std::fabs(data[i] - expected[i]));
        EXPECT_LE(worst / maxAbs(expected), 1e-5);
    }
    FFT512(nullptr, nullptr);  // null arrays: nothing happens
}

TEST(Spectrum, SpectrumPeakMatchesNumpyWithZeroPadding) {
    // 256 samples followed by 256 zeros, as a short wave is transformed.
    std::array<float, 512> samples{};
    Noise noise{777};
    for (int i = 0; i < 256; ++i)
        samples[i] = static_cast<float>(800 * std::sin(2 * std::numbers::pi * 23.3 * i / 512)) + noise.next() / 8;
    std::array<float, 256> spectrum;
    int peak = -1;
    const int hz = SpectrumPeak(samples.data(), 256, 500000.0f, spectrum.data(), &peak, -1);

    const std::vector<double> expected =
        runSignalReference("spectrum", std::vector<double>(samples.begin(), samples.end()));
    // The reference returns the 256 lines followed by the index of the peak. The assertion ends
    // the test before a shorter result could be indexed.
    ASSERT_EQ(expected.size(), 257u);
    EXPECT_EQ(peak, static_cast<int>(expected[256]));
    EXPECT_EQ(spectrum[peak], 466.0f);
    for (int j = 0; j < 256; ++j)
        EXPECT_NEAR(spectrum[j], expected[j], 466 * 1e-5) << "line " << j;
    EXPECT_EQ(hz, static_cast<int>(peak * 500000.0f / 255.0f));
}

TEST(Spectrum, LineWithAQuarterOfThePeakPowerIsScaledTo116_5) {
    // Two tones on exact lines, the second at half the amplitude.
    std::array<float, 512> samples;
    // Both tones run through whole periods in 512 samples, so neither leaks into the other's line.
    // Lines show power, so half the amplitude gives 466 / 4 = 116.5.
    for (int i = 0; i < 512; ++i)
        samples[i] = static_cast<float>(1000 * std::cos(2 * std::numbers::pi * 20 * i / 512) +
                                        500 * std::cos(2 * std::numbers::pi * 60 * i / 512));
    std::array<float, 256> spectrum;
    int peak = -1;
    SpectrumPeak(samples.data(), 512, 500000.0f, spectrum.data(), &peak, -1);
    EXPECT_EQ(peak, 20);
    EXPECT_EQ(spectrum[20], 466.0f);
    EXPECT_NEAR(spectrum[60], 116.5f, 0.01f);
}

TEST(Spectrum, MainFrequencyOfKnownWaves) {
    struct Case {
        const char* name;
        int count;
        double hz;
        float dt;
        int forcedLine;
        float expectedKhz;
        int expectedPeak;
    };
    const Case cases[] = {
        // 40 kHz at 2 MHz lies at line 10.24: trunc(10 * 1e6 / 255) Hz.
        {"40 kHz at dt 0.5", 1024, 40000, 0.5f, -1, 39.215f, 10},
        // Line 20 at dt 1: trunc(20 * 500000 / 255) Hz.
        {"line 20 at dt 1", 1024, 20 * 1e6 / 512, 1.0f, -1, 39.215f, 20},
        // A forced line sets the frequency; the peak line still reports the peak.
        {"forced line 30 at dt 1", 1024, 20 * 1e6 / 512, 1.0f, 30, 58.823f, 20},
        // A short wave is transformed with zeros after it.
        {"256 samples", 256, 20 * 1e6 / 512, 1.0f, -1, 39.215f, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint16_t> wave = sineWave(c.count, c.hz, c.dt, 1000);
        std::array<float, 256> spectrum;
        int peak = -1;
        const float khz = MainFrequency(wave.data(), c.count, c.dt, spectrum.data(),
                                                    &peak, c.forcedLine);
        // The comparison is exact, so the fraction must be cut in Hz before the change to kHz:
        // 39215.69 Hz has to become 39.215, not 39.21569.
        EXPECT_EQ(khz, c.expectedKhz);
        EXPECT_EQ(peak, c.expectedPeak);
        EXPECT_EQ(spectrum[peak], 466.0f);
    }
}

TEST(Spectrum, FlatWaveGivesAZeroSpectrum) {
    const std::vector<uint16_t> wave(1024, 3000);
    std::array<float, 256> spectrum;
    // The -1 marks show that the zeros are really written, unlike the case of unusable arguments,
    // where the array stays as it was.
    spectrum.fill(-1.0f);
    int peak = -1;
    EXPECT_EQ(MainFrequency(wave.data(), 1024, 0.5f, spectrum.data(), &peak, -1), 0.0f);
    EXPECT_EQ(peak, 0);
    for (float line : spectrum)
        EXPECT_EQ(line, 0.0f);
}

TEST(Spectrum, UnusableArgumentsGiveZeroAndWriteNothing) {
    const std::vector<uint16_t> wave = sineWave(512, 40000, 1.0, 1000);
    struct Case {
        const char* name;
        const uint16_t* wave;
        int count;
        float dt;
        bool spectrum;
    };
    // The last two intervals need more than a test for zero or less: every ordered comparison with
    // a NaN is false, and 1e-44f is greater than 0.
    const Case cases[] = {
        {"sample interval 0", wave.data(), 512, 0.0f, true},
        {"negative sample interval", wave.data(), 512, -1.0f, true},
        {"sample interval not a number", wave.data(), 512, std::nanf(""), true},
        {"denormal sample interval", wave.data(), 512, 1e-44f, true},
        {"no samples", wave.data(), 0, 1.0f, true},
        {"null wave", nullptr, 512, 1.0f, true},
        {"null spectrum", wave.data(), 512, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<float, 256> spectrum;
        spectrum.fill(-1.0f);
        // Neither -7 nor the -1 fill can be a result, so finding them afterwards proves that
        // nothing was stored.
        int peak = -7;
        EXPECT_EQ(MainFrequency(c.wave, c.count, c.dt,
                                            c.spectrum ? spectrum.data() : nullptr, &peak, -1),
                  0.0f);
        EXPECT_EQ(peak, -7);
        EXPECT_EQ(spectrum[0], -1.0f);
    }
    int peak = -7;
    EXPECT_EQ(SpectrumPeak(nullptr, 512, 1e6f, nullptr, &peak, -1), 0);
    EXPECT_EQ(peak, -7);
}

TEST(Spectrum, MainFrequenciesGiveWhatMainFrequencyGivesOneByOne) {
    const struct {
        const char* name;
        int count;
        float dt;
    } cases[] = {
        {"1024 samples at dt 0.5", 1024, 0.5f}, {"300 samples at dt 1", 300, 1.0f},
        {"two samples (not filtered)", 2, 1.0f}, {"sample interval 0", 512, 0.0f},
        {"huge sample interval (cut-off 0)", 1024, 1e9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 19 waves: two full batches and three in a short one, with two
        // points without wave and a flat wave among them.
        std::vector<std::vector<uint16_t>> waves;
        Noise noise{31};
        for (int w = 0; w < 19; ++w) {
            // The interval is fixed at 0.5 and not c.dt, so the waves stay well formed even in the
            // cases with interval 0 or 1e9. The noise added below lies in -128..127.
            std::vector<uint16_t> wave = sineWave(c.count, 20000 + 2300 * w, 0.5, 300 + 90 * w);
            for (uint16_t& s : wave)
                s = static_cast<uint16_t>(std::clamp(s + static_cast<int>(noise.next()) / 16, 0, 4095));
            waves.push_back(wave);
        }
        // Batches hold eight waves, so the flat wave 11 falls in the second one, and the missing
        // waves 3 and 17 in the first and the short last one.
        waves[11].assign(c.count, 2100);
        std::vector<const uint16_t*> pointers;
        // The pointers refer to the buffers inside waves, so waves must be complete before this
        // loop and must not change after it.
        for (const auto& w : waves)
            pointers.push_back(w.data());
        pointers[3] = nullptr;
        pointers[17] = nullptr;

        // The two start values act differently for a missing wave: its frequency must change from
        // -1 to 0, while its peak must keep the -5 that the single call leaves as well.
        std::vector<float> khz(19, -1.0f);
        std::vector<int> peaks(19, -5);
        MainFrequencies(19, pointers.data(), c.count, c.dt, khz.data(), peaks.data());
        for (int w = 0; w < 19; ++w) {
            SCOPED_TRACE(w);
            std::array<float, 256> spectrum;
            int peak = -5;
            EXPECT_EQ(khz[w], MainFrequency(pointers[w], c.count, c.dt,
                                                        spectrum.data(), &peak, -1));
            EXPECT_EQ(peaks[w], peak);
        }
    }
}
