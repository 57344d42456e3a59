/*
 * Checks the small calculations behind the file dialogs and the window layout, calling them
 * directly without opening a window. Text goes in and comes out for proposed names, default
 * extensions and filter lists; pixel or DPI numbers go in and sizes come out for the bars and
 * panes. The tests share no state and can run in any order.
 */
#include "shell/file_prompts.h"

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "shell/dock_width.h"
#include "shell/pane_geometry.h"

TEST(FilePrompts, ProposedNameIsCutBeforeTheLastDotOfTheFileName) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/data/piles/P1.CHT", "/data/piles/P1"},
        {"P1.CHT", "P1"},
        {"/data/P1.backup.CHP", "/data/P1.backup"},
        {"/data/P1.CT", "/data/P1"},  // not cut four characters from the end
        {"NoDot", ""},
        {"/data.v2/NoDot", ""},  // a dot in a folder name does not count
        {"\\无标题", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(proposedSaveName(c.in), c.out);
    }
}

TEST(FilePrompts, DefaultExtensionIsAddedOnlyToANameWithoutOne) {
    EXPECT_EQ(withDefaultExtension("/d/P1", "CHP"), "/d/P1.CHP");
    // An extension already there is kept as typed, lower case included.
    EXPECT_EQ(withDefaultExtension("/d/P1.chp", "CHP"), "/d/P1.chp");
    EXPECT_EQ(withDefaultExtension("/d.x/P1", "CHP"), "/d.x/P1.CHP");
}

// Names and pattern lists alternate between bars, and a double bar ends the list.
TEST(FilePrompts, FiltersBecomeDialogEntriesWithBlankSeparatedPatterns) {
    const std::vector<std::string> open = dialogFilters(msg::kFilterOpenAny);
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0], "声波原始文件 (*.CHT *.CHZ *.CT)");
    EXPECT_EQ(open[1], "声波结果文件 (*.CHP *.CHS)");
    EXPECT_EQ(open[2], "All Files (*.*)");
    const std::vector<std::string> close = dialogFilters(msg::kFilterCloseSave);
    ASSERT_EQ(close.size(), 2u);
    EXPECT_EQ(close[0], "声波结果文件 (*.CHP)");
    // A name without a pattern list in brackets keeps its text.
    EXPECT_EQ(dialogFilters("(*.bmp)|*.bmp||"), std::vector<std::string>{" (*.bmp)"});
}

TEST(DockingBars, WidthFollowsTheScreenDpi) {
    struct Case {
        int dpi, section, output;
    } cases[] = {{96, 215, 255}, {120, 280, 330}, {144, 215, 215}, {72, 215, 215}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(sectionBarWidth(c.dpi), c.section);
        EXPECT_EQ(outputBarWidth(c.dpi), c.output);
    }
}

TEST(PaneGeometry, WaveSetSplitsThreeFifthsBesideTheMagnifier) {
    // The magnifier's 24 comes off first: 1224 - 24 = 1200, split into 720 and 480.
    const WaveSetSizes sizes = waveSetSizes(1224, 1000, 24);
    EXPECT_TRUE(sizes.outerColumnsSet);
    EXPECT_EQ(sizes.leftColumn, 720);
    EXPECT_EQ(sizes.curveColumn, 480);
    EXPECT_EQ(sizes.magnifier, 24);
    EXPECT_EQ(sizes.rulerColumn, 30);  // 0.025 * 1224, truncated
    EXPECT_EQ(sizes.rulerRow, 60);
}

TEST(PaneGeometry, NarrowWindowKeepsTheOuterColumnsButSetsTheRest) {
    // Here the magnifier takes the whole width, leaving nothing to split.
    const WaveSetSizes sizes = waveSetSizes(24, 500, 24);
    EXPECT_FALSE(sizes.outerColumnsSet);
    EXPECT_EQ(sizes.magnifier, 24);
    EXPECT_EQ(sizes.rulerRow, 30);
    // Both shares are truncated, 600.6 to 600 and 400.4 to 400, so they add up to one less than
    // the width.
    const TableSetSizes table = tableSetSizes(1001);
    EXPECT_EQ(table.tableColumn, 600);
    EXPECT_EQ(table.curveColumn, 400);
}
