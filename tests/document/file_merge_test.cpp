// The file merge: generated piles loaded one after the other, their
// sections sent to slots and written as one binary file that the project's
// own reader reads back; the refusals with their texts; the target lists;
// zip-packed results read without touching anything beside them; files
// read only in part refused by name.
#include "document/file_merge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/binary_layout.h"
#include "files/crs_hl_file.h"
#include "files/keyword_rays.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/failing_writes.h"
#include "support/pile_files.h"
#include "support/rtx_fixture.h"
#include "support/file_bytes.h"
#include "support/scattered_pile.h"

namespace {

using testfiles::readBytes;

// Runs merge sessions on generated files: a source file is loaded into rows, each row's section is
// sent to a target slot, and the merged slots are saved and read back. A load or merge answers
// with a refusal text, empty on success, and a refused file must leave the rows already loaded as
// they were. Later tests feed the same session zip-packed results, files cut short and RTX/RDA
// pairs. Tube pairs are zero-based in the code and one-based in the names, so {0, 1} appears as
// "1-2".
testpile::PileSpec spec(std::vector<std::pair<int, int>> pairs, uint32_t seed) {
    testpile::PileSpec s;
    s.tubeCount = 3;
    s.pairs = std::move(pairs);
    s.pileLength = 3.0f;
    s.samples = 512;
    s.seed = seed;
    return s;
}

// Writes a generated pile as a keyword text file and gives its path.
std::string writePile(const testpile::PileSpec& s, const std::filesystem::path& path) {
    auto pile = testpile::BuildPile(s);
    // The waves go into a .CHD file of the same name beside the text file, so each test pile needs
    // a name of its own and both files must stay together.
    testpile::WriteKeywordPile(*pile, path);
    return path.string();
}

std::vector<std::string> itemsOf(const CombinFileSession& session, int row) {
    return session.m_targetCombos[row].items;
}

// The waves of every point holding one, shallowest first (the writer keeps
// the order but stores depths relative to the analysed range).
std::vector<std::vector<uint16_t>> wavesInDepthOrder(const CSamList& section) {
    // The map sorts by depth, which makes sections comparable even when their points are stored in
    // another order. Depth serves only as the key and is not returned; two points at one depth
    // would collapse into the later one.
    std::map<float, std::vector<uint16_t>> byDepth;
    for (const auto& node : section.m_nodes) {
        if (!node->HasWave()) continue;
        const auto& wave = node->m_pWave;
        byDepth[node->m_fSourDepth] = std::vector<uint16_t>(wave.data(), wave.data() + wave.size());
    }
    std::vector<std::vector<uint16_t>> out;
    for (auto& [depth, wave] : byDepth) out.push_back(std::move(wave));
    return out;
}

class FileMerge : public testing::Test {
protected:
    void SetUp() override { m_folder = testpile::FreshFolder("file-merge"); }
    std::string at(const char* name) const { return (m_folder / name).string(); }

    // Loads a file as a double click in the tree does.
    std::string load(const std::string& path) {
        // The tube count is applied only once the file is accepted. After a refusal it would act
        // on rows that still belong to the file loaded before.
        const std::string refusal = m_session.LoadSourceFile(path);
        if (refusal.empty()) m_session.ApplyTubeCount();
        return refusal;
    }

    std::filesystem::path m_folder;
    CombinFileSession m_session;
};

TEST_F(FileMerge, TwoPilesMergeIntoTheSlotsOfTheirTubePairs) {
    const std::string first = writePile(spec({{0, 1}}, 11), at("a.CHT"));
    const std::string second = writePile(spec({{0, 2}, {1, 2}}, 22), at("b.CHT"));

    ASSERT_EQ(load(first), "");
    EXPECT_EQ(m_session.m_srcNames[0], "1-2");
    // Three tubes give three pairs, followed by the entry for leaving a section out. The row's own
    // pair is preselected.
    EXPECT_EQ(itemsOf(m_session, 0), (std::vector<std::string>{"1-2", "1-3", "2-3", "不并入"}));
    EXPECT_EQ(m_session.m_targetCombos[0].SelectedText(), "1-2");
    ASSERT_EQ(m_session.OnMerge(), "");
    EXPECT_EQ(m_session.m_mergedNames[0], "1-2");
    // Merging uses up the row: its name is cleared and its target box disabled until another file
    // fills it.
    EXPECT_FALSE(m_session.m_targetCombos[0].enabled);
    EXPECT_EQ(m_session.m_srcNames[0], "");

    // The second file's rows offer only the pairs still free.
    ASSERT_EQ(load(second), "");
    EXPECT_EQ(itemsOf(m_session, 1), (std::vector<std::string>{"1-3", "2-3", "不并入"}));
    EXPECT_EQ(m_session.m_targetCombos[0].SelectedText(), "1-3");
    EXPECT_EQ(m_session.m_targetCombos[1].SelectedText(), "2-3");
    ASSERT_EQ(m_session.OnMerge(), "");
    EXPECT_EQ(m_session.SaveFilter(), msg::kFilterMergedCrossHole);

    const std::string merged = at("merged.CHZ");
    m_session.SaveMerged(merged,
                         {"TK-1", "2017-10-10", "P7", "unit", "site", "tester", {}, {}});
    EXPECT_TRUE(m_session.m_mergedNames[0].empty());  // cleared after saving
    EXPECT_FALSE(m_session.m_bMergeStarted);

    testpile::LoadedPile back;
    // The header carries a model before the reader runs; the pile number and tube count checked
    // below come from the file.
    back.header.m_strModel = "TKZ-MW";
    ASSERT_TRUE(CCrsHlFile::ReadBinaryDataFile(merged, back.header, back.pointers()));
    EXPECT_EQ(back.header.m_strPileNo, "P7");
    EXPECT_EQ(back.header.m_nTubeCount, 3);
    // The expected waves are read back from the source files, so both sides of the comparison have
    // been through a file.
    const auto a = testpile::ReadKeywordPile(first);
    const auto b = testpile::ReadKeywordPile(second);
    struct Expected {
        int slot, tube1, tube2;
        const CSamList& source;
    };
    // Slots follow the pair and not the order of loading: the second file's sections 0 and 1 end
    // up in slots 1 and 2. The reference member is bound to the piles a and b, which outlive the
    // loop.
    for (const Expected& e : {Expected{0, 0, 1, a->sections[0]}, Expected{1, 0, 2, b->sections[0]},
                              Expected{2, 1, 2, b->sections[1]}}) {
        SCOPED_TRACE(e.slot);
        const CSamList& slot = back.sections[e.slot];
        EXPECT_TRUE(slot.m_bShown);
        EXPECT_EQ(slot.m_nTube1, e.tube1);
        EXPECT_EQ(slot.m_nTube2, e.tube2);
        const auto waves = wavesInDepthOrder(slot);
        // Two empty lists would compare equal, so the slot must be shown to hold waves first.
        EXPECT_FALSE(waves.empty());
        EXPECT_EQ(waves, wavesInDepthOrder(e.source));
    }
    for (int slot = 3; slot < kSectionCount; ++slot) EXPECT_FALSE(back.sections[slot].m_bShown);
}

TEST_F(FileMerge, AFileUnlikeTheMergedPileIsRefusedAndTheRowsStay) {
    const std::string first = writePile(spec({{0, 1}}, 11), at("a.CHT"));
    ASSERT_EQ(load(first), "");
    // Before the first merge nothing is compared.
    auto otherInterval = spec({{0, 2}}, 33);
    otherInterval.sampleInterval = 0.8f;
    const std::string other = writePile(otherInterval, at("interval.CHT"));
    // The same file that is refused further down is accepted here, because no merged pile exists
    // yet to set the interval. The first file is then loaded again so that the merge starts from
    // it.
    ASSERT_EQ(load(other), "");
    ASSERT_EQ(load(first), "");
    ASSERT_EQ(m_session.OnMerge(), "");

    auto otherSamples = spec({{0, 2}}, 33);
    otherSamples.samples = 1024;
    auto otherSpacing = spec({{0, 2}}, 33);
    otherSpacing.depthStep = 0.25f;
    struct Case {
        std::string path;
        std::string_view text;
    };
    for (const Case& c : {Case{other, msg::kMergeOtherInterval},
                          Case{writePile(otherSamples, at("samples.CHT")), msg::kMergeOtherSamples},
                          Case{writePile(otherSpacing, at("spacing.CHT")), msg::kMergeOtherSpacing},
                          Case{at("missing.CHT"), "打开文件失败！文件不存在。"}}) {
        SCOPED_TRACE(c.path);
        // The pointer itself is compared: a refused load must not even replace the section object
        // in the row with an equal one.
        const CSamList* before = m_session.m_srcSections[0].get();
        EXPECT_EQ(load(c.path), c.text);
        EXPECT_EQ(m_session.m_srcSections[0].get(), before);
        EXPECT_EQ(m_session.m_mergedNames[0], "1-2");
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when it is loaded. It is refused for its kind, before its content matters.
    std::ofstream(at("notes.txt")) << "text";
    EXPECT_EQ(load(at("notes.txt")), msg::kOpenKindUnknown);
}

TEST_F(FileMerge, StraightSectionsOfFourTubesOfferTheFreePairs) {
    ASSERT_EQ(load(writePile(spec({{0, 1}}, 11), at("a.CHT"))), "");
    m_session.OnTubeCountChange(4);
    m_session.FillTargetCombos(4);
    EXPECT_EQ(itemsOf(m_session, 0),
              (std::vector<std::string>{"1-2", "1-3", "1-4", "2-3", "2-4", "3-4", "不并入"}));
    // Positions in the list are not slot numbers: 1-4 is the third entry but occupies slot 3, the
    // fourth. Marking that slot as shown is enough for the pair to disappear from the choices.
    m_session.m_mergedSections[3]->m_bShown = true;  // 1-4 taken
    m_session.FillTargetCombos(4);
    EXPECT_EQ(itemsOf(m_session, 0),
              (std::vector<std::string>{"1-2", "1-3", "2-3", "2-4", "3-4", "不并入"}));

    // A tube the pile does not have stops the merge.
    m_session.m_targetCombos[0].selection = 4;  // "3-4"
    m_session.m_srcHeader.m_nTubeCount = 3;
    EXPECT_EQ(m_session.OnMerge(), msg::kMergeTubeCountBad);
}

TEST_F(FileMerge, CtRowsOfferTheirAliasesAndADuplicateTargetReverts) {
    m_session.m_srcHeader.m_strModel = "TKZ-MWCT";
    // Rows 0 and 13 offer names ending in P and row 6 names ending in X, with the higher tube
    // first. Rows 0 and 13 thus choose from one list and can clash.
    for (int row : {0, 6, 13}) m_session.m_srcSections[row]->m_bShown = true;
    m_session.FillTargetCombos(4);
    EXPECT_EQ(itemsOf(m_session, 0),
              (std::vector<std::string>{"1-2P", "1-3P", "1-4P", "2-3P", "2-4P", "3-4P", "不并入"}));
    EXPECT_EQ(itemsOf(m_session, 6),
              (std::vector<std::string>{"2-1X", "3-1X", "3-2X", "4-1X", "4-2X", "4-3X", "不并入"}));
    EXPECT_EQ(m_session.m_targetCombos[13].SelectedText(), "3-4P");

    // Row 13 (past the first ten) choosing row 0's target goes back.
    m_session.m_targetCombos[13].selection = 0;
    m_session.OnTargetChange(13);
    EXPECT_EQ(m_session.m_targetCombos[13].SelectedText(), "3-4P");
    // A free target stays chosen.
    m_session.m_targetCombos[13].selection = 1;
    m_session.OnTargetChange(13);
    EXPECT_EQ(m_session.m_targetCombos[13].SelectedText(), "1-3P");

    // Two rows forced onto one slot: the merge keeps the first, the second
    // section stays in the source.
    m_session.m_srcHeader.m_nTubeCount = 4;
    // Set directly, without OnTargetChange, which would have reverted it. The merge therefore has
    // to cope with a duplicate target by itself, and the pointer check shows that the second
    // section was not moved away.
    m_session.m_targetCombos[13].selection = 0;
    CSamList* second = m_session.m_srcSections[13].get();
    ASSERT_EQ(m_session.OnMerge(), "");
    EXPECT_EQ(m_session.m_mergedNames[0], "1-2P");
    EXPECT_EQ(m_session.m_srcSections[13].get(), second);
    EXPECT_EQ(m_session.SaveFilter(), msg::kFilterMergedCt);
}

TEST_F(FileMerge, PackedResultsAreReadWithoutTouchingTheirNeighbours) {
    auto pile = testpile::BuildPile(spec({{0, 1}, {0, 2}, {1, 2}}, 44));
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile->sections[i];
    CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
    // The result files are made in a folder of their own, so the files beside the archives in
    // m_folder come from the script and not from this save. Both parts are committed before the
    // script is given their paths.
    const auto source = testpile::FreshFolder("file-merge-source");
    CCrsHlFile file((source / "pair.CHS").string());
    file.SaveResultParts(pile->header, sections, *CreateAlgorithm(3), {});
    file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    const std::string command = std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS +
                                "/make_zip_fixtures.py '" + m_folder.string() + "' '" +
                                (source / "pair.CHS").string() + "' '" +
                                (source / "pair.CHR").string() + "'";
    // The script must have succeeded: without its archives and neighbouring files the checks below
    // would compare nothing useful.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // These neighbours share the archive's base name, so unpacking into its folder would overwrite
    // them. Their bytes are kept to be compared after the load.
    const std::string ownText = readBytes(m_folder / "collide.CHS");
    const std::string ownWaves = readBytes(m_folder / "collide.CHR");

    ASSERT_EQ(load(at("collide.CHP")), "");
    EXPECT_EQ(m_session.m_srcNames[2], "2-3");
    EXPECT_EQ(readBytes(m_folder / "collide.CHS"), ownText);
    EXPECT_EQ(readBytes(m_folder / "collide.CHR"), ownWaves);

    EXPECT_EQ(load(at("traversal.CHP")),
              FormatMessage(msg::kZipMemberHasPath, {at("traversal.CHP"), "../traversal.CHS"}));
    // The member's name points one folder up, so that is where a written file would appear. The
    // refusal must come before anything is unpacked, and the rows of the archive loaded before
    // stay.
    EXPECT_FALSE(std::filesystem::exists(m_folder.parent_path() / "traversal.CHS"));
    EXPECT_EQ(m_session.m_srcNames[2], "2-3");
}

// A file cut short is refused, named, with what its reader could not read:
// written whole into the merged file, the points it lacks would pass
// unnoticed. The rows of the file loaded before stay.
TEST_F(FileMerge, AFileReadOnlyInPartIsRefusedNamingIt) {
    using testfiles::writeBytes;
    auto pile = testpile::ScatteredPile();
    constexpr int kWhole = testpile::kScatteredSections * testpile::kScatteredPoints;
    constexpr size_t kRecordBytes =
        2 * testpile::kScatteredSamples + binary_layout::kPointFixedSize;
    testpile::WriteKeywordPile(*pile, at("whole.CHT"));
    const std::string text = readBytes(at("whole.CHT"));
    // The cut is counted from the start of the header line, which takes up one row stride itself.
    // Keeping kWhole strides therefore leaves the header and kWhole - 1 rows, so exactly one wave
    // in the copied .CHD is named by no row.
    writeBytes(at("row.CHT"), text.substr(0, text.find(kRawRayHeader) + kWhole * kRayRowStride));
    std::filesystem::copy_file(at("whole.CHD"), at("row.CHD"));
    const auto binary = [&](const char* name) {
        CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), at(name), pile->header,
                                       pile->editablePointers(), {}, false, 0);
        return readBytes(at(name));
    };
    const std::string chz = binary("whole.CHZ");
    // Three cuts with different outcomes: one whole record off the end, half a record, which falls
    // inside the last wave, and, for the .CT file, the records of a full section. The first and
    // third are reported as an early end, the second as one point with a completed wave.
    writeBytes(at("record.CHZ"), chz.substr(0, chz.size() - kRecordBytes));
    writeBytes(at("wave.CHZ"), chz.substr(0, chz.size() - kRecordBytes / 2));
    const std::string ct = binary("whole.CT");
    writeBytes(at("section.CT"),
               ct.substr(0, ct.size() - testpile::kScatteredPoints * kRecordBytes));

    ASSERT_EQ(load(at("whole.CHZ")), "");
    const CSamList* before = m_session.m_srcSections[0].get();
    const std::string endsEarly = "\n" + std::string(msg::kFileEndsEarly);
    const std::pair<const char*, std::string> cases[] = {
        {"row.CHT", "\n" + FormatMessage(msg::kWavesNamedByNoRow, {"row.CHD", 1})},
        {"record.CHZ", endsEarly},
        {"section.CT", endsEarly},
        {"wave.CHZ", "\n" + std::string(msg::kPointsCountBefore) + "1" +
                         std::string(msg::kPointsWaveCompleted)},
    };
    for (const auto& [name, lines] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(load(at(name)), FormatMessage(msg::kMergeFileReadInPart, {at(name)}) + lines);
        EXPECT_EQ(m_session.m_srcSections[0].get(), before);
        EXPECT_EQ(m_session.m_srcNames[0], "1-2");
    }
    // The uncut files load without a message, so the refusals above come from the cuts and not
    // from the way the files were made.
    for (const char* name : {"whole.CHT", "whole.CT"}) EXPECT_EQ(load(at(name)), "") << name;
}

// An RTX/RDA pair is read like any data file: its sections get rows with
// their pairs and merge with their waves.
TEST_F(FileMerge, RtxPairsAreReadAndMerged) {
    using namespace rtxfix;
    const auto folder = testpile::FreshFolder("file-merge-rtx");
    // The second row's number is 17 because the first row's waves fill bytes 1 to 16: eight
    // samples of two bytes. Each row's eight samples are split between two sections, four apiece.
    testpile::WriteWholeFile(folder / "t.RTX",
                             Head() + Table({RowAt("12.4", "1"), RowAt("12.2", "17")}));
    testpile::WriteWholeFile(folder / "t.RDA",
                             Waves({2048, 2100, 2200, 2300, 2000, 1900, 1800, 1700}) +
                                 Waves({1, 2, 3, 4, 4091, 4092, 4093, 4094}));
    ASSERT_EQ(load((folder / "t.RTX").string()), "");
    EXPECT_EQ(m_session.m_srcNames[0], "1-2");
    EXPECT_EQ(m_session.m_srcNames[1], "1-3");
    EXPECT_EQ(m_session.m_targetCombos[0].SelectedText(), "1-2");
    EXPECT_EQ(m_session.m_targetCombos[1].SelectedText(), "1-3");
    // Taken before the merge, which empties the source rows; the merged section is then compared
    // with this copy.
    const auto first = wavesInDepthOrder(*m_session.m_srcSections[0]);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(m_session.OnMerge(), "");
    EXPECT_EQ(m_session.m_mergedNames[0], "1-2");
    EXPECT_EQ(m_session.m_mergedNames[1], "1-3");
    EXPECT_EQ(wavesInDepthOrder(*m_session.m_mergedSections[0]), first);
    // The last entry is the deepest point, 12.4 m, and holds the first four samples of the first
    // row; the other four belong to section 1-3.
    EXPECT_EQ(first.back(), (std::vector<uint16_t>{2048, 2100, 2200, 2300}));  // 12.4 m
}

// An RTX cut at a row's end (its head's RAYNUM says more rows) and an RDA
// cut inside a wave are refused by name with what was found, as the other
// readers' files read only in part are.
TEST_F(FileMerge, ACutRtxPairIsRefusedByName) {
    using namespace rtxfix;
    const auto folder = testpile::FreshFolder("file-merge-rtx-cut");
    const std::string table = Table({RowAt("12.4", "1"), RowAt("12.2", "17")});
    const std::string rda = Waves({1, 2, 3, 4, 5, 6, 7, 8}) + Waves({9, 9, 9, 9, 9, 9, 9, 9});
    const auto pair = [&](const std::string& name, const std::string& rtxText,
                          const std::string& rdaBytes) {
        testpile::WriteWholeFile(folder / (name + ".RTX"), rtxText);
        testpile::WriteWholeFile(folder / (name + ".RDA"), rdaBytes);
        return (folder / (name + ".RTX")).string();
    };
    // Cutting the table after 2 * 538 characters leaves its heading and one of the two rows, while
    // the wave file stays whole.
    const std::string rowCut = pair("rows", Head() + table.substr(0, 2 * 538), rda);
    // Of 32 bytes 28 remain, which is 14 samples. The last wave, samples 13 to 16, keeps two of
    // its four, so one point is reported as completed.
    const std::string waveCut = pair("waves", Head() + table, rda.substr(0, 28));
    EXPECT_EQ(load(rowCut), FormatMessage(msg::kMergeFileReadInPart, {rowCut}) + "\n" +
                                FormatMessage(msg::kRtxRowsMissing, {2, 1}));
    EXPECT_EQ(load(waveCut), FormatMessage(msg::kMergeFileReadInPart, {waveCut}) + "\n" +
                                 std::string(msg::kPointsCountBefore) + "1" +
                                 std::string(msg::kPointsWaveCompleted));
    // The same head, table and waves uncut are accepted, which ties both refusals to the cuts.
    EXPECT_EQ(load(pair("whole", Head() + table, rda)), "");
}

}  // namespace
