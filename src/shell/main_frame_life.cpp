// The main window's life around files: opening (menu, command line, drag and
// drop), closing with the save question, and the pane sizes on resizing.
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QResizeEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "shell/busy_dialog.h"
#include "shell/document_road.h"
#include "shell/file_prompts.h"
#include "shell/main_frame.h"
#include "shell/paint_guard.h"
#include "shell/pane_geometry.h"
#include "views/rulers.h"

bool CMainFrame::OpenFile(const std::string& path) {
    return AskSaveModified() && OpenAskedFile(path);
}

bool CMainFrame::OpenAskedFile(const std::string& path) {
    // A file that does not open leaves the pile as it was, with the
    // modified mark the question left (cleared only by a save).
    const bool stillModified = m_road->IsModified();
    bool opened = false;
    try {
        // The worker owns the document until the open ends: the panes show
        // the picture they had instead of drawing from it.
        const DocumentPaintGuard guard({m_stack, m_wndSectionBar, m_wndOutputBar});
        runWithBusyBox(this, [&] { opened = m_road->OpenDocument(path); });
    } catch (const std::exception& error) {
        m_port->showMessage(error.what());
        opened = false;
    }
    if (!opened && stillModified) m_road->SetModified(true);
    if (opened) {
        m_doc.SetPathName(path);
        emit pileReplaced();
    }
    RefreshFromDocument();
    UpdateCommandStates();
    return opened;
}

void CMainFrame::OnFileOpen() {
    const std::string path = m_port->promptOpenFile(msg::kFilterOpenAny);
    if (!path.empty()) OpenFile(path);
}

// The question of a modified pile before the window closes or another file
// replaces it: Yes saves as a result file (a cancelled prompt or a failed
// save keeps the pile), No goes on without saving, Cancel keeps the pile.
// True when the pile may go. Asked once a typed value the output form
// refuses has been dropped.
bool CMainFrame::AskSaveModified() {
    if (!LetTypedValuesGo()) return false;
    if (!m_road->IsModified()) return true;
    switch (m_port->ask(msg::kAskSaveModified, PortButtons::YesNoCancel)) {
        case PortAnswer::No:
            return true;
        case PortAnswer::Yes:
            break;
        default:
            return false;
    }
    std::string path =
        m_port->promptSaveFile(msg::kFilterCloseSave, proposedSaveName(m_doc.m_strFilePath));
    if (path.empty()) return false;
    path = withDefaultExtension(path, "CHP");
    // A raw text the user turned into the result file saved the pile too.
    return m_road->SaveDocument(path) || !m_road->IsModified();
}

bool CMainFrame::LetTypedValuesGo() { return !typedValuesDropped || typedValuesDropped(); }

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (endPreviewOnClose && endPreviewOnClose()) {
        event->ignore();  // the first close only ends the print preview
        return;
    }
    if (!AskSaveModified()) {
        event->ignore();
        return;
    }
    // Saved while the window can still say that the save failed; the
    // document's own last save comes when nobody is left to tell.
    m_road->SaveSettings();
    hide();
    event->accept();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (event->size().width() > event->oldSize().width()) RestoreDockWidths();
    ApplySizes();
}

// The pane sets' proportions for the client size: the shown set's columns
// and the ruler strips.
void CMainFrame::ApplySizes() {
    m_bRescale = true;
    const int cx = m_stack->width();
    const int cy = m_stack->height();
    const TableSetSizes table = tableSetSizes(cx);
    m_wndTableSplitter->setSizes({table.tableColumn, table.curveColumn});

    const WaveSetSizes wave = waveSetSizes(cx, cy, m_nMagnifierWidth);
    if (wave.outerColumnsSet)
        m_wndWaveSplitter->setSizes({wave.leftColumn, wave.magnifier, wave.curveColumn});
    const int rulerWidth = std::max(wave.rulerColumn, 10);
    const int rulerHeight = std::max(wave.rulerRow, CRulerView::MinimumTimeRulerHeight());
    Pane(PaneSlot::CornerRuler)->setFixedSize(rulerWidth, rulerHeight);
    Pane(PaneSlot::DepthRuler)->setFixedWidth(rulerWidth);
    Pane(PaneSlot::TimeRuler)->setFixedHeight(rulerHeight);
    // The wave train builds its picture again for the new size (an open
    // under way rebuilds it anyway, and owns the document meanwhile).
    if (ShownSet() == PaneSet::WaveTrain && !workIsRunning()) m_doc.m_bTrainDirty = 1;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (OpenDropped(*event->mimeData())) event->acceptProposedAction();
}

// A dropped file opens like one chosen in the prompt (the first local file).
bool CMainFrame::OpenDropped(const QMimeData& dropped) {
    for (const QUrl& url : dropped.urls()) {
        if (!url.isLocalFile()) continue;
        OpenFile(toUtf8(url.toLocalFile()));
        return true;
    }
    return false;
}
