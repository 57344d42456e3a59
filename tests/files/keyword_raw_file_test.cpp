// Raw keyword text files (*.CHT with *.CHD) end to end: synthetic piles
// written and read back, the analysed-range save, the refusal of sections
// 10..17, safe replacement of existing files, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "files/crs_hl_file.h"
#include "platform/messages.h"
#include "support/failing_writes.h"
#include "support/pile_files.h"
#include "support/file_bytes.h"

namespace {

using testfiles::readBytes;
using testfiles::writeBytes;

// The message a read fails with, or "" when it succeeds.
std::string keywordReadFailure(const std::filesystem::path& path) {
    try {
        // The loaded pile is discarded, since only the outcome matters. Exceptions other than
        // FileError are not caught and fail the calling test.
        testpile::ReadKeywordPile(path);
    } catch (const FileError& error) {
        return error.text();
    }
    return {};
}

// A short pile with a defect keeps the files small. The 512 samples are relied on below, both as
// the count read back and in the expected size of the .CHD.
testpile::PileSpec smallSpec(int tubes) {
    testpile::PileSpec spec;
    spec.tubeCount = tubes;
    spec.pileLength = 3.0f;
    spec.topDepth = 0.2f;
    spec.samples = 512;
    spec.defects.push_back({1.0f, 1.6f, 0.8f, 12.0f, {}});
    return spec;
}

// The parameter is the number of tubes.
class RawFileRoundTrip : public testing::TestWithParam<int> {};

// The pile is built, written, read into a fresh object and compared field by field, header first
// and then every section and point. Tolerances follow the decimals in the text: 0.005 is half a
// unit of a figure with two decimals, 0.0005 of one with three and 0.05 of one with one.
TEST_P(RawFileRoundTrip, GivesTheWrittenPileBack) {
    auto pile = testpile::BuildPile(smallSpec(GetParam()));
    PileHeaderRecord& h = pile->header;
    h.m_strSite = "东湖 Bridge";
    h.m_strUnit = "Test Unit";
    h.m_strPerson = "Li Ming";
    h.m_strDate = "2017-10-10";
    h.m_strInstrument = "tkz-mw";
    h.m_bSoftFilter = 1;
    h.m_fTubeVelocity = 5120;
    // Settings are put on sections 0 and 1 only, so the comparison covers changed values beside
    // the ones the builder left. The output state 0 on section 0 shows that an explicit choice is
    // kept and not replaced by 1.
    pile->sections[1].m_fDefect[0] = 1.2f;
    pile->sections[1].m_fDefect[5] = 1.5f;
    pile->sections[0].m_fZeroTime = 3.25f;
    pile->sections[0].m_fLowPass = 20;
    pile->sections[0].m_fHighPass = 30;
    pile->sections[0].m_nOutputState = 0;

    const auto folder = testpile::FreshFolder("roundtrip");
    testpile::WriteKeywordPile(*pile, folder / "p.CHT");
    auto loaded = testpile::ReadKeywordPile(folder / "p.CHT");

    const PileHeaderRecord& r = loaded->header;
    EXPECT_EQ(r.m_strSite, "东湖Bridge");  // blanks go, case stays
    EXPECT_EQ(r.m_strUnit, "TestUnit");
    EXPECT_EQ(r.m_strPerson, "LiMing");
    EXPECT_EQ(r.m_strPileNo, h.m_strPileNo);
    EXPECT_EQ(r.m_strInstrument, "tkz-mw");
    // The tag is what the writer put under SOFT, not a field set above.
    EXPECT_EQ(r.m_strFormatTag, "tkz_crshl__v2.0");
    EXPECT_EQ(r.m_nTubeCount, GetParam());
    EXPECT_EQ(r.m_bSoftFilter, 1);
    EXPECT_EQ(r.m_bWaveEnhance, 0);
    EXPECT_FLOAT_EQ(r.m_fTubeVelocity, 5120);
    EXPECT_NEAR(r.m_fPileLength, h.m_fPileLength, 0.005);
    EXPECT_NEAR(r.m_fPointSpacing, h.m_fPointSpacing, 0.005);
    EXPECT_NEAR(r.m_fSampleInterval, h.m_fSampleInterval, 0.005);
    EXPECT_EQ(r.m_nSamples, 512);
    for (int t = 0; t < GetParam(); ++t) EXPECT_NEAR(r.m_fTubeDepth[t], h.m_fTubeDepth[t], 0.005);

    for (int s = 0; s < kSectionCount; ++s) {
        SCOPED_TRACE(s);
        const CSamList& in = pile->sections[s];
        const CSamList& out = loaded->sections[s];
        // Sections past the pile's own count must come back hidden. A mismatch stops the test
        // because the comparisons that follow assume points on both sides.
        ASSERT_EQ(out.m_bShown, s < pile->sectionCount);
        if (!out.m_bShown) continue;
        EXPECT_EQ(out.m_nTube1, in.m_nTube1);
        EXPECT_EQ(out.m_nTube2, in.m_nTube2);
        EXPECT_NEAR(out.m_fSpacing, in.m_fSpacing, 0.0005);
        EXPECT_FLOAT_EQ(out.m_fGain, in.m_fGain);
        EXPECT_NEAR(out.m_fZeroTime, in.m_fZeroTime, 0.005);
        EXPECT_NEAR(out.m_fDelay, in.m_fDelay, 0.005);
        EXPECT_FLOAT_EQ(out.m_fLowPass, in.m_fLowPass);
        EXPECT_FLOAT_EQ(out.m_fHighPass, in.m_fHighPass);
        // A section never set (-11) is taken into output once it has points.
        const int state = in.m_nOutputState == -11 ? 1 : in.m_nOutputState;
        EXPECT_EQ(out.m_nOutputState, state);
        // The state as read is kept a second time, so directly after loading the two values must
        // be equal.
        EXPECT_EQ(out.m_nReadOutputState, state);
        EXPECT_EQ(out.m_nSamples, 512);
        for (int j = 0; j < 10; ++j) EXPECT_NEAR(out.m_fDefect[j], in.m_fDefect[j], 0.005);
        ASSERT_EQ(out.GetCount(), in.GetCount());
        for (int p = 0; p < in.GetCount(); ++p) {
            SCOPED_TRACE(p);
            const CSamNode& a = *in.m_nodes[p];
            const CSamNode& b = *out.m_nodes[p];
            EXPECT_NEAR(b.m_fSourDepth, a.m_fSourDepth, 0.005);
            EXPECT_NEAR(b.m_fDestDepth, a.m_fDestDepth, 0.005);
            EXPECT_EQ(b.m_nArrival, a.m_nArrival);
            // The text gives one arrival per point, and the second and third picks both start from
            // it.
            EXPECT_EQ(b.m_nPick2, a.m_nArrival);
            EXPECT_EQ(b.m_nPick3, a.m_nArrival);
            EXPECT_EQ(b.m_nPeak, a.m_nPeak);
            EXPECT_NEAR(b.m_fAmplitude, a.m_fAmplitude, 0.05);
            EXPECT_FLOAT_EQ(b.m_fGain, a.m_fGain);
            EXPECT_FLOAT_EQ(b.m_fDelay, a.m_fDelay);
            EXPECT_FLOAT_EQ(b.m_fDistance, out.m_fSpacing);  // raw files carry no span
            EXPECT_TRUE(b.m_bAmpFromWave);
            // Sizes must match before the samples are compared, because std::equal takes the
            // length from the first wave and would read past a shorter second one.
            ASSERT_EQ(b.m_pWave.size(), a.m_pWave.size());
            EXPECT_TRUE(std::equal(a.m_pWave.data(), a.m_pWave.data() + a.m_pWave.size(), b.m_pWave.data()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tubes, RawFileRoundTrip, testing::Values(3, 4, 5));

TEST(RawFile, WritesTheSectionsInOrderWithOneEmptyLineBetween) {
    auto pile = testpile::BuildPile(smallSpec(3));
    const auto folder = testpile::FreshFolder("order");
    testpile::WriteKeywordPile(*pile, folder / "p.CHT");
    const std::string text = readBytes(folder / "p.CHT");
    const char* keywords[] = {"PLTKZ_CrsHlDat_DatFormat:", "PLTKZ_CrsHlDat_PilePipePara:",
                              "PLTKZ_CrsHlDat_Section:", "PLTKZ_CrsHlDat_DefectPara:",
                              "PLTKZ_CrsHlDat_SectionPara:", "PLTKZ_CrsHlDat_RayPara:"};
    EXPECT_TRUE(text.starts_with(keywords[0]));
    size_t previous = 0;
    for (const char* keyword : keywords) {
        SCOPED_TRACE(keyword);
        // The colon is part of each keyword, so searching for "Section:" cannot stop at
        // "SectionPara:".
        const size_t at = text.find(keyword);
        ASSERT_NE(at, std::string::npos);
        EXPECT_GE(at, previous);
        if (at != 0) {
            // The four bytes before a keyword are the end of the last line and one empty line. The
            // next check looks two bytes further back, where a third CR LF would mean a second
            // empty line. The first keyword is at offset 0 and has nothing before it to inspect.
            EXPECT_EQ(text.substr(at - 4, 4), "\r\n\r\n");
            EXPECT_NE(text.substr(at - 6, 2), "\r\n");
        }
        previous = at;
    }
    // The file closes under the same rule: one empty line after the last section, and no more.
    EXPECT_TRUE(text.ends_with("\r\n\r\n"));
    EXPECT_FALSE(text.ends_with("\r\n\r\n\r\n"));
    // The companion holds the waves of every row, nothing else.
    int points = 0;
    for (int s = 0; s < pile->sectionCount; ++s) points += pile->sections[s].GetCount();
    // Each sample takes two bytes, so a point adds 512 * 2 = 1024 bytes and there is no room for a
    // header or separator.
    EXPECT_EQ(readBytes(folder / "p.CHD").size(), static_cast<size_t>(points) * 512 * 2);
}

// Sections 0 and 1 are hidden, so section 2 supplies the length. Its range covers all its points,
// from the top depth of 0.6 down to 24.6, which gives 24.6 - 0.6 = 24.0.
TEST(RawFile, RangeOnlyTakesThePileLengthFromTheFirstShownSection) {
    testpile::PileSpec spec = smallSpec(3);
    spec.pileLength = 24.6f;
    spec.topDepth = 0.6f;
    auto pile = testpile::BuildPile(spec);
    pile->sections[0].m_bShown = false;
    pile->sections[1].m_bShown = false;
    pile->sections[2].m_nFirstPoint = 0;
    pile->sections[2].m_nLastPoint = pile->sections[2].GetCount() - 1;
    const PileHeaderRecord before = pile->header;

    const auto folder = testpile::FreshFolder("range");
    testpile::WriteKeywordPile(*pile, folder / "p.CHT", 1);
    // The shortened length belongs to the file only; the header in memory must be the same after
    // the save as before it.
    EXPECT_EQ(pile->header, before);
    auto loaded = testpile::ReadKeywordPile(folder / "p.CHT");
    EXPECT_NEAR(loaded->header.m_fPileLength, 24.0f, 0.005);
    // The tube depths are written with the shortened length too, not only the pile length.
    for (int t = 0; t < 3; ++t) EXPECT_NEAR(loaded->header.m_fTubeDepth[t], 24.0f, 0.005);

    // The same pile saved with 0 keeps the full 24.6, so the difference comes from the last
    // argument alone.
    testpile::WriteKeywordPile(*pile, folder / "q.CHT", 0);
    auto whole = testpile::ReadKeywordPile(folder / "q.CHT");
    EXPECT_NEAR(whole->header.m_fPileLength, 24.6f, 0.005);

    // A section without an analysed range leaves the header's length.
    pile->sections[2].m_nFirstPoint = pile->sections[2].m_nLastPoint = -1;
    testpile::WriteKeywordPile(*pile, folder / "r.CHT", 1);
    EXPECT_NEAR(testpile::ReadKeywordPile(folder / "r.CHT")->header.m_fPileLength, 24.6f, 0.005);
}

TEST(RawFile, RefusesDataInSectionsBeyondTenAndLeavesNoFile) {
    auto pile = testpile::BuildPile(smallSpec(3));
    // Section 12 gets real points by copying section 0, since being shown is not enough to cause
    // the refusal.
    pile->sections[12] = pile->sections[0];
    pile->sections[12].m_bShown = true;
    const auto folder = testpile::FreshFolder("beyond");
    try {
        testpile::WriteKeywordPile(*pile, folder / "p.CHT");
        FAIL() << "saved";
    } catch (const FileError& error) {
        EXPECT_EQ(error.text(), msg::kKeywordTextHoldsTen);
    }
    // The refusal must leave neither a partial text, nor a companion, nor a temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // A shown section 10..17 without points is no data and does not block.
    pile->sections[12].FreeAll();
    EXPECT_NO_THROW(testpile::WriteKeywordPile(*pile, folder / "p.CHT"));
}

TEST(RawFile, AFailedSaveLeavesTheOldFilesAndNoTemporaries) {
    auto pile = testpile::BuildPile(smallSpec(3));
    const auto folder = testpile::FreshFolder("failing");
    writeBytes(folder / "p.CHT", "old text");
    // The obstacle is on the companion's side, so the save fails on the .CHD. The old .CHT must
    // still be intact then, which means it may not be replaced before the companion is known to
    // work.
    std::filesystem::create_directory(folder / "p.CHD");  // cannot be replaced by a file
    try {
        testpile::WriteKeywordPile(*pile, folder / "p.CHT");
        FAIL() << "saved";
    } catch (const FileError& error) {
        EXPECT_EQ(error.text(), testpile::SaidFailure(msg::kCreateChdFailed, folder / "p.CHD",
                                                      "同名的文件夹占据了它的位置"));
    }
    EXPECT_EQ(readBytes(folder / "p.CHT"), "old text");
    // Exactly two entries may remain, the old text and the folder; a leftover temporary would make
    // it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);

    try {
        // Here the parent of the target is the regular file p.CHT, so the text file cannot be
        // created and the message names the .CHT instead of the .CHD.
        testpile::WriteKeywordPile(*pile, folder / "p.CHT" / "x.CHT");  // a file is no folder
        FAIL() << "saved";
    } catch (const FileError& error) {
        EXPECT_EQ(error.text(), testpile::SaidFailure(msg::kCreateChtFailed,
                                                      folder / "p.CHT" / "x.CHT",
                                                      "路径中有一级是文件，不是文件夹"));
    }
}

TEST(RawFile, LowerCaseExtensionsWorkWithALowerCaseCompanion) {
    auto pile = testpile::BuildPile(smallSpec(3));
    const auto folder = testpile::FreshFolder("lower");
    testpile::WriteKeywordPile(*pile, folder / "p.cht");
    // The companion's extension follows the case of the text's. On a case-sensitive file system
    // p.CHD would not satisfy this check.
    EXPECT_TRUE(std::filesystem::exists(folder / "p.chd"));
    EXPECT_EQ(testpile::ReadKeywordPile(folder / "p.cht")->sections[2].GetCount(),
              pile->sections[2].GetCount());
}

// Every cut of a file and random damage end in a clear message or a read
// that keeps within the bytes present (the sanitizer run checks the rest).
TEST(RawFile, SurvivesTruncationAndCorruption) {
    testpile::PileSpec spec = smallSpec(3);
    // A one metre pile keeps the text short, because the loops below write and read the files many
    // times.
    spec.pileLength = 1.0f;
    auto pile = testpile::BuildPile(spec);
    const auto folder = testpile::FreshFolder("damage");
    testpile::WriteKeywordPile(*pile, folder / "good.CHT");
    const std::string text = readBytes(folder / "good.CHT");
    const std::string waves = readBytes(folder / "good.CHD");

    const std::filesystem::path cht = folder / "p.CHT";
    const std::filesystem::path chd = folder / "p.CHD";
    writeBytes(chd, waves);
    // The step of 97 bytes makes the cuts fall at varying places within lines. The companion stays
    // whole, so only the text is at fault. A fixed message is required for the empty file alone;
    // other cuts may fail with a FileError or read what is there.
    for (size_t cut = 0; cut < text.size(); cut += 97) {
        SCOPED_TRACE(cut);
        writeBytes(cht, text.substr(0, cut));
        const std::string failure = keywordReadFailure(cht);
        if (cut == 0) {
            EXPECT_EQ(failure, msg::kFileSizeBad);
        }
    }
    // The full text goes back first, so that the next loop varies the waves alone.
    writeBytes(cht, text);
    // Cut 0 is included, so even an empty companion must read without a message. The step is odd
    // and splits samples: 1531 bytes are one wave of 1024 bytes, 253 samples of the next and a
    // single byte.
    for (size_t cut = 0; cut < waves.size(); cut += 1531) {
        writeBytes(chd, waves.substr(0, cut));
        EXPECT_EQ(keywordReadFailure(cht), "");  // short waves are completed with the zero line
    }
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        // Each round starts from the intact text, so damage does not add up. At most 40 bytes
        // differ, since a position can be drawn twice. The companion still holds the last
        // shortened waves from the loop above.
        std::string damaged = text;
        for (int k = 0; k < 40; ++k)
            damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
        writeBytes(cht, damaged);
        // The outcome is deliberately not compared, as damaged text may still be readable. What
        // counts is that nothing but a FileError is thrown.
        keywordReadFailure(cht);
    }
    std::filesystem::remove(chd);
    // The text is restored so that the absent companion is the only reason left for the failure.
    writeBytes(cht, text);
    EXPECT_EQ(keywordReadFailure(cht), "找不到与之配套的波形文件“p.CHD”，无法读取！");
}

}  // namespace
