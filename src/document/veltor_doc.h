#pragma once
// The one document of the application: the test of one pile (header, 18
// sections with their points, the selected judgement standard), the analysis
// copies of the output pages, the undo history, the print settings and every
// display and report setting kept between runs ("veltor.ini"). Views,
// dialogs and report code read and write its members directly for the time
// of one operation; it reaches the window side only through its port.
//
// The operations live in one source file per area (named in each block
// below); members come last, in their fixed order.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/speed_limits.h"
#include "document/file_standing.h"
#include "document/point_table_edit.h"
#include "document/stored_judgement.h"
#include "document/undo_stack.h"
#include "files/keyword_xiece_area.h"
#include "files/result_container.h"
#include "model/pile_header_record.h"
#include "model/print_settings.h"
#include "model/sam_list.h"
#include "model/self_define_head.h"
#include "platform/messages.h"

class CAlgorithm;
class DocumentPort;
struct SectionPanelData;

// A 32-bit RGB value, red in the low byte.
using Colour = std::uint32_t;
constexpr Colour RgbColour(unsigned red, unsigned green, unsigned blue) {
    return red | (green << 8) | (blue << 16);
}

// Sections that may be absent (null slots), such as the delay backups.
using OptionalSections = SectionSlots;

// The application's document writes the settings file; a private document of
// a popup reads it at construction like every document but never writes it,
// so its stale copy cannot replace what the main document holds.
enum class DocumentRole { Main, Private };

class PileSnapshot;

class CVeltorDoc {
public:
    // --- Lifetime (veltor_doc.cpp) ---

    // Builds the 36 sections and the standard object (index 3), reads the
    // settings file, then resets what every start resets (grey range, delay
    // backups) and takes the start-up copies of the filter and velocity values.
    explicit CVeltorDoc(DocumentRole role = DocumentRole::Main);
    CVeltorDoc(const CVeltorDoc&) = delete;
    CVeltorDoc& operator=(const CVeltorDoc&) = delete;
    // Frees the sections and copies, writes the settings file (main document
    // only; a failure is not said, the window being gone), then frees the
    // standard object and the copied point.
    ~CVeltorDoc();

    bool IsMainDocument() const { return m_role == DocumentRole::Main; }
    DocumentPort& Port() const { return *m_port; }
    // Where messages, questions, progress and refreshes go (the undo stack's
    // messages included); the silent port until the GUI sets its own.
    void SetPort(DocumentPort& port);

    // --- Settings file "veltor.ini" (settings_file.cpp) ---

    // Reads the persisted members from the settings file in the data folder
    // and makes sure its "TempBMP" folder exists. A missing, empty or
    // foreign-tagged file leaves the members as they are; a damaged one
    // leaves what was read before the damage and sets the defaults of the
    // damaged-file path. Never throws, never reports: a file that could not
    // be read is moved aside by the main document ("veltor.ini.damaged", or
    // "veltor.ini.damaged-2", … beside copies kept before), so the next save
    // does not destroy it, and TakeSettingsTrouble says so.
    void LoadSettings();
    // Writes the persisted members (temporary file, then rename). Private
    // documents write nothing. False when the file could not be written; the
    // first failure of a run is said through the port, with the file and why.
    bool SaveSettings() const;

    // --- Opening a pile (doc_open.cpp) ---

    // Makes the file the document's pile: its final extension and probed
    // kind choose the reader; the sections are prepared, judged with the
    // standard in use and then with the file's own, and graded; the views
    // follow. False after a message through the port (or silently when no
    // section is usable); the document, its flags and its undo history are
    // then as they were. A zip-packed result is taken as `members` says.
    bool OnOpenDocument(const std::string& path, PackedMembers members = PackedMembers::ExactlyTwo);
    // Prepares every present section of `sections` as opening does: measuring
    // geometry, fan check, depth order, tube delay, depth grid of the
    // header's pile length and point spacing, curves, point gains. Resets the
    // time corrections of `document` (may be null). A depth grid beyond the
    // limit leaves its section without the grid and is reported through the
    // document's port.
    static void RecomputeSections(CVeltorDoc* document, std::span<CSamList* const, kSectionCount> sections,
                                  PileHeaderRecord header);
    // Command 32885 "打开结果文件(&P)\tCtrl+P": prompts for a result file
    // (a zip-packed *.CHP is unpacked into a private folder) and opens it.
    void OnFileOpenResult();

    // --- Saving a pile (doc_save.cpp) ---

    // Writes the pile to `path`, the writer chosen by the final extension
    // (any case): .CHT a raw text with its companion, .CHS the result
    // container of the same name ending .CHP, .CHP/.CHZ/.CT the binary
    // format. A .CHP of a pile with marked oblique areas (m_polylines), with
    // an instrument model longer than the binary format holds, or with a fan
    // section, is written as the container, whose result text holds them
    // (the fan as measured), when that text can carry the pile (and its two
    // oblique sections), as is one whose pile values (a long pile type) only
    // that text keeps. Before a save that cannot keep marked areas or the
    // model the user is asked (`unkept`); No saves nothing. Pile values typed
    // into the output form, and the diameter always, that the file would not
    // give back (its format's writer and reader tell) are named first
    // (document/unkept_values.h): the result file, or the binary *.CHP
    // instead of the text, may be chosen, or the file without them (the pile
    // then stays modified); a changed diameter is never written. KeptByCaller
    // is the copy of the pile that reports and printing keep aside and
    // reopen: nobody is asked, two sections on one tube pair do not refuse
    // it, and every kind holds every point at its own depth, not the analysed
    // ranges alone (document/pile_snapshot.h puts back what it cannot carry);
    // a write that fails throws its error to that caller, unshown.
    // On success (also of the binary *.CHP chosen instead) the written state
    // becomes every point's reference (original wave and picks), the time
    // corrections return to 0, the modified flag is cleared and the path and
    // title follow. False after a message through the port, a No or the
    // result file chosen instead (its own save); the document is then exactly
    // as that left it.
    // Ask names what the file would not keep; AskEndingPile does so on a
    // road that ends the pile (closing, 新建, 打开), where no later question
    // comes; a copy kept aside by its caller asks nothing.
    enum class Unkept { Ask, AskEndingPile, KeptByCaller };
    bool OnSaveDocument(const std::string& path, Unkept unkept = Unkept::Ask);
    // True when the document may be closed or replaced: not modified, or the
    // user said No, or Yes and the chosen file was written.
    bool SaveModified();
    // Command 32856 "保存结果文件(&P)\tAlt+P".
    void OnFileSaveResult();
    // Command 32993 "保存CT图分析文件(&C)\tAlt+C": the CT analysis file beside
    // the open file; enabled (OnUpdateSaveCtpFile) while a CT pile is open.
    void OnSaveCtpFile();
    bool OnUpdateSaveCtpFile() const;
    // The pile differs from what its file holds: it changed in a way the
    // undo history does not hold, or the history stands at another
    // position than the one the file was opened or saved at (an undo after
    // a save, or a redo past it, mark the pile; returning clears the mark).
    bool IsModified() const {
        return m_bChangedOutsideHistory || m_undo.Position() != m_nSavedPosition;
    }
    // true: a change no undo step holds (it stays until the next save);
    // false: the pile now matches its file. Changes made through an undo
    // step need neither: closing the step marks them.
    void SetModifiedFlag(bool modified = true);
    FileStanding GetFileStanding() const { return {m_bChangedOutsideHistory, m_nSavedPosition}; }
    void SetFileStanding(const FileStanding& standing);

    // --- The file the pile is bound to (doc_quick_save.cpp) ---

    // Binds the pile to `path` (what a quick save writes) and puts the path
    // at the top of the recent-file list. The window calls it after each
    // open through it; the open-result and save-result commands call it too.
    void SetPathName(const std::string& path);
    // Command 57600 "新建", once SaveModified allowed it: the new document
    // is empty (EmptyDocument).
    void OnNewDocument();
    // The document ends with no pile: no section, bound to no file, not
    // modified, titled without a file name, and the views told.
    void EmptyDocument();
    // Command 57603 "快存(&S)\tCtrl+S": writes the pile over its file when
    // that file can be replaced; otherwise (no file bound, read-only or
    // gone) asks for a name with the instrument family's filters and binds
    // the pile to the file written. Enabled (OnUpdateFileSave) while a file
    // is open and m_bQuickSaveAllowed is set.
    void OnFileSave();
    bool OnUpdateFileSave() const;

    // --- Continuous printing (doc_batch_print.cpp) ---

    // Keeps the open pile aside for the time of a continuous print
    // (PileSnapshot). False, after its message, when the copy could not be
    // written; the run must not start. Until the restore, what opening a
    // file says is led by the file and whether it was printed or left out.
    bool SaveBeforeBatchPrint();
    // After the run: the kept pile comes back (or, with none kept, the
    // document is emptied); the run's files are forgotten.
    void RestoreAfterBatchPrint();
    // A pile is kept aside for the run under way.
    bool BatchPileKept() const;

    // --- Standard selection and critical values (doc_standard.cpp) ---

    // Selects the judgement standard `index` 1..10 (any other index is taken
    // as 3): header words, a fresh standard object (MakeStandard), the menu
    // check and the output list item (not during a print run), then the
    // critical values.
    void SetStandard(int index);
    // The standard object `index` as the user set it up: it leaves out the
    // velocities beyond the valid-velocity range (有效声速范围) in force.
    // Every standard the window or an output judges by comes from here.
    std::unique_ptr<CAlgorithm> MakeStandard(int index) const;
    // The ten standard commands: SetStandard, then RedrawActiveViews.
    void OnStandardDGJ08();
    void OnStandardJGJ106_2014();
    void OnStandardJTGF81();
    void OnStandardSJG09();
    void OnStandardTB10218();
    void OnStandardCECS21();
    void OnStandardDBJ15();
    void OnStandardDGJ32();
    void OnStandardJGJ106_2003();
    void OnStandardDBJ15Wall();
    // Every shown section judged by the one rule (JudgeSection): its critical
    // values in use and its classes.
    void ComputeCriticalValues();
    // Velocity critical value of section `index` of `sections` (18 records)
    // for views and reports; whole-pile standards give the mean over the
    // sections in output. 0 while no file is open. The section's stored
    // statistics (m_fVc) stay as they are.
    float GetSpeedCritical(const float* values, int count, CSamList* const* sections, int index,
                           int step);
    // Digital filter over the current section's working waves with the
    // document's filter switches and cut-offs (kHz); rebuilds its main
    // frequencies. Needs a current section.
    void FilterSection();
    // Every shown section filtered anew from its original waves, its time
    // correction applied again; the pile is marked modified.
    void FilterAllSections();
    // Repaint the views of the view set in use (UpdateActiveViews also
    // refits them and marks the views changed).
    void UpdateActiveViews();
    void RedrawActiveViews();

    // --- Wave editing commands (doc_wave_edit.cpp) ---

    // Command 32820 "数字滤波(&F)": records the filter values and the shown
    // sections as one undo step, then runs the filter dialog, which
    // re-filters while open; Cancel drops the step and keeps what it applied.
    void OnDigitalFilter();
    // Command 32846 "声时修正(&T)": the same around the time-correction dialog,
    // recording the shown sections and the current section's correction.
    void OnTimeCorrection();
    // Commands 32947 "撤销" and 32948 "重做", then the views follow.
    void OnEditUndo();
    void OnEditRedo();
    // Working waves of the current section (every shown section) from the
    // original waves.
    void RestoreSectionWaves();
    void RestoreAllWaves();
    // Samples spanned by the current section's time correction at the pile's
    // sample interval, truncated toward zero; 0 for a sample interval that
    // rounds to 0 ns.
    int TimeCorrectionSamples() const;
    // Shifts the waves of the current section's analysed points by its time
    // correction (picks from their references), then rebuilds its curves.
    void ApplyTimeCorrection();
    // Shifts one point's working wave `shift` samples towards the start
    // (negative: towards the end), filling with the zero line, and sets the
    // picks to their references minus the shift, within the wave. With
    // `keep` the result becomes the point's reference state.
    void ShiftPointWave(CSamNode* node, int shift, bool keep);
    // Command 32929 "延迟归一" on and off: every shown section's points are
    // re-based on the section's smallest delay (a backup copy is kept), and
    // put back from that backup.
    void NormalizeDelays();
    void RestoreDelays();
    // The first amplitude peak after the first arrival of the point at
    // `index` (clamped) becomes its first peak and reference.
    void PickFirstPeak(int index, CSamList* section);
    // Command 32788 "自动判读(&E)" (doc_auto_pick.cpp): picks the first
    // arrival, second pick and first peak of every point of the current
    // section automatically, as one undo step (the section and its time
    // correction). The working waves, which already carry the section's time
    // correction, become the points' original waves, the picks their
    // references, and the correction 0. Then the section's curves, critical
    // values in use and class curve, and the views. Refused with a message
    // while no file is open or spectra are shown.
    void OnAutoJudge();

    // --- Section and display commands (doc_display.cpp) ---

    void OnTestParameters();  // 32801 "检测参数状态"
    void OnDisplaySettings();  // 32803 "显示设置"
    bool OnUpdateDisplaySettings() const;  // enabled: wave-train layout, no analysis output
    // 32937 "设置声速判读范围": the range dialog, then the standard takes the range.
    void OnSetVelocityRange();
    // 32822 "切换剖面": the next shown section in circular order.
    void OnSwitchSection();
    // 32827 / 32828: doubles / halves the wave train's depth scale (10 .. 100).
    void OnZoomInArea();
    void OnZoomOutArea();
    void OnCurveAdjust();  // 32833 "曲线调整"
    // 32962 "声幅线跟声时线联动" and its check mark.
    void OnAmplitudeFollowsTime();
    bool OnUpdateAmplitudeFollowsTime() const;
    // 32963 "软件滤波" (always greyed; the check mark is the header's flag) and
    // 32965 "波形增强" with its check mark.
    void OnSoftwareFilter();
    bool OnUpdateSoftwareFilter() const;
    void OnWaveEnhance();
    bool OnUpdateWaveEnhance() const;
    // 32815: the all-sections popup.
    void OnDialogView();
    // Refills the section panel and its tube map from the current section;
    // false while no file is open.
    bool UpdateSectionPanel();
    // The analysis copies (header and sections) from the working data, each
    // shown copy with its curves, critical values and classes.
    void RebuildAnalysisSections();
    // Leaving analysis output: everything done there (the form's fields,
    // defect marks, critical values, undo and redo) stays in the working
    // data; the travel-time curve ranges and the shown flags go back to the
    // copies', the current section and point to those of entering.
    void MergeBackAnalysisSections();
    // Writes the settings file; false (after a message) when no page group
    // is chosen for printing.
    bool CheckPrintContent();
    // Output states and shown flags for entering (true) or leaving analysis
    // output.
    void SetSectionOutputFlags(bool entering);

    // --- The section panel's edits and the section choice (doc_section_edit.cpp) ---

    // The panel's contents for the current section, with the depth-correction
    // text checked against its first point; false while no file is open
    // (doc_display.cpp, beside UpdateSectionPanel).
    bool SectionPanelContents(SectionPanelData& panel) const;
    // "跨距(mm)" + Enter: the current section's spacing in mm, one undo step;
    // its analysed points' distances move by the change. A CT pile offers to
    // keep the horizontal distance of the tube pair's other two sections.
    // False (after a message) for a spacing that is no whole number of mm,
    // not above 0 or below the section's height difference.
    bool SetSectionSpacing(std::string_view millimetres);
    // "桩号" + Enter: the pile number, one undo step.
    void SetPileNumber(std::string_view text);
    // "剖面号" + Enter: "2-3" (CT: "2-3P", "2-3X", "3-2X") gives the current
    // section these tubes, one undo step; false after the format or
    // tube-number message. The panel is refilled either way.
    bool RenameSectionTubes(std::string_view text);
    // The section picked in the section choice becomes current and every
    // view follows, as the section switch does.
    void ChooseSection(int section);

    // --- Depth-grid corrections of every present section (doc_depth_grid.cpp) ---
    // Each is one undo step over the sections holding data and the header
    // fields it changes; the panel and the views follow.

    // "测试深度(m)" + Enter: the analysed span typed; the deepest point moves
    // to the current section's shallowest analysed depth plus it. False after
    // the message that refuses the text or the depth.
    bool OnEnterTestDepth(std::string_view text);
    // The deepest point moves to `depth` (0 < depth <= 500 m): points deeper
    // go, empty points fill down to it; every point is spaced anew from it.
    void SetTestDepth(float depth);
    // "深度修正(m)" + Enter: false (after the range message) for a correction
    // outside the pile's length either way; else m_strDepthCorr takes "%.2f"
    // of it inside the correction's undo step.
    bool OnEnterDepthCorrection(std::string_view text);
    // The recorded data move up (positive) or down by whole point steps;
    // false when nothing moved (no file, 0, out of range, a section left
    // without waves).
    bool SetDepthCorrection(float correction);
    // "提升误差修正": the empty points at both ends go and the rest are spread
    // evenly over the pile length.
    void OnLiftErrorCorrect();
    // "移距调整": the point spacing times (increase) or divided by 2^power
    // (power 1..3); never below 0.01 m.
    void ChangeShiftDistance(int power, bool increase);

    // --- Single-wave files and wave pictures (doc_single_wave.cpp) ---

    // Command 32806 "单波读取(&U)": the one point of a chosen file into the
    // copy slot m_pCopiedNode (m_bCanPaste set).
    void OnReadSingleWave();
    // Command 32808 "单波保存(&I)": the current point alone as a raw *.CHT.
    void OnSaveSingleWave();
    // Command 32781 "导出测点波形": the current point's wave as a BMP picture
    // (drawn by the window side through the port).
    void OnExportPointWaves();
    // Proposed file names: "12-12-10.50" for a single wave, "12—1-2—10.5" for
    // a wave picture (pile 12, tubes 1 and 2, depth 10.5 m).
    std::string ProposedSingleWaveName() const;
    std::string ProposedWavePictureName() const;

    // --- User-defined table heads (doc_heads.cpp) ---

    // Writes every saved head to "seldefhead.dat" in the data folder; false
    // after the message kSaveHeadsFailed (the heads stay in memory).
    bool SaveSelfDefineHeads();
    // Appends the heads of "seldefhead.dat" to m_savedHeads (the output form
    // empties the list first); a missing or damaged file adds what it holds
    // whole, silently.
    void LoadSelfDefineHeads();
    // The pile's header as the output form, the pages and the heads show it:
    // a tested length the pile holds none of is the current section's
    // worked out (ShownTestedLength); m_header itself keeps holding none.
    PileHeaderRecord ShownHeader() const;
    // Fills a head's values from a pile before it is previewed or exported:
    // value k becomes the catalogue value of caption k when that caption is
    // one of the fifteen, for k below the number of captions, of values and
    // 15; other values stay, none is appended. A pile that names no
    // instrument model takes `settingsModel`.
    static void FillSelfDefineHeadValues(std::vector<std::string>& values,
                                         const PileHeaderRecord& pile,
                                         const std::vector<std::string>& captions,
                                         std::string_view settingsModel);

    // --- Point table editing (doc_point_table.cpp) ---
    //
    // Each works on points of the current section. Those that change data
    // are one undo step recording that section; then the changed points'
    // curves, the PSD and the class of every changed point are computed
    // again, the pile is marked modified and the curve and table views
    // follow. Nothing happens (false or 0) while no file is open or for a
    // point outside the section.

    // The first arrival from a typed travel time T in us (a text that is no
    // number is refused with its message and keeps the point's time):
    // trunc((T - delay) / sample interval). A time outside the recorded
    // window (the delay to the last sample) is refused with a message naming
    // the window. False for a point without wave.
    bool TableEditTime(int point, std::string_view text);
    // The stored amplitude from a typed value in dB, with the first peak
    // where the wave reaches it (a text that is no number is refused as the
    // time is). False for a point without wave.
    bool TableEditAmplitude(int point, std::string_view text);
    // Picks of the wave pane. The arrival at `sample` (clamped into the
    // wave) takes the second pick along, the third too while wave
    // enhancement is off, and with the amplitude following the time the
    // first peak after it. The peak at `sample` becomes 0 outside the wave.
    // False for a point without wave.
    bool TablePickArrival(int point, int sample);
    bool TablePickPeak(int point, int sample);
    // Copies the points, in order, into the table's clipboard and drops what
    // the last paste or delete saved. Returns the number copied.
    int TableCopyPoints(std::span<const int> points);
    // Pastes the copied points onto `points` in order (at most as many as
    // were copied), each keeping its own depths. Returns the number pasted;
    // 0 (and no undo step) when nothing was copied.
    int TablePastePoints(std::span<const int> points);
    // Empties the points. Returns the number emptied.
    int TableDeletePoints(std::span<const int> points);
    // Puts back the points the last paste or delete replaced while they
    // still belong to the current section, range and pile; records no undo
    // step of its own (the paste or delete recorded the section). Returns
    // the number put back.
    int TableUndoPaste();
    // The number of points TableUndoPaste would put back now.
    int TableSavedCount() const;
    // Corrects the rows to the section's means: a marked velocity cell
    // gives the travel time distance / meanSpeed (none while the mean is
    // not positive), a marked amplitude cell the amplitude meanAmp; a point
    // without a picked arrival stays as it is. With a manual critical value
    // not below its mean, refused with a message.
    bool TableCorrectAbnormal(std::span<const TableCorrection> rows, float meanSpeed,
                              float meanAmp);

    // --- Members, in their fixed order ---

    // Wave-train display (persisted unless noted).
    bool m_bShowProgress = true;  // false: opening ends its progress window at once; not stored
    // false: opening tells nothing of what its readers dropped (a report run
    // that took the file whole has judged that already); not stored
    bool m_bTellOpenWarnings = true;
    int m_nCurvePos = 1;  // current curve at 1 top "上端", 2 middle "中端", 3 bottom "下端"
    int m_nHighlightSpan = 200;  // highlighted interval of the wave train, px, 50..300
    int m_nCurveSign = 1;        // -1 draws the waves inverted ("曲线反相")
    int m_bShowCurWave = 1;      // "当前波形"
    int m_bShowTimeLine = 1;     // first-arrival line over the wave train ("声时曲线")
    int m_bShowAmpLine = 0;      // amplitude line over the wave train ("声幅曲线")
    int m_bShowWaveform = 1;     // 1 waveforms ("波形图"), 0 spectra ("频谱图")
    int m_bCurveSmooth = 0;      // "曲线平滑"; copied into the pile header on saving
    int m_bAmpFollowsTime = 1;   // the amplitude pick moves with the first-arrival pick
    int m_nSpectrumRefine = 1;   // spectrum refinement, a power of two 1..32
    float m_fWaveZoom = 1.0f;    // 1, 2, 3, 4, 5, 10, 15 or 20 ("波形放大")
    int m_nValueZoom = 1;        // 1..10 ("数值放大")
    int m_nSpanZoom = 5;         // current section's interval magnification ("区间放大")
    std::array<int, kSectionCount> m_nSectionSpanZoom{5, 5, 5, 5, 5, 5, 5, 5, 5,
                                                      5, 5, 5, 5, 5, 5, 5, 5, 5};
    int m_nPosThreshold = 0;  // positive threshold 0..2048 ("正向阈值")
    int m_nTrainMode = 1;  // 1 "曲线", 2 "正相", 3 "线段", 4 "灰度影像图", 5 "彩色影像图"
    Colour m_clrFreqCurve = RgbColour(0, 255, 255);  // main-frequency and PSD curves
    int m_nTrainOffset = 0;   // published by the wave-train view for its rulers
    int m_nTrainHeight = 0;   // px, published by the wave-train view
    int m_nPointFromEnd = 1;  // current point counted 1-based from the deepest point
    int m_bRedrawData = 0;    // the views must rebuild their pictures (zoom-in sets it)
    int m_nCurTube1 = 0;      // tube indices of the current section
    int m_nCurTube2 = 0;
    std::vector<std::string> m_reportFiles;  // files of the multi-pile reports
    int m_bTrainDirty = 1;  // the wave-train picture must be rebuilt before the next draw

    // The pile and its sections.
    PileHeaderRecord m_header;                 // header of the open pile; persisted
    SectionSlots m_pSections;                  // working sections 0..17, never null
    std::unique_ptr<CAlgorithm> m_pAlgorithm;  // the selected judgement standard
    PileHeaderRecord m_outHeader;              // header copy of the analysis and output pages
    SectionSlots m_pOutSections;               // analysis and output copies of the sections
    int m_nOutCurPoint = 0;                    // current point when the copies were built
    int m_nOutCurSection = -1;                 // current section when the copies were built

    // Digital filter (kHz) and valid velocity range (km/s); not stored.
    float m_fHighPass = 20.0f;
    float m_fLowPass = 60.0f;
    float m_fHighPassInit = 20.0f;  // the two above as the settings left them at start-up
    float m_fLowPassInit = 60.0f;
    bool m_bHighPass = false;
    bool m_bLowPass = false;

    CUndoStack m_undo;

    float m_fSpeedUpper = 9.999f;
    float m_fSpeedLower = 0.0f;
    float m_fSpeedUpperInit = 9.999f;  // start-up copies; switching a limit off restores them
    float m_fSpeedLowerInit = 0.0f;
    bool m_bUseSpeedUpper = false;
    bool m_bUseSpeedLower = false;
    // The valid-velocity range above, as the standards apply it.
    SpeedLimits SpeedRange() const {
        return {m_bUseSpeedLower, m_fSpeedLower, m_bUseSpeedUpper, m_fSpeedUpper};
    }

    // Current position and copy slots.
    int m_nCurSection = -1;                   // 0..17; -1 means that no file is open
    int m_nCurPoint = 0;                      // point index in the current section; persisted
    std::unique_ptr<CSamNode> m_pCopiedNode;  // the wave-train view's copied point
    bool m_bTrainPending = false;  // opened; the wave train ignores picks until drawn once

    // Depth curves shown (persisted, except the combined bits).
    int m_nShowCurves = 0;  // 0x10 velocity, 0x1 amplitude, 0x100 main frequency, 0x1000 PSD
    int m_bShowSpeed = 1;   // "声速深度曲线"
    int m_bShowAmp = 1;     // "波幅深度曲线"
    int m_bShowPsd = 1;     // "PSD曲线"
    int m_bShowFreq = 0;    // "主频深度曲线"

    // Output and printing.
    PrintSettings m_printSetup;  // persisted
    int m_nPrintMode = 0;        // page-header format; persisted
    int m_nPileShape = 0;  // 0 "圆桩", 1 "方桩", 2 "椭圆桩", 3 "直槽段", 4 "转角槽段"; persisted
    std::vector<CSamNode> m_pCopiedNodes;  // the point table's copied points
    int m_nCopiedNodes = 0;
    std::vector<int> m_copiedRows;  // row indices of the copied points
    TableSavedPoints m_tableSaved;  // what the point table's last paste or delete replaced
    int m_nFileClass = -1;          // -1 nothing read yet, 0 a raw file is open, 1 a result file
    // The judgement the opened result stores, shown while what it is made
    // of stands as opened (ShownAsStored); none once the pile was saved.
    std::optional<StoredJudgement> m_storedJudgement;
    std::vector<std::string> m_headCaptions;  // user-defined table head in use
    std::vector<std::string> m_headValues;
    std::vector<std::string> m_headTexts3;
    std::vector<std::string> m_headTexts4;
    HeadLayout m_headLayout{{{0, 0, 0, 3}, {0, 0, 0, 3}, {0, 0, 0, 3}, {0, 0, 0, 3}}};
    std::vector<std::string> m_editCaptions;  // head being edited in the head dialog
    std::vector<std::string> m_editValues;
    HeadLayout m_editLayout{{{1, 1, 1, 3}, {1, 1, 1, 3}, {1, 1, 1, 3}, {1, 1, 1, 3}}};
    std::vector<SelfDefineHead> m_savedHeads;  // "seldefhead.dat"

    // The open file.
    std::string m_strOpenedPath;                   // path of the last file opened
    float m_fOpenedPileLength = 0.0f;              // header pile length when it was opened
    std::array<int, kSectionCount> m_nTimeCorr{};  // sound-time correction per section, us
    std::vector<Polylinenum> m_polylines;          // oblique defect areas of a result file
    int m_bObliqueView = 0;                        // the oblique-measurement schematic is available
    int m_nPreviewMark = 0;                        // output-view mark (pagination, preview)
    std::string m_strSetting1 = "1";               // pile-top text confirmed in the output form; persisted
    std::string m_strFilePath{msg::kUntitled};     // "\无标题" while no file is open
    std::string m_strPathName;  // file a quick save writes; empty after 新建 (SetPathName)
    // The depth correction last applied to the open pile ("%.2f", m); the
    // section panel shows it. Part of the correction's undo step; empty
    // again for every pile opened.
    std::string m_strDepthCorr;
    bool m_bChangedOutsideHistory = false;          // see IsModified
    std::uint64_t m_nSavedPosition = 0;             // the history's position the file matches
    std::unique_ptr<PileSnapshot> m_batchSnapshot;  // the open pile kept during a continuous print
    int m_bPrinting = 0;                    // a print run is under way
    bool m_bNameBatchOpens = false;         // a continuous print's opens name their file
    std::vector<std::string> m_batchFiles;  // files of continuous printing

    // Delay normalisation.
    std::array<bool, kSectionCount> m_bDelayNormalized{};
    int m_nDelayNormalized = 0;  // state written by the main frame's command

    // Wave-train geometry.
    int m_nTrainScroll = 0;           // scroll position, px; persisted
    float m_fTrainPitch = 2.0f;       // px per sample
    float m_fDepthScale = 10.0f;      // px per point step; persisted
    bool m_bCanPaste = false;         // m_pCopiedNode may be pasted
    OptionalSections m_pDelayBackup;  // section copies kept by the delay normalisation

    // Curve colours (persisted) and zoom.
    Colour m_clrTimeCurve = RgbColour(255, 0, 0);
    Colour m_clrAmpCurve = RgbColour(0, 0, 255);
    Colour m_clrSpeedCurve = RgbColour(255, 0, 0);
    int m_nZoomLevel = 1;  // 1 = not zoomed

    // Report header texts (persisted).
    bool m_bHeadLocked = false;  // the output form's header fields are locked
    std::string m_strPerson1 = "******";
    std::string m_strPerson2 = "******";
    std::string m_strPerson3 = "******";
    std::string m_strPerson4;
    std::string m_strPerson5;
    // Five recent-entry lists of ten texts for the output form's combo boxes.
    std::array<std::array<std::string, 10>, 5> m_recentTexts;

    // Grey-scale image range 0..255 (entry 0 only is used and persisted; the
    // range is reset at every start).
    std::array<int, 4> m_nGreyLow{0, 0, 0, 0};
    std::array<int, 4> m_nGreyHigh{255, 128, 200, 255};

    // Wave drawing.
    bool m_bTraceOption = false;
    int m_nTraceLimit = 15;
    bool m_bTraceState = true;
    int m_bViewsChanged = 0;  // set by UpdateActiveViews, cleared by every open

    // Template tube-inclination correction: inputs set by its dialog, results
    // written by the correction.
    int m_nSlopeTemplateSpan = 20;
    float m_fSlopeTemplateValue = 100.0f;  // upper velocity limit, km/s
    float m_fSlopeTemplateLower = 0.0f;    // lower velocity limit, km/s
    float m_fSlopeStatMax = 0.0f;
    float m_fSlopeStatMin = 0.0f;
    float m_fSlopeStatCritical = 0.0f;

    // Display state of the views that the document carries for them.
    int m_bFastDraw = 1;              // the cached wave-train picture may be used
    int m_bZoomedByFit = 0;           // fitting doubled the point spacing
    int m_nCurPointY = 0;             // picture y of the current point
    int m_bShowUncorrectedSpeed = 0;  // also the velocity curve before inclination correction
    int m_bQuickSaveAllowed = 0;      // the open pile may be quick-saved (set by opening, saving)
    // Its opening passed points over or changed them: each save is first
    // written apart and opened, so that none reports success for a file that
    // does not open again with the pile's points (document/save_reopen_check.h).
    bool m_bCheckSavesReopen = false;
    // What a file with no place for a field of the output form gives back
    // for it, as the saves compare it with the pile: the pile's value as
    // opened when the opened file had no place for it either (what the form
    // then showed), the record's default when the opened file held it (set
    // by opening). A raw text's own values are so never named as lost;
    // values typed, chosen or set by the program since, and values read
    // from a file that holds them, are.
    PileHeaderRecord m_unkeptBaseline;

private:
    // SaveSettings; the last save, at destruction, has nobody left to tell.
    bool WriteSettings(bool sayFailure) const;

    DocumentRole m_role;
    DocumentPort* m_port;
    mutable bool m_bSettingsFailureSaid = false;  // a failed save was said this run
};
