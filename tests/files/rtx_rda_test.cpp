// The older RTX/RDA pair, from texts and wave files laid out here by hand:
// header values, the two sections' parameters, one point per receiver and
// row, the odd samples-per-wave value, short and damaged files.
#include "files/rtx_rda.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "files/crs_hl_file.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/failing_writes.h"
#include "support/pile_files.h"
#include "support/rtx_fixture.h"

namespace {

using rtxfix::Head;
using rtxfix::Row;
using rtxfix::RowAt;
using rtxfix::Table;
using rtxfix::Waves;

// The pointers refer to this object's own sections, so a copied or moved Read would still point
// into the old one. ReadPair therefore builds it on the heap and hands out the owner.
struct Read {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;
    std::array<CSamList*, kSectionCount> pointers{};
    std::vector<std::string> warnings;  // the reader's texts
    Read() {
        for (int i = 0; i < kSectionCount; ++i) pointers[i] = &sections[i];
    }
};

// Writes both texts as files side by side and gives the reader only the RTX path, so finding the
// RDA is part of what is tested. A FileError passes through to the caller.
std::unique_ptr<Read> ReadPair(const std::string& rtxText, const std::string& rdaBytes) {
    const auto folder = testpile::FreshFolder("rtx");
    testpile::WriteWholeFile(folder / "t.RTX", rtxText);
    testpile::WriteWholeFile(folder / "t.RDA", rdaBytes);
    auto read = std::make_unique<Read>();
    CCrsHlFile file((folder / "t.RTX").string());
    file.ReadRtxFile(read->header, read->pointers);
    for (const ReadWarning& warning : file.m_warnings.items) {
        // Damage that still lets the pair be read has this one kind; the texts are kept for the
        // tests that compare them.
        EXPECT_EQ(warning.kind, ReadWarningKind::PartRead);
        read->warnings.push_back(warning.text);
    }
    return read;
}

std::vector<uint16_t> WaveOf(const CSamNode& node) {
    // Two pointers in the braces select the range constructor, so the vector holds a copy of the
    // samples and compares by length and content.
    return {node.m_pWave.data(), node.m_pWave.data() + node.m_pWave.size()};
}

}  // namespace

TEST(RtxRda, EachRowGivesOnePointPerReceiver) {
    // One row takes 16 bytes: four samples of two bytes for receiver 1, then four for receiver 2.
    // The rows name their start as a byte position counted from 1, hence "1" and "17".
    const std::string rda = Waves({2048, 2100, 2200, 2300, 2000, 1900, 1800, 1700}) +
                            Waves({1, 2, 3, 4, 4091, 4092, 4093, 4094});
    const auto read = ReadPair(Head() + Table({RowAt("12.4", "1"), RowAt("12.2", "17")}), rda);

    const PileHeaderRecord& h = read->header;
    EXPECT_EQ(h.m_strSite, "bridgesite");  // as the key lookup returns it
    EXPECT_EQ(h.m_strPileNo, "p7");
    EXPECT_EQ(h.m_strPerson, "wang");
    EXPECT_EQ(h.m_strInstrument, "tkzmw5v1");
    EXPECT_FLOAT_EQ(h.m_fPileLength, 12.5f);
    EXPECT_EQ(h.m_fTubeDepth[0], 12.5f);
    EXPECT_EQ(h.m_fTubeDepth[1], 12.4f);
    EXPECT_EQ(h.m_fTubeDepth[2], 12.3f);
    EXPECT_EQ(h.m_nTubeCount, 3);
    EXPECT_FLOAT_EQ(h.m_fPointSpacing, 0.2f);
    EXPECT_FLOAT_EQ(h.m_fSampleInterval, 0.4f);
    EXPECT_EQ(h.m_nSamples, 4);

    const CSamList& one = read->sections[0];
    const CSamList& two = read->sections[1];
    EXPECT_TRUE(one.m_bShown && two.m_bShown);
    // Section 0 belongs to receiver tube 1 and section 1 to receiver tube 2.
    EXPECT_EQ(one.m_nTube2, 1);
    EXPECT_EQ(two.m_nTube2, 2);
    EXPECT_FLOAT_EQ(one.m_fSpacing, 0.8f);
    EXPECT_FLOAT_EQ(two.m_fSpacing, 1.1f);
    // Filters, zero time and spacing differ between the two sections, so values taken from the
    // wrong receiver's cells would show.
    EXPECT_FLOAT_EQ(one.m_fLowPass, 60.0f);
    EXPECT_FLOAT_EQ(one.m_fHighPass, 20.0f);
    EXPECT_FLOAT_EQ(two.m_fLowPass, 50.0f);
    EXPECT_FLOAT_EQ(two.m_fHighPass, 10.0f);
    EXPECT_FLOAT_EQ(one.m_fZeroTime, 1.5f);
    EXPECT_FLOAT_EQ(two.m_fZeroTime, 2.5f);
    EXPECT_FLOAT_EQ(two.m_fDelay, 10.0f);
    EXPECT_EQ(two.m_nSamples, 4);

    // These must stop the test on failure, as the nodes are indexed below.
    ASSERT_EQ(one.GetCount(), 2);
    ASSERT_EQ(two.GetCount(), 2);
    const CSamNode& a = *one.m_nodes[0];
    EXPECT_FLOAT_EQ(a.m_fSourDepth, 12.4f);
    EXPECT_FLOAT_EQ(a.m_fDistance, 0.8f);
    EXPECT_FLOAT_EQ(a.m_fGain, 2.0f);
    // The table gives times while the node keeps a sample index, so the expected value goes
    // through the section's own conversion. The second pick starts out equal to the arrival.
    EXPECT_EQ(a.m_nArrival, one.TimeToIndex(50.0f, 10.0f));
    EXPECT_EQ(a.m_nPick2, a.m_nArrival);
    EXPECT_EQ(a.m_nPeak, one.TimeToIndex(60.0f, 10.0f));
    EXPECT_FLOAT_EQ(a.m_fAmplitude, 98.5f);
    EXPECT_TRUE(a.m_bAmpFromWave);
    EXPECT_EQ(WaveOf(a), (std::vector<uint16_t>{2048, 2100, 2200, 2300}));
    // The second half of row 0's 16 bytes, from offset 8.
    EXPECT_EQ(WaveOf(*two.m_nodes[0]), (std::vector<uint16_t>{2000, 1900, 1800, 1700}));
    EXPECT_FLOAT_EQ(two.m_nodes[0]->m_fGain, 3.0f);
    EXPECT_EQ(two.m_nodes[0]->m_nArrival, two.TimeToIndex(70.0f, 10.0f));
    EXPECT_FLOAT_EQ(two.m_nodes[1]->m_fSourDepth, 12.2f);
    EXPECT_EQ(WaveOf(*one.m_nodes[1]), (std::vector<uint16_t>{1, 2, 3, 4}));
    // Position 17 is offset 16, and receiver 1's 8 bytes come first, so this wave lies at offsets
    // 24 to 31.
    EXPECT_EQ(WaveOf(*two.m_nodes[1]), (std::vector<uint16_t>{4091, 4092, 4093, 4094}));
}

TEST(RtxRda, DatLen5121MeansFiveHundredTwelveSamples) {
    Row row = RowAt("12.4", "1");
    row["DATLEN"] = "5121";
    // The 2048 bytes are exactly one row at 512 samples: 2 receivers * 512 * 2 bytes. Taking 5121
    // at its word would ask for ten times as much.
    const auto read = ReadPair(Head() + Table({row}), std::string(2048, '\0'));
    EXPECT_EQ(read->header.m_nSamples, 512);
    EXPECT_EQ(read->sections[0].m_nSamples, 512);
    EXPECT_EQ(read->sections[1].m_nSamples, 512);
    ASSERT_EQ(read->sections[1].GetCount(), 1);
    EXPECT_EQ(read->sections[1].m_nodes[0]->m_pWave.size(), 512);
}

TEST(RtxRda, ShortTextGivesNoRay) {
    // Neither a column line nor a row is present, and the RDA is empty; both sections still count
    // as shown, only without points, and nothing is thrown.
    const auto read = ReadPair("  SITE   :x\r\n", "");
    EXPECT_TRUE(read->sections[0].m_bShown && read->sections[1].m_bShown);
    EXPECT_EQ(read->sections[0].GetCount(), 0);
    EXPECT_EQ(read->sections[1].GetCount(), 0);
}

TEST(RtxRda, ShortRdaFillsTheMissingSamplesWithTheZeroLine) {
    // Row 1's waves start at byte 13: its receiver 1 wave lacks its last
    // sample and receiver 2 has none; nothing may come from row 0's waves.
    const std::string rda = Waves({100, 200, 300, 400, 500, 600, 700, 800}) + Waves({9, 9, 9, 9}).substr(0, 6);
    // The RDA has 22 bytes. Position 17 is offset 16, so 6 bytes, three samples, are left for
    // receiver 1 and its fourth becomes 2048. Receiver 2 would start at offset 24, past the end,
    // and gets 2048 throughout.
    const auto read = ReadPair(Head() + Table({RowAt("12.4", "1"), RowAt("12.2", "17")}), rda.substr(0, 22));
    EXPECT_EQ(WaveOf(*read->sections[0].m_nodes[1]), (std::vector<uint16_t>{9, 9, 9, 2048}));
    EXPECT_EQ(WaveOf(*read->sections[1].m_nodes[1]), (std::vector<uint16_t>(4, 2048)));
}

TEST(RtxRda, WavePositionBeforeTheStartIsRefused) {
    try {
        // Positions count from 1, so 0 would lie one byte before the file. The 32 bytes would hold
        // both rows, which leaves the position as the only reason to refuse.
        ReadPair(Head() + Table({RowAt("12.4", "1"), RowAt("12.2", "0")}), std::string(32, '\0'));
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.text(), msg::kReadRdaFailed);
    }

    // The second part has an RTX with no wave file in its folder; ReadPair cannot serve here
    // because it writes both. The error must name the file that was looked for.
    const auto folder = testpile::FreshFolder("rtx-alone");
    testpile::WriteWholeFile(folder / "t.RTX", Head());
    Read read;
    CCrsHlFile file((folder / "t.RTX").string());
    try {
        file.ReadRtxFile(read.header, read.pointers);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.text(), "找不到与之配套的波形文件“t.RDA”，无法读取！");
    }
}

// Files copied from other systems often change case: "t.RTX" finds "t.rda".
TEST(RtxRda, TheWaveFileIsFoundWhateverTheCaseOfItsName) {
    const auto folder = testpile::FreshFolder("rtx-case");
    testpile::WriteWholeFile(folder / "t.RTX", Head() + Table({RowAt("12.4", "1")}));
    // Written by hand because ReadPair uses the upper-case ending.
    testpile::WriteWholeFile(folder / "t.rda", Waves({2048, 2100, 2200, 2300, 1, 2, 3, 4}));
    Read read;
    CCrsHlFile file((folder / "t.RTX").string());
    file.ReadRtxFile(read.header, read.pointers);
    ASSERT_EQ(read.sections[1].GetCount(), 1);
    EXPECT_EQ(WaveOf(*read.sections[1].GetNode(0)), (std::vector<uint16_t>{1, 2, 3, 4}));
}

// A pair cut short says so from what the files hold: the head's RAYNUM
// against the rows the table holds (cut at a row's end or inside a row),
// and waves the rows place past the RDA's end (one per receiver).
TEST(RtxRda, ACutPairIsToldFromTheHeadsCountAndTheWavesItLacks) {
    const std::string head = Head();  // RAYNUM:2
    const std::string table = Table({RowAt("12.4", "1"), RowAt("12.2", "17")});
    const std::string rda = Waves({1, 2, 3, 4, 5, 6, 7, 8}) + Waves({9, 9, 9, 9, 9, 9, 9, 9});
    // The column line is as long as a row, so two row lengths end right after the first row.
    const std::string lastRowStart = head + table.substr(0, 2 * rtx::kRowLength);
    // The count from the head comes first in the message, the rows really read second.
    const auto rowsMissing = [](int listed, int read) {
        return FormatMessage(msg::kRtxRowsMissing, {listed, read});
    };
    const auto completed = [](int waves) {
        return std::string(msg::kPointsCountBefore) + std::to_string(waves) +
               std::string(msg::kPointsWaveCompleted);
    };
    // The whole RDA is 32 bytes, with row 1's waves at 16 to 23 and 24 to 31. Cut at 30, one wave
    // is incomplete; at 20, both of that row; an empty file lacks all four. With both files cut
    // only the row that was read counts: 10 bytes hold its first wave and part of its second, so
    // one is completed.
    const struct {
        const char* what;
        std::string rtx, rda;
        std::vector<std::string> expected;
        int rows;
    } cases[] = {
        {"whole", head + table, rda, {}, 2},
        {"spare bytes after the waves", head + table, rda + std::string(40, '\0'), {}, 2},
        {"cut at a row's end", lastRowStart, rda, {rowsMissing(2, 1)}, 1},
        {"cut inside a row", lastRowStart + std::string(100, ' '), rda, {rowsMissing(2, 1)}, 1},
        {"cut inside the column line", head + table.substr(0, 300), rda, {rowsMissing(2, 0)}, 0},
        {"RDA cut inside receiver 2", head + table, rda.substr(0, 30), {completed(1)}, 2},
        {"RDA cut inside receiver 1", head + table, rda.substr(0, 20), {completed(2)}, 2},
        {"RDA empty", head + table, "", {completed(4)}, 2},
        {"both cut", lastRowStart, rda.substr(0, 10), {rowsMissing(2, 1), completed(1)}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = ReadPair(c.rtx, c.rda);
        // The lists are compared whole, so an undamaged pair must give no warning, and missing
        // rows are told before completed waves.
        EXPECT_EQ(read->warnings, c.expected);
        // A point whose wave had to be completed is still a point; only missing table rows lower
        // the count.
        EXPECT_EQ(read->sections[0].GetCount(), c.rows);
    }
}
