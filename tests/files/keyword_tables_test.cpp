// Section list, section parameters, defect table and oblique-scan areas of
// the keyword text: the written lines and the reader's rules.
#include "files/keyword_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include "files/crs_hl_file.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/file_bytes.h"

namespace {

using testfiles::thrownText;

// Checks the tables of the keyword text character by character: the output of the writer functions
// is compared with literal text, and the readers of CCrsHlFile get their text through loaded().
// Sections holds the records and the pointer array that both sides take, so what a reader stores
// is seen directly in records; a copy would still point into its source. Section and defect rows
// are 124 characters wide, which unsetRow() and paraRow() keep to. Several tests give a record a
// value beforehand, to tell an entry the reader left alone from one it overwrote.
struct Sections {
    std::array<CSamList, kSectionCount> records;
    std::array<CSamList*, kSectionCount> pointers{};
    Sections() {
        for (int i = 0; i < kSectionCount; ++i) pointers[i] = &records[i];
    }
};

// The path given here is the one that the message about a cut head must name.
std::unique_ptr<CCrsHlFile> loaded(const std::string& text) {
    auto file = std::make_unique<CCrsHlFile>("p.CHT");
    file->LoadText(text);
    return file;
}

// Four characters of index and 15 cells of eight stars make 124, the width of a set row, so both
// kinds can be mixed in one table.
std::string unsetRow() { return "SI  " + std::string(15 * 8, '*'); }

TEST(SectionList, WritesTheSectionsOfTheTubeCount) {
    Sections s;
    s.records[0].m_nTube1 = 0, s.records[0].m_nTube2 = 1;
    s.records[1].m_nTube1 = 0, s.records[1].m_nTube2 = 2;
    // One bad tube makes the whole section unset: tube 1 would be valid by itself, yet its line is
    // written as stars too.
    s.records[2].m_nTube1 = 1, s.records[2].m_nTube2 = 100;  // outside 0..99
    const std::string text = sectionListText(s.pointers, 3);
    // SectID counts tubes from 1 and the pipe lines count from 0, so tubes 0 and 1 appear as 1-2
    // and then as 0 and 1.
    EXPECT_TRUE(text.starts_with("PLTKZ_CrsHlDat_Section:\r\nSectNum  :       3\r\n"
                                 "SectID0  :     1-2\r\nSourPipe0:       0\r\nDestPipe0:       1\r\n"
                                 "SectID1  :     1-3\r\n"));
    EXPECT_NE(text.find("DestPipe1:       2\r\nSectIDI  :********\r\nSourPipeI:********\r\nDestPipeI:********\r\n"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("DestPipeI:********\r\n" + std::string("TEMP     :********\r\n") +
                               "TEMP     :********\r\nTEMP     :********\r\nTEMP     :********\r\n"));
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    // Heading and count, three lines for each of ten sections, and four TEMP lines: 2 + 30 + 4 =
    // 36, although only three sections are counted.
    EXPECT_EQ(lines, 36u);
}

TEST(SectionList, ReadsTubesOfTheCountedSectionsAndChecksTheCount) {
    Sections s;
    s.records[3].m_nTube1 = 7;
    auto file = loaded("SectNum  :       3\r\nSourPipe0:       0\r\nDestPipe0:       1\r\n"
                             "SourPipe2:       1\r\nDestPipe2:       2\r\nSourPipe3:       4\r\n");
    file->ReadSectionList(s.pointers);
    EXPECT_EQ(s.records[0].m_nTube2, 1);
    EXPECT_EQ(s.records[2].m_nTube1, 1);
    EXPECT_EQ(s.records[1].m_nTube1, 0);  // absent keys leave the index
    EXPECT_EQ(s.records[3].m_nTube1, 7);  // beyond the count: not read
    // The last text has no count at all, but the ray table's heading shows that the head was
    // passed, so the count is reported as bad and the text not as cut.
    for (const char* text : {"SectNum  :       0\r\n", "SectNum  :      11\r\n",
                             "nothing\r\nPLTKZ_CrsHlDat_RayPara:\r\n"}) {
        auto bad = loaded(text);
        EXPECT_EQ(thrownText([&] { bad->ReadSectionList(s.pointers); }), msg::kSectNumBad) << text;
    }
    // Without the count or its line end, and without the parts that follow
    // the head, the text ended inside its head.
    for (const char* text : {"nothing\r\n", "SectNum  :       "}) {
        auto cut = loaded(text);
        EXPECT_EQ(thrownText([&] { cut->ReadSectionList(s.pointers); }),
                  FormatMessage(msg::kKeywordHeadCut, {"p.CHT"}))
            << text;
    }
}

TEST(SectionPara, WritesEighteenRowsUnsetForHiddenSections) {
    Sections s;
    PileHeaderRecord header;
    // The spacing of points and the sample count come from the pile header and are repeated in the
    // section's row; the other values there are the section's own.
    header.m_fPointSpacing = 0.25f;
    header.m_nSamples = 512;
    CSamList& a = s.records[1];
    a.m_bShown = true;
    a.m_fSpacing = 0.8f, a.m_fGain = 12, a.m_fZeroTime = 1.5f, a.m_fSampleInterval = 0.4f;
    a.m_fDelay = 10, a.m_fLowPass = 20, a.m_fHighPass = 30, a.m_fHeightDiff = 0.5f, a.m_nOutputState = 1;
    const std::string text = sectionParaText(header, s.pointers);
    const std::string expected =
        "\r\nPLTKZ_CrsHlDat_SectionPara:\r\n" + std::string(kSectionParaHeader) + "\r\n" + unsetRow() +
        "\r\n1      0.800    0.25      12    1.50    0.40   10.00     512   20.00   30.00     0.5       1"
        "    TEMP    TEMP    TEMP    TEMP";
    EXPECT_TRUE(text.starts_with(expected)) << text.substr(0, 400);
    EXPECT_TRUE(text.ends_with("\r\n" + unsetRow()));
    // The table opens with a blank line and has no line end after its last row, so each row is
    // counted with the line end before it: 155 + 18 * 126 = 2423.
    EXPECT_EQ(text.size(), 2 + 27 + 2 + 124 + 18 * (2 + 124));
}

// Unlike the written table, this one has no blank line in front and closes each row with a line
// end.
std::string sectionParaTable(const std::vector<std::string>& rows) {
    std::string text = "PLTKZ_CrsHlDat_SectionPara:\r\n" + std::string(kSectionParaHeader) + "\r\n";
    for (const std::string& row : rows) text += row + "\r\n";
    return text;
}

// Both text arguments are inserted as they stand, so each must be exactly eight characters wide or
// the cells after it move.
std::string paraRow(int si, const char* datLen, const char* enAnaly = "       1") {
    char index[8];
    std::snprintf(index, sizeof index, "%-2d  ", si);
    return std::string(index) + "   0.800    0.25      12    1.50    0.40   10.00" + datLen +
           "   20.00   30.00     0.5" + enAnaly + "    TEMP    TEMP    TEMP    TEMP";
}

TEST(SectionPara, ReadsSetRowsIntoTheirSections) {
    Sections s;
    // A row goes to the section its index names, not to the one at its position: 3 and 1 stand in
    // second and third place. The unset row in front leaves section 0 hidden.
    auto file = loaded(sectionParaTable({unsetRow(), paraRow(3, "     512"), paraRow(1, "    1024", "       0")}));
    file->ReadSectionPara(s.pointers);
    const CSamList& a = s.records[3];
    EXPECT_FLOAT_EQ(a.m_fSpacing, 0.8f);
    EXPECT_FLOAT_EQ(a.m_fGain, 12);
    EXPECT_FLOAT_EQ(a.m_fZeroTime, 1.5f);
    EXPECT_FLOAT_EQ(a.m_fSampleInterval, 0.4f);
    EXPECT_FLOAT_EQ(a.m_fDelay, 10);
    EXPECT_FLOAT_EQ(a.m_fLowPass, 20);
    EXPECT_FLOAT_EQ(a.m_fHighPass, 30);
    EXPECT_FLOAT_EQ(a.m_fHeightDiff, 0.5f);
    EXPECT_EQ(a.m_nOutputState, 1);
    EXPECT_EQ(s.records[1].m_nOutputState, 0);
    EXPECT_EQ(s.records[1].m_nReadOutputState, 0);
    // Both sections take the first standard count in row order.
    EXPECT_EQ(a.m_nSamples, 512);
    EXPECT_EQ(s.records[1].m_nSamples, 512);
    EXPECT_FALSE(s.records[0].m_bShown);
    EXPECT_FLOAT_EQ(s.records[0].m_fGain, 0);
}

TEST(SectionPara, SampleCountRulesAndOlderLayouts) {
    {
        Sections s;
        // A DatLen of 5121 is not refused; the section ends up with 512 samples.
        auto file = loaded(sectionParaTable({paraRow(0, "    5121")}));
        file->ReadSectionPara(s.pointers);
        EXPECT_EQ(s.records[0].m_nSamples, 512);
    }
    {
        // Without the EnAnaly column the output state reads as never set.
        Sections s;
        // Set beforehand, so that -11 shows the reader replacing the old state and not merely
        // leaving a default.
        s.records[0].m_nOutputState = 1;
        std::string text = sectionParaTable({paraRow(0, "    1024")});
        // The replacement is as wide as the label it covers, so the columns after it stay where
        // they were.
        text.replace(text.find(" EnAnaly"), 8, "    TEMP");
        auto file = loaded(text);
        file->ReadSectionPara(s.pointers);
        EXPECT_EQ(s.records[0].m_nOutputState, -11);
        EXPECT_EQ(s.records[0].m_nSamples, 1024);
    }
    {
        // Older layout: two-character SI column, right-aligned Delay label.
        Sections s;
        const std::string header =
            "SI  CrossD    Move    Gain  T0(us)  dT(us)   Delay  DatLen   FiltL   FiltH  Sen_dH EnAnaly"
            "    TEMP    TEMP    TEMP    TEMP";
        // With two characters of index the row has 2 + 15 * 8 = 122 characters, and each cell
        // starts two characters earlier than in paraRow().
        const std::string row = "2    0.800    0.25      12    1.50    0.40   10.00    1024   20.00   30.00     0.5"
                                "       1    TEMP    TEMP    TEMP    TEMP";
        auto file = loaded("PLTKZ_CrsHlDat_SectionPara:\r\n" + header + "\r\n" + row + "\r\n");
        file->ReadSectionPara(s.pointers);
        EXPECT_FLOAT_EQ(s.records[2].m_fSpacing, 0.8f);
        EXPECT_FLOAT_EQ(s.records[2].m_fDelay, 10);
        EXPECT_EQ(s.records[2].m_nSamples, 1024);
    }
}

TEST(SectionPara, ChecksTheIndexOfTheFirstTenRowsOnly) {
    Sections s;
    auto file = loaded(sectionParaTable({paraRow(0, "     512"), paraRow(12, "     512")}));
    EXPECT_EQ(thrownText([&] { file->ReadSectionPara(s.pointers); }), msg::kSectionParaSiBad);
    // Rows are stored as they are read, so after an exception the sections of earlier rows are
    // already changed.
    EXPECT_FLOAT_EQ(s.records[0].m_fGain, 12);  // read before the failure

    // Ten unset rows move the same index 12 to the eleventh place, where it no longer causes a
    // failure.
    std::vector<std::string> rows(10, unsetRow());
    rows.push_back(paraRow(12, "     512"));
    Sections t;
    auto eleventh = loaded(sectionParaTable(rows));
    EXPECT_NO_THROW(eleventh->ReadSectionPara(t.pointers));
}

// Neither reader throws when its table is absent. A depth of -1 is what a fresh record holds, so
// the last check shows that the defects were not touched.
TEST(SectionPara, AFileWithoutTheTableLeavesTheSections) {
    Sections s;
    s.records[0].m_fGain = 5;
    auto file = loaded("PLTKZ_CrsHlDat_Section:\r\nSectNum  :       1\r\n" + std::string(300, 'x'));
    file->ReadSectionPara(s.pointers);
    file->ReadDefectPara(s.pointers);
    EXPECT_FLOAT_EQ(s.records[0].m_fGain, 5);
    EXPECT_FLOAT_EQ(s.records[0].m_fDefect[0], -1);
}

TEST(DefectPara, WritesCountsAndDepths) {
    Sections s;
    s.records[0].m_bShown = true;
    // Element j starts area j and element j + 5 ends it, so this is one area from 1.20 to 1.50.
    // The row's count is 2 for it, one for each depth.
    s.records[0].m_fDefect[0] = 1.2f;
    s.records[0].m_fDefect[5] = 1.5f;
    const std::string text = defectParaText(s.pointers, false);
    EXPECT_TRUE(text.starts_with("PLTKZ_CrsHlDat_DefectPara:\r\n" + std::string(kDefectParaHeader) +
                                 "\r\n0          2    1.20   -1.00   -1.00   -1.00   -1.00    1.50   -1.00"));
    EXPECT_TRUE(text.ends_with("\r\n" + unsetRow()));
    // Ten rows here against eighteen in the section parameters, and no blank line in front: 152 +
    // 10 * 126 = 1412.
    EXPECT_EQ(text.size(), 26 + 2 + 124 + 10 * (2 + 124));
}

TEST(DefectPara, KeepsTheAreasBeforeTheFirstGap) {
    Sections s;
    s.records[4].m_bShown = true;
    // An area may start at 0 m; one that ends there is a gap.
    const float depths[10] = {0.0f, 2.4f, 0.0f, 5.0f, 6.0f, 1.5f, 2.8f, 0.0f, 5.5f, 6.5f};
    std::copy(depths, depths + 10, s.records[4].m_fDefect);
    s.records[1].m_bShown = true;
    // A negative start is a gap as well; being the first area, it leaves this section with none.
    s.records[1].m_fDefect[0] = -3.0f;
    s.records[1].m_fDefect[5] = 2.0f;
    // The written table stops right after its last row, so the line end that closes the row is
    // added here.
    auto file = loaded(defectParaText(s.pointers, false) + "\r\n");
    Sections read;
    file->ReadDefectPara(read.pointers);
    // Areas 0 to 1.5 and 2.4 to 2.8 are kept. The third ends at 0 and is the gap, so 5.0 to 5.5
    // and 6.0 to 6.5 are dropped although they are complete in themselves.
    const float expected[10] = {0.0f, 2.4f, -1, -1, -1, 1.5f, 2.8f, -1, -1, -1};
    for (int j = 0; j < 10; ++j) EXPECT_FLOAT_EQ(read.records[4].m_fDefect[j], expected[j]) << j;
    for (float depth : read.records[1].m_fDefect) EXPECT_FLOAT_EQ(depth, -1);
}

TEST(DefectPara, ChecksTheIndex) {
    Sections s;
    // Index 10 is the first one past the table's ten sections. The blanks fill the row to 124
    // characters, so its width is not what fails.
    std::string text = "PLTKZ_CrsHlDat_DefectPara:\r\n" + std::string(kDefectParaHeader) + "\r\n" + "10" +
                       std::string(122, ' ') + "\r\n";
    auto file = loaded(text);
    EXPECT_EQ(thrownText([&] { file->ReadDefectPara(s.pointers); }), msg::kDefectParaSiBad);
}

TEST(XieceDefectPara, RoundTripsTheAreasBeforeTheRayTable) {
    const std::vector<Polylinenum> areas = {{1, 20, 3}, {-4, 5, 66}, {7, 800, 9}};
    const std::string text = xieceDefectText(areas);
    // The 60 characters are the heading and the labels with their line ends, 34 + 22, and the
    // first number right-aligned in four.
    EXPECT_EQ(text.substr(0, 60), "PLTKZ_CrsHlDat_Xiece_DefectPara:\r\nLeft   Right Chouyan\r\n   1");
    auto file = loaded("head\r\n" + text + "\r\n\r\nPLTKZ_CrsHlDat_RayPara:\r\n");
    // The list starts with an entry that the text does not hold, so equality shows that reading
    // replaces the list and does not append to it.
    std::vector<Polylinenum> read = {{9, 9, 9}};
    file->ReadXieceDefectPara(read);
    EXPECT_EQ(read, areas);

    // Without the table the list is not emptied: it still holds the three areas of the read
    // before.
    auto without = loaded("PLTKZ_CrsHlDat_RayPara:\r\n");
    without->ReadXieceDefectPara(read);
    EXPECT_EQ(read, areas);
}

}  // namespace
