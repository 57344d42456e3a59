#pragma once
// The one main window: menus, the two toolbars, the status bar, the two
// docking bars, and the three pane sets (wave train, data table, analysis
// output) built once and swapped by the view-mode commands. It asks to save
// a modified pile when it is closed.
//
// It is built by BuildMainWindow (shell/main_window.h), for the program and
// its tests alike. Other windows reach it through Action(id) (a command's
// action, found by its number), SetCommandHandler (giving a command its
// work), the pane slots (ReplacePane) and the mode commands, which they may
// call directly.
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/document_road.h"
#include "shell/menu_state.h"
#include "shell/qt_document_port.h"

class CVeltorDoc;
class DocumentPort;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QMimeData;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QGridLayout;
class CSectionForm;

enum class PaneSet { WaveTrain, DataTable, Output };

// The panes of the three sets. Each starts as a placeholder.
enum class PaneSlot {
    MainView,     // wave train (ruler grid 1,1)
    CornerRuler,  // ruler grid 0,0
    TimeRuler,    // ruler grid 0,1
    DepthRuler,   // ruler grid 1,0
    Magnifier,    // wave-train set, column 1
    WaveCurve,    // wave-train set, column 2
    ChartView,    // data-table set, column 0
    TableCurve,   // data-table set, column 1
    PrintView,    // output set
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    ~CMainFrame() override;

    CVeltorDoc& Doc() const { return m_doc; }
    DocumentRoad& Road() const { return *m_road; }
    DocumentPort& Port() const { return *m_port; }

    // --- Commands ---
    QAction* Action(int id) const;
    // Gives the command its work; until then it is shown and greyed.
    void SetCommandHandler(int id, std::function<void()> handler);
    // Gives the command an enabling rule that holds over the mode's state.
    void SetUpdateHandler(int id, std::function<bool()> enabled);
    // Gives the command its work while `mode` is shown, as the active view
    // of that mode would take it, offered while `enabled` holds; the other
    // modes keep their own work (greyed where they have none).
    void SetModeCommandHandler(int id, ViewMode mode, std::function<void()> handler,
                               std::function<bool()> enabled);
    // Whether the current view mode offers the command (the mode table).
    bool ModeAllows(int id) const;
    // Runs every enabling rule again (after a command, an open, a switch).
    void UpdateCommandStates();

    // --- View modes ---
    void OnViewWaveTrain();
    void OnViewDataTable();
    void OnViewAnalysisOutput();
    void OnViewReturnMain();
    void SwitchToView(PaneSet set);
    void UpdateMenuState();
    PaneSet ShownSet() const;
    ViewMode CurrentMode() const;

    // --- Files ---
    // Opens the file through the document's open road under the busy box,
    // after the question about a modified pile; false when that question
    // kept the pile or the open failed (the document's message has been
    // shown). A file opened binds the pile to it (recent-file list).
    bool OpenFile(const std::string& path);
    // The same once the question has been answered.
    bool OpenAskedFile(const std::string& path);
    // The question of a modified pile before the window closes or another
    // file replaces it, after LetTypedValuesGo; true when the pile may go.
    bool AskSaveModified();
    // Before the pile goes: true when the output form holds no refused
    // typed value or the user drops it (typedValuesDropped).
    bool LetTypedValuesGo();
    // The open command: the file prompt, then OpenFile.
    void OnFileOpen();
    // Files dropped on the window: the first local one opens; false when
    // none was local.
    bool OpenDropped(const QMimeData& dropped);

    // --- Panes and bars ---
    QWidget* Pane(PaneSlot slot) const;
    // Puts `widget` in the slot's place (the frame owns it); the old pane goes.
    void ReplacePane(PaneSlot slot, QWidget* widget);
    CSectionForm* SectionForm() const { return m_pSectionForm; }
    QWidget* OutputForm() const { return m_pOutputForm; }
    // Puts `form` into the "分析输出信息栏" bar in place of the one there.
    void ReplaceOutputForm(QWidget* form);
    QDockWidget* SectionBar() const { return m_wndSectionBar; }
    QDockWidget* OutputBar() const { return m_wndOutputBar; }
    QToolBar* NormalToolBar() const { return m_wndToolBar; }
    QToolBar* OutputToolBar() const { return m_wndOutputToolBar; }
    // The whole window repaints its panes and panel from the document.
    void RefreshFromDocument();
    // Command 32777 "曲线平滑": the check mark and the document's smoothing
    // change together; the curve panes repaint.
    void OnCurveSmooth();
    // Checks the standard command's item and unchecks the other nine.
    void CheckStandard(int command);

signals:
    // RefreshFromDocument ran: panes that keep their own copy of the
    // document's data refill from it.
    void documentRefreshed();
    // Another pile (or none, after 新建) replaced the one shown: what panes
    // remember of the last one goes.
    void pileReplaced();

public:
    // Marks read by other windows.
    int m_nSavedSection = -1;    // current section saved on entering analysis output
    int m_bWaveSetActive = 1;    // 1 after the wave-train mode, 0 after the data table
    int m_nMagnifierWidth = 24;  // px
    bool m_bToolBarsOn = true;
    bool m_bSectionBarWasVisible = true;
    bool m_bWaveSetBuilt = false;
    bool m_bTableSetBuilt = false;
    bool m_bRescale = true;  // the wave train sets its scales again at its next drawing
    bool m_bDelayNormalizeOn = false;

    // What "返回主界面" runs after restoring the section; the output form
    // puts its own return here (it ends by calling a normal mode).
    std::function<void()> returnToMain;
    // Set by the print view: ends a print preview that is shown and answers
    // true, so that closing the window then only ends the preview.
    std::function<bool()> endPreviewOnClose;
    // Set by the output form: false (after its message naming the field)
    // while a field it shows holds a typed value it refuses. The commands
    // that read the form's values (readsOutputForm) do not run until the
    // value is typed again; the others go on.
    std::function<bool()> typedValuesAccepted;
    // Set by the output form: asked before the pile goes (close, open,
    // new) while a field holds such a value; true when there is none or the
    // user drops it (the pile's own number comes back), false when the user
    // goes back to the field.
    std::function<bool()> typedValuesDropped;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Built only by BuildMainWindow (shell/main_window.h), which installs the
    // pane sets and commands. `road` carries the document operations (a
    // default one when null); `port` is the document's port (the window's
    // own when null). The frame sets the port on the document.
    CMainFrame(CVeltorDoc& doc, std::unique_ptr<DocumentRoad> road, DocumentPort* port);
    friend std::unique_ptr<CMainFrame> BuildMainWindow(CVeltorDoc& doc,
                                                       std::unique_ptr<DocumentRoad> road,
                                                       DocumentPort* port);

    void CreateCommands();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void CreateDockingBars();
    void CreatePaneSets();
    // Gives the keys to the pane set shown (its first control taking Tab).
    void FocusShownPanes();
    void ApplyStandardFromSettings();
    void ConnectFrameCommands();
    void OnToggleToolBar();
    void OnToggleSectionBar();
    void OnToggleOutputBar();
    void ShowBar(QDockWidget* bar, bool show);
    bool SideDocked(QDockWidget* bar) const;
    void RestoreDockWidths();
    void OnAppAbout();
    void ApplySizes();

    CVeltorDoc& m_doc;
    std::unique_ptr<DocumentRoad> m_road;
    std::unique_ptr<QtDocumentPort> m_ownPort;
    DocumentPort* m_port;

    std::map<int, QAction*> m_actions;
    std::map<int, std::function<bool()>> m_updateRules;
    std::map<int, bool> m_modeAllows;
    std::map<int, bool> m_implemented;
    struct ModeCommand {
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    std::map<int, std::map<ViewMode, ModeCommand>> m_modeCommands;
    QMenu* m_uploadMenus[2] = {nullptr, nullptr};

    QToolBar* m_wndToolBar = nullptr;
    QToolBar* m_wndOutputToolBar = nullptr;
    QDockWidget* m_wndSectionBar = nullptr;
    QDockWidget* m_wndOutputBar = nullptr;
    CSectionForm* m_pSectionForm = nullptr;
    QWidget* m_pOutputForm = nullptr;
    QLabel* m_indicators[3] = {nullptr, nullptr, nullptr};
    std::map<QDockWidget*, int> m_dockWidths;  // px, each bar's width when docked at a side

    QStackedWidget* m_stack = nullptr;
    QSplitter* m_wndWaveSplitter = nullptr;
    QWidget* m_rulerGrid = nullptr;
    QGridLayout* m_rulerLayout = nullptr;
    QSplitter* m_wndTableSplitter = nullptr;
    QWidget* m_outputPage = nullptr;
    std::map<PaneSlot, QWidget*> m_panes;
};
