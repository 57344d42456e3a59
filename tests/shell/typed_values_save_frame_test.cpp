// What is typed into the output form reaches the file, by keys on the window
// the program builds: values a raw text (*.CHT) has no place for are named
// before Ctrl+S writes it, with the result file offered instead; a diameter
// the result file kept as text for marked oblique areas would round is
// named before Alt+P writes it, with the binary result file offered; a 跨距 row
// applies its whole millimetres when left, as the section panel does, and
// refuses a fraction; numbers beyond any float are refused with the range.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../print/print_piles.h"
#include "document/analysed_range.h"
#include "files/file_kind.h"
#include "platform/messages.h"
#include "print/print_out_form.h"
#include "print/print_view.h"
#include "shell/analysis_output_click.h"
#include "shell/answer_boxes.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "shell/window_input.h"
#include "support/failing_writes.h"
#include "support/oblique_pair.h"
#include "support_gui/input_method.h"

namespace {

// Fails the test on a modal window that no scripted answer met within a
// few seconds, and closes it: after one failed expectation the test goes on
// to calls whose boxes nobody answers, and would wait for them for ever.
class UnansweredBoxes {
public:
    UnansweredBoxes() {
        m_poll.setInterval(100);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Check(); });
        m_poll.start();
    }

private:
    void Check() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_open) {
            m_open = modal;
            m_since.start();
            return;
        }
        if (!modal || m_since.elapsed() < 3000) return;
        const auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "nobody answered "
                      << (box ? box->text().toStdString() : modal->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        m_open = nullptr;
    }

    QTimer m_poll;
    QPointer<QWidget> m_open;
    QElapsedTimer m_since;
};

const std::string kCloseSaveQuestion(msg::kAskSaveModified);
const std::string kRawTextDrops = "原始数据文件（*.CHT）保存不了分析输出信息栏中的：";
const std::string kResultOrNothing = "。\n选“是”改为保存结果文件（*.CHP），全部保留；\n选“否”不保存。";

class TypedValuesSaveFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        MakeFrameOnProgramsPort();
    }
    CPrintOutForm& OpenInAnalysisOutput(const std::string& path) {
        EXPECT_TRUE(frame->OpenFile(path)) << Messages();
        return ClickIntoAnalysisOutput(*frame);
    }
    // Typed and left with Tab, as a user fills the form.
    void TypeAndTab(QLineEdit* field, const QString& text) {
        Retype(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    std::vector<SeenBox> CtrlS(std::deque<QMessageBox::StandardButton> answers = {},
                               const std::filesystem::path& savePath = {}) {
        return AnswerTypedValueBoxes([&] { pressKey(*frame, Qt::Key_S); }, std::move(answers),
                                     savePath);
    }
    UnansweredBoxes unanswered;
};

}  // namespace

// 桩长 25, 设计桩径 1255, 桩顶标高 5.5, 检测长度 15.5 and 桩类型 typed on a raw
// text: Ctrl+S names them. The diameter would come back 1250, so only the
// result file or nothing is offered; with 1250 the raw text may be written
// without the rest, and the pile then stays unsaved; the result file keeps
// everything, and the reopened pile shows it.
TEST_F(TypedValuesSaveFrameTest, RawTextNamesTheTypedValuesItCannotHold) {
    const std::filesystem::path raw = PilePath();
    CPrintOutForm& form = OpenInAnalysisOutput(raw.string());
    const float fileDiameter = ReadBackHead(raw).m_fDiameter;
    TypeAndTab(form.m_intervalLength, QStringLiteral("25"));
    TypeAndTab(form.m_diameter, QStringLiteral("1255"));
    TypeAndTab(form.m_topLevel, QStringLiteral("5.5"));
    TypeAndTab(form.m_testedLength, QStringLiteral("15.5"));
    activate(*frame);
    commitFromInputMethod(form.m_pileType, QStringLiteral("预制管桩"));
    QTest::keyClick(form.m_pileType, Qt::Key_Tab);

    const std::string others = "桩顶标高 5.50 m、检测长度 15.50 m、桩类型“预制管桩”";
    std::vector<SeenBox> boxes = CtrlS({QMessageBox::No});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kRawTextDrops +
                                 "桩长 25.00 m、设计桩径 1255 mm（原始数据文件中的桩径只记到厘米，"
                                 "会成为另一个桩径）、" +
                                 others + kResultOrNothing);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_FLOAT_EQ(ReadBackHead(raw).m_fDiameter, fileDiameter);  // nothing written

    TypeAndTab(form.m_diameter, QStringLiteral("1250"));
    boxes = CtrlS({QMessageBox::No});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kRawTextDrops + "桩长 25.00 m、" + others +
                                 "。\n选“是”改为保存结果文件（*.CHP），全部保留；\n选“否”仍保存原始数据文件，"
                                 "文件中这些数值将缺失或与输入的不同（关闭时仍会提示保存）；\n选“取消”不保存。");
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const PileHeaderRecord written = ReadBackHead(raw);
    EXPECT_FLOAT_EQ(written.m_fDiameter, 1250.0f);
    EXPECT_FLOAT_EQ(written.m_fPileLent, written.m_fPileLength);
    // The form goes on showing what the pile holds, and closing asks.
    EXPECT_EQ(form.m_intervalLength->text(), QStringLiteral("25.00"));
    EXPECT_EQ(form.m_topLevel->text(), QStringLiteral("5.50"));
    EXPECT_EQ(TextsOf(AnswerTypedValueBoxes([&] { frame->close(); }, {QMessageBox::Cancel})),
              std::vector<std::string>{kCloseSaveQuestion});
    EXPECT_TRUE(frame->isVisible());

    // 是: the result file's prompt, and nothing more.
    const std::filesystem::path result = folder / "P3.CHP";
    const std::string question = boxes[0].text;
    boxes = CtrlS({QMessageBox::Yes}, result);
    EXPECT_EQ(TextsOf(boxes), (std::vector<std::string>{question, "<save prompt>"}));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_strFilePath, result.string());

    frame->Action(cmd::kViewReturnMain)->trigger();
    CPrintOutForm& reopened = OpenInAnalysisOutput(result.string());
    EXPECT_EQ(reopened.m_intervalLength->text(), QStringLiteral("25.00"));
    EXPECT_EQ(reopened.m_diameter->text(), QStringLiteral("1250"));
    EXPECT_EQ(reopened.m_topLevel->text(), QStringLiteral("5.50"));
    EXPECT_EQ(reopened.m_testedLength->text(), QStringLiteral("15.50"));
    EXPECT_EQ(reopened.m_pileType->text(), QStringLiteral("预制管桩"));
    // Saved again over the result file, nothing is asked.
    TypeAndTab(reopened.m_topLevel, QStringLiteral("6"));
    EXPECT_TRUE(CtrlS().empty());
    EXPECT_FLOAT_EQ(ReadBackHead(result).m_fTopElevation, 6.0f);
}

// The tested length a raw text's pile holds none of is worked out from the
// points, before and after a lifting-error correction alike: opening the
// output view first does not make the length shown then the pile's, which
// the correction would keep and Ctrl+S would name as lost.
TEST_F(TypedValuesSaveFrameTest, AWorkedOutTestedLengthIsNobodysValue) {
    for (const bool outputFirst : {false, true}) {
        SCOPED_TRACE(outputFirst ? "output view first" : "straight to the correction");
        folder = testpile::FreshFolder(outputFirst ? "worked-out-output" : "worked-out-straight");
        testpile::PileSpec spec;
        spec.pileLength = 6.0f;
        spec.samples = 512;
        testpile::WriteKeywordPile(*testpile::BuildPile(spec), folder / "P.CHT");
        ASSERT_TRUE(frame->OpenFile((folder / "P.CHT").string())) << Messages();
        // No wave at either end: the correction spreads the rest over the pile.
        for (int i = 0; i < kSectionCount && doc->m_pSections[i]->m_bShown; ++i) {
            CSamList& section = *doc->m_pSections[i];
            section.m_nodes.front()->Clear();
            section.m_nodes.back()->Clear();
        }
        ASSERT_LT(doc->m_header.m_fTestedLength, 0.0f);
        const CSamList& current = *doc->m_pSections[doc->m_nCurSection];
        const auto workedOut = [&] {
            return QString::asprintf("%.2f", double(WorkedOutTestedLength(current).value_or(-1)));
        };
        const QString before = workedOut();
        if (outputFirst) {
            EXPECT_EQ(ClickIntoAnalysisOutput(*frame).m_testedLength->text(), before);
            frame->Action(cmd::kViewReturnMain)->trigger();
        }
        doc->OnLiftErrorCorrect();
        ASSERT_NE(workedOut(), before);
        EXPECT_LT(doc->m_header.m_fTestedLength, 0.0f);
        EXPECT_TRUE(CtrlS().empty());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(ClickIntoAnalysisOutput(*frame).m_testedLength->text(), workedOut());
        frame->Action(cmd::kViewReturnMain)->trigger();
        EXPECT_LT(doc->m_header.m_fTestedLength, 0.0f);
    }
}

// A range save over the raw data file: Enter on the question whether only
// the range stays answers 否, and the measurement stays whole.
TEST_F(TypedValuesSaveFrameTest, EnterKeepsThePointsOutsideTheRange) {
    const std::filesystem::path raw = PilePath();
    OpenInAnalysisOutput(raw.string());  // the output view saves the range
    const CSamList& section = *doc->m_pSections[doc->m_nCurSection];
    ASSERT_TRUE(DropRangeMarker(*doc, false, section.GetNode(5)->m_fSourDepth));
    const std::string before = testpile::ReadWholeFile(raw.string());
    const std::vector<SeenBox> boxes = CtrlS({QMessageBox::No, kPressEnter});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text.rfind("保存后“P3.CHT”中只保留截取选择的范围 ", 0), 0u) << boxes[1].text;
    EXPECT_EQ(boxes[1].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(testpile::ReadWholeFile(raw.string()), before);
    EXPECT_TRUE(doc->IsModified());
}

// A pile whose instrument model is too long for a binary file: Enter on
// each question whose 是 writes a file without something the pile holds
// answers 否 and writes nothing. Ctrl+S of a 桩顶标高 the raw text rounds
// (the result file is not offered: its text form would keep the model but
// round the elevation); the closing prompt's *.CHZ, which drops the model.
TEST_F(TypedValuesSaveFrameTest, EnterWritesNoFileWithoutWhatThePileHolds) {
    folder = testpile::FreshFolder("typed-values-long-model");
    testpile::PileSpec spec;
    spec.pileLength = 6.0f;
    spec.samples = 512;
    auto pile = testpile::BuildPile(spec);
    pile->header.m_strInstrument = std::string(27, 'L');  // one byte beyond the binary field
    const std::filesystem::path raw = folder / "long.CHT";
    testpile::WriteKeywordPile(*pile, raw);
    CPrintOutForm& form = OpenInAnalysisOutput(raw.string());
    TypeAndTab(form.m_topLevel, QStringLiteral("5.555"));
    const std::string before = testpile::ReadWholeFile(raw.string());

    std::vector<SeenBox> boxes = CtrlS({kPressEnter});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(kRawTextDrops + "桩顶标高 5.555 m。\n选“是”仍保存原始数据文件", 0),
              0u)
        << boxes[0].text;
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(testpile::ReadWholeFile(raw.string()), before);
    EXPECT_TRUE(doc->IsModified());

    const std::filesystem::path binary = folder / "long.CHZ";
    boxes = AnswerTypedValueBoxes([&] { frame->close(); },
                                  {QMessageBox::Yes, kPressEnter, kPressEnter}, binary);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, kCloseSaveQuestion);
    const std::string modelLost =
        std::string(msg::kModelLostBefore) + std::string(27, 'L') + std::string(msg::kModelLostAfter);
    EXPECT_EQ(boxes.back().text, modelLost);
    EXPECT_EQ(boxes.back().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(std::filesystem::exists(binary));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(doc->IsModified());
}

// Two oblique areas marked by clicks on an oblique pair's output page keep
// its result file (Alt+P) as text, which holds the diameter to the
// centimetre: the 1255 typed is named before anything is written, with the
// binary result file offered, which keeps it and drops the areas. 否 writes
// nothing; 是 writes the binary file, whose pile shows 1255 again.
TEST_F(TypedValuesSaveFrameTest, AResultFileKeptAsTextForTheAreasOffersTheBinaryForTheDiameter) {
    folder = testpile::FreshFolder("typed-values-areas");
    auto pair = testpile::BuildObliquePair();
    testpile::WriteKeywordPile(*pair, folder / "pair.CHT");
    CPrintOutForm& form = OpenInAnalysisOutput((folder / "pair.CHT").string());
    CPrintView& view = *FindPrintView(*frame);
    view.viewport()->repaint();
    const gdi::Rect rays = view.m_rcObliqueArea;
    const int w = rays.Width(), h = rays.Height();
    for (const QPoint at : {QPoint(rays.left + w / 3, rays.top + h / 3),
                            QPoint(rays.left + 2 * w / 3, rays.top + 2 * h / 3)})
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(doc->m_polylines.size(), 2u);
    TypeAndTab(form.m_diameter, QStringLiteral("1255"));

    const std::filesystem::path result = folder / "pair.CHP";
    const auto altP = [&](QMessageBox::StandardButton answer) {
        return AnswerTypedValueBoxes([&] { pressKey(*frame, Qt::Key_P, Qt::AltModifier); },
                                     {answer}, result);
    };
    const std::string question =
        "要保留标记的斜测缺陷区，结果文件（*.CHP）只能存为文本格式；文本格式的结果文件（*.CHP）"
        "保存不了分析输出信息栏中的：设计桩径 1255 mm（文本格式的结果文件中的桩径只记到厘米，"
        "会成为另一个桩径）。\n选“是”改为保存二进制结果文件（*.CHP），保留这些数值，"
        "但不保存标记的斜测缺陷区；\n选“否”不保存。";
    std::vector<SeenBox> boxes = altP(QMessageBox::No);
    EXPECT_EQ(TextsOf(boxes), (std::vector<std::string>{"<save prompt>", question}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(std::filesystem::exists(result));
    EXPECT_TRUE(doc->IsModified());

    boxes = altP(QMessageBox::Yes);
    EXPECT_EQ(TextsOf(boxes), (std::vector<std::string>{"<save prompt>", question}));
    EXPECT_EQ(GetDataFileKind(result.string()), 3);  // binary
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_strFilePath, result.string());
    frame->Action(cmd::kViewReturnMain)->trigger();
    EXPECT_EQ(OpenInAnalysisOutput(result.string()).m_diameter->text(), QStringLiteral("1255"));
}

// Marked areas and a 检测人员 of two words, which the result text gives back
// without its blank: Alt+P names the tester and offers the binary result
// file, which drops the areas; Enter takes 否, the result text that keeps
// the areas just marked.
TEST_F(TypedValuesSaveFrameTest, EnterKeepsTheAreasJustMarked) {
    folder = testpile::FreshFolder("typed-values-enter");
    auto pair = testpile::BuildObliquePair();
    testpile::WriteKeywordPile(*pair, folder / "pair.CHT");
    CPrintOutForm& form = OpenInAnalysisOutput((folder / "pair.CHT").string());
    CPrintView& view = *FindPrintView(*frame);
    view.viewport()->repaint();
    const gdi::Rect rays = view.m_rcObliqueArea;
    const int w = rays.Width(), h = rays.Height();
    for (const QPoint at : {QPoint(rays.left + w / 3, rays.top + h / 3),
                            QPoint(rays.left + 2 * w / 3, rays.top + 2 * h / 3)})
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(doc->m_polylines.size(), 2u);
    QLineEdit* tester = form.TextBox(CPrintOutForm::Tester)->lineEdit();
    activate(*frame);
    tester->setFocus();
    tester->selectAll();
    commitFromInputMethod(tester, QStringLiteral("王 五"));
    QTest::keyClick(tester, Qt::Key_Tab);
    ASSERT_EQ(doc->m_header.m_strPerson, "王 五");

    const std::filesystem::path result = folder / "pair.CHP";
    const std::vector<SeenBox> boxes = AnswerTypedValueBoxes(
        [&] { pressKey(*frame, Qt::Key_P, Qt::AltModifier); }, {kPressEnter}, result);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(
        boxes[1].text,
        "要保留标记的斜测缺陷区，结果文件（*.CHP）只能存为文本格式；文本格式的结果文件（*.CHP）"
        "保存不了分析输出信息栏中的：检测人员“王 五”。\n选“是”改为保存二进制结果文件（*.CHP），"
        "保留这些数值，但不保存标记的斜测缺陷区；\n选“否”仍保存文本格式的结果文件，"
        "文件中这些数值将缺失或与输入的不同（关闭时仍会提示保存）；\n选“取消”不保存。");
    EXPECT_EQ(GetDataFileKind(result.string()), 1);  // the result text
    // The tester's blank is still the pile's alone: reopening asks first.
    frame->Action(cmd::kViewReturnMain)->trigger();
    bool reopened = false;
    EXPECT_EQ(TextsOf(AnswerTypedValueBoxes([&] { reopened = frame->OpenFile(result.string()); },
                                            {QMessageBox::No})),
              std::vector<std::string>{kCloseSaveQuestion});
    ASSERT_TRUE(reopened) << Messages();
    EXPECT_EQ(doc->m_polylines.size(), 2u);
}

// A CT pile's 跨距 row takes "900" when left with Tab, as the section panel
// does, and the file keeps it; "707.5" is refused as no whole number, by Tab
// and by Ctrl+S with the row still focused, the row showing the spacing
// again; a number typed and saved without leaving the row is saved.
TEST_F(TypedValuesSaveFrameTest, SpacingRowAppliesWholeMillimetresWhenLeft) {
    const std::filesystem::path file = testpile::FreshFolder("ct-spacing") / "CT4.CT";
    {
        RecordingPort quiet;
        CVeltorDoc maker(DocumentRole::Private);
        maker.SetPort(quiet);
        auto pile = printpiles::LoadCtPile(maker);
        maker.m_pSections[0]->m_fSpacing = 0.707f;
        ASSERT_TRUE(maker.OnSaveDocument(file.string()));
    }
    CPrintOutForm& form = OpenInAnalysisOutput(file.string());
    QLineEdit* row = form.m_rows[0].spacing;
    ASSERT_TRUE(row->isEnabled());
    ASSERT_EQ(row->text(), QStringLiteral("707"));
    const CSamList& section = *doc->m_pSections[0];
    const auto savedMillimetres = [&] {
        RecordingPort quiet;
        CVeltorDoc again(DocumentRole::Private);
        again.SetPort(quiet);
        EXPECT_TRUE(again.OnOpenDocument(file.string()));
        return std::lround(again.m_pSections[0]->m_fSpacing * 1000.0f);
    };

    EXPECT_TRUE(AnswerTypedValueBoxes([&] { TypeAndTab(row, QStringLiteral("900")); }).empty());
    EXPECT_FLOAT_EQ(section.m_fSpacing, 0.9f);
    EXPECT_EQ(TextsOf(CtrlS()), std::vector<std::string>{});
    EXPECT_EQ(savedMillimetres(), 900);

    const std::vector<std::string> notWhole{std::string(msg::kEnterInteger)};
    for (const QString& typed : {QStringLiteral("707.5"), QStringLiteral("12.5")}) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(TextsOf(AnswerTypedValueBoxes([&] { TypeAndTab(row, typed); })), notWhole);
        EXPECT_EQ(row->text(), QStringLiteral("900"));
        EXPECT_EQ(frame->focusWidget(), row);
        Retype(row, typed);
        EXPECT_EQ(TextsOf(CtrlS()), notWhole);
        EXPECT_EQ(row->text(), QStringLiteral("900"));
        EXPECT_FLOAT_EQ(section.m_fSpacing, 0.9f);
    }
    EXPECT_EQ(savedMillimetres(), 900);
    for (const QString& typed : {QStringLiteral("1e999"), QStringLiteral("1e-400")}) {
        SCOPED_TRACE(typed.toStdString());
        const std::vector<SeenBox> boxes = AnswerTypedValueBoxes([&] { TypeAndTab(row, typed); });
        ASSERT_EQ(TextsOf(boxes), std::vector<std::string>{std::string(msg::kTypedNumberOutOfRange)});
        EXPECT_EQ(boxes[0].title, msg::kProductTitle);
        EXPECT_EQ(row->text(), QStringLiteral("900"));
    }

    Retype(row, QStringLiteral("800"));
    EXPECT_TRUE(CtrlS().empty());
    EXPECT_EQ(savedMillimetres(), 800);
}

// "1e999" and "1e-400" are numbers out of range, not "no number": said
// under the program's title with the range a field holds as they are typed;
// the field then gives way to its last number, so no save meets them.
TEST_F(TypedValuesSaveFrameTest, NumbersBeyondAFloatAreRefusedWithTheRange) {
    CPrintOutForm& form = OpenInAnalysisOutput(PilePath());
    const std::string range =
        "您所输入的数据严重超出范围（可输入0，或绝对值在1.18e-38至3.40e38之间的数）！"
        "程序将记录上次有效的数据";
    const struct {
        QLineEdit* field;
        float PileHeaderRecord::*stored;
        QString typed;
        std::string caption;
    } cases[] = {
        {form.m_intervalLength, &PileHeaderRecord::m_fPileLent, QStringLiteral("1e999"), "桩长"},
        {form.m_topLevel, &PileHeaderRecord::m_fTopElevation, QStringLiteral("1e-40"), "桩顶标高"},
        {form.m_diameter, &PileHeaderRecord::m_fDiameter, QStringLiteral("1e999"), "设计桩径"},
        {form.m_testedLength, &PileHeaderRecord::m_fTestedLength, QStringLiteral("1e-400"),
         "检测长度"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const float before = doc->m_header.*c.stored;
        // Said as typed: at the last key ("1e-400" at "1e-40" too).
        const std::vector<SeenBox> typed = AnswerTypedValueBoxes([&] { Retype(c.field, c.typed); });
        ASSERT_FALSE(typed.empty());
        for (const SeenBox& box : typed) {
            EXPECT_EQ(box.text, range);
            EXPECT_EQ(box.title, msg::kProductTitle);
        }
        // The field gave way to its last number, which the pile holds: the
        // save has nothing out of range to refuse.
        EXPECT_NE(c.field->text(), c.typed);
        const float held = doc->m_header.*c.stored;
        EXPECT_TRUE(std::isfinite(held));
        EXPECT_TRUE(held == 0.0f || std::fabs(held) >= 1.18e-38f) << before;
        for (const SeenBox& box : CtrlS()) EXPECT_EQ(box.text.find(range), std::string::npos);
        Retype(c.field, QStringLiteral("1200"));
    }
}
