// The two header sections of the keyword text: the lines the writer puts for
// each kind of file and the reader's rules (versions, filter flags, the
// velocity pairs, tube count and depths, sampling from the parameter table).
#include <gtest/gtest.h>

#include <vector>

#include "files/crs_hl_file.h"
#include "files/keyword_header.h"
#include "model/pile_header_record.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

namespace {

// Each piece ends at a CR LF, so "a\r\n\r\n" gives "a" and an empty line. Text after the last CR
// LF is dropped, which means a line the writer left unterminated is missing from the result.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The header is taken by reference and not const because writing can change it, as the integrity
// class test relies on. The lines come from the file object's byte buffer, turned from GBK into
// UTF-8 so that they compare with the literals here. The path matters for its extension, which
// decides the keys written.
std::vector<std::string> writtenLines(PileHeaderRecord& header, std::string_view path) {
    CCrsHlFile file{std::string(path)};
    file.WriteHeaderPara(header);
    return splitLines(platform::gbkToUtf8(file.m_file.bytes));
}

// A header read from `text` by a file object of `path`.
PileHeaderRecord readHeader(const std::string& text, std::string_view path = "p.CHT",
                            int* stride = nullptr) {
    CCrsHlFile file{std::string(path)};
    // The reader expects GBK bytes, so the UTF-8 literal is converted first.
    file.LoadText(platform::utf8ToGbk(text));
    PileHeaderRecord header;
    file.ReadHeaderPara(header);
    // The stride is a result of reading the header, so it can be fetched only after
    // ReadHeaderPara.
    if (stride) *stride = file.m_nRayRowStride;
    return header;
}

// Line numbers are fixed positions in the text: 0 to 48 form the first section, 49 is empty, 50 to
// 105 form the second and 106 is empty. Adding or removing a key without adjusting the filler
// lines shifts everything after it.
TEST(HeaderWriter, WritesBothSectionsWithTheirLineCounts) {
    PileHeaderRecord header;
    header.m_strInstrument = "tkz-mw";
    header.m_nTubeCount = 3;
    header.m_fTubeDepth = {20.5f, 21.0f, 21.5f, 0, 0};
    const auto lines = writtenLines(header, "p.CHT");
    // The total is 107 lines; the check must stop the test on a mismatch because lines up to index
    // 106 are read below.
    ASSERT_EQ(lines.size(), 49u + 1 + 56 + 1);
    EXPECT_EQ(lines[0], "PLTKZ_CrsHlDat_DatFormat:");
    EXPECT_EQ(lines[1], "Format   :TKZ_CrsHl_000");
    // The instrument is written in capitals although the record holds "tkz-mw"; the record itself
    // is not what this line checks.
    EXPECT_EQ(lines[6], "INST     :TKZ-MW");
    EXPECT_EQ(lines[7], "SOFT     :tkz_crshl__v2.0");
    EXPECT_EQ(lines[48], "TEMP     :********");
    EXPECT_EQ(lines[49], "");
    EXPECT_EQ(lines[50], "PLTKZ_CrsHlDat_PilePipePara:");
    EXPECT_EQ(lines[51].substr(0, 10), "PILED   m:");
    EXPECT_EQ(lines[59], "BIAOGAO m:");   // template key stands alone in a raw text
    EXPECT_EQ(lines[62], "PileShap :");
    EXPECT_EQ(lines[64], "TEMP     :********");
    EXPECT_EQ(lines[65], "PIPENUM  :       3");
    EXPECT_EQ(lines[66], "Pipe1Dp  :   20.50");
    EXPECT_EQ(lines[68], "Pipe3Dp  :   21.50");
    EXPECT_EQ(lines[69], "Pipe*    :********");
    EXPECT_EQ(lines[105], "Pipe*    :********");
    EXPECT_EQ(lines[106], "");
}

TEST(HeaderWriter, PlacesFilterAndResultKeysByTheKindOfFile) {
    struct Case {
        const char* path;
        const char* line11;
        const char* line19;
    };
    const Case cases[] = {{"p.CHT", "filt_Amp :10", "TEMP     :********"},
                          {"p.dat", "TEMP     :********", "TEMP     :********"},
                          {"p.CHS", "Strength  :C30", "filt_Amp :10"},
                          {"p.CHP", "Strength  :C30", "filt_Amp :10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PileHeaderRecord header;
        header.m_bSoftFilter = 1;
        header.m_bWaveEnhance = 0;
        header.m_strStrength = "C30";
        const auto lines = writtenLines(header, c.path);
        EXPECT_EQ(lines[11], c.line11);
        EXPECT_EQ(lines[19], c.line19);
    }
}

// An unknown class is replaced by "Ⅰ" in the caller's record itself, even for a raw text, where
// the written line is not checked. Callers that need the record untouched must pass a copy.
TEST(HeaderWriter, NormalisesAnUnknownIntegrityClassInTheRecord) {
    for (const char* path : {"p.CHS", "p.CHT"}) {
        PileHeaderRecord header;
        header.m_strIntegrity = "V";
        const auto lines = writtenLines(header, path);
        EXPECT_EQ(header.m_strIntegrity, "Ⅰ") << path;
        if (std::string_view(path) == "p.CHS") {
            EXPECT_EQ(lines[10], "PileClass :Ⅰ");
        }
    }
    // A known class passes through unchanged, so the replacement is limited to values outside the
    // accepted set.
    PileHeaderRecord kept;
    kept.m_strIntegrity = "Ⅲ";
    writtenLines(kept, "p.CHS");
    EXPECT_EQ(kept.m_strIntegrity, "Ⅲ");
}

// The same record goes through a raw and a result text. Keys found in both must come back in both;
// the standard, the top elevation and the separate pile length come back from the result text
// alone.
TEST(HeaderReader, ReadsBackWhatTheWriterWrote) {
    for (const char* path : {"p.CHT", "p.CHS"}) {
        SCOPED_TRACE(path);
        PileHeaderRecord header;
        header.m_strSite = "Site A";
        header.m_fDiameter = 1230.0f;
        header.m_fTubeVelocity = 5120;
        header.m_fLongitude = 114.25f;
        header.m_strSerialNo = "SN01";
        header.m_nStandard = 5;
        header.m_fTopElevation = 3.5f;
        header.m_fPileLent = 7.5f;
        header.m_bSoftFilter = 0;
        header.m_bWaveEnhance = 1;
        CCrsHlFile writer{std::string(path)};
        // The writer may alter the record it is given, so it works on a copy.
        PileHeaderRecord written = header;
        writer.WriteHeaderPara(written);
        CCrsHlFile reader{std::string(path)};
        reader.LoadText(writer.m_file.bytes);
        PileHeaderRecord read;
        // These two start from values other than those written (5 and 3.5). After a raw text they
        // must still be 3 and 0, which shows that the reader leaves a field alone when its key is
        // absent.
        read.m_nStandard = 3;
        read.m_fTopElevation = 0;
        reader.ReadHeaderPara(read);
        // Text from the current writer uses ray rows of 232; the older version tested below uses
        // 132.
        EXPECT_EQ(reader.m_nRayRowStride, 232);
        EXPECT_EQ(read.m_strSite, "SiteA");
        // The value goes out as 1.23 metres and must return as exactly 1230, so this figure was
        // chosen to fit two decimals.
        EXPECT_EQ(read.m_fDiameter, 1230.0f);
        EXPECT_FLOAT_EQ(read.m_fLongitude, 114.25f);
        EXPECT_EQ(read.m_strSerialNo, "sn01");
        EXPECT_EQ(read.m_bSoftFilter, 0);
        EXPECT_EQ(read.m_bWaveEnhance, 1);
        const bool result = std::string_view(path) == "p.CHS";
        EXPECT_EQ(read.m_nStandard, result ? 5 : 3);
        EXPECT_FLOAT_EQ(read.m_fTopElevation, result ? 3.5f : 0.0f);
        // Without a key of its own in the raw text, m_fPileLent takes the pile length that was
        // read.
        EXPECT_FLOAT_EQ(read.m_fPileLent, result ? 7.5f : read.m_fPileLength);
    }
}

TEST(HeaderReader, FilterFlagsFromTheTwoDigits) {
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"filt_Amp :10\r\n", {1, 0}}, {"filt_Amp :01\r\n", {0, 1}}, {"filt_Amp :11\r\n", {1, 1}},
        {"", {0, 0}}};
    for (const auto& [line, flags] : cases) {
        // The serial number test below shows that version keys are skipped when SOFT is empty, so
        // a non-empty SOFT value goes in front of the filter line. With no filter line both flags
        // must be 0.
        const PileHeaderRecord header = readHeader(std::string("SOFT     :x\r\n") + line);
        EXPECT_EQ(header.m_bSoftFilter, flags.first) << line;
        EXPECT_EQ(header.m_bWaveEnhance, flags.second) << line;
    }
}

// When both spellings are present the larger figure wins, whichever comes from which key: 5120
// over 4800 from the first spelling, 57.5 over 50.0 from the second. One spelling alone is enough,
// and with neither the record's default stays.
TEST(HeaderReader, TakesTheLargerOfTheVelocitySpellings) {
    EXPECT_FLOAT_EQ(readHeader("PIPEV m/s:    5120\r\nPILEV m/s:    4800\r\n").m_fTubeVelocity, 5120);
    EXPECT_FLOAT_EQ(readHeader("PILEV m/s:    4800\r\n").m_fTubeVelocity, 4800);
    EXPECT_FLOAT_EQ(readHeader("PIPEW  mm:    50.0\r\nPILEW  mm:    57.5\r\n").m_fTubeOuterDia, 57.5f);
    PileHeaderRecord defaults;
    EXPECT_FLOAT_EQ(readHeader("nothing\r\n").m_fTubeVelocity, defaults.m_fTubeVelocity);
}

// The record holds the pile diameter in mm. Under either key a figure under
// 20 is metres and a larger one millimetres, whatever the key says: files
// saved when the record kept the dialog's millimetres under the metre key
// read as they were meant, and so does a metre figure under the mm key.
TEST(HeaderReader, PileDiameterInMillimetresFromEitherKey) {
    // The first row has both keys and the millimetre one decides: 1500, not 1200. The others cross
    // key and size: 0.85 becomes 850, 800.00 under the metre key stays 800, and 1.80 under the
    // millimetre key becomes 1800.
    const std::pair<const char*, float> cases[] = {
        {"PILED  mm:  1500.0\r\nPILED   m:    1.20\r\n", 1500.0f},
        {"PILED   m:    1.20\r\n", 1200.0f},
        {"PILED   m:    0.85\r\n", 850.0f},
        {"PILED   m:  800.00\r\n", 800.0f},
        {"PILED  mm:    1.80\r\n", 1800.0f},
    };
    // The comparison is exact, so scaling from metres must land on the whole millimetre and not
    // just near it.
    for (const auto& [text, mm] : cases) EXPECT_EQ(readHeader(text).m_fDiameter, mm) << text;
    EXPECT_EQ(readHeader("nothing\r\n").m_fDiameter, PileHeaderRecord{}.m_fDiameter);
}

// Written in metres to the centimetre the key's format holds, rounded.
TEST(HeaderWriter, PileDiameterInMetresRounded) {
    // 1236 mm is 1.236 m and goes up to 1.24; 1199 mm is 1.199 m and becomes 1.20, so reading it
    // back would give 1200.
    const std::pair<float, const char*> cases[] = {
        {1200.0f, "PILED   m:    1.20"}, {1800.0f, "PILED   m:    1.80"},
        {1236.0f, "PILED   m:    1.24"}, {1199.0f, "PILED   m:    1.20"}};
    for (const auto& [mm, line] : cases) {
        PileHeaderRecord header;
        header.m_fDiameter = mm;
        EXPECT_EQ(writtenLines(header, "p.CHT")[51], line) << mm;
    }
}

// Counts of 6 and -1 are refused, while 0 is accepted. The record has five depth places, so a
// larger count would lead past the end of them.
TEST(HeaderReader, ChecksTheTubeCountAndFindsEachTubeDepth) {
    EXPECT_THROW(readHeader("PIPENUM  :       6\r\n"), FileError);
    try {
        readHeader("PIPENUM  :      -1\r\n");
    } catch (const FileError& error) {
        EXPECT_EQ(error.text(), msg::kPipeNumBad);
    }
    EXPECT_EQ(readHeader("PIPENUM  :       0\r\n").m_nTubeCount, 0);
    // Tube 1 has its key with the unit and tube 2 without, and both are found. Tube 3 has no key
    // at all and falls back to the pile length of 30.
    const PileHeaderRecord header = readHeader(
        "PILELen m:   30.00\r\nPIPENUM  :       3\r\nPipe1Dp m:   21.50\r\nPipe2Dp  :   22.00\r\n");
    EXPECT_FLOAT_EQ(header.m_fTubeDepth[0], 21.5f);
    EXPECT_FLOAT_EQ(header.m_fTubeDepth[1], 22.0f);
    EXPECT_FLOAT_EQ(header.m_fTubeDepth[2], 30.0f);
}

// An empty SOFT value marks an older text: the ray rows are taken as 132 wide, and the serial
// number stays at its default even though the key is there.
TEST(HeaderReader, OlderVersionsKeepTheShortRaysAndSkipTheVersionKeys) {
    int stride = 0;
    const PileHeaderRecord header = readHeader("SOFT     :\r\nserialnum :ABC\r\n", "p.CHT", &stride);
    EXPECT_EQ(stride, 132);
    EXPECT_EQ(header.m_strSerialNo, PileHeaderRecord().m_strSerialNo);
    EXPECT_EQ(header.m_strFormatTag, "");
}

// Column positions matter here: the first cell is 4 characters wide and the rest 8, so callers
// must pass arguments already padded. Twelve cells and four TEMP columns give 4 + 15 * 8 = 124
// characters before the line end.
std::string sectionParaRow(const char* si, const char* move, const char* dt, const char* datLen) {
    const std::string cells[] = {si, "   0.800", move, "       1", "    0.00", dt, "   10.00", datLen,
                                 "    0.00", "    0.00", "     0.0", "       1"};
    std::string row;
    for (const std::string& cell : cells) row += cell;
    return row + "    TEMP    TEMP    TEMP    TEMP\r\n";
}

TEST(HeaderReader, TakesSamplingFromTheFirstStandardSectionRow) {
    struct Case {
        std::vector<std::string> datLens;
        int samples;
    };
    // A length of 2048 is passed over, so 1024 in the next row is taken, but with no further row
    // the result is 512. A length of 5121 gives 512 even though a 1024 row follows, and so does an
    // empty table.
    const Case cases[] = {{{"    2048", "    1024"}, 1024},
                          {{"     512", "    1024"}, 512},
                          {{"    5121", "    1024"}, 512},
                          {{"    2048"}, 512},
                          {{}, 512}};
    for (const Case& c : cases) {
        std::string text =
            "PLTKZ_CrsHlDat_SectionPara:\r\nSI    CrossD    Move    Gain  T0(us)  dT(us)  Delay   DatLen   "
            "FiltL   FiltH  Sen_dH EnAnaly    TEMP    TEMP    TEMP    TEMP\r\n";
        // The row of asterisks stands between the column names and the data and has the same 124
        // characters as a data row.
        text += "SI  " + std::string(15 * 8, '*') + "\r\n";
        for (const std::string& datLen : c.datLens) text += sectionParaRow("0   ", "    0.25", "    0.50", datLen.c_str());
        const PileHeaderRecord header = readHeader(text);
        EXPECT_EQ(header.m_nSamples, c.samples) << testing::PrintToString(c.datLens);
        // Point spacing comes from the Move column and the sample interval from dT. Both are
        // expected even where the DatLen of the row was not accepted.
        if (!c.datLens.empty()) {
            EXPECT_FLOAT_EQ(header.m_fPointSpacing, 0.25f);
            EXPECT_FLOAT_EQ(header.m_fSampleInterval, 0.5f);
        }
    }
}

}  // namespace
