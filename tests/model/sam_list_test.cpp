/*
 * Checks how a measured section stores its points and derives numbers from them, with expected
 * values worked out by hand from small flat waves. Points are either handed to a section, which
 * then owns them and widens its analysed range, or passed loose to a getter that takes the
 * interval, delay or divisor from the section. Later tests copy a whole section and check which
 * fields, curves and waves come across. A sample of 2048 is the zero line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/sam_list.h"
#include "support/pile_builder.h"

namespace {

// A point with a flat wave of `count` samples at `value`, the peak at 5.
std::unique_ptr<CSamNode> flatPoint(float depth, int count, uint16_t value, float gain = 1.0f) {
    // The vector dies on return, so the node must hold its own samples. After the wave come two
    // depths, distance, gain, delay, arrival, two picks, peak and stored amplitude.
    const std::vector<uint16_t> wave(static_cast<std::size_t>(count), value);
    return std::make_unique<CSamNode>(wave.data(), count, depth, depth, 0.8f, gain, 0.0f, 10, 10,
                                      10, 5, 0.0f);
}

std::unique_ptr<CSamNode> emptyPointAt(float depth) {
    return std::make_unique<CSamNode>(nullptr, 0, depth, depth, 0.8f, 1.0f, 0.0f, 0, 0, 0, 0, 0.0f);
}

}  // namespace

// GetNode pulls the index into range, so with three points -5 gives the first and 6 the last,
// while NodeAt returns null outside 0..2. Callers of GetNode still have to handle null for an
// empty section.
TEST(SamList, GetNodeClampsAndIsNullOnlyWhenEmpty) {
    CSamList section;
    EXPECT_EQ(section.GetNode(0), nullptr);
    for (float depth : {3.0f, 2.0f, 1.0f}) section.AppendNode(flatPoint(depth, 16, 2048));
    EXPECT_EQ(section.GetNode(-5), section.m_nodes.front().get());
    EXPECT_EQ(section.GetNode(3 + 3), section.m_nodes.back().get());
    EXPECT_EQ(section.NodeAt(-1), nullptr);
    EXPECT_EQ(section.NodeAt(3), nullptr);
    EXPECT_EQ(section.NodeAt(1), section.m_nodes[1].get());
}

TEST(SamList, AppendNodeGrowsTheAnalysedRange) {
    CSamList section;
    section.AppendNode(flatPoint(2.0f, 16, 2048));
    EXPECT_EQ(section.m_nFirstPoint, 0);
    EXPECT_EQ(section.m_nLastPoint, 0);
    section.AppendNode(flatPoint(1.0f, 16, 2048));
    EXPECT_EQ(section.m_nFirstPoint, 0);
    EXPECT_EQ(section.m_nLastPoint, 1);
}

// The quotient is (time - delay) / interval, and it moves up only when its fraction exceeds one
// half. Negative quotients are just truncated, so the rounding is not symmetric around zero.
TEST(SamList, TimeToIndexRoundsHalvesDownAndGuardsTheInterval) {
    struct Case {
        float interval, time, delay, sectionDelay;
        int index;
    };
    // In the row with a given delay of 2, the section's own 10 would lead to (30 - 10) / 4 = 5, so
    // 7 shows which one was used. A negative interval still divides: 30 / -4 = -7.5 becomes -7.
    // The last row's 2.5e12 does not fit an int and yields 0.
    const Case cases[] = {
        {4.0f, 30.0f, 0.0f, 0.0f, 7},           // 7.5 goes down
        {4.0f, 31.0f, 0.0f, 0.0f, 8},           // 7.75
        {4.0f, -10.0f, 0.0f, 0.0f, -2},         // -2.5 truncated toward zero
        {4.0f, -11.0f, 0.0f, 0.0f, -2},         // -2.75 truncated toward zero
        {4.0f, 30.0f, kSectionDelay, 2.0f, 7},  // (30 - 2) / 4
        {4.0f, 30.0f, 2.0f, 10.0f, 7},          // the given delay wins
        {0.000001f, 30.0f, 0.0f, 0.0f, 0},      // no usable interval
        {0.0f, 30.0f, 0.0f, 0.0f, 0},
        {-4.0f, 30.0f, 0.0f, 0.0f, -7},
        {0.4f, 1e12f, 0.0f, 0.0f, 0},           // far past any wave: no overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.time << " " << c.delay);
        CSamList section;
        section.m_fSampleInterval = c.interval;
        section.m_fDelay = c.sectionDelay;
        EXPECT_EQ(section.TimeToIndex(c.time, c.delay), c.index);
    }
}

// With a delay of 2 and an interval of 0.5, the time 12 becomes (12 - 2) / 0.5 = 20, and 14 and 16
// become 24 and 28. Pick 3 starts out equal to the arrival index.
TEST(SamList, AddPointConvertsTimesToIndices) {
    CSamList section;
    section.m_fSampleInterval = 0.5f;
    const std::vector<uint16_t> wave(64, 2048);
    section.AddPoint(wave.data(), 64, 5.0f, 5.0f, 0.8f, 1.0f, 2.0f, 12.0f, 14.0f, 16.0f, 80.0f);
    const CSamNode* node = section.GetNode(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_nArrival, 20);
    EXPECT_EQ(node->m_nPick3, 20);
    EXPECT_EQ(node->m_nPick2, 24);
    EXPECT_EQ(node->m_nPeak, 28);
    EXPECT_EQ(section.m_nLastPoint, 0);
}

// Arrival time is index * interval + delay: 450 * 0.4 + 10 = 190. Velocity is distance over that
// time, times 1000, about 4.21 here. When the time is 0 the velocity is 0, not a division by zero.
TEST(SamList, ArrivalTimeAndVelocity) {
    CSamList section;
    section.m_fSampleInterval = 0.4f;
    auto node = flatPoint(5.0f, 64, 2048);
    node->m_nArrival = 450;
    node->m_fDelay = 10.0f;
    EXPECT_FLOAT_EQ(section.GetArrivalTime(node.get()), 190.0f);
    EXPECT_NEAR(section.GetVelocity(node.get()), 0.8f / 190.0f * 1000.0f, 1e-5);

    node->m_nArrival = 0;
    node->m_fDelay = 0.0f;
    EXPECT_EQ(section.GetVelocity(node.get()), 0.0f);
    EXPECT_EQ(section.GetArrivalTime(emptyPointAt(1.0f).get()), 0.0f);
    EXPECT_EQ(section.GetVelocity(nullptr), 0.0f);
}

// Millivolts are (sample - 2048) * 1000 / 1024, divided by the gain and, when switched on, by the
// divisor: 1024 at gain 2 gives -1000 / 2 = -500. Decibels use the magnitude against 2.5e-5 mV: 20
// * log10(1000 / 2.5e-5) = 152.04.
TEST(SamList, SampleMillivoltsAndDecibels) {
    struct Case {
        uint16_t sample;
        float gain;
        int divisorOn;
        float divisor;
        float millivolts;
        float decibels;
    };
    const Case cases[] = {
        {2048, 1.0f, 0, 1.0f, 0.0f, 0.0f},
        {3072, 1.0f, 0, 1.0f, 1000.0f, 152.0412f},
        {3072, 1.0f, 1, 2.0f, 500.0f, 146.0206f},
        {1024, 2.0f, 0, 1.0f, -500.0f, 146.0206f},
        {3072, 0.0f, 0, 1.0f, 2.5e-5f, 0.0f},  // zero gain: the 0 dB fallback
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sample << " gain " << c.gain << " div " << c.divisor);
        CSamList section;
        section.m_bAmpDivisor = c.divisorOn;
        section.m_fAmpDivisor = c.divisor;
        const auto node = flatPoint(1.0f, 512, c.sample, c.gain);
        EXPECT_NEAR(section.GetSampleMillivolts(node.get(), 5), c.millivolts,
                    std::fabs(c.millivolts) * 1e-6 + 1e-9);
        EXPECT_NEAR(section.GetAmplitudeDb(node.get()), c.decibels, 1e-3);
    }
}

// The fallbacks differ: GetSampleMillivolts gives 2.5e-5, the 0 dB reference, while
// GetSampleValue, which finds the point by index, gives 0.001 and does not clamp a bad point index
// as GetNode does.
TEST(SamList, SampleFallbacksOutsideTheWave) {
    CSamList section;
    section.m_nSamples = 512;
    section.AppendNode(flatPoint(1.0f, 512, 3072));
    const CSamNode* node = section.GetNode(0);
    EXPECT_FLOAT_EQ(section.GetSampleMillivolts(node, 512), 2.5e-5f);
    EXPECT_FLOAT_EQ(section.GetSampleMillivolts(node, -1), 2.5e-5f);
    EXPECT_FLOAT_EQ(section.GetSampleMillivolts(nullptr, 0), 2.5e-5f);
    EXPECT_FLOAT_EQ(section.GetSampleValue(0, 3), 1000.0f);
    EXPECT_FLOAT_EQ(section.GetSampleValue(1, 3), 0.001f);
    EXPECT_FLOAT_EQ(section.GetSampleValue(-1, 3), 0.001f);
    EXPECT_FLOAT_EQ(section.GetSampleValue(0, 600), 0.001f);

    // A point shorter than the section's samples per wave is read only
    // within its own samples.
    section.AppendNode(flatPoint(0.5f, 100, 3072));
    EXPECT_FLOAT_EQ(section.GetSampleMillivolts(section.GetNode(1), 200), 2.5e-5f);
}

// With m_bAmpFromWave off, the stored 88 replaces the computed level at sample 5, the peak; sample
// 6 still comes from the wave, 1000 mV giving 152.04 dB.
TEST(SamList, StoredAmplitudeIsUsedOnlyAtThePeak) {
    CSamList section;
    auto node = flatPoint(1.0f, 512, 3072);
    node->m_bAmpFromWave = false;
    node->m_fAmplitude = 88.0f;
    EXPECT_FLOAT_EQ(section.GetAmplitudeDb(node.get()), 88.0f);
    EXPECT_FLOAT_EQ(section.GetAmplitudeDbAt(node.get(), 5), 88.0f);
    EXPECT_NEAR(section.GetAmplitudeDbAt(node.get(), 6), 152.0412f, 1e-3);
    EXPECT_EQ(section.GetAmplitudeDb(nullptr), 0.0f);
    EXPECT_NEAR(section.GetAmplitudeDb(emptyPointAt(1.0f).get()), 0.0f, 1e-5);
}

TEST(SamList, MainFrequencyOfA40kHzBurstAndItsSpectrumLine) {
    testpile::PileSpec spec;
    spec.tubeCount = 2;
    spec.pileLength = 1.0f;
    spec.topDepth = 1.0f;
    spec.samples = 512;
    spec.spacing = 0.4f;  // the burst near the middle of the 512 samples
    spec.noiseCounts = 0.0f;
    const auto pile = testpile::BuildPile(spec);
    CSamList& section = pile->sections[0];
    CSamNode* node = section.GetNode(0);
    ASSERT_TRUE(node && node->HasWave());
    EXPECT_EQ(node->m_nSpectrumIdx, -1);
    // This getter changes the point: the first call stores the spectrum line it found in
    // m_nSpectrumIdx, where -1 meant none yet.
    const float kHz = section.GetMainFrequency(node);
    EXPECT_NEAR(kHz, 40.0f, 5.0f);
    EXPECT_GT(node->m_nSpectrumIdx, 0);
    // The stored line is used from then on.
    EXPECT_FLOAT_EQ(section.GetMainFrequency(node), kHz);

    EXPECT_EQ(section.GetMainFrequency(emptyPointAt(1.0f).get()), 0.0f);
    // The node already has its line, but turning a line into a frequency needs the interval, so
    // the result is 0 again.
    section.m_fSampleInterval = 0.0f;
    EXPECT_EQ(section.GetMainFrequency(node), 0.0f);
}

// A single point leaves the copy without curves even though the source has them allocated, so
// readers of a copy must allow for empty curves.
TEST(SamList, CopyOfOnePointHasNoCurves) {
    CSamList source;
    source.AppendNode(flatPoint(1.0f, 512, 2048));
    source.ReallocCurves();
    ASSERT_FALSE(source.m_pSpeedCurve.empty());
    const CSamList copy(source);
    EXPECT_TRUE(copy.m_pSpeedCurve.empty());
    EXPECT_TRUE(copy.m_pPsdCurve.empty());
}

TEST(SamList, CopyTakesFieldsCurvesAndPoints) {
    CSamList source;
    source.m_nTube2 = 2;
    source.m_fSpacing = 0.75f;
    source.m_fDefect[3] = 4.5f;
    source.m_fSpeedCritical = 3.6f;
    source.m_fSampleInterval = 0.5f;
    for (float depth : {3.0f, 2.0f, 1.0f}) source.AppendNode(flatPoint(depth, 512, 3000));
    // Appending has set the range to 0..2, so the start is narrowed only now; the copy must keep
    // 1..2 while taking over its points.
    source.m_nFirstPoint = 1;
    source.BuildTimeCurve();
    source.BuildDepthCurve();
    source.m_pTimeCurve[5] = 99.0f;  // past the points: not copied
    CSamNode& from = *source.m_nodes[1];
    from.m_nReadPick3 = 77;
    from.m_nReadPeak = 66;
    from.m_fReadFreq = 41.0f;
    from.m_fReadDelay = 3.0f;
    from.m_nSpectrumIdx = 12;
    from.m_pWaveOrig.mutableData()[0] = 100;

    const CSamList copy(source);
    EXPECT_EQ(copy.m_nTube2, 2);
    EXPECT_FLOAT_EQ(copy.m_fDefect[3], 4.5f);
    EXPECT_FLOAT_EQ(copy.m_fSpeedCritical, 3.6f);
    EXPECT_EQ(copy.m_nFirstPoint, 1);
    EXPECT_EQ(copy.m_nLastPoint, 2);
    EXPECT_EQ(copy.m_pTimeCurve.size(), 6u);
    EXPECT_EQ(copy.m_pTimeCurve[5], 0.0f);
    EXPECT_FLOAT_EQ(copy.m_pDepthCurve[2], 1.0f);
    EXPECT_TRUE(copy.m_pAmpCurve.empty());

    const CSamNode& to = *copy.m_nodes[1];
    EXPECT_EQ(to.m_nReadPick3, to.m_nPick3);  // the reference is not copied
    EXPECT_EQ(to.m_nReadPeak, 66);
    EXPECT_EQ(to.m_fReadFreq, 0.0f);
    EXPECT_FLOAT_EQ(to.m_fReadDelay, to.m_fDelay);
    EXPECT_EQ(to.m_nSpectrumIdx, 12);
    EXPECT_EQ(to.m_pWaveOrig[0], 100);
    EXPECT_EQ(to.m_pWave[0], 3000);
    // Waves are shared until written, then each copy is on its own.
    EXPECT_TRUE(to.m_pWave.sharesWith(from.m_pWave));
    // The copy is const, but its nodes are reached through pointers that do not pass constness on,
    // so this write compiles; it must detach the copy's buffer alone.
    copy.m_nodes[1]->m_pWave.mutableData()[1] = 1;
    EXPECT_EQ(from.m_pWave[1], 3000);
}

TEST(SamList, CopyReadsNoMoreThanEachPointHolds) {
    // Points shorter than the section's samples per wave and placeholders
    // without waves: the copy takes what exists and pads with the zero line.
    CSamList source;
    // The section's 1024 sets the length of the copied waves, so the 100-sample point keeps
    // indices 0 to 99, reads 2048 at 100 and gets a count of 1024. Its missing original becomes a
    // full-length buffer too.
    source.m_nSamples = 1024;
    source.AppendNode(flatPoint(3.0f, 100, 3000));
    source.AppendNode(emptyPointAt(2.0f));
    source.AppendNode(flatPoint(1.0f, 1024, 2500));
    source.m_nodes[0]->m_pWaveOrig = WaveBuffer();  // an original lost somewhere

    const CSamList copy(source);
    ASSERT_EQ(copy.GetCount(), 3);
    const CSamNode& shortPoint = *copy.m_nodes[0];
    ASSERT_EQ(shortPoint.m_pWave.size(), 1024);
    EXPECT_EQ(shortPoint.m_pWave[99], 3000);
    EXPECT_EQ(shortPoint.m_pWave[100], 2048);
    EXPECT_EQ(shortPoint.m_pWaveOrig.size(), 1024);
    EXPECT_EQ(shortPoint.m_nCount, 1024);
    EXPECT_FALSE(copy.m_nodes[1]->HasWave());
    EXPECT_TRUE(copy.m_nodes[1]->m_pWaveOrig.isNull());
    EXPECT_EQ(copy.m_nodes[2]->m_pWave[1023], 2500);

    // A section that asks for more than a point may keep gives no waves.
    source.m_nSamples = 2048;
    const CSamList tooLong(source);
    EXPECT_FALSE(tooLong.m_nodes[2]->HasWave());
    // The count still records the requested 2048, so a positive count does not prove there are
    // samples; ask HasWave.
    EXPECT_EQ(tooLong.m_nodes[2]->m_nCount, 2048);
}

TEST(SamList, FreeAllDropsPointsAndCurves) {
    CSamList section;
    section.AppendNode(flatPoint(2.0f, 16, 2048));
    section.AppendNode(flatPoint(1.0f, 16, 2048));
    section.ReallocCurves();
    section.FreeAll();
    EXPECT_EQ(section.GetCount(), 0);
    int length = -1;
    EXPECT_EQ(section.GetTimeCurve(length), nullptr);
    EXPECT_EQ(length, 0);
}
