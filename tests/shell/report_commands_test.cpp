// The Word report commands in the main window: the submenu "输出单桩报告"
// with its four formats, each item its own format (the fifth item,
// "岚汐交通格式", is tested on its own), and the Word tables
// under "信息表导出", all offered without an open pile.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <filesystem>

#include "drawing/qt_text.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/report_files.h"

namespace {

// Looks only at the direct entries of the menu and compares the whole title, so a submenu nested
// deeper is not found. With no match the result is null, which the tests assert against before
// they read any items.
QMenu* subMenu(QMenu* menu, std::string_view title) {
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == toQt(title)) return action->menu();
    return nullptr;
}

// Separators are dropped so that an index counts commands alone: items[4] is the fifth command
// wherever the dividing lines stand. The pointers still belong to the menu.
std::vector<QAction*> itemsOf(QMenu* menu) {
    std::vector<QAction*> items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) items.push_back(action);
    return items;
}

TEST_F(FrameTest, SinglePileReportItemsEachWriteTheirOwnFormat) {
    QMenu* file = frame->menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    QMenu* reports = subMenu(file, kSinglePileMenuTitle);
    ASSERT_NE(reports, nullptr);
    const std::vector<QAction*> items = itemsOf(reports);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[4], frame->Action(cmd::kSinglePileTransport));
    const std::filesystem::path result = testpile::FreshFolder("report-commands") / "P8.CHP";
    testpile::WriteReportResult(result, "P8", "滨江大道桥梁工程");
    // Command ids in menu order, and they are not consecutive: format 2 is the third entry, "格式3",
    // and must be the action of 32900.
    const int ids[] = {32895, 32896, 32900, 32901};
    for (int format = 0; format < 4; ++format) {
        SCOPED_TRACE(format);
        EXPECT_EQ(items[format], frame->Action(ids[format]));
        EXPECT_EQ(items[format]->text(), toQt("格式" + std::to_string(format + 1)));
        ASSERT_TRUE(items[format]->isEnabled());
        // Queues the result file as the answer to the file prompt before the command runs.
        // Clearing openedFiles makes the count of one below belong to this format and not to an
        // earlier pass of the loop.
        port.fileListPrompts.push_back({result.string()});
        port.openedFiles.clear();
        items[format]->trigger();
        ASSERT_EQ(port.openedFiles.size(), 1u) << Messages();
        const testdocx::DocxDump dump = testdocx::readBack(port.openedFiles[0]);
        ASSERT_TRUE(dump.ok);
        EXPECT_EQ(dump.pictures, 1);
        bool numberLine = false;
        // The flag gathers over the paragraphs, so one paragraph with the text anywhere in it is
        // enough.
        for (const std::string& p : dump.paragraphs) numberLine |= p.find("编号：") != p.npos;
        EXPECT_EQ(numberLine, format >= 2);  // formats 3 and 4 carry the number line
    }
}

TEST_F(FrameTest, InformationTableItemsAreOfferedWithoutAPile) {
    QMenu* file = frame->menuBar()->actions().at(0)->menu();
    QMenu* tables = subMenu(file, kInfoTableMenuTitle);
    ASSERT_NE(tables, nullptr);
    std::vector<std::string> texts;
    for (QAction* item : itemsOf(tables)) {
        texts.push_back(item->text().toStdString());
        EXPECT_TRUE(item->isEnabled()) << texts.back();
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"格式1", "格式2", "格式3", "格式4", "深圳格式",
                                               "贵州格式", "超声波法检测结果汇总表", "广东格式",
                                               "澜轨格式", "基桩声波透射法检测台账记录表"}));
    // A cancelled choice: nothing written, nothing said.
    frame->Action(cmd::kSummaryTable)->trigger();
    // One recorded filter shows that the command got as far as asking for files; without it, the
    // two empty lists below would also pass for a command that did nothing.
    EXPECT_EQ(port.fileListFilters.size(), 1u);
    EXPECT_TRUE(port.openedFiles.empty());
    EXPECT_TRUE(port.messages.empty());
}

}  // namespace
