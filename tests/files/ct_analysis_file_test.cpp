// The CT analysis file of a generated CT pile: its head, the offsets and
// lengths of its six sections, the records of present straight sections,
// the ray rows with their related oblique sections, and a failed write.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>

#include "analysis/standard_classes.h"
#include "files/crs_hl_file.h"
#include "files/ct_analysis_file.h"
#include "model/section_names.h"
#include "platform/messages.h"
#include "support/failing_writes.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"

namespace {

using testpile::BuiltPile;

// Tube pairs 1-2, 1-3, 1-4, 2-3, 2-4, 3-4 (0-based).
constexpr std::pair<int, int> kPairTubes[6] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

// A CT pile: 18 sections, each on the tubes of its pair, the oblique ones
// with a height difference; curves built as opening builds them.
std::unique_ptr<BuiltPile> CtPile() {
    testpile::PileSpec spec;
    spec.tubeCount = 4;
    spec.samples = 512;
    spec.pileLength = 4.0f;
    spec.topDepth = 0.2f;
    spec.pairs.resize(kSectionCount);
    // Each tube pair owns three slots: index 0 is the straight section, 1 and 2 are the oblique
    // ones. Six pairs of three fill all 18 sections.
    for (int j = 0; j < 6; ++j)
        for (int slot : kTubePairSections[j]) spec.pairs[slot] = kPairTubes[j];
    auto pile = testpile::BuildPile(spec);
    pile->header.m_strModel = "TKZ-MWCT";
    for (int j = 0; j < 6; ++j) {
        // The two oblique sections of a pair get opposite signs, which lets a test tell a stored
        // magnitude from the signed value.
        pile->sections[kTubePairSections[j][1]].m_fHeightDiff = 0.5f;
        pile->sections[kTubePairSections[j][2]].m_fHeightDiff = -0.5f;
    }
    for (CSamList& section : pile->sections) {
        section.ReallocCurves();
        section.BuildPointCurves();
        section.m_nOutputState = section.m_nReadOutputState = 1;
    }
    return pile;
}

// Clears both flags together, so the tests do not depend on which of them the export looks at.
void Absent(CSamList& section) { section.m_bShown = section.m_bHasData = false; }

// Writes the pile and gives back the whole file as bytes. The pile is not const because the export
// also stores statistics in its straight sections.
std::string Export(BuiltPile& pile, const std::filesystem::path& path) {
    const auto algorithm = CreateAlgorithm(pile.header.m_nStandard);
    EXPECT_TRUE(CCrsHlFile::SaveCtAnalysisFile(pile.editablePointers().data(), pile.header, path.string(),
                                               kSectionCount, algorithm.get()));
    return testpile::ReadWholeFile(path);
}

std::int32_t Int32At(const std::string& bytes, size_t at) {
    std::uint32_t bits = 0;
    // Put together byte by byte, so the result does not depend on the host's byte order. The step
    // through unsigned char matters: a negative char would be sign-extended and set all the higher
    // bits. at() throws on a file that is too short instead of reading past its end.
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

double DoubleAt(const std::string& bytes, size_t at) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
    return std::bit_cast<double>(bits);
}

// Offsets of the six sections as the file's own heads give them.
std::vector<std::int32_t> SectionOffsets(const std::string& bytes) {
    std::vector<std::int32_t> offsets{ct_analysis::kFirstSectionOffset};
    // A section's length is stored 4 bytes into its head and includes that head, so adding it
    // leads to the next section: 16 + 892 = 908, then 908 + 188 = 1096. Five steps give the six
    // offsets.
    for (int s = 0; s < 5; ++s) offsets.push_back(offsets.back() + Int32At(bytes, offsets.back() + 4));
    return offsets;
}

}  // namespace

TEST(CtAnalysisFile, AllSixStraightSectionsGiveTheDocumentedOffsetsAndLengths) {
    auto pile = CtPile();
    const std::string bytes = Export(*pile, testpile::FreshFolder("ctp-all") / "p.ctp");
    // Seven characters padded with NUL to 12 bytes; the section count that follows ends the file
    // head at 16.
    EXPECT_EQ(bytes.substr(0, 12), std::string("DNVTKZ1\0\0\0\0\0", 12));
    EXPECT_EQ(Int32At(bytes, 12), 6);

    const int points = pile->sections[0].GetCount();  // every section has as many: P
    const std::int32_t offsets[6] = {16, 908, 1096, 1096 + 540, 1096 + 540 + 300, 1096 + 540 + 300 + 828};
    // Every length includes a 60-byte head: three 32-bit integers and a 48-byte name. The first
    // leaves 832 bytes, or 16 text lines of 52, the second 128 bytes, or 16 doubles. The next
    // three hold six records of 80, 40 and 128 bytes, the last one 184 bytes for each point of
    // each straight section.
    const std::int32_t lengths[6] = {892, 188, 540, 300, 828, 60 + 184 * 6 * points};
    for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(s);
        // Each head begins with its own offset in the file, so a wrong running total shows up in
        // the section itself.
        EXPECT_EQ(Int32At(bytes, offsets[s]), offsets[s]);
        EXPECT_EQ(Int32At(bytes, offsets[s] + 4), lengths[s]);
        const std::string_view name = ct_analysis::kSectionNames[s];
        EXPECT_EQ(Int32At(bytes, offsets[s] + 8), static_cast<int>(name.size()));
        EXPECT_EQ(bytes.substr(offsets[s] + 12, 48), std::string(name) + std::string(48 - name.size(), '\0'));
    }
    // Every point of every straight section is analysed: the RayPara
    // section is as long as its bound.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(offsets[5] + lengths[5]));
    EXPECT_EQ(DoubleAt(bytes, 908 + 60 + 8 * 8), 6.0);  // n
    EXPECT_EQ(DoubleAt(bytes, 908 + 60 + 5 * 8), 0.5);  // |height difference| of an oblique section
    EXPECT_EQ(DoubleAt(bytes, 908 + 60 + 7 * 8), 4.0);  // tubes
}

TEST(CtAnalysisFile, OrdinalsCountOnlyPresentStraightSections) {
    auto pile = CtPile();
    // Four of the six straight sections go, leaving slots 0 and 4. Their ordinals must be 1 and 2,
    // without a gap for the absent ones.
    for (int slot : {2, 7, 9, 13}) Absent(pile->sections[slot]);
    const std::string bytes = Export(*pile, testpile::FreshFolder("ctp-two") / "p.ctp");
    // The offsets have to be read from the heads because shorter sections pull the later ones
    // forward: NRowPara now begins at 1096 + 220 = 1316 instead of 1636.
    const auto offsets = SectionOffsets(bytes);
    EXPECT_EQ(Int32At(bytes, offsets[2] + 4), 60 + 80 * 2);
    EXPECT_EQ(Int32At(bytes, offsets[3] + 4), 60 + 40 * 2);
    EXPECT_EQ(Int32At(bytes, offsets[4] + 4), 60 + 128 * 2);
    // SectionPara: k, tubes, spacing; NRowPara: k, tubes, analysed points.
    const size_t sectionPara = offsets[2] + 60, nRowPara = offsets[3] + 60;
    EXPECT_EQ(DoubleAt(bytes, sectionPara), 1.0);
    EXPECT_EQ(DoubleAt(bytes, sectionPara + 8), 1.0);   // slot 0: tubes 1-2
    EXPECT_EQ(DoubleAt(bytes, sectionPara + 16), 2.0);
    EXPECT_NEAR(DoubleAt(bytes, sectionPara + 24), 0.8, 1e-6);
    EXPECT_EQ(DoubleAt(bytes, sectionPara + 80), 2.0);
    EXPECT_EQ(DoubleAt(bytes, sectionPara + 88), 1.0);  // slot 4: tubes 1-4
    EXPECT_EQ(DoubleAt(bytes, sectionPara + 96), 4.0);
    // NRowPara keeps these values as 32-bit integers, unlike SectionPara, which stores its ordinal
    // and tubes as doubles.
    EXPECT_EQ(Int32At(bytes, nRowPara + 40), 2);
    EXPECT_EQ(Int32At(bytes, nRowPara + 40 + 12), pile->sections[4].GetCount());
}

TEST(CtAnalysisFile, RayRowsRunFromTheLastAnalysedPointWithTheirObliqueGroups) {
    auto pile = CtPile();
    // Slot 0 stays as the only straight section, so all ray rows in the file belong to it.
    for (int slot : pile->header.m_vParallelSections)
        if (slot != 0) Absent(pile->sections[slot]);
    Absent(pile->sections[1]);  // the forward oblique section of pair 1-2
    CSamList& straight = pile->sections[0];
    // Points 2 to 5 are analysed, which makes four rows. They are written from the last point
    // back: row 1 is point 5, row 4 is point 2.
    straight.m_nFirstPoint = 2;
    straight.m_nLastPoint = 5;
    CSamList& reverse = pile->sections[6];
    // A zero distance would be the divisor of time over path; the value expected for this point,
    // row 2, is 0.
    reverse.m_nodes[4]->m_fDistance = 0.0f;  // no velocity path at point 4

    const std::string bytes = Export(*pile, testpile::FreshFolder("ctp-rays") / "p.ctp");
    const auto offsets = SectionOffsets(bytes);
    const size_t rays = offsets[5] + 60;
    // An assertion, since the loop below reads all four records and has no use for a file of
    // another length.
    ASSERT_EQ(bytes.size(), rays + 4 * 184);  // four records, though P bounds more
    // Depths in the rows are relative to the last analysed point of the straight section, so row 1
    // has 0. The oblique depths use this same base and not one of their own.
    const float base = straight.m_nodes[5]->m_fSourDepth;
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        const int p = 6 - row;  // row 1 is point 5
        const size_t at = rays + (row - 1) * 184;
        EXPECT_EQ(DoubleAt(bytes, at), 1.0);
        EXPECT_EQ(DoubleAt(bytes, at + 24), row);
        EXPECT_NEAR(DoubleAt(bytes, at + 32), straight.m_nodes[p]->m_fSourDepth - base, 1e-6);
        // The spacing that SectionPara gives as 0.8 appears in the ray rows a thousand times
        // larger.
        EXPECT_NEAR(DoubleAt(bytes, at + 40), 800.0, 1e-3);
        EXPECT_EQ(DoubleAt(bytes, at + 48), straight.m_pSpeedCurve[p]);
        EXPECT_EQ(DoubleAt(bytes, at + 72), straight.m_pPsdCurve[p]);
        // Each oblique group takes six doubles, the forward one from byte 80 and the reverse one
        // from 128. An absent group is written as zeros, which keeps the reverse group and the
        // value at 176 in place.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(DoubleAt(bytes, at + 80 + 8 * k), 0.0);  // absent group
        EXPECT_NEAR(DoubleAt(bytes, at + 128), reverse.m_nodes[p]->m_fSourDepth - base, 1e-6);
        const double timeOverPath = DoubleAt(bytes, at + 160);
        if (p == 4)
            EXPECT_EQ(timeOverPath, 0.0);
        else
            EXPECT_GT(timeOverPath, 0.0);
        EXPECT_EQ(DoubleAt(bytes, at + 176), straight.m_pFreqCurve[p]);
    }
}

TEST(CtAnalysisFile, StraightSectionsTakeTheWrittenStatisticsOthersStayAsTheyWere) {
    auto pile = CtPile();
    // -1 serves as a mark: a section that still has it after the export was not given any
    // statistics.
    for (CSamList& section : pile->sections) section.m_fVc = -1.0f;
    const std::string bytes = Export(*pile, testpile::FreshFolder("ctp-stats") / "p.ctp");
    const size_t analysis = SectionOffsets(bytes)[4] + 60;
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const CSamList& section = pile->sections[pile->header.m_vParallelSections[k]];
        const size_t at = analysis + 128 * k;
        EXPECT_EQ(DoubleAt(bytes, at), k + 1.0);
        // The fields are read after the export, so this compares the file with what the export
        // stored in the section. The check for a positive m_fVc below shows that the mark was
        // really replaced.
        EXPECT_EQ(DoubleAt(bytes, at + 8), section.m_fVavg);
        EXPECT_EQ(DoubleAt(bytes, at + 16), section.m_fVc);
        EXPECT_EQ(DoubleAt(bytes, at + 80), section.m_fAmin);
        EXPECT_GT(section.m_fVc, 0.0f);
    }
    EXPECT_EQ(pile->sections[1].m_fVc, -1.0f);
}

TEST(CtAnalysisFile, LongTextsAreCutTo48Bytes) {
    auto pile = CtPile();
    pile->header.m_strSite = std::string(60, 's');
    const std::string bytes = Export(*pile, testpile::FreshFolder("ctp-text") / "p.ctp");
    // The file head (16) and the section head (60) come first, then lines of 52 bytes: a 32-bit
    // length and 48 bytes of text. The site is the second line, at 128.
    const size_t siteLine = 16 + 60 + 52;
    EXPECT_EQ(Int32At(bytes, siteLine), 48);
    // The key takes 10 of the 48 bytes, so 38 of the 60 letters remain.
    EXPECT_EQ(bytes.substr(siteLine + 4, 48), "SITE     :" + std::string(38, 's'));
    EXPECT_EQ(Int32At(bytes, 16 + 60), 27);
    EXPECT_EQ(bytes.substr(16 + 60 + 4, 27), "Format   :DNVTKZ_RaVOHl_001");
}

TEST(CtAnalysisFile, RefusesAndFailsWithoutWritingOrChangingSections) {
    auto pile = CtPile();
    const auto folder = testpile::FreshFolder("ctp-fail");
    const auto algorithm = CreateAlgorithm(3);
    const auto sections = pile->editablePointers();
    // Each of the three calls breaks one condition: 17 sections instead of 18, no algorithm, and
    // only five straight sections in the header. They are refused with false, not with an
    // exception, and before a file is created.
    EXPECT_FALSE(CCrsHlFile::SaveCtAnalysisFile(sections.data(), pile->header, (folder / "a.ctp").string(), 17, algorithm.get()));
    EXPECT_FALSE(CCrsHlFile::SaveCtAnalysisFile(sections.data(), pile->header, (folder / "a.ctp").string(), 18, nullptr));
    // Changed in a copy, because the failing write further down needs the complete header.
    PileHeaderRecord shortLayout = pile->header;
    shortLayout.m_vParallelSections.resize(5);
    EXPECT_FALSE(CCrsHlFile::SaveCtAnalysisFile(sections.data(), shortLayout, (folder / "a.ctp").string(), 18, algorithm.get()));
    EXPECT_FALSE(std::filesystem::exists(folder / "a.ctp"));

    for (CSamList& section : pile->sections) section.m_fVc = -1.0f;
    testpile::WriteWholeFile(folder / "file", "x");
    // The parent of the target is a regular file, so creating the target fails even for the
    // superuser, which a folder without write permission would not ensure.
    const std::string target = (folder / "file" / "p.ctp").string();
    try {
        CCrsHlFile::SaveCtAnalysisFile(sections.data(), pile->header, target, 18, algorithm.get());
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.text(), testpile::SaidFailure(std::string(msg::kCtpCannotWrite) + target, target,
                                                  "路径中有一级是文件，不是文件夹"));
    }
    // The statistics must reach the sections only once the file is written; after a failed write
    // the marks are all still there.
    for (const CSamList& section : pile->sections) EXPECT_EQ(section.m_fVc, -1.0f);
}
