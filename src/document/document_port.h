#pragma once
// The document's one way to reach the window side: messages, questions,
// progress, prompts and view refreshes. The GUI implements it; the default
// does nothing and answers "no", so the core runs headless; tests record.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The first button is the default (taken by Enter) but in the DefaultNo
// sets, whose default is 否: the answer that keeps what the user did.
enum class PortButtons { Ok, YesNo, YesNoCancel, OkCancel, YesNoDefaultNo, YesNoCancelDefaultNo };
enum class PortAnswer { Ok, Cancel, Yes, No };

// Views the document asks to update.
enum class PortView { WaveTrain, Curves, PointTable, Magnifier, Output, Rulers };

class CVeltorDoc;

// What the wave-train view knows of its own geometry.
struct WaveTrainGeometry {
    float fittedDepthScale = 0.0f;  // depth scale fitted at its last initial update
    int scrollY = 0;                // vertical scroll position, px
    int clientHeight = 0;           // px
};

// What the document writes into the section panel and its tube map.
struct SectionPanelData {
    int sectionTextLimit = 3;          // characters of the section combo: 4 in the CT layout
    std::string sectionText;           // section combo "剖面号" (its list is emptied)
    std::string spacingText;           // "跨距(mm)"
    std::string pileNoText;            // "桩号"
    std::string testDepthText;         // "测试深度(m)"
    std::string depthCorrectionText;   // "深度修正(m)"
    std::optional<int> measureMode;    // -2, 0, 1 or -1; none leaves the panel's value
    int azimuth = 0;                   // degrees, handed to the tube map
    int tubeCount = 0;                 // tube map; at most 1 draws 2 tubes
    // Tube pair lit on the map: the flag index first + second * (second - 1) / 2
    // of a cross-hole pile, or the section slot of a CT pile; -1 none.
    int highlightFlag = -1;
    int ctSlot = -1;
};

class DocumentPort {
public:
    virtual ~DocumentPort() = default;

    // A modal message box with a fixed text (see platform/messages.h).
    virtual void showMessage(std::string_view /*text*/) {}
    // The same with a caption of its own; the default drops the caption.
    virtual void showCaptionedMessage(std::string_view text, std::string_view /*caption*/) {
        showMessage(text);
    }
    // A modal question; the default answers "no" (or "cancel" where only
    // OK/Cancel is offered).
    virtual PortAnswer ask(std::string_view /*text*/, PortButtons buttons) {
        return buttons == PortButtons::OkCancel ? PortAnswer::Cancel : PortAnswer::No;
    }

    // The busy window around long work; `text` is its caption.
    virtual void progressBegin(std::string_view /*text*/) {}
    virtual void progressEnd() {}

    // A file prompt; an empty result means the user cancelled.
    virtual std::string promptOpenFile(std::string_view /*filter*/) { return {}; }
    virtual std::vector<std::string> promptOpenFiles(std::string_view /*filter*/) { return {}; }
    virtual std::string promptSaveFile(std::string_view /*filter*/,
                                       std::string_view /*proposedName*/) {
        return {};
    }

    // A folder prompt titled `title`, opening on `start`; empty when cancelled.
    virtual std::string promptFolder(std::string_view /*title*/, const std::string& /*start*/) {
        return {};
    }

    // The main window's title text.
    virtual void setTitle(std::string_view /*title*/) {}

    // Every view of the document redraws from the document.
    virtual void refreshViews() {}

    // --- section views and panels ---

    // Runs the view's initial update (fitting its scales), then draws it.
    virtual void initialUpdateAndDraw(PortView /*view*/) {}
    // Draws the view at once, without a new initial update.
    virtual void redrawView(PortView /*view*/) {}
    // The curve view of the view set in use: its six cursor and readout values
    // become 0.
    virtual void resetCurveCursor() {}
    // The curve view forgets its tube-inclination selection (the flag and the
    // two chosen points).
    virtual void clearTubeSlopeSelection() {}
    // Vertical offset of the curve view, px.
    virtual void setCurveViewOffset(float /*pixels*/) {}
    // Refills the section panel and its tube map, then repaints the map.
    virtual void refillSectionPanel(const SectionPanelData& /*data*/) {}
    // The modal all-sections popup.
    virtual void showAllSectionsPopup() {}

    // --- output form and output view ---

    // Refills every control of the output form from the document.
    virtual void refillOutputForm() {}
    // Selects item 0..9 of the output form's standard list.
    virtual void selectStandardItem(int /*item*/) {}
    // Enables or disables the output form's test-depth and depth-correction
    // edits and its button "提升误差修正" ("撤销修正" stays disabled).
    virtual void enableDepthEdits(bool /*enable*/) {}
    // The output view recomputes its page on the next draw and repaints.
    virtual void invalidateOutputView() {}

    // --- opening a pile and selecting a standard ---

    // Checks the menu item of a standard's command and unchecks the other
    // standards' items.
    virtual void checkStandardMenu(int /*command*/) {}
    // The wave-train view, when it is ready, shows this section and point,
    // scrolled to the point's transmitter depth (m).
    virtual void showTrainSection(int /*section*/, int /*point*/, float /*depth*/) {}
    // The application counts one more opened file and takes the pile's
    // uniform-delay flag (every section's delays within 1 us).
    virtual void pileOpened(bool /*uniformDelay*/) {}
    // Runs the main window's curve-smoothing command (it switches smoothing on).
    virtual void runCurveSmoothing() {}

    // --- saving, single waves and wave pictures ---

    // The recent-file list takes the path at its top.
    virtual void addRecentFile(const std::string& /*path*/) {}
    // Shows the file selected in the desktop's file manager.
    virtual void showFileInFolder(const std::string& /*path*/) {}
    // Opens the file in the desktop's default program for its type (a
    // written workbook in the spreadsheet program); false when none opened.
    virtual bool openWithDesktop(const std::string& /*path*/) { return false; }
    // Draws the picture of point `point` of section `section` and writes it
    // as a 1-bit BMP at `path`; false (after its own message) when the point
    // holds no data.
    virtual bool exportWavePicture(const std::string& /*path*/, int /*section*/, int /*point*/) {
        return false;
    }

    // --- application and main-window state the commands read ---

    // Pane set of the normal modes: 0 wave train, 1 data table.
    virtual int viewKind() { return 0; }
    // The analysis-output pages are shown.
    virtual bool analysisOutputShown() { return false; }
    // The main window shows the wave-train layout.
    virtual bool waveTrainLayoutShown() { return false; }
    virtual WaveTrainGeometry waveTrainGeometry() { return {}; }
    // The main window redraws everything on its next paint.
    virtual void requestFullRedraw() {}
    // The magnifier's page buttons follow the wave train's scroll and zoom.
    virtual void updateMagnifierPages() {}
    // The section panel's velocity and amplitude statistics and readouts.
    virtual void updateSectionStatistics() {}
    // The status bar's first pane shows the text.
    virtual void showStatusText(std::string_view /*text*/) {}

    // --- processing and settings dialogs (modal; each edits the document in
    //     place while open) ---

    // Digital filter: re-filters the waves as its values change. True: OK.
    virtual bool runFilterDialog(CVeltorDoc& /*doc*/) { return false; }
    // Time correction of the current section, applied while open. True: OK.
    virtual bool runTimeDialog(CVeltorDoc& /*doc*/) { return false; }
    virtual void runSpeedRangeDialog(CVeltorDoc& /*doc*/) {}
    // Display settings; Cancel puts them back.
    virtual void runDisplaySettingsDialog(CVeltorDoc& /*doc*/) {}
    // Per-section curve ranges of the pile header.
    virtual void runCurveAdjustDialog(CVeltorDoc& /*doc*/) {}
    // Read-only test parameters.
    virtual void runTestParametersDialog(CVeltorDoc& /*doc*/) {}
};

// The port used where nobody listens (headless runs, batch loaders).
DocumentPort& silentPort();
