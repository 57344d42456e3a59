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
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "analysis/algorithm.h"
#include "document/document_port.h"
#include "document/file_name.h"
#include "document/save_names.h"
#include "document/save_reopen_check.h"
#include "document/section_judgement.h"
#include "document/section_slots.h"
#include "document/unkept_values.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/keyword_rays.h"
#include "files/result_container.h"
#include "files/written_geometry.h"
#include "files/written_pile_checks.h"
#include "files/written_rows.h"
#include "files/written_top_statistics.h"
#include "model/helpers.h"
#include "model/instrument_model.h"
#include "model/sam_list.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace {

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

// Start of the file name's own extension (its first or last dot), or npos;
// dots in folder names do not count.
size_t nameDot(const std::string& path, bool first) {
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = first ? path.find('.', nameStart) : path.rfind('.');
    return dot == std::string::npos || dot < nameStart ? std::string::npos : dot;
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
// is replaced only when the user agrees (Enter keeps it).
bool containerMayBeReplaced(DocumentPort& port, const std::string& path) {
    const std::string container = replacePathTail(path, "P");
    std::error_code error;
    if (container == path || !std::filesystem::exists(container, error)) return true;
    const std::string question = std::string(msg::kAskReplaceContainerBefore) + container +
                                 std::string(msg::kAskReplaceContainerAfter);
    return port.ask(question, PortButtons::YesNoDefaultNo) == PortAnswer::Yes;
}

// The result text keeps the pile's values and can be written at all.
bool resultTextKeeps(const CheckedValues& pile) {
    return ResultTextCarries(pile.header, pile.sections) &&
           valuesDroppedOn(SaveRoad::ResultContainer, OpenRoad::Container, pile).none();
}

// The binary format keeps the form's values (which transducer a fan held
// aside: a question offering the binary names that with the reasons).
bool binaryKeepsFormValues(const CheckedValues& pile) {
    return valuesDroppedOn(SaveRoad::Binary, OpenRoad::Container, pile)
        .reset(bitOf(PileValue::FanTransmitterHeld))
        .none();
}

// What a binary *.CHP has no place for, the container of the same name
// has: marked oblique areas, an instrument model longer than the binary
// model text holds, a fan measured with the transmitter held (the binary
// form holds every fan with the transmitter moving), and pile values such
// as a long pile type (when the container keeps every value). A pile with
// any of them goes there when its result text can carry it (every reader of
// *.CHP takes a container); any other pile keeps the binary form.
SaveRoad roadKeepingWhatBinaryDrops(SaveRoad road, const std::string& path,
                                    const CheckedValues& pile, bool hasAreas) {
    if (road != SaveRoad::Binary || upperExtension(path) != ".CHP") return road;
    const bool dropped = (hasAreas && CarriesObliqueAreas(pile.sections)) ||
                         !CCrsHlFile::BinaryModelTextHolds(pile.header) ||
                         holdsFanWithTransmitterHeld(pile.sections) ||
                         (!binaryKeepsFormValues(pile) && resultTextKeeps(pile));
    return dropped && ResultTextCarries(pile.header, pile.sections) ? SaveRoad::ResultContainer
                                                                    : road;
}

// The file a save on `road` writes, as a question names it; for a *.CHP
// written as the result text, what it is written so for.
UnkeptTarget unkeptTargetOf(SaveRoad road, const std::string& path,
                            const PileHeaderRecord& header, SectionPointers sections,
                            bool hasAreas, bool endsPile, bool rangeOnly) {
    UnkeptTarget target{road, upperExtension(path), {}, endsPile, {}};
    if (road != SaveRoad::ResultContainer || target.extension != ".CHP") return target;
    std::string& reasons = target.containerReasons;
    const auto add = [&reasons](const std::string& reason) {
        if (!reasons.empty()) reasons += msg::kUnkeptSeparator;
        reasons += reason;
    };
    if (hasAreas && CarriesObliqueAreas(sections)) add(std::string(msg::kUnkeptReasonAreas));
    if (holdsFanWithTransmitterHeld(sections)) add(std::string(msg::kUnkeptReasonFan));
    if (rangeOnly && CCrsHlFile::BinaryFanHeldAboveTop(sections, true, 0))
        add(std::string(msg::kUnkeptReasonFanRange));
    if (!CCrsHlFile::BinaryModelTextHolds(header))
        add(std::string(msg::kUnkeptReasonModelBefore) +
            PrintedInstrumentModel(header.m_strInstrument) +
            std::string(msg::kUnkeptReasonModelAfter));
    return target;
}

// The rows of each section the writer of `road` writes.
std::vector<WrittenSectionRows> writtenRowsOf(SaveRoad road, SectionPointers sections,
                                              bool rangeOnly) {
    return road == SaveRoad::Binary ? CCrsHlFile::BinaryFileRows(sections, rangeOnly, 0)
                                    : rayTableRows(sections, rangeOnly);
}

// The file a save to `path` on `road` writes: a result text named *.CHS is
// written as its container *.CHP.
std::string writtenPathOf(SaveRoad road, const std::string& path) {
    return road == SaveRoad::ResultContainer ? replacePathTail(path, "P") : path;
}

// Whether the section holds a point with a wave outside its analysed range.
bool leavesPointsOut(const CSamList& section) {
    for (int i = 0; i < section.GetCount(); ++i)
        if ((i < section.m_nFirstPoint || i > section.m_nLastPoint) &&
            section.GetNode(i)->HasWave())
            return true;
    return false;
}

bool rangeLeavesPointsOut(SectionPointers sections) {
    return std::ranges::any_of(sections, [](const CSamList* section) {
        return section && section->m_bShown && leavesPointsOut(*section);
    });
}

// The depths (m) of the top and the foot of the first shown section's
// range that leaves points out, or nothing.
std::optional<std::pair<float, float>> narrowedRange(SectionPointers sections) {
    for (const CSamList* section : sections) {
        if (!section || !section->m_bShown || !leavesPointsOut(*section)) continue;
        const CSamNode* foot = section->GetNode(section->m_nFirstPoint);
        const CSamNode* top = section->GetNode(section->m_nLastPoint);
        if (foot && top) return std::pair{top->m_fSourDepth, foot->m_fSourDepth};
    }
    return std::nullopt;
}

// The question before a result file goes without the analysed range (a
// fan's held transducer above the range's top, which no kind writes): it
// names the file and the range, and writes every point only on 是.
std::string fanRangeLostQuestion(const std::string& path, SectionPointers sections) {
    const auto range = narrowedRange(sections);
    return FormatMessage(msg::kFanRangeLost, {path, range ? double(range->first) : 0.0,
                                              range ? double(range->second) : 0.0});
}

// The question before a raw text of the wave train goes without the
// narrowed analysed range, which it has no field for. `resultKeeps`:
// 保存结果文件 would write the pile with its range.
std::string trainRangeLostQuestion(const std::string& path, SectionPointers sections,
                                   bool resultKeeps) {
    const auto range = narrowedRange(sections);
    return FormatMessage(msg::kTrainRangeLost,
                         {path, range ? double(range->first) : 0.0,
                          range ? double(range->second) : 0.0,
                          resultKeeps ? msg::kRangeKeptByResultFile : std::string_view()});
}

// A fan section's held transducer would be written above the top of what
// is saved on `road`, which its writer refuses: a binary file would read a
// receiver there at 0 m, a text ends its table at a transmitter there.
bool fanHeldAboveTop(SaveRoad road, SectionPointers sections, bool rangeOnly) {
    return road == SaveRoad::Binary
               ? CCrsHlFile::BinaryFanHeldAboveTop(sections, rangeOnly, 0).has_value()
               : rayTableAboveSurface(sections, rangeOnly);
}

// How a save to a *.CHP writes the pile: the road its path and the pile
// give (roadKeepingWhatBinaryDrops) or the one the user chose, and whether
// every point goes in. A range whose top lies below a fan's held receiver
// goes into the result text, which keeps both; one that no kind can write
// (a held transmitter there would end the text's table) gives way to every
// point, asked first; a held depth above 0 m leaves the binary form for the
// result text.
struct ResultFileWriting {
    SaveRoad road;
    bool wholeTrain;
    // The analysed ranges no road keeps for the fan: every point is
    // written, and the save asks first (fanRangeLostQuestion).
    bool rangeLost = false;
};

ResultFileWriting resultFileWriting(SaveRoad road, bool wholeTrain, const CheckedValues& pile,
                                    bool userChoseRoad) {
    bool rangeLost = false;
    if (!wholeTrain && fanHeldAboveTop(road, pile.sections, true)) {
        // The result text keeps the range where the binary form cannot: it
        // writes a held receiver above the range's top as it is.
        if (!userChoseRoad && road == SaveRoad::Binary &&
            ResultTextCarries(pile.header, pile.sections) &&
            !fanHeldAboveTop(SaveRoad::ResultContainer, pile.sections, true))
            return {SaveRoad::ResultContainer, false};
        wholeTrain = true;
        rangeLost = narrowedRange(pile.sections).has_value();
    }
    if (!userChoseRoad && road == SaveRoad::Binary &&
        fanHeldAboveTop(road, pile.sections, !wholeTrain) &&
        ResultTextCarries(pile.header, pile.sections))
        road = SaveRoad::ResultContainer;
    return {road, wholeTrain, rangeLost};
}

// How 保存结果文件 writes the pile.
ResultFileWriting saveResultWriting(const CheckedValues& pile, bool hasAreas) {
    return resultFileWriting(
        roadKeepingWhatBinaryDrops(SaveRoad::Binary, "pile.CHP", pile, hasAreas), false, pile,
        false);
}

// The result file 保存结果文件 writes keeps everything of the pile: every
// value of the form, the instrument model, the marked areas and which
// transducer a fan held.
bool resultFileKeepsAll(const CheckedValues& pile, bool hasAreas) {
    const SaveRoad road = saveResultWriting(pile, hasAreas).road;
    if (valuesDroppedOn(road, OpenRoad::Container, pile).any()) return false;
    // The binary form has no place for marked areas.
    if (road == SaveRoad::Binary) return CCrsHlFile::BinaryModelTextHolds(pile.header) && !hasAreas;
    return !hasAreas || CarriesObliqueAreas(pile.sections);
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

// What the question before a range save over a raw data file says (the
// measurement itself then loses the points outside the range); empty when
// nothing is lost so.
std::string rangeSaveOverNotice(SaveRoad road, const std::string& path, const CSamList* current,
                                SectionPointers sections) {
    const bool rawFile =
        road == SaveRoad::RawText || (road == SaveRoad::Binary && upperExtension(path) != ".CHP");
    std::error_code error;
    if (!rawFile || !current || !std::filesystem::exists(path, error) ||
        !rangeLeavesPointsOut(sections))
        return {};
    const CSamNode* first = current->GetNode(current->m_nFirstPoint);
    const CSamNode* last = current->GetNode(current->m_nLastPoint);
    if (!first || !last) return {};
    const float top = std::min(first->m_fSourDepth, last->m_fSourDepth);
    const float bottom = std::max(first->m_fSourDepth, last->m_fSourDepth);
    return std::string(msg::kRangeSaveOverBefore) + fileNameOf(path) +
           std::string(msg::kRangeSaveOverRange) + platform::formatC("%.2f", double(top)) +
           std::string(msg::kRangeSaveOverTo) + platform::formatC("%.2f", double(bottom)) +
           std::string(msg::kRangeSaveOverDeleted);
}

// What the save does to the statistics of the sections whose range top
// point becomes their last in the file; empty when no statistics change.
std::string topLeavesStatisticsNotice(const CVeltorDoc& doc, const PileHeaderRecord& header,
                                      SectionPointers sections, bool rangeOnly) {
    if (!doc.m_pAlgorithm) return {};
    return WrittenTopLeavesStatistics(*doc.m_pAlgorithm, sections, header, rangeOnly).notice();
}

// The question before a save that loses what the user sees (the points
// outside the range from a raw data file, the statistics of the sections
// whose top point leaves them), one question for both; empty when it loses
// neither.
std::string saveLossesQuestion(const CVeltorDoc& doc, SaveRoad road, const std::string& path,
                               const PileHeaderRecord& header, bool wholeTrain) {
    const auto sections = pointersOf(doc.m_pSections);
    const CSamList* current = doc.m_nCurSection >= 0
                                  ? doc.m_pSections[static_cast<size_t>(doc.m_nCurSection)].get()
                                  : nullptr;
    std::string question =
        wholeTrain ? std::string() : rangeSaveOverNotice(road, path, current, sections);
    const std::string statistics = topLeavesStatisticsNotice(doc, header, sections, !wholeTrain);
    if (!statistics.empty()) {
        question += question.empty()
                        ? std::string(msg::kRangeSaveOverBefore) +
                              fileNameOf(writtenPathOf(road, path)) +
                              std::string(msg::kTopLeavesStatisticsIn)
                        : std::string(msg::kTopLeavesStatisticsAfterRange);
        question += statistics;
    }
    return question.empty() ? question : question + std::string(msg::kSaveContinue);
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

// A straight section whose range alone would read as a fan saves whole:
// every point of it, written, reads straight.
template <class RowsOf>
bool straightSavesWhole(const RowsOf& rowsOf, bool rangeOnly, const CSamList& section) {
    if (!rangeOnly) return false;
    for (const WrittenSectionRows& whole : rowsOf(false))
        if (whole.section == &section) return !ReadFan(whole.rows).fan;
    return false;
}

// Why the rows a save on `road` writes would not open again as the pile's
// points, or nothing: two of them merging (what the writer itself refuses),
// a fan section's rows no longer reading as a fan (a range of one or two
// of its points, rows the binary form orders its own way), or a straight
// section's rows reading as one (a stuck depth counter repeating over more
// than half of the rows left), either of which would change its velocities
// silently. Told before anything is asked. A copy kept aside is read back
// into this program alone, which puts each section's own values and points
// back over it: a straight section read there as a fan loses nothing.
std::optional<std::string> rowsReadBackRefusal(SaveRoad road, const std::string& path,
                                               SectionPointers sections, bool rangeOnly,
                                               bool copyAside) {
    const auto rowsOf = [&](bool range) { return writtenRowsOf(road, sections, range); };
    const std::vector<WrittenSectionRows> written = rowsOf(rangeOnly);
    const std::string file = writtenPathOf(road, path);
    for (const WrittenSectionRows& section : written) {
        // Read as a fan, rows of a straight section would also merge where
        // its held transducer stood: the cause is told.
        if (std::optional<std::string> refusal =
                copyAside ? std::nullopt
                          : StraightReadAsFanRefusal(file, *section.section, section.rows))
            return straightSavesWhole(rowsOf, rangeOnly, *section.section)
                       ? *refusal
                       : *refusal + std::string(msg::kStraightSavesWithPointsBack);
        if (std::optional<std::string> refusal =
                RowsReadBackRefusal(file, *section.section, section.rows))
            return refusal;
        if (std::optional<std::string> refusal =
                FanNotReadBackRefusal(file, *section.section, section.rows))
            return refusal;
    }
    return std::nullopt;
}

// Whether a save on `road` writes the pile: none of the refusals its
// writer makes before writing stands (rows that would not read back, a
// point written above the top of what is saved).
bool roadTakes(SaveRoad road, const std::string& path, SectionPointers sections, bool rangeOnly) {
    return !rowsReadBackRefusal(road, path, sections, rangeOnly, false) &&
           !fanHeldAboveTop(road, sections, rangeOnly);
}

// Whether 保存结果文件 writes the pile, on the road and range it takes.
// Every refusal and question that offers the result file asks this.
bool resultSaveTakes(const CheckedValues& pile, bool hasAreas) {
    const ResultFileWriting result = saveResultWriting(pile, hasAreas);
    return roadTakes(result.road, "pile.CHP", pile.sections, !result.wholeTrain);
}

// Whether 保存结果文件 writes the pile with its analysed ranges.
bool resultSaveKeepsRanges(const CheckedValues& pile, bool hasAreas) {
    return resultSaveTakes(pile, hasAreas) && !saveResultWriting(pile, hasAreas).wholeTrain;
}

// What a refusal adds: the saves that do write the pile (the analysed
// range taken over every point, the result file), each checked as it
// would be written; nothing when none does.
std::string roadsTakingTheRows(SaveRoad road, const std::string& path, const CheckedValues& pile,
                               bool hasAreas, bool wholeTrain) {
    const bool wholeRangeSaves = !wholeTrain && roadTakes(road, path, pile.sections, false);
    const bool resultFileSaves = upperExtension(path) != ".CHP" && resultSaveTakes(pile, hasAreas);
    if (wholeRangeSaves && resultFileSaves) return std::string(msg::kRowsSaveWholeRangeOrResult);
    if (wholeRangeSaves) return std::string(msg::kRowsSaveWholeRange);
    if (resultFileSaves) return std::string(msg::kRowsSaveAsResult);
    return {};
}

// What a save that would drop `values` offers instead: from a raw file or
// a result text named *.CHS, the result file when it keeps everything (the
// question promises that) and its save takes the pile; from a *.CHP
// written as the result text, the binary *.CHP when it keeps them (it
// drops what the text was chosen for, as the question says) and takes the
// pile.
UnkeptOffer unkeptOfferOf(SaveRoad road, const std::string& path, const CheckedValues& pile,
                          bool hasAreas) {
    if (road == SaveRoad::RawText || upperExtension(path) != ".CHP")
        return resultFileKeepsAll(pile, hasAreas) && resultSaveTakes(pile, hasAreas)
                   ? UnkeptOffer::ResultFile
                   : UnkeptOffer::None;
    if (road != SaveRoad::ResultContainer || !binaryKeepsFormValues(pile)) return UnkeptOffer::None;
    // As the binary chosen is saved: from the analysed range, unless the
    // range would lose a fan's held depth.
    const ResultFileWriting binary = resultFileWriting(SaveRoad::Binary, false, pile, true);
    return roadTakes(binary.road, path, pile.sections, !binary.wholeTrain)
               ? UnkeptOffer::BinaryResult
               : UnkeptOffer::None;
}

// What a file with statistics stores for each section it holds (every
// point, the standard's valid-velocity range) is said where a section has
// none: the user learns it at the save, not when a report leaves it out.
// A section the file holds no row of is not in it, and stores nothing.
void tellSectionsWithoutStatistics(CVeltorDoc& doc,
                                   const std::vector<WrittenSectionRows>& written) {
    if (!doc.m_pAlgorithm) return;
    const auto sections = pointersOf(doc.m_pSections);
    const StatisticsBasis basis = ShownBasis(doc);
    std::string reasons;
    for (int slot = 0; slot < kSectionCount; ++slot) {
        const CSamList& section = *sections[static_cast<size_t>(slot)];
        const bool inFile = std::ranges::any_of(written, [&](const WrittenSectionRows& rows) {
            return rows.section == &section && !rows.rows.empty();
        });
        if (!section.m_bShown || !inFile) continue;
        const SectionVerdict verdict = ShownVerdict(doc, section);
        if (!verdict.judged()) reasons += "\n" + VerdictReason(section, verdict, basis);
    }
    if (!reasons.empty())
        doc.Port().showMessage(std::string(msg::kSavedWithoutStatistics) + reasons);
}

enum class SaveOutcome { Written, NotWritten, ResultFileInstead, BinaryInstead };

// Who chose the writer: the path (and the pile, for a *.CHP), or the user,
// taking the binary *.CHP instead of the result text with what it drops.
enum class RoadChoice { ByPath, BinaryChosen };

// The save itself; a save the user chose instead is left to the caller, to
// run once this one has put the output selection back.
SaveOutcome savePile(CVeltorDoc& doc, const std::string& path, CVeltorDoc::Unkept unkept,
                     RoadChoice choice) {
    const bool ask =
        unkept == CVeltorDoc::Unkept::Ask || unkept == CVeltorDoc::Unkept::AskEndingPile;
    DocumentPort& port = doc.Port();
    const OutputSelectionLeave outputSelection(doc);
    // A copy kept aside goes back into this program alone, in the kind of
    // file the pile came from.
    const bool copyAside = unkept == CVeltorDoc::Unkept::KeptByCaller;
    if (!copyAside && refusedAsDuplicate(doc)) {
        port.showMessage(msg::kDuplicateTubePair);
        return SaveOutcome::NotWritten;
    }
    SaveRoad road = roadOf(path);
    if (road == SaveRoad::Unknown) {
        port.showMessage(std::string(msg::kOpenUnknownPathBefore) + path +
                         std::string(msg::kOpenUnknownPathAfter));
        return SaveOutcome::NotWritten;
    }
    PileHeaderRecord header = doc.m_header;
    header.m_nCurveSmooth = doc.m_bCurveSmooth;
    // A copy holds the working waves as they are; the pile keeps its switch.
    if (copyAside) header.m_bWaveEnhance = 0;
    const auto sections = pointersOf(doc.m_pSections);
    const bool hasAreas = !doc.m_polylines.empty();
    const CSamList* current = doc.m_nCurSection >= 0
                                  ? doc.m_pSections[static_cast<size_t>(doc.m_nCurSection)].get()
                                  : nullptr;
    // A copy kept aside holds every point: a range written alone could be
    // refused for where a fan's held transducer lies, and would come back
    // at other depths.
    bool wholeTrain = copyAside || (road == SaveRoad::RawText && port.viewKind() == 0 &&
                                    !outputSelection.outputShown() &&
                                    roadOf(doc.m_strFilePath) == SaveRoad::RawText);
    // A raw text written for the range holds the range's length, which its
    // reader takes for 桩长.
    PileHeaderRecord checked = header;
    if (road == SaveRoad::RawText && !wholeTrain)
        checked.m_fPileLength = analysedRangesLength(sections).value_or(header.m_fPileLength);
    const CheckedValues pile{checked, doc.m_unkeptBaseline, sections,
                             current ? WorkedOutTestedLength(*current) : std::nullopt,
                             doc.m_pAlgorithm.get()};
    road = choice == RoadChoice::BinaryChosen
               ? SaveRoad::Binary
               : roadKeepingWhatBinaryDrops(road, path, pile, hasAreas);
    bool rangeLost = false;
    if (upperExtension(path) == ".CHP") {
        const ResultFileWriting result =
            resultFileWriting(road, wholeTrain, pile, choice == RoadChoice::BinaryChosen);
        road = result.road;
        wholeTrain = result.wholeTrain;
        rangeLost = result.rangeLost;
    }
    if (const std::optional<std::string> refusal =
            rowsReadBackRefusal(road, path, sections, !wholeTrain, copyAside)) {
        port.showMessage(*refusal + roadsTakingTheRows(road, path, pile, hasAreas, wholeTrain));
        return SaveOutcome::NotWritten;
    }
    // The binary writer's own refusal of a fan held above the top, told
    // here with the result file offered only where its save takes the pile.
    if (const std::optional<float> held =
            road == SaveRoad::Binary && !copyAside
                ? CCrsHlFile::BinaryFanHeldAboveTop(sections, !wholeTrain, 0)
                : std::nullopt) {
        port.showMessage(CCrsHlFile::BinaryFanHeldAboveTopRefusal(
            path, *held, resultSaveTakes(pile, hasAreas)));
        return SaveOutcome::NotWritten;
    }
    // The text writers' refusal of a transmitter written above the top of
    // what is saved, told before anything is asked.
    if (road != SaveRoad::Binary && !copyAside && rayTableAboveSurface(sections, !wholeTrain)) {
        port.showMessage(FormatMessage(msg::kDepthAboveSurface, {writtenPathOf(road, path)}) +
                         roadsTakingTheRows(road, path, pile, hasAreas, wholeTrain));
        return SaveOutcome::NotWritten;
    }
    // Values of the pile the file would not give back: asked first, since
    // what the question offers is a save of its own.
    const PileValueSet unwritten = valuesDroppedOn(road, RoadOf(writtenPathOf(road, path)), pile);
    if (unwritten.any() && ask) {
        const UnkeptOffer offer = unkeptOfferOf(road, path, pile, hasAreas);
        const bool endsPile = unkept == CVeltorDoc::Unkept::AskEndingPile;
        UnkeptTarget target =
            unkeptTargetOf(road, path, header, sections, hasAreas, endsPile, !wholeTrain);
        if (upperExtension(path) != ".CHP" && resultSaveTakes(pile, hasAreas))
            target.savesTakingThePile = msg::kRowsSaveAsResult;
        switch (askUnkeptValues(port, pile, unwritten, target, offer)) {
            case UnkeptChoice::Instead:
                return offer == UnkeptOffer::ResultFile ? SaveOutcome::ResultFileInstead
                                                        : SaveOutcome::BinaryInstead;
            case UnkeptChoice::Cancel: return SaveOutcome::NotWritten;
            case UnkeptChoice::WriteWithout: break;
        }
    }
    // The binary chosen over the result text: its question named the
    // marked areas and the model it drops.
    const bool askLosses = ask && choice == RoadChoice::ByPath;
    if (hasAreas && askLosses) {
        const std::string_view lost = areasLostQuestion(road, path, sections);
        if (!lost.empty() && port.ask(lost, PortButtons::YesNoDefaultNo) != PortAnswer::Yes)
            return SaveOutcome::NotWritten;
    }
    if (road == SaveRoad::Binary && !CCrsHlFile::BinaryModelTextHolds(header) && askLosses &&
        port.ask(std::string(msg::kModelLostBefore) +
                     PrintedInstrumentModel(header.m_strInstrument) +
                     std::string(msg::kModelLostAfter),
                 PortButtons::YesNoDefaultNo) != PortAnswer::Yes)
        return SaveOutcome::NotWritten;
    if (road == SaveRoad::ResultContainer && !containerMayBeReplaced(port, path))
        return SaveOutcome::NotWritten;

    if (rangeLost && ask &&
        port.ask(fanRangeLostQuestion(writtenPathOf(road, path), sections),
                 PortButtons::YesNoDefaultNo) != PortAnswer::Yes)
        return SaveOutcome::NotWritten;
    // A raw text of the wave train has no field for a narrowed range.
    const bool trainRangeLost = road == SaveRoad::RawText && wholeTrain && !copyAside &&
                                narrowedRange(sections).has_value();
    if (trainRangeLost && ask &&
        port.ask(trainRangeLostQuestion(path, sections, resultSaveKeepsRanges(pile, hasAreas)),
                 PortButtons::YesNoDefaultNo) != PortAnswer::Yes)
        return SaveOutcome::NotWritten;
    // 是 deletes the points outside the range from the measurement's own
    // file, or lets the file judge sections otherwise than the window: Enter
    // writes nothing, as on every question whose 是 drops what a file holds.
    if (ask) {
        const std::string question = saveLossesQuestion(doc, road, path, header, wholeTrain);
        if (!question.empty() && port.ask(question, PortButtons::YesNoDefaultNo) != PortAnswer::Yes)
            return SaveOutcome::NotWritten;
    }

    // A pile shown as stored is saved with what the window shows of it.
    const std::optional<StoredStatistics> stored = ShownStoredStatistics(doc);
    const StoredStatistics* shownStatistics = stored ? &*stored : nullptr;
    VelocityCurvesRebuild curves(doc.m_pSections);
    const PileWriter write = [&](const std::string& target) {
        switch (road) {
            case SaveRoad::RawText: {
                CCrsHlFile file(target);
                file.SaveTextDataFile(sections, header, wholeTrain ? 0 : 1);
                break;
            }
            case SaveRoad::ResultContainer: {
                CCrsHlFile file(target);
                file.SaveResultFile(header, sections, *doc.m_pAlgorithm, doc.m_polylines,
                                    !wholeTrain, shownStatistics);
                file.CloseAndDeleteTemp();
                break;
            }
            case SaveRoad::Binary:
                CCrsHlFile::SaveBinaryDataFile(*doc.m_pAlgorithm, target, header, sections,
                                               doc.m_polylines, !wholeTrain, 0, shownStatistics);
                break;
            case SaveRoad::Unknown:
                break;
        }
    };
    const SectionFieldsKeep fields(doc.m_pSections);
    try {
        if (doc.m_bCheckSavesReopen) {
            if (const std::optional<std::string> refusal = SavedFileReopenRefusal(
                    path, writtenPathOf(road, path), write, sections, !wholeTrain))
                throw FileError(*refusal);
        }
        write(path);
    } catch (const std::exception& error) {  // a writer's FileError carries the text shown
        curves.restore();
        fields.restore();
        // A copy aside is written into a temporary folder of the caller's,
        // which tells of it in the caller's own words.
        if (copyAside) throw;
        port.showMessage(error.what());
        return SaveOutcome::NotWritten;
    }

    if (road != SaveRoad::RawText && !copyAside)
        tellSectionsWithoutStatistics(doc, writtenRowsOf(road, sections, !wholeTrain));
    doc.m_header.m_nCurveSmooth = header.m_nCurveSmooth;
    for (int i = 0; i < kSectionCount; ++i) {
        if (!doc.m_pSections[i]->m_bShown) continue;
        takeReferenceState(*doc.m_pSections[i]);
        doc.m_nTimeCorr[i] = 0;
    }
    if (road == SaveRoad::Binary && upperExtension(path) == ".CHP") doc.m_header.m_bWaveEnhance = 0;
    if (road != SaveRoad::RawText) doc.m_nFileClass = 1;
    // The file now stores the judgement the pile was saved with: the one
    // shown as stored stays shown so.
    if (!copyAside && !(stored && road != SaveRoad::RawText)) doc.m_storedJudgement.reset();
    if (outputSelection.outputShown()) port.refillOutputForm();
    // What the file has no place for is still the pile's alone: the pile
    // does not count as saved.
    doc.SetModifiedFlag(unwritten.any() || rangeLost || trainRangeLost);
    doc.m_bQuickSaveAllowed = 1;
    // The pile now stands under the file written, where opening it again
    // finds the work.
    doc.m_strFilePath = writtenPathOf(road, path);
    port.setTitle(g_strAppTitle + std::string(msg::kTitleSeparator) +
                  fileNameOf(doc.m_strFilePath));
    return SaveOutcome::Written;
}

}  // namespace

bool CVeltorDoc::OnSaveDocument(const std::string& path, Unkept unkept) {
    switch (savePile(*this, path, unkept, RoadChoice::ByPath)) {
        case SaveOutcome::Written: return true;
        case SaveOutcome::NotWritten: return false;
        case SaveOutcome::ResultFileInstead: OnFileSaveResult(); return false;
        case SaveOutcome::BinaryInstead:
            return savePile(*this, path, unkept, RoadChoice::BinaryChosen) == SaveOutcome::Written;
    }
    return false;
}

bool CVeltorDoc::SaveModified() {
    if (!IsModified()) return true;
    switch (Port().ask(msg::kAskSaveModified, PortButtons::YesNoCancel)) {
        case PortAnswer::Yes: {
            // The window's closing question proposes the same file.
            std::string path =
                Port().promptSaveFile(msg::kFilterCloseSave, proposedSaveName(m_strFilePath));
            if (path.empty()) return false;
            path = withDefaultExtension(path, "CHP");
            // A raw text the user turned into the result file saved the pile too.
            return OnSaveDocument(path, Unkept::AskEndingPile) || !IsModified();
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
        // Values the user let the file go without keep the pile unsaved.
        const bool unsaved = IsModified();
        m_strFilePath = path;
        g_strUntitled = path;
        SetPathName(path);
        UpdateActiveViews();
        m_nFileClass = 1;
        SetModifiedFlag(unsaved);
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
