// The frequency curve measures many waves side by side; every entry and
// spectrum line must be what the one-point computation gives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/sam_list.h"

namespace {

std::vector<uint16_t> burst(int samples, double cycle, int onset) {
    std::vector<uint16_t> wave(static_cast<std::size_t>(samples), 2048);
    for (int i = onset; i < samples; ++i)
        wave[static_cast<std::size_t>(i)] = static_cast<uint16_t>(
            2048 + std::lround(900.0 * std::exp(-(i - onset) / 60.0) * std::sin((i - onset) / cycle)));
    return wave;
}

TEST(FrequencyCurve, SideBySideEqualsOnePointAtATime) {
    CSamList section;
    section.m_bShown = true;
    section.m_nSamples = 1024;
    section.m_fSampleInterval = 0.4f;
    // Eleven whole waves (more than one batch), a point without wave, a
    // short wave, and a point whose spectrum line is already chosen.
    for (int i = 0; i < 11; ++i) {
        const auto wave = burst(1024, 2.0 + 0.3 * i, 100 + 7 * i);
        section.AppendNode(std::make_unique<CSamNode>(wave.data(), 1024, 10.0f - i, 10.0f - i, 1.0f,
                                                      1.0f, 0.0f, 100, 100, 100, 110, 0.0f));
    }
    section.AppendNode(std::make_unique<CSamNode>());
    const auto shortWave = burst(300, 3.0, 20);
    section.AppendNode(std::make_unique<CSamNode>(shortWave.data(), 300, -2.0f, -2.0f, 1.0f, 1.0f,
                                                  0.0f, 20, 20, 20, 30, 0.0f));
    section.m_nodes[3]->m_nSpectrumIdx = 40;

    std::vector<float> expected;
    std::vector<int> expectedLines;
    for (const auto& node : section.m_nodes) {
        CSamNode alone(*node);
        alone.m_nSpectrumIdx = node->m_nSpectrumIdx;
        expected.push_back(section.GetMainFrequency(&alone));
        expectedLines.push_back(alone.m_nSpectrumIdx);
    }

    section.BuildFrequencyCurve();
    int length = 0;
    const float* curve = section.GetFrequencyCurve(length);
    ASSERT_NE(curve, nullptr);
    for (int i = 0; i < section.GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(curve[i], expected[static_cast<std::size_t>(i)]);
        EXPECT_EQ(section.m_nodes[static_cast<std::size_t>(i)]->m_nSpectrumIdx,
                  expectedLines[static_cast<std::size_t>(i)]);
    }
    EXPECT_GT(expected[0], 0.0f);
    EXPECT_EQ(expectedLines[3], 40);
}

}  // namespace
