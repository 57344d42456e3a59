// The open pile kept aside by the report and printing commands: its
// unsaved changes come back bound to its own file, also after a start in
// another process-id space; a copy that cannot be read back stays where the
// message says instead of being deleted; the copy of a killed run goes at
// the next start.
#include "document/pile_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/temporary_folder.h"
#include "support/child_run.h"
#include "support/failing_writes.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/temporary_folder_faults.h"

namespace fs = std::filesystem;

namespace {

class PileSnapshotTest : public testing::Test {
protected:
    void SetUp() override {
        folder = testpile::FreshFolder("pile-snapshot");
        doc.SetPort(port);
        testpile::PileSpec spec;
        spec.pileLength = 2.0f;
        spec.samples = 128;
        auto built = testpile::BuildPile(spec);
        built->header.m_strPileNo = "KEEP";
        testpile::PrepareSections(*built);
        original = (folder / "KEEP.CHP").string();
        testpile::SaveResult(*built, original);
        ASSERT_TRUE(doc.OnOpenDocument(original));
        doc.m_strFilePath = original;  // as the frame binds an opened file
        port.messages.clear();
    }

    // The other pile a command opens meanwhile.
    void openAnother() {
        testpile::PileSpec spec;
        spec.pileLength = 3.0f;
        spec.samples = 128;
        auto built = testpile::BuildPile(spec);
        built->header.m_strPileNo = "OTHER";
        testpile::PrepareSections(*built);
        testpile::SaveResult(*built, folder / "OTHER.CHP");
        ASSERT_TRUE(doc.OnOpenDocument((folder / "OTHER.CHP").string()));
    }

    // The folders of the copies in the temporary folder.
    std::vector<fs::path> copyFolders() const {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(temp.path()))
            if (entry.path().filename().string().starts_with("veltor-snapshot-"))
                folders.push_back(entry.path());
        return folders;
    }

    // The copies go to a temporary folder of the test's own.
    testpile::PrivateTempFolder temp{"pile-snapshot-temp"};
    fs::path folder;
    std::string original;
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
};

// Every section as the document holds it: its own values and every point
// (waves, reference waves, picks and references included).
struct SnapshotHeldSections {
    explicit SnapshotHeldSections(const CVeltorDoc& doc) {
        for (const auto& section : doc.m_pSections) {
            fields.push_back(*section);
            points.emplace_back();
            for (const auto& node : section->m_nodes) {
                CSamNode& copy = points.back().emplace_back(*node);
                copy.m_pWaveCopy = node->m_pWaveCopy;
                copy.m_pWaveOrig = node->m_pWaveOrig;
            }
        }
    }
    // Where `other` differs first, or nothing.
    std::string differenceFrom(const SnapshotHeldSections& other) const {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (!(fields[i] == other.fields[i])) return "section " + std::to_string(i);
            if (points[i].size() != other.points[i].size())
                return "points of section " + std::to_string(i);
            for (size_t p = 0; p < points[i].size(); ++p)
                if (!(points[i][p] == other.points[i][p]))
                    return "section " + std::to_string(i) + " point " + std::to_string(p);
        }
        return {};
    }
    std::vector<CSamListFields> fields;
    std::vector<std::vector<CSamNode>> points;
};

// The pile comes back as the user left it, also in what its file does not
// hold and what reopening resets: the current section and point, a time
// correction applied over the waves as read, a depth correction, the filter
// switched on, the checked saves of a pile whose opening passed points
// over. Writing the copy changes none of it meanwhile.
TEST_F(PileSnapshotTest, ThePileComesBackWithItsUnsavedChanges) {
    doc.m_header.m_strSite = "UNSAVED";
    doc.m_nCurSection = 2;
    doc.m_nCurPoint = 4;
    doc.m_nSpanZoom = 7;
    doc.m_nTimeCorr[2] = 3;
    doc.ApplyTimeCorrection();
    doc.m_strDepthCorr = "0.20";
    doc.m_bHighPass = true;
    doc.m_bCheckSavesReopen = true;
    doc.SetModifiedFlag(true);
    const SnapshotHeldSections before(doc);
    {
        PileSnapshot snapshot(doc, msg::kReportCopyFailed);
        ASSERT_TRUE(snapshot.saved());
        // Until the restore the pile answers to its own file, unchanged.
        EXPECT_EQ(doc.m_strFilePath, original);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(SnapshotHeldSections(doc).differenceFrom(before), "");
        EXPECT_EQ(doc.m_nTimeCorr[2], 3);
        openAnother();
        snapshot.restore();
    }
    EXPECT_EQ(doc.m_header.m_strPileNo, "KEEP");
    EXPECT_EQ(doc.m_header.m_strSite, "UNSAVED");
    EXPECT_EQ(doc.m_strFilePath, original);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(SnapshotHeldSections(doc).differenceFrom(before), "");
    EXPECT_EQ(doc.m_nCurSection, 2);
    EXPECT_EQ(doc.m_nCurPoint, 4);
    EXPECT_EQ(doc.m_nSpanZoom, 7);
    EXPECT_EQ(doc.m_nTimeCorr[2], 3);
    EXPECT_EQ(doc.m_strDepthCorr, "0.20");
    EXPECT_TRUE(doc.m_bHighPass);
    EXPECT_TRUE(doc.m_bCheckSavesReopen);
    for (const std::string& message : port.messages)
        EXPECT_EQ(message.find("副本"), std::string::npos) << message;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 2) << "nothing beside the piles";
}

// The copy is written in the open file's kind, here one that cannot hold
// the marked oblique areas of these straight sections: they come back all
// the same, and nobody is asked about them.
TEST_F(PileSnapshotTest, MarkedObliqueAreasComeBackUnasked) {
    const std::vector<Polylinenum> areas = {{2, 5, 0}, {7, 7, 0}};
    doc.m_polylines = areas;
    {
        PileSnapshot snapshot(doc, msg::kReportCopyFailed);
        ASSERT_TRUE(snapshot.saved());
        openAnother();
        EXPECT_TRUE(doc.m_polylines.empty());
        snapshot.restore();
    }
    EXPECT_EQ(doc.m_header.m_strPileNo, "KEEP");
    EXPECT_EQ(doc.m_polylines, areas);
    EXPECT_TRUE(port.questions.empty());
}

// A pile bound to a raw instrument file, whose model text cannot hold this
// model, gets it back whole from its copy, and nobody is asked.
TEST_F(PileSnapshotTest, ALongInstrumentModelComesBackUnasked) {
    const std::string raw = (folder / "KEEP.CHZ").string();
    ASSERT_TRUE(doc.OnSaveDocument(raw));
    const std::string model(40, 'L');
    doc.m_header.m_strInstrument = model;
    doc.m_outHeader.m_strInstrument = model;
    {
        PileSnapshot snapshot(doc, msg::kReportCopyFailed);
        ASSERT_TRUE(snapshot.saved());
        openAnother();
        snapshot.restore();
    }
    EXPECT_EQ(doc.m_strFilePath, raw);
    EXPECT_EQ(doc.m_header.m_strInstrument, model);
    EXPECT_EQ(doc.m_outHeader.m_strInstrument, model);
    EXPECT_TRUE(port.questions.empty());
}

// A pile bound to a raw text, whose copy has no place for the values typed
// into the output form (nor for a diameter in whole millimetres): they come
// back, still the pile's own, and nobody is asked.
TEST_F(PileSnapshotTest, TypedValuesARawTextCannotHoldComeBackUnasked) {
    const std::string raw = (folder / "KEEP.CHT").string();
    ASSERT_TRUE(doc.OnSaveDocument(raw));  // without the result file's 桩长, as asked
    port.questions.clear();
    doc.m_header.m_fPileLent = 25.0f;
    doc.m_header.m_fDiameter = 1255.0f;
    doc.m_header.m_fTopElevation = 5.5f;
    doc.m_header.m_strPileType = "预制管桩";
    const PileHeaderRecord baseline = doc.m_unkeptBaseline;
    doc.SetModifiedFlag(true);
    {
        PileSnapshot snapshot(doc, msg::kReportCopyFailed);
        ASSERT_TRUE(snapshot.saved());
        openAnother();
        snapshot.restore();
    }
    EXPECT_EQ(doc.m_strFilePath, raw);
    EXPECT_FLOAT_EQ(doc.m_header.m_fPileLent, 25.0f);
    EXPECT_FLOAT_EQ(doc.m_header.m_fDiameter, 1255.0f);
    EXPECT_FLOAT_EQ(doc.m_header.m_fTopElevation, 5.5f);
    EXPECT_EQ(doc.m_header.m_strPileType, "预制管桩");
    EXPECT_EQ(doc.m_unkeptBaseline, baseline);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(port.questions.empty());
}

// The depths of the points with a wave, section by section.
std::vector<std::vector<float>> keptPointDepths(const CVeltorDoc& doc) {
    std::vector<std::vector<float>> out;
    for (const auto& section : doc.m_pSections) {
        out.emplace_back();
        if (!section->m_bShown) continue;
        for (const auto& node : section->m_nodes)
            if (node->HasWave()) out.back().push_back(std::round(node->m_fSourDepth * 1000.0f));
    }
    return out;
}

// Whatever the pile's shape, its copy is written, holds every point and
// reopens with them, and the pile comes back as it was: a CT pile of 18
// sections with a fan (which the binary kinds hold with the transmitter
// moving), a raw text and a result whose fan is held above the top of a
// narrowed range (a copy holds every point, not the ranges alone), and two
// sections on one tube pair. Each comes back with its narrowed range, a
// pick moved and not yet saved, and its current section and point.
TEST_F(PileSnapshotTest, PilesOfEveryShapeAreKeptWithTheirPoints) {
    std::vector<std::pair<int, int>> eighteen;
    for (int i = 0; i < kSectionCount; ++i) eighteen.push_back({i % 3, 3});
    enum class Held { None, Transmitter, Receiver };
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> pairs;
        Held held;      // in section 0: the receiver at the foot, the transmitter near the head
        bool narrowed;  // section 0's range ends 0.8 m down, shown off the wave train
    } cases[] = {{"FAN.CT", eighteen, Held::Receiver, false},
                 {"FAN.CHT", {{0, 1}, {0, 2}, {1, 2}}, Held::Transmitter, true},
                 {"FAN.CHP", {{0, 1}, {0, 2}, {1, 2}}, Held::Transmitter, true},
                 {"PAIR.CHT", {{0, 1}, {0, 2}, {0, 1}}, Held::None, false}};
    for (const auto& [name, pairs, held, narrowed] : cases) {
        SCOPED_TRACE(name);
        testpile::PileSpec spec;
        spec.tubeCount = 4;
        spec.pileLength = 2.0f;
        spec.topDepth = 0.0f;
        spec.samples = 128;
        spec.pairs = pairs;
        auto built = testpile::BuildPile(spec);
        for (auto& node : built->sections[0].m_nodes) {
            if (held == Held::Receiver) node->m_fDestDepth = 2.0f;
            if (held == Held::Transmitter) node->m_fSourDepth = 0.2f;
        }
        const std::string path = (folder / name).string();
        if (std::string_view(name).ends_with(".CT")) {
            built->header.m_strModel = "TKZ-MWCT";
            std::array<CSamList*, kSectionCount> sections{};
            for (int i = 0; i < kSectionCount; ++i) sections[i] = &built->sections[i];
            CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), path, built->header, sections, {},
                                           false, 0);
        } else if (std::string_view(name).ends_with(".CHP")) {
            testpile::PrepareSections(*built);
            testpile::SaveResult(*built, path);
        } else {
            testpile::WriteKeywordPile(*built, path);
        }
        ASSERT_TRUE(doc.OnOpenDocument(path));
        CSamList& first = *doc.m_pSections[0];
        ASSERT_EQ(first.m_nMeasureMode == -2, held != Held::None);
        port.viewKindValue = narrowed ? 1 : 0;
        if (narrowed) first.m_nLastPoint = first.GetCount() - 5;
        first.m_nodes[3]->m_nArrival += 2;
        doc.m_nCurSection = 1;
        doc.m_nCurPoint = 6;
        const auto expected = keptPointDepths(doc);
        const SnapshotHeldSections before(doc);
        port.messages.clear();
        {
            PileSnapshot snapshot(doc, msg::kReportCopyFailed);
            ASSERT_TRUE(snapshot.saved()) << (port.messages.empty() ? "" : port.messages.front());
            openAnother();
            // The copy itself holds every point.
            const std::vector<fs::path> copies = copyFolders();
            ASSERT_EQ(copies.size(), 1u);
            RecordingPort readerPort;
            CVeltorDoc reader{DocumentRole::Private};
            reader.SetPort(readerPort);
            ASSERT_TRUE(reader.OnOpenDocument((copies.front() / name).string()));
            EXPECT_EQ(keptPointDepths(reader), expected);
            snapshot.restore();
        }
        EXPECT_TRUE(port.messages.empty()) << port.messages.front();
        EXPECT_EQ(doc.m_strFilePath, path);
        EXPECT_EQ(doc.m_pSections[0]->m_nMeasureMode == -2, held != Held::None);
        EXPECT_EQ(keptPointDepths(doc), expected);
        EXPECT_EQ(SnapshotHeldSections(doc).differenceFrom(before), "");
        EXPECT_EQ(doc.m_nCurSection, 1);
        EXPECT_EQ(doc.m_nCurPoint, 6);
    }
}

TEST_F(PileSnapshotTest, ACopyThatCannotBeReadBackStaysAndIsNamed) {
    std::string copy;
    {
        PileSnapshot snapshot(doc, msg::kReportCopyFailed);
        ASSERT_TRUE(snapshot.saved());
        openAnother();
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
            if (entry.path().filename().string().starts_with("veltor-snapshot-") &&
                fs::exists(entry.path() / "KEEP.CHP"))
                copy = (entry.path() / "KEEP.CHP").string();
        ASSERT_FALSE(copy.empty());
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << "damaged";
        port.messages.clear();
        snapshot.restore();
    }
    ASSERT_FALSE(port.messages.empty());
    const std::string& told = port.messages.back();
    ASSERT_TRUE(told.starts_with(msg::kPileCopyKept));
    const fs::path kept = told.substr(msg::kPileCopyKept.size());
    EXPECT_EQ(kept.filename(), "KEEP.CHP");
    EXPECT_EQ(fs::file_size(kept), 7u);  // "damaged"
    // The copy the user was told about outlives the next start's clean-up,
    // also once this run has ended.
    platform::removeTemporaryFoldersOfEndedRuns();
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(kept.parent_path().filename().string().starts_with("veltor-snapshot-"));
    fs::remove_all(kept.parent_path());
}

// A print or report killed while its copy is aside (its print dialog open)
// leaves the copy behind, also when it ran as process 1 of a process-id
// space of its own (whose id names a process that runs here): the next
// start removes those, and keeps the copies of runs still going.
TEST_F(PileSnapshotTest, CopiesOfKilledRunsGoAtTheNextStart) {
    const auto print = [this]() -> int {
        PileSnapshot snapshot(doc, msg::kBatchCopyFailed);
        if (!snapshot.saved()) return 1;
        testpile::HoldHere();
    };
    testpile::ChildRun going(print), killed(print);
    testpile::ChildRun first(print, testpile::PidSpace::OwnAsFirst);
    ASSERT_TRUE(going.WaitUntilHeld());
    ASSERT_TRUE(killed.WaitUntilHeld());
    const bool ownSpace = first.WaitUntilHeld();
    ASSERT_EQ(copyFolders().size(), ownSpace ? 3u : 2u);
    platform::removeTemporaryFoldersOfEndedRuns();  // a start while they print
    EXPECT_EQ(copyFolders().size(), ownSpace ? 3u : 2u);

    const std::string goingPrefix = "veltor-snapshot-" + std::to_string(going.Pid()) + "-";
    killed.Kill();
    first.Kill();
    platform::removeTemporaryFoldersOfEndedRuns();
    const std::vector<fs::path> left = copyFolders();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.front().filename().string().starts_with(goingPrefix)) << left.front();
    EXPECT_TRUE(fs::exists(left.front() / "KEEP.CHP"));
}

// A start in another process-id space sharing the temporary folder (a
// sandboxed run beside an unsandboxed one), to which this run's process id
// names nothing, leaves the copy of a print whose dialog is open: the pile
// comes back with its unsaved changes.
TEST_F(PileSnapshotTest, AStartInAnotherProcessIdSpaceLeavesTheCopy) {
    doc.m_header.m_strSite = "UNSAVED";
    doc.SetModifiedFlag(true);
    PileSnapshot snapshot(doc, msg::kBatchCopyFailed);
    ASSERT_TRUE(snapshot.saved());
    openAnother();
    testpile::ChildRun start(
        [] {
            platform::removeTemporaryFoldersOfEndedRuns();
            return 0;
        },
        testpile::PidSpace::OwnAsFirst);
    if (!start.Started()) GTEST_SKIP() << "no process-id space of its own here";
    ASSERT_EQ(start.Wait(), 0);
    port.messages.clear();
    snapshot.restore();
    EXPECT_EQ(port.messages, std::vector<std::string>{});
    EXPECT_EQ(doc.m_header.m_strPileNo, "KEEP");
    EXPECT_EQ(doc.m_header.m_strSite, "UNSAVED");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PileSnapshotTest, NoFolderForTheCopyRefusesWithTheCallersText) {
    const char* before = getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", (folder / "missing").c_str(), 1);
    doc.SetModifiedFlag(true);
    PileSnapshot snapshot(doc, msg::kReportCopyFailed);
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(snapshot.failed());
    EXPECT_EQ(port.messages,
              std::vector<std::string>{std::string(msg::kReportCopyFailed) + "\n临时文件夹“" +
                                       (folder / "missing").string() + "”：该文件夹不存在。"});
    EXPECT_EQ(doc.m_strFilePath, original);
    EXPECT_TRUE(doc.IsModified());
}

// A copy that cannot be written into the temporary folder (full, too large
// for the system) is told in one box, in the form of a folder that cannot
// be made: the caller's text, the temporary folder and why, never the
// copy's own file, which the user never sees.
TEST_F(PileSnapshotTest, ACopyTheTemporaryFolderRefusesIsToldWithTheFolderAndWhy) {
    doc.SetModifiedFlag(true);
    {
        const testpile::FileSizeLimit limit(64);
        PileSnapshot snapshot(doc, msg::kBatchCopyFailed);
        EXPECT_TRUE(snapshot.failed());
    }
    EXPECT_EQ(port.messages,
              std::vector<std::string>{std::string(msg::kBatchCopyFailed) + "\n临时文件夹“" +
                                       temp.path().string() + "”：" +
                                       std::string(msg::kWriteReasonTooLarge) + "。"});
    EXPECT_EQ(doc.m_strFilePath, original);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(copyFolders().empty());

    port.messages.clear();
    const testpile::FaultyDisks disks;
    const auto faults = testpile::UsualTemporaryFolderFaults(folder, disks);
    testpile::ForEachTemporaryFolderFault(faults, disks, [&](const auto& fault) {
        port.messages.clear();
        PileSnapshot snapshot(doc, msg::kReportCopyFailed);
        EXPECT_TRUE(snapshot.failed());
        EXPECT_EQ(port.messages, std::vector<std::string>{fault.Said(msg::kReportCopyFailed)});
    });
}

// While a continuous print runs, what opening a file says is led by the
// file and whether it was left out or printed from what was read; after
// the run's restore, opens speak as before.
TEST_F(PileSnapshotTest, OpensOfAContinuousPrintNameTheirFileAndWhatBecameOfIt) {
    const std::string refused = (folder / "BAD.CHT").string();
    std::ofstream(refused) << "not a pile";
    auto built = testpile::BuildPile(testpile::PileSpec{});
    const fs::path cut = folder / "CUT.CHT";
    testpile::WriteKeywordPile(*built, cut);
    const std::string whole = testpile::ReadWholeFile(cut);
    testpile::WriteWholeFile(cut, whole.substr(0, whole.size() - 40));  // inside the last row
    const auto said = [&](const std::string& path) {
        port.messages.clear();
        doc.OnOpenDocument(path);
        return port.messages;
    };
    const std::vector<std::string> refusedAlone = said(refused), cutAlone = said(cut.string());
    ASSERT_EQ(refusedAlone.size(), 1u);
    ASSERT_EQ(cutAlone.size(), 1u);
    EXPECT_NE(cutAlone[0].find(msg::kFileEndsEarly), std::string::npos) << cutAlone[0];

    ASSERT_TRUE(doc.SaveBeforeBatchPrint());
    for (const int printing : {0, 1}) {  // the run's first file, then the others
        doc.m_bPrinting = printing;
        EXPECT_EQ(said(refused),
                  std::vector<std::string>{FormatMessage(msg::kBatchFileSkipped, {refused}) +
                                           refusedAlone[0]});
        EXPECT_EQ(said(cut.string()),
                  std::vector<std::string>{FormatMessage(msg::kBatchFilePrinted, {cut.string()}) +
                                           cutAlone[0]});
    }
    doc.m_bPrinting = 0;
    doc.RestoreAfterBatchPrint();
    EXPECT_EQ(said(refused), refusedAlone);
}

}  // namespace
