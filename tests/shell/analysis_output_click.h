#pragma once
// The main window switched to analysis output as a user does it: by a
// click on the normal toolbar's button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolBar>

#include "print/print_out_form.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/output_panes.h"

// Clicks the analysis-output button of `frame` and gives the form it shows.
inline CPrintOutForm& ClickIntoAnalysisOutput(CMainFrame& frame) {
    frame.UpdateCommandStates();
    QTest::mouseClick(
        frame.NormalToolBar()->widgetForAction(frame.Action(cmd::kViewAnalysisOutput)),
        Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(frame.CurrentMode(), ViewMode::AnalysisOutput);
    return *FindOutputForm(frame);
}
