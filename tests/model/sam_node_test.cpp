/*
 * Pins down the ownership rules of a measuring point's samples: buffers share storage until one is
 * written, and a null buffer differs from an empty one. On top of that it checks how a point fills
 * its working, copy and original buffers when constructed, assigned and cleared, and what remains
 * when there is no wave. The ramp gives sample i the value 100 + i, so a misplaced or altered
 * sample shows.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "model/sam_node.h"

namespace {

std::vector<uint16_t> ramp(int count) {
    std::vector<uint16_t> wave(static_cast<std::size_t>(count));
    std::iota(wave.begin(), wave.end(), uint16_t{100});
    return wave;
}

// Nearly every argument has a value of its own, so two swapped fields would show up in the checks.
CSamNode pointFrom(const std::vector<uint16_t>& wave, int count) {
    return CSamNode(wave.data(), count, 12.5f, 12.0f, 0.8f, 2.0f, 10.0f, 40, 41, 42, 45, 90.5f);
}

}  // namespace

// Asking for mutable data is what detaches a shared buffer, so it must come before any write. A
// null pointer gives a null buffer whatever the count, while a valid pointer with count 0 gives an
// empty buffer that is not null.
TEST(WaveBuffer, CopiesOnWriteAndKeepsNullApart) {
    const std::vector<uint16_t> samples = ramp(4);
    WaveBuffer first(samples.data(), 4);
    WaveBuffer second = first;
    EXPECT_TRUE(first.sharesWith(second));
    second.mutableData()[0] = 7;
    EXPECT_FALSE(first.sharesWith(second));
    EXPECT_EQ(first[0], 100);
    EXPECT_EQ(second[0], 7);

    EXPECT_TRUE(WaveBuffer().isNull());
    EXPECT_TRUE(WaveBuffer(nullptr, 4).isNull());
    EXPECT_EQ(WaveBuffer().mutableData(), nullptr);
    const WaveBuffer empty(samples.data(), 0);
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.size(), 0);
}

// The limit is inclusive: 1024 samples are kept, and 1025 are dropped whole, not cut to 1024. A
// point without a wave still has its count, so the count alone does not say whether samples can be
// read.
TEST(SamNode, KeepsWavesUpTo1024Samples) {
    struct Case {
        int count;
        bool passWave;
        bool kept;
    };
    for (const Case c : {Case{512, true, true}, Case{1024, true, true}, Case{1025, true, false},
                         Case{300, false, false}}) {
        SCOPED_TRACE(c.count);
        const std::vector<uint16_t> wave = ramp(c.count);
        const CSamNode node(c.passWave ? wave.data() : nullptr, c.count, 12.5f, 12.0f, 0.8f, 2.0f,
                            10.0f, 40, 41, 42, 45, 90.5f);
        EXPECT_EQ(node.HasWave(), c.kept);
        EXPECT_EQ(node.m_pWaveCopy.isNull(), !c.kept);
        EXPECT_EQ(node.m_pWaveOrig.isNull(), !c.kept);
        if (c.kept) {
            EXPECT_EQ(node.m_pWave.size(), c.count);
        }
        // Every other value is set either way.
        EXPECT_EQ(node.m_nCount, c.count);
        EXPECT_FLOAT_EQ(node.m_fSourDepth, 12.5f);
        EXPECT_EQ(node.m_nPeak, 45);
        EXPECT_EQ(node.m_nSpectrumIdx, -1);
        EXPECT_EQ(node.m_nReadArrival, 40);
        EXPECT_EQ(node.m_nReadPick3, 42);
        EXPECT_FLOAT_EQ(node.m_fReadDelay, 10.0f);
        EXPECT_TRUE(node.m_bAmpFromWave);
    }
}

// Unlike the constructor with values, which starts the spectrum index at -1, the default one
// leaves it at 0.
TEST(SamNode, DefaultPointHasSpectrumIndexZero) {
    const CSamNode node;
    EXPECT_EQ(node.m_nSpectrumIdx, 0);
    EXPECT_FALSE(node.HasWave());
    EXPECT_TRUE(node.m_bAmpFromWave);
}

TEST(SamNode, ThreeBuffersBehaveAsSeparateAllocations) {
    CSamNode node = pointFrom(ramp(8), 8);
    node.m_pWave.mutableData()[3] = 4000;
    EXPECT_EQ(node.m_pWave[3], 4000);
    EXPECT_EQ(node.m_pWaveCopy[3], 103);
    EXPECT_EQ(node.m_pWaveOrig[3], 103);
    node.m_pWaveOrig.mutableData()[0] = 1;
    EXPECT_EQ(node.m_pWaveCopy[0], 100);
}

// The source's other two buffers still hold 102 at index 2, yet the target reads 3000 in all
// three: assignment does not carry the original wave over, whereas copying a CSamList does.
TEST(SamNode, AssignmentTakesTheWorkingWaveIntoAllThreeBuffers) {
    CSamNode source = pointFrom(ramp(8), 8);
    source.m_pWave.mutableData()[2] = 3000;
    source.m_nReadPeak = 7;
    CSamNode target;
    target = source;
    for (const WaveBuffer* buffer : {&target.m_pWave, &target.m_pWaveCopy, &target.m_pWaveOrig})
        EXPECT_EQ((*buffer)[2], 3000);
    EXPECT_EQ(target.m_nReadPeak, 7);
    EXPECT_EQ(target.m_nCount, 8);
    // Writing the target's wave leaves the source alone.
    target.m_pWave.mutableData()[2] = 5;
    EXPECT_EQ(source.m_pWave[2], 3000);

    const CSamNode& itself = target;
    // Assigning a point to itself must not release the wave before reading it; the 5 written above
    // has to survive.
    target = itself;
    EXPECT_EQ(target.m_pWave[2], 5);
}

TEST(SamNode, AssignmentFromAPlaceholderGivesNoWaveButItsValues) {
    const CSamNode placeholder(nullptr, 512, 3.0f, 2.5f, 0.7f, 1.5f, 4.0f, 9, 8, 7, 6, 50.0f);
    CSamNode target = pointFrom(ramp(8), 8);
    target = placeholder;
    EXPECT_FALSE(target.HasWave());
    EXPECT_TRUE(target.m_pWaveOrig.isNull());
    EXPECT_EQ(target.m_nCount, 512);
    EXPECT_FLOAT_EQ(target.m_fDestDepth, 2.5f);
    EXPECT_EQ(target.m_nPick3, 7);
    EXPECT_FLOAT_EQ(target.m_fAmplitude, 50.0f);
}

// The depth kept is m_fSourDepth; m_fDestDepth goes to 0 with the rest. The spectrum index becomes
// 0, not -1, and m_bAmpFromWave returns to true, as in a default point.
TEST(SamNode, ClearKeepsDepthAndDistanceOnly) {
    CSamNode node = pointFrom(ramp(8), 8);
    node.m_fReadFreq = 40.0f;
    node.m_fReadPsd = 3.0f;
    node.m_bAmpFromWave = false;
    node.Clear();
    EXPECT_FALSE(node.HasWave());
    EXPECT_TRUE(node.m_pWaveCopy.isNull());
    EXPECT_FLOAT_EQ(node.m_fSourDepth, 12.5f);
    EXPECT_FLOAT_EQ(node.m_fDistance, 0.8f);
    for (const int value : {node.m_nCount, node.m_nArrival, node.m_nPick2, node.m_nPick3,
                            node.m_nPeak, node.m_nReadArrival, node.m_nReadPick2, node.m_nReadPeak,
                            node.m_nReadPick3, node.m_nSpectrumIdx})
        EXPECT_EQ(value, 0);
    for (const float value : {node.m_fDestDepth, node.m_fGain, node.m_fReadFreq, node.m_fReadPsd,
                              node.m_fAmplitude, node.m_fDelay, node.m_fReadDelay})
        EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(node.m_bAmpFromWave);
}

// Clear does nothing when there is no wave, so it cannot be relied on to reset the values of a
// placeholder.
TEST(SamNode, ClearLeavesAPlaceholderAsItIs) {
    CSamNode placeholder(nullptr, 0, 3.0f, 2.5f, 0.7f, 1.5f, 4.0f, 9, 8, 7, 6, 50.0f);
    placeholder.Clear();
    EXPECT_FLOAT_EQ(placeholder.m_fDestDepth, 2.5f);
    EXPECT_EQ(placeholder.m_nArrival, 9);
    EXPECT_FLOAT_EQ(placeholder.m_fDelay, 4.0f);
}

// An unchanged length shares the storage instead of copying it. Going from 4 to 6 keeps 100 to 103
// and adds 2048, and a null buffer stays null rather than becoming padding.
TEST(WaveBuffer, FittedToCutsOrPadsWithTheZeroLine) {
    const std::vector<uint16_t> samples = ramp(4);
    const WaveBuffer wave(samples.data(), 4);
    EXPECT_TRUE(wave.fittedTo(4).sharesWith(wave));
    const WaveBuffer longer = wave.fittedTo(6);
    ASSERT_EQ(longer.size(), 6);
    EXPECT_EQ(longer[3], 103);
    EXPECT_EQ(longer[4], 2048);
    EXPECT_EQ(wave.fittedTo(2).size(), 2);
    EXPECT_TRUE(WaveBuffer().fittedTo(4).isNull());
}

// Building from a WaveBuffer shares it when the count matches. With a count of 6 for 4 samples,
// the working and original buffers both get the padded length, so size and count agree.
TEST(SamNode, SharedWaveIsFittedToTheCount) {
    const std::vector<uint16_t> samples = ramp(4);
    const WaveBuffer wave(samples.data(), 4);
    const CSamNode same(wave, 4, 1.0f, 1.0f, 0.8f, 1.0f, 0.0f, 0, 0, 0, 0, 0.0f);
    EXPECT_TRUE(same.m_pWave.sharesWith(wave));
    const CSamNode padded(wave, 6, 1.0f, 1.0f, 0.8f, 1.0f, 0.0f, 0, 0, 0, 0, 0.0f);
    ASSERT_EQ(padded.m_pWave.size(), 6);
    EXPECT_EQ(padded.m_pWave[5], 2048);
    EXPECT_EQ(padded.m_pWaveOrig.size(), 6);
}
