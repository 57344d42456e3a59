// What the user does in analysis output stays when the output is left by
// "返回主界面", all by keys and clicks in the window: every field typed or
// chosen in the output form, a defect interval marked on the page, a
// critical value typed in the page's popup. The main window shows them, the
// pile is marked modified, and Ctrl+S there writes them; a save made in the
// output itself still stands after leaving. The pile length stays the
// pile's own.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../print/modal.h"
#include "dialogs/dialog_view_dlg_mid.h"
#include "document/analysed_range.h"
#include "print/print_out_form.h"
#include "print/print_view.h"
#include "shell/answer_boxes.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "shell/window_input.h"
#include "views/section_form.h"

namespace {

constexpr float kRoundTripLength = 6.0f;  // the three-tube pile on disk, m

std::string TwoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// One field of the output form: where it is typed (or, for a list, chosen
// with the End key), and the header value it must leave, as text.
struct FormField {
    const char* label;
    QWidget* (*control)(const CPrintOutForm&);
    QString typed;  // empty: a list, the End key chooses its last entry
    std::string (*stored)(const PileHeaderRecord&);
    std::string expected;
};

QWidget* TextEntry(const CPrintOutForm& form, CPrintOutForm::TextCombo which) {
    return form.TextBox(which)->lineEdit();
}

// The fields whose handler computes the tested length again come before
// "检测长度(m)", which would otherwise be recomputed after it was typed.
const FormField kFormFields[] = {
    {"工程名称", [](const CPrintOutForm& f) { return TextEntry(f, CPrintOutForm::Project); },
     QStringLiteral("滨江大桥"), [](const PileHeaderRecord& h) { return h.m_strSite; }, "滨江大桥"},
    {"检测单位", [](const CPrintOutForm& f) { return TextEntry(f, CPrintOutForm::TestUnit); },
     QStringLiteral("检测中心"), [](const PileHeaderRecord& h) { return h.m_strUnit; }, "检测中心"},
    {"检测人员", [](const CPrintOutForm& f) { return TextEntry(f, CPrintOutForm::Tester); },
     QStringLiteral("张工"), [](const PileHeaderRecord& h) { return h.m_strPerson; }, "张工"},
    {"委托单位", [](const CPrintOutForm& f) { return TextEntry(f, CPrintOutForm::Client); },
     QStringLiteral("市政公司"), [](const PileHeaderRecord& h) { return h.m_strClient; },
     "市政公司"},
    {"监理单位", [](const CPrintOutForm& f) { return TextEntry(f, CPrintOutForm::Supervisor); },
     QStringLiteral("监理一部"), [](const PileHeaderRecord& h) { return h.m_strSupervisor; },
     "监理一部"},
    {"桩号", [](const CPrintOutForm& f) -> QWidget* { return f.m_pileNo; }, QStringLiteral("Q9"),
     [](const PileHeaderRecord& h) { return h.m_strPileNo; }, "Q9"},
    {"桩长", [](const CPrintOutForm& f) -> QWidget* { return f.m_intervalLength; },
     QStringLiteral("18.5"), [](const PileHeaderRecord& h) { return TwoDecimals(h.m_fPileLent); },
     "18.50"},
    {"设计桩径", [](const CPrintOutForm& f) -> QWidget* { return f.m_diameter; },
     QStringLiteral("1500"), [](const PileHeaderRecord& h) { return TwoDecimals(h.m_fDiameter); },
     "1500.00"},
    {"桩类型", [](const CPrintOutForm& f) -> QWidget* { return f.m_pileType; },
     QStringLiteral("钻孔灌注桩"), [](const PileHeaderRecord& h) { return h.m_strPileType; },
     "钻孔灌注桩"},
    {"桩顶标高", [](const CPrintOutForm& f) -> QWidget* { return f.m_topLevel; },
     QStringLiteral("3.25"),
     [](const PileHeaderRecord& h) { return TwoDecimals(h.m_fTopElevation); }, "3.25"},
    // Typed with a decimal comma, as on a German desktop.
    {"桩底标高", [](const CPrintOutForm& f) -> QWidget* { return f.m_bottomLevel; },
     QStringLiteral("-14,75"),
     [](const PileHeaderRecord& h) { return TwoDecimals(h.m_fBottomElevation); }, "-14.75"},
    {"检测长度", [](const CPrintOutForm& f) -> QWidget* { return f.m_testedLength; },
     QStringLiteral("5.5"),
     [](const PileHeaderRecord& h) { return TwoDecimals(h.m_fTestedLength); }, "5.50"},
    {"设计强度",
     [](const CPrintOutForm& f) -> QWidget* { return f.m_strength; },
     {},
     [](const PileHeaderRecord& h) { return h.m_strStrength; },
     "C80"},
    {"完整性类别",
     [](const CPrintOutForm& f) -> QWidget* { return f.m_integrity; },
     {},
     [](const PileHeaderRecord& h) { return h.m_strIntegrity; },
     "Ⅳ"},
    {"灌注日期", [](const CPrintOutForm& f) -> QWidget* { return f.m_pourDate; },
     QStringLiteral("202035"), [](const PileHeaderRecord& h) { return h.m_strPourDate; },
     "2020-3-5"},
    {"检测日期", [](const CPrintOutForm& f) -> QWidget* { return f.m_testDate; },
     QStringLiteral("202149"), [](const PileHeaderRecord& h) { return h.m_strDate; }, "2021-4-9"},
};

class OutputRoundTripTest : public FrameTest {
protected:
    // The program's own port: it fills the output form.
    void SetUp() override {
        FrameTest::SetUp();
        MakeFrameOnProgramsPort();
    }

    // The three-tube pile saved as a result file, whose head holds every
    // field of the form, and opened from it.
    void OpenResult() {
        OpenPile();
        doc->m_header.m_fPileLent = kRoundTripLength;
        result = folder / "P3.CHP";
        ASSERT_TRUE(doc->OnSaveDocument(result.string()));
        ASSERT_TRUE(frame->OpenFile(result.string()));
        ASSERT_FALSE(doc->IsModified());
    }
    void Click(QToolBar* bar, int command) {
        frame->UpdateCommandStates();
        QTest::mouseClick(bar->widgetForAction(frame->Action(command)), Qt::LeftButton);
        QApplication::processEvents();
    }
    CPrintOutForm& Enter() {
        Click(frame->NormalToolBar(), cmd::kViewAnalysisOutput);
        EXPECT_EQ(frame->CurrentMode(), ViewMode::AnalysisOutput);
        return *FindOutputForm(*frame);
    }
    void Leave() {
        Click(frame->OutputToolBar(), cmd::kViewReturnMain);
        EXPECT_NE(frame->CurrentMode(), ViewMode::AnalysisOutput);
    }
    // The field's text replaced key by key; a list moved to its last entry.
    // A date picker reached by Tab has its year selected: the date is typed
    // over it, each part moving on to the next once it is complete.
    void Fill(QWidget* control, const QString& text) {
        activate(*frame);
        control->setFocus(Qt::TabFocusReason);
        if (text.isEmpty()) {
            QTest::keyClick(control, Qt::Key_End);
            return;
        }
        if (!qobject_cast<QDateEdit*>(control)) {
            QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(control, Qt::Key_Delete);
        }
        // Key by key with its text; a Chinese character has no key code.
        for (const QChar character : text) {
            if (character.unicode() < 0x80)
                QTest::keyClick(control, character.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, control, Qt::Key(0), QString(character),
                                    Qt::NoModifier);
        }
    }
    // The pile as the program reads its file again.
    std::unique_ptr<CVeltorDoc> Reopened() {
        auto again = std::make_unique<CVeltorDoc>(DocumentRole::Private);
        again->SetPort(quiet);
        EXPECT_TRUE(again->OnOpenDocument(result.string()));
        return again;
    }

    RecordingPort quiet;
    std::filesystem::path result;
};

}  // namespace

TEST_F(OutputRoundTripTest, EveryFormFieldStaysAfterLeavingAndIsSavedFromTheMainWindow) {
    OpenResult();
    CPrintOutForm& form = Enter();
    for (const FormField& field : kFormFields) Fill(field.control(form), field.typed);
    for (const FormField& field : kFormFields)
        ASSERT_EQ(field.stored(doc->m_header), field.expected) << field.label << " in the output";

    Leave();
    for (const FormField& field : kFormFields)
        EXPECT_EQ(field.stored(doc->m_header), field.expected) << field.label << " after leaving";
    EXPECT_EQ(frame->SectionForm()->PileNumberEdit()->text(), QStringLiteral("Q9"));
    EXPECT_TRUE(doc->IsModified());

    pressKey(*frame, Qt::Key_S);
    EXPECT_FALSE(doc->IsModified());
    const auto again = Reopened();
    for (const FormField& field : kFormFields)
        EXPECT_EQ(field.stored(again->m_header), field.expected) << field.label << " in the file";

    // Back in the output, the form shows what the pile holds.
    Enter();
    EXPECT_EQ(form.m_pileNo->text(), QStringLiteral("Q9"));
    EXPECT_EQ(form.TextBox(CPrintOutForm::Client)->currentText(), QStringLiteral("市政公司"));
}

TEST_F(OutputRoundTripTest, ASaveInTheOutputStillStandsAfterLeaving) {
    OpenResult();
    CPrintOutForm& form = Enter();
    Fill(form.m_pileNo, QStringLiteral("Q9"));
    pressKey(*frame, Qt::Key_S);
    ASSERT_FALSE(doc->IsModified());

    Leave();
    EXPECT_EQ(doc->m_header.m_strPileNo, "Q9");
    EXPECT_EQ(frame->SectionForm()->PileNumberEdit()->text(), QStringLiteral("Q9"));
    EXPECT_FALSE(doc->IsModified());  // the file holds the pile as it stands
    EXPECT_EQ(Reopened()->m_header.m_strPileNo, "Q9");
}

// A defect interval placed with Ctrl and two clicks, and a critical value
// typed in the popup a double click opens (standard JGJ106-2014, chosen in
// the form's list), are the pile's after leaving and in its file.
TEST_F(OutputRoundTripTest, MarkedDefectsAndTypedCriticalValuesStayAfterLeaving) {
    OpenResult();
    CPrintOutForm& form = Enter();
    form.m_standard->setFocus();
    QTest::keyClick(form.m_standard, Qt::Key_Home);
    QTest::keyClick(form.m_standard, Qt::Key_Down);
    QTest::keyClick(form.m_standard, Qt::Key_Down);
    ASSERT_EQ(doc->m_header.m_nStandard, 2);

    CPrintView& view = *FindPrintView(*frame);
    view.setFocus();
    view.viewport()->repaint();  // the page lays out its columns
    const int height = view.viewport()->height();
    const auto atDepth = [&](float depth) {
        const double top = static_cast<int>(0.036 * height) + view.m_nScreenTopBand;
        const double bottom = static_cast<int>(0.8 * height) - view.m_nScreenAxisBand;
        return QPoint(view.viewport()->width() / 8,
                      static_cast<int>(top + depth / kRoundTripLength * (bottom - top) + 0.5));
    };
    QTest::keyPress(&view, Qt::Key_Control);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, atDepth(2.0f));
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::ControlModifier, atDepth(3.0f));
    QTest::keyRelease(&view, Qt::Key_Control, Qt::ControlModifier);
    const CSamList& marked = *doc->m_pSections[0];
    ASSERT_FLOAT_EQ(marked.m_fDefect[0], 2.0f);
    ASSERT_NEAR(marked.m_fDefect[5], 3.0f, 0.05f);
    const float end = marked.m_fDefect[5];

    OnNextModal<CDialogViewDlgMid>([](CDialogViewDlgMid& popup) {
        QLineEdit* vc = popup.VcEdit(1);
        vc->setFocus();
        QTest::keyClick(vc, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(vc, QStringLiteral("3.1"));
        QTest::keyClick(vc, Qt::Key_Return);
    });
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, atDepth(4.0f));
    ASSERT_TRUE(doc->m_header.m_velRange[1].m_bManual);

    Leave();
    const auto kept = [end](const CVeltorDoc& pile, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(pile.m_header.m_nStandard, 2);
        EXPECT_FLOAT_EQ(pile.m_pSections[0]->m_fDefect[0], 2.0f);
        EXPECT_FLOAT_EQ(pile.m_pSections[0]->m_fDefect[5], end);
        EXPECT_TRUE(pile.m_header.m_velRange[1].m_bManual);
        EXPECT_FLOAT_EQ(pile.m_header.m_velRange[1].m_fCritical, 3.1f);
    };
    kept(*doc, "after leaving");
    EXPECT_TRUE(doc->IsModified());
    pressKey(*frame, Qt::Key_S);
    kept(*Reopened(), "in the file");
}

// The output takes the depth where the analysed range starts as its test
// depth; the pile's length stays, and with it every point of the whole wave
// train that the raw file is saved with afterwards.
TEST_F(OutputRoundTripTest, TheAnalysedRangeShownLeavesThePileLength) {
    OpenPile();
    result = PilePath();
    ApplyRangeDepths(*doc, kRoundTripLength - 1.0f, std::nullopt);
    const int points = doc->m_pSections[0]->GetCount();
    ASSERT_GT(doc->m_pSections[0]->m_nFirstPoint, 0);
    Enter();
    Leave();
    EXPECT_FLOAT_EQ(doc->m_header.m_fPileLength, kRoundTripLength);

    // The lengths the range set are the pile's own, which the raw text has
    // no place for: named first, and 否 writes the file without them. Nor
    // has it a place for the range: named next, and 是 writes every point.
    const std::vector<SeenBox> boxes = AnswerTypedValueBoxes([&] { pressKey(*frame, Qt::Key_S); },
                                                             {QMessageBox::No, QMessageBox::Yes});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("桩底标高 " + TwoDecimals(doc->m_header.m_fBottomElevation)),
              std::string::npos)
        << boxes[0].text;
    EXPECT_NE(boxes[1].text.find("保存全部测点，不能保留截取范围"), std::string::npos)
        << boxes[1].text;
    const auto again = Reopened();
    EXPECT_EQ(again->m_pSections[0]->GetCount(), points);
    EXPECT_FLOAT_EQ(again->m_header.m_fPileLength, kRoundTripLength);
}
