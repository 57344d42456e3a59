// "输出多桩报告 > 常规格式" in the main window: offered without a pile, and
// with one open it reports the chosen file through analysis output and
// comes back to the pile and the view the user had.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <filesystem>

#include "analysis/standard_classes.h"
#include "files/crs_hl_file.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"

namespace {

QMenu* subMenu(QMenu* menu, std::string_view title) {
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == QString::fromUtf8(title.data(), title.size()))
            return action->menu();
    return nullptr;
}

TEST_F(FrameTest, RegularMultiPileReportComesBackToTheOpenPile) {
    QMenu* file = frame->menuBar()->actions().at(0)->menu();
    QMenu* reports = subMenu(file, kMultiPileMenuTitle);
    ASSERT_NE(reports, nullptr);
    QAction* regular = frame->Action(cmd::kMultiPileRegular);
    EXPECT_TRUE(reports->actions().contains(regular));
    frame->UpdateCommandStates();
    EXPECT_TRUE(regular->isEnabled());

    OpenPile();
    const std::string result =
        (std::filesystem::path(PilePath()).parent_path() / "R1.CHP").string();
    {
        std::array<CSamList*, kSectionCount> sections{};
        for (int i = 0; i < kSectionCount; ++i) sections[i] = doc->m_pSections[i].get();
        CCrsHlFile writer(result);
        writer.SaveResultFile(doc->m_header, sections, *CreateAlgorithm(3), {});
        writer.CloseAndDeleteTemp();
    }
    doc->SetModifiedFlag(true);
    port.messages.clear();
    port.fileListPrompts.push_back({result});
    regular->trigger();
    ASSERT_EQ(port.openedFiles.size(), 1u) << Messages();
    EXPECT_EQ(std::filesystem::path(port.openedFiles[0]).extension(), ".docx");
    EXPECT_EQ(frame->ShownSet(), PaneSet::WaveTrain);
    EXPECT_EQ(doc->m_strFilePath, PilePath());
    EXPECT_TRUE(doc->IsModified());
}

}  // namespace
