// The main window's view modes: which pane set, bars and commands each shows,
// and the document's analysis copies around analysis output.
#include <QAction>
#include <QDockWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>

#include "document/veltor_doc.h"
#include "shell/command_table.h"
#include "shell/document_road.h"
#include "shell/main_frame.h"
#include "shell/veltor_app.h"
#include "views/section_form.h"
#include "views/wave_train_view.h"

void CMainFrame::SwitchToView(PaneSet set) {
    QWidget* target = set == PaneSet::WaveTrain   ? static_cast<QWidget*>(m_wndWaveSplitter)
                      : set == PaneSet::DataTable ? static_cast<QWidget*>(m_wndTableSplitter)
                                                  : m_outputPage;
    if (m_stack->currentWidget() == target && target->isVisibleTo(this)) return;
    m_stack->setCurrentWidget(target);
    ApplySizes();
}

PaneSet CMainFrame::ShownSet() const {
    if (m_stack->currentWidget() == m_wndTableSplitter) return PaneSet::DataTable;
    if (m_stack->currentWidget() == m_outputPage) return PaneSet::Output;
    return PaneSet::WaveTrain;
}

ViewMode CMainFrame::CurrentMode() const {
    if (theApp.m_bAnalysisOutput) return ViewMode::AnalysisOutput;
    return theApp.m_nViewKind == 1 ? ViewMode::DataTable : ViewMode::WaveTrain;
}

// Greys or enables the items of the mode's table; the update handlers then
// decide the commands that have one.
void CMainFrame::UpdateMenuState() {
    const ViewMode mode = CurrentMode();
    for (const MenuStateRow& row : menuStateTable()) {
        const ItemState state = row.in(mode);
        if (state != ItemState::Keep) m_modeAllows[row.id] = state == ItemState::On;
    }
    UpdateCommandStates();
}

void CMainFrame::OnViewWaveTrain() {
    // Nothing to show without a file, but the output left after 新建 goes
    // back to the empty wave train.
    if (m_doc.m_nCurSection < 0 && !theApp.m_bAnalysisOutput) return;
    theApp.m_nViewSwitchCount += 1;
    m_bWaveSetActive = 1;
    m_pSectionForm->EnableDepthEdits(true);
    SwitchToView(PaneSet::WaveTrain);
    theApp.m_nViewKind = 0;
    // The current point is the one at the depth the wave train showed,
    // kept inside the analysed range.
    if (auto* view = qobject_cast<CMainView*>(Pane(PaneSlot::MainView)))
        view->SyncCurrentPointFromDepth();

    m_doc.m_bTrainDirty = 1;  // the wave train draws again from the data
    RefreshFromDocument();
    if (m_bToolBarsOn) m_wndToolBar->show();
    m_wndOutputToolBar->hide();
    ShowBar(m_wndOutputBar, false);
    if (m_bSectionBarWasVisible) ShowBar(m_wndSectionBar, true);

    if (theApp.m_bAnalysisOutput) m_road->MergeBackAnalysisSections();
    theApp.m_bAnalysisOutput = 0;
    m_road->SetSectionOutputFlags(false);
    m_road->SaveSettings();
    UpdateMenuState();
    Pane(PaneSlot::Magnifier)->update();
}

void CMainFrame::OnViewDataTable() {
    theApp.m_nViewSwitchCount += 1;
    m_bWaveSetActive = 0;
    m_pSectionForm->EnableDepthEdits(false);
    SwitchToView(PaneSet::DataTable);
    theApp.m_nViewKind = 1;

    RefreshFromDocument();
    if (m_bToolBarsOn) m_wndToolBar->show();
    m_wndOutputToolBar->hide();
    ShowBar(m_wndOutputBar, false);
    if (m_bSectionBarWasVisible) ShowBar(m_wndSectionBar, true);

    if (theApp.m_bAnalysisOutput) m_road->MergeBackAnalysisSections();
    theApp.m_bAnalysisOutput = 0;
    m_road->SetSectionOutputFlags(false);
    m_road->SaveSettings();
    UpdateMenuState();
}

void CMainFrame::OnViewAnalysisOutput() {
    if (!theApp.m_bAnalysisOutput) {
        m_nSavedSection = m_doc.m_nCurSection;
        theApp.m_bAnalysisOutput = 1;
        m_road->RebuildAnalysisSections();
        m_doc.m_printSetup.azimuth = static_cast<float>(m_doc.m_header.m_nAzimuth);
        m_doc.m_printSetup.tubeCountIndex = 0;
        SwitchToView(PaneSet::Output);
        m_road->SetSectionOutputFlags(true);
        Pane(PaneSlot::PrintView)->update();
        // Taken on the first entry only: a second call (reports call this
        // while the output is shown) would otherwise record the bar it hid
        // itself, and returning would leave the section panel away.
        m_bSectionBarWasVisible = !m_wndSectionBar->isHidden();
    }
    ShowBar(m_wndSectionBar, false);
    ShowBar(m_wndOutputBar, true);
    m_wndToolBar->hide();
    if (m_bToolBarsOn) m_wndOutputToolBar->show();

    m_road->SaveSettings();
    UpdateMenuState();
}

void CMainFrame::OnViewReturnMain() {
    m_bRescale = true;
    m_doc.m_nCurSection = m_nSavedSection;
    if (returnToMain) {
        returnToMain();
    } else if (m_bWaveSetActive == 1) {
        OnViewWaveTrain();
    } else {
        OnViewDataTable();
    }
}
