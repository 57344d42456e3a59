// The spreadsheet commands in the main window: the Excel button of analysis
// output and the ledger item under "信息表导出", clicked for real.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <filesystem>

#include "platform/messages.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"

namespace {

QMenu* subMenu(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == title) return action->menu();
    return nullptr;
}

TEST_F(FrameTest, ExcelButtonOfAnalysisOutputOpensTheWorkbook) {
    OpenPile();
    EXPECT_FALSE(frame->Action(cmd::kExportExcel)->isEnabled());  // not in the wave train
    frame->OnViewAnalysisOutput();
    frame->UpdateCommandStates();
    QAction* excel = frame->Action(cmd::kExportExcel);
    ASSERT_TRUE(excel->isEnabled());
    QWidget* button = frame->OutputToolBar()->widgetForAction(excel);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(port.openedFiles.size(), 1u) << Messages();
    EXPECT_TRUE(std::filesystem::exists(port.openedFiles[0]));
    EXPECT_EQ(std::filesystem::path(port.openedFiles[0]).extension(), ".xlsx");
}

TEST_F(FrameTest, LedgerItemSitsUnderTheInformationTablesAndIsAlwaysOffered) {
    QMenu* file = frame->menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    QMenu* tables = subMenu(file, QString::fromUtf8(kInfoTableMenuTitle.data(),
                                                    static_cast<int>(kInfoTableMenuTitle.size())));
    ASSERT_NE(tables, nullptr);
    QAction* ledger = frame->Action(cmd::kExportLedger);
    EXPECT_TRUE(tables->actions().contains(ledger));
    EXPECT_TRUE(ledger->isEnabled());  // no pile needs to be open

    // The user cancels the file choice: nothing is written or opened.
    ledger->trigger();
    EXPECT_EQ(port.fileListFilters.size(), 1u);
    EXPECT_TRUE(port.openedFiles.empty());
    EXPECT_TRUE(port.messages.empty());

    port.fileListPrompts.push_back({PilePath()});
    ledger->trigger();
    ASSERT_EQ(port.openedFiles.size(), 1u) << Messages();
    EXPECT_EQ(std::filesystem::path(port.openedFiles[0]).filename(),
              std::string(msg::kLedgerSheetName) + ".xlsx");
}

}  // namespace
