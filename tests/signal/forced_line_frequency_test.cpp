// The frequency of a chosen spectrum line, taken without a transform, must
// be what the main-frequency computation returns for that line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "signal/spectrum.h"

namespace {

TEST(ForcedLineFrequency, EqualsMainFrequencyWithThatLine) {
    std::vector<uint16_t> wave(1024);
    for (int i = 0; i < 1024; ++i)
        wave[i] = static_cast<uint16_t>(2048 + std::lround(600.0 * std::sin(0.1 * i)));
    std::vector<float> spectrum(1024);
    for (const float dt : {0.4f, 1.0f, 2.5f, 0.0f, -1.0f, 1e-30f}) {
        for (const int line : {0, 1, 17, 128, 255, 300, -5}) {
            SCOPED_TRACE(testing::Message() << "dt " << dt << " line " << line);
            int peak = -1;
            const float expected =
                MainFrequency(wave.data(), 1024, dt, spectrum.data(), &peak, line);
            EXPECT_EQ(ForcedLineFrequency(line, dt), expected);
        }
    }
}

}  // namespace
