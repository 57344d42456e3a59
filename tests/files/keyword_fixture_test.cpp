// The writer against a raw keyword file laid out by hand (see
// tests/tools/keyword_fixture.py, which also says how to refresh it), and the
// reader on those independent bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "files/crs_hl_file.h"
#include "support/pile_files.h"
#include "support/file_bytes.h"

namespace {

using testfiles::readBytes;

// The header, the generated waves and the final wave comparison share this count. The comparison
// reads this many values from both sides, so neither wave may be shorter.
constexpr int kSamples = 512;

const std::filesystem::path kFixture = std::filesystem::path(VELTOR_TEST_DATA) / "keyword" / "small.CHT";

// The pile of the fixture script.
std::unique_ptr<testpile::LoadedPile> fixturePile() {
    auto pile = std::make_unique<testpile::LoadedPile>();
    PileHeaderRecord& h = pile->header;
    h.m_strSite = "测试工地 A";
    h.m_strDate = "2017-10-10";
    h.m_strUnit = "Unit";
    h.m_strPerson = "Li";
    h.m_strInstrument = "tkz-mw";
    h.m_strPileNo = "P-1";
    h.m_strSerialNo = "SN1";
    h.m_strDeviceNo = "D2";
    h.m_fLongitude = 114.5f;
    h.m_fLatitude = 30.25f;
    h.m_bSoftFilter = 1;
    h.m_bWaveEnhance = 0;
    h.m_fDiameter = 1500.0f;
    h.m_fPileLength = 2.0f;
    h.m_fPileL = 0;
    h.m_fTubeVelocity = 5120;
    h.m_fTubeOuterDia = 57;
    h.m_fTubeInnerDia = 50;
    h.m_fSensorDia = 35;
    h.m_nAzimuth = 15;
    h.m_nTubeCount = 2;
    // Two tubes are in use, so the last three places stay zero.
    h.m_fTubeDepth = {2.0f, 1.75f, 0, 0, 0};
    h.m_fPointSpacing = 0.25f;
    h.m_nSamples = kSamples;

    CSamList& s = pile->sections[0];
    s.m_bShown = true;
    s.m_nTube1 = 0;
    s.m_nTube2 = 1;
    s.m_fSpacing = 0.75f;
    s.m_fGain = 2;
    s.m_fZeroTime = 1.5f;
    s.m_fSampleInterval = 0.5f;
    s.m_fDelay = 8;
    s.m_fLowPass = 20;
    s.m_fHighPass = 30;
    s.m_nOutputState = 1;
    s.m_fDefect[0] = 0.5f;
    s.m_fDefect[5] = 0.75f;
    const float depths[] = {2.0f, 1.75f, 1.5f};
    for (int k = 0; k < 3; ++k) {
        std::vector<uint16_t> wave(kSamples);
        // The values wrap within 0..4095: at k = 0 sample 110 is 4070 and sample 111 is 4107 %
        // 4096 = 11. The k term gives each depth its own wave (k = 1 starts at 101), so rows
        // written in the wrong order change the bytes.
        for (int i = 0; i < kSamples; ++i) wave[i] = static_cast<uint16_t>((i * 37 + k * 101) % 4096);
        s.AddPoint(wave.data(), kSamples, depths[k], depths[k], 0.75f, 2, 8, 18.0f + 0.5f * k, 18.0f + 0.5f * k,
                   23.0f + 0.5f * k, 80.5f);
    }
    return pile;
}

TEST(KeywordFixture, TheWriterReproducesTheHandLaidFile) {
    auto pile = fixturePile();
    const auto folder = testpile::FreshFolder("fixture");
    CCrsHlFile file((folder / "small.CHT").string());
    file.SaveTextDataFile(pile->pointers(), pile->header, 0);
    // Whole files are compared byte by byte, so padding, line ends and the GBK text count as much
    // as the figures. One save call has to produce both the text and its .CHD companion.
    EXPECT_EQ(readBytes(folder / "small.CHT"), readBytes(kFixture));
    EXPECT_EQ(readBytes(folder / "small.CHD"), readBytes(std::filesystem::path(kFixture).replace_extension(".CHD")));
}

TEST(KeywordFixture, TheReaderReadsTheHandLaidFile) {
    const auto expected = fixturePile();
    const auto read = testpile::ReadKeywordPile(kFixture);
    // Blanks inside a text do not survive reading: the site set as "测试工地 A" comes back without its
    // space.
    EXPECT_EQ(read->header.m_strSite, "测试工地A");
    EXPECT_EQ(read->header.m_nTubeCount, 2);
    EXPECT_EQ(read->header.m_fDiameter, 1500.0f);  // "PILED   m:    1.50"
    EXPECT_FLOAT_EQ(read->header.m_fTubeDepth[1], 1.75f);
    // The serial number comes back in lower case although the pile was given "SN1", while the site
    // above keeps its capital A.
    EXPECT_EQ(read->header.m_strSerialNo, "sn1");
    EXPECT_FLOAT_EQ(read->header.m_fLongitude, 114.5f);
    EXPECT_EQ(read->header.m_bSoftFilter, 1);
    const CSamList& s = read->sections[0];
    EXPECT_TRUE(s.m_bShown);
    EXPECT_EQ(s.m_nTube2, 1);
    EXPECT_FLOAT_EQ(s.m_fZeroTime, 1.5f);
    EXPECT_FLOAT_EQ(s.m_fDefect[5], 0.75f);
    // The loop below indexes three nodes, so a wrong count has to stop the test here.
    ASSERT_EQ(s.GetCount(), 3);
    for (int k = 0; k < 3; ++k) {
        // Arrival and peak are not set by hand in the fixture; the expected values are those the
        // in-memory pile holds after AddPoint, and the reader must reach the same ones.
        const CSamNode& a = *expected->sections[0].m_nodes[k];
        const CSamNode& b = *s.m_nodes[k];
        EXPECT_EQ(b.m_nArrival, a.m_nArrival);
        EXPECT_EQ(b.m_nPeak, a.m_nPeak);
        EXPECT_FLOAT_EQ(b.m_fSourDepth, a.m_fSourDepth);
        EXPECT_TRUE(std::equal(a.m_pWave.data(), a.m_pWave.data() + kSamples, b.m_pWave.data()));
    }
    // Section 0 alone was filled, so a shown section anywhere else would mean the reader took rows
    // that are not in the file.
    for (int i = 1; i < kSectionCount; ++i) EXPECT_FALSE(read->sections[i].m_bShown) << i;
}

}  // namespace
