#pragma once
// The main window's tube-inclination commands: 32890 "确认管斜修正" (the
// linear correction along the chord chosen in the curve view) and 33008
// "自动管斜修正" (the template dialog), both on the curve view of the mode in
// use.
class CMainFrame;
class CurvePanes;

void InstallTubeSlopeCommands(CMainFrame& frame, CurvePanes& panes);
