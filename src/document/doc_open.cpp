// Opening a pile: the one road by which any data file becomes the document's
// pile. The file is read into a header and sections of its own; the
// document changes only once they are read, checked and prepared, so a file
// that fails leaves the open pile, its flags and its undo history alone.
#include <algorithm>
#include <memory>
#include <string>

#include "analysis/algorithm.h"
#include "document/checked_pile.h"
#include "document/document_port.h"
#include "document/file_name.h"
#include "document/unkept_values.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/result_container.h"
#include "model/helpers.h"
#include "model/pile_values.h"
#include "platform/message_format.h"
#include "signal/wave_filter.h"

namespace {

// The busy window of the road, ended once on every way out.
class ProgressWindow {
public:
    ProgressWindow(DocumentPort& port, bool show) : m_port(port), m_open(show) {
        if (m_open) m_port.progressBegin(msg::kBusyText);
    }
    ~ProgressWindow() { End(); }
    void End() {
        if (m_open) m_port.progressEnd();
        m_open = false;
    }

private:
    DocumentPort& m_port;
    bool m_open;
};

// Shows what the readers and the preparation passed over: a warning with a
// caption of its own in its own box, the rest in one box after `lead`;
// every box led by `named` (the file, in a run over several).
void tellWarnings(DocumentPort& port, const ReadWarnings& warnings, std::string_view lead = {},
                  const std::string& named = {}) {
    std::string text(lead);
    for (const ReadWarning& warning : warnings.items) {
        if (!warning.caption.empty()) {
            port.showCaptionedMessage(named + warning.text, warning.caption);
            continue;
        }
        if (!text.empty()) text += "\n";
        text += warning.text;
    }
    if (!text.empty()) port.showMessage(named + text);
}

// Software filtering asked for by a raw file's header: the samples before
// the first arrival, once, when the arrival lies past the first few samples.
constexpr float kSoftHighPassHz = 20000.0f;
constexpr float kSoftLowPassHz = 30000.0f;
constexpr int kSoftLimitFine = 32;  // sample interval below 1 us
constexpr int kSoftLimitCoarse = 10;

void softFilterSection(CSamList& section) {
    const int limit = section.m_fSampleInterval < 1.0f ? kSoftLimitFine : kSoftLimitCoarse;
    for (auto& node : section.m_nodes) {
        if (!node->HasWave() || node->m_nArrival <= limit) continue;
        const int count = std::min(node->m_nArrival, node->m_pWave.size());
        uint16_t* samples = node->m_pWave.mutableData();
        FilterWave(count, samples, samples, section.m_fSampleInterval, 1, kSoftHighPassHz, 1,
                   kSoftLowPassHz);
    }
}

// The writer whose file the pile was read from: what that file held of the
// output form is what the same writer keeps.
SaveRoad writerOfOpened(OpenRoad road, int kind) {
    if (kind == 3) return SaveRoad::Binary;
    return road == OpenRoad::RawText ? SaveRoad::RawText : SaveRoad::ResultContainer;
}

}  // namespace

void CVeltorDoc::RecomputeSections(CVeltorDoc* document,
                                   std::span<CSamList* const, kSectionCount> sections,
                                   PileHeaderRecord header) {
    if (document) document->m_nTimeCorr.fill(0);
    bool gridRefused = false;
    long long belowPile = 0;
    for (CSamList* section : sections) {
        if (!section || !section->m_bShown) continue;
        gridRefused = !PrepareCheckedSection(*section, header, belowPile) || gridRefused;
    }
    if (!document) return;
    if (gridRefused) document->Port().showMessage(msg::kDepthGridTooLarge);
    if (belowPile > 0)
        document->Port().showMessage(std::string(msg::kPointsCountBefore) +
                                     std::to_string(belowPile) +
                                     std::string(msg::kPointsBelowPile));
}

bool CVeltorDoc::OnOpenDocument(const std::string& path, PackedMembers members) {
    ProgressWindow progress(Port(), m_bShowProgress);
    const OpenRoad road = RoadOf(path);
    auto pile = std::make_unique<CheckedPile>();
    pile->header = m_header;
    // What the file does not hold of the pile's own values is no value of
    // the pile before (nor of the last session's, which the settings bring).
    copyPileValues(pile->header, PileHeaderRecord(), pileOwnValues());
    pile->header.m_strModel = "TKZ-MW";
    // Set by a keyword text that holds the diameter under its millimetre key.
    pile->header.m_bDiameterKeyMm = false;
    // In a continuous print each file's messages say which file was left
    // out and which was printed from what its reading passed over.
    const auto named = [&](std::string_view lead) {
        return m_bNameBatchOpens ? FormatMessage(lead, {path}) : std::string();
    };
    if (const std::optional<PileRefusal> refusal = ReadCheckedPile(path, *pile, members)) {
        progress.End();
        if (refusal->withWarnings) {
            tellWarnings(Port(), pile->warnings, refusal->text, named(msg::kBatchFileSkipped));
        } else {
            Port().showMessage(named(msg::kBatchFileSkipped) + refusal->text);
        }
        return false;
    }
    const PileHeaderRecord& header = pile->header;
    // A result is shown as it stores its judgement (ShownAsStored).
    const bool asStored = pile->fileClass == 1;
    if (asStored) UseStoredJudgement(*pile);

    // Installation.
    m_undo.ClearRedo();
    m_undo.ClearUndo();
    m_nFileClass = pile->fileClass;
    m_bCheckSavesReopen = !pile->warnings.items.empty();
    if (pile->obliqueSections == 2 && header.m_strModel != "TKZ-MWCT") m_bObliqueView = 1;
    m_nDelayNormalized = 0;
    m_strFilePath = path;
    g_strUntitled = path;
    m_strOpenedPath = path;
    m_strDepthCorr.clear();  // a correction belongs to the pile it moved
    m_header = header;
    m_unkeptBaseline = baselineOfOpened(header, writerOfOpened(road, pile->kind));
    m_polylines = std::move(pile->polylines);
    for (int i = 0; i < kSectionCount; ++i) {
        *m_pSections[i] = std::move(pile->sections[i]);
        m_nTimeCorr[i] = 0;
    }

    // Current section.
    m_nCurPoint = 0;
    const auto firstShown = std::find_if(m_pSections.begin(), m_pSections.end(),
                                         [](const auto& section) { return section->m_bShown; });
    if (!m_bPrinting) {
        m_nCurSection = static_cast<int>(firstShown - m_pSections.begin());
        m_nSpanZoom = m_nSectionSpanZoom[static_cast<size_t>(m_nCurSection)];
        const CSamNode* first = (*firstShown)->GetNode(0);
        if (!Port().analysisOutputShown() && Port().viewKind() == 0 && first)
            Port().showTrainSection(m_nCurSection, m_nCurPoint, first->m_fSourDepth);
    }

    // Critical values: first with the standard in use, then the file's own.
    std::array<const CSamList*, kSectionCount> all{};
    for (int i = 0; i < kSectionCount; ++i) all[i] = m_pSections[i].get();
    for (int i = 0; i < kSectionCount; ++i) {
        CSamList& section = *m_pSections[i];
        if (!section.m_bShown) continue;
        if (m_nFileClass == 0) {
            const int count = section.m_pSpeedCurve.empty() ? 0 : section.GetCount();
            const float vc = m_pAlgorithm->CalcSpeedCritical(section.m_pSpeedCurve.data(), count,
                                                             all.data(), i, 0);
            section.m_fSpeedCritical = section.m_fVc = vc;
            m_header.m_velRange[static_cast<size_t>(i)].m_fCritical = vc;
            const int ampCount = section.m_pAmpCurve.empty() ? 0 : section.GetCount();
            const float ac =
                m_pAlgorithm->CalcAmpCritical(section.m_pAmpCurve.data(), ampCount, &section, 0);
            section.m_fAmpCritical = section.m_fAc = ac;
            m_header.m_ampRange[static_cast<size_t>(i)].m_fCritical = ac;
        } else {
            section.m_fSpeedCritical = pile->kind == 3
                                           ? m_header.m_velRange[static_cast<size_t>(i)].m_fCritical
                                           : section.m_fVc;
            section.m_fAmpCritical = section.m_fAc;
        }
    }
    SetStandard(m_header.m_nStandard);
    if (road == OpenRoad::ResultText) {
        // A result text's stored critical values win over the standard's.
        for (auto& section : m_pSections) {
            if (!section->m_bShown) continue;
            section->m_fAmpCritical = section->m_fAc;
            section->m_fSpeedCritical = section->m_fVc;
        }
    } else if (road == OpenRoad::RawText || road == OpenRoad::RawBinary) {
        if (m_header.m_bSoftFilter)
            for (auto& section : m_pSections)
                if (section->m_bShown || section->m_bHasData) softFilterSection(*section);
        m_header.m_bSoftFilter = 0;
    }
    m_storedJudgement.reset();
    if (asStored) m_storedJudgement = TakeStoredJudgement(*this);
    // The sections and their analysis copies judged by the one rule
    // (JudgeInUse) before any view draws them.
    RebuildAnalysisSections();

    // Views.
    const bool outputShown = Port().analysisOutputShown();
    if (!m_bPrinting) {
        RedrawActiveViews();
        UpdateSectionPanel();
        if (!outputShown) Port().resetCurveCursor();
    }
    m_pCopiedNode.reset();
    m_tableSaved = TableSavedPoints{};  // the table's undo belongs to the pile it came from
    if (m_bPrinting) {
        progress.End();
        if (m_bTellOpenWarnings)
            tellWarnings(Port(), pile->warnings, {}, named(msg::kBatchFilePrinted));
        return true;
    }

    // Finish.
    m_fOpenedPileLength = m_header.m_fPileLength;
    m_bTrainPending = true;
    m_nZoomLevel = 1;
    SetModifiedFlag(false);
    m_bHighPass = false;
    m_bLowPass = false;
    m_bCanPaste = false;
    m_bQuickSaveAllowed = 1;
    Port().showStatusText(msg::kStatusReady);  // no text of the previous pile stays
    Port().setTitle(g_strAppTitle + std::string(msg::kTitleSeparator) + fileNameOf(path));
    m_bViewsChanged = 0;
    Port().enableDepthEdits(m_bObliqueView != 1);
    bool uniformDelay = true;
    for (auto& section : m_pSections) {
        float delay = 0.0f;
        if (section->m_bShown && !section->CheckUniformDelay(delay)) uniformDelay = false;
    }
    Port().pileOpened(uniformDelay);
    if (outputShown) {
        SetSectionOutputFlags(true);
        Port().invalidateOutputView();
    }
    Port().refreshViews();
    progress.End();
    if (m_bTellOpenWarnings)
        tellWarnings(Port(), pile->warnings, {}, named(msg::kBatchFilePrinted));
    if (!m_bCurveSmooth && m_header.m_nCurveSmooth) Port().runCurveSmoothing();
    return true;
}

void CVeltorDoc::OnFileOpenResult() {
    const std::string chosen = Port().promptOpenFile(msg::kFilterOpenResult);
    if (chosen.empty()) return;
    // A packed *.CHP gives its pair from among any other members; opened
    // by its own path, a failure names the archive, not an unpacked copy.
    const bool container = RoadOf(chosen) == OpenRoad::Container;
    if (!OnOpenDocument(chosen, container ? PackedMembers::Any : PackedMembers::ExactlyTwo)) return;
    // The pile carries the name the user chose, not the unpacked text's.
    m_strFilePath = chosen;
    m_strOpenedPath = chosen;
    g_strUntitled = chosen;
    SetPathName(chosen);
    Port().setTitle(g_strAppTitle + std::string(msg::kTitleSeparator) + fileNameOf(chosen));
    UpdateActiveViews();
}
