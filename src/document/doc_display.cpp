// The document's section and display commands: choosing the section shown,
// zooming the wave train, display and picking toggles, the settings dialogs,
// the section panel's data, the analysis copies and the sections' output
// flags.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "analysis/algorithm.h"
#include "document/document_port.h"
#include "document/number_input.h"
#include "document/section_judgement.h"
#include "document/section_slots.h"
#include "document/veltor_doc.h"
#include "model/index.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

constexpr float kZoomInLimit = 50.0f;  // the depth scale is doubled only up to this (px)

void rebuildCurves(CSamList& section) {
    section.ReallocCurves();
    section.BuildPointCurves();
}

// The wave train redrawn with its data marked as changed, the main window
// asked for a full redraw.
void redrawChangedWaveTrain(CVeltorDoc& doc) {
    doc.m_bTrainDirty = 1;
    doc.Port().requestFullRedraw();
    doc.Port().redrawView(PortView::WaveTrain);
}

// After a zoom step: wave train, rulers, curve view and magnifier.
void redrawAfterZoom(CVeltorDoc& doc) {
    doc.m_bRedrawData = 1;
    redrawChangedWaveTrain(doc);
    doc.Port().redrawView(PortView::Rulers);
    doc.Port().redrawView(PortView::Curves);
    doc.Port().updateMagnifierPages();
}

// After a wave display toggle: the point table in the data-table set, else
// the wave train refitted and rebuilt.
void redrawWaves(CVeltorDoc& doc) {
    if (doc.Port().viewKind() == 1) {
        doc.Port().initialUpdateAndDraw(PortView::PointTable);
        return;
    }
    doc.m_bTrainDirty = 1;
    doc.Port().initialUpdateAndDraw(PortView::WaveTrain);
}

// The panel's measuring geometry: the fan mark, else the first point with a
// wave decides; none when no point has one.
std::optional<int> panelMeasureMode(const CSamList& section) {
    if (section.m_nMeasureMode == -2) return -2;
    for (const auto& node : section.m_nodes) {
        if (!node->HasWave()) continue;
        if (node->m_fDestDepth > node->m_fSourDepth) return 0;
        if (node->m_fDestDepth < node->m_fSourDepth) return 1;
        return -1;
    }
    return std::nullopt;
}

// The depth correction the user left in the panel, or "0.0" when it is
// empty or larger than the first point's depth either way.
std::string checkedDepthCorrection(const std::string& text, const CSamList& section) {
    const CSamNode* first = section.GetNode(0);
    const double limit = first ? first->m_fSourDepth : 0.0;
    const std::optional<float> value = TypedNumber(text);
    if (!value || *value < -limit || *value > limit) return "0.0";
    return text;
}

}  // namespace

// --- dialogs ---

void CVeltorDoc::OnTestParameters() { Port().runTestParametersDialog(*this); }

void CVeltorDoc::OnDisplaySettings() { Port().runDisplaySettingsDialog(*this); }

bool CVeltorDoc::OnUpdateDisplaySettings() const {
    return !Port().analysisOutputShown() && Port().waveTrainLayoutShown();
}

void CVeltorDoc::OnSetVelocityRange() {
    if (m_nCurSection < 0) {
        Port().showMessage(msg::kOpenFileFirst);
    } else {
        Port().runSpeedRangeDialog(*this);
        if (m_pAlgorithm) m_pAlgorithm->SetLimits(SpeedRange());
    }
    if (Port().analysisOutputShown()) return;
    Port().initialUpdateAndDraw(PortView::Curves);
    Port().updateSectionStatistics();
}

void CVeltorDoc::OnCurveAdjust() {
    if (m_nCurSection < 0) {
        Port().showMessage(msg::kOpenFileFirstFull);
        return;
    }
    Port().runCurveAdjustDialog(*this);
}

void CVeltorDoc::OnDialogView() {
    if (m_nCurSection < 0) {
        Port().showMessage(msg::kAnalyseNeedsFile);
        return;
    }
    Port().showAllSectionsPopup();
}

// --- section switch and zoom ---

void CVeltorDoc::OnSwitchSection() {
    if (!isSectionIndex(m_nCurSection) || !m_pSections[at(m_nCurSection)]->GetNode(m_nCurPoint))
        return;
    m_nSectionSpanZoom[at(m_nCurSection)] = m_nSpanZoom;
    const bool waveTrain = Port().viewKind() == 0;
    for (int step = 1; step < kSectionCount; ++step) {
        const int next = (m_nCurSection + step) % kSectionCount;
        if (!m_pSections[at(next)]->m_bShown) continue;
        m_nCurSection = next;
        m_nSpanZoom = m_nSectionSpanZoom[at(next)];
        UpdateSectionPanel();
        if (waveTrain) Port().clearTubeSlopeSelection();
        m_bTrainDirty = 1;
        Port().refreshViews();
        break;
    }
    if (waveTrain) redrawChangedWaveTrain(*this);
}

void CVeltorDoc::OnZoomInArea() {
    if (m_nCurSection < 0) return;
    Port().requestFullRedraw();
    if (Port().viewKind() != 0 || m_fDepthScale > kZoomInLimit) return;
    m_nTrainScroll *= 2;
    ++m_nZoomLevel;
    m_fDepthScale *= 2.0f;
    redrawAfterZoom(*this);
}

void CVeltorDoc::OnZoomOutArea() {
    if (m_nCurSection < 0) return;
    Port().requestFullRedraw();
    if (Port().viewKind() != 0 || m_nZoomLevel < 2) return;
    const WaveTrainGeometry train = Port().waveTrainGeometry();
    if (!(train.fittedDepthScale < std::trunc(m_fDepthScale))) return;
    m_fDepthScale /= 2.0f;
    --m_nZoomLevel;
    m_nTrainScroll /= 2;

    // Past the end of the shorter train the curve view follows to its end.
    const double rows =
        m_header.m_fPointSpacing > 0.0f
            ? std::round(static_cast<double>(m_header.m_fPileLength) / m_header.m_fPointSpacing +
                         1.0)
            : 1.0;
    const int limit =
        static_cast<int>(rows * m_fDepthScale) - train.clientHeight + m_nHighlightSpan;
    if (train.scrollY >= limit) Port().setCurveViewOffset(static_cast<float>(std::max(limit, 0)));
    redrawAfterZoom(*this);
}

// --- toggles ---

void CVeltorDoc::OnAmplitudeFollowsTime() { m_bAmpFollowsTime = m_bAmpFollowsTime == 0 ? 1 : 0; }

bool CVeltorDoc::OnUpdateAmplitudeFollowsTime() const { return m_bAmpFollowsTime == 1; }

void CVeltorDoc::OnSoftwareFilter() {
    m_header.m_bSoftFilter = m_header.m_bSoftFilter ? 0 : 1;
    redrawWaves(*this);
}

bool CVeltorDoc::OnUpdateSoftwareFilter() const { return m_header.m_bSoftFilter != 0; }

void CVeltorDoc::OnWaveEnhance() {
    m_header.m_bWaveEnhance = m_header.m_bWaveEnhance ? 0 : 1;
    redrawWaves(*this);
}

bool CVeltorDoc::OnUpdateWaveEnhance() const { return m_header.m_bWaveEnhance != 0; }

// --- section panel ---

bool CVeltorDoc::SectionPanelContents(SectionPanelData& panel) const {
    if (!isSectionIndex(m_nCurSection)) return false;
    const CSamList& section = *m_pSections[at(m_nCurSection)];
    const std::string& model = m_header.m_strModel;
    panel = SectionPanelData{};

    panel.sectionTextLimit = model == kCtModel ? 4 : 3;
    if (model == kCrossHoleModel) {
        panel.sectionText = {static_cast<char>('1' + section.m_nTube1), '-',
                             static_cast<char>('1' + section.m_nTube2)};
    } else if (model == kCtModel) {
        panel.sectionText = m_header.m_strSecAlias[0][at(m_nCurSection)];
    }

    panel.spacingText =
        platform::formatC("%.0f", static_cast<double>(section.m_fSpacing * 1000.0f));
    panel.pileNoText = m_header.m_strPileNo;
    const CSamNode* first = section.GetNode(section.m_nFirstPoint);
    const CSamNode* last = section.GetNode(section.m_nLastPoint);
    const float testDepth = first && last ? first->m_fSourDepth - last->m_fSourDepth : 0.0f;
    panel.testDepthText = platform::formatC("%3.2f", static_cast<double>(testDepth));
    panel.depthCorrectionText = checkedDepthCorrection(m_strDepthCorr, section);
    panel.measureMode = panelMeasureMode(section);

    panel.tubeCount = m_header.m_nTubeCount;
    panel.azimuth = m_header.m_nAzimuth;
    if (model == kCrossHoleModel) {
        const int tubes = std::max(m_header.m_nTubeCount, 2);
        const int flag = section.m_nTube1 + section.m_nTube2 * (section.m_nTube2 - 1) / 2;
        if (flag >= 0 && flag < tubes * (tubes - 1) / 2) panel.highlightFlag = flag;
    } else if (model == kCtModel) {
        panel.ctSlot = m_nCurSection;
    }
    return true;
}

bool CVeltorDoc::UpdateSectionPanel() {
    SectionPanelData panel;
    if (!SectionPanelContents(panel)) return false;
    const CSamList& section = *m_pSections[at(m_nCurSection)];
    m_nCurTube1 = section.m_nTube1;
    m_nCurTube2 = section.m_nTube2;
    Port().refillSectionPanel(panel);
    return true;
}

// --- analysis copies ---

void CVeltorDoc::RebuildAnalysisSections() {
    m_outHeader = m_header;
    for (int i = 0; i < kSectionCount; ++i) {
        m_pOutSections[at(i)] = std::make_unique<CSamList>(*m_pSections[at(i)]);
        if (!m_pOutSections[at(i)]->m_bShown) continue;
        rebuildCurves(*m_pOutSections[at(i)]);
        rebuildCurves(*m_pSections[at(i)]);
    }
    // Judged once every copy stands: a whole-pile standard reads them all.
    for (SectionSlots* slots : {&m_pOutSections, &m_pSections}) {
        const auto pointers = pointersOf(*slots);
        for (int i = 0; i < kSectionCount; ++i)
            if ((*slots)[at(i)]->m_bShown) JudgeInUse(*this, pointers.data(), i);
    }
    m_nOutCurPoint = m_nCurPoint;
    m_nOutCurSection = m_nCurSection;
}

void CVeltorDoc::MergeBackAnalysisSections() {
    // The output pages write into the working header and sections, and undo
    // and redo there move them: all of it is the pile now, and the undo
    // history still names where it stands against its file. Only what
    // belongs to the output goes back to what it was on entering: the
    // travel-time ranges (its own scale) and the sections shown (the output
    // shows those taking part in it; their output states keep the choice).
    if (m_header.m_timeRange != m_outHeader.m_timeRange) {
        // A save made in the output wrote the ranges now put back.
        m_header.m_timeRange = m_outHeader.m_timeRange;
        SetModifiedFlag(true);
    }
    m_outHeader = m_header;
    for (int i = 0; i < kSectionCount; ++i) {
        CSamList& section = *m_pSections[at(i)];
        section.m_bShown = m_pOutSections[at(i)]->m_bShown;
        if (section.m_bShown) rebuildCurves(section);
    }
    // The pile stays open: a position no longer shown falls back to the
    // first shown section and a point inside it, never to "no file".
    m_nCurSection = m_nOutCurSection;
    m_nCurPoint = m_nOutCurPoint;
    if (!isSectionIndex(m_nCurSection) || !m_pSections[at(m_nCurSection)]->m_bShown) {
        const auto firstShown = std::find_if(m_pSections.begin(), m_pSections.end(),
                                             [](const auto& s) { return s->m_bShown; });
        if (firstShown == m_pSections.end()) return;  // nothing shown: keep the position
        m_nCurSection = static_cast<int>(firstShown - m_pSections.begin());
    }
    const int count = m_pSections[at(m_nCurSection)]->GetCount();
    m_nCurPoint = count > 0 ? std::clamp(m_nCurPoint, 0, count - 1) : 0;
}

// --- output ---

bool CVeltorDoc::CheckPrintContent() {
    SaveSettings();
    const PrintSettings& p = m_printSetup;
    if (!p.printDataTable && !p.printWaveTrain && !p.printCurves && !p.printPointTable &&
        !p.printGreyScale) {
        Port().showMessage(msg::kNoPrintContent);
        return false;
    }
    return true;
}

void CVeltorDoc::SetSectionOutputFlags(bool entering) {
    if (m_nCurSection < 0) return;
    for (auto& section : m_pSections) {
        if (section->m_nOutputState == -11 && section->m_bHasData) section->m_nOutputState = 1;
        section->m_bShown = entering ? section->m_nOutputState == 1 : section->m_bHasData;
    }
    if (!entering || !Port().analysisOutputShown()) return;
    Port().refillOutputForm();
    Port().invalidateOutputView();
}
