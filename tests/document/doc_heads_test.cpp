// The document's saved heads: written to and read from "seldefhead.dat" in
// the data folder, a failed write reported; head values filled from a pile.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/veltor_doc.h"
#include "files/self_define_head_file.h"
#include "platform/messages.h"
#include "support/failing_writes.h"
#include "support/recording_port.h"

namespace {

// Exercises a save and load round trip through a document whose port records messages, a save that
// cannot succeed, and the static filling of head values, which needs no document. The fixture
// clears the heads file's path before and after each of its tests, so none reads what another left
// on disk.
class DocHeads : public testing::Test {
protected:
    // remove_all, because one test leaves a folder with content at this path, which a plain remove
    // would refuse.
    void SetUp() override { std::filesystem::remove_all(SelfDefineHeadFilePath()); }
    void TearDown() override { std::filesystem::remove_all(SelfDefineHeadFilePath()); }
};

const HeadLayout kOneCell = {{{1, 0, 0, 1}}};

}  // namespace

TEST_F(DocHeads, SavedHeadsComeBackAppended) {
    CVeltorDoc doc(DocumentRole::Private);
    RecordingPort port;
    doc.SetPort(port);
    doc.m_savedHeads = {{"甲", {"桩号"}, {"1"}, kOneCell}, {"乙", {"桩径"}, {"2"}, kOneCell}};
    ASSERT_TRUE(doc.SaveSelfDefineHeads());
    EXPECT_TRUE(port.messages.empty());

    const auto saved = doc.m_savedHeads;
    // One unrelated head stays in the list before loading, so 1 + 2 = 3 entries shows that loading
    // appends instead of replacing.
    doc.m_savedHeads.assign(1, {"旧", {}, {}, {}});
    doc.LoadSelfDefineHeads();
    ASSERT_EQ(doc.m_savedHeads.size(), 3u);
    EXPECT_EQ(doc.m_savedHeads[1], saved[0]);
    EXPECT_EQ(doc.m_savedHeads[2], saved[1]);
}

TEST_F(DocHeads, UnwritableFileIsReported) {
    // A folder holding another folder takes the file's own path, so the file cannot be created
    // there.
    std::filesystem::create_directories(SelfDefineHeadFilePath() / "blocked");
    CVeltorDoc doc(DocumentRole::Private);
    RecordingPort port;
    doc.SetPort(port);
    doc.m_savedHeads = {{"甲", {"桩号"}, {"1"}, kOneCell}};
    EXPECT_FALSE(doc.SaveSelfDefineHeads());
    EXPECT_EQ(port.messages,
              std::vector<std::string>{testpile::SaidFailure(
                  msg::kSaveHeadsFailed, SelfDefineHeadFilePath(), "同名的文件夹占据了它的位置")});
    EXPECT_EQ(doc.m_savedHeads.size(), 1u);
}

// The tested length carries its unit, and a standard index outside 1..10 is
// read as standard 3, whose code the head then shows.
TEST(FillSelfDefineHeadValues, ReplacesOnlyKnownCaptionsWithinTheValues) {
    PileHeaderRecord pile;
    pile.m_fTestedLength = 12.5f;
    pile.m_strStrength = "c35";
    pile.m_strInstrument = "tkz-mw-7";
    pile.m_nStandard = 0;
    // Four values face six captions: the last two captions have no slot, and the list must not
    // grow for them.
    std::vector<std::string> values = {"x", "y", "z", "w"};
    const std::vector<std::string> captions = {"检测长度", "自己的",   "设计强度",
                                               "仪器型号", "检测标准", "桩号"};
    CVeltorDoc::FillSelfDefineHeadValues(values, pile, captions, "TKZ-MW5");
    EXPECT_EQ(values, (std::vector<std::string>{"12.50m", "y", "C35", "TKZ-MW7"}));

    // The reverse case: the second value has no caption and stays as it is.
    values = {"a", "b"};
    CVeltorDoc::FillSelfDefineHeadValues(values, pile, {"检测标准"}, "TKZ-MW5");
    EXPECT_EQ(values, (std::vector<std::string>{"JTG/T F81-01-2004", "b"}));
}
