// Automatic first-arrival picking of the current section: the document side
// of the wave-train view's command. One undo step, the busy window for big
// sections, the picking itself on every core, then the section's curves,
// critical values and classes, and the views.
#include <cstddef>
#include <vector>

#include "analysis/auto_pick_section.h"
#include "document/document_port.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "model/index.h"
#include "platform/messages.h"

namespace {

// Sections with more points than this show the busy window while picked.
constexpr int kBusyPointLimit = 1000;

// The busy window, ended once on every way out.
class BusyWindow {
public:
    BusyWindow(DocumentPort& port, bool show) : m_port(port), m_open(show) {
        if (m_open) m_port.progressBegin(msg::kBusyText);
    }
    ~BusyWindow() { End(); }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    void End() {
        if (m_open) m_port.progressEnd();
        m_open = false;
    }

private:
    DocumentPort& m_port;
    bool m_open;
};

// The working waves already carry the section's time correction (the time
// dialog applies it), so picking commits it instead of shifting again: each
// working wave becomes the point's original and its picks become their
// references. With the correction then 0, the waves, the picks and their
// references agree, and a later re-filter gives back the same waves.
void commitWorkingState(CSamList& section) {
    for (const auto& node : section.m_nodes) {
        if (!node->HasWave()) continue;
        node->m_pWaveOrig = node->m_pWave;
        node->m_nReadArrival = node->m_nArrival;
        node->m_nReadPick2 = node->m_nPick2;
        node->m_nReadPeak = node->m_nPeak;
        node->m_nReadPick3 = node->m_nPick3;
    }
}

// Travel time, velocity, amplitude and main frequency of every picked point,
// then the PSD curve, which joins neighbours.
void updatePickedCurves(CSamList& section) {
    for (int i = 0; i < section.GetCount(); ++i)
        if (section.m_nodes[at(i)]->HasWave()) section.UpdatePointCurves(i);
    section.BuildPsdCurve();
}

}  // namespace

void CVeltorDoc::OnAutoJudge() {
    if (m_nCurSection < 0 || m_nCurSection >= kSectionCount) {
        Port().showMessage(msg::kAutoPickNeedsFile);
        return;
    }
    if (!m_bShowWaveform) {
        Port().showMessage(msg::kAutoPickNeedsWaveform);
        return;
    }
    const int index = m_nCurSection;
    CSamList& section = *m_pSections[at(index)];
    int& timeCorrection = m_nTimeCorr[at(index)];

    m_undo.MarkStep(true);
    m_undo.PushSamList(section, index);
    m_undo.PushInt(&timeCorrection);
    m_undo.MarkStep(false);

    BusyWindow busy(Port(), section.GetCount() > kBusyPointLimit);
    Port().showStatusText(msg::kAutoPickRunning);
    commitWorkingState(section);
    timeCorrection = 0;
    AutoPickSection(section, m_header);
    updatePickedCurves(section);
    JudgeSection(*this, index);

    m_bTrainDirty = 1;
    Port().requestFullRedraw();
    Port().redrawView(PortView::WaveTrain);
    Port().redrawView(PortView::Curves);
    Port().showStatusText(msg::kAutoPickDone);

    // The busy window goes first so that it cannot hide the message.
    busy.End();
    // A section the standards cannot judge is told why, as its panel tells.
    const SectionVerdict verdict = ShownVerdict(*this, section);
    if (!verdict.judged())
        Port().showMessage(VerdictReason(section, verdict, ShownBasis(*this)));
    else if (section.m_fSpeedCritical < 0.0f)
        Port().showMessage(msg::kSpeedCriticalNegative);
}
