/*
 * Builds the two curve views, gives their menu commands something to run and passes their
 * cross-hair readouts to the section panel. InstallCurvePanes wires both views to one CurvePanes
 * object, which looks a command up in m_handlers first and among the frame's actions second. The
 * view mode is read from theApp at each call, so no copy of it is kept here that could go stale.
 */
#include "shell/curve_panes.h"

#include <QAction>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/tube_slope_commands.h"
#include "shell/veltor_app.h"
#include "views/analysis_view.h"
#include "views/section_form.h"
#include "views/wave_train_view.h"

namespace {

// Curve-menu commands that are also commands of the main window's menus.
constexpr int kFrameCommands[] = {curvecmd::kCurveSmooth, curvecmd::kCurveAdjust,
                                  curvecmd::kConfirmSlope, curvecmd::kAutoSlope,
                                  curvecmd::kSpeedRange};

// Limits which numbers may fall through to the frame: an id outside the list is refused by
// MenuAvailable even if the frame has an action for it.
bool IsFrameCommand(int id) {
    for (int command : kFrameCommands)
        if (command == id) return true;
    return false;
}

}  // namespace

CurvePanes::CurvePanes(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
    setObjectName(QStringLiteral("curvePanes"));
}

// Analysis output is tested first because it overrides the view kind. Kind 1 gives the table's
// curve, and any other value the wave train's.
CAnalysisView* CurvePanes::ActiveView() const {
    if (theApp.m_bAnalysisOutput) return nullptr;
    return theApp.m_nViewKind == 1 ? tableCurve : waveCurve;
}

void CurvePanes::SetMenuHandler(int id, std::function<void()> handler,
                                std::function<bool()> enabled) {
    // Registering an id again replaces both its work and its rule; leaving out the rule the second
    // time makes the command available at all times.
    m_handlers[id] = {std::move(handler), std::move(enabled)};
}

bool CurvePanes::MenuAvailable(int id) const {
    // A registered handler decides alone: if its rule says no, the frame's action of the same
    // number is not consulted. The rule is run on each query, so it must stay cheap and free of
    // side effects.
    if (const auto found = m_handlers.find(id); found != m_handlers.end())
        return !found->second.enabled || found->second.enabled();
    const QAction* action = IsFrameCommand(id) ? m_frame.Action(id) : nullptr;
    return action && action->isEnabled();
}

void CurvePanes::RunMenuCommand(int id) {
    // Tested again at the moment of running, so a command whose rule has turned false since the
    // menu was shown does nothing.
    if (!MenuAvailable(id)) return;
    if (const auto found = m_handlers.find(id); found != m_handlers.end()) {
        found->second.run();
    } else if (QAction* action = m_frame.Action(id)) {
        action->trigger();
    }
    // The work just done may have changed what is allowed, so the frame's commands are brought up
    // to date afterwards.
    m_frame.UpdateCommandStates();
}

void CurvePanes::ShowReadouts(const curveview::CurveReadouts& shown) {
    // Stored before the form is looked up, so the last readouts are kept even when there is no
    // section panel.
    readouts = shown;
    CSectionForm* form = m_frame.SectionForm();
    if (!form) return;
    using Field = std::pair<PanelField, const std::string*>;
    const Field always[] = {{PanelField::PointSpacing, &shown.spacingS},
                            {PanelField::PointSpacingAgain, &shown.spacingD},
                            {PanelField::HeightDiff, &shown.heightDiff}};
    const Field point[] = {{PanelField::CurveDepth, &shown.depth},
                           {PanelField::CurveTime, &shown.time},
                           {PanelField::CurveAmplitude, &shown.amplitude},
                           {PanelField::CurveVelocity, &shown.velocity},
                           {PanelField::CurvePsd, &shown.psd},
                           {PanelField::CurveFrequency, &shown.frequency},
                           {PanelField::Distance, &shown.distance}};
    for (const auto& [field, text] : always) form->SetField(field, toQt(*text));
    // With no point read, the point fields keep their earlier text instead of being blanked; only
    // the spacing and height fields are rewritten.
    if (shown.pointRead)
        for (const auto& [field, text] : point) form->SetField(field, toQt(*text));
}

// Depends on the object name set in the constructor and on the frame being the direct parent;
// changing either makes this return null.
CurvePanes* FindCurvePanes(const CMainFrame& frame) {
    return frame.findChild<CurvePanes*>(QStringLiteral("curvePanes"), Qt::FindDirectChildrenOnly);
}

// The frame owns the returned object as its QObject parent, so the lambdas below may hold
// references to the frame and its document.
CurvePanes* InstallCurvePanes(CMainFrame& frame) {
    auto* panes = new CurvePanes(frame);
    const auto build = [&frame, panes](PaneSlot slot) {
        auto* view = new CAnalysisView(frame.Doc());
        view->tableMode = [] { return !theApp.m_bAnalysisOutput && theApp.m_nViewKind == 1; };
        view->analysisOutput = [] { return theApp.m_bAnalysisOutput != 0; };
        view->commandAvailable = [panes](int id) { return panes->MenuAvailable(id); };
        QObject::connect(view, &CAnalysisView::menuCommand, panes, &CurvePanes::RunMenuCommand);
        QObject::connect(view, &CAnalysisView::readoutsChanged, panes, &CurvePanes::ShowReadouts);
        // The wave train follows a point chosen on the curves.
        QObject::connect(view, &CAnalysisView::currentPointPicked, panes, [&frame](int /*point*/) {
            WaveTrainSet* set = FindWaveTrainSet(frame);
            if (!set || !set->view) return;
            set->view->EnsureCurrentPointVisible();
            set->view->Redraw(false);
        });
        QObject::connect(view, &CAnalysisView::sectionDataChanged, panes,
                         [&frame] { frame.RefreshFromDocument(); });
        QObject::connect(view, &CAnalysisView::tubeDistanceChanged, panes,
                         [&frame](const QString& text) {
                             if (CSectionForm* form = frame.SectionForm())
                                 form->SetField(PanelField::Distance, text);
                         });
        frame.ReplacePane(slot, view);
        return view;
    };
    panes->waveCurve = build(PaneSlot::WaveCurve);
    panes->tableCurve = build(PaneSlot::TableCurve);

    // The depth-grid corrections of the section panel, on every section
    // holding data; the views follow the changed grid.
    CVeltorDoc& doc = frame.Doc();
    const auto fileOpen = [&doc] { return doc.m_nCurSection >= 0 && !theApp.m_bAnalysisOutput; };
    const auto followGrid = [&frame, &doc] {
        if (CSectionForm* form = frame.SectionForm()) form->Refresh();
        // Set before the views update, so that they find the wave train marked as changed when
        // they are refreshed.
        doc.m_bTrainDirty = 1;
        doc.UpdateActiveViews();
    };
    panes->SetMenuHandler(
        curvecmd::kLiftError,
        [&doc, followGrid] {
            doc.OnLiftErrorCorrect();
            followGrid();
        },
        fileOpen);
    for (int power = 1; power <= 3; ++power) {
        for (bool increase : {true, false}) {
            // Needs three consecutive ids in each direction: power 3 with increase gives
            // kShiftIncrease1 + 2. Renumbering the commands must keep both runs unbroken.
            const int id = (increase ? curvecmd::kShiftIncrease1 : curvecmd::kShiftDecrease1) + power - 1;
            panes->SetMenuHandler(
                id,
                [&doc, followGrid, power, increase] {
                    doc.ChangeShiftDistance(power, increase);
                    followGrid();
                },
                fileOpen);
        }
    }

    // Cut selection runs with the analysed-range dialog.
    panes->SetMenuHandler(
        curvecmd::kCutSelection,
        [&frame] {
            if (WaveTrainSet* set = FindWaveTrainSet(frame)) set->OnCutSelection();
        },
        [&frame] {
            // The rule needs the range dialog to exist as well as the wave-train set, so cutting
            // is refused without it.
            const WaveTrainSet* set = FindWaveTrainSet(frame);
            return set && set->rangeDialog && !theApp.m_bAnalysisOutput;
        });
    // Comes last, when both view pointers are set and the handlers above are registered.
    InstallTubeSlopeCommands(frame, *panes);
    return panes;
}
