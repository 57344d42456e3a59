/*
 * Puts the wave-train view, its rulers and the magnifier into the main window and connects them
 * with the section panel, the curve views and the menu commands. Cursor records from the view pass
 * through the set to the rulers and then, by kind, to callbacks; statistics are computed from the
 * document, kept in the set and handed to a sink. The commands work on the shared document and on
 * mode flags in the application object and the frame, which the update handlers read again to
 * enable their entries. The panes have to exist before the callbacks and editing commands are
 * attached to them.
 */
#include "shell/frame_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <algorithm>
#include <array>
#include <optional>

#include "analysis/algorithm.h"
#include "dialogs/auto_judge_dialog.h"
#include "dialogs/dialog_view_dlg_mid.h"
#include "dialogs/range_dialogs.h"
#include "document/current_section.h"
#include "document/document_port.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/point_readings.h"
#include "model/sam_list.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "shell/command_table.h"
#include "shell/curve_panes.h"
#include "shell/main_frame.h"
#include "shell/section_panel_link.h"
#include "shell/veltor_app.h"
#include "views/analysis_view.h"
#include "views/magnifier.h"
#include "views/rulers.h"
#include "views/wave_train_view.h"

namespace {

constexpr int kCriticalParametersStandards[] = {2, 7};
const char* const kContactAddress = "https://www.example.com/veltor";
const char* const kHelpFileName = "help.chm";
constexpr std::string_view kUploadTitle = "上传";

bool WaveTrainMode() { return theApp.m_bAnalysisOutput == 0 && theApp.m_nViewKind == 0; }

// Runs a range dialog as one undo step. Every present section goes into the
// step, with the header's levels and analysed length: the dialogs set the
// range of all of them, so undo must put all of it back. A dialog that left
// the current section's range as it was leaves no step.
void RunAsRangeStep(CVeltorDoc& doc, const std::function<void()>& dialog) {
    // Without a current section there is no range to compare afterwards, so the dialog runs
    // without an undo step.
    const CSamList* section = currentSection(doc);
    if (!section) {
        dialog();
        return;
    }
    const int firstBefore = section->m_nFirstPoint;
    const int lastBefore = section->m_nLastPoint;
    // The old values are pushed before the dialog opens, because it changes the sections in place.
    // The two MarkStep calls bracket the pushes so that they undo together.
    doc.m_undo.MarkStep(true);
    for (int i = 0; i < kSectionCount; ++i) {
        const CSamList* each = doc.m_pSections[static_cast<size_t>(i)].get();
        if (each && each->m_bHasData) doc.m_undo.PushSamList(*each, i);
    }
    for (float* value : {&doc.m_header.m_fBottomElevation, &doc.m_header.m_fTestedLength,
                         &doc.m_header.m_fPileLent})
        doc.m_undo.PushFloat(value);
    doc.m_undo.MarkStep(false);

    dialog();
    // Looked up again, because the current section may be another one, or none, once the dialog
    // has closed. With none, the step is kept.
    section = currentSection(doc);
    if (section && section->m_nFirstPoint == firstBefore && section->m_nLastPoint == lastBefore)
        doc.m_undo.DiscardLastStep();
}

}  // namespace

// Works in three stages: the curves are rebuilt, the figures are taken over the analysed range,
// and the texts are formatted. The statistics texts depend on the verdict, while the texts of the
// current point are filled in either case. The early return comes before any write to `texts`, so
// a caller's earlier texts survive a failure.
bool ComputeSectionStatistics(CVeltorDoc& doc, SectionStatisticsTexts& texts) {
    CSamList* section = currentSection(doc);
    if (!section || !section->m_bHasData || section->GetCount() == 0) return false;
    // The speed and amplitude figures below are read from these curves, so the rebuild has to come
    // first.
    section->ReallocCurves();
    section->BuildAmplitudeCurve();
    section->BuildTimeCurve();
    section->BuildFrequencyCurve();
    section->BuildVelocityCurve();
    section->BuildDepthCurve();
    section->BuildPsdCurve();
    section->BuildDepthCurve();

    const int count = section->GetCount();
    // A range that does not fit the list (a damaged file) is clamped to it.
    const int start = std::clamp(section->m_nFirstPoint, 0, count - 1);
    // A negative last point means an empty range and gives n = 0, as does a last point before the
    // first. With 50 points and a range of 10 to 60, start is 10, end is 49 and n is 40.
    const int end = section->m_nLastPoint < 0 ? -1 : std::min(section->m_nLastPoint, count - 1);
    const int n = end < 0 ? 0 : std::max(0, end - start + 1);
    const int step = ShownBasis(doc).step;

    // Two arrays of the same pointers, since the speed calculation is given const sections and the
    // critical values mutable ones. The document keeps ownership, and a section that is not there
    // is a null entry.
    std::array<const CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[static_cast<size_t>(i)] = doc.m_pSections[static_cast<size_t>(i)].get();
    std::array<CSamList*, kSectionCount> mutableSections{};
    for (int i = 0; i < kSectionCount; ++i) mutableSections[static_cast<size_t>(i)] = doc.m_pSections[static_cast<size_t>(i)].get();

    int length = 0;
    const float* speed = section->GetVelocityCurve(length);
    const float* amp = section->GetAmplitudeCurve(length);
    float mean = 0, stdDev = 0, cv = 0, ampMean = 0, ampStdDev = 0;
    // The curve is passed from `start` on, so its first element is the first analysed point and n
    // counts from there. Without an algorithm, a curve or a range the figures stay 0.
    if (doc.m_pAlgorithm && speed && n > 0)
        doc.m_pAlgorithm->CalcSpeedCriticalEx(speed + start, n, sections.data(), doc.m_nCurSection,
                                              mean, stdDev, cv, step);
    if (amp && n > 0) {
        ampMean = CAlgorithm::MeanSelected(amp + start, n, section, step);
        ampStdDev = CAlgorithm::StdDevSelected(amp + start, n, section, step);
    }
    const CriticalValues critical =
        n > 0 ? ShownCriticalValues(doc, mutableSections.data(), doc.m_nCurSection)
              : CriticalValues{};
    // Stored figures take precedence over the ones just computed. The amplitude deviation is not
    // among those replaced and stays as computed.
    if (const std::optional<StoredFigures> stored = ShownStoredFigures(doc, *section)) {
        mean = stored->speedMean;
        stdDev = stored->speedDeviation;
        ampMean = stored->ampMean;
    }
    const SectionVerdict verdict = ShownVerdict(doc, *section);
    texts.verdict = VerdictLines(*section, verdict, ShownBasis(doc));
    // Numbers are shown only for a judged section; otherwise both critical values carry the "not
    // judged" text and the other four are emptied, so that no figure from an earlier section
    // remains.
    if (verdict.judged()) {
        texts.speedMean = platform::formatC("%2.3fkm/s", mean);
        texts.speedCritical = platform::formatC("%2.3fkm/s", critical.speed);
        texts.speedStdDev = platform::formatC("%2.3fkm/s", stdDev);
        texts.ampMean = platform::formatC("%3.1fdb", ampMean);
        texts.ampCritical = platform::formatC("%3.1fdb", critical.amp);
        texts.ampStdDev = platform::formatC("%3.1fdb", ampStdDev);
    } else {
        texts.speedMean = texts.speedStdDev = texts.ampMean = texts.ampStdDev = "";
        texts.speedCritical = texts.ampCritical = msg::kNotJudgedCell;
    }

    // The reset is written to the document itself, not to a local copy. Point 0 exists because an
    // empty section has already returned false.
    if (doc.m_nCurPoint < 0 || doc.m_nCurPoint >= count) doc.m_nCurPoint = 0;
    const CSamNode* node = section->NodeAt(doc.m_nCurPoint);
    texts.depth = platform::formatC("%.2fm", node->m_fSourDepth);
    const PointReadings readings = ReadingsOf(*section, doc.m_nCurPoint);
    texts.time = ReadingText(readings.time, "%.1fus");
    texts.amplitude = ReadingText(readings.amplitude, "%.1fdB");
    texts.velocity = ReadingText(readings.velocity, "%.3fkm/s");
    // The distance is held in metres and shown in millimetres: 0.8 becomes "800mm".
    texts.distance = platform::formatC("%.0fmm", node->m_fDistance * 1000.0f);
    return true;
}

// As a child of the frame the set is deleted with it. The object name is the key FindWaveTrainSet
// searches for, so the two strings must stay equal.
WaveTrainSet::WaveTrainSet(CMainFrame& frame)
    : QObject(&frame), m_frame(frame), m_doc(frame.Doc()) {
    setObjectName(QStringLiteral("waveTrainSet"));
}

void WaveTrainSet::UpdateCursorInfo(const CursorInfo& info) {
    if (timeRuler) timeRuler->SetCursorInfo(info);
    if (depthRuler) depthRuler->SetCursorInfo(info);
    switch (info.kind) {
        // The sink takes no argument, so both texts must be stored in the set before it is called.
        // Without a current section the height difference reads "0.00m".
        case CursorInfo::kReadouts: {
            pointSpacingText = platform::formatC("%.2fm", m_doc.m_header.m_fPointSpacing);
            const CSamList* section = currentSection(m_doc);
            heightDiffText = platform::formatC("%.2fm", section ? section->m_fHeightDiff : 0.0f);
            if (readoutsSink) readoutsSink();
            break;
        }
        case CursorInfo::kVerticalScroll:
            if (curveCursor) curveCursor(info.scrollY);
            break;
        case CursorInfo::kCurrentPoint:
            // An index of -1 means no point and is not passed on, so the curve view is not told to
            // move.
            if (info.pointIndex != -1 && curvePoint) curvePoint(info.pointIndex);
            break;
        default: break;
    }
}

// When nothing can be computed, the last texts stay in `statistics` and the sink is not called.
void WaveTrainSet::UpdateSectionStatistics() {
    if (!ComputeSectionStatistics(m_doc, statistics)) return;
    if (statisticsSink) statisticsSink(statistics);
}

void WaveTrainSet::OnFastDraw() {
    m_doc.m_bFastDraw = m_doc.m_bFastDraw ? 0 : 1;
    // The train is marked dirty in every mode, although the redraw below happens only while the
    // wave train is shown.
    m_doc.m_bTrainDirty = 1;
    if (QAction* action = m_frame.Action(cmd::kFastDraw)) action->setChecked(m_doc.m_bFastDraw != 0);
    if (WaveTrainMode() && view) view->Redraw(true);
}

// The switch and its check mark change even without a current section; only the work on the
// document's delays is skipped then. Turning it on normalises the delays, turning it off restores
// them.
void WaveTrainSet::OnDelayNormalize() {
    m_frame.m_bDelayNormalizeOn = !m_frame.m_bDelayNormalizeOn;
    if (QAction* action = m_frame.Action(cmd::kDelayNormalize)) action->setChecked(m_frame.m_bDelayNormalizeOn);
    if (m_doc.m_nCurSection < 0) return;
    if (m_frame.m_bDelayNormalizeOn)
        m_doc.NormalizeDelays();
    else
        m_doc.RestoreDelays();
    // The flag is set for every section as well as for the document, so that both records agree
    // with the frame's switch.
    m_doc.m_bDelayNormalized.fill(m_frame.m_bDelayNormalizeOn);
    m_doc.m_nDelayNormalized = m_frame.m_bDelayNormalizeOn ? 1 : 0;
    if (m_frame.m_bWaveSetActive && view) view->Refresh();
    if (timeRuler) timeRuler->update();
}

void WaveTrainSet::OnCutSelection() {
    if (theApp.m_bAnalysisOutput || !currentSection(m_doc)) return;
    // Read once before the dialog opens, because the dialog can switch between wave train and data
    // table while it runs. The repaint afterwards follows the mode the command started in.
    const bool waveTrain = theApp.m_nViewKind == 0;
    RunAsRangeStep(m_doc, [this, waveTrain] {
        if (rangeDialog) rangeDialog(waveTrain);
        if (waveTrain && view) {
            m_frame.Pane(PaneSlot::WaveCurve)->update();
            view->Redraw(false);
        }
    });
}

// The menu's title is its state: an empty title marks the hidden menu, the upload title the
// visible one. The first match is toggled and the search ends, so no other top-level menu may have
// an empty title.
void WaveTrainSet::OnToggleUploadMenu() {
    for (QAction* item : m_frame.menuBar()->actions()) {
        if (!item->menu()) continue;
        const QString title = item->text();
        if (title.isEmpty()) {
            item->setText(toQt(kUploadTitle));
            item->setEnabled(true);
            item->setVisible(true);
            return;
        }
        if (title == toQt(kUploadTitle)) {
            item->setText(QString());
            item->setEnabled(false);
            item->setVisible(false);
            return;
        }
    }
}

void WaveTrainSet::OnOnlineUpdate() { m_doc.Port().showMessage(msg::kOnlineUpdateUnavailable); }

void WaveTrainSet::OnContactUs() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kContactAddress))); }

void WaveTrainSet::OnHelpFile() {
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kHelpFileName));
    // The message appears both when the file is missing and when the desktop fails to open it.
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        m_doc.Port().showMessage(msg::kHelpUnavailable);
}

// Does nothing for other standards. The update handler in InstallWaveTrainSet tests the same two
// numbers on its own, so a change to the list has to be made there too.
void WaveTrainSet::OnCriticalParameters() {
    const int standard = m_doc.m_header.m_nStandard;
    if (std::find(std::begin(kCriticalParametersStandards), std::end(kCriticalParametersStandards),
                  standard) == std::end(kCriticalParametersStandards))
        return;
    if (criticalPopup) criticalPopup();
}

// The processing dialogs, picking and editing in the wave train: the
// commands and what the view asks of the window.
static void InstallEditingCommands(CMainFrame& frame, WaveTrainSet& set) {
    CVeltorDoc& doc = frame.Doc();
    // A negative current section stands for no open file.
    const auto fileOpen = [&doc] { return doc.m_nCurSection >= 0; };
    const auto bindDocument = [&frame, &doc](int id, void (CVeltorDoc::*command)()) {
        // The handler outlives this function. That works because `frame` and `doc` are references
        // to the window and document themselves, and `command` is copied. The refresh follows the
        // command so that the window shows its result.
        frame.SetCommandHandler(id, [&frame, &doc, command] {
            (doc.*command)();
            frame.RefreshFromDocument();
        });
    };
    bindDocument(cmd::kDigitalFilter, &CVeltorDoc::OnDigitalFilter);
    bindDocument(cmd::kTimeCorrection, &CVeltorDoc::OnTimeCorrection);
    bindDocument(cmd::kSetVelocityRange, &CVeltorDoc::OnSetVelocityRange);
    frame.SetUpdateHandler(cmd::kSetVelocityRange, [] { return theApp.m_bAnalysisOutput == 0; });

    frame.SetCommandHandler(cmd::kAutoPickSetup,
                            [&frame, &doc] { RunAutoJudgeSetup(doc, &frame); });
    frame.SetUpdateHandler(cmd::kAutoPickSetup, [] { return WaveTrainMode(); });
    frame.SetModeCommandHandler(
        cmd::kEditCopy, ViewMode::WaveTrain, [&set] { set.view->OnEditCopy(); }, fileOpen);
    frame.SetModeCommandHandler(
        cmd::kEditPaste, ViewMode::WaveTrain, [&set] { set.view->OnEditPaste(); }, fileOpen);

    // The cut selection's dialog: absolute depths in the wave train,
    // offsets in the data table (which it leaves for the wave train while
    // it applies them).
    set.rangeDialog = [&frame, &doc](bool waveTrain) {
        // The dialog is built anew for each call and runs modally, so its two switch callbacks are
        // needed only until exec returns.
        DlgTopBottom dialog(doc, &frame);
        dialog.SetMode(waveTrain, !waveTrain);
        dialog.switchToWaveTrain = [&frame] { frame.OnViewWaveTrain(); };
        dialog.switchToDataTable = [&frame] { frame.OnViewDataTable(); };
        dialog.exec();
    };
    set.criticalPopup = [&frame, &doc] {
        CDialogViewDlgMid dialog(doc, &frame);
        dialog.exec();
    };
    frame.SetCommandHandler(cmd::kCutSelection, [&set] { set.OnCutSelection(); });
    // The view kind is not tested here, since the command serves the wave train and the data table
    // alike.
    frame.SetUpdateHandler(cmd::kCutSelection,
                           [fileOpen] { return theApp.m_bAnalysisOutput == 0 && fileOpen(); });

    // A double click on a range marker: that marker's depth typed in, one
    // undo step like every other range change.
    QObject::connect(set.view, &CMainView::rangeMarkerDoubleClicked, &set,
                     [&frame, &doc](bool top) {
                         RunAsRangeStep(doc, [&frame, &doc, top] {
                             if (top) {
                                 DlgTop dialog(doc, &frame);
                                 dialog.exec();
                             } else {
                                 DlgBottom dialog(doc, &frame);
                                 dialog.exec();
                             }
                         });
                         // The refresh waits until the undo step has been kept or discarded, and
                         // runs after a cancelled dialog too.
                         frame.RefreshFromDocument();
                     });
    // Both curve panes are repainted, whichever of the two modes is in use.
    set.view->curvesChanged = [&frame] {
        frame.Pane(PaneSlot::WaveCurve)->update();
        frame.Pane(PaneSlot::TableCurve)->update();
    };
}

WaveTrainSet* FindWaveTrainSet(const CMainFrame& frame) {
    return frame.findChild<WaveTrainSet*>(QStringLiteral("waveTrainSet"), Qt::FindDirectChildrenOnly);
}

WaveTrainSet* InstallWaveTrainSet(CMainFrame& frame) {
    auto* set = new WaveTrainSet(frame);
    CVeltorDoc& doc = frame.Doc();

    // The view is created first because the magnifier is constructed with a pointer to it.
    set->view = new CMainView(doc);
    set->timeRuler = new CRulerView(doc, true);
    set->depthRuler = new CRulerView(doc, false);
    set->magnifier = new CmagnifyView(doc, set->view);
    frame.ReplacePane(PaneSlot::MainView, set->view);
    frame.ReplacePane(PaneSlot::TimeRuler, set->timeRuler);
    frame.ReplacePane(PaneSlot::DepthRuler, set->depthRuler);
    frame.ReplacePane(PaneSlot::CornerRuler, new CRulerConerView);
    frame.ReplacePane(PaneSlot::Magnifier, set->magnifier);

    // The rulers and the view get functions instead of values, so they read the present state of
    // both switches each time they ask.
    const auto normalized = [&frame] { return frame.m_bDelayNormalizeOn; };
    const auto uniform = [] { return theApp.m_bUniformDelay; };
    for (CRulerView* ruler : {set->timeRuler, set->depthRuler}) {
        ruler->delayNormalized = normalized;
        ruler->uniformDelay = uniform;
    }
    set->view->cursorSink = [set](const CursorInfo& info) { set->UpdateCursorInfo(info); };
    set->view->sectionStatistics = [set] { set->UpdateSectionStatistics(); };
    LinkSectionPanel(*set, *frame.SectionForm());
    // Undo, redo and every other edit refresh the panel from the document:
    // in the wave-train mode its statistics come from this set.
    QObject::connect(&frame, &CMainFrame::documentRefreshed, set, [set] {
        if (WaveTrainMode()) set->UpdateSectionStatistics();
    });
    QObject::connect(&frame, &CMainFrame::pileReplaced, set->view, &CMainView::ForgetReadouts);
    // The curve view of the mode in use follows the wave train's point.
    set->curvePoint = [&frame](int point) {
        // The curve panes are looked up on each call, since the active view changes with the mode.
        // While there are none, the point is dropped.
        const CurvePanes* curves = FindCurvePanes(frame);
        if (CAnalysisView* curve = curves ? curves->ActiveView() : nullptr)
            curve->OnCurrentPointMessage(point);
    };
    set->view->pagesChanged = [set] { set->magnifier->UpdatePageButtons(); };
    set->view->timeScaleShown = [normalized, uniform] { return normalized() || uniform(); };
    // Each call with true begins the progress display and each with false ends it, so the view has
    // to call in pairs.
    set->view->busy = [&doc](bool on) {
        if (on)
            doc.Port().progressBegin(msg::kBusyText);
        else
            doc.Port().progressEnd();
    };
    set->magnifier->waveSetActive = [&frame] { return WaveTrainMode() && frame.m_bWaveSetActive; };
    set->magnifier->FollowTimeRuler(set->timeRuler);

    frame.SetCommandHandler(cmd::kFastDraw, [set] { set->OnFastDraw(); });
    frame.SetUpdateHandler(cmd::kFastDraw, [&frame] {
        // The check mark is taken from the document on each update, so it also follows changes
        // that did not come through OnFastDraw.
        frame.Action(cmd::kFastDraw)->setChecked(frame.Doc().m_bFastDraw != 0);
        return WaveTrainMode();
    });
    frame.SetCommandHandler(cmd::kDelayNormalize, [set] { set->OnDelayNormalize(); });
    frame.SetUpdateHandler(cmd::kDelayNormalize, [&frame] {
        // Only clears the check mark; setting it is left to OnDelayNormalize. The entry is
        // disabled while the uniform delay is on.
        if (!frame.m_bDelayNormalizeOn) frame.Action(cmd::kDelayNormalize)->setChecked(false);
        return WaveTrainMode() && !theApp.m_bUniformDelay;
    });
    frame.SetCommandHandler(cmd::kToggleUploadMenu, [set] { set->OnToggleUploadMenu(); });
    frame.SetUpdateHandler(cmd::kToggleUploadMenu, [] { return true; });
    frame.SetCommandHandler(cmd::kOnlineUpdate, [set] { set->OnOnlineUpdate(); });
    frame.SetCommandHandler(cmd::kContactUs, [set] { set->OnContactUs(); });
    frame.SetCommandHandler(cmd::kHelpFile, [set] { set->OnHelpFile(); });
    InstallEditingCommands(frame, *set);
    frame.SetCommandHandler(cmd::kCriticalParameters, [set] { set->OnCriticalParameters(); });
    // The entry also needs the analysis output mode, which OnCriticalParameters does not test
    // itself.
    frame.SetUpdateHandler(cmd::kCriticalParameters, [&frame] {
        const int standard = frame.Doc().m_header.m_nStandard;
        return theApp.m_bAnalysisOutput != 0 && (standard == 2 || standard == 7);
    });
    return set;
}
