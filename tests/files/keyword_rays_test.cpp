// The ray table and its wave companion: rows and columns by kind of file,
// the analysed-range rows, the PSD cell, and the reader's stops, defaults
// and damaged companions.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "files/crs_hl_file.h"
#include "files/keyword_rays.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/file_bytes.h"

namespace {

using testfiles::thrownText;

// Checks how CCrsHlFile turns the points of a pile into fixed-width ray rows plus a binary
// companion of their waves, and back again. A Pile is filled through section(), WriteRayData puts
// the text into m_file and the samples into m_fileCompanion, and rows() cuts the text into single
// rows for comparison by column. The read tests pass text and waves through readBack() into a
// second Pile, whose sample interval is set first where sample indexes are compared. Rows and
// companion are tied by the seek column, the one-based byte at which a row's wave starts.
constexpr int kRaySamples = 16;

// The pointers refer to this object's own records, so a copy of a Pile would still point into the
// one it was copied from.
struct Pile {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> records;
    std::array<CSamList*, kSectionCount> pointers{};
    Pile() {
        header.m_nSamples = kRaySamples;
        for (int i = 0; i < kSectionCount; ++i) pointers[i] = &records[i];
    }
    // `count` points 0.2 m apart from `deepest` upwards, wave k rising from
    // 2048 by k per sample.
    CSamList& section(int index, int count, float deepest = 5.0f) {
        CSamList& s = records[index];
        s.m_bShown = true;
        s.m_fSampleInterval = 0.4f;
        s.m_fSpacing = 0.75f;
        for (int k = 0; k < count; ++k) {
            std::vector<uint16_t> wave(kRaySamples);
            for (int i = 0; i < kRaySamples; ++i) wave[i] = static_cast<uint16_t>(2048 + k * i);
            // Times are the delay of 10 plus 0.4 per sample, so point k lies at samples k + 2 and
            // k + 4; for k = 0 that is 10.8 and 11.6, as in the first written row.
            s.AddPoint(wave.data(), kRaySamples, deepest - 0.2f * k, deepest - 0.2f * k, 0.8f, 3, 10,
                       10 + 0.4f * (k + 2), 0, 10 + 0.4f * (k + 4), 90.5f);
        }
        return s;
    }
};

// Starts at the line after the column labels, which must be in the text, and steps 232 characters
// at a time: a row of 230 and its line end. A blank line ends the table, and a last row shorter
// than 230 is left out.
std::vector<std::string> rows(const std::string& text) {
    std::vector<std::string> out;
    const size_t header = text.find("SI   SourL");
    for (size_t at = text.find("\r\n", header) + 2; at + 230 <= text.size(); at += 232) {
        if (text.compare(at, 2, "\r\n") == 0) break;
        out.push_back(text.substr(at, 230));
    }
    return out;
}

// Reads a written ray table into `into`.
void readBack(const CCrsHlFile& writer, Pile& into, const std::string& waves) {
    // The waves come as a separate argument so that a test can hand in a shortened companion with
    // an intact text.
    CCrsHlFile reader(writer.m_strPath);
    reader.LoadText(writer.m_file.bytes);
    reader.m_fileCompanion.startWriting("");
    reader.m_fileCompanion.bytes = waves;
    reader.m_nRayRowStride = kRayRowStride;
    reader.ReadRayData(kRaySamples, into.pointers);
}

TEST(RayWriter, RawFilesCarryTempInTheResultColumns) {
    Pile pile;
    pile.section(0, 2);
    CCrsHlFile file("p.CHT");
    file.WriteRayData(pile.header, pile.pointers, 0);
    const std::string& text = file.m_file.bytes;
    EXPECT_TRUE(text.starts_with("\r\nPLTKZ_CrsHlDat_RayPara:\r\n" + std::string(kRawRayHeader) + "\r\n"));
    EXPECT_TRUE(text.ends_with("TEMP\r\n\r\n"));
    const auto lines = rows(text);
    ASSERT_EQ(lines.size(), 2u);
    // The section index takes 2 characters and the other cells 8, except Del with 4 and the seek
    // with 12, which brings the measured columns to 98.
    EXPECT_EQ(lines[0].substr(0, 98),
              "0     5.00    5.00    10.8    11.6    90.5     0.0     0.0     0.0   0           1"
              "       3      10");
    // The placeholders fill the rest of the row: 4 * 8 + 12 + 11 * 8 = 132, and 98 + 132 = 230.
    std::string tail = "    TEMP    TEMP    TEMP    TEMP        TEMP";
    for (int i = 0; i < 11; ++i) tail += "    TEMP";
    EXPECT_EQ(lines[0].substr(98), tail);
    // Wave 1 ends at 2048 + 15, so its largest distance from the zero line is 15.0. The first wave
    // takes 2 * 16 = 32 bytes, so this one starts at byte 33.
    EXPECT_EQ(lines[1].substr(58, 24), "    15.0   0          33");  // AbsMax, Del, Seek 1 + 2S
    EXPECT_EQ(file.m_fileCompanion.bytes.size(), 2u * 2 * kRaySamples);
    // Samples are stored less 2048, low byte first: sample 1 of the second wave is 2049 and is
    // written as 1.
    EXPECT_EQ(file.m_fileCompanion.bytes.substr(2 * kRaySamples + 2, 2), std::string("\x01\x00", 2));
}

TEST(RayWriter, ResultFilesCarrySpanSelectAMainFrequencyAndPsd) {
    // Both endings get the result columns from the same call that writes TEMP cells for p.CHT, so
    // the path decides the layout.
    for (const char* path : {"r.CHS", "r.CHP"}) {
        SCOPED_TRACE(path);
        Pile pile;
        CSamList& s = pile.section(0, 3);
        s.m_nodes[1]->m_bAmpFromWave = false;
        s.m_pPsdCurve = {150000.0f, 2500000.0f, 0, 0, 0, 0};
        CCrsHlFile file(path);
        file.WriteRayData(pile.header, pile.pointers, 0);
        EXPECT_NE(file.m_file.bytes.find(kResultRayHeader), std::string::npos);
        const auto lines = rows(file.m_file.bytes);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].substr(98, 16), "   0.800       1");
        EXPECT_EQ(lines[1].substr(98, 16), "   0.800       0");
        EXPECT_EQ(lines[0].substr(122, 8), "150000.0");
        EXPECT_EQ(lines[1].substr(122, 8), " 2500000");
        EXPECT_EQ(lines[2].substr(122, 8), "    0.00");  // the last point
    }
}

TEST(RayWriter, PsdCellFormats) {
    // The cell stays eight characters wide by giving up decimals: two at 99999.50, one at
    // 100000.0, none at 1000000, which would need nine characters with one. A negative value is
    // written as 0.00.
    const std::pair<float, const char*> cases[] = {{100000.0f, "100000.0"}, {1000000.0f, " 1000000"},
                                                   {99999.5f, "99999.50"}, {-2.0f, "    0.00"},
                                                   {12.345f, "   12.35"}};
    for (const auto& [x, text] : cases) EXPECT_EQ(psdCell(x), text) << x;
}

TEST(RayWriter, SkipsPointsWithoutWaveAndKeepsSeeksConsecutive) {
    Pile pile;
    CSamList& s = pile.section(0, 3);
    // The cleared point at 4.8 m gets neither a row nor companion bytes, so the point at 4.6 m
    // comes next with seek 33. The count runs on across sections: the single row of section 2
    // starts at 1 + 2 * 32 = 65.
    s.m_nodes[1]->Clear();
    pile.section(2, 1);
    CCrsHlFile file("p.CHT");
    file.WriteRayData(pile.header, pile.pointers, 0);
    const auto lines = rows(file.m_file.bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 10), "0     4.60");
    EXPECT_EQ(lines[1].substr(70, 12), "          33");
    EXPECT_EQ(lines[2].substr(0, 2), "2 ");
    EXPECT_EQ(lines[2].substr(70, 12), "          65");
    EXPECT_EQ(file.m_fileCompanion.bytes.size(), 3u * 2 * kRaySamples);
}

TEST(RayWriter, RangeOnlyWritesTheAnalysedRangeRelativeToItsLastPoint) {
    Pile pile;
    CSamList& s = pile.section(0, 12);
    // Both ends belong to the range, so points 3 to 10 give 10 - 3 + 1 = 8 rows and the other four
    // points are left out.
    s.m_nFirstPoint = 3;
    s.m_nLastPoint = 10;
    CCrsHlFile file("p.CHT");
    file.WriteRayData(pile.header, pile.pointers, 1);
    const auto lines = rows(file.m_file.bytes);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.front().substr(2, 8), "    1.40");  // point 3: 4.4 m - 3.0 m
    EXPECT_EQ(lines.back().substr(2, 8), "    0.00");
}

// AbsMax is measured from 2048, so a wave resting on that line gives 0.0 and not 2048.0.
TEST(RayWriter, FlatWaveHasZeroAbsMax) {
    Pile pile;
    CSamList& s = pile.section(0, 1);  // point 0 has k = 0: every sample 2048
    CCrsHlFile file("p.CHT");
    file.WriteRayData(pile.header, pile.pointers, 0);
    EXPECT_EQ(rows(file.m_file.bytes)[0].substr(58, 8), "     0.0");
    EXPECT_EQ(s.GetCount(), 1);
}

TEST(RayReader, ReadsRowsIntoTheirSections) {
    Pile pile;
    pile.section(0, 3);
    pile.section(4, 2, 3.0f);
    CCrsHlFile file("p.CHT");
    file.WriteRayData(pile.header, pile.pointers, 0);
    Pile read;
    // The rows hold times, not sample indexes, so the interval has to be known before reading:
    // point 2 has 11.6 and 12.4, which give (11.6 - 10) / 0.4 = 4 and (12.4 - 10) / 0.4 = 6.
    read.records[4].m_fSampleInterval = read.records[0].m_fSampleInterval = 0.4f;
    // This differs from the 0.8 and 0.75 of the written pile, so the distance checked below can
    // only come from the reading section's own spacing.
    read.records[0].m_fSpacing = 0.6f;
    readBack(file, read, file.m_fileCompanion.bytes);
    ASSERT_EQ(read.records[0].GetCount(), 3);
    ASSERT_EQ(read.records[4].GetCount(), 2);
    EXPECT_TRUE(read.records[4].m_bShown && read.records[4].m_bHasData);
    EXPECT_EQ(read.records[4].m_nOutputState, 1);
    const CSamNode& p = *read.records[0].m_nodes[2];
    EXPECT_FLOAT_EQ(p.m_fSourDepth, 4.6f);
    EXPECT_EQ(p.m_nArrival, 4);
    EXPECT_EQ(p.m_nPeak, 6);
    EXPECT_FLOAT_EQ(p.m_fAmplitude, 90.5f);
    EXPECT_FLOAT_EQ(p.m_fGain, 3);
    EXPECT_FLOAT_EQ(p.m_fDelay, 10);
    // Raw text: no span, SelectA, mainf, psdv columns.
    EXPECT_FLOAT_EQ(p.m_fDistance, 0.6f);
    EXPECT_TRUE(p.m_bAmpFromWave);
    EXPECT_FLOAT_EQ(p.m_fReadFreq, 0);
    EXPECT_FLOAT_EQ(p.m_fReadPsd, 0);
    for (int i = 0; i < kRaySamples; ++i) EXPECT_EQ(p.m_pWave[i], 2048 + 2 * i);
}

TEST(RayReader, ResultColumnsAreReadWhenPresent) {
    Pile pile;
    CSamList& s = pile.section(0, 2);
    // A row without the SelectA column reads as true, so false shows that the cell itself was
    // used.
    s.m_nodes[0]->m_bAmpFromWave = false;
    s.m_pPsdCurve = {1234.5f, 0, 0, 0};
    CCrsHlFile file("r.CHS");
    file.WriteRayData(pile.header, pile.pointers, 0);
    Pile read;
    read.records[0].m_fSampleInterval = 0.4f;
    readBack(file, read, file.m_fileCompanion.bytes);
    const CSamNode& p = *read.records[0].m_nodes[0];
    EXPECT_FLOAT_EQ(p.m_fDistance, 0.8f);
    EXPECT_FALSE(p.m_bAmpFromWave);
    EXPECT_FLOAT_EQ(p.m_fReadPsd, 1234.5f);
}

TEST(RayReader, StopsAtTheFirstRowOfASectionBeyondNine) {
    Pile pile;
    pile.section(0, 1);
    pile.section(11, 1);
    pile.section(10, 0);
    CCrsHlFile writer("p.CHT");
    // The table itself is built for all 18; saving refuses such a pile.
    const RayTableOutput table = rayTable(pile.header, pile.pointers, false, false);
    // Reading ends quietly at the row of section 11 and keeps what came before, whereas
    // WriteRayData throws for this pile, so the text has to be put in place by hand.
    writer.m_file.bytes = table.text;
    pile.records[1] = pile.records[0];
    Pile read;
    readBack(writer, read, table.waves);
    EXPECT_EQ(read.records[0].GetCount(), 1);
    EXPECT_EQ(read.records[11].GetCount(), 0);
    EXPECT_EQ(thrownText([&] { writer.WriteRayData(pile.header, pile.pointers, 0); }), msg::kKeywordTextHoldsTen);
}

TEST(RayReader, CompletesShortWavesAndRefusesPositionsBeforeTheCompanion) {
    Pile pile;
    pile.section(0, 2);
    CCrsHlFile file("p.CHT");
    file.WriteRayData(pile.header, pile.pointers, 0);
    std::string waves = file.m_fileCompanion.bytes;
    // The first wave keeps its 32 bytes and the second gets 5. Its half sample is dropped: sample
    // 2 was 2050 and comes back as 2048, like the samples after it.
    waves.resize(2 * kRaySamples + 5);  // the second wave: 2 samples and a half
    Pile read;
    readBack(file, read, waves);
    ASSERT_EQ(read.records[0].GetCount(), 2);
    const CSamNode& p = *read.records[0].m_nodes[1];
    EXPECT_EQ(p.m_pWave[1], 2049);
    EXPECT_EQ(p.m_pWave[2], 2048);
    EXPECT_EQ(p.m_pWave[kRaySamples - 1], 2048);

    std::string text = file.m_file.bytes;
    // The gain of 3 is part of the search so that the match is the seek cell of the first row.
    // Only the seek's 12 characters are replaced, which keeps the row's width; positions count
    // from 1, so 0 lies before the first wave.
    const size_t seek = text.find("           1       3");
    ASSERT_NE(seek, std::string::npos);
    text.replace(seek, 12, "           0");
    CCrsHlFile damaged("p.CHT");
    damaged.m_file.bytes = text;
    Pile none;
    // The text is at fault, and named.
    EXPECT_EQ(thrownText([&] { readBack(damaged, none, waves); }),
              FormatMessage(msg::kRayRowSeekBad, {"p.CHT", 1}));
}

}  // namespace
