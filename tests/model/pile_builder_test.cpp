// The synthetic pile the other tests build on: the truth it reports must be
// what its sections compute.
#include <gtest/gtest.h>

#include <cmath>

#include "support/pile_builder.h"

TEST(PileBuilder, SectionsHoldTheTruthDeepestFirst) {
    testpile::PileSpec spec;
    spec.tubeCount = 4;
    spec.pileLength = 12.0f;
    spec.depthStep = 0.25f;
    spec.topDepth = 0.5f;
    // Spacings are given for the first two sections; the remaining four are expected at 0.8.
    spec.pairSpacing = {0.7f, 0.9f};
    const auto pile = testpile::BuildPile(spec);
    ASSERT_EQ(pile->sectionCount, 6);
    EXPECT_EQ(pile->header.m_nTubeCount, 4);
    EXPECT_FLOAT_EQ(pile->header.m_fPileLength, 12.0f);
    // The section array reaches past sectionCount, and the first unused entry must stay hidden.
    EXPECT_FALSE(pile->sections[6].m_bShown);

    // Pairs run by first tube, then by second: four tubes give 4 * 3 / 2 = 6 sections.
    const int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(s);
        const CSamList& section = pile->sections[s];
        EXPECT_TRUE(section.m_bShown);
        EXPECT_EQ(section.m_nTube1, pairs[s][0]);
        EXPECT_EQ(section.m_nTube2, pairs[s][1]);
        // (12.0 - 0.5) / 0.25 = 46 steps, so 47 points. The check is fatal because the lines below
        // fetch node 46.
        ASSERT_EQ(section.GetCount(), 47);  // 12.0 down to 0.5 every 0.25 m
        EXPECT_EQ(section.m_nLastPoint, 46);
        EXPECT_FLOAT_EQ(section.GetNode(0)->m_fSourDepth, 12.0f);
        EXPECT_FLOAT_EQ(section.GetNode(46)->m_fSourDepth, 0.5f);
        const float spacing = s == 0 ? 0.7f : s == 1 ? 0.9f : 0.8f;
        for (int i = 0; i < section.GetCount(); ++i) {
            const CSamNode* node = section.GetNode(i);
            ASSERT_TRUE(node->HasWave());
            EXPECT_EQ(node->m_nArrival, pile->trueArrival[s][i]);
            // The section's velocity reproduces the sound concrete within a sample.
            EXPECT_NEAR(section.GetVelocity(node), spec.velocity, 0.02f);
            EXPECT_FLOAT_EQ(node->m_fDistance, spacing);
        }
    }
}

TEST(PileBuilder, DefectZonesAreSlowerAndWeaker) {
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 10.0f;
    // From 4 to 5 m the concrete has 0.8 of the sound velocity and loses 12 dB, in section 1
    // alone. Section 0 stays sound and serves as the reference.
    spec.defects = {{4.0f, 5.0f, 0.8f, 12.0f, {1}}};
    const auto pile = testpile::BuildPile(spec);
    const CSamList& sound = pile->sections[0];
    const CSamList& flawed = pile->sections[1];
    const int inZone = 27;  // 10.0 - 27 * 0.2 = 4.6 m
    ASSERT_NEAR(flawed.GetNode(inZone)->m_fSourDepth, 4.6f, 1e-5);
    EXPECT_NEAR(flawed.GetVelocity(flawed.GetNode(inZone)), 0.8f * spec.velocity, 0.02f);
    EXPECT_NEAR(sound.GetVelocity(sound.GetNode(inZone)), spec.velocity, 0.02f);
    // Both amplitudes come from the same depth, so what the two sections have in common cancels
    // out and the zone's loss remains.
    const float loss = sound.GetAmplitudeDb(sound.GetNode(inZone)) -
                       flawed.GetAmplitudeDb(flawed.GetNode(inZone));
    EXPECT_NEAR(loss, 12.0f, 1.5f);
    // Node 10 lies at 10.0 - 10 * 0.2 = 8.0 m, outside the zone, so the same section must show
    // sound velocity there.
    EXPECT_NEAR(flawed.GetVelocity(flawed.GetNode(10)), spec.velocity, 0.02f);
}

TEST(PileBuilder, TheSameSeedGivesTheSameSamples) {
    testpile::PileSpec spec;
    spec.pileLength = 2.0f;
    spec.samples = 512;
    spec.wavelet = testpile::Wavelet::Ricker;
    const auto first = testpile::BuildPile(spec);
    const auto second = testpile::BuildPile(spec);
    // A seed one higher must already change the samples; otherwise the equality of the first two
    // piles would prove little.
    spec.seed += 1;
    const auto other = testpile::BuildPile(spec);
    const CSamNode* a = first->sections[2].GetNode(3);
    const CSamNode* b = second->sections[2].GetNode(3);
    const CSamNode* c = other->sections[2].GetNode(3);
    ASSERT_EQ(a->m_pWave.size(), 512);
    EXPECT_TRUE(std::equal(a->m_pWave.data(), a->m_pWave.data() + 512, b->m_pWave.data()));
    EXPECT_FALSE(std::equal(a->m_pWave.data(), a->m_pWave.data() + 512, c->m_pWave.data()));
}

TEST(PileBuilder, WaveIsQuietBeforeTheOnsetAndPeaksAfterIt) {
    testpile::PileSpec spec;
    // Without noise, the samples ahead of the onset can be compared exactly with the 2048 midline.
    spec.noiseCounts = 0.0f;
    int peak = -1;
    const auto wave = testpile::MakeWave(spec, 300.0, 800.0, 1, &peak);
    ASSERT_EQ(wave.size(), 1024u);
    // The onset sample itself is included, since a sine starts from zero.
    for (int i = 0; i <= 300; ++i) EXPECT_EQ(wave[i], 2048) << i;
    EXPECT_NE(wave[302], 2048);
    // A 40 kHz sine at 0.4 us peaks within a quarter period (6.25 us, 15.6
    // samples), a little earlier for its decay.
    EXPECT_GT(peak, 310);
    // A quarter period after the onset is 300 + 15.6, so the peak can be no later than sample 316.
    EXPECT_LE(peak, 316);
    EXPECT_NEAR(wave[peak] - 2048, 800, 20);
}
