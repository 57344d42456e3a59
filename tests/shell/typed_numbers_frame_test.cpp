// Numbers typed into the window as users type them by mistake, by keys on
// the window the program builds: a text that is no number ("abc", an
// emptied field, "1.234,5", "1,2,3") in a number field of the output form
// is refused with the field's caption and "请输入一个数字。" on every road
// that takes the form's values, the focus goes back to the field and the
// pile keeps its number;
// the section panel refuses such text as well, 跨距 with its message for a
// spacing that is not above zero.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "print/print_out_form.h"
#include "shell/analysis_output_click.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/window_input.h"
#include "support_gui/input_method.h"
#include "views/section_form.h"

namespace {

const std::string kEnterNumber(msg::kEnterNumber);

// The texts no number field takes.
const QString kNotNumbers[] = {QStringLiteral("abc"), QString(), QStringLiteral("1.234,5"),
                               QStringLiteral("1,2,3")};

// Runs `call` and answers every modal window that opens meanwhile: a message
// box with OK (a question with 否), giving its text; any other window (a
// file or print prompt: a road that went on) is closed and named
// "<other window>".
std::vector<std::string> ModalTexts(const std::function<void()>& call) {
    std::vector<std::string> texts;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&texts] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts.push_back(box->text().toStdString());
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            texts.push_back("<other window>");
            dialog->reject();
        }
    });
    poll.start();
    call();
    QApplication::processEvents();
    return texts;
}

class TypedNumbersFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        MakeFrameOnProgramsPort();
    }

    // The three-tube pile as a result file whose head holds 桩长 48.50 and a
    // 1200 mm diameter, opened and shown in analysis output.
    CPrintOutForm& OpenResultInAnalysisOutput() {
        OpenPile();
        doc->m_header.m_fPileLent = 48.5f;
        doc->m_header.m_fDiameter = 1200.0f;
        result = folder / "P3.CHP";
        EXPECT_TRUE(doc->OnSaveDocument(result.string())) << Messages();
        EXPECT_TRUE(frame->OpenFile(result.string())) << Messages();
        return ClickIntoAnalysisOutput(*frame);
    }

    std::filesystem::path result;
};

struct NumberField {
    const char* label;
    QLineEdit* CPrintOutForm::*field;
    float PileHeaderRecord::*stored;
};
const NumberField kNumberFields[] = {
    {"桩长", &CPrintOutForm::m_intervalLength, &PileHeaderRecord::m_fPileLent},
    {"设计桩径", &CPrintOutForm::m_diameter, &PileHeaderRecord::m_fDiameter},
    {"桩顶标高", &CPrintOutForm::m_topLevel, &PileHeaderRecord::m_fTopElevation},
    {"桩底标高", &CPrintOutForm::m_bottomLevel, &PileHeaderRecord::m_fBottomElevation},
    {"检测长度", &CPrintOutForm::m_testedLength, &PileHeaderRecord::m_fTestedLength},
};

}  // namespace

TEST_F(TypedNumbersFrameTest, CtrlSRefusesAFormFieldHoldingNoNumberAndKeepsThePilesNumber) {
    CPrintOutForm& form = OpenResultInAnalysisOutput();
    for (const NumberField& number : kNumberFields) {
        QLineEdit* field = form.*number.field;
        const float before = doc->m_header.*number.stored;
        for (const QString& typed : kNotNumbers) {
            SCOPED_TRACE(std::string(number.label) + " \"" + typed.toStdString() + "\"");
            Retype(field, typed);
            EXPECT_FLOAT_EQ(doc->m_header.*number.stored, before);  // not 0, not 1.23 or 1.2
            EXPECT_EQ(ModalTexts([&] { pressKey(*frame, Qt::Key_S); }),
                      std::vector<std::string>{std::string(number.label) + "：" + kEnterNumber});
            EXPECT_EQ(frame->focusWidget(), field);
            EXPECT_EQ(field->text(), typed);  // there to be typed again
            EXPECT_FLOAT_EQ(ReadBackHead(result).*number.stored, before);
        }
        // Typed again as a number, it saves as meant.
        Retype(field, field == form.m_diameter ? QStringLiteral("1200") : QStringLiteral("4,5"));
        EXPECT_TRUE(ModalTexts([&] { pressKey(*frame, Qt::Key_S); }).empty());
    }
    const PileHeaderRecord head = ReadBackHead(result);
    EXPECT_FLOAT_EQ(head.m_fDiameter, 1200.0f);
    EXPECT_FLOAT_EQ(head.m_fPileLent, 4.5f);
    EXPECT_FLOAT_EQ(head.m_fTopElevation, 4.5f);
    EXPECT_FLOAT_EQ(head.m_fTestedLength, 4.5f);
}

TEST_F(TypedNumbersFrameTest, EveryRoadThatTakesTheFormsValuesRefusesTheText) {
    CPrintOutForm& form = OpenResultInAnalysisOutput();
    Retype(form.m_diameter, QStringLiteral("abc"));
    const std::vector<std::string> refused{"设计桩径：" + kEnterNumber};
    // Print, preview, Word, pictures, Excel, the reports, the save as a
    // result and leaving the output: none goes on to its prompt.
    for (const int command :
         {cmd::kFilePrint, cmd::kFilePrintPreview, cmd::kReportWord, cmd::kReportPicture,
          cmd::kExportExcel, cmd::kExportLedger, cmd::kSinglePileReport1, cmd::kMultiPileRegular,
          cmd::kSaveResult, cmd::kViewReturnMain}) {
        SCOPED_TRACE(command);
        frame->UpdateCommandStates();
        QAction* action = frame->Action(command);
        ASSERT_NE(action, nullptr);
        if (!action->isEnabled()) continue;
        EXPECT_EQ(ModalTexts([&] { action->trigger(); }), refused);
        EXPECT_EQ(frame->focusWidget(), form.m_diameter);
        EXPECT_EQ(frame->CurrentMode(), ViewMode::AnalysisOutput);
    }
    // Closing the window asks first whether to drop the refused value; 否
    // goes back to it, and the window stays.
    EXPECT_EQ(
        ModalTexts([&] { frame->close(); }),
        std::vector<std::string>{"“设计桩径”中的“abc”不是数字。\n是否放弃这次输入、恢复原值并继续？"
                                 "\n选“否”返回该栏修改。"});
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FLOAT_EQ(doc->m_header.m_fDiameter, 1200.0f);

    // "48,5" and "48.5" both give 48.50, and the roads go on.
    for (const QString& typed : {QStringLiteral("48,5"), QStringLiteral("48.5")}) {
        Retype(form.m_intervalLength, typed);
        EXPECT_FLOAT_EQ(doc->m_header.m_fPileLent, 48.5f);
    }
    Retype(form.m_diameter, QStringLiteral("1500"));
    EXPECT_TRUE(ModalTexts([&] { pressKey(*frame, Qt::Key_S); }).empty());
    EXPECT_FLOAT_EQ(ReadBackHead(result).m_fDiameter, 1500.0f);
    frame->Action(cmd::kViewReturnMain)->trigger();
    EXPECT_NE(frame->CurrentMode(), ViewMode::AnalysisOutput);
}

TEST_F(TypedNumbersFrameTest, SectionPanelRefusesTextThatIsNoNumber) {
    OpenPile();
    CSectionForm& panel = *frame->SectionForm();
    struct Field {
        const char* label;
        QLineEdit* edit;
        std::string message;
    };
    const Field fields[] = {{"跨距", panel.SpacingEdit(), std::string(msg::kSpacingNotPositive)},
                            {"测试深度", panel.TestDepthEdit(), kEnterNumber},
                            {"深度修正", panel.DepthCorrectionEdit(), kEnterNumber}};
    const CSamList& section = *doc->m_pSections[static_cast<size_t>(doc->m_nCurSection)];
    const float spacing = section.m_fSpacing;
    const float length = doc->m_header.m_fPileLength;
    for (const Field& field : fields)
        for (const QString& typed :
             {QStringLiteral("abc"), QStringLiteral("1.234,5"), QStringLiteral("1,2,3")}) {
            SCOPED_TRACE(std::string(field.label) + " " + typed.toStdString());
            Retype(field.edit, typed);
            EXPECT_EQ(ModalTexts([&] { QTest::keyClick(field.edit, Qt::Key_Return); }),
                      std::vector<std::string>{field.message});
            EXPECT_FLOAT_EQ(section.m_fSpacing, spacing);
            EXPECT_FLOAT_EQ(doc->m_header.m_fPileLength, length);
            EXPECT_FALSE(doc->IsModified());
        }
}

// 跨距 holds whole millimetres in the panel, the pile and the file: "12.5"
// by Enter or by leaving the field is refused as no whole number, the field
// shows the pile's spacing again, and the file keeps it.
TEST_F(TypedNumbersFrameTest, SpacingIsOneWholeNumberInTheFieldThePileAndTheFile) {
    OpenPile();
    CSectionForm& panel = *frame->SectionForm();
    QLineEdit* field = panel.SpacingEdit();
    const CSamList& section = *doc->m_pSections[static_cast<size_t>(doc->m_nCurSection)];
    const float spacing = section.m_fSpacing;
    const QString shown = field->text();
    for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab})
        for (const QString& typed : {QStringLiteral("12.5"), QStringLiteral("350,5")}) {
            SCOPED_TRACE(typed.toStdString() + (leave == Qt::Key_Tab ? " Tab" : " Enter"));
            Retype(field, typed);
            EXPECT_EQ(ModalTexts([&] { QTest::keyClick(field, leave); }),
                      std::vector<std::string>{std::string(msg::kEnterInteger)});
            EXPECT_FLOAT_EQ(section.m_fSpacing, spacing);
            EXPECT_EQ(field->text(), shown);
        }
    // Typed with an input method's full-width digits and left: taken.
    activate(*frame);
    commitFromInputMethod(field, QStringLiteral("\uFF11\uFF12\uFF10\uFF10"));
    EXPECT_TRUE(ModalTexts([&] { QTest::keyClick(field, Qt::Key_Tab); }).empty());
    EXPECT_FLOAT_EQ(section.m_fSpacing, 1.2f);
    EXPECT_EQ(field->text(), QStringLiteral("1200"));
    result = folder / "S.CHP";
    ASSERT_TRUE(doc->OnSaveDocument(result.string())) << Messages();
    RecordingPort quiet;
    CVeltorDoc again(DocumentRole::Private);
    again.SetPort(quiet);
    ASSERT_TRUE(again.OnOpenDocument(result.string()));
    const float reread = again.m_pSections[static_cast<size_t>(doc->m_nCurSection)]->m_fSpacing;
    EXPECT_EQ(std::lround(reread * 1000.0f), 1200);  // mm
}

// A panel field refused when left by Tab, Shift+Tab or a click into another
// field has the focus again once its message is answered, with the pile's
// value back: keys typed next land in it, and the field the user went to
// (桩号 among them) keeps its content.
TEST_F(TypedNumbersFrameTest, RefusedPanelFieldHasTheFocusAgainAfterItsMessage) {
    OpenPile();
    CSectionForm& panel = *frame->SectionForm();
    const struct {
        const char* label;
        QLineEdit* edit;
        QString typed;
        std::string message;
    } fields[] = {
        {"跨距", panel.SpacingEdit(), QStringLiteral("12.5"), std::string(msg::kEnterInteger)},
        {"测试深度", panel.TestDepthEdit(), QStringLiteral("abc"), kEnterNumber},
        {"深度修正", panel.DepthCorrectionEdit(), QStringLiteral("1.234,5"), kEnterNumber},
    };
    const std::vector<QLineEdit*> edits{panel.SectionCombo()->lineEdit(), panel.SpacingEdit(),
                                        panel.PileNumberEdit(), panel.TestDepthEdit(),
                                        panel.DepthCorrectionEdit()};
    const auto texts = [&] {
        std::vector<QString> all;
        for (QLineEdit* edit : edits) all.push_back(edit->text());
        return all;
    };
    enum class Leave { Tab, ShiftTab, Click };
    for (const auto& field : fields) {
        const std::size_t own = static_cast<std::size_t>(
            std::find(edits.begin(), edits.end(), field.edit) - edits.begin());
        for (const Leave leave : {Leave::Tab, Leave::ShiftTab, Leave::Click}) {
            SCOPED_TRACE(std::string(field.label) + " by " +
                         (leave == Leave::Tab        ? "Tab"
                          : leave == Leave::ShiftTab ? "Shift+Tab"
                                                     : "click"));
            const std::vector<QString> before = texts();
            Retype(field.edit, field.typed);
            EXPECT_EQ(ModalTexts([&] {
                          if (leave == Leave::Click)
                              QTest::mouseClick(panel.PileNumberEdit(), Qt::LeftButton);
                          else
                              QTest::keyClick(
                                  field.edit, Qt::Key_Tab,
                                  leave == Leave::ShiftTab ? Qt::ShiftModifier : Qt::NoModifier);
                      }),
                      std::vector<std::string>{field.message});
            activate(*frame);  // the desktop gives the window back its activation
            ASSERT_EQ(QApplication::focusWidget(), field.edit);
            EXPECT_EQ(texts(), before);  // the pile's value back, every other field untouched
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
            EXPECT_EQ(field.edit->text(), QStringLiteral("7"));
            for (std::size_t i = 0; i < edits.size(); ++i) {
                if (i == own) continue;
                EXPECT_EQ(edits[i]->text(), before[i]) << i;
            }
            field.edit->setText(before[own]);
        }
    }
    EXPECT_FALSE(doc->IsModified());
}
