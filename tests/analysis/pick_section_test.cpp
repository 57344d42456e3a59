// Picking a whole section on several threads gives exactly what picking the
// points one by one gives, and stores it as the wave-train command expects.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/auto_pick.h"
#include "analysis/auto_pick_section.h"
#include "support/pile_builder.h"

namespace {

// Picks are kept as sample indices, not times. Each entry stands at its point's position in the
// section, so points without a wave need an entry too.
struct Expected {
    int peak, arrival, pick2;
};

// Reads the nodes without changing them. A point without a wave passes its stored picks through,
// which is how the comparison covers placeholders.
std::vector<Expected> OneByOne(const CSamList& section, const PileHeaderRecord& header) {
    std::vector<Expected> out;
    const float dt = section.m_fSampleInterval;
    for (const auto& node : section.m_nodes) {
        if (!node->HasWave()) {
            out.push_back({node->m_nPeak, node->m_nArrival, node->m_nPick2});
            continue;
        }
        int amp, arrival, onset;
        // The sample count is capped by the wave's own buffer, so a header that claims more
        // samples cannot make the picker read past its end.
        AutoPickWave(node->m_pWave.data(), dt, node->m_fDelay, header.m_nExpectedFreq * 1000.0f,
                     &amp, &arrival, &onset, std::min(header.m_nSamples, node->m_pWave.size()));
        // The cast drops the fraction instead of rounding: a quotient of 17.9 becomes sample 17.
        out.push_back({static_cast<int>(amp / dt), static_cast<int>(arrival / dt),
                       static_cast<int>(onset / dt)});
    }
    return out;
}

}  // namespace

TEST(PickSection, ThreadsGiveTheSameAsOneByOne) {
    testpile::PileSpec spec;
    spec.pileLength = 12.0f;
    spec.noiseCounts = 12.0f;
    spec.defects.push_back({4.0f, 5.0f, 0.8f, 14.0f, {}});
    auto pile = testpile::BuildPile(spec);
    pile->header.m_nExpectedFreq = 40;
    CSamList& section = pile->sections[1];
    section.m_nodes[3]->Clear();  // a placeholder point keeps its values
    // Set after Clear(), so the value holds whatever Clear() does to this field.
    section.m_nodes[3]->m_nArrival = 17;

    const std::vector<Expected> expected = OneByOne(section, pile->header);
    for (unsigned threads : {1u, 3u, 8u}) {
        CSamList copy = section;
        AutoPickSection(copy, pile->header, threads);
        for (int i = 0; i < copy.GetCount(); ++i) {
            const CSamNode& node = *copy.m_nodes[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(node.m_nPeak, expected[i].peak);
            EXPECT_EQ(node.m_nArrival, expected[i].arrival);
            EXPECT_EQ(node.m_nPick2, expected[i].pick2);
            if (node.HasWave()) {
                // This test leaves m_bWaveEnhance alone, and the third pick then follows the
                // arrival.
                EXPECT_EQ(node.m_nPick3, node.m_nArrival);
                EXPECT_EQ(node.m_nReadArrival, node.m_nArrival);
                EXPECT_EQ(node.m_nReadPick2, node.m_nPick2);
                EXPECT_EQ(node.m_nReadPeak, node.m_nPeak);
                EXPECT_EQ(node.m_nReadPick3, node.m_nPick3);
            }
        }
        // Checked against the literal as well, because the expected entry was itself read from
        // this node.
        EXPECT_EQ(copy.m_nodes[3]->m_nArrival, 17);
    }
}

TEST(PickSection, WaveEnhanceKeepsThirdPick) {
    testpile::PileSpec spec;
    spec.pileLength = 2.0f;
    auto pile = testpile::BuildPile(spec);
    pile->header.m_nExpectedFreq = 40;
    pile->header.m_bWaveEnhance = 1;
    CSamList& section = pile->sections[0];
    // No pick inside a wave has index -5, so a write to either field shows.
    for (auto& node : section.m_nodes) node->m_nPick3 = node->m_nReadPick3 = -5;
    AutoPickSection(section, pile->header);
    for (const auto& node : section.m_nodes) {
        EXPECT_EQ(node->m_nPick3, -5);
        EXPECT_EQ(node->m_nReadPick3, -5);
        // A tolerance of 0 demands equality: the arrival and its read copy must still agree.
        EXPECT_NEAR(node->m_nArrival, node->m_nReadArrival, 0);
    }
}
