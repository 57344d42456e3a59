#pragma once
// A DocumentPort for tests: records every message, question and progress
// call, and answers questions from a script given in advance.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document_port.h"
#include "platform/numbers.h"

class RecordingPort : public DocumentPort {
public:
    // Answers handed out to ask() in order; when the script runs out, ask()
    // answers like the silent port.
    std::deque<PortAnswer> answers;
    // Consulted before the script: an answer for the questions it knows.
    std::function<std::optional<PortAnswer>(std::string_view)> answerFor;
    std::deque<std::string> filePrompts;  // results of the prompt calls
    std::deque<std::vector<std::string>> fileListPrompts;  // results of promptOpenFiles
    std::vector<std::string> fileListFilters;              // filters promptOpenFiles was given

    std::vector<std::string> messages;   // showMessage texts
    std::vector<std::string> captions;   // captions of showCaptionedMessage, in order
    std::vector<std::string> questions;  // ask texts
    std::vector<std::pair<std::string, std::string>> savePrompts;  // filter, proposed name
    std::vector<std::string> progress;   // "begin:<text>" and "end"
    int refreshCount = 0;
    std::string title;

    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void showCaptionedMessage(std::string_view text, std::string_view caption) override {
        messages.emplace_back(text);
        captions.emplace_back(caption);
    }
    std::vector<PortButtons> questionButtons;  // the buttons of each ask, in order
    PortAnswer ask(std::string_view text, PortButtons buttons) override {
        questions.emplace_back(text);
        questionButtons.push_back(buttons);
        if (answerFor)
            if (const std::optional<PortAnswer> known = answerFor(text)) return *known;
        if (answers.empty()) return DocumentPort::ask(text, buttons);
        const PortAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void progressBegin(std::string_view text) override {
        progress.push_back("begin:" + std::string(text));
    }
    void progressEnd() override { progress.emplace_back("end"); }
    std::string promptOpenFile(std::string_view) override { return nextPrompt(); }
    std::vector<std::string> promptOpenFiles(std::string_view filter) override {
        fileListFilters.emplace_back(filter);
        if (fileListPrompts.empty()) return {};
        std::vector<std::string> next = fileListPrompts.front();
        fileListPrompts.pop_front();
        return next;
    }
    std::string promptSaveFile(std::string_view filter, std::string_view proposedName) override {
        savePrompts.emplace_back(filter, proposedName);
        return nextPrompt();
    }
    std::vector<std::string> folderPrompts;  // "<title>|<start>" of every folder prompt
    std::string promptFolder(std::string_view title, const std::string& start) override {
        folderPrompts.push_back(std::string(title) + "|" + start);
        return nextPrompt();
    }
    void setTitle(std::string_view text) override { title = text; }
    void refreshViews() override { ++refreshCount; }

    // Views, panels and the output form: one line per call, e.g.
    // "initialUpdateAndDraw:Curves", "refillOutputForm", "selectStandardItem:4".
    std::vector<std::string> viewCalls;
    std::vector<SectionPanelData> panels;  // every section-panel refill

    void initialUpdateAndDraw(PortView view) override {
        record("initialUpdateAndDraw", viewName(view));
    }
    void redrawView(PortView view) override { record("redrawView", viewName(view)); }
    void resetCurveCursor() override { viewCalls.emplace_back("resetCurveCursor"); }
    void clearTubeSlopeSelection() override { viewCalls.emplace_back("clearTubeSlopeSelection"); }
    void setCurveViewOffset(float pixels) override {
        record("setCurveViewOffset", platform::formatC("%g", pixels));
    }
    void refillSectionPanel(const SectionPanelData& data) override { panels.push_back(data); }
    void showAllSectionsPopup() override { viewCalls.emplace_back("showAllSectionsPopup"); }
    void refillOutputForm() override { viewCalls.emplace_back("refillOutputForm"); }
    void selectStandardItem(int item) override {
        record("selectStandardItem", std::to_string(item));
    }
    void enableDepthEdits(bool enable) override { record("enableDepthEdits", enable ? "1" : "0"); }
    void invalidateOutputView() override { viewCalls.emplace_back("invalidateOutputView"); }

    // Opening and standards: "checkStandardMenu:32817", "showTrainSection:0:0:10",
    // "pileOpened:1", "runCurveSmoothing".
    void checkStandardMenu(int command) override {
        record("checkStandardMenu", std::to_string(command));
    }
    void showTrainSection(int section, int point, float depth) override {
        record("showTrainSection", std::to_string(section) + ":" + std::to_string(point) + ":" +
                                       platform::formatC("%g", depth));
    }
    void pileOpened(bool uniformDelay) override { record("pileOpened", uniformDelay ? "1" : "0"); }
    void runCurveSmoothing() override { viewCalls.emplace_back("runCurveSmoothing"); }

    // Saving and single waves: "showFileInFolder:<path>",
    // "exportWavePicture:<path>:<section>:<point>" (answered by pictureWritten).
    bool pictureWritten = true;
    std::vector<std::string> recentFiles;  // addRecentFile paths, in order
    void addRecentFile(const std::string& path) override { recentFiles.push_back(path); }
    void showFileInFolder(const std::string& path) override { record("showFileInFolder", path); }
    // Files handed to the desktop, in order; the answer is desktopOpens.
    bool desktopOpens = true;
    std::vector<std::string> openedFiles;
    bool openWithDesktop(const std::string& path) override {
        openedFiles.push_back(path);
        return desktopOpens;
    }
    bool exportWavePicture(const std::string& path, int section, int point) override {
        record("exportWavePicture",
               path + ":" + std::to_string(section) + ":" + std::to_string(point));
        return pictureWritten;
    }

    // Main-window state the commands read, and the dialogs: each dialog call
    // is recorded ("runFilterDialog") and runs its hook, if set, whose result
    // stands for OK (true) or Cancel.
    int viewKindValue = 0;
    bool analysisOutput = false;
    bool waveTrainLayout = true;
    WaveTrainGeometry trainGeometry;
    std::function<bool(CVeltorDoc&)> filterDialog;
    std::function<bool(CVeltorDoc&)> timeDialog;
    std::function<bool(CVeltorDoc&)> settingsDialog;  // any of the other four

    int viewKind() override { return viewKindValue; }
    bool analysisOutputShown() override { return analysisOutput; }
    bool waveTrainLayoutShown() override { return waveTrainLayout; }
    WaveTrainGeometry waveTrainGeometry() override { return trainGeometry; }
    void requestFullRedraw() override { viewCalls.emplace_back("requestFullRedraw"); }
    void updateMagnifierPages() override { viewCalls.emplace_back("updateMagnifierPages"); }
    void updateSectionStatistics() override { viewCalls.emplace_back("updateSectionStatistics"); }
    std::vector<std::string> statusTexts;  // showStatusText texts, in order
    void showStatusText(std::string_view text) override { statusTexts.emplace_back(text); }
    bool runFilterDialog(CVeltorDoc& doc) override {
        return runDialog("runFilterDialog", filterDialog, doc);
    }
    bool runTimeDialog(CVeltorDoc& doc) override {
        return runDialog("runTimeDialog", timeDialog, doc);
    }
    void runSpeedRangeDialog(CVeltorDoc& doc) override {
        runDialog("runSpeedRangeDialog", settingsDialog, doc);
    }
    void runDisplaySettingsDialog(CVeltorDoc& doc) override {
        runDialog("runDisplaySettingsDialog", settingsDialog, doc);
    }
    void runCurveAdjustDialog(CVeltorDoc& doc) override {
        runDialog("runCurveAdjustDialog", settingsDialog, doc);
    }
    void runTestParametersDialog(CVeltorDoc& doc) override {
        runDialog("runTestParametersDialog", settingsDialog, doc);
    }

private:
    void record(const char* call, const std::string& argument) {
        viewCalls.push_back(std::string(call) + ":" + argument);
    }
    static std::string viewName(PortView view) {
        switch (view) {
            case PortView::WaveTrain: return "WaveTrain";
            case PortView::Curves: return "Curves";
            case PortView::PointTable: return "PointTable";
            case PortView::Magnifier: return "Magnifier";
            case PortView::Output: return "Output";
            case PortView::Rulers: return "Rulers";
        }
        return "?";
    }
    bool runDialog(const char* call, const std::function<bool(CVeltorDoc&)>& hook,
                   CVeltorDoc& doc) {
        viewCalls.emplace_back(call);
        return hook ? hook(doc) : false;
    }
    std::string nextPrompt() {
        if (filePrompts.empty()) return {};
        std::string next = filePrompts.front();
        filePrompts.pop_front();
        return next;
    }
};
