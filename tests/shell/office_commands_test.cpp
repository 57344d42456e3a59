// The spreadsheet commands in the main window: the Excel button of analysis
// output and the ledger item under "信息表导出", clicked for real.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <filesystem>

#include "platform/messages.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"

namespace {

// A left click (press and release) in the middle of the widget.
void click(QWidget* widget) {
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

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
    click(button);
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
