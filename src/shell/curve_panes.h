#pragma once
// The two curve views of the main window (beside the wave train and beside
// the point table), the work of their context menu's commands, and the
// readouts their cross-hair writes into the section panel.
#include <QObject>
#include <functional>
#include <map>

#include "views/curve_marker.h"

class CAnalysisView;
class CMainFrame;

class CurvePanes : public QObject {
    Q_OBJECT
public:
    explicit CurvePanes(CMainFrame& frame);

    CAnalysisView* waveCurve = nullptr;   // wave-train set
    CAnalysisView* tableCurve = nullptr;  // data-table set

    // The cross-hair's last readouts, shown in the section panel's
    // "曲线光标数据" fields, "跨距", "S:", "D:" and "H0:".
    curveview::CurveReadouts readouts;
    void ShowReadouts(const curveview::CurveReadouts& shown);

    // The curve view of the mode in use; null while analysis output is shown.
    CAnalysisView* ActiveView() const;

    // Gives a command of the curve menu its work and, optionally, a rule for
    // when it is offered. A command without work of its own runs the main
    // window's command of the same number, offered while that is enabled;
    // any other shows greyed.
    void SetMenuHandler(int id, std::function<void()> handler, std::function<bool()> enabled = {});
    bool MenuAvailable(int id) const;
    void RunMenuCommand(int id);

private:
    struct MenuHandler {
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    CMainFrame& m_frame;
    std::map<int, MenuHandler> m_handlers;
};

// Puts a curve view into the wave-train and the data-table set of `frame`
// and connects them. Called once while the frame is built.
CurvePanes* InstallCurvePanes(CMainFrame& frame);
// The curve views installed in `frame`, or null.
CurvePanes* FindCurvePanes(const CMainFrame& frame);
