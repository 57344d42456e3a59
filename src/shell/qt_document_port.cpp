/*
 * Carries out the document's requests on the main window: messages, prompts, progress box, redraws
 * and state changes. Methods that touch existing panes pass a lambda to onGuiThread, which returns
 * only when the lambda has ended, so lambdas may fill the caller's locals by reference and the
 * method can return them at once. The processing dialogs, the picture export and the mode queries
 * run on the calling thread instead. Pane requests find their target through m_frame on each call
 * and do nothing without a frame. File prompts share m_lastFolder, and the progress calls share a
 * depth counter and one box, so each begin needs its end.
 */
#include "shell/qt_document_port.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>
#include <QUrl>

#include "dialogs/dialog_adjust.h"
#include "dialogs/dialog_view_dlg.h"
#include "dialogs/dlg_view_set.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/parameter_dialog.h"
#include "dialogs/speed_range_dialog.h"
#include "dialogs/time_dialog.h"
#include "document/veltor_doc.h"
#include "drawing/point_wave_export.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "print/print_out_form.h"
#include "print/print_view.h"
#include "shell/busy_dialog.h"
#include "shell/curve_panes.h"
#include "shell/file_commands.h"
#include "shell/file_dialog_details.h"
#include "shell/file_manager.h"
#include "shell/file_prompts.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/output_panes.h"
#include "shell/point_table_set.h"
#include "shell/veltor_app.h"
#include "views/analysis_view.h"
#include "views/chart_view.h"
#include "views/magnifier.h"
#include "views/rulers.h"
#include "views/section_form.h"
#include "views/wave_train_view.h"

// Tries three routes in turn. When callFromWork returns true the call counts as done. Without an
// application object, or on the application's own thread, the call runs directly; this route is
// essential, because a blocking queued call to the current thread would wait for itself forever,
// and methods here do nest, as initialUpdateAndDraw does with redrawView. A call from another
// thread is queued to the application object and blocks until it has run, so the GUI thread must
// not be waiting for that thread in a way that stops its event loop.
void onGuiThread(const std::function<void()>& call) {
    if (callFromWork(call)) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}

namespace {

QString productTitle() { return toQt(msg::kProductTitle); }

// A message or question must not hide behind the busy box.
void hideBusyBox() {
    // Touches a widget, so it belongs inside an onGuiThread call, as in the prompts below.
    if (BusyDialog* box = BusyDialog::current()) box->hide();
}

QStringList qtFilters(std::string_view filter) {
    QStringList out;
    for (const std::string& entry : dialogFilters(filter)) out << toQt(entry);
    return out;
}

// The extension a save prompt adds to a typed name without one: that of the
// filter's pattern when the filter offers exactly one ("*.CHP"), none where
// the user chooses among several kinds.
QString defaultSuffix(std::string_view filter) {
    const std::vector<std::string> entries = dialogFilters(filter);
    if (entries.size() != 1) return {};
    const QString entry = toQt(entries.front());
    // The suffix starts three characters after the opening bracket and ends before the closing
    // one. For "Data (*.CHP)", 12 characters long, open is 5, so mid(8, 3) gives "CHP".
    const qsizetype open = entry.lastIndexOf(QStringLiteral("(*."));
    if (open < 0 || !entry.endsWith(QLatin1Char(')'))) return {};
    const QString suffix = entry.mid(open + 3, entry.size() - open - 4);
    // "(*.*)" would yield "*", and "(*.a *.b)" would yield "a *.b"; neither is an extension that
    // can be appended to a name.
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char(' ')))
        return {};
    return suffix;
}

}  // namespace

// The window is borrowed, not owned. m_frame stays null until AttachFrame, which is why the
// methods test it before use.
QtDocumentPort::QtDocumentPort(QWidget* window) : m_window(window) {}

void QtDocumentPort::showMessage(std::string_view text) {
    showCaptionedMessage(text, msg::kProductTitle);
}

void QtDocumentPort::showCaptionedMessage(std::string_view text, std::string_view caption) {
    const QString body = toQt(text);
    const QString title = toQt(caption);
    onGuiThread([&] {
        hideBusyBox();
        QMessageBox::information(m_window, title, body, QMessageBox::Ok);
    });
}

PortAnswer QtDocumentPort::ask(std::string_view text, PortButtons buttons) {
    const QString body = toQt(text);
    PortAnswer answer = PortAnswer::Cancel;
    onGuiThread([&] {
        hideBusyBox();
        QMessageBox::StandardButtons offered = QMessageBox::Ok;
        switch (buttons) {
            case PortButtons::Ok:
                offered = QMessageBox::Ok;
                break;
            case PortButtons::YesNo:
            case PortButtons::YesNoDefaultNo:
                offered = QMessageBox::Yes | QMessageBox::No;
                break;
            case PortButtons::YesNoCancel:
            case PortButtons::YesNoCancelDefaultNo:
                offered = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
                break;
            case PortButtons::OkCancel:
                offered = QMessageBox::Ok | QMessageBox::Cancel;
                break;
        }
        // The two DefaultNo sets make No the preselected button, so pressing Enter does not
        // confirm. NoButton leaves the choice of default to Qt.
        const bool noFirst =
            buttons == PortButtons::YesNoDefaultNo || buttons == PortButtons::YesNoCancelDefaultNo;
        const QMessageBox::StandardButton chosen =
            QMessageBox::question(m_window, productTitle(), body, offered,
                                  noFirst ? QMessageBox::No : QMessageBox::NoButton);
        switch (chosen) {
            case QMessageBox::Ok:
                answer = PortAnswer::Ok;
                break;
            case QMessageBox::Yes:
                answer = PortAnswer::Yes;
                break;
            case QMessageBox::No:
                answer = PortAnswer::No;
                break;
            default:
                // Reached for Cancel and for any result not listed above. A yes/no question offers
                // no cancelling, so its caller gets No; the other sets report Cancel.
                answer = buttons == PortButtons::YesNo || buttons == PortButtons::YesNoDefaultNo
                             ? PortAnswer::No
                             : PortAnswer::Cancel;
        }
    });
    return answer;
}

// Work already under a busy box (runWithBusyBox) needs no second one; work on
// the GUI thread gets a box that shows until progressEnd().
void QtDocumentPort::progressBegin(std::string_view /*text*/) {
    onGuiThread([&] {
        // The depth is raised before anything else is tested, so a begin that shows no box is
        // still counted and its end stays matched. Two nested begins and their ends take the depth
        // through 1, 2, 1, 0: the first begin creates the box and only the last end removes it.
        if (m_nProgressDepth++ > 0 || BusyDialog::current()) return;
        m_ownBusy = new BusyDialog(m_window);
        m_ownBusy->setModal(false);
        m_ownBusy->show();
        // The caller goes on working on this thread without returning to the event loop, so the
        // box gets its first paint here. User input is held back, or a click could start another
        // command in the middle of the work.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void QtDocumentPort::progressEnd() {
    onGuiThread([&] {
        // The test keeps an end without a begin from taking the depth below zero, which would make
        // a later nested begin look like the first.
        if (m_nProgressDepth > 0) --m_nProgressDepth;
        // m_ownBusy is null when the begin found another box already showing; that box belongs to
        // other code and is left alone.
        if (m_nProgressDepth > 0 || !m_ownBusy) return;
        m_ownBusy->finish();
        delete m_ownBusy;
        m_ownBusy = nullptr;
    });
}

QString QtDocumentPort::promptFolder() const {
    QStringList candidates;
    if (m_frame) {
        const CVeltorDoc& doc = m_frame->Doc();
        // A document without a current section or a saved path has no folder to offer. A bare name
        // would be resolved against the process's working directory and give a misleading start
        // folder.
        if (doc.m_nCurSection != -1 && doc.m_strFilePath != msg::kUntitled)
            candidates << QFileInfo(toQt(doc.m_strFilePath)).absolutePath();
    }
    candidates << m_lastFolder;
    if (const FileCommands* files = m_frame ? FindFileCommands(*m_frame) : nullptr)
        for (const std::string& recent : files->Recent().Entries())
            candidates << QFileInfo(toQt(recent)).absolutePath();
    // The first candidate that exists wins, so a deleted folder or an unmounted drive falls
    // through to the next one.
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return {};
}

// An empty string means that the user cancelled.
std::string QtDocumentPort::promptOpenFile(std::string_view filter) {
    std::vector<std::string> chosen = promptOpen(filter, false);
    return chosen.empty() ? std::string() : chosen.front();
}

std::vector<std::string> QtDocumentPort::promptOpenFiles(std::string_view filter) {
    return promptOpen(filter, true);
}

// Serves both open prompts; `many` only decides whether several files can be selected. The paths
// come back as UTF-8, and the list is empty after a cancel.
std::vector<std::string> QtDocumentPort::promptOpen(std::string_view filter, bool many) {
    std::vector<std::string> chosen;
    onGuiThread([&] {
        hideBusyBox();
        QFileDialog dialog(m_window, toQt(msg::kPromptOpenTitle));
        writeDetailsInChinese(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setNameFilters(qtFilters(filter));
        const QString folder = promptFolder();
        if (!folder.isEmpty()) dialog.setDirectory(folder);
        if (dialog.exec() != QDialog::Accepted) return;
        for (const QString& file : dialog.selectedFiles()) chosen.push_back(toUtf8(file));
        // Reached only after an accepted choice, so browsing elsewhere and cancelling leaves the
        // remembered folder as it was.
        if (!chosen.empty()) m_lastFolder = dialog.directory().absolutePath();
    });
    return chosen;
}

std::string QtDocumentPort::promptSaveFile(std::string_view filter, std::string_view proposedName) {
    std::string chosen;
    onGuiThread([&] {
        hideBusyBox();
        QFileDialog dialog(m_window, toQt(msg::kPromptSaveAsTitle));
        writeDetailsInChinese(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(qtFilters(filter));
        // With a filter offering just "*.CHP", typing "pile1" returns a path ending in
        // "pile1.CHP".
        dialog.setDefaultSuffix(defaultSuffix(filter));
        // A bare proposed name is offered in the folder an open would start in.
        const QString proposed = toQt(proposedName);
        const QString folder = promptFolder();
        // A proposed name with a slash brings its own path, so the start folder is not imposed on
        // it.
        if (!proposed.contains(QLatin1Char('/')) && !folder.isEmpty()) dialog.setDirectory(folder);
        dialog.selectFile(proposed);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = toUtf8(dialog.selectedFiles().front());
            m_lastFolder = dialog.directory().absolutePath();
        }
    });
    return chosen;
}

// Returns an empty string on cancel. The chosen folder is not stored in m_lastFolder, so the file
// prompts keep their own starting place.
std::string QtDocumentPort::promptFolder(std::string_view title, const std::string& start) {
    std::string chosen;
    onGuiThread([&] {
        hideBusyBox();
        // When a modal dialog asks for the folder, the prompt must belong to that dialog; as a
        // child of the main window it could open behind it.
        QWidget* owner =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_window;
        QFileDialog dialog(owner, toQt(title), toQt(start));
        writeDetailsInChinese(dialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = toUtf8(dialog.selectedFiles().front());
    });
    return chosen;
}

void QtDocumentPort::setTitle(std::string_view title) {
    const QString text = toQt(title);
    onGuiThread([&] {
        if (m_window) m_window->setWindowTitle(text);
    });
}

void QtDocumentPort::refreshViews() {
    onGuiThread([&] {
        if (m_frame) m_frame->RefreshFromDocument();
    });
}

// Panes outside the wave-train set repaint from the document on their next
// paint; the wave train draws at once.
void QtDocumentPort::initialUpdateAndDraw(PortView view) {
    onGuiThread([&] {
        WaveTrainSet* set = m_frame ? FindWaveTrainSet(*m_frame) : nullptr;
        CChartView* table = m_frame ? FindPointTable(*m_frame) : nullptr;
        if (view == PortView::WaveTrain && set && set->view)
            set->view->Refresh();
        else if (view == PortView::PointTable && table)
            table->OnInitialUpdate();
        // A wave train that exists was already brought up to date by Refresh, so a second draw is
        // skipped. Other views still need the redraw request, and the point table gets its refill
        // there after OnInitialUpdate.
        if (view != PortView::WaveTrain || !set || !set->view) redrawView(view);
    });
}

// The opened pile's current section and point: the train refits to it and
// scrolls the point into view when zoomed.
void QtDocumentPort::showTrainSection(int /*section*/, int /*point*/, float /*depth*/) {
    onGuiThread([&] {
        WaveTrainSet* set = m_frame ? FindWaveTrainSet(*m_frame) : nullptr;
        if (!set || !set->view) return;
        // The refit comes first because the scale it settles decides where the current point lies.
        set->view->Refresh();
        set->view->EnsureCurrentPointVisible();
    });
}

// The wave-train set's panes are tested one by one, since the set or a member may be null. The
// frame's slots are used without a test, so the frame must hold a widget in each slot named here.
void QtDocumentPort::redrawView(PortView view) {
    onGuiThread([&] {
        if (!m_frame) return;
        WaveTrainSet* set = FindWaveTrainSet(*m_frame);
        switch (view) {
            case PortView::WaveTrain:
                // The document marks its data changed before asking.
                if (set && set->view) set->view->Redraw(m_frame->Doc().m_bTrainDirty != 0);
                break;
            case PortView::Rulers:
                if (set && set->timeRuler) set->timeRuler->update();
                if (set && set->depthRuler) set->depthRuler->update();
                break;
            case PortView::Magnifier:
                if (set && set->magnifier) set->magnifier->update();
                break;
            case PortView::Curves:
                // Both modes' curve panes are asked, without checking which is shown: Qt ignores
                // update() on a widget that is not visible.
                m_frame->Pane(PaneSlot::WaveCurve)->update();
                m_frame->Pane(PaneSlot::TableCurve)->update();
                break;
            case PortView::PointTable:
                // The table keeps its rows: it refills from the document.
                if (CChartView* table = FindPointTable(*m_frame))
                    table->Refill();
                else
                    m_frame->Pane(PaneSlot::ChartView)->update();
                break;
            case PortView::Output:
                m_frame->Pane(PaneSlot::PrintView)->update();
                break;
        }
    });
}

WaveTrainGeometry QtDocumentPort::waveTrainGeometry() {
    WaveTrainGeometry geometry;
    // One GUI call reads all three values, so they describe the same layout; separate calls could
    // straddle a resize or a scroll. Without a wave-train view the caller gets the structure's
    // initial values.
    onGuiThread([&] {
        WaveTrainSet* set = m_frame ? FindWaveTrainSet(*m_frame) : nullptr;
        if (!set || !set->view) return;
        geometry.fittedDepthScale = set->view->FittedDepthScale();
        geometry.scrollY = set->view->verticalScrollBar()->value();
        geometry.clientHeight = set->view->viewport()->height();
    });
    return geometry;
}

void QtDocumentPort::requestFullRedraw() {
    onGuiThread([&] {
        if (m_frame) m_frame->update();
    });
}

void QtDocumentPort::updateMagnifierPages() {
    onGuiThread([&] {
        WaveTrainSet* set = m_frame ? FindWaveTrainSet(*m_frame) : nullptr;
        if (set && set->magnifier) set->magnifier->UpdatePageButtons();
    });
}

void QtDocumentPort::updateSectionStatistics() {
    onGuiThread([&] {
        if (WaveTrainSet* set = m_frame ? FindWaveTrainSet(*m_frame) : nullptr)
            set->UpdateSectionStatistics();
    });
}

namespace {

// Null when there is no frame, no installed curve panes or no active view; the callers then leave
// the request without effect.
CAnalysisView* activeCurveView(const CMainFrame* frame) {
    const CurvePanes* panes = frame ? FindCurvePanes(*frame) : nullptr;
    return panes ? panes->ActiveView() : nullptr;
}

}  // namespace

void QtDocumentPort::resetCurveCursor() {
    onGuiThread([&] {
        if (CAnalysisView* view = activeCurveView(m_frame)) view->ResetCursor();
    });
}

void QtDocumentPort::clearTubeSlopeSelection() {
    onGuiThread([&] {
        if (CAnalysisView* view = activeCurveView(m_frame)) view->ClearTubeSlopeSelection();
    });
}

// Runs on the calling thread and hands this port to the writer, so what the writer asks of the
// window still goes through the methods here. False without a frame.
bool QtDocumentPort::exportWavePicture(const std::string& path, int section, int point) {
    return m_frame && WritePointWavePicture(m_frame->Doc(), path, section, point, *this);
}

void QtDocumentPort::setCurveViewOffset(float pixels) {
    onGuiThread([&] {
        if (CAnalysisView* view = activeCurveView(m_frame)) view->SetVerticalOffset(pixels);
    });
}

// The mode values live in the application object; the document may ask
// from the worker thread, where reading them is safe because the window
// does not change modes while work runs under the busy box.
int QtDocumentPort::viewKind() { return theApp.m_nViewKind; }

bool QtDocumentPort::analysisOutputShown() { return theApp.m_bAnalysisOutput != 0; }

// The view kind alone does not settle this: it is a separate value from the output flag, so kind 0
// can stand while the analysis output is shown.
bool QtDocumentPort::waveTrainLayoutShown() {
    return !theApp.m_bAnalysisOutput && theApp.m_nViewKind == 0;
}

void QtDocumentPort::checkStandardMenu(int command) {
    onGuiThread([&] {
        if (m_frame) m_frame->CheckStandard(command);
    });
}

void QtDocumentPort::pileOpened(bool uniformDelay) {
    onGuiThread([&] {
        // Both values change on the GUI thread, so code running there does not see them change
        // midway. The count rises with each call, also when the same pile is opened again.
        theApp.m_bUniformDelay = uniformDelay;
        theApp.m_nOpenedFiles += 1;
    });
}

void QtDocumentPort::addRecentFile(const std::string& path) {
    onGuiThread([&] {
        // Remembered even without a frame, so the next prompt can start beside this file.
        m_lastFolder = QFileInfo(toQt(path)).absolutePath();
        if (FileCommands* files = m_frame ? FindFileCommands(*m_frame) : nullptr)
            files->AddRecentFile(path);
    });
}

void QtDocumentPort::runCurveSmoothing() {
    onGuiThread([&] {
        if (m_frame) m_frame->OnCurveSmooth();
    });
}

void QtDocumentPort::refillSectionPanel(const SectionPanelData& data) {
    onGuiThread([&] {
        if (m_frame) m_frame->SectionForm()->Refill(data);
    });
}

void QtDocumentPort::refillOutputForm() {
    onGuiThread([&] {
        if (CPrintOutForm* form = m_frame ? FindOutputForm(*m_frame) : nullptr) {
            form->OnInitialUpdate();
            // Set after the form has been filled, so the flag does not announce a form that is
            // still empty; without a form it keeps its value.
            theApp.m_bOutputFormReady = true;
        }
    });
}

void QtDocumentPort::selectStandardItem(int item) {
    onGuiThread([&] {
        if (CPrintOutForm* form = m_frame ? FindOutputForm(*m_frame) : nullptr)
            form->SelectStandardItem(item);
    });
}

void QtDocumentPort::invalidateOutputView() {
    onGuiThread([&] {
        if (CPrintView* view = m_frame ? FindPrintView(*m_frame) : nullptr) {
            // The mark goes first because update() only schedules a paint, and that paint has to
            // find it.
            view->SetClearPending();
            // A scroll area shows its contents on the viewport, so the viewport is what must be
            // repainted.
            view->viewport()->update();
        }
    });
}

void QtDocumentPort::showStatusText(std::string_view text) {
    const QString shown = toQt(text);
    onGuiThread([&] {
        auto* window = qobject_cast<QMainWindow*>(m_window);
        // Without a timeout the text stays until another message replaces or clears it. A window
        // that is not a QMainWindow drops the text.
        if (window) window->statusBar()->showMessage(shown);
    });
}

void QtDocumentPort::showFileInFolder(const std::string& path) {
    const QString file = toQt(path);
    onGuiThread([&] { ShowFileInFolder(file); });
}

// This and the other processing dialogs are built directly on the calling thread, without
// onGuiThread, so call them from the GUI thread: Qt widgets may be used only there. True means the
// dialog was accepted.
bool QtDocumentPort::runFilterDialog(CVeltorDoc& doc) {
    CDlgFilter dialog(doc, m_window);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDocumentPort::runTimeDialog(CVeltorDoc& doc) {
    CDlgTime dialog(doc, m_window);
    return dialog.exec() == QDialog::Accepted;
}

// The dialog's result is dropped, so the caller cannot tell OK from cancel.
void QtDocumentPort::runSpeedRangeDialog(CVeltorDoc& doc) {
    CDlgSetSpeedRange dialog(doc, m_window);
    dialog.exec();
}

bool QtDocumentPort::openWithDesktop(const std::string& path) {
    bool opened = false;
    // fromLocalFile keeps characters such as "#" part of the file name, where parsing the path as
    // a URL would cut it there. True means the desktop took the request, not that the program has
    // loaded the file.
    onGuiThread([&] { opened = QDesktopServices::openUrl(QUrl::fromLocalFile(toQt(path))); });
    return opened;
}

void QtDocumentPort::runDisplaySettingsDialog(CVeltorDoc& doc) {
    CDlgViewSet dialog(doc, m_window);
    dialog.exec();
}

void QtDocumentPort::runCurveAdjustDialog(CVeltorDoc& doc) {
    CDialogAdjust dialog(doc, doc.m_header, m_window);
    dialog.exec();
}

void QtDocumentPort::runTestParametersDialog(CVeltorDoc& doc) {
    Parameter dialog(doc, m_window);
    dialog.exec();
}

void QtDocumentPort::showAllSectionsPopup() {
    // This request brings no document of its own, so it depends on the frame's.
    if (!m_frame) return;
    CDialogViewDlg dialog(m_frame->Doc(), m_window);
    dialog.exec();
}
