#pragma once
// The document's port on the window side: message boxes with the exact
// texts, questions, file prompts with the program's filters, the busy box,
// the window title and view refreshes. Calls made on a worker thread (long
// work under the busy box) are handed to the GUI thread and wait for it.
#include <QString>
#include <functional>
#include <string>

#include "document/document_port.h"

class CMainFrame;
class QWidget;

class QtDocumentPort : public DocumentPort {
public:
    // `window` parents the dialogs and receives the title.
    explicit QtDocumentPort(QWidget* window);

    // The main window whose state the document asks about and whose menus
    // and panel it sets; without one the answers are those of a window in
    // the wave-train mode.
    void AttachFrame(CMainFrame* frame) { m_frame = frame; }

    void showMessage(std::string_view text) override;
    void showCaptionedMessage(std::string_view text, std::string_view caption) override;
    PortAnswer ask(std::string_view text, PortButtons buttons) override;
    void progressBegin(std::string_view text) override;
    void progressEnd() override;
    std::string promptOpenFile(std::string_view filter) override;
    std::vector<std::string> promptOpenFiles(std::string_view filter) override;
    std::string promptSaveFile(std::string_view filter, std::string_view proposedName) override;
    std::string promptFolder(std::string_view title, const std::string& start) override;
    void setTitle(std::string_view title) override;
    void refreshViews() override;

    // The wave-train set's panes, when the frame has them installed.
    void initialUpdateAndDraw(PortView view) override;
    void redrawView(PortView view) override;
    void showTrainSection(int section, int point, float depth) override;
    WaveTrainGeometry waveTrainGeometry() override;
    void requestFullRedraw() override;
    void updateMagnifierPages() override;
    void updateSectionStatistics() override;
    // The curve view of the mode in use.
    void resetCurveCursor() override;
    void clearTubeSlopeSelection() override;
    void setCurveViewOffset(float pixels) override;

    int viewKind() override;
    bool analysisOutputShown() override;
    bool waveTrainLayoutShown() override;
    void checkStandardMenu(int command) override;
    void pileOpened(bool uniformDelay) override;
    void runCurveSmoothing() override;
    void refillSectionPanel(const SectionPanelData& data) override;
    void refillOutputForm() override;
    void selectStandardItem(int item) override;
    void invalidateOutputView() override;
    void showStatusText(std::string_view text) override;
    // The processing dialogs, modal over the window.
    bool runFilterDialog(CVeltorDoc& doc) override;
    bool runTimeDialog(CVeltorDoc& doc) override;
    void runSpeedRangeDialog(CVeltorDoc& doc) override;
    void runDisplaySettingsDialog(CVeltorDoc& doc) override;
    void runCurveAdjustDialog(CVeltorDoc& doc) override;
    void runTestParametersDialog(CVeltorDoc& doc) override;
    void showAllSectionsPopup() override;
    // Opens the file's folder in the desktop's file manager (the file itself
    // cannot be selected portably).
    void showFileInFolder(const std::string& path) override;
    // The desktop's default program for the file's type (xdg-open).
    bool openWithDesktop(const std::string& path) override;
    // The frame's recent-file list and menu.
    void addRecentFile(const std::string& path) override;
    bool exportWavePicture(const std::string& path, int section, int point) override;

    // Where a file prompt starts: the folder of the open pile, else the
    // folder last chosen in a prompt, else that of the newest recent file;
    // empty when none of them exists (the dialog's own default).
    QString promptFolder() const;

private:
    std::vector<std::string> promptOpen(std::string_view filter, bool many);

    QWidget* m_window;
    CMainFrame* m_frame = nullptr;
    int m_nProgressDepth = 0;
    QString m_lastFolder;  // folder of the file last chosen or bound
    class BusyDialog* m_ownBusy = nullptr;  // shown by progressBegin on the GUI thread
};

// Runs `call` on the GUI thread and waits for it (directly when already there).
void onGuiThread(const std::function<void()>& call);
