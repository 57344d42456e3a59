// On clean waves the picker must keep every pick it has always given: the
// mends for noisy waves may only change what happens where noise fools a
// rule. Each pile is picked whole and its picks folded into one checksum.
//
// The checksums were taken before the mends for noisy waves. Should an
// intended change move picks on clean waves, print the new values (the
// failure message shows them) and say why in the commit.
#include <gtest/gtest.h>

#include <cstdint>

#include "analysis/auto_pick_section.h"
#include "support/picker_piles.h"
#include "support/pile_builder.h"

namespace {

struct PicksDigest {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    int points = 0;

    void add(int value) {
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= static_cast<std::uint32_t>(value) >> (8 * byte) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
};

PicksDigest PickAll(const testpile::PileSpec& spec) {
    auto pile = testpile::BuildPile(spec);
    pile->header.m_nExpectedFreq = 40;
    PicksDigest digest;
    for (int s = 0; s < pile->sectionCount; ++s) {
        CSamList& section = pile->sections[s];
        AutoPickSection(section, pile->header, 0);
        for (const auto& node : section.m_nodes) {
            digest.add(node->m_nArrival);
            digest.add(node->m_nPeak);
            digest.add(node->m_nPick2);
            ++digest.points;
        }
    }
    return digest;
}

}  // namespace

TEST(PickCleanIdentity, ReferencePileKeepsEveryPick) {
    const PicksDigest digest = PickAll(testpile::ReferencePileSpec(18, 2000, 1024));
    EXPECT_EQ(digest.points, 36000);
    EXPECT_EQ(digest.hash, 8894137705230744659ull);
}

TEST(PickCleanIdentity, CleanAccuracyPilesKeepEveryPick) {
    struct Case {
        testpile::Wavelet wavelet;
        double snr;
        std::uint64_t hash;
    };
    for (const Case c : {Case{testpile::Wavelet::DampedSine, 100, 10323655839656963786ull},
                         Case{testpile::Wavelet::DampedSine, 30, 2618037253791472654ull},
                         Case{testpile::Wavelet::Ricker, 100, 13465670571415020182ull},
                         Case{testpile::Wavelet::Ricker, 30, 10039757263166788234ull}}) {
        SCOPED_TRACE(c.snr);
        const PicksDigest digest = PickAll(testpile::AccuracyPileSpec(c.wavelet, c.snr));
        EXPECT_EQ(digest.points, 1800);
        EXPECT_EQ(digest.hash, c.hash);
    }
}
