// Saving the document's pile through the recording port: every writable
// kind reopens to the same points, the reference state after a save, a
// failed save that leaves file and document alone, the refusals, the save
// prompt, the save-result command and the CT analysis command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>

#include "analysis/standard_classes.h"
#include "document/analysed_range.h"
#include "document/point_edit.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "model/helpers.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/temporary_folder.h"
#include "settings_sandbox.h"
#include "support/binary_fixture.h"
#include "support/failing_writes.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace {

testpile::PileSpec savedPileSpec() {
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 4.0f;
    spec.topDepth = 0.0f;
    spec.samples = 512;
    return spec;
}

// What a point holding a wave carries through every format.
struct SavedPoint {
    float depth;
    int arrival, pick2, peak;
    std::vector<uint16_t> wave;
    bool operator==(const SavedPoint&) const = default;
};

std::vector<std::vector<SavedPoint>> pointsOf(const CVeltorDoc& doc) {
    std::vector<std::vector<SavedPoint>> out(kSectionCount);
    for (int s = 0; s < kSectionCount; ++s) {
        if (!doc.m_pSections[s]->m_bShown) continue;
        for (const auto& node : doc.m_pSections[s]->m_nodes) {
            if (!node->HasWave()) continue;
            out[s].push_back({std::round(node->m_fSourDepth * 1000.0f) / 1000.0f, node->m_nArrival,
                              node->m_nPick2, node->m_nPeak,
                              std::vector<uint16_t>(node->m_pWave.data(),
                                                    node->m_pWave.data() + node->m_pWave.size())});
        }
    }
    return out;
}

// 是 to the question before a raw text of the wave train goes without the
// narrowed analysed range; the default for any other.
std::optional<PortAnswer> keepEveryPoint(std::string_view question) {
    if (question.find("保存全部测点，不能保留截取范围") == std::string_view::npos)
        return std::nullopt;
    return PortAnswer::Yes;
}

class DocSave : public DocumentSandbox {
protected:
    DocSave() : DocumentSandbox("doc-save") {}

    // The synthetic pile written as a raw text and opened.
    void openPile(testpile::PileSpec spec = savedPileSpec()) {
        auto pile = testpile::BuildPile(spec);
        testpile::WriteKeywordPile(*pile, at("p.CHT"));
        ASSERT_TRUE(m_doc->OnOpenDocument(at("p.CHT")));
        m_port.messages.clear();
        m_port.questions.clear();
    }

    CSamList& section(int i) { return *m_doc->m_pSections[i]; }
};

}  // namespace

// The pile is modified exactly when it differs from what its file holds:
// an undo after a save marks it and the redo back to the save clears it; a
// new edit after undoing past the save drops the saved state for good, until
// the next save; a save after an undo makes that state the file's; a change
// no undo step holds (the output form's) stays marked through undo and redo;
// a failed save keeps the mark.
TEST_F(DocSave, TheModifiedMarkFollowsWhatTheFileHolds) {
    openPile();
    int sample = 100;
    const std::map<std::string_view, std::function<void()>> actions = {
        {"pick", [&] { ASSERT_TRUE(PickArrivalByHand(*m_doc, 3, ++sample, ArrivalClick::Band)); }},
        {"save", [&] { ASSERT_TRUE(m_doc->OnSaveDocument(at("p.CHT"))); }},
        {"failed save", [&] { ASSERT_FALSE(m_doc->OnSaveDocument(at("gone/p.CHT"))); }},
        {"undo", [&] { m_doc->OnEditUndo(); }},
        {"redo", [&] { m_doc->OnEditRedo(); }},
        {"form", [&] { m_doc->SetModifiedFlag(true); }},
    };
    const std::pair<std::string_view, bool> steps[] = {
        {"pick", true},  {"save", false},       {"undo", true},  {"redo", false}, {"undo", true},
        {"pick", true},  {"undo", true},        {"redo", true},  {"save", false}, {"undo", true},
        {"save", false}, {"redo", true},        {"undo", false}, {"form", true},  {"redo", true},
        {"undo", true},  {"failed save", true}, {"save", false},
    };
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        const auto& [action, modified] = steps[k];
        SCOPED_TRACE(std::to_string(k) + " " + std::string(action));
        actions.at(action)();
        EXPECT_EQ(m_doc->IsModified(), modified);
    }
}

TEST_F(DocSave, EveryWritableKindReopensToTheSamePoints) {
    struct Case {
        const char* saved;
        const char* reopened;  // a result text is written as its container
    };
    openPile();
    const auto expected = pointsOf(*m_doc);
    ASSERT_FALSE(expected[0].empty());
    for (const Case& c : {Case{"a.CHT", "a.CHT"}, Case{"b.CHS", "b.CHP"}, Case{"c.CHZ", "c.CHZ"},
                          Case{"d.CT", "d.CT"}, Case{"e.CHP", "e.CHP"}}) {
        SCOPED_TRACE(c.saved);
        ASSERT_TRUE(m_doc->OnSaveDocument(at(c.saved)))
            << (m_port.messages.empty() ? "" : m_port.messages.back());
        auto reopened = newDocument();
        ASSERT_TRUE(reopened->OnOpenDocument(at(c.reopened)));
        EXPECT_EQ(pointsOf(*reopened), expected);
    }
    EXPECT_FALSE(std::filesystem::exists(at("b.CHS")));
    EXPECT_EQ(m_doc->m_strFilePath, at("e.CHP"));
    EXPECT_TRUE(m_port.messages.empty());
}

// A file holding statistics, saved while the valid-velocity range leaves
// the sections no velocity, stores failure values for them: the save says
// so, naming each section and why; a raw text holds no statistics.
TEST_F(DocSave, ASaveOfSectionsWithoutStatisticsSaysSo) {
    openPile();
    m_doc->m_bUseSpeedLower = true;
    m_doc->m_fSpeedLower = 9.0f;
    m_doc->m_pAlgorithm->m_bUseSpeedLower = true;
    m_doc->m_pAlgorithm->m_fSpeedLower = 9.0f;
    std::string said(msg::kSavedWithoutStatistics);
    for (const char* pair : {"1-2", "1-3", "2-3"})
        said += "\n" + FormatMessage(msg::kSectionTooFewInSpeedRange, {pair});
    for (const char* name : {"p.CHP", "q.CHZ", "r.CHS"}) {
        SCOPED_TRACE(name);
        m_port.messages.clear();
        ASSERT_TRUE(m_doc->OnSaveDocument(at(name)));
        EXPECT_EQ(m_port.messages, std::vector<std::string>{said});
    }
    m_port.messages.clear();
    ASSERT_TRUE(m_doc->OnSaveDocument(at("p.CHT")));
    EXPECT_TRUE(m_port.messages.empty()) << testing::PrintToString(m_port.messages);
}

TEST_F(DocSave, SuccessMakesTheSavedStateTheReference) {
    openPile();
    CSamNode& node = *section(0).m_nodes[2];
    node.m_nArrival += 3;
    node.m_nPeak += 4;
    node.m_pWave = WaveBuffer::filled(512, 2100);
    m_doc->m_nTimeCorr[0] = 5;
    m_doc->m_bCurveSmooth = 1;
    m_doc->SetModifiedFlag();
    ASSERT_TRUE(m_doc->OnSaveDocument(at("s.CHZ")));

    EXPECT_TRUE(node.m_pWaveOrig.sharesWith(node.m_pWave));
    EXPECT_EQ(node.m_nReadArrival, node.m_nArrival);
    EXPECT_EQ(node.m_nReadPeak, node.m_nPeak);
    EXPECT_EQ(m_doc->m_nTimeCorr[0], 0);
    EXPECT_EQ(m_doc->m_header.m_nCurveSmooth, 1);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(m_doc->m_nFileClass, 1);
    EXPECT_EQ(m_doc->m_strFilePath, at("s.CHZ"));
    EXPECT_EQ(m_port.title, g_strAppTitle + std::string(msg::kTitleSeparator) + "s.CHZ");
    // The velocity curve follows the moved pick.
    EXPECT_EQ(section(0).m_pSpeedCurve[2], section(0).GetVelocity(&node));
}

TEST_F(DocSave, FailedWriteLeavesTheOldFileAndTheDocument) {
    struct Case {
        const char* name;
        std::string_view text;
    };
    openPile();
    CSamNode& node = *section(0).m_nodes[2];
    const WaveBuffer original = node.m_pWaveOrig;
    node.m_nArrival += 3;
    node.m_pWave = WaveBuffer::filled(512, 2100);
    section(0).m_pSpeedCurve[2] = 123.0f;  // a corrected velocity the save would rebuild
    m_doc->m_nTimeCorr[0] = 5;
    m_doc->SetModifiedFlag();
    const std::string openedPath = m_doc->m_strFilePath;

    const std::string chzFailed = std::string(msg::kCreateBinaryFailedBefore) + "CHZ" +
                                  std::string(msg::kCreateBinaryFailedAfter);
    for (const Case& c : {Case{"f.CHZ", chzFailed}, Case{"f.CHT", msg::kCreateChtFailed},
                          Case{"f.CHS", msg::kCreateChpFailed}}) {
        SCOPED_TRACE(c.name);
        // The old file stays byte for byte when the write fails part-way.
        const std::string target = c.name == std::string("f.CHS") ? at("f.CHP") : at(c.name);
        testpile::WriteWholeFile(target, "old bytes");
        m_port.messages.clear();
        m_port.answers = {PortAnswer::Yes};  // f.CHS replaces the f.CHP the user did not name
        bool saved = true;
        {
            testpile::FileSizeLimit limit(2048);
            saved = m_doc->OnSaveDocument(at(c.name));
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(m_port.messages, std::vector<std::string>{testpile::SaidFailure(
                                       c.text, target, "文件超过了系统允许的大小")});
        EXPECT_EQ(testpile::ReadWholeFile(target), "old bytes");

        // A target whose folder is a regular file.
        EXPECT_FALSE(m_doc->OnSaveDocument(at("f.CHZ") + "/" + c.name));

        EXPECT_TRUE(node.m_pWaveOrig.sharesWith(original));
        EXPECT_NE(node.m_nReadArrival, node.m_nArrival);
        EXPECT_EQ(section(0).m_pSpeedCurve[2], 123.0f);
        EXPECT_EQ(m_doc->m_nTimeCorr[0], 5);
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(m_doc->m_strFilePath, openedPath);
    }
}

TEST_F(DocSave, RefusesDuplicateTubePairsOfCrossHolePilesAndUnknownKinds) {
    testpile::PileSpec spec = savedPileSpec();
    spec.pairs = {{0, 1}, {0, 2}, {1, 2}};
    openPile(spec);
    section(2).m_nTube1 = 0;
    section(2).m_nTube2 = 1;
    EXPECT_FALSE(m_doc->OnSaveDocument(at("dup.CHZ")));
    EXPECT_EQ(m_port.messages.back(), msg::kDuplicateTubePair);
    EXPECT_FALSE(std::filesystem::exists(at("dup.CHZ")));

    m_doc->m_header.m_strModel = "TKZ-MWCT";  // a CT pile is not checked
    EXPECT_TRUE(m_doc->OnSaveDocument(at("ct.CHZ")));
    m_doc->m_header.m_strModel = "TKZ-MW";
    section(2).m_nTube1 = 1;
    section(2).m_nTube2 = 0;  // 2-1 is not 1-2
    EXPECT_TRUE(m_doc->OnSaveDocument(at("pair.CHZ")));

    EXPECT_FALSE(m_doc->OnSaveDocument(at("p.txt")));
    EXPECT_EQ(m_port.messages.back(), "文件“" + at("p.txt") + "”为无法识别的文件类型！");
}

TEST_F(DocSave, KeywordFilesRefuseAPileWithDataBeyondTheTenthSection) {
    openPile();
    std::swap(*m_doc->m_pSections[12], section(2));
    for (const char* name : {"k.CHT", "k.CHS"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_doc->OnSaveDocument(at(name)));
        EXPECT_EQ(m_port.messages.back(), msg::kKeywordTextHoldsTen);
    }
    EXPECT_FALSE(std::filesystem::exists(at("k.CHT")));
    EXPECT_FALSE(std::filesystem::exists(at("k.CHP")));
    EXPECT_TRUE(m_doc->OnSaveDocument(at("k.CHZ")));  // the binary format holds all 18
}

TEST_F(DocSave, RawTextHoldsEveryPointOnlyFromTheWaveTrainOfARawFile) {
    openPile();
    section(0).m_nFirstPoint = 3;
    section(0).m_nLastPoint = 8;
    const int all = static_cast<int>(pointsOf(*m_doc)[0].size());
    // The wave train, which has no field for the range, asks first.
    m_port.answerFor = keepEveryPoint;
    for (int viewKind : {0, 1}) {
        SCOPED_TRACE(viewKind);
        m_port.viewKindValue = viewKind;
        m_doc->m_strFilePath = at("p.CHT");
        const std::string path = at("raw" + std::to_string(viewKind) + ".CHT");
        m_port.questions.clear();
        ASSERT_TRUE(m_doc->OnSaveDocument(path));
        EXPECT_EQ(std::ranges::count_if(
                      m_port.questions,
                      [](const std::string& q) { return keepEveryPoint(q).has_value(); }),
                  viewKind == 0 ? 1 : 0);
        // The range is still the pile's alone: it does not count as saved.
        if (viewKind == 0) {
            EXPECT_TRUE(m_doc->IsModified());
        }
        const auto loaded = testpile::ReadKeywordPile(path);
        EXPECT_EQ(loaded->sections[0].GetCount(), viewKind == 0 ? all : 6);
    }
}

TEST_F(DocSave, SavePrompt) {
    openPile();
    EXPECT_TRUE(m_doc->SaveModified());  // not modified: no question
    EXPECT_TRUE(m_port.questions.empty());

    m_doc->SetModifiedFlag();
    m_port.answers = {PortAnswer::Cancel, PortAnswer::Yes, PortAnswer::Yes, PortAnswer::No};
    EXPECT_FALSE(m_doc->SaveModified());
    EXPECT_FALSE(m_doc->SaveModified());  // the file prompt is cancelled
    EXPECT_TRUE(m_doc->IsModified());
    m_port.filePrompts = {at("asked.CHP")};
    EXPECT_TRUE(m_doc->SaveModified());
    EXPECT_TRUE(std::filesystem::exists(at("asked.CHP")));
    EXPECT_FALSE(m_doc->IsModified());
    m_doc->SetModifiedFlag();
    EXPECT_TRUE(m_doc->SaveModified());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(m_port.questions, std::vector<std::string>(4, std::string(msg::kAskSaveModified)));
}

TEST_F(DocSave, SaveResultCommand) {
    m_doc->OnFileSaveResult();
    EXPECT_EQ(m_port.messages, std::vector<std::string>{std::string(msg::kOpenFileFirst)});

    openPile();
    m_doc->SetModifiedFlag();
    m_doc->OnFileSaveResult();  // cancelled
    EXPECT_TRUE(m_doc->IsModified());
    m_port.filePrompts = {at("r.CHZ"), at("r.CHP")};
    m_doc->OnFileSaveResult();
    EXPECT_EQ(m_port.messages, std::vector<std::string>{std::string(msg::kSaveResultNameBad)});
    EXPECT_FALSE(std::filesystem::exists(at("r.CHZ")));
    m_doc->OnFileSaveResult();
    EXPECT_TRUE(std::filesystem::exists(at("r.CHP")));
    EXPECT_EQ(m_doc->m_strFilePath, at("r.CHP"));
    EXPECT_EQ(g_strUntitled, at("r.CHP"));
    EXPECT_EQ(m_doc->m_nFileClass, 1);
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(DocSave, CtAnalysisFileBesideTheOpenFile) {
    // A CT pile on tubes 1-2 and 1-3 in slots 0 and 2, opened from a *.CT.
    testpile::PileSpec spec = savedPileSpec();
    spec.tubeCount = 4;
    spec.pairs = {{0, 1}, {0, 2}, {0, 2}};
    auto pile = testpile::BuildPile(spec);
    pile->header.m_strModel = "TKZ-MWCT";
    pile->sections[1].m_bShown = pile->sections[1].m_bHasData = false;
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile->sections[i];
    const auto algorithm = CreateAlgorithm(3);
    CCrsHlFile::SaveBinaryDataFile(*algorithm, at("p1.CT"), pile->header, sections, {}, true, 0);

    EXPECT_FALSE(m_doc->OnUpdateSaveCtpFile());
    ASSERT_TRUE(m_doc->OnOpenDocument(at("p1.CT")));
    ASSERT_TRUE(m_doc->OnUpdateSaveCtpFile());
    m_port.answers = {PortAnswer::Ok};
    m_doc->OnSaveCtpFile();
    EXPECT_TRUE(std::filesystem::exists(at("p1.ctp")));
    EXPECT_EQ(m_port.questions.back(), msg::kCtpSaved);
    EXPECT_EQ(m_port.viewCalls.back(), "showFileInFolder:" + at("p1.ctp"));

    m_doc->m_strFilePath = at("noext");
    m_doc->OnSaveCtpFile();
    EXPECT_TRUE(std::filesystem::exists(at("noext.ctp")));

    m_port.messages.clear();
    m_doc->m_strFilePath = at("p1.CT") + "/p2.CT";  // its folder is a file
    m_doc->OnSaveCtpFile();
    EXPECT_EQ(m_port.messages,
              (std::vector<std::string>{
                  testpile::SaidFailure(std::string(msg::kCtpCannotWrite) + at("p1.CT") + "/p2.ctp",
                                        at("p1.CT") + "/p2.ctp", "路径中有一级是文件，不是文件夹"),
                  std::string(msg::kCtpFailed)}));
}

// Saving as x.CHS writes the container x.CHP: an x.CHP already there is a
// file the user did not name, replaced only when the user says so.
TEST_F(DocSave, SavingAsAResultTextAsksBeforeReplacingTheContainer) {
    openPile();
    testpile::WriteWholeFile(at("r.CHP"), "the user's own container");
    m_port.answers = {PortAnswer::No};
    EXPECT_FALSE(m_doc->OnSaveDocument(at("r.CHS")));
    ASSERT_EQ(m_port.questions.size(), 1u);
    EXPECT_EQ(m_port.questions[0], std::string(msg::kAskReplaceContainerBefore) + at("r.CHP") +
                                       std::string(msg::kAskReplaceContainerAfter));
    // 是 drops what the container holds: Enter keeps it.
    EXPECT_EQ(m_port.questionButtons[0], PortButtons::YesNoDefaultNo);
    EXPECT_EQ(testpile::ReadWholeFile(at("r.CHP")), "the user's own container");
    EXPECT_TRUE(m_port.messages.empty());
    EXPECT_EQ(m_doc->m_strFilePath, at("p.CHT"));

    m_port.answers = {PortAnswer::Yes};
    EXPECT_TRUE(m_doc->OnSaveDocument(at("r.CHS")));
    EXPECT_NE(testpile::ReadWholeFile(at("r.CHP")), "the user's own container");
    // Without a container in the way nothing is asked.
    m_port.questions.clear();
    EXPECT_TRUE(m_doc->OnSaveDocument(at("s.CHS")));
    EXPECT_TRUE(m_port.questions.empty());
    EXPECT_FALSE(std::filesystem::exists(at("s.CHS")));
}

// No save writes a pile its readers would refuse: a pile that has lost its
// waves is not written over the file it came from.
TEST_F(DocSave, APileWithoutWavesIsNotSaved) {
    openPile();
    const std::string before = testpile::ReadWholeFile(at("p.CHT"));
    for (const auto& section : m_doc->m_pSections)
        for (auto& node : section->m_nodes) node->m_pWave.reset();
    m_doc->SetModifiedFlag();
    for (const char* name : {"p.CHT", "p.CHZ", "p.CHS"}) {
        SCOPED_TRACE(name);
        m_port.messages.clear();
        EXPECT_FALSE(m_doc->OnSaveDocument(at(name)));
        EXPECT_EQ(m_port.messages, std::vector<std::string>{std::string(msg::kNothingToSave)});
    }
    EXPECT_EQ(testpile::ReadWholeFile(at("p.CHT")), before);
    EXPECT_FALSE(std::filesystem::exists(at("p.CHZ")));
    EXPECT_FALSE(std::filesystem::exists(at("p.CHP")));
    EXPECT_TRUE(m_doc->IsModified());
}

// Points with a wave of each section: what every format keeps.
std::vector<size_t> waveCounts(const CVeltorDoc& doc) {
    std::vector<size_t> counts;
    for (const auto& points : pointsOf(doc)) counts.push_back(points.size());
    return counts;
}

// A file that opens only with points dropped (records naming no section)
// saves every way, and each saved file opens again with the pile's points.
TEST_F(DocSave, APileOpenedWithPointsDroppedSavesEveryWayAndReopens) {
    const struct {
        const char* name;
        std::vector<size_t> badRecords;  // records whose slot byte names no section
    } fixtures[] = {
        {"lost-section", {16, 17, 18, 19, 20, 21, 22, 23}},
        {"lost-points", {9, 12}},
        {"lost-first", {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& [name, badRecords] : fixtures) {
        SCOPED_TRACE(name);
        binfix::BinaryFixture fixture = binfix::SamplePile({0, 2, 3}, 8, 512);
        fixture.header.m_nTubeCount = 3;
        for (size_t record : badRecords) fixture.points[record].slot = 40;
        const std::string stem = at(name);
        fixture.writeTo(stem + ".CHZ");
        ASSERT_TRUE(m_doc->OnOpenDocument(stem + ".CHZ"));
        m_port.messages.clear();
        const std::vector<size_t> expected = waveCounts(*m_doc);
        for (const auto& [saved, reopened] :
             {std::pair{"-a.CHT", "-a.CHT"}, std::pair{"-b.CHS", "-b.CHP"},
              std::pair{"-c.CHZ", "-c.CHZ"}, std::pair{"-d.CT", "-d.CT"},
              std::pair{"-e.CHP", "-e.CHP"}}) {
            SCOPED_TRACE(saved);
            ASSERT_TRUE(m_doc->OnSaveDocument(stem + saved))
                << (m_port.messages.empty() ? "" : m_port.messages.back());
            auto again = newDocument();
            ASSERT_TRUE(again->OnOpenDocument(stem + reopened));
            EXPECT_EQ(waveCounts(*again), expected);
        }
    }
}

// A result text whose section 0 holds a record no raw text can carry: no
// arrival, peak or amplitude and a wave on the zero line, kept only by the
// distance of its own row (the section's spacing is 0). The raw text gives
// its points the section's spacing, so the record would read back as no
// measurement and the section would lose it.
TEST_F(DocSave, ASaveThatWouldNotOpenAgainWithThePilesPointsIsRefused) {
    auto built = testpile::BuildPile(savedPileSpec());
    std::array<CSamList*, kSectionCount> pointers{};
    for (int i = 0; i < kSectionCount; ++i) pointers[i] = &built->sections[i];
    CVeltorDoc::RecomputeSections(nullptr, pointers, built->header);
    CSamList& first = built->sections[0];
    first.m_fSpacing = 0.0f;
    CSamNode& blank = *first.GetNode(3);
    blank.m_nArrival = blank.m_nPeak = blank.m_nPick2 = 0;
    blank.m_fAmplitude = 0.0f;
    blank.m_fDelay = 0.0f;
    blank.m_fDistance = 0.75f;
    blank.m_pWave = WaveBuffer(std::vector<uint16_t>(blank.m_pWave.size(), 2048));
    CCrsHlFile file(at("blank.CHS"));
    file.SaveResultParts(built->header, pointers, *CreateAlgorithm(3), {});
    file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    ASSERT_TRUE(m_doc->OnOpenDocument(at("blank.CHS")));
    ASSERT_FALSE(m_port.messages.empty());  // the wave on the zero line is told
    m_port.messages.clear();
    const std::vector<size_t> expected = waveCounts(*m_doc);

    EXPECT_FALSE(m_doc->OnSaveDocument(at("a.CHT")));
    EXPECT_EQ(m_port.messages,
              std::vector<std::string>{"文件“" + at("a.CHT") + "”保存后再次打开时将少1个测点，未保存！"});
    EXPECT_FALSE(std::filesystem::exists(at("a.CHT")));
    EXPECT_FALSE(std::filesystem::exists(at("a.CHD")));
    m_port.messages.clear();
    for (const auto& [saved, reopened] : {std::pair{"b.CHS", "b.CHP"}, std::pair{"c.CHZ", "c.CHZ"},
                                          std::pair{"d.CT", "d.CT"}, std::pair{"e.CHP", "e.CHP"}}) {
        SCOPED_TRACE(saved);
        ASSERT_TRUE(m_doc->OnSaveDocument(at(saved)))
            << (m_port.messages.empty() ? "" : m_port.messages.back());
        auto again = newDocument();
        ASSERT_TRUE(again->OnOpenDocument(at(reopened)));
        EXPECT_EQ(waveCounts(*again), expected);
    }

    // A copy the system refuses is told of the temporary folder it was
    // written in, and the target is not touched.
    m_port.messages.clear();
    {
        testpile::FileSizeLimit limit(2048);
        EXPECT_FALSE(m_doc->OnSaveDocument(at("f.CHZ")));
    }
    EXPECT_EQ(m_port.messages,
              std::vector<std::string>{std::string(msg::kSaveCheckFailed) + "\n临时文件夹“" +
                                       platform::temporaryFolder().string() +
                                       "”：文件超过了系统允许的大小。"});
    EXPECT_FALSE(std::filesystem::exists(at("f.CHZ")));
}

// A fan section holds one transducer at the foot while the other moves;
// opening gives each point the moving transducer's depth and the slant
// path. Every kind saved opens again to the same fan: the texts keep it as
// measured, the binary kinds with the transmitter moving (the one fan their
// reader keeps), whichever transducer was held.
TEST_F(DocSave, AFanSectionOpensAgainAsItWasSavedInEveryKind) {
    const auto depths = [](const auto& points) {
        std::vector<std::vector<float>> out;
        for (const auto& section : points) {
            out.emplace_back();
            for (const SavedPoint& point : section) out.back().push_back(point.depth);
        }
        return out;
    };
    for (const bool transmitterHeld : {true, false}) {
        SCOPED_TRACE(transmitterHeld ? "transmitter held" : "receiver held");
        auto built = testpile::BuildPile(savedPileSpec());
        for (auto& node : built->sections[0].m_nodes)
            (transmitterHeld ? node->m_fSourDepth : node->m_fDestDepth) = 4.0f;
        testpile::WriteKeywordPile(*built, at("fan.CHT"));
        ASSERT_TRUE(m_doc->OnOpenDocument(at("fan.CHT")));
        ASSERT_EQ(section(0).m_nMeasureMode, -2);
        ASSERT_EQ(section(0).m_bFanTransmitterHeld, transmitterHeld);
        m_port.messages.clear();
        const auto expected = pointsOf(*m_doc);
        ASSERT_EQ(expected[0].size(), 21u);
        const std::string held = transmitterHeld ? "t-" : "r-";
        for (const auto& [saved, reopened, asMeasured] :
             {std::tuple{"a.CHT", "a.CHT", true}, std::tuple{"b.CHS", "b.CHP", true},
              std::tuple{"c.CHZ", "c.CHZ", false}, std::tuple{"d.CT", "d.CT", false},
              std::tuple{"e.CHP", "e.CHP", true}}) {
            SCOPED_TRACE(saved);
            ASSERT_TRUE(m_doc->OnSaveDocument(at(held + saved)))
                << (m_port.messages.empty() ? "" : m_port.messages.back());
            auto again = newDocument();
            ASSERT_TRUE(again->OnOpenDocument(at(held + reopened)));
            const CSamList& fan = *again->m_pSections[0];
            EXPECT_EQ(fan.m_nMeasureMode, -2);
            // The texts (a *.CHP of a fan is the container) keep which transducer was held.
            if (asMeasured) {
                EXPECT_EQ(fan.m_bFanTransmitterHeld, transmitterHeld);
            }
            EXPECT_EQ(depths(pointsOf(*again)), depths(expected));
            for (int i : {2, 12})
                EXPECT_NEAR(fan.m_nodes[i]->m_fDistance, section(0).m_nodes[i]->m_fDistance,
                            0.002f);
        }
    }
}

// A CT pile of 18 sections with a fan goes into every binary kind (a
// *.CHP too, whose result text cannot carry 18 sections); the texts refuse
// it for its sections alone, and point to no other kind.
TEST_F(DocSave, ACtPileOfEighteenSectionsWithAFanIsSavedInEveryBinaryKind) {
    testpile::PileSpec spec = savedPileSpec();
    spec.tubeCount = 4;
    for (int i = 0; i < kSectionCount; ++i) spec.pairs.push_back({i % 3, 3});
    auto built = testpile::BuildPile(spec);
    built->header.m_strModel = "TKZ-MWCT";
    for (auto& node : built->sections[0].m_nodes) node->m_fDestDepth = 4.0f;
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &built->sections[i];
    CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), at("ct.CT"), built->header, sections, {},
                                   false, 0);
    ASSERT_TRUE(m_doc->OnOpenDocument(at("ct.CT")));
    ASSERT_EQ(section(0).m_nMeasureMode, -2);
    m_port.messages.clear();
    const auto expected = pointsOf(*m_doc);
    ASSERT_EQ(expected[0].size(), 21u);
    ASSERT_EQ(expected[17].size(), 21u);
    for (const char* saved : {"a.CT", "b.CHZ", "c.CHP"}) {
        SCOPED_TRACE(saved);
        ASSERT_TRUE(m_doc->OnSaveDocument(at(saved)))
            << (m_port.messages.empty() ? "" : m_port.messages.back());
        auto again = newDocument();
        ASSERT_TRUE(again->OnOpenDocument(at(saved)));
        EXPECT_EQ(again->m_pSections[0]->m_nMeasureMode, -2);
        EXPECT_EQ(pointsOf(*again), expected);
    }
    for (const char* saved : {"d.CHT", "e.CHS"}) {
        m_port.messages.clear();
        EXPECT_FALSE(m_doc->OnSaveDocument(at(saved)));
        EXPECT_EQ(m_port.messages,
                  std::vector<std::string>{std::string(msg::kKeywordTextHoldsTen)});
    }
}

// Each analysed range is written from its own last point up; a pile whose
// first section's range is the shortest keeps the longer ranges of the
// others whole when the file is opened again.
TEST_F(DocSave, RangesOfDifferentLengthsOpenAgainWhole) {
    openPile();
    section(0).m_nFirstPoint = 4;  // its deepest points left out of the range
    std::vector<size_t> expected = waveCounts(*m_doc);
    expected[0] -= 4;
    for (const auto& [saved, reopened] : {std::pair{"b.CHS", "b.CHP"}, std::pair{"c.CHZ", "c.CHZ"},
                                          std::pair{"d.CT", "d.CT"}, std::pair{"e.CHP", "e.CHP"}}) {
        SCOPED_TRACE(saved);
        ASSERT_TRUE(m_doc->OnSaveDocument(at(saved)));
        auto again = newDocument();
        ASSERT_TRUE(again->OnOpenDocument(at(reopened)));
        EXPECT_EQ(waveCounts(*again), expected);
    }
}

// The output measures defect intervals from the analysed range's top
// point; an opened file's range is its grid from 0 m down. Each save opens
// again with every interval over the points it was marked on: a range
// narrowed at its head (saved from its top point at 0 m) in every kind, and
// the whole wave train as a raw text (its points at their own depths); also
// when the range's top point holds no wave, which no file keeps.
TEST_F(DocSave, DefectIntervalsOpenAgainOverTheirPoints) {
    // The wave of the point `below` m under the range's top point.
    const auto waveBelowTop = [](const CSamList& list, float below) {
        const float depth = list.GetNode(list.m_nLastPoint)->m_fSourDepth + below;
        for (const auto& node : list.m_nodes)
            if (std::fabs(node->m_fSourDepth - depth) < 0.001f)
                return std::vector<uint16_t>(node->m_pWave.data(),
                                             node->m_pWave.data() + node->m_pWave.size());
        return std::vector<uint16_t>{};
    };
    // The second marking starts at the range's top point, where the output
    // page puts a mark made near the top.
    const float markings[2][10] = {{0.6f, 2.0f, -1, -1, -1, 1.0f, 2.4f, -1, -1, -1},
                                   {0.0f, 2.0f, -1, -1, -1, 1.0f, 2.4f, -1, -1, -1}};
    enum class Save { Range, WholeTrain, CopyAside };
    m_port.answerFor = keepEveryPoint;  // the wave train goes without the range
    const struct {
        const char* saved;
        const char* reopened;
        Save save;
    } kinds[] = {{"a.CHT", "a.CHT", Save::Range},     {"b.CHS", "b.CHP", Save::Range},
                 {"c.CHZ", "c.CHZ", Save::Range},     {"d.CT", "d.CT", Save::Range},
                 {"e.CHP", "e.CHP", Save::Range},     {"f.CHT", "f.CHT", Save::WholeTrain},
                 {"g.CHZ", "g.CHZ", Save::CopyAside}, {"h.CT", "h.CT", Save::CopyAside},
                 {"i.CHS", "i.CHP", Save::CopyAside}};
    for (const auto& marked : markings) {
        for (const bool topHoldsWave : {true, false}) {
            SCOPED_TRACE(topHoldsWave ? "range narrowed at its head" : "top point without a wave");
            SCOPED_TRACE(testing::Message() << "first mark at " << marked[0] << " m");
            openPile();
            const int top = section(0).GetCount() - 6;  // 1.0 m down
            for (int s = 0; s < 3; ++s) section(s).m_nLastPoint = top;
            if (!topHoldsWave) section(1).m_nodes[top]->m_pWave = WaveBuffer();
            std::copy(std::begin(marked), std::end(marked), section(1).m_fDefect);
            for (const auto& c : kinds) {
                SCOPED_TRACE(c.saved);
                std::filesystem::remove(at(c.reopened));  // no question about replacing it
                // The wave train of a raw file is written whole as a raw text.
                m_port.viewKindValue = c.save == Save::WholeTrain ? 0 : 1;
                m_doc->m_strFilePath = at("p.CHT");
                ASSERT_TRUE(m_doc->OnSaveDocument(
                    at(c.saved), c.save == Save::CopyAside ? CVeltorDoc::Unkept::KeptByCaller
                                                           : CVeltorDoc::Unkept::Ask))
                    << (m_port.messages.empty() ? "" : m_port.messages.back());
                auto again = newDocument();
                ASSERT_TRUE(again->OnOpenDocument(at(c.reopened)));
                const CSamList& read = *again->m_pSections[1];
                for (int k : {0, 1, 5, 6}) {
                    SCOPED_TRACE(k);
                    const auto wave = waveBelowTop(section(1), marked[k]);
                    if (wave.empty()) {  // a mark at a top point without a wave is kept
                        ASSERT_EQ(marked[k], 0.0f);
                        EXPECT_NE(read.m_fDefect[k], -1.0f);
                        continue;
                    }
                    EXPECT_EQ(waveBelowTop(read, read.m_fDefect[k]), wave) << read.m_fDefect[k];
                }
            }
        }
    }
}

// A fan whose held transducer lies above the last point of the range
// saved would be written above 0 m: a text's reader ends its table at a
// transmitter there, and the binary reader reads a receiver there at 0 m,
// which would change every slant path. Such a save is refused, naming the
// held depth and what would save (a range reaching up to it, or the result
// file); a text holds a held receiver above 0 m as it stands.
TEST_F(DocSave, AFanHeldAboveTheSavedRangeIsRefusedWhereItsReaderLosesIt) {
    // Named with the saves that take the pile, as each would check it.
    const auto textRefusal = [&](const std::string& name) {
        return std::vector<std::string>{FormatMessage(msg::kDepthAboveSurface, {at(name)}) +
                                        std::string(msg::kRowsSaveWholeRangeOrResult)};
    };
    for (const bool transmitterHeld : {true, false}) {
        SCOPED_TRACE(transmitterHeld ? "transmitter held" : "receiver held");
        auto built = testpile::BuildPile(savedPileSpec());
        for (auto& node : built->sections[0].m_nodes)
            (transmitterHeld ? node->m_fSourDepth : node->m_fDestDepth) = 0.2f;
        testpile::WriteKeywordPile(*built, at("fan.CHT"));
        ASSERT_TRUE(m_doc->OnOpenDocument(at("fan.CHT")));
        ASSERT_EQ(section(0).m_nMeasureMode, -2);
        section(0).m_nLastPoint = section(0).GetCount() - 6;  // the range ends 1 m down
        m_port.viewKindValue = 1;                             // a raw text of the range alone
        const auto textTold = [&](const std::string& name) {
            return transmitterHeld ? textRefusal(name) : std::vector<std::string>{};
        };
        // Said with the held depth and what would save.
        const auto fanRefusal = [&](const std::string& name) {
            return std::vector<std::string>{
                "文件“" + at(name) +
                "”不能保存：扇形测量剖面中不动的换能器（深度0.20 m）在所保存范围的顶点以上，"
                "再次打开时其深度将读为0 m，测距随之改变！\n截取范围的顶点在0.20 m或更浅处时"
                "可以保存；也可改为保存结果文件（*.CHP）。"};
        };
        const std::pair<std::string, std::vector<std::string>> cases[] = {
            {"a.CHS", textTold("a.CHP")},
            {"b.CHT", textTold("b.CHT")},
            {"c.CT", fanRefusal("c.CT")},
            {"d.CHZ", fanRefusal("d.CHZ")}};
        for (const auto& [name, told] : cases) {
            SCOPED_TRACE(name);
            m_port.messages.clear();
            // 是 to the range's top point leaving the statistics.
            m_port.answers = {PortAnswer::Yes};
            EXPECT_EQ(m_doc->OnSaveDocument(at(name)), told.empty());
            EXPECT_EQ(m_port.messages, told);
        }
        m_port.messages.clear();
        if (!transmitterHeld) {
            auto again = newDocument();
            ASSERT_TRUE(again->OnOpenDocument(at("a.CHP")));
            EXPECT_EQ(again->m_pSections[0]->m_nMeasureMode, -2);
            ASSERT_GT(again->m_pSections[0]->m_nodes.size(), 3u);
            EXPECT_EQ(again->m_pSections[0]->m_nodes[3]->m_fDestDepth, 0.2f - 1.0f);
        }
        for (const char* name : {"c.CT", "d.CHZ"}) EXPECT_FALSE(std::filesystem::exists(at(name)));
        std::filesystem::remove(at("a.CHP"));
        std::filesystem::remove(at("b.CHT"));

        // As the refusal says: a range whose top reaches the held depth saves.
        section(0).m_nLastPoint = section(0).GetCount() - 2;  // 0.2 m
        for (const char* name : {"c.CT", "d.CHZ"}) {
            SCOPED_TRACE(name);
            // A held transmitter is first asked about (否 writes it as a held
            // receiver); then 是 to the range's top point leaving the statistics.
            m_port.answers = {PortAnswer::Yes};
            if (transmitterHeld) m_port.answers.push_front(PortAnswer::No);
            EXPECT_TRUE(m_doc->OnSaveDocument(at(name)));
            EXPECT_TRUE(m_port.messages.empty());
            std::filesystem::remove(at(name));
        }
    }
}

// The result file is what those refusals offer. It keeps the range of a
// fan held above the range's top where a result text can (a held receiver
// is written above 0 m as it stands), in the output view and the wave view
// alike; where none can (a held transmitter would end the text's table),
// it names the range lost and writes every point only on 是 (否 the default).
TEST_F(DocSave, TheResultFileKeepsTheRangeOfAFanHeldAboveItOrAsksBeforeLosingIt) {
    for (const bool transmitterHeld : {true, false}) {
        for (const bool output : {true, false}) {
            SCOPED_TRACE(std::string(transmitterHeld ? "transmitter held" : "receiver held") +
                         (output ? ", output view" : ", wave view"));
            auto built = testpile::BuildPile(savedPileSpec());
            for (auto& node : built->sections[0].m_nodes)
                (transmitterHeld ? node->m_fSourDepth : node->m_fDestDepth) = 0.2f;
            testpile::WriteKeywordPile(*built, at("fan.CHT"));
            m_doc = newDocument();
            m_port.analysisOutput = output;
            ASSERT_TRUE(m_doc->OnOpenDocument(at("fan.CHT")));
            // The rays of the points holding a wave, below `top`.
            const auto raysOf = [](const CSamList& fan, int first, int last, float top) {
                std::vector<std::pair<float, float>> rays;
                for (int i = first; i <= last; ++i) {
                    const CSamNode& node = *fan.m_nodes[static_cast<size_t>(i)];
                    if (!node.HasWave()) continue;
                    rays.emplace_back(std::round((node.m_fSourDepth - top) * 100.0f) / 100.0f,
                                      std::round((node.m_fDestDepth - top) * 100.0f) / 100.0f);
                }
                return rays;
            };
            CSamList& fan = section(0);
            const int count = fan.GetCount();
            const auto everyRay = raysOf(fan, 0, count - 1, 0.0f);
            ApplyRangeDepths(*m_doc, {}, 1.0f);  // 修改截取范围: the top at 1 m
            const float top = fan.GetNode(fan.m_nLastPoint)->m_fSourDepth;
            const auto rangeRays = raysOf(fan, fan.m_nFirstPoint, fan.m_nLastPoint, top);
            const std::string lost = FormatMessage(msg::kFanRangeLost, {at("kept.CHP"), 1.0, 4.0});
            if (!transmitterHeld) {
                // A value the text drops: its question says why the file is text.
                const float diameter = m_doc->m_header.m_fDiameter;
                m_doc->m_header.m_fDiameter = 1255.0f;
                m_port.questions.clear();
                m_port.answers = {PortAnswer::Cancel};
                m_port.filePrompts = {at("kept.CHP")};
                m_doc->OnFileSaveResult();
                ASSERT_EQ(m_port.questions.size(), 1u);
                EXPECT_NE(m_port.questions[0].find(msg::kUnkeptReasonFanRange), std::string::npos)
                    << m_port.questions[0];
                EXPECT_FALSE(std::filesystem::exists(at("kept.CHP")));
                m_doc->m_header.m_fDiameter = diameter;
            }
            for (const PortAnswer answer : {PortAnswer::No, PortAnswer::Yes}) {
                m_port.messages.clear();
                m_port.questions.clear();
                m_port.questionButtons.clear();
                m_port.answers = {answer};
                m_port.filePrompts = {at("kept.CHP")};
                m_doc->OnFileSaveResult();
                EXPECT_EQ(m_port.messages, std::vector<std::string>{});
                if (!transmitterHeld) {
                    // The range kept, its top point leaves the statistics:
                    // said, and written only on 是.
                    ASSERT_EQ(m_port.questions.size(), 1u);
                    EXPECT_NE(m_port.questions[0].find("剖面1-2的截取范围顶端测点"),
                              std::string::npos);
                    EXPECT_EQ(std::filesystem::exists(at("kept.CHP")), answer == PortAnswer::Yes);
                    continue;
                }
                EXPECT_EQ(m_port.questions, std::vector<std::string>{lost});
                EXPECT_EQ(m_port.questionButtons,
                          std::vector<PortButtons>{PortButtons::YesNoDefaultNo});
                EXPECT_EQ(std::filesystem::exists(at("kept.CHP")), answer == PortAnswer::Yes);
            }
            EXPECT_EQ(m_doc->m_strFilePath, at("kept.CHP"));
            // Every point written is not the pile as analysed: it stays unsaved.
            EXPECT_EQ(m_doc->IsModified(), transmitterHeld);
            auto again = newDocument();
            ASSERT_TRUE(again->OnOpenDocument(at("kept.CHP")));
            const CSamList& read = *again->m_pSections[0];
            EXPECT_EQ(read.m_nMeasureMode, -2);
            EXPECT_EQ(raysOf(read, 0, read.GetCount() - 1, 0.0f),
                      transmitterHeld ? everyRay : rangeRays);
            std::filesystem::remove(at("kept.CHP"));
        }
    }
    m_port.analysisOutput = false;
}

// Opening tells a fan by the order of its rows and merges points less than
// 1 mm apart; a file holds the points deepest first, a text their depths
// in centimetres. Two raw texts that open without a word yet hold points a
// text would give back merged: a fan whose held transmitter only repeats
// through depths measured twice (those merge on opening, and the rows left
// no longer read as a fan), and points 3 mm apart. A text save says so and
// writes nothing; the binary kinds keep every point, but refuse the fan,
// which they would give back level. A refusal names the saves that write
// the pile (here the result file, written binary, for points 3 mm apart),
// and such a save writes every point.
TEST_F(DocSave, PointsATextWouldGiveBackMergedAreNotSavedSilently) {
    // Section 0's rows of the raw text: 21 points from 4.0 m up, 232
    // characters each; the depth cells follow the 2-character section cell.
    const auto setDepths = [](std::string& text, int row, const char* sour, const char* dest) {
        const size_t rows = text.find("\r\n", text.find("PLTKZ_CrsHlDat_RayPara:\r\n") + 25) + 2;
        text.replace(rows + 232 * static_cast<size_t>(row) + 2, 16, std::string(sour) + dest);
    };
    const struct {
        const char* name;
        std::function<void(std::string&)> shape;
        double mergedDepth;  // at which the text's rows merge
        bool fan;
    } cases[] = {
        {"fan-measured-twice",
         [&](std::string& text) {
             // Level down to 2.6 m, then the transmitter held at 4.0 m from 4.0 m up.
             const char* moving[] = {"    4.00", "    3.80", "    3.60", "    3.40", "    3.20",
                                     "    3.00", "    2.80", "    2.60", "    2.40", "    2.20",
                                     "    2.00", "    1.80", "    1.60"};
             for (int row = 8; row <= 20; ++row) setDepths(text, row, "    4.00", moving[row - 8]);
         },
         4.0, true},
        {"three-millimetres",
         [&](std::string& text) {
             setDepths(text, 5, "   3.001", "   3.001");
             setDepths(text, 6, "   2.998", "   2.998");
         },
         3.0, false},
    };
    for (const auto& [name, shape, mergedDepth, fan] : cases) {
        SCOPED_TRACE(name);
        const std::string stem = at(name);
        auto built = testpile::BuildPile(savedPileSpec());
        testpile::WriteKeywordPile(*built, stem + ".CHT");
        std::string text = testpile::ReadWholeFile(stem + ".CHT");
        shape(text);
        testpile::WriteWholeFile(stem + ".CHT", text);
        m_port.messages.clear();
        ASSERT_TRUE(m_doc->OnOpenDocument(stem + ".CHT"));
        ASSERT_EQ(section(0).m_nMeasureMode == -2, fan);
        ASSERT_TRUE(m_port.messages.empty()) << m_port.messages.front();
        const std::vector<size_t> expected = waveCounts(*m_doc);
        for (const auto& [saved, written] :
             {std::pair{"-a.CHT", "-a.CHT"}, std::pair{"-b.CHS", "-b.CHP"}}) {
            SCOPED_TRACE(saved);
            m_port.messages.clear();
            EXPECT_FALSE(m_doc->OnSaveDocument(stem + saved));
            std::string refusal =
                FormatMessage(msg::kRowsMergeOnReading, {stem + written, "1-2", mergedDepth});
            refusal += fan ? msg::kRowsFanNotRead : msg::kRowsSaveAsResult;
            EXPECT_EQ(m_port.messages, std::vector<std::string>{refusal});
            EXPECT_FALSE(std::filesystem::exists(stem + written));
        }
        if (!fan) {
            // As the refusal says.
            m_port.messages.clear();
            m_port.filePrompts = {stem + "-r.CHP"};
            m_doc->OnFileSaveResult();
            EXPECT_EQ(m_port.messages, std::vector<std::string>{});
            auto again = newDocument();
            ASSERT_TRUE(again->OnOpenDocument(stem + "-r.CHP"));
            EXPECT_EQ(waveCounts(*again), expected);
        }
        for (const char* binary : {"-c.CHZ", "-d.CT"}) {
            SCOPED_TRACE(binary);
            if (fan) {
                m_port.messages.clear();
                EXPECT_FALSE(m_doc->OnSaveDocument(stem + binary));
                EXPECT_EQ(m_port.messages,
                          std::vector<std::string>{
                              FormatMessage(msg::kFanNotReadBack, {stem + binary, "1-2"}) +
                              std::string(msg::kRowsFanNotRead)});
                EXPECT_FALSE(std::filesystem::exists(stem + binary));
                continue;
            }
            ASSERT_TRUE(m_doc->OnSaveDocument(stem + binary))
                << (m_port.messages.empty() ? "" : m_port.messages.back());
            auto again = newDocument();
            ASSERT_TRUE(again->OnOpenDocument(stem + binary));
            EXPECT_EQ(waveCounts(*again), expected);
        }
    }
}

// Opening tells a fan by its rows alone: rows that no longer read as one
// give its points the transmitter's depths and the level distance, which
// changes every velocity. Saved whole, a fan comes back from each kind as
// the fan it is, with the same velocities, and nothing is said; a range of
// one or two of its points reads level in any kind, so that save is
// refused, naming the section and the range over every point, which saves,
// and writes nothing.
TEST_F(DocSave, AFanIsSavedOnlyWhereItOpensAgainAsAFan) {
    const auto openFan = [&](bool transmitterHeld) {
        auto built = testpile::BuildPile(savedPileSpec());
        for (auto& node : built->sections[0].m_nodes)
            (transmitterHeld ? node->m_fSourDepth : node->m_fDestDepth) = 3.0f;
        testpile::WriteKeywordPile(*built, at("fan.CHT"));
        m_doc = newDocument();
        m_port.viewKindValue = 0;
        ASSERT_TRUE(m_doc->OnOpenDocument(at("fan.CHT")));
        ASSERT_EQ(section(0).m_nMeasureMode, -2);
        m_port.messages.clear();
    };
    const auto velocitiesOf = [](const CVeltorDoc& doc) {
        const CSamList& fan = *doc.m_pSections[0];
        std::vector<float> out;
        for (const auto& node : fan.m_nodes)
            if (node->HasWave()) out.push_back(fan.GetVelocity(node.get()));
        return out;
    };
    const struct {
        const char* name;
        bool transmitterHeld;  // the binary kinds write a fan with the receiver held
    } cases[] = {{"t.CHT", true}, {"r.CHT", false}, {"r.CHZ", false}, {"r.CT", false}};
    for (const auto& [name, transmitterHeld] : cases) {
        SCOPED_TRACE(std::string(name) + (transmitterHeld ? " transmitter held" : ""));
        ASSERT_NO_FATAL_FAILURE(openFan(transmitterHeld));
        const std::vector<float> velocities = velocitiesOf(*m_doc);
        ASSERT_TRUE(m_doc->OnSaveDocument(at(name)));
        EXPECT_EQ(m_port.messages, std::vector<std::string>{});
        auto again = newDocument();
        ASSERT_TRUE(again->OnOpenDocument(at(name)));
        EXPECT_EQ(again->m_pSections[0]->m_nMeasureMode, -2);
        const std::vector<float> reopened = velocitiesOf(*again);
        ASSERT_EQ(reopened.size(), velocities.size());
        for (size_t i = 0; i < velocities.size(); ++i)
            EXPECT_NEAR(reopened[i], velocities[i], 1e-3f * velocities[i]) << "point " << i;
        std::filesystem::remove(at(name));

        // Points 14 and 15 lie at 1.2 m and 1.0 m, below the held depth.
        for (const auto& [first, last] : {std::pair{14, 14}, std::pair{14, 15}}) {
            SCOPED_TRACE(last - first + 1);
            ASSERT_NO_FATAL_FAILURE(openFan(transmitterHeld));
            section(0).m_nFirstPoint = first;
            section(0).m_nLastPoint = last;
            m_port.viewKindValue = 1;  // a raw text of the range alone
            EXPECT_FALSE(m_doc->OnSaveDocument(at(name)));
            // Read level, two rows of a held transmitter stand at one depth and merge.
            const std::string said =
                transmitterHeld && last > first
                    ? FormatMessage(msg::kRowsMergeOnReading, {at(name), "1-2", 2.0})
                    : FormatMessage(msg::kFanNotReadBack, {at(name), "1-2"});
            EXPECT_EQ(m_port.messages,
                      std::vector<std::string>{said + std::string(msg::kRowsFanNotRead) +
                                               std::string(msg::kRowsSaveWholeRange)});
            EXPECT_FALSE(std::filesystem::exists(at(name)));
            section(0).m_nFirstPoint = 0;
            section(0).m_nLastPoint = section(0).GetCount() - 1;
            EXPECT_TRUE(m_doc->OnSaveDocument(at(name)));
            std::filesystem::remove(at(name));
        }
    }

    // One point of a fan exported as a single wave is no save of the pile.
    ASSERT_NO_FATAL_FAILURE(openFan(false));
    m_doc->m_nCurSection = 0;
    m_doc->m_nCurPoint = 14;
    m_port.filePrompts = {at("one")};
    m_port.answers = {PortAnswer::Cancel};
    m_doc->OnSaveSingleWave();
    EXPECT_EQ(m_port.messages, std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(at("one.CHT")));
}

// A raw text holds no tested length: the form shows the one worked out from
// the points. The grid corrections that raise a held tested length to the
// shallowest receiver leave such a pile without one, so nothing typed is
// asked about on the next save.
TEST_F(DocSave, GridCorrectionsGiveNoTestedLengthToAPileWithoutOne) {
    const std::pair<const char*, std::function<void()>> corrections[] = {
        {"提升误差修正", [&] { m_doc->OnLiftErrorCorrect(); }},
        {"移距调整 ×2", [&] { m_doc->ChangeShiftDistance(1, true); }},
        {"移距调整 ÷2", [&] { m_doc->ChangeShiftDistance(1, false); }},
    };
    for (const auto& [name, correct] : corrections) {
        SCOPED_TRACE(name);
        openPile();
        ASSERT_LT(m_doc->m_header.m_fTestedLength, 0.0f);
        correct();
        EXPECT_LT(m_doc->m_header.m_fTestedLength, 0.0f);
        EXPECT_TRUE(m_doc->OnSaveDocument(at("p.CHT")));
        EXPECT_EQ(m_port.questions, std::vector<std::string>{});
        EXPECT_TRUE(m_port.messages.empty());
        EXPECT_FALSE(m_doc->IsModified());
    }
}
