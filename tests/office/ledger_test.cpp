// The test ledger: records from piles and files of every kind, the row
// texts, and the sheet as openpyxl and LibreOffice read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "analysis/algorithm.h"
#include "analysis/judgeable_section.h"
#include "analysis/standard_classes.h"
#include "files/crs_hl_file.h"
#include "files/section_statistics.h"
#include "office/excel_exports.h"
#include "office/excel_fixture.h"
#include "office/ledger_files.h"
#include "office/ledger_record.h"
#include "office/ledger_sheet.h"
#include "office/office_excel.h"
#include "office/office_pdf.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/docx_readback.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"
#include "support/run_tool.h"
#include "support/xlsx_dump.h"

namespace fs = std::filesystem;

namespace {

using testfiles::readBytes;

// A pile of `sections` sections (tubes enough for them), its identification
// filled, prepared as opening prepares it.
std::unique_ptr<testpile::BuiltPile> identifiedPile(int sections, const char* pileNo) {
    testpile::PileSpec spec;
    // Sections are tube pairs: three tubes give 3 of them and four give 4 * 3 / 2 = 6, so a caller
    // can ask for at most six filled sections.
    spec.tubeCount = sections > 3 ? 4 : 3;
    spec.pileLength = 2.0f;
    spec.samples = 128;
    spec.sampleInterval = 1.0f;
    spec.spacing = 0.7f;
    spec.velocityScatter = 0.03f;  // tied velocities may leave the two-sided standards none
    spec.defects = {{0.8f, 1.2f, 0.8f, 12.0f, {}}};
    auto pile = testpile::BuildPile(spec);
    // Sections beyond the wanted count are replaced by empty ones, so a request for fewer than the
    // tubes provide leaves no data in the later slots.
    for (int i = sections; i < kSectionCount; ++i) pile->sections[i] = CSamList();
    PileHeaderRecord& h = pile->header;
    h.m_strPileNo = pileNo;
    h.m_strDate = "2017-10-09";
    h.m_strPourDate = "2017.08.20";
    h.m_fDiameter = 1200.0f;
    h.m_fPileLength = 2.0f;
    // Differs from m_fPileLength on purpose of the checks: the ledger's tested depth is expected
    // to be this 1.8, not 2.0.
    h.m_fPileLent = 1.8f;
    h.m_strPerson = "张三";
    h.m_strInstrument = "TKZ-07";
    h.m_strPileType = "钻孔灌注桩";
    h.m_nStandard = 3;
    std::array<CSamList*, kSectionCount> pointers{};
    for (int i = 0; i < kSectionCount; ++i) pointers[i] = &pile->sections[i];
    // Runs last because it takes the filled header, the standard included, and the sections as
    // they finally stand. It is called without an object and with a null first argument, so no
    // open document is involved.
    CVeltorDoc::RecomputeSections(nullptr, pointers, h);
    return pile;
}

// The pointers lead into the pile's own array, so they are valid only while the pile lives. No
// slot is null: a section without data is still pointed to, as an empty CSamList.
std::array<CSamList*, kSectionCount> pointersOf(testpile::BuiltPile& pile) {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &pile.sections[i];
    return out;
}

// The algorithm handed over is that of standard 3 whatever m_nStandard says, so a test that
// changes only the header's standard varies nothing else in this call. The temporary algorithm
// lives until the end of the SaveResultFile statement.
void saveResult(testpile::BuiltPile& pile, const fs::path& path) {
    CCrsHlFile file(path.string());
    file.SaveResultFile(pile.header, pointersOf(pile), *CreateAlgorithm(3), {});
    file.CloseAndDeleteTemp();
}

// Fixture for records built without the command, and for the command itself. The settings hold a
// raw pointer into `algorithm`, so a test that assigns a new algorithm destroys the old one and
// must set settings.algorithm again before it builds a record.
class Ledger : public ExcelFixture {
protected:
    void SetUp() override {
        ExcelFixture::SetUp();
        algorithm = CreateAlgorithm(3);
        settings = {algorithm.get(), 0, {}};
    }

    // Each call fills a fresh record from the pile and settings as they are at that moment, so a
    // test can change either and call again without values left over from an earlier record.
    LedgerRecord recordOf(testpile::BuiltPile& pile) {
        LedgerRecord record;
        FillLedgerRecord(record, pile.header, pointersOf(pile), settings);
        return record;
    }

    // The ledger of `paths` written with the command's writer; its dump.
    WorkbookDump ledgerOf(const std::vector<LedgerRecord>& rows, std::string* path = nullptr) {
        // The steps run in the order create, write, show, and the file is read back only after
        // that. Failed steps are reported by EXPECT and do not stop the function, so callers check
        // the dump's `ok` where they depend on it.
        OfficeExcel excel(port);
        const std::string target = NewWorkbookPath("ledger");
        EXPECT_TRUE(excel.Create(target));
        // The name passed here is not the one the ledger ends up under: the sheet tests find it as
        // kLedgerSheetName, next to the workbook's own \"Sheet1\".
        EXPECT_TRUE(excel.WriteLedgerTable("sheet1", rows));
        EXPECT_TRUE(excel.Show());
        if (path) *path = target;
        return dumpWorkbook(target);
    }

    // Owns the algorithm that settings.algorithm points to.
    std::unique_ptr<CAlgorithm> algorithm;
    LedgerSettings settings;
};

// Checks the texts against a hand-filled record, so no pile or statistics code is involved and
// each expected text can be traced to one number below.
TEST_F(Ledger, RowTextsFollowTheColumnArithmetic) {
    LedgerRecord record;
    record.m_strTestDate = "2017-10-09";
    record.m_strPileNo = "P7";
    record.m_fDiameter = 1200.0f;
    record.m_fPileLength = 20.0f;
    record.m_fTestedDepth = 19.456f;
    record.m_strTester = "张三";
    record.m_nSections = 2;
    // After the name, the spacing and the statistics flag, the six values stand in the order of
    // the block's columns: mean, standard deviation and critical value, each as velocity followed
    // by amplitude.
    record.m_sections[0] = {"1-2", 0.6f, true, 4.1234f, 120.0f, 0.1f, 3.0f, 3.9f, 114.0f};
    record.m_sections[1] = {"1-3", 0.8f, true, 4.0f, 118.0f, 0.2f, 2.0f, -998.0f, -999.0f};

    record.m_strNotes = "剖面1-3有2个测点的首波声时未判读，没有声速，不参与统计，不评定类别。";
    // N = 3: spans in columns 8..10, blocks at 11, 17, 23, trailing 29..32.
    const std::vector<std::string> texts = record.FormatCells(3);
    // The row has 7 leading cells, N spacings, 6 values for each of N sections and 4 trailing
    // cells, 7N + 11 in all; for N = 3 that is 21 + 11 = 32. The texts are indexed from 0, one
    // less than the column numbers above.
    ASSERT_EQ(texts.size(), 32u);
    EXPECT_EQ(texts[0], "2017-10-09");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(texts[3], "1.20");  // metres, as the lengths beside it
    EXPECT_EQ(texts[6], "19.46");
    EXPECT_EQ(texts[7], "0.60");
    EXPECT_EQ(texts[8], "0.80");
    EXPECT_EQ(texts[9], "");
    EXPECT_EQ(texts[10], "4.12");
    // The row is laid out for three sections but the record has two, so the third spacing stays
    // empty instead of moving the blocks to the left.
    EXPECT_EQ(texts[15], "114.00");
    // The second block starts at 7 + 3 + 6 = 16, which puts its two critical values, -998 and
    // -999, at 20 and 21.
    EXPECT_EQ(texts[20], "");  // the standard's failure codes are no values
    EXPECT_EQ(texts[21], "");
    EXPECT_EQ(texts[19], "2.00");
    // The block of the absent third section, indices 22 to 27, keeps its six places so that the
    // tester still lands at 28.
    for (int c = 22; c < 28; ++c) EXPECT_EQ(texts[c], "") << c;
    EXPECT_EQ(texts[28], "张三");
    EXPECT_EQ(texts[31], record.m_strNotes);

    record.m_sections[1].hasStatistics = false;
    // With N = 2 the blocks start at 7 + 2 = 9 and 15, so index 16 is the amplitude mean of
    // section 1-3, stored as 118 but suppressed by the flag.
    EXPECT_EQ(record.FormatCells(2)[16], "");
    EXPECT_EQ(record.FormatCells(2)[8], "0.80");  // its spacing stays
}

TEST_F(Ledger, EntriesAreTheSectionsInUseNamedBySetting) {
    auto pile = identifiedPile(6, "P1");
    // Hiding 1-3, 2-3 and 3-4 leaves the sections 0, 2 and 4, so the entries must close up to
    // three without gaps while the names still follow the original places.
    for (int i : {1, 3, 5}) pile->sections[i].m_bShown = false;
    struct Case {
        const char* model;
        int setting;
        std::array<const char*, 3> names;
    };
    // The aliases are indexed by section, not by entry: with sections 0, 2 and 4 shown, the
    // TKZ-MWCT case has to pick A-BP, A-CP and A-DP and skip the two between them.
    pile->header.m_strSecAlias[1] = {"A-BP", "A-BX", "A-CP", "A-CX", "A-DP"};
    // Settings 0, 1 and 2 name the tubes by digits, capitals and small letters. A model that is
    // neither of the two known here gives empty names, yet its sections still count and keep their
    // statistics.
    for (const Case& c :
         {Case{"TKZ-MW", 0, {"1-2", "1-4", "2-4"}}, Case{"TKZ-MW", 1, {"A-B", "A-D", "B-D"}},
          Case{"TKZ-MW", 2, {"a-b", "a-d", "b-d"}}, Case{"TKZ-MWCT", 1, {"A-BP", "A-CP", "A-DP"}},
          Case{"OTHER", 0, {"", "", ""}}}) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.setting));
        pile->header.m_strModel = c.model;
        settings.tubeSymbols = c.setting;
        const LedgerRecord record = recordOf(*pile);
        ASSERT_EQ(record.m_nSections, 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(record.m_sections[k].name, c.names[k]);
            EXPECT_TRUE(record.m_sections[k].hasStatistics);
        }
    }
    EXPECT_EQ(recordOf(*pile).m_strTester, "张三");
    EXPECT_FLOAT_EQ(recordOf(*pile).m_fTestedDepth, 1.8f);
}

// The notes column says which sections have points without a pick, named
// as the ledger names them, in the words of the pages.
TEST_F(Ledger, NotesNameTheSectionsWithPointsWithoutAPick) {
    auto pile = identifiedPile(6, "P1");
    pile->header.m_strModel = "TKZ-MW";
    // The base case: before any pick is removed the note is empty, so the text found later comes
    // from the change below.
    EXPECT_EQ(recordOf(*pile).m_strNotes, "");
    CSamList& section = pile->sections[2];  // 1-4
    // An arrival of 0 is what counts as no pick. The first two points keep theirs, so the section
    // is only partly unpicked.
    for (size_t i = 2; i < section.m_nodes.size(); ++i) section.m_nodes[i]->m_nArrival = 0;
    const int unpicked = section.CountUnpickedPoints();
    ASSERT_GT(unpicked, 1);
    settings.tubeSymbols = 1;
    // Section 1-4 is written A-D under setting 1, and the note must use that spelling too.
    const LedgerRecord record = recordOf(*pile);
    EXPECT_EQ(record.m_strNotes, UnpickedPointsNote("A-D", unpicked));
    // The note is the last cell of the row whatever number of sections the row is laid out for.
    EXPECT_EQ(record.FormatCells(record.m_nSections).back(), record.m_strNotes);
}

// The expected values are computed straight from the pile's curves with the same algorithm, so a
// record that took anything from an open document would differ.
TEST_F(Ledger, StatisticsAreTheFilesOwnWhateverPileIsOpen) {
    auto pile = identifiedPile(3, "P1");
    const LedgerRecord record = recordOf(*pile);
    const CSamList& s = pile->sections[1];
    // First and last point are both included, hence the + 1; the curve pointers start at the first
    // analysed point, so index 0 of v and a is m_nFirstPoint of the section.
    const int n = s.m_nLastPoint - s.m_nFirstPoint + 1;
    const float* v = s.m_pSpeedCurve.data() + s.m_nFirstPoint;
    const float* a = s.m_pAmpCurve.data() + s.m_nFirstPoint;
    auto pointers = pointersOf(*pile);
    // CalcSpeedCriticalEx wants pointers to const sections, and an array of non-const pointers
    // does not convert to that type, so the pointers are copied one by one.
    std::array<const CSamList*, kSectionCount> all{};
    std::copy(pointers.begin(), pointers.end(), all.begin());
    float mean = 0, sd = 0, cv = 0;
    algorithm->CalcSpeedCriticalEx(v, n, all.data(), 1, mean, sd, cv, 0);
    const float vc = algorithm->CalcSpeedCritical(v, n, all.data(), 1, 0);

    const LedgerSection& entry = record.m_sections[1];
    EXPECT_FLOAT_EQ(entry.speedMean, mean);
    EXPECT_FLOAT_EQ(entry.speedStdDev, sd);
    EXPECT_FLOAT_EQ(entry.speedCritical, vc);  // not 0, though no pile is open
    EXPECT_GT(entry.speedCritical, 3.0f);
    EXPECT_FLOAT_EQ(entry.ampMean, CAlgorithm::MeanSelected(a, n, &s, 0));
    EXPECT_FLOAT_EQ(entry.ampStdDev, CAlgorithm::StdDevSelected(a, n, &s, 0));
    EXPECT_FLOAT_EQ(entry.ampCritical, algorithm->CalcAmpCritical(a, n, &s, 0));

    // A manual critical value of the file counts; a section without
    // analysed points has a name and spacing, no statistics.
    pile->header.m_velRange[1].m_bManual = 1;
    pile->header.m_velRange[1].m_fCritical = 3.25f;
    // The section still holds its data and is still shown; only the analysed range is gone. It
    // therefore keeps its entry in the record.
    pile->sections[2].m_nFirstPoint = pile->sections[2].m_nLastPoint = -1;
    const LedgerRecord manual = recordOf(*pile);
    EXPECT_FLOAT_EQ(manual.m_sections[1].speedCritical, 3.25f);
    EXPECT_FALSE(manual.m_sections[2].hasStatistics);
    EXPECT_FLOAT_EQ(manual.m_sections[2].spacing, 0.7f);
}

// Under standard 2 one critical velocity is computed over the whole pile and appears in each
// section's entry, so a section missing from the calculation would shift all the values.
TEST_F(Ledger, WholePileStandardsJudgeTheFilesOwnSections) {
    auto pile = identifiedPile(6, "P1");
    pile->header.m_nStandard = 2;
    pile->sections[4].m_bShown = false;  // holds data, not in output
    for (CSamList& section : pile->sections)
        if (section.m_bHasData) section.m_nReadOutputState = 1;
    // Assigning here destroys the algorithm from SetUp, so the pointer in the settings has to be
    // renewed before the next record.
    algorithm = CreateAlgorithm(2);
    settings.algorithm = algorithm.get();
    // The whole-pile value as the open document computes it, every curve built.
    const float expected =
        ComputeSectionStatistics(*algorithm, pointersOf(*pile), 0, 0, pile->header).vc;
    // The expected value was taken while the curves still existed, so it must be computed before
    // they are cleared. Requiring it to be positive keeps a failed calculation from matching an
    // equally failed record.
    ASSERT_GT(expected, 0.0f);

    // A file as it is read holds no curves yet, the hidden section's included.
    for (CSamList& section : pile->sections) {
        section.m_pSpeedCurve.clear();
        section.m_pAmpCurve.clear();
    }
    // Building the record now has to restore the curves first, also that of section 4, which gets
    // no entry but shares in the whole-pile value.
    const LedgerRecord record = recordOf(*pile);
    ASSERT_EQ(record.m_nSections, 5);
    // Five entries for six sections: the hidden one is left out of the row but not out of the
    // calculation.
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(record.m_sections[k].speedCritical, expected) << k;
}

// Every file is judged under the open pile's standard, whichever standard
// it was saved under: its row equals that of the same pile saved under the
// open pile's standard, whole-pile and per-section standards mixed.
TEST_F(Ledger, MixedStandardsGiveTheRowOfTheFileSavedUnderTheOpenPilesStandard) {
    const fs::path folder = testpile::FreshFolder("ledger-mixed-standards");
    auto pile = identifiedPile(6, "P1");
    for (CSamList& section : pile->sections)
        if (section.m_bHasData) section.m_nReadOutputState = 1;
    struct Mix {
        int file;
        int open;
    };
    // In each pair the file's standard differs from the open pile's, with whole-pile standards
    // once on the file's side and once on the open pile's side.
    for (const Mix mix : {Mix{2, 3}, Mix{7, 3}, Mix{3, 2}, Mix{3, 7}}) {
        SCOPED_TRACE(std::to_string(mix.file) + "/" + std::to_string(mix.open));
        pile->header.m_nStandard = mix.file;
        saveResult(*pile, folder / "own.CHP");
        // Only the standard changes between the two files, so a difference between their rows can
        // come only from the standard stored in the file. Both files are written anew in each
        // round.
        pile->header.m_nStandard = mix.open;
        saveResult(*pile, folder / "open.CHP");
        algorithm = CreateAlgorithm(mix.open);
        settings.algorithm = algorithm.get();
        LedgerRecord own, open;
        LoadLedgerFile((folder / "own.CHP").string(), own, settings);
        LoadLedgerFile((folder / "open.CHP").string(), open, settings);
        ASSERT_EQ(own.m_nSections, 6);
        EXPECT_EQ(own.FormatCells(6), open.FormatCells(6));
        // Equal rows alone would also come from two failed calculations, since failure codes are
        // written as empty cells; a value above 3 shows that a real critical velocity was found.
        for (int k = 0; k < 6; ++k) EXPECT_GT(own.m_sections[k].speedCritical, 3.0f) << k;
    }
}

TEST_F(Ledger, ReadsEveryKindOfTestFileByItsExtensionInAnyCase) {
    const fs::path folder = testpile::FreshFolder("ledger-kinds");
    auto pile = identifiedPile(3, "P1");
    saveResult(*pile, folder / "P1.CHP");
    saveResult(*pile, folder / "p5.chp");
    testpile::WriteKeywordPile(*pile, folder / "raw.CHT");
    CCrsHlFile::SaveBinaryDataFile(*algorithm, (folder / "raw.CHZ").string(), pile->header,
                                   pointersOf(*pile), {}, false, 0);
    // The content is that of the readable raw.CHT, so the refusal expected for text.CT can only be
    // due to its extension.
    fs::copy_file(folder / "raw.CHT", folder / "text.CT");
    std::ofstream(folder / "notes.txt") << "no test file";

    struct Case {
        const char* name;
        bool row;
    };
    for (const Case& c :
         {Case{"P1.CHP", true}, Case{"p5.chp", true}, Case{"raw.CHT", true}, Case{"raw.CHZ", true},
          Case{"text.CT", false}, Case{"notes.txt", false}}) {
        SCOPED_TRACE(c.name);
        LedgerRecord record;
        if (c.row) {
            EXPECT_NO_THROW(LoadLedgerFile((folder / c.name).string(), record, settings));
        } else {
            EXPECT_THROW(LoadLedgerFile((folder / c.name).string(), record, settings), FileError);
        }
        if (c.row) {
            EXPECT_EQ(record.m_strPileNo, "P1");
            EXPECT_EQ(record.m_nSections, 3);
        }
    }
}

// The archive and two loose files share the base name \"collide\". Loading the archive must give
// the record of its packed pile without overwriting the loose files beside it.
TEST_F(Ledger, ZipPackedResultsLeaveTheUsersFilesAlone) {
    const fs::path folder = testpile::FreshFolder("ledger-zip");
    const fs::path source = testpile::FreshFolder("ledger-zip-source");
    auto pile = identifiedPile(3, "Z9");
    CCrsHlFile file((source / "pair.CHS").string());
    file.SaveResultParts(pile->header, pointersOf(*pile), *algorithm, {});
    // The two parts have to be committed before the script below reads them as pair.CHS and
    // pair.CHR.
    file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    // The paths are put in single quotes for the shell, which copes with spaces but not with a
    // quote inside a path.
    const std::string command = std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS +
                                "/make_zip_fixtures.py '" + folder.string() + "' '" +
                                (source / "pair.CHS").string() + "' '" +
                                (source / "pair.CHR").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The loose files are read before the load, as there is nothing else to compare them with
    // afterwards.
    const std::string ownText = readBytes(folder / "collide.CHS");
    const std::string ownWaves = readBytes(folder / "collide.CHR");

    LedgerRecord record;
    ASSERT_NO_THROW(LoadLedgerFile((folder / "collide.CHP").string(), record, settings));
    EXPECT_EQ(record.m_strPileNo, "Z9");
    EXPECT_EQ(record.m_nSections, 3);
    EXPECT_EQ(readBytes(folder / "collide.CHS"), ownText);
    EXPECT_EQ(readBytes(folder / "collide.CHR"), ownWaves);
}

TEST_F(Ledger, AFailingFileGivesOneMessageAndTheOthersGoOn) {
    const fs::path folder = testpile::FreshFolder("ledger-failing");
    auto pile = identifiedPile(3, "P1");
    saveResult(*pile, folder / "A.CHP");
    saveResult(*pile, folder / "C.CHP");
    std::ofstream(folder / "B.CHP") << "damaged: neither text, binary nor zip";
    const std::string damaged = (folder / "B.CHP").string();

    const std::vector<LedgerRecord> rows =
        BuildLedgerRecords({(folder / "A.CHP").string(), damaged, (folder / "C.CHP").string(),
                            (folder / "missing.CHP").string()},
                           settings, port);
    // The damaged file stands between two good ones and the missing one comes last, so two rows
    // show that reading went on after the first failure.
    EXPECT_EQ(rows.size(), 2u);
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[0], std::string(msg::kReportReadFile) + damaged +
                                    std::string(msg::kReportReadError) +
                                    FormatMessage(msg::kZipNotAnArchive, {damaged}));
    // A missing file fails on opening and gives that reason, while the damaged one opens and is
    // then turned down as no archive. Messages come in the order of the files given.
    EXPECT_EQ(port.messages[1],
              std::string(msg::kReportReadFile) + (folder / "missing.CHP").string() +
                  std::string(msg::kReportReadError) + std::string(msg::kProbeOpenFailed) +
                  std::string(msg::kReasonMissing));
}

TEST_F(Ledger, SheetHasMergedHeadsRedFillsAndTypedRows) {
    auto three = identifiedPile(3, "P3");
    auto six = identifiedPile(6, "P6");
    six->header.m_strModel = "TKZ-MW";
    std::vector<LedgerRecord> rows = {recordOf(*three), recordOf(*six), recordOf(*six)};
    // Two records tie with six sections. Giving the second of them a different name lets the
    // plan's row 1, and the name \"1-2\" in the head, prove that the first record of greatest size
    // supplies the heads.
    rows[2].m_sections[0].name = "not the pattern";
    ASSERT_EQ(PlanLedger(rows).sections, 6);
    EXPECT_EQ(PlanLedger(rows).patternRow, 1);

    const WorkbookDump dump = ledgerOf(rows);
    ASSERT_TRUE(dump.ok);
    const std::string sheet(msg::kLedgerSheetName);
    EXPECT_EQ(dump.sheets, (std::vector<std::string>{sheet, "Sheet1"}));

    // 7 * 6 + 11 = 53 columns: A..G, spans H..M, blocks from N, AX..BA.
    for (const char* range :
         {"A1:A2", "B1:B2", "G1:G2", "AX1:AX2", "AZ1:AZ2", "BA1:BA2", "H1:M1", "N1:S1", "AR1:AW1"})
        EXPECT_TRUE(dump.merged(sheet, range)) << range;
    struct Head {
        const char* cell;
        const char* text;
        bool red;
    };
    for (const Head& h :
         {Head{"A1", "测试日期", true}, Head{"B1", "测试部位", true}, Head{"C1", "试桩编号", false},
          Head{"E1", "成桩日期", true}, Head{"G1", "测试孔深", false},
          Head{"H1", "孔口间距(m)", false}, Head{"H2", "1-2", false}, Head{"M2", "3-4", false},
          Head{"N1", "1-2", false}, Head{"N2", "V平均", false}, Head{"S2", "A临界", false},
          Head{"AR1", "3-4", false}, Head{"AX1", "测试人员", true}, Head{"AY1", "仪器编号", true},
          Head{"AZ1", "桩类型", true}, Head{"BA1", "备注", true}}) {
        SCOPED_TRACE(h.cell);
        const DumpedCell* cell = dump.cell(sheet, h.cell);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->value, h.text);
        EXPECT_EQ(cell->fill, h.red ? "FF0000" : "-");
        EXPECT_TRUE(cell->border);
        EXPECT_EQ(cell->horizontal, "center");
    }
    EXPECT_EQ(dump.cell(sheet, "N2")->format, "@");
    // Columns 1 and 7 are leading ones, 50 and 52 trailing ones; the spacings 8 to 13 and the
    // blocks 14 to 49 are narrower. The notes column, 53, is not checked for width.
    for (int column : {1, 7, 50, 52})
        EXPECT_NEAR(dump.widthOf(sheet, column), storedColumnWidth(9.25), 0.01) << column;
    for (int column : {8, 13, 14, 49})
        EXPECT_NEAR(dump.widthOf(sheet, column), storedColumnWidth(7.5), 0.01) << column;

    // Rows: the date as a date, numbers as numbers equal to the record's,
    // the pile number as text; the three-section pile leaves groups 4..6 empty.
    const DumpedCell* date = dump.cell(sheet, "A3");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->type, "d");
    EXPECT_EQ(date->value.substr(0, 10), "2017-10-09");
    EXPECT_EQ(date->format, "yyyy/m/d");
    // The pour date was entered with dots, 2017.08.20, and must still become a real date cell.
    EXPECT_EQ(dump.cell(sheet, "E3")->value.substr(0, 10), "2017-08-20");
    EXPECT_EQ(dump.cell(sheet, "C3")->type, "s");
    EXPECT_EQ(dump.cell(sheet, "C3")->value, "P3");
    // Two head rows come first, so record i stands in sheet row i + 3 and N4 is the mean velocity
    // of rows[1]. Cells carry two decimals, hence the tolerance of 0.005 against the record.
    const DumpedCell* speed = dump.cell(sheet, "N4");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->type, "n");
    EXPECT_EQ(speed->format, "0.00_ ");
    EXPECT_NEAR(speed->number(), rows[1].m_sections[0].speedMean, 0.005);
    // 0.7 stored as a float is off by about 1.2e-8, more than the 1e-9 allowed, so the cell must
    // hold the rounded decimal and not the widened float.
    EXPECT_NEAR(dump.cell(sheet, "H3")->number(), 0.7, 1e-9);
    EXPECT_NEAR(dump.cell(sheet, "D3")->number(), 1.2, 1e-9);  // the record's 1200 mm
    EXPECT_EQ(dump.cell(sheet, "K3")->value, "");              // section 4 of a three-section pile
    EXPECT_TRUE(dump.cell(sheet, "K3")->border);
    // Blocks start at columns 14, 20, 26 and 32, so AF is the first column of the fourth one,
    // which the three-section pile does not fill.
    EXPECT_EQ(dump.cell(sheet, "AF3")->value, "");
    EXPECT_EQ(dump.cell(sheet, "B3")->value, "");
    EXPECT_EQ(dump.cell(sheet, "AX5")->value, "张三");
}

TEST_F(Ledger, NoRowsWritesNoLedgerSheet) {
    OfficeExcel excel(port);
    ASSERT_TRUE(excel.Create(NewWorkbookPath("empty")));
    EXPECT_FALSE(excel.WriteLedgerTable("Sheet1", {}));
    // The refusal must leave the workbook as created, with no half-made ledger sheet.
    EXPECT_EQ(excel.SheetNames(), std::vector<std::string>{"Sheet1"});
}

TEST_F(Ledger, CommandOrdersTheFilesAndLeavesTheOpenPileAlone) {
    const fs::path folder = testpile::FreshFolder("ledger-command");
    auto pile = identifiedPile(3, "P2");
    saveResult(*pile, folder / "P2.CHP");
    pile->header.m_strPileNo = "P10";
    saveResult(*pile, folder / "P10.CHP");

    // Opens a different pile in the document; its number is noted so that the end of the test can
    // show that reading the files did not replace it.
    load(smallSpec());
    const std::string openPile = doc->m_header.m_strPileNo;
    port.fileListPrompts.push_back({(folder / "P2.CHP").string(), (folder / "P10.CHP").string()});
    OnExportLedger(*doc);
    EXPECT_EQ(port.fileListFilters, std::vector<std::string>{std::string(msg::kFilterLedger)});
    EXPECT_TRUE(port.messages.empty());
    ASSERT_EQ(port.openedFiles.size(), 1u);
    const WorkbookDump dump = dumpWorkbook(port.openedFiles[0]);
    const std::string sheet(msg::kLedgerSheetName);
    ASSERT_TRUE(dump.cell(sheet, "C4"));
    // P10 comes before P2 although it was chosen second: the names are ordered as text, where '1'
    // sorts before '2', not by their numbers.
    EXPECT_EQ(dump.cell(sheet, "C3")->value, "P10");
    EXPECT_EQ(dump.cell(sheet, "C4")->value, "P2");
    EXPECT_EQ(doc->m_header.m_strPileNo, openPile);

    // Cancelling the choice does nothing.
    port.openedFiles.clear();
    // The only queued choice was used up by the first call, so this prompt returns nothing.
    OnExportLedger(*doc);
    EXPECT_TRUE(port.openedFiles.empty());
    EXPECT_TRUE(port.messages.empty());
}

// A ledger of `piles` rows "ZH-1".. of 18 sections each (136 columns).
std::vector<LedgerRecord> eighteenSectionLedger(int piles) {
    // Seven tubes give 21 pairs, more than the 18 sections need; the first 18 run from 1-2 to 4-7.
    std::vector<std::string> names;
    for (int a = 1; a <= 7; ++a)
        for (int b = a + 1; b <= 7; ++b)
            names.push_back(std::to_string(a) + "-" + std::to_string(b));
    std::vector<LedgerRecord> rows(static_cast<size_t>(piles));
    for (int n = 0; n < piles; ++n) {
        LedgerRecord& record = rows[static_cast<size_t>(n)];
        record.m_strTestDate = "2017-10-09";
        record.m_strPileNo = "ZH-" + std::to_string(n + 1);
        record.m_fDiameter = 1500.0f;
        record.m_fPileLength = 48.0f;
        record.m_fTestedDepth = 47.6f;
        record.m_strTester = "张三";
        record.m_strInstrument = "TKZ-07";
        record.m_strPileType = "钻孔灌注桩";
        record.m_nSections = kSectionCount;
        for (int k = 0; k < kSectionCount; ++k) {
            // A repeatable variation from 0.00 to 0.10 that makes neighbouring cells differ. For n
            // = 1 and k = 2 it is (7 + 6) % 11 = 2, so 0.02, giving a spacing of 0.72 and a mean
            // amplitude of 118.2.
            const float wobble = static_cast<float>((n * 7 + k * 3) % 11) / 100.0f;
            record.m_sections[static_cast<size_t>(k)] = {
                names[static_cast<size_t>(k)], 0.7f + wobble,  true,          4.2f + wobble,
                118.4f - 10.0f * wobble,       0.12f + wobble, 3.1f + wobble, 3.8f + wobble,
                112.2f - 10.0f * wobble};
        }
    }
    return rows;
}

// The sheet's name of 0-based column `column` ("A", "Z", "AA", ...).
std::string ledgerColumn(int column) {
    // Column letters count in base 26 without a zero, hence the - 1 in both steps. Column 25 gives
    // c = 26 and \"Z\"; column 26 gives c = 27, an 'A', and goes on with c = 1 for a second 'A'.
    std::string name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

size_t countOf(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// The size in points of every `word` of Chinese characters in the PDF, each
// character one em wide: its box's width over its characters.
std::vector<double> chineseWordSizes(const fs::path& pdf, const std::string& word) {
    // pdftotext reports a box for each word. `boxes` must stay a named string, since the regex
    // iterators below point into it.
    const std::string boxes = testtools::RunTool("pdftotext -bbox '" + pdf.string() + "' -");
    const std::regex box("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>" +
                         word + "</word>");
    // Three bytes per character holds for these Chinese words only; a word with Latin letters
    // would give a wrong size. 试桩编号 has 12 bytes, so 4 characters, and a box 33 points wide means
    // 8.25 points each.
    const double characters = static_cast<double>(word.size()) / 3.0;  // UTF-8
    std::vector<double> sizes;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), box);
         it != std::sregex_iterator(); ++it)
        sizes.push_back((std::stod((*it)[2]) - std::stod((*it)[1])) / characters);
    return sizes;
}

// The wide ledger prints at a legible size across several landscape
// pages, in whole column groups, with the two head rows and the columns
// naming the pile on every page: openpyxl reads the print setup,
// LibreOffice prints it. With VELTOR_SHOT_DIR set the first pages become
// that folder's ledger.png.
TEST_F(Ledger, LibreOfficePrintsAWideLedgerLegiblyAcrossPages) {
    std::string path;
    const WorkbookDump dump = ledgerOf(eighteenSectionLedger(40), &path);
    const std::string sheet(msg::kLedgerSheetName);
    const DumpedPrintSetup& print = dump.print.at(sheet);
    EXPECT_EQ(print.orientation, "landscape");
    EXPECT_EQ(print.scale, "75");  // the 11 pt text at 8.25 pt
    EXPECT_FALSE(print.fitToPage);
    EXPECT_EQ(print.titleRows, "$1:$2");
    EXPECT_EQ(print.titleColumns, "$A:$C");
    EXPECT_EQ(print.pageOrder, "overThenDown");
    // Pages start where a group starts (the 18 spacings H..Y, wider than a
    // page, cut where it is full): never inside a section's six columns
    // (from Z) or the trailing three (from EF).
    ASSERT_GE(print.columnBreaks.size(), 4u);
    // A break is the 0-based column a page starts with. Blocks start at 25 and every 6 columns
    // after it, so 31 is allowed and 32 is not; 25 + 18 * 6 = 133 is the first trailing column.
    for (const int column : print.columnBreaks)
        EXPECT_TRUE((column >= 7 && column <= 25) || column == 133 ||
                    (column > 25 && column < 133 && (column - 25) % 6 == 0))
            << column;

    // The skip comes after the print setup checks, so those still run where LibreOffice is
    // missing.
    if (!libreOfficePresent())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup installs it";
    const fs::path pdf = convertToPdf(path);
    ASSERT_FALSE(pdf.empty());
    const std::vector<std::string> pages = testdocx::pdfPageTexts(pdf);
    // One page down: each planned page fits, none cut again by the printer.
    EXPECT_EQ(pages.size(), print.columnBreaks.size() + 1);
    std::string all;
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string& page = pages[i];
        SCOPED_TRACE("page " + std::to_string(i + 1));
        for (const char* title : {"测试日期", "试桩编号", "ZH-1", "ZH-40"})
            EXPECT_NE(page.find(title), std::string::npos) << title;
        // The velocity mean heads count the section blocks on the page. If the other five heads
        // occur equally often, no block is cut by the page's edge.
        const size_t groups = countOf(page, "V平均");
        for (const char* head : {"A平均", "V标准差", "A标准差", "V临界", "A临界"})
            EXPECT_EQ(countOf(page, head), groups) << head;
        all += page;
    }
    // Over the whole print each of the 18 sections has appeared once, neither dropped nor repeated
    // at a break.
    EXPECT_EQ(countOf(all, "V平均"), 18u);
    // Each page's part of the spacings has its own head over its columns.
    std::vector<int> starts = {0};
    starts.insert(starts.end(), print.columnBreaks.begin(), print.columnBreaks.end());
    // The end of the last page: 7 * 18 + 11 = 137 columns, so that each page i covers starts[i] up
    // to but not including starts[i + 1].
    starts.push_back(7 * kSectionCount + 11);
    for (size_t i = 0; i + 1 < starts.size() && i < pages.size(); ++i) {
        // Cuts the page's columns down to the spacings, 7 to 24. A page over columns 0 to 19 gives
        // first = 7 and end = 20, so the head spans H1:T1; the next one, starting at 20, gives
        // U1:Y1.
        const int first = std::max(starts[i], 7), end = std::min(starts[i + 1], 25);
        SCOPED_TRACE("page " + std::to_string(i + 1));
        if (first >= end) {
            EXPECT_EQ(countOf(pages[i], "孔口间距(m)"), 0u);
            continue;
        }
        EXPECT_EQ(countOf(pages[i], "孔口间距(m)"), 1u);
        const std::string range = ledgerColumn(first) + "1:" + ledgerColumn(end - 1) + "1";
        // A part of a single column has nothing to merge, so only wider parts must show a merged
        // range.
        EXPECT_TRUE(first + 1 == end || dump.merged(sheet, range)) << range;
        ASSERT_TRUE(dump.cell(sheet, ledgerColumn(first) + "1"));
        EXPECT_EQ(dump.cell(sheet, ledgerColumn(first) + "1")->value, "孔口间距(m)");
    }
    EXPECT_NE(all.find("桩类型"), std::string::npos);
    const std::vector<double> sizes = chineseWordSizes(pdf, "试桩编号");
    // The title columns repeat on each page, so the pile number head must be found once per page.
    // This also guards the loop below against passing on an empty list.
    ASSERT_EQ(sizes.size(), pages.size());
    // The planned size is 8.25 points; the limit of 8 leaves room for rounding in the reported
    // boxes.
    for (const double size : sizes) EXPECT_GE(size, 8.0);
    const std::string info = testtools::RunTool("pdfinfo '" + pdf.string() + "'");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+)")));
    EXPECT_GT(std::stod(size[1]), std::stod(size[2]));  // landscape
    savePagesPicture(pdf, "ledger", 4, 2);
}

}  // namespace
