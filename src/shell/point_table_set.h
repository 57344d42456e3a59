#pragma once
// The point table put into the data-table pane set of the main window: its
// pane, its refills after the document's changes, the main window's copy and
// paste commands while it is the active view, and what it tells the curve
// view and the section panel.
class CMainFrame;
class CChartView;

// Builds the table into the frame's slot. Called once while the window is
// built.
CChartView* InstallPointTable(CMainFrame& frame);
// The table installed in `frame`, or null.
CChartView* FindPointTable(const CMainFrame& frame);
