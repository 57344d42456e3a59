// Saving the document's pile: the writer chosen by the path's extension,
// the save prompt, the save-result command and the CT analysis command.
//
// Nothing of the document changes unless the file was written: the header
// the writers see is a copy, the velocity curves rebuilt for the writer are
// put back after a failure, as are the statistics a writer stores in the
// sections, and the written state becomes the points' reference state
// (original waves and picks) only after success. A pile whose opening
// passed points over is saved apart and opened first
// (document/save_reopen_check.h).
#include <array>
#include <filesystem>
#include <optional>

#include "document/document_port.h"
#include "document/save_reopen_check.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/keyword_kept_values.h"
#include "files/result_container.h"
#include "files/written_geometry.h"
#include "model/helpers.h"
#include "model/instrument_model.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace {

enum class SaveRoad { RawText, ResultContainer, Binary, Unknown };

std::string upperExtension(const std::string& path) {
    return platform::asciiUpper(std::filesystem::path(path).filename().extension().string());
}

// The final extension, in any case, decides the format.
SaveRoad roadOf(const std::string& path) {
    const std::string extension = upperExtension(path);
    if (extension == ".CHT") return SaveRoad::RawText;
    if (extension == ".CHS") return SaveRoad::ResultContainer;
    if (extension == ".CHP" || extension == ".CHZ" || extension == ".CT") return SaveRoad::Binary;
    return SaveRoad::Unknown;
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Start of the file name's own extension (its first or last dot), or npos;
// dots in folder names do not count.
size_t nameDot(const std::string& path, bool first) {
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = first ? path.find('.', nameStart) : path.rfind('.');
    return dot == std::string::npos || dot < nameStart ? std::string::npos : dot;
}

std::array<CSamList*, kSectionCount> pointersOf(const SectionSlots& sections) {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = sections[i].get();
    return out;
}

// Two shown sections on the same tube pair (compared in order: 1-2 and 2-1
// differ) cannot both be saved as one cross-hole pile.
bool hasDuplicateTubePair(const SectionSlots& sections) {
    for (int a = 0; a < kSectionCount; ++a) {
        if (!sections[a]->m_bShown) continue;
        for (int b = a + 1; b < kSectionCount; ++b) {
            if (sections[b]->m_bShown && sections[a]->m_nTube1 == sections[b]->m_nTube1 &&
                sections[a]->m_nTube2 == sections[b]->m_nTube2)
                return true;
        }
    }
    return false;
}

bool refusedAsDuplicate(const CVeltorDoc& doc) {
    return doc.m_header.m_strModel == "TKZ-MW" && hasDuplicateTubePair(doc.m_pSections);
}

// While analysis output is shown, every section holding data takes part in
// a save; the output selection comes back on every way out.
class OutputSelectionLeave {
public:
    explicit OutputSelectionLeave(CVeltorDoc& doc)
        : m_doc(doc), m_outputShown(doc.Port().analysisOutputShown()) {
        if (m_outputShown) m_doc.SetSectionOutputFlags(false);
    }
    ~OutputSelectionLeave() {
        if (m_outputShown) m_doc.SetSectionOutputFlags(true);
    }
    OutputSelectionLeave(const OutputSelectionLeave&) = delete;
    OutputSelectionLeave& operator=(const OutputSelectionLeave&) = delete;
    bool outputShown() const { return m_outputShown; }

private:
    CVeltorDoc& m_doc;
    bool m_outputShown;
};

// The velocity curves of the shown sections, rebuilt from the current picks
// for the writer; restore() puts the previous ones back.
class VelocityCurvesRebuild {
public:
    explicit VelocityCurvesRebuild(SectionSlots& sections) : m_sections(sections) {
        for (int i = 0; i < kSectionCount; ++i) {
            if (!sections[i]->m_bShown) continue;
            m_previous[i] = sections[i]->m_pSpeedCurve;
            sections[i]->BuildVelocityCurve();
        }
    }
    void restore() {
        for (int i = 0; i < kSectionCount; ++i)
            if (m_sections[i]->m_bShown) m_sections[i]->m_pSpeedCurve = std::move(m_previous[i]);
    }

private:
    SectionSlots& m_sections;
    std::array<std::vector<float>, kSectionCount> m_previous;
};

// Saving as x.CHS writes the container x.CHP: a file the user did not name
// is replaced only when the user agrees.
bool containerMayBeReplaced(DocumentPort& port, const std::string& path) {
    const std::string container = replacePathTail(path, "P");
    std::error_code error;
    if (container == path || !std::filesystem::exists(container, error)) return true;
    const std::string question = std::string(msg::kAskReplaceContainerBefore) + container +
                                 std::string(msg::kAskReplaceContainerAfter);
    return port.ask(question, PortButtons::YesNo) == PortAnswer::Yes;
}

// What a binary *.CHP has no place for, the container of the same name
// has: marked oblique areas, an instrument model longer than the binary
// model text holds, and a fan as measured (the binary form holds a fan
// with the transmitter moving only). A pile with any of them goes there
// when its result text can carry it (every reader of *.CHP takes a
// container); any other pile keeps the binary form.
SaveRoad roadKeepingWhatBinaryDrops(SaveRoad road, const std::string& path,
                                    const PileHeaderRecord& header, SectionPointers sections,
                                    bool hasAreas) {
    if (road != SaveRoad::Binary || upperExtension(path) != ".CHP") return road;
    const bool dropped = (hasAreas && CarriesObliqueAreas(sections)) ||
                         !CCrsHlFile::BinaryModelTextHolds(header) || holdsFanSection(sections);
    return dropped && ResultTextCarries(header, sections) ? SaveRoad::ResultContainer : road;
}

// The question asked before a save that loses the marked areas; empty when
// the file written keeps them.
std::string_view areasLostQuestion(SaveRoad road, const std::string& path,
                                   SectionPointers sections) {
    const bool resultFile = road == SaveRoad::ResultContainer || upperExtension(path) == ".CHP";
    if (!resultFile) return msg::kObliqueAreasLostRawFile;
    if (!CarriesObliqueAreas(sections)) return msg::kObliqueAreasLostNotTwoSections;
    if (road != SaveRoad::ResultContainer) return msg::kObliqueAreasLostBinaryResult;
    return {};
}

// The pile values a raw text is checked for: the typed ones, and the
// diameter always (the program never works it out, so the pile's diameter
// is always its own, also one read from a file that holds millimetres).
PileValueSet ownValues(PileValueSet typed) { return typed.set(bitOf(PileValue::Diameter)); }

// "桩长 25.00 m、设计桩径 1255 mm（…）、桩类型“预制”"
std::string droppedValuesText(const PileHeaderRecord& header, PileValueSet dropped) {
    std::string text;
    for (PileValue value : kPileValues) {
        if (!dropped.test(bitOf(value))) continue;
        if (!text.empty()) text += msg::kRawTextDropsSeparator;
        text += msg::kPileValueNames[bitOf(value)];
        if (value == PileValue::PileType) {
            text += std::string(msg::kRawTextDropsTextBefore) + header.m_strPileType +
                    std::string(msg::kRawTextDropsTextAfter);
        } else if (value == PileValue::Diameter) {
            text += " " + platform::formatC("%.0f", double(header.m_fDiameter)) +
                    std::string(msg::kRawTextDropsMillimetres) +
                    std::string(msg::kRawTextDropsDiameter);
        } else {
            text += " " + platform::formatC("%.2f", double(header.*pileValueNumber(value))) +
                    std::string(msg::kRawTextDropsMetres);
        }
    }
    return text;
}

enum class RawTextChoice { SaveResult, SaveRaw, Cancel };

// Before a raw text that would not give back `dropped`: the result file,
// which holds them all, or the raw text without them, or nothing. A
// diameter the raw text would change is never written: then only the
// result file or nothing.
RawTextChoice askRawTextDrops(DocumentPort& port, const PileHeaderRecord& header,
                              PileValueSet dropped) {
    const bool diameter = dropped.test(bitOf(PileValue::Diameter));
    const std::string question =
        std::string(msg::kRawTextDropsBefore) + droppedValuesText(header, dropped) +
        std::string(diameter ? msg::kRawTextDropsAskResult : msg::kRawTextDropsAskResultOrRaw);
    switch (port.ask(question, diameter ? PortButtons::YesNo : PortButtons::YesNoCancel)) {
        case PortAnswer::Yes: return RawTextChoice::SaveResult;
        case PortAnswer::No: return diameter ? RawTextChoice::Cancel : RawTextChoice::SaveRaw;
        default: return RawTextChoice::Cancel;
    }
}

// The values of the shown sections that a writer stores in them (the
// statistics written); restore() puts them back after a failed save.
class SectionFieldsKeep {
public:
    explicit SectionFieldsKeep(SectionSlots& sections) : m_sections(sections) {
        for (int i = 0; i < kSectionCount; ++i) m_fields[i] = *sections[i];
    }
    void restore() const {
        for (int i = 0; i < kSectionCount; ++i)
            static_cast<CSamListFields&>(*m_sections[i]) = m_fields[i];
    }

private:
    SectionSlots& m_sections;
    std::array<CSamListFields, kSectionCount> m_fields;
};

// What was written becomes the reference state of every point.
void takeReferenceState(CSamList& section) {
    for (const auto& node : section.m_nodes) {
        if (!node->HasWave()) continue;
        node->m_pWaveOrig = node->m_pWave;
        node->m_nReadArrival = node->m_nArrival;
        node->m_nReadPick2 = node->m_nPick2;
        node->m_nReadPeak = node->m_nPeak;
        node->m_nReadPick3 = node->m_nPick3;
    }
}

}  // namespace

bool CVeltorDoc::OnSaveDocument(const std::string& path, Unkept unkept) {
    // Values of the pile that a raw text would not give back: asked first,
    // since the result file the question offers is a save of its own.
    const PileValueSet unwritten =
        roadOf(path) == SaveRoad::RawText
            ? keywordTextDrops(m_header, KeywordTextKind::Raw, ownValues(m_typedValues))
            : PileValueSet{};
    if (unwritten.any() && unkept == Unkept::Ask) {
        switch (askRawTextDrops(Port(), m_header, unwritten)) {
            case RawTextChoice::SaveResult: OnFileSaveResult(); return false;
            case RawTextChoice::Cancel: return false;
            case RawTextChoice::SaveRaw: break;
        }
    }
    const OutputSelectionLeave outputSelection(*this);
    // A copy kept aside goes back into this program alone, in the kind of
    // file the pile came from.
    const bool copyAside = unkept == Unkept::KeptByCaller;
    if (!copyAside && refusedAsDuplicate(*this)) {
        Port().showMessage(msg::kDuplicateTubePair);
        return false;
    }
    SaveRoad road = roadOf(path);
    if (road == SaveRoad::Unknown) {
        Port().showMessage(std::string(msg::kOpenUnknownPathBefore) + path +
                           std::string(msg::kOpenUnknownPathAfter));
        return false;
    }
    PileHeaderRecord header = m_header;
    header.m_nCurveSmooth = m_bCurveSmooth;
    // A copy holds the working waves as they are; the pile keeps its switch.
    if (copyAside) header.m_bWaveEnhance = 0;
    const auto sections = pointersOf(m_pSections);
    road = roadKeepingWhatBinaryDrops(road, path, header, sections, !m_polylines.empty());
    if (!m_polylines.empty()) {
        const std::string_view lost = areasLostQuestion(road, path, sections);
        if (!lost.empty() && unkept == Unkept::Ask &&
            Port().ask(lost, PortButtons::YesNo) != PortAnswer::Yes)
            return false;
    }
    if (road == SaveRoad::Binary && !CCrsHlFile::BinaryModelTextHolds(header) &&
        unkept == Unkept::Ask &&
        Port().ask(std::string(msg::kModelLostBefore) +
                       PrintedInstrumentModel(header.m_strInstrument) +
                       std::string(msg::kModelLostAfter),
                   PortButtons::YesNo) != PortAnswer::Yes)
        return false;
    if (road == SaveRoad::ResultContainer && !containerMayBeReplaced(Port(), path)) return false;

    VelocityCurvesRebuild curves(m_pSections);
    // A copy kept aside holds every point: a range written alone could be
    // refused for where a fan's held transducer lies, and would come back
    // at other depths.
    const bool wholeTrain = copyAside || (road == SaveRoad::RawText && Port().viewKind() == 0 &&
                                          !outputSelection.outputShown() &&
                                          roadOf(m_strFilePath) == SaveRoad::RawText);
    const PileWriter write = [&](const std::string& target) {
        switch (road) {
            case SaveRoad::RawText: {
                CCrsHlFile file(target);
                file.SaveTextDataFile(sections, header, wholeTrain ? 0 : 1);
                break;
            }
            case SaveRoad::ResultContainer: {
                CCrsHlFile file(target);
                file.SaveResultFile(header, sections, *m_pAlgorithm, m_polylines, !wholeTrain);
                file.CloseAndDeleteTemp();
                break;
            }
            case SaveRoad::Binary:
                CCrsHlFile::SaveBinaryDataFile(*m_pAlgorithm, target, header, sections, m_polylines,
                                               !wholeTrain, 0);
                break;
            case SaveRoad::Unknown:
                break;
        }
    };
    const SectionFieldsKeep fields(m_pSections);
    try {
        if (m_bCheckSavesReopen) {
            const std::string reopened =
                road == SaveRoad::ResultContainer ? replacePathTail(path, "P") : path;
            if (const std::optional<std::string> refusal =
                    SavedFileReopenRefusal(path, reopened, write, sections, !wholeTrain))
                throw FileError(*refusal);
        }
        write(path);
    } catch (const std::exception& error) {  // a writer's FileError carries the text shown
        curves.restore();
        fields.restore();
        Port().showMessage(error.what());
        return false;
    }

    m_header.m_nCurveSmooth = header.m_nCurveSmooth;
    for (int i = 0; i < kSectionCount; ++i) {
        if (!m_pSections[i]->m_bShown) continue;
        takeReferenceState(*m_pSections[i]);
        m_nTimeCorr[i] = 0;
    }
    if (road == SaveRoad::Binary && upperExtension(path) == ".CHP") m_header.m_bWaveEnhance = 0;
    if (road != SaveRoad::RawText) m_nFileClass = 1;
    if (outputSelection.outputShown()) Port().refillOutputForm();
    SetModifiedFlag(false);
    // What the file has no place for is still the pile's alone: the pile
    // does not count as saved.
    m_typedValues &= unwritten;
    if (unwritten.any()) SetModifiedFlag(true);
    m_bQuickSaveAllowed = 1;
    m_strFilePath = path;
    Port().setTitle(g_strAppTitle + std::string(msg::kTitleSeparator) + fileNameOf(path));
    return true;
}

bool CVeltorDoc::SaveModified() {
    if (!IsModified()) return true;
    switch (Port().ask(msg::kAskSaveModified, PortButtons::YesNoCancel)) {
        case PortAnswer::Yes: {
            const std::string path = Port().promptSaveFile(msg::kFilterSaveModified, m_strFilePath);
            // A raw text the user turned into the result file saved the pile too.
            return !path.empty() && (OnSaveDocument(path) || !IsModified());
        }
        case PortAnswer::No:
            SetModifiedFlag(false);
            return true;
        default:
            return false;
    }
}

void CVeltorDoc::OnFileSaveResult() {
    const OutputSelectionLeave outputSelection(*this);
    if (refusedAsDuplicate(*this)) {
        Port().showMessage(msg::kDuplicateTubePair);
        return;
    }
    if (m_nCurSection == -1 || m_nCurPoint == -1) {
        Port().showMessage(msg::kOpenFileFirst);
        return;
    }
    const size_t dot = nameDot(m_strFilePath, true);
    const std::string proposed = dot == std::string::npos ? m_strFilePath : m_strFilePath.substr(0, dot);
    const std::string path = Port().promptSaveFile(msg::kFilterSaveResult, proposed);
    if (path.empty()) return;
    if (upperExtension(path) != ".CHP") {
        Port().showMessage(msg::kSaveResultNameBad);
        return;
    }
    try {
        if (!OnSaveDocument(path)) return;
        m_strFilePath = path;
        g_strUntitled = path;
        SetPathName(path);
        UpdateActiveViews();
        m_nFileClass = 1;
        SetModifiedFlag(false);
    } catch (const std::exception& error) {
        Port().showMessage(std::string(msg::kSaveResultError) + error.what());
    }
}

bool CVeltorDoc::OnUpdateSaveCtpFile() const {
    return m_nCurSection != -1 && m_header.m_strModel == "TKZ-MWCT";
}

void CVeltorDoc::OnSaveCtpFile() {
    if (!OnUpdateSaveCtpFile()) return;
    // Beside the open file; a name without extension gets ".ctp" appended
    // (never a file named ".ctp" in some other folder).
    const size_t dot = nameDot(m_strFilePath, false);
    const std::string target =
        (dot == std::string::npos ? m_strFilePath : m_strFilePath.substr(0, dot)) + ".ctp";
    const auto sections = pointersOf(m_pSections);
    bool written = false;
    try {
        written = CCrsHlFile::SaveCtAnalysisFile(sections.data(), m_header, target, kSectionCount,
                                                 m_pAlgorithm.get());
    } catch (const std::exception& error) {
        Port().showMessage(error.what());
    }
    if (!written) {
        Port().showMessage(msg::kCtpFailed);
        return;
    }
    if (Port().ask(msg::kCtpSaved, PortButtons::OkCancel) == PortAnswer::Ok)
        Port().showFileInFolder(target);
}
