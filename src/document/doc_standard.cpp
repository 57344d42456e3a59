// Selecting the judgement standard, the critical values of the sections and
// the two repaint helpers the document's commands end with.
#include <algorithm>
#include <array>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/pile_participation.h"
#include "analysis/standard_classes.h"
#include "document/document_port.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "model/standard_codes.h"
#include "signal/wave_filter.h"

namespace {

// Menu command and item of the output form's standard list, by index 1..10.
struct StandardUi {
    int command;
    int listItem;
};
// The row is the standard's index less one, and the list has an order of its own: standard 6 is
// item 0, standard 9 is item 3. A new standard needs its row at the matching place.
constexpr std::array<StandardUi, kStandardCount> kStandardUi = {{
    {32794, 1},
    {32795, 2},
    {32797, 4},
    {32798, 5},
    {32799, 6},
    {32817, 0},
    {32887, 7},
    {32985, 8},
    {32987, 3},
    {32996, 9},
}};

// The view set the main window shows: analysis output, or the normal
// modes' wave train (view kind 0) or data table.
enum class ViewSet { WaveTrain, DataTable, AnalysisOutput };
// The analysis output is asked about first, because the view kind only tells the normal modes
// apart; any kind other than 0 counts as the data table.
ViewSet activeViewSet(DocumentPort& port) {
    if (port.analysisOutputShown()) return ViewSet::AnalysisOutput;
    return port.viewKind() == 0 ? ViewSet::WaveTrain : ViewSet::DataTable;
}

// The whole-pile standards judge every section in one run.
bool isWholePileStandard(int index) { return index == 2 || index == 7; }

}  // namespace

void CVeltorDoc::SetStandard(int index) {
    // Files, codes and the standard object all take an unknown index as 3;
    // the header must say the same.
    index = normalizedStandard(index);
    m_header.m_nStandard = index;
    m_outHeader.m_nStandard = index;
    // The header's index and the algorithm object must change together, before the critical values
    // are computed: GetSpeedCritical calculates with the object but picks its branch by the
    // header's index.
    m_pAlgorithm = MakeStandard(index);
    // While printing, the menu and the list keep the selection they show; the values below are
    // still computed.
    if (!m_bPrinting) {
        const StandardUi& ui = kStandardUi[static_cast<size_t>(index - 1)];
        Port().checkStandardMenu(ui.command);
        Port().selectStandardItem(ui.listItem);
    }
    ComputeCriticalValues();
}

// Builds a standard with the document's speed limits set but does not install it; SetStandard does
// that.
std::unique_ptr<CAlgorithm> CVeltorDoc::MakeStandard(int index) const {
    std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(index);
    standard->SetLimits(SpeedRange());
    return standard;
}

// Each of these commands pairs SetStandard, which does not repaint, with a redraw of the views.
// The numbers are the indexes of kStandardUi, counted from 1.
void CVeltorDoc::OnStandardDGJ08() {
    SetStandard(1);
    RedrawActiveViews();
}
void CVeltorDoc::OnStandardJGJ106_2014() {
    SetStandard(2);
    RedrawActiveViews();
}
void CVeltorDoc::OnStandardJTGF81() {
    SetStandard(3);
    RedrawActiveViews();
}
void CVeltorDoc::OnStandardSJG09() {
    SetStandard(4);
    RedrawActiveViews();
}
void CVeltorDoc::OnStandardTB10218() {
    SetStandard(5);
    RedrawActiveViews();
}
void CVeltorDoc::OnStandardCECS21() {
    SetStandard(6);
    RedrawActiveViews();
}
void CVeltorDoc::OnStandardDBJ15() {
    SetStandard(7);
    RedrawActiveViews();
}
void CVeltorDoc::OnStandardDGJ32() {
    SetStandard(8);
    RedrawActiveViews();
}
void CVeltorDoc::OnStandardJGJ106_2003() {
    SetStandard(9);
    RedrawActiveViews();
}
void CVeltorDoc::OnStandardDBJ15Wall() {
    SetStandard(10);
    RedrawActiveViews();
}

void CVeltorDoc::ComputeCriticalValues() { JudgePile(*this); }

// Gives 0 when no section is current, the index is out of range or the file class is negative.
float CVeltorDoc::GetSpeedCritical(const float* values, int count, CSamList* const* sections,
                                   int index, int step) {
    const bool validIndex = index >= 0 && index < kSectionCount;
    float result = 0.0f;
    if (m_nCurSection != -1 && validIndex && m_nFileClass >= 0) {
        // Needed even where `v` goes unused: for a whole-pile standard this run fills m_nPoolPart
        // and m_fVcj, which are read below. Skipping it would average the results of an earlier
        // run.
        const float v = m_pAlgorithm->CalcSpeedCritical(values, count, sections, index, step);
        if (isWholePileStandard(m_header.m_nStandard)) {
            // The run gave every section taking part its Vc(j).
            std::array<const CSamList*, kSectionCount> all{};
            // Copies kSectionCount pointers whatever `count` says, so the caller must pass the
            // full array.
            std::copy(sections, sections + kSectionCount, all.begin());
            result = WholePileMean(all.data(), m_pAlgorithm->m_nPoolPart, m_pAlgorithm->m_fVcj,
                                   m_header);
        } else {
            const CurveRangeEntry& entry = m_header.m_velRange[static_cast<size_t>(index)];
            // A critical value set by hand wins over the computed one: with 4.1 entered and 3.9
            // computed, 4.1 is returned. The whole-pile branch does not look at this entry.
            result = entry.m_bManual ? entry.m_fCritical : v;
        }
    }
    return result;
}

// Replaces the working waves of the current section, so a second call would filter waves already
// filtered; FilterAllSections restores them first.
void CVeltorDoc::FilterSection() {
    if (m_nCurSection < 0 || m_nCurSection >= kSectionCount) return;
    CSamList& section = *m_pSections[m_nCurSection];
    for (auto& node : section.m_nodes) {
        if (!node->HasWave()) continue;
        // The smaller count keeps the filter from reading past the end of a short wave; a wave
        // longer than the header's count is cut to it.
        const int count = std::min(m_header.m_nSamples, node->m_pWave.size());
        if (count <= 0) continue;
        std::vector<uint16_t> filtered(static_cast<size_t>(count));
        FilterWave(count, node->m_pWave.data(), filtered.data(), section.m_fSampleInterval,
                   m_bHighPass ? 1 : 0, m_fHighPass * 1000.0f, m_bLowPass ? 1 : 0,
                   m_fLowPass * 1000.0f);
        // The index is reset together with the wave, ahead of the frequency curve being built anew
        // from the filtered waves after the loop.
        node->m_nSpectrumIdx = -1;
        node->m_pWave = WaveBuffer(std::move(filtered));
    }
    section.BuildFrequencyCurve();
}

void CVeltorDoc::FilterAllSections() {
    const int current = m_nCurSection;
    for (int i = 0; i < kSectionCount; ++i) {
        if (!m_pSections[i]->m_bShown) continue;
        // The three steps take no section argument, so the current section is moved to each shown
        // one in turn and put back after the loop. An early exit from the loop would leave the
        // wrong section current.
        m_nCurSection = i;
        // The order matters: restoring first keeps filters from piling up, and the time correction
        // then works on the filtered waves.
        RestoreSectionWaves();
        FilterSection();
        ApplyTimeCorrection();
    }
    m_nCurSection = current;
}

// The fuller of the two helpers: it also refills the output form, runs the curves' initial update
// and sets m_bViewsChanged, none of which RedrawActiveViews does.
void CVeltorDoc::UpdateActiveViews() {
    DocumentPort& port = Port();
    switch (activeViewSet(port)) {
        case ViewSet::AnalysisOutput:
            port.invalidateOutputView();
            port.refillOutputForm();
            break;
        case ViewSet::WaveTrain:
            port.redrawView(PortView::WaveTrain);
            port.initialUpdateAndDraw(PortView::Curves);
            break;
        case ViewSet::DataTable:
            port.initialUpdateAndDraw(PortView::PointTable);
            port.initialUpdateAndDraw(PortView::Curves);
            break;
    }
    m_bViewsChanged = 1;
}

void CVeltorDoc::RedrawActiveViews() {
    DocumentPort& port = Port();
    switch (activeViewSet(port)) {
        case ViewSet::AnalysisOutput:
            port.invalidateOutputView();
            break;
        case ViewSet::WaveTrain:
            port.redrawView(PortView::Curves);
            port.redrawView(PortView::WaveTrain);
            break;
        case ViewSet::DataTable:
            port.redrawView(PortView::Curves);
            // The table gets its initial update even in this lighter helper, while the curves are
            // only redrawn.
            port.initialUpdateAndDraw(PortView::PointTable);
            break;
    }
}
