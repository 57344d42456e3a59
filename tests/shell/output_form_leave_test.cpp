// The user can always leave the output form, by keys and clicks on the
// window the program builds: while a number field holds text the pile
// refuses ("abc", "12.5" in 设计桩径), only the commands that read the
// form's values are refused, with a message naming the field; 关于 and the
// view toggles go on; closing the window, 新建 and 打开 offer to drop the
// text (the pile's number comes back) before the usual save question, or
// to go back to the field. 检测长度 and 设计桩径 keep what was typed through
// other fields, the save and the reopened result.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "print/print_out_form.h"
#include "shell/about_dialog.h"
#include "shell/busy_dialog.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "shell/window_input.h"

namespace {

const std::string kAskSave = "数据已经修改，是否保存";
const std::string kDropAsk = "\n是否放弃这次输入、恢复原值并继续？\n选“否”返回该栏修改。";

// Runs `call` and answers every modal window that opens meanwhile: a message
// box with the next of `buttons` (OK once they run out), giving its text;
// the about box is closed and named "<关于>"; the busy box of an open is
// left to its work; any other window (a file or print prompt: a road that
// went on) is closed and named "<other window>".
std::vector<std::string> AnswerBoxes(const std::function<void()>& call,
                                     std::deque<QMessageBox::StandardButton> buttons = {}) {
    std::vector<std::string> texts;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&texts, &buttons] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts.push_back(box->text().toStdString());
            QAbstractButton* button = buttons.empty() ? nullptr : box->button(buttons.front());
            if (!buttons.empty()) buttons.pop_front();
            if (button)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                box->accept();
        } else if (auto* about = dynamic_cast<CAboutDlg*>(modal)) {
            texts.push_back("<关于>");
            about->reject();
        } else if (qobject_cast<BusyDialog*>(modal)) {
            return;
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

class OutputFormLeaveTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        MakeFrameOnProgramsPort();
    }

    // The three-tube pile as a result file with a 1200 mm diameter, opened
    // and shown in analysis output.
    CPrintOutForm& OpenInAnalysisOutput() {
        if (result.empty()) {
            OpenPile();
            doc->m_header.m_fDiameter = 1200.0f;
            result = folder / "P3.CHP";
            EXPECT_TRUE(doc->OnSaveDocument(result.string())) << Messages();
        }
        EXPECT_TRUE(frame->OpenFile(result.string())) << Messages();
        ClickTool(frame->NormalToolBar(), cmd::kViewAnalysisOutput);
        EXPECT_EQ(frame->CurrentMode(), ViewMode::AnalysisOutput);
        return *FindOutputForm(*frame);
    }
    void ClickTool(QToolBar* bar, int command) {
        frame->UpdateCommandStates();
        QTest::mouseClick(bar->widgetForAction(frame->Action(command)), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The item of command `command` chosen in its drop-down by the mouse.
    void ClickMenuItem(int command) {
        frame->UpdateCommandStates();
        QAction* item = frame->Action(command);
        QMenuBar* bar = frame->menuBar();
        for (QAction* top : bar->actions()) {
            QMenu* menu = top->menu();
            if (!menu || !menu->actions().contains(item)) continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
            QTRY_VERIFY(menu->isVisible());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            QApplication::processEvents();
            return;
        }
        ADD_FAILURE() << "no menu holds command " << command;
    }

    std::filesystem::path result;
};

}  // namespace

TEST_F(OutputFormLeaveTest, OnlyWhatReadsTheFormIsRefusedAndTheMessageNamesTheField) {
    CPrintOutForm& form = OpenInAnalysisOutput();
    Retype(form.m_diameter, QStringLiteral("abc"));

    EXPECT_EQ(AnswerBoxes([&] { ClickMenuItem(cmd::kAppAbout); }),
              std::vector<std::string>{"<关于>"});
    const bool statusShown = !frame->statusBar()->isHidden();
    EXPECT_TRUE(AnswerBoxes([&] { ClickMenuItem(cmd::kViewStatusBar); }).empty());
    EXPECT_EQ(frame->statusBar()->isHidden(), statusShown);
    EXPECT_TRUE(AnswerBoxes([&] { ClickMenuItem(cmd::kViewToolBar); }).empty());
    EXPECT_TRUE(frame->OutputToolBar()->isHidden());
    EXPECT_TRUE(AnswerBoxes([&] { ClickMenuItem(cmd::kViewToolBar); }).empty());
    EXPECT_FALSE(frame->OutputToolBar()->isHidden());

    // Saves, prints, outputs and leaving the output name the field.
    const std::vector<std::string> refused{"设计桩径：请输入一个数字。"};
    EXPECT_EQ(AnswerBoxes([&] { pressKey(*frame, Qt::Key_S); }), refused);
    EXPECT_EQ(frame->focusWidget(), form.m_diameter);
    for (const int command : {cmd::kSaveResult, cmd::kFilePrint, cmd::kExportExcel,
                              cmd::kReportWord, cmd::kViewReturnMain}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(AnswerBoxes([&] { ClickTool(frame->OutputToolBar(), command); }), refused);
        EXPECT_EQ(frame->CurrentMode(), ViewMode::AnalysisOutput);
    }
    EXPECT_FLOAT_EQ(ReadBackHead(result).m_fDiameter, 1200.0f);
    EXPECT_EQ(form.m_diameter->text(), QStringLiteral("abc"));
}

TEST_F(OutputFormLeaveTest, ClosingOffersToDropTheTextThenAsksToSave) {
    CPrintOutForm& form = OpenInAnalysisOutput();
    Retype(form.m_diameter, QStringLiteral("abc"));
    const std::string question = "“设计桩径”中的“abc”不是数字。" + kDropAsk;
    // 否: back to the field, the window stays.
    EXPECT_EQ(AnswerBoxes([&] { frame->close(); }, {QMessageBox::No}),
              std::vector<std::string>{question});
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->focusWidget(), form.m_diameter);
    EXPECT_EQ(form.m_diameter->text(), QStringLiteral("abc"));
    // 是: the pile's number is back, then the usual question; its Cancel
    // keeps the window with the field as the pile holds it.
    EXPECT_EQ(AnswerBoxes([&] { frame->close(); }, {QMessageBox::Yes, QMessageBox::Cancel}),
              (std::vector<std::string>{question, kAskSave}));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(form.m_diameter->text(), QStringLiteral("1200"));
    // Nothing refused is left: only the save question, and 否 closes.
    EXPECT_EQ(AnswerBoxes([&] { frame->close(); }, {QMessageBox::No}),
              std::vector<std::string>{kAskSave});
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FLOAT_EQ(ReadBackHead(result).m_fDiameter, 1200.0f);
}

TEST_F(OutputFormLeaveTest, NewAndOpenOfferTheSameWayOut) {
    CPrintOutForm& form = OpenInAnalysisOutput();
    Retype(form.m_topLevel, QStringLiteral("1.234,5"));
    const std::string question = "“桩顶标高”中的“1.234,5”不是数字。" + kDropAsk;
    EXPECT_EQ(AnswerBoxes([&] { pressKey(*frame, Qt::Key_N); }, {QMessageBox::No}),
              std::vector<std::string>{question});
    EXPECT_GE(doc->m_nCurSection, 0);  // the pile stays
    EXPECT_EQ(frame->focusWidget(), form.m_topLevel);
    EXPECT_EQ(
        AnswerBoxes([&] { pressKey(*frame, Qt::Key_N); }, {QMessageBox::Yes, QMessageBox::No}),
        (std::vector<std::string>{question, kAskSave}));
    EXPECT_LT(doc->m_nCurSection, 0);  // 新建 went on

    CPrintOutForm& again = OpenInAnalysisOutput();
    Retype(again.m_diameter, QStringLiteral("12.5"));
    const std::string fraction = "“设计桩径”中的“12.5”不是整数。" + kDropAsk;
    EXPECT_EQ(AnswerBoxes([&] { frame->OpenFile(result.string()); }, {QMessageBox::No}),
              std::vector<std::string>{fraction});
    EXPECT_EQ(again.m_diameter->text(), QStringLiteral("12.5"));
    EXPECT_EQ(
        AnswerBoxes([&] { frame->OpenFile(result.string()); }, {QMessageBox::Yes, QMessageBox::No}),
        (std::vector<std::string>{fraction, kAskSave}));
    EXPECT_EQ(again.m_diameter->text(), QStringLiteral("1200"));
    EXPECT_FALSE(doc->IsModified());  // opened afresh
}

// "15.5" typed into 检测长度 stands after 设计桩径 is typed, is saved, shown
// and reopened as 15.50; 设计桩径 takes whole millimetres from 20 on (the
// data files keep smaller figures as metres), and 1250 comes back as 1250.
TEST_F(OutputFormLeaveTest, TypedTestedLengthAndDiameterSurviveSaveAndReopen) {
    CPrintOutForm& form = OpenInAnalysisOutput();
    Retype(form.m_testedLength, QStringLiteral("15.5"));
    QTest::keyClick(form.m_testedLength, Qt::Key_Tab);
    Retype(form.m_diameter, QStringLiteral("12.5"));
    QTest::keyClick(form.m_diameter, Qt::Key_Tab);
    EXPECT_EQ(form.m_testedLength->text(), QStringLiteral("15.5"));
    EXPECT_EQ(AnswerBoxes([&] { pressKey(*frame, Qt::Key_S); }),
              std::vector<std::string>{"设计桩径：请输入一个整数。"});
    Retype(form.m_diameter, QStringLiteral("13"));
    QTest::keyClick(form.m_diameter, Qt::Key_Tab);
    EXPECT_EQ(AnswerBoxes([&] { pressKey(*frame, Qt::Key_S); }),
              std::vector<std::string>{
                  "设计桩径：桩径以毫米为单位，请输入不小于20的整数（未知时输入0）。"});
    Retype(form.m_diameter, QStringLiteral("1250"));
    QTest::keyClick(form.m_diameter, Qt::Key_Tab);
    EXPECT_TRUE(AnswerBoxes([&] { pressKey(*frame, Qt::Key_S); }).empty());
    EXPECT_EQ(form.m_testedLength->text(), QStringLiteral("15.50"));
    EXPECT_EQ(form.m_diameter->text(), QStringLiteral("1250"));
    const PileHeaderRecord saved = ReadBackHead(result);
    EXPECT_FLOAT_EQ(saved.m_fTestedLength, 15.5f);
    EXPECT_FLOAT_EQ(saved.m_fDiameter, 1250.0f);

    ClickTool(frame->OutputToolBar(), cmd::kViewReturnMain);
    CPrintOutForm& reopened = OpenInAnalysisOutput();
    EXPECT_EQ(reopened.m_testedLength->text(), QStringLiteral("15.50"));
    EXPECT_EQ(reopened.m_diameter->text(), QStringLiteral("1250"));
}
