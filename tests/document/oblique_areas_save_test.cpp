// Marked oblique areas through a save and an open: every road to a result
// file keeps them (a *.CHP of a pile with areas is written as the container,
// whose result text holds them), a pile without areas keeps the binary form,
// and a save that cannot keep them asks first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "platform/messages.h"
#include "settings_sandbox.h"
#include "support/failing_writes.h"
#include "support/oblique_pair.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace {

// Two areas between the rays of the pair, as clicks on the output page mark them.
const std::vector<Polylinenum> kMarkedAreas = {{3, 9, 0}, {12, 15, 0}};

class ObliqueAreasSave : public DocumentSandbox {
protected:
    ObliqueAreasSave() : DocumentSandbox("oblique-areas-save") {}

    // The pile written as a raw text and opened, with the two areas marked.
    void openMarked(std::unique_ptr<testpile::BuiltPile> pile = testpile::BuildObliquePair()) {
        testpile::WriteKeywordPile(*pile, at("pile.CHT"));
        ASSERT_TRUE(m_doc->OnOpenDocument(at("pile.CHT")));
        mark();
    }
    void mark() {
        m_doc->m_polylines = kMarkedAreas;
        m_doc->SetModifiedFlag();
        m_port.messages.clear();
        m_port.questions.clear();
    }
    static std::vector<Polylinenum> areasOf(const std::string& path) {
        RecordingPort silent;
        CVeltorDoc reopened(DocumentRole::Private);
        reopened.SetPort(silent);
        EXPECT_TRUE(reopened.OnOpenDocument(path)) << path;
        return reopened.m_polylines;
    }
};

}  // namespace

TEST_F(ObliqueAreasSave, EveryRoadToAResultFileKeepsTheAreas) {
    struct Road {
        const char* name;
        std::function<void()> save;
        const char* written;
        size_t questions;  // asked on the way, none about the areas
    };
    const std::vector<Road> roads = {
        {"保存结果文件",
         [this] {
             m_port.filePrompts = {at("command.CHP")};
             m_doc->OnFileSaveResult();
         },
         "command.CHP", 0},
        {"快存 over a binary result file",
         [this] {
             m_doc->m_polylines.clear();
             ASSERT_TRUE(m_doc->OnSaveDocument(at("quick.CHP")));
             ASSERT_EQ(GetDataFileKind(at("quick.CHP")), 3);
             m_doc->SetPathName(at("quick.CHP"));
             mark();
             m_doc->OnFileSave();
         },
         "quick.CHP", 0},
        {"the question of a modified pile",
         [this] {
             m_port.answers = {PortAnswer::Yes};
             m_port.filePrompts = {at("asked.CHP")};
             EXPECT_TRUE(m_doc->SaveModified());
         },
         "asked.CHP", 1},
        {"a result text, written as its container",
         [this] { EXPECT_TRUE(m_doc->OnSaveDocument(at("text.CHS"))); }, "text.CHP", 0},
    };
    openMarked();
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        mark();
        road.save();
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_EQ(GetDataFileKind(at(road.written)), 1);  // the container
        EXPECT_EQ(areasOf(at(road.written)), kMarkedAreas);
        EXPECT_EQ(m_doc->m_polylines, kMarkedAreas);
        EXPECT_EQ(m_port.questions.size(), road.questions);
        EXPECT_TRUE(m_port.messages.empty()) << m_port.messages.front();
    }
}

// A pile without areas keeps the binary result file, byte for byte what the
// binary writer writes; one with areas goes to the very container a
// result-text save writes, a *.CHP every reader of result files takes.
TEST_F(ObliqueAreasSave, OnlyAPileWithAreasLeavesTheBinaryResultFile) {
    openMarked();
    m_doc->m_polylines.clear();
    ASSERT_TRUE(m_doc->OnSaveDocument(at("plain.CHP")));
    CVeltorDoc other(DocumentRole::Private);
    RecordingPort silent;
    other.SetPort(silent);
    ASSERT_TRUE(other.OnOpenDocument(at("pile.CHT")));
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = other.m_pSections[i].get();
    PileHeaderRecord header = other.m_header;
    header.m_nCurveSmooth = other.m_bCurveSmooth;
    CCrsHlFile::SaveBinaryDataFile(*other.m_pAlgorithm, at("direct.CHP"), header, sections, {},
                                   true, 0);
    // Compared whole, not printed: a difference would dump the waves.
    EXPECT_TRUE(testpile::ReadWholeFile(at("plain.CHP")) ==
                testpile::ReadWholeFile(at("direct.CHP")));
    EXPECT_TRUE(areasOf(at("plain.CHP")).empty());

    mark();
    ASSERT_TRUE(m_doc->OnSaveDocument(at("marked.CHP")));
    ASSERT_TRUE(m_doc->OnSaveDocument(at("marked-text.CHS")));
    EXPECT_TRUE(testpile::ReadWholeFile(at("marked.CHP")) ==
                testpile::ReadWholeFile(at("marked-text.CHP")));
}

// A raw file has no place for the areas, and a result file keeps them only
// with exactly two oblique sections among sections 0..9: the user is asked
// before they are lost. No writes nothing; Yes writes the file without them.
TEST_F(ObliqueAreasSave, ASaveThatCannotKeepTheAreasAsksFirst) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<testpile::BuiltPile>()> pile;
        std::function<void(CVeltorDoc&)> change;
        const char* path;
        std::string_view question;
        const char* written;
    };
    const auto pair = [] { return testpile::BuildObliquePair(); };
    const auto three = [] { return testpile::BuildObliquePile({{0, 1}, {1, 0}, {0, 2}}, 3); };
    const auto none = [](CVeltorDoc&) {};
    const std::vector<Case> cases = {
        {"raw text", pair, none, "raw.CHT", msg::kObliqueAreasLostRawFile, "raw.CHT"},
        {"raw binary", pair, none, "raw.CHZ", msg::kObliqueAreasLostRawFile, "raw.CHZ"},
        {"three oblique sections", three, none, "three.CHP", msg::kObliqueAreasLostNotTwoSections,
         "three.CHP"},
        {"three oblique sections, result text", three, none, "three.CHS",
         msg::kObliqueAreasLostNotTwoSections, "three.CHP"},
        {"one oblique section", pair,
         [](CVeltorDoc& doc) { doc.m_pSections[1]->m_fHeightDiff = 0; }, "one.CHP",
         msg::kObliqueAreasLostNotTwoSections, "one.CHP"},
        // A result text holds 2..5 tubes: only the binary result file is left.
        {"no result text", pair, [](CVeltorDoc& doc) { doc.m_header.m_nTubeCount = 6; },
         "binary.CHP", msg::kObliqueAreasLostBinaryResult, "binary.CHP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc = std::make_unique<CVeltorDoc>(DocumentRole::Private);
        m_doc->SetPort(m_port);
        openMarked(c.pile());
        c.change(*m_doc);

        m_port.answers = {PortAnswer::No};
        EXPECT_FALSE(m_doc->OnSaveDocument(at(c.path)));
        EXPECT_EQ(m_port.questions, std::vector<std::string>{std::string(c.question)});
        EXPECT_FALSE(std::filesystem::exists(at(c.written)));
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(m_doc->m_strFilePath, at("pile.CHT"));

        m_port.answers = {PortAnswer::Yes};
        EXPECT_TRUE(m_doc->OnSaveDocument(at(c.path)));
        EXPECT_TRUE(m_port.messages.empty()) << m_port.messages.front();
        EXPECT_TRUE(areasOf(at(c.written)).empty());
        std::filesystem::remove(at(c.written));
    }
}
