// Every field of the output form reaches the save check, by keys on the
// window the program builds: a text typed and a grade chosen on a raw text
// (*.CHT) are named before Ctrl+S writes it; closing and 新建 propose the
// same file, and on those roads the question says that 否 loses the values.
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "print/print_out_form.h"
#include "shell/analysis_output_click.h"
#include "shell/answer_boxes.h"
#include "shell/frame_fixture.h"
#include "shell/window_input.h"
#include "support_gui/input_method.h"

namespace {

const std::string kRawTextDrops = "原始数据文件（*.CHT）保存不了分析输出信息栏中的：";
const std::string kNamed = "委托单位“某某建设集团”、设计强度“C40”";
const std::string kOffer =
    "。\n选“是”改为保存结果文件（*.CHP），全部保留；\n选“否”仍保存原始数据文件，";

class FormValuesSaveFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        MakeFrameOnProgramsPort();
    }
    // The raw pile in analysis output with 委托单位 typed and 设计强度 C40
    // chosen by keys.
    CPrintOutForm& OpenAndFill() {
        EXPECT_TRUE(frame->OpenFile(PilePath())) << Messages();
        CPrintOutForm& form = ClickIntoAnalysisOutput(*frame);
        activate(*frame);
        QLineEdit* client = form.TextBox(CPrintOutForm::Client)->lineEdit();
        commitFromInputMethod(client, QStringLiteral("某某建设集团"));
        QTest::keyClick(client, Qt::Key_Tab);
        form.m_strength->setFocus();
        while (form.m_strength->currentText() != QStringLiteral("C40"))
            QTest::keyClick(form.m_strength, Qt::Key_Down);
        return form;
    }
};

}  // namespace

// Ctrl+S names the client and the grade; 否 writes the raw text without
// them, which reopens with neither, and the pile stays unsaved. Closing
// then proposes the result file, and for a raw text named there the
// question says the values go with the pile.
TEST_F(FormValuesSaveFrameTest, TextsAndListsARawTextLosesAreNamed) {
    OpenAndFill();
    std::vector<SeenBox> boxes =
        AnswerTypedValueBoxes([&] { pressKey(*frame, Qt::Key_S); }, {QMessageBox::No});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kRawTextDrops + kNamed + kOffer +
                                 "文件中这些数值将缺失或与输入的不同（关闭时仍会提示保存）；"
                                 "\n选“取消”不保存。");
    const PileHeaderRecord written = ReadBackHead(PilePath());
    EXPECT_EQ(written.m_strStrength, "C30");
    EXPECT_EQ(written.m_strClient, "");
    EXPECT_TRUE(doc->IsModified());

    const std::filesystem::path other = folder / "other.CHT";
    boxes = AnswerTypedValueBoxes([&] { frame->close(); }, {QMessageBox::Yes, QMessageBox::Cancel},
                                  other);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, std::string(msg::kAskSaveModified));
    EXPECT_EQ(boxes[1].proposed, (folder / "P3").string());
    EXPECT_EQ(boxes[2].text,
              kRawTextDrops + kNamed + kOffer +
                  "文件中这些数值将缺失或与输入的不同，本桩随即关闭，这些数值将丢失；"
                  "\n选“取消”不保存。");
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_TRUE(frame->isVisible());
}

// Ctrl+N asks as closing does and proposes the same file in the same kind.
TEST_F(FormValuesSaveFrameTest, NewAndClosingProposeTheSameFile) {
    OpenAndFill();
    const auto promptOf = [](const std::vector<SeenBox>& boxes) {
        EXPECT_EQ(boxes.size(), 2u);
        return boxes.size() == 2u ? boxes[1] : SeenBox{};
    };
    const SeenBox onNew =
        promptOf(AnswerTypedValueBoxes([&] { pressKey(*frame, Qt::Key_N); }, {QMessageBox::Yes}));
    const SeenBox onClose =
        promptOf(AnswerTypedValueBoxes([&] { frame->close(); }, {QMessageBox::Yes}));
    EXPECT_EQ(onNew.text, "<save prompt>");
    EXPECT_EQ(onNew.proposed, onClose.proposed);
    EXPECT_EQ(onNew.filter, onClose.filter);
    EXPECT_EQ(onNew.proposed, (folder / "P3").string());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(frame->isVisible());
}

// What the form shows for any pile is no value of this one: a locked
// 委托单位 and the file's test date the form writes in its short form are
// not named when the raw text is written again.
TEST_F(FormValuesSaveFrameTest, LockedTextsAndShortenedDatesAreNotNamed) {
    doc->m_bHeadLocked = true;
    doc->m_strPerson4 = "某某建设集团";  // the locked 委托单位
    folder = testpile::FreshFolder("dated");
    testpile::PileSpec spec;
    spec.pileLength = 6.0f;
    spec.samples = 512;
    auto pile = testpile::BuildPile(spec);
    pile->header.m_strDate = "2026-12-01";
    testpile::WriteKeywordPile(*pile, folder / "D.CHT");
    ASSERT_TRUE(frame->OpenFile((folder / "D.CHT").string())) << Messages();
    ClickIntoAnalysisOutput(*frame);
    EXPECT_EQ(doc->m_header.m_strClient, "某某建设集团");
    EXPECT_EQ(doc->m_header.m_strDate, "2026-12-1");
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(TextsOf(AnswerTypedValueBoxes([&] { pressKey(*frame, Qt::Key_S); })).empty());
    EXPECT_FALSE(doc->IsModified());
}
