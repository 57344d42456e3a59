#pragma once
// The wave-train pane set (the view, its two rulers and the magnifier) put
// into the main window, and the main window's commands that act on it and
// on the document's processing options: fast drawing, delay normalisation,
// cut selection, the hidden upload menu, online update, contact and help.
// Also the relay of the view's cursor records and the section statistics
// shown in the section panel.
#include <functional>
#include <string>

#include <QObject>

#include "views/wave_train_cursor.h"

class CMainFrame;
class CMainView;
class CRulerView;
class CmagnifyView;
class CVeltorDoc;

// The texts of the section panel's statistics and current-point readouts.
struct SectionStatisticsTexts {
    std::string speedMean, speedCritical, speedStdDev;  // 1271, 1272, 1273: "%2.3fkm/s"
    std::string ampMean, ampCritical, ampStdDev;        // 1274, 1275, 1276: "%3.1fdb"
    std::string depth;                                  // 1060 "H:"   "%.2fm"
    std::string time;                                   // 1056 "T:"   "%.1fus"
    std::string amplitude;                              // 1057 "A:"   "%.1fdB"
    std::string velocity;                               // 1058 "V:"   "%.3fkm/s"
    std::string distance;                               // 1059 "跨距" "%.0fmm"
    // Why the section is not judged (its statistics then empty, the velocity
    // critical value "无法判定") and how many points have no picked arrival.
    std::string verdict;
};

// Rebuilds the current section's curves and computes the texts (a point
// without velocity shows none); false (and
// nothing computed) without a file or when the section holds no data. A
// current point outside the section is reset to 0 first.
bool ComputeSectionStatistics(CVeltorDoc& doc, SectionStatisticsTexts& texts);

// The panes of the wave-train set and what the frame relays to them.
class WaveTrainSet : public QObject {
    Q_OBJECT
public:
    explicit WaveTrainSet(CMainFrame& frame);

    CMainView* view = nullptr;
    CRulerView* timeRuler = nullptr;
    CRulerView* depthRuler = nullptr;
    CmagnifyView* magnifier = nullptr;

    SectionStatisticsTexts statistics;  // last texts computed
    std::string pointSpacingText;       // "S:" and "D:" ("%.2fm")
    std::string heightDiffText;         // "H0:" ("%.2fm")

    // Where the texts go once the section panel has its fields, and what the
    // curve view does with a vertical scroll and a new current point.
    std::function<void(const SectionStatisticsTexts&)> statisticsSink;
    std::function<void()> readoutsSink;  // after pointSpacingText and heightDiffText
    std::function<void(int scrollY)> curveCursor;
    std::function<void(int pointIndex)> curvePoint;
    // The analysed-range dialog of the cut selection (true: wave-train
    // mode, absolute depths) and the critical-value popup.
    std::function<void(bool waveTrain)> rangeDialog;
    std::function<void()> criticalPopup;

    // The view's cursor record to both rulers, then by kind to the panel
    // and the curve view.
    void UpdateCursorInfo(const CursorInfo& info);
    // Section statistics into the panel (after rebuilding the curves).
    void UpdateSectionStatistics();

    // Commands.
    void OnFastDraw();          // 32992 "提高操作流畅度"
    void OnDelayNormalize();    // 32929 "延迟归一"
    void OnCutSelection();      // 32936 "截取选择"
    void OnToggleUploadMenu();  // 33001 Ctrl+Alt+Shift+U
    void OnOnlineUpdate();      // 32858 "在线升级"
    void OnContactUs();         // 32860 "联系我们"
    void OnHelpFile();          // 57670 "帮助文档"
    void OnCriticalParameters();  // 32988

private:
    CMainFrame& m_frame;
    CVeltorDoc& m_doc;
};

// Builds the wave-train panes into the frame's slots and gives the frame's
// commands their work. Called once by the frame while it is built.
WaveTrainSet* InstallWaveTrainSet(CMainFrame& frame);
// The set installed in `frame`, or null.
WaveTrainSet* FindWaveTrainSet(const CMainFrame& frame);
