// The file a pile is bound to: the quick save writes over it, and without
// one (read-only or gone) asks for a name with the
// instrument family's filters; binding puts the file on the recent list.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "model/helpers.h"
#include "platform/messages.h"
#include "settings_sandbox.h"
#include "support/failing_writes.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace {

class QuickSave : public DocumentSandbox {
protected:
    QuickSave() : DocumentSandbox("quick-save") {}

    // The pile written as a raw text, opened and bound as the window binds it.
    void openPile(const std::string& family = "TKZ-MW") {
        testpile::PileSpec spec;
        spec.pileLength = 4.0f;
        spec.samples = 512;
        auto pile = testpile::BuildPile(spec);
        testpile::WriteKeywordPile(*pile, at("p.CHT"));
        ASSERT_TRUE(m_doc->OnOpenDocument(at("p.CHT")));
        m_doc->m_header.m_strModel = family;  // as a CT instrument's file would set it
        m_doc->SetPathName(at("p.CHT"));
        m_port = RecordingPort{};
    }
    // A pick moved by hand, so that a save has something to write.
    void movePick() {
        m_doc->m_pSections[0]->GetNode(3)->m_nArrival += 7;
        m_doc->SetModifiedFlag(true);
    }
    int reopenedPick(const std::string& path) {
        auto other = newDocument();
        RecordingPort silent;
        other->SetPort(silent);
        EXPECT_TRUE(other->OnOpenDocument(path))
            << (silent.messages.empty() ? "" : silent.messages[0]);
        return other->m_pSections[0]->GetNode(3)->m_nArrival;
    }
};

}  // namespace

TEST_F(QuickSave, OfferedOnlyOnceAPileIsOpen) {
    EXPECT_FALSE(m_doc->OnUpdateFileSave());
    m_doc->OnFileSave();  // nothing open: nothing asked, nothing written
    EXPECT_TRUE(m_port.savePrompts.empty());
    openPile();
    EXPECT_TRUE(m_doc->OnUpdateFileSave());
    EXPECT_EQ(m_doc->m_bQuickSaveAllowed, 1);
}

TEST_F(QuickSave, WritesOverTheOpenFileWithoutAsking) {
    openPile();
    const int moved = m_doc->m_pSections[0]->GetNode(3)->m_nArrival + 7;
    movePick();
    m_doc->OnFileSave();
    EXPECT_TRUE(m_port.savePrompts.empty());
    EXPECT_TRUE(m_port.messages.empty());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(GetDataFileKind(at("p.CHT")), 1);  // still the keyword text it was
    EXPECT_EQ(reopenedPick(at("p.CHT")), moved);
    // Nothing but the pair is left in the folder (no temporaries).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder),
                            std::filesystem::directory_iterator{}),
              2);
}

// The save prompt offers the raw kind of the pile's family and the result
// file, proposing the open file's name without its extension.
TEST_F(QuickSave, WithoutAFileToWriteOverAsksWithTheFamilysFilters) {
    const struct {
        const char* family;
        std::string_view filter;
        const char* chosen;
        int kind;
    } cases[] = {
        {"TKZ-MW", msg::kFilterSaveCrossHole, "other.CHZ", 3},
        {"TKZ-MWCT", msg::kFilterSaveCt, "other.CT", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        m_doc = newDocument();
        openPile(c.family);
        std::filesystem::remove(at("p.CHT"));  // moved away since it was opened
        const int moved = m_doc->m_pSections[0]->GetNode(3)->m_nArrival + 7;
        movePick();
        m_port.filePrompts.push_back(at(c.chosen));
        m_doc->OnFileSave();
        ASSERT_EQ(m_port.savePrompts.size(), 1u);
        EXPECT_EQ(m_port.savePrompts[0].first, c.filter);
        EXPECT_EQ(m_port.savePrompts[0].second, at("p"));
        EXPECT_EQ(GetDataFileKind(at(c.chosen)), c.kind);
        EXPECT_EQ(reopenedPick(at(c.chosen)), moved);
        EXPECT_EQ(m_doc->m_strPathName, at(c.chosen));
        EXPECT_EQ(m_port.recentFiles, std::vector<std::string>{at(c.chosen)});
        EXPECT_FALSE(m_doc->IsModified());

        // Bound to the new file, the next quick save writes over it.
        m_port = RecordingPort{};
        m_doc->OnFileSave();
        EXPECT_TRUE(m_port.savePrompts.empty());
    }
}

TEST_F(QuickSave, CancelledPromptWritesNothingAndKeepsTheMark) {
    openPile();
    std::filesystem::remove(at("p.CHT"));  // moved away since it was opened
    movePick();
    m_doc->OnFileSave();  // the prompt answers nothing
    EXPECT_EQ(m_port.savePrompts.size(), 1u);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_doc->m_strPathName, at("p.CHT"));
    EXPECT_TRUE(m_port.recentFiles.empty());
}

// The name typed may be another raw kind, or a keyword text typed under
// "All Files", which is written with its data file.
TEST_F(QuickSave, AKeywordTextTypedUnderAllFilesIsWrittenWithItsData) {
    openPile();
    std::filesystem::remove(at("p.CHT"));
    std::filesystem::remove(at("p.CHD"));
    m_port.filePrompts.push_back(at("copy.CHT"));
    m_doc->OnFileSave();
    ASSERT_EQ(m_port.savePrompts.size(), 1u);
    EXPECT_EQ(m_port.savePrompts[0].second, at("p"));
    EXPECT_EQ(GetDataFileKind(at("copy.CHT")), 1);
    EXPECT_TRUE(std::filesystem::exists(at("copy.CHD")));
    EXPECT_EQ(m_doc->m_strPathName, at("copy.CHT"));
}

// 新建 leaves the document with no pile: no section, no file bound, no mark,
// the bare title, and nothing for the quick save to write or ask.
TEST_F(QuickSave, NewDocumentLeavesNoPile) {
    openPile();
    movePick();
    const int refreshes = m_port.refreshCount;
    m_doc->OnNewDocument();
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(m_doc->m_nCurSection, -1);
    EXPECT_TRUE(m_doc->m_strPathName.empty());
    EXPECT_EQ(m_doc->m_strFilePath, msg::kUntitled);
    EXPECT_EQ(m_port.title, g_strAppTitle);
    EXPECT_GT(m_port.refreshCount, refreshes);
    EXPECT_FALSE(m_doc->OnUpdateFileSave());
    m_doc->OnFileSave();
    EXPECT_TRUE(m_port.savePrompts.empty());
}

TEST_F(QuickSave, SaveResultBindsThePileToTheResultFile) {
    openPile();
    m_port.filePrompts.push_back(at("result.CHP"));
    m_doc->OnFileSaveResult();
    EXPECT_EQ(m_doc->m_strPathName, at("result.CHP"));
    EXPECT_EQ(m_port.recentFiles, std::vector<std::string>{at("result.CHP")});
}

// A result text *.CHS is saved as its container *.CHP beside it: the pile
// then stands under the file written, in the title, the binding and the
// recent files, and the next quick save writes over that file.
TEST_F(QuickSave, APileFromAResultTextStandsUnderTheContainerWritten) {
    openPile();
    {
        std::array<CSamList*, kSectionCount> sections{};
        for (int i = 0; i < kSectionCount; ++i) sections[i] = m_doc->m_pSections[i].get();
        CCrsHlFile text(at("r.CHS"));
        text.SaveResultParts(m_doc->m_header, sections, *m_doc->m_pAlgorithm, {});
        text.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    }
    ASSERT_TRUE(m_doc->OnOpenDocument(at("r.CHS")));
    m_doc->SetPathName(at("r.CHS"));
    const std::string textBytes = testpile::ReadWholeFile(at("r.CHS"));
    m_port = RecordingPort{};
    const int moved = m_doc->m_pSections[0]->GetNode(3)->m_nArrival + 7;
    movePick();
    m_doc->OnFileSave();
    EXPECT_TRUE(m_port.messages.empty());
    EXPECT_EQ(testpile::ReadWholeFile(at("r.CHS")), textBytes);
    EXPECT_EQ(reopenedPick(at("r.CHP")), moved);
    EXPECT_EQ(m_doc->m_strPathName, at("r.CHP"));
    EXPECT_EQ(m_doc->m_strFilePath, at("r.CHP"));
    EXPECT_EQ(m_port.title, g_strAppTitle + std::string(msg::kTitleSeparator) + "r.CHP");
    EXPECT_EQ(m_port.recentFiles, std::vector<std::string>{at("r.CHP")});

    // Chosen in the save prompt, a *.CHS binds the pile to its container too.
    std::filesystem::remove(at("r.CHP"));
    m_port = RecordingPort{};
    m_port.filePrompts.push_back(at("other.CHS"));
    movePick();
    m_doc->OnFileSave();
    EXPECT_EQ(m_doc->m_strPathName, at("other.CHP"));
    EXPECT_EQ(m_port.recentFiles, std::vector<std::string>{at("other.CHP")});
}
