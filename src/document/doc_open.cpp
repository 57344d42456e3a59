// Opening a pile: the one road by which any data file becomes the document's
// pile. The file is read into a header and sections of its own; the
// document changes only once they are read, checked and prepared, so a file
// that fails leaves the open pile, its flags and its undo history alone.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/algorithm.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/result_container.h"
#include "model/helpers.h"
#include "platform/text_codec.h"
#include "signal/wave_filter.h"

namespace {

// Which reader road the file's final extension (any case) chooses.
enum class OpenRoad { RawText, RawBinary, Container, ResultText, Unknown };

OpenRoad roadOf(const std::string& path) {
    const std::string extension =
        platform::asciiLower(std::filesystem::path(path).extension().string());
    if (extension == ".cht") return OpenRoad::RawText;
    if (extension == ".ct" || extension == ".chz") return OpenRoad::RawBinary;
    if (extension == ".chp") return OpenRoad::Container;
    if (extension == ".chs") return OpenRoad::ResultText;
    return OpenRoad::Unknown;
}

// A pile as the readers fill it, kept apart from the document.
struct ReadPile {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;
    std::vector<Polylinenum> polylines;
    int obliqueSections = 0;
    int kind = 0;           // probed kind of the file
    int fileClass = 0;      // 0 raw file, 1 result file
    ReadWarnings warnings;  // what the readers and the preparation passed over

    std::array<CSamList*, kSectionCount> pointers() {
        std::array<CSamList*, kSectionCount> out{};
        for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
        return out;
    }
};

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

// A raw file's curves are judged by the standard alone: its manual flags of
// velocity, main frequency, amplitude and PSD go (travel time keeps them).
void clearManualFlags(PileHeaderRecord& header) {
    for (CurveRanges* block :
         {&header.m_velRange, &header.m_freqRange, &header.m_ampRange, &header.m_psdRange})
        for (CurveRangeEntry& entry : *block) entry.m_bManual = 0;
}

// Reads the file by its road and probed kind. Returns the text refusing a
// kind the road does not take (empty when read); readers' texts are thrown.
std::string readPile(const std::string& path, OpenRoad road, ReadPile& pile) {
    pile.kind = GetDataFileKind(path);
    auto sections = pile.pointers();
    auto readText = [&](bool result) {
        CCrsHlFile file(path);
        if (result) {
            file.ReadResultFile(pile.header, sections);
        } else {
            file.ReadTextDataFile(pile.header, sections);
        }
        if (result && road == OpenRoad::ResultText) {
            pile.obliqueSections = CountObliqueSections(sections);
            if (pile.obliqueSections == 2) file.ReadXieceDefectPara(pile.polylines);
        }
        pile.warnings.addAll(file.m_warnings);
        file.CloseAndDeleteTemp();
    };
    auto readPacked = [&] {
        ReadPackedResultFile(path, pile.header, sections, &pile.polylines,
                             PackedMembers::ExactlyTwo, &pile.warnings);
        pile.obliqueSections = CountObliqueSections(sections);
    };

    switch (road) {
        case OpenRoad::RawText:
        case OpenRoad::RawBinary:
            if (road == OpenRoad::RawText && pile.kind == 1) {
                readText(false);
            } else if (pile.kind == 3) {
                CCrsHlFile::ReadBinaryDataFile(path, pile.header, sections, &pile.warnings);
            } else {
                return std::string(msg::kOpenKindUnknown);
            }
            clearManualFlags(pile.header);
            pile.fileClass = 0;
            return {};
        case OpenRoad::Container:
            if (pile.kind == 1) {
                readText(true);
            } else if (pile.kind == 2) {
                readPacked();
            } else {
                CCrsHlFile::ReadBinaryDataFile(path, pile.header, sections, &pile.warnings);
            }
            pile.fileClass = 1;
            return {};
        case OpenRoad::ResultText:
            // A zip archive may carry the result text's own name.
            if (pile.kind == 2) {
                readPacked();
            } else {
                readText(true);
            }
            pile.fileClass = 1;
            return {};
        case OpenRoad::Unknown:
            break;
    }
    return std::string(msg::kOpenUnknownPathBefore) + path +
           std::string(msg::kOpenUnknownPathAfter);
}

bool hasUnsetRange(const CSamList& section) {
    return section.m_nFirstPoint < 0 || section.m_nLastPoint < 0;
}

// Measuring geometry from the first point holding a wave: 0 receiver
// deeper, 1 shallower, -1 level; a section without waves keeps its value.
void setMeasureMode(CSamList& section) {
    for (const auto& node : section.m_nodes) {
        if (!node->HasWave()) continue;
        section.m_nMeasureMode = node->m_fDestDepth > node->m_fSourDepth   ? 0
                                 : node->m_fDestDepth < node->m_fSourDepth ? 1
                                                                           : -1;
        return;
    }
}

// A fan section holds one transducer still: more than half the points
// repeat the previous point's transmitter or receiver depth. Its depths are
// swapped so the moving transducer gives the depth, and the distance becomes
// the slant path.
void markFanSection(CSamList& section) {
    const int count = section.GetCount();
    int sameSource = 0, sameReceiver = 0;
    for (int i = 1; i < count; ++i) {
        const CSamNode& previous = *section.m_nodes[static_cast<size_t>(i - 1)];
        const CSamNode& node = *section.m_nodes[static_cast<size_t>(i)];
        if (node.m_fSourDepth == previous.m_fSourDepth) ++sameSource;
        if (node.m_fDestDepth == previous.m_fDestDepth) ++sameReceiver;
    }
    if (sameSource <= count / 2 && sameReceiver <= count / 2) return;
    section.m_nMeasureMode = -2;
    for (auto& node : section.m_nodes) {
        std::swap(node->m_fSourDepth, node->m_fDestDepth);
        const float dz = node->m_fSourDepth - node->m_fDestDepth;
        node->m_fDistance = std::sqrt(node->m_fDistance * node->m_fDistance + dz * dz);
    }
}

// What preparing a section did besides the preparation itself.
struct Prepared {
    bool gridMade = true;     // false: the header's depth grid is beyond the
                              // limit (the section holds its points without it)
    long long belowPile = 0;  // points with a wave dropped below the pile length
};

long long countWaves(const CSamList& section) {
    return std::count_if(section.m_nodes.begin(), section.m_nodes.end(),
                         [](const auto& node) { return node->HasWave(); });
}

std::string pointsText(long long count, std::string_view reason) {
    return std::string(msg::kPointsCountBefore) + std::to_string(count) + std::string(reason);
}

// Shows what the readers and the preparation passed over: a warning with a
// caption of its own in its own box, the rest in one box after `lead`.
void tellWarnings(DocumentPort& port, const ReadWarnings& warnings, std::string_view lead = {}) {
    std::string text(lead);
    for (const ReadWarning& warning : warnings.items) {
        if (!warning.caption.empty()) {
            port.showCaptionedMessage(warning.text, warning.caption);
            continue;
        }
        if (!text.empty()) text += "\n";
        text += warning.text;
    }
    if (!text.empty()) port.showMessage(text);
}

// Section preparation.
Prepared prepareSection(CSamList& section, const PileHeaderRecord& header) {
    setMeasureMode(section);
    markFanSection(section);
    CAlgorithm::SortSamNodesByDepth(&section, header.m_nSamples);
    // Tube walls (mm at m/s) and water between tube and transducer, in us.
    section.m_fTubeDelay =
        ((header.m_fTubeOuterDia - header.m_fTubeInnerDia) / header.m_fTubeVelocity +
         (header.m_fTubeInnerDia - header.m_fSensorDia) / header.m_fWaterVelocity) *
        1000.0f;
    Prepared prepared;
    prepared.gridMade =
        section.ExtendToDepth(header.m_fPileLength, header.m_fPointSpacing, section.m_nMeasureMode);
    const long long waves = countWaves(section);
    section.TrimBelowDepth(header.m_fPileLength);
    prepared.belowPile = waves - countWaves(section);
    section.BuildPointCurves();
    const float gain = section.m_fGain > 0.0f ? section.m_fGain : 1.0f;
    for (auto& node : section.m_nodes)
        if (node->m_fGain == 0.0f) node->m_fGain = gain;
    section.UpdateMeanGain();
    return prepared;
}

// Smallest sample interval (us) a pile may carry (the spacing's: sam_list.h).
constexpr float kMinSampleInterval = 0.00005f;
constexpr float kFallbackSampleInterval = 1.0f;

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

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
        const Prepared prepared = prepareSection(*section, header);
        gridRefused = gridRefused || !prepared.gridMade;
        belowPile += prepared.belowPile;
    }
    if (!document) return;
    if (gridRefused) document->Port().showMessage(msg::kDepthGridTooLarge);
    if (belowPile > 0) document->Port().showMessage(pointsText(belowPile, msg::kPointsBelowPile));
}

bool CVeltorDoc::OnOpenDocument(const std::string& path) {
    ProgressWindow progress(Port(), m_bShowProgress);
    const OpenRoad road = roadOf(path);
    auto pile = std::make_unique<ReadPile>();
    pile->header = m_header;
    pile->header.m_strModel = "TKZ-MW";
    std::string refusal;
    try {
        refusal = readPile(path, road, *pile);
    } catch (const std::exception& error) {
        refusal = error.what();
    }
    if (!refusal.empty()) {
        progress.End();
        Port().showMessage(refusal);
        return false;
    }

    // Validation: a present section needs its analysed range and points. A
    // file left with none (a points part missing or unreadable) is refused
    // with a message: the user must learn why nothing opened.
    PileHeaderRecord& header = pile->header;
    for (CSamList& section : pile->sections) {
        if (!hasUnsetRange(section) && section.GetCount() > 0) continue;
        section.m_bShown = false;
        section.m_bHasData = false;
        section.m_nOutputState = 0;
        section.m_nReadOutputState = 0;
    }
    if (std::none_of(pile->sections.begin(), pile->sections.end(),
                     [](const CSamList& section) { return section.m_bShown; })) {
        progress.End();
        tellWarnings(Port(), pile->warnings, msg::kOpenNoPoints);
        return false;
    }

    if (header.m_fPointSpacing < kSmallestPointSpacing)
        header.m_fPointSpacing = kFallbackPointSpacing;
    if (header.m_fSampleInterval < kMinSampleInterval)
        header.m_fSampleInterval = kFallbackSampleInterval;
    long long belowPile = 0;
    for (CSamList& section : pile->sections) {
        if (!section.m_bShown) continue;
        const Prepared prepared = prepareSection(section, header);
        if (!prepared.gridMade) {
            progress.End();
            Port().showMessage(msg::kDepthGridTooLarge);
            return false;
        }
        belowPile += prepared.belowPile;
    }
    if (belowPile > 0) pile->warnings.add(pointsText(belowPile, msg::kPointsBelowPile));
    // A pile must keep a point with a wave, or nothing of it could be shown.
    if (std::none_of(pile->sections.begin(), pile->sections.end(), [](const CSamList& section) {
            return section.m_bShown && countWaves(section) > 0;
        })) {
        progress.End();
        tellWarnings(Port(), pile->warnings, msg::kOpenNoPoints);
        return false;
    }

    // Installation.
    m_undo.ClearRedo();
    m_undo.ClearUndo();
    m_nFileClass = pile->fileClass;
    if (pile->obliqueSections == 2 && header.m_strModel != "TKZ-MWCT") m_bObliqueView = 1;
    m_nDelayNormalized = 0;
    m_strFilePath = path;
    g_strUntitled = path;
    m_strOpenedPath = path;
    m_strDepthCorr.clear();  // a correction belongs to the pile it moved
    m_header = header;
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
    for (auto& section : m_pSections)
        if (section->m_bShown)
            section->BuildClassCurve(section->m_fSpeedCritical, section->m_fAmpCritical);

    // Views.
    const bool outputShown = Port().analysisOutputShown();
    if (!m_bPrinting) {
        RedrawActiveViews();
        UpdateSectionPanel();
        if (!outputShown) Port().resetCurveCursor();
    }
    m_pCopiedNode.reset();
    m_tableSaved = TableSavedPoints{};  // the table's undo belongs to the pile it came from
    RebuildAnalysisSections();
    if (m_bPrinting) {
        progress.End();
        tellWarnings(Port(), pile->warnings);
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
    tellWarnings(Port(), pile->warnings);
    if (!m_bCurveSmooth && m_header.m_nCurveSmooth) Port().runCurveSmoothing();
    return true;
}

void CVeltorDoc::OnFileOpenResult() {
    const std::string chosen = Port().promptOpenFile(msg::kFilterOpenResult);
    if (chosen.empty()) return;
    bool opened = false;
    try {
        if (roadOf(chosen) == OpenRoad::Container && GetDataFileKind(chosen) == 2) {
            const UnpackedResult unpacked(chosen, PackedMembers::Any);
            opened = OnOpenDocument(unpacked.TextPath());
        } else {
            opened = OnOpenDocument(chosen);
        }
    } catch (const std::exception& error) {
        Port().showMessage(error.what());
        return;
    }
    if (!opened) return;
    // The pile carries the name the user chose, not the unpacked text's.
    m_strFilePath = chosen;
    m_strOpenedPath = chosen;
    g_strUntitled = chosen;
    SetPathName(chosen);
    Port().setTitle(g_strAppTitle + std::string(msg::kTitleSeparator) + fileNameOf(chosen));
    UpdateActiveViews();
}
