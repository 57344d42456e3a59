// Result texts: the Curve and Analysis sections on their own, and whole
// result pairs (*.CHS with *.CHR) written from synthetic piles and read back.
#include "files/result_text.h"

#include <gtest/gtest.h>

#include <fstream>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"
#include "support/pile_files.h"

namespace {

// The pointers alias the caller's array, so the array must outlive them and whatever is written
// through them lands in it. The non-const reference keeps a temporary array from being passed.
std::array<CSamList*, kSectionCount> pointersOf(std::array<CSamList, kSectionCount>& sections) {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
    return out;
}

// A built pile prepared as opening prepares it, so its curves exist.
std::unique_ptr<testpile::BuiltPile> preparedPile(int tubes) {
    testpile::PileSpec spec;
    spec.tubeCount = tubes;
    spec.pileLength = 4.0f;
    spec.samples = 512;
    spec.defects.push_back({1.0f, 1.6f, 0.8f, 12.0f, {}});
    auto pile = testpile::BuildPile(spec);
    // The recomputation works through pointers into the pile itself, so the curves it makes travel
    // with the returned pile. Without this step the sections would hold only what BuildPile put
    // there.
    CVeltorDoc::RecomputeSections(nullptr, pointersOf(pile->sections), pile->header);
    return pile;
}

// The Analysis row text of section `row` in a written text.
std::string analysisRowOf(const std::string& text, int row) {
    // The text must hold the header: the result of this search is used unchecked in the offset
    // below.
    const size_t header = text.find(kAnalysisHeader);
    // The header line takes one stride itself, hence row + 1: row 0 starts one stride past the
    // header's start, row 5 six strides. A row is 124 characters: the SI cell of 4 and fifteen
    // cells of 8.
    return text.substr(header + static_cast<size_t>(row + 1) * kAnalysisRowStride, 124);
}

TEST(ResultCurve, EntryZeroIsCarriedToEntriesOneToNine) {
    PileHeaderRecord written;
    // The fields run maximum, minimum, manual flag, critical value, spare; the vmax, vmin, vmanual
    // and vc lines checked in the next test show the first four with these same numbers.
    written.m_velRange[0] = {4.5f, 3.0f, 1, 3.8f, 0.0f};
    written.m_timeRange[0] = {300.0f, 100.0f, 0, 0.0f, 0.0f};
    written.m_freqRange[0] = {60.0f, 20.0f, 1, 35.5f, 0.0f};
    written.m_ampRange[0] = {150.0f, 90.0f, 1, 112.25f, 0.0f};
    written.m_psdRange[0] = {9.0f, 0.0f, 0, 1.5f, 0.0f};

    CCrsHlFile file;
    // LoadText is given GBK bytes, so the text is converted first. The added CR LF makes sure that
    // the last line has an end.
    file.LoadText(platform::utf8ToGbk(curveParaText(written) + "\r\n"));
    PileHeaderRecord read;
    // These values differ from the written entry in every field, so an entry the reader fills can
    // be told from one it leaves alone.
    const CurveRangeEntry untouched{1.0f, 2.0f, 0, 7.0f, 9.0f};
    read.m_velRange.fill(untouched);
    file.ReadCurvePara(read);

    // Exact comparison works here because the written numbers have at most two decimals and the
    // text keeps three, so 3.8 goes out as 3.800 and parses back to the same float.
    CurveRangeEntry expected = written.m_velRange[0];
    // The reader puts the critical value into the spare field too: 0.0 was written there, 3.8
    // comes back.
    expected.m_fSpare = expected.m_fCritical;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(read.m_velRange[i], expected) << i;
    // Entries from 10 on must keep the values filled in beforehand, which shows that the copying
    // stops at entry 9.
    for (int i = 10; i < kSectionCount; ++i) EXPECT_EQ(read.m_velRange[i], untouched) << i;
    // One field of each other block is sampled, at a different index between 1 and 9 each time, so
    // a block that filled only its entry 0 would fail.
    EXPECT_EQ(read.m_ampRange[9].m_fCritical, 112.25f);
    EXPECT_EQ(read.m_freqRange[3].m_bManual, 1);
    EXPECT_EQ(read.m_psdRange[5].m_fMax, 9.0f);
}

TEST(ResultCurve, WrittenLinesHaveTheFixedKeysAndWidths) {
    PileHeaderRecord header;
    header.m_velRange[0] = {4.5f, 3.0f, 1, 3.8f, 0.0f};
    const std::string text = curveParaText(header);
    // The block opens with its own CR LF, so 23 characters are those two and the 21 of the section
    // key with its colon.
    EXPECT_EQ(text.substr(0, 23), "\r\nPLTKZ_CrsHlDat_Curve:");
    // A key is padded to seven characters before the colon, and its value is right-aligned in
    // eight, reals with three decimals.
    EXPECT_NE(
        text.find(
            "\r\nvmax   :   4.500\r\nvmin   :   3.000\r\nvmanual:       1\r\nvc     :   3.800"),
        std::string::npos);
}

// Hand-made Analysis sections: rows are taken by position, SI only guards.
struct AnalysisCase {
    const char* name;
    std::vector<std::string> siCells;  // row texts' first 4 characters
    std::string error;                 // expected thrown text, "" none
};

// Lays out rows as the reader expects them: SI in 4 characters, four reals, level and type, four
// more reals, five filler cells, 4 + 32 + 16 + 32 + 40 = 124 in all. Each siCells entry must be
// exactly 4 characters, or every later column of its row shifts.
std::string analysisSection(const std::vector<std::string>& siCells) {
    std::string text = "PLTKZ_CrsHlDat_Analysis:\r\n" + std::string(kAnalysisHeader);
    for (size_t row = 0; row < siCells.size(); ++row) {
        text += "\r\n" + siCells[row];
        // Vavg grows with the row so each section's value names its row.
        text += platform::formatC("%8.3f%8.3f%8.3f%8.3f       1       1%8.3f%8.3f%8.3f%8.3f",
                                  4.0 + row * 0.01, 3.5, 0.1, 0.02, 3.2, 110.0, 104.0, 98.0);
        for (int i = 0; i < 5; ++i) text += "    TEMP";
    }
    return text + "\r\n";
}

TEST(ResultAnalysis, RowsAreReadByPosition) {
    // The row's position picks the section, whatever valid number SI holds: SI 7 in row 3 fills
    // section 3 with 4.03. A number outside the accepted range, such as 12 or -1, fails the whole
    // read, while the letters "SI" mark a default row to be passed over.
    const std::vector<AnalysisCase> cases = {
        {"default rows skipped", {"0   ", "SI  ", "2   "}, ""},
        {"SI 7 at row 3 fills section 3", {"0   ", "1   ", "2   ", "7   "}, ""},
        {"SI 12 refused", {"0   ", "12  "}, std::string(msg::kAnalysisSiBad)},
        {"negative SI refused", {"-1  "}, std::string(msg::kAnalysisSiBad)},
    };
    for (const AnalysisCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCrsHlFile file;
        file.LoadText(analysisSection(c.siCells));
        // New sections for each case, so that an average still at 0 after reading shows that a
        // default row wrote nothing.
        std::array<CSamList, kSectionCount> sections;
        std::string error;
        try {
            file.ReadAnalysis(pointersOf(sections));
        } catch (const FileError& e) {
            error = e.text();
        }
        // With no exception the text stays empty, so this one comparison catches both a missing
        // refusal and an unexpected one.
        EXPECT_EQ(error, c.error);
        // After a refusal nothing is asked of the sections, which may have been filled up to the
        // bad row.
        if (!c.error.empty()) continue;
        for (size_t row = 0; row < c.siCells.size(); ++row) {
            const CSamList& section = sections[row];
            if (c.siCells[row] == "SI  ") {
                EXPECT_EQ(section.m_fVavg, 0.0f);
                continue;
            }
            EXPECT_FLOAT_EQ(section.m_fVavg, 4.0f + static_cast<float>(row) * 0.01f);
            EXPECT_FLOAT_EQ(section.m_fVc, 3.5f);
            EXPECT_FLOAT_EQ(section.m_fAc, 104.0f);
            EXPECT_FLOAT_EQ(section.m_fAmin, 98.0f);
            EXPECT_EQ(section.m_nLevel, 1);
            EXPECT_EQ(section.m_nType, 1);
        }
    }
}

TEST(ResultAnalysis, WritesEighteenRowsWithDefaultsForMissingSections) {
    // Three tubes give three sections, 0 to 2, so row 2 is the last with values and row 5 must be
    // a default one.
    auto pile = preparedPile(3);
    auto sections = pointersOf(pile->sections);
    auto algorithm = CreateAlgorithm(3);
    const std::string text = analysisText(sections, *algorithm, pile->header);
    const size_t header = text.find(kAnalysisHeader);
    ASSERT_NE(header, std::string::npos);
    // The size proves that exactly eighteen rows follow the header and nothing comes after them.
    EXPECT_EQ(text.size(), header + kAnalysisHeader.size() + 18u * kAnalysisRowStride);
    EXPECT_EQ(analysisRowOf(text, 0).substr(0, 4), "0   ");
    EXPECT_EQ(analysisRowOf(text, 2).substr(0, 4), "2   ");
    EXPECT_EQ(analysisRowOf(text, 5), "SI  " + std::string(120, '*'));
    // Offset 36 is past SI and four reals, 4 + 4 * 8; level and type stand there, eight characters
    // each.
    EXPECT_EQ(analysisRowOf(text, 0).substr(36, 16), "       1       1");
    EXPECT_EQ(analysisRowOf(text, 0).substr(84), "    TEMP    TEMP    TEMP    TEMP    TEMP");

    // Vc is the standard's computation on the analysed range.
    const CSamList& s1 = pile->sections[1];
    // An array of CSamList* does not convert to one of const CSamList*, so the pointers are copied
    // one by one for the call below.
    std::array<const CSamList*, kSectionCount> all{};
    for (int i = 0; i < kSectionCount; ++i) all[i] = sections[i];
    const float vc = CreateAlgorithm(3)->CalcSpeedCritical(s1.m_pSpeedCurve.data(), s1.GetCount(),
                                                           all.data(), 1, 0);
    // Vc is the second real, at 4 + 8 = 12.
    EXPECT_EQ(analysisRowOf(text, 1).substr(12, 8), platform::formatC("%8.3f", double(vc)));
}

// The text carries one typed entry per block, which its reader gives every
// section: the rows write what it gives back, the velocity entry's value
// on every section, each section's own amplitude value under the entry's
// flag.
TEST(ResultAnalysis, ManualFlagsChooseTheValuesInUse) {
    auto pile = preparedPile(4);
    auto sections = pointersOf(pile->sections);
    for (int i = 0; i < 6; ++i) {
        // Each section gets its own critical values, 3.111, 3.211 and so on, none of them equal to
        // the typed 4.0, so the rows show which source was used.
        pile->sections[i].m_fSpeedCritical = 3.111f + 0.1f * static_cast<float>(i);
        pile->sections[i].m_fAmpCritical = 77.0f + static_cast<float>(i);
    }
    // Only entry 0 is typed, yet all six rows must show 4.000. For the amplitude just the flag is
    // set, and row i must still write its section's own 77 + i.
    pile->header.m_velRange[0].m_bManual = 1;
    pile->header.m_velRange[0].m_fCritical = 4.0f;
    pile->header.m_ampRange[0].m_bManual = 1;
    const std::string text = analysisText(sections, *CreateAlgorithm(3), pile->header);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const std::string row = analysisRowOf(text, i);
        EXPECT_EQ(row.substr(12, 8), "   4.000");
        EXPECT_EQ(row.substr(68, 8), platform::formatC("%8.3f", 77.0 + i));
    }
}

// What of the typed entries a text keeps: a velocity value typed alike on
// every section it holds (or none), an amplitude flag alike on all (or
// none); else the entry goes untyped and the save is told.
TEST(ResultAnalysis, TypedValuesAreKeptOnlyWhereTheReaderGivesThemBack) {
    // The last three fields are the expectations: whether everything typed survives, then the two
    // manual flags of entry 0 in the carried header. Slots are section numbers; with three tubes
    // there are three, so a value typed in slot 0 alone would come back on the other two as well
    // and is given up.
    const struct {
        const char* name;
        std::vector<std::pair<int, float>> velocity;  // slot, typed value
        std::vector<int> amplitude;
        bool kept;
        int velocityManual, ampManual;
    } cases[] = {
        {"none typed", {}, {}, true, 0, 0},
        {"one value on all", {{0, 4.0f}, {1, 4.0f}, {2, 4.0f}}, {}, true, 1, 0},
        {"on 1-2 alone", {{0, 4.0f}}, {}, false, 0, 0},
        {"on 2-3 alone", {{2, 4.0f}}, {}, false, 0, 0},
        {"different values", {{0, 4.0f}, {1, 4.1f}, {2, 4.0f}}, {}, false, 0, 0},
        {"amplitude on 2-3 alone", {}, {2}, false, 0, 0},
        {"amplitude on all", {}, {0, 1, 2}, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pile = preparedPile(3);
        for (auto [slot, value] : c.velocity) {
            pile->header.m_velRange[static_cast<size_t>(slot)].m_bManual = 1;
            pile->header.m_velRange[static_cast<size_t>(slot)].m_fCritical = value;
        }
        for (int slot : c.amplitude)
            pile->header.m_ampRange[static_cast<size_t>(slot)].m_bManual = 1;
        const CarriedTypedValues carried =
            TypedValuesCarried(pile->header, pointersOf(pile->sections));
        EXPECT_EQ(carried.keepsAll, c.kept);
        EXPECT_EQ(carried.header.m_velRange[0].m_bManual, c.velocityManual);
        EXPECT_EQ(carried.header.m_ampRange[0].m_bManual, c.ampManual);
        // The value is compared only while the flag stands, since an untyped entry's number is not
        // in question here.
        if (c.velocityManual) {
            EXPECT_EQ(carried.header.m_velRange[0].m_fCritical, 4.0f);
        }
    }
}

TEST(ResultAnalysis, EmptyRangeWritesTheStatisticsOfNoValues) {
    auto pile = preparedPile(2);
    // A last point of -1 empties the analysed range although the section still has its points; the
    // averages must then print as 0.000 and not as the result of a division by zero.
    pile->sections[0].m_nLastPoint = -1;
    const std::string row = analysisRowOf(
        analysisText(pointersOf(pile->sections), *CreateAlgorithm(3), pile->header), 0);
    EXPECT_EQ(row.substr(4, 8), "   0.000");
    EXPECT_EQ(row.substr(52, 8), "   0.000");
}

TEST(ResultIntegrity, LatinNumeralsBecomeRomanOnes) {
    const std::pair<const char*, const char*> cases[] = {
        {"I", "Ⅰ"}, {"II", "Ⅱ"}, {"III", "Ⅲ"}, {"IV", "Ⅳ"}, {"Ⅲ", "Ⅲ"},
        {"", "Ⅰ"},  {"ii", "Ⅰ"}, {"V", "Ⅰ"},   {"Ⅳ", "Ⅳ"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NormalizedIntegrity(in), out) << in;
}

TEST(ResultFile, PairWrittenAndReadBackGivesThePile) {
    auto pile = preparedPile(3);
    pile->header.m_strIntegrity = "Ⅲ";
    pile->header.m_velRange[0] = {4.8f, 3.1f, 0, 3.9f, 0.0f};
    const auto folder = testpile::FreshFolder("result-pair");
    const std::string path = (folder / "p1.CHS").string();
    {
        // The inner block ends the writer before the pair is opened again, so the second object
        // can only know what reached the disk.
        CCrsHlFile file(path);
        file.SaveResultParts(pile->header, pointersOf(pile->sections), *CreateAlgorithm(3), {});
        file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    }
    ASSERT_TRUE(std::filesystem::exists(folder / "p1.CHR"));

    testpile::LoadedPile read;
    CCrsHlFile file(path);
    file.ReadResultFile(read.header, read.pointers());
    EXPECT_EQ(read.header.m_strIntegrity, "Ⅲ");
    // Entry 7 was not set by hand; 4.8 arrives there by the copying of entry 0 when the Curve
    // section is read.
    EXPECT_FLOAT_EQ(read.header.m_velRange[7].m_fMax, 4.8f);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const CSamList& original = pile->sections[s];
        const CSamList& back = read.sections[s];
        // The placeholder the depth grid added at 0 m has no wave and no row.
        ASSERT_EQ(back.GetCount(), original.GetCount() - 1);
        EXPECT_GT(back.m_fVavg, 3.0f);
        EXPECT_GT(back.m_fVc, 0.0f);
        for (int k = 0; k < back.GetCount(); ++k) {
            ASSERT_TRUE(back.GetNode(k)->HasWave());
            // The same index names the same point on both sides only because the placeholder comes
            // after all the measured points in the original.
            EXPECT_EQ(back.GetNode(k)->m_pWave[100], original.GetNode(k)->m_pWave[100]);
            EXPECT_EQ(back.GetNode(k)->m_nArrival, original.GetNode(k)->m_nArrival);
        }
    }
    // Three tubes leave section 3 without data, so reading must not show it.
    EXPECT_FALSE(read.sections[3].m_bShown);
}

}  // namespace
