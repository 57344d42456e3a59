/*
 * Builds one pile out of sections taken from several data files. LoadSourceFile reads a file into
 * the source header and sections, ApplyTubeCount and FillTargetCombos offer target slots for each
 * source section, OnMerge moves the chosen sections into the merged slots, and SaveMerged writes
 * those slots as one binary file. The rows must be filled after a load, since OnMerge works from
 * their selections and leaves them disabled. The first merge fixes the header that later files are
 * compared with, until OnClear ends that merge.
 */
#include "document/file_merge.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "analysis/standard_classes.h"
#include "document/section_slots.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/result_container.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace {

using SectionArray = std::array<std::unique_ptr<CSamList>, kSectionCount>;

// Gives every slot a section object, because the code below dereferences the slots without testing
// for null.
SectionArray freshSections() {
    SectionArray sections;
    for (auto& section : sections) section = std::make_unique<CSamList>();
    return sections;
}

// Slot of the 1-based tube pair t < m in the cross-hole numbering.
int crossHoleSlot(int t, int m) { return (m - 1) * (m - 2) / 2 + t - 1; }

// The measuring direction of a section from its first point with a wave:
// 1 receiver deeper than transmitter, -1 shallower, 0 level or no wave.
int receiverSide(const CSamList& section) {
    for (const auto& node : section.m_nodes) {
        if (!node->HasWave()) continue;
        if (node->m_fDestDepth > node->m_fSourDepth) return 1;
        if (node->m_fDestDepth < node->m_fSourDepth) return -1;
        // The first point with a wave decides alone: a level one ends the search even if later
        // points are oblique.
        return 0;
    }
    return 0;
}

// 1-based tubes a list item names: "t-m…", or the two oblique choices.
bool parseTubes(const std::string& text, int& t, int& m) {
    if (text == msg::kMergeTransmitterAbove) {
        // The oblique choices stand for pairs 1-2 and 1-3, which crossHoleSlot numbers 0 and 1.
        t = 1, m = 2;
        return true;
    }
    if (text == msg::kMergeTransmitterBelow) {
        t = 1, m = 3;
        return true;
    }
    // Only characters 0 and 2 are read, so each tube is a single digit and any tail is ignored:
    // "2-3" gives t = 2 and m = 3. The order of the two is left to the callers to check.
    if (text.size() < 3 || text[0] < '0' || text[0] > '9' || text[2] < '0' || text[2] > '9')
        return false;
    t = text[0] - '0';
    m = text[2] - '0';
    return true;
}

// Reads the file into the header and sections by its extension (any case)
// and probed kind, what the readers passed over into `warnings`. Returns ""
// when read, else the text refusing it; the readers' own failures are
// thrown.
std::string readSourceFile(const std::string& path, PileHeaderRecord& header,
                           std::span<CSamList* const, kSectionCount> sections,
                           ReadWarnings& warnings) {
    const int kind = GetDataFileKind(path);
    const std::string extension =
        platform::asciiUpper(std::filesystem::path(path).filename().extension().string());
    const auto readText = [&](bool result) {
        CCrsHlFile file(path);
        if (result) {
            file.ReadResultFile(header, sections);
        } else {
            file.ReadTextDataFile(header, sections);
        }
        // Copied out here because the file object, and its warnings with it, ends with this
        // lambda.
        warnings.addAll(file.m_warnings);
        file.CloseAndDeleteTemp();
    };
    if (extension == ".CHT" || extension == ".CHZ") {
        if (kind == 1) {
            readText(false);
        } else if (kind == 3) {
            CCrsHlFile::ReadBinaryDataFile(path, header, sections, &warnings);
        } else {
            return std::string(msg::kOpenKindUnknown);
        }
    } else if (extension == ".CHS") {
        readText(true);
    } else if (extension == ".CHP" || extension == ".CT") {
        // These extensions cover three layouts, so the probed kind picks the reader; any kind but
        // 1 and 2 goes to the binary reader instead of being refused.
        if (kind == 1) {
            readText(true);
        } else if (kind == 2) {
            ReadPackedResultFile(path, header, sections, nullptr, PackedMembers::Any, &warnings);
        } else {
            CCrsHlFile::ReadBinaryDataFile(path, header, sections, &warnings);
        }
    } else if (extension == ".RTX") {
        CCrsHlFile file(path);
        file.ReadRtxFile(header, sections);
        warnings.addAll(file.m_warnings);
        file.CloseAndDeleteTemp();
    } else {
        return std::string(msg::kOpenKindUnknown);
    }
    return {};
}

// Why a file read only in part is not loaded, naming it: what its readers
// could not read, one line each; empty when it was read whole. A merged
// file is written whole, so what this one lacks would pass unnoticed.
std::string partReadRefusal(const std::string& path, const ReadWarnings& warnings) {
    std::string text;
    // Warnings of other kinds do not stop the load, and their texts are not passed on to the
    // caller.
    for (const ReadWarning& warning : warnings.items)
        if (warning.kind == ReadWarningKind::PartRead) text += "\n" + warning.text;
    return text.empty() ? text : FormatMessage(msg::kMergeFileReadInPart, {path}) + text;
}

// The first header value in which the file differs from the merged pile.
std::string_view mismatchOf(const PileHeaderRecord& file, const PileHeaderRecord& merged) {
    // The values are compared exactly, floats included, and the first difference found is the one
    // reported.
    if (file.m_nSamples != merged.m_nSamples) return msg::kMergeOtherSamples;
    if (file.m_fSampleInterval != merged.m_fSampleInterval) return msg::kMergeOtherInterval;
    if (file.m_fPointSpacing != merged.m_fPointSpacing) return msg::kMergeOtherSpacing;
    if (file.m_strModel != merged.m_strModel) return msg::kMergeOtherFamily;
    return {};
}

}  // namespace

// A row without a valid selection gives an empty text, which TargetSlot answers with -1.
std::string MergeTargetRow::SelectedText() const {
    return selection >= 0 && selection < static_cast<int>(items.size())
               ? items[static_cast<size_t>(selection)]
               : std::string();
}

CombinFileSession::CombinFileSession()
    : m_srcSections(freshSections()), m_mergedSections(freshSections()) {
    m_targetSel.fill(-1);
}

// Judged by the source file's header, whereas SaveFilter and SaveMerged go by the merged one.
bool CombinFileSession::IsCt() const { return m_srcHeader.m_strModel == kCtModel; }

// Returns an empty text on success, otherwise the reason for refusing. The file is read into
// locals that replace the source only after the checks, so a refused file leaves the previous
// source in place.
std::string CombinFileSession::LoadSourceFile(const std::string& path) {
    PileHeaderRecord header;
    // Set before reading, so that a file whose reader sets no model counts as cross-hole.
    header.m_strModel = std::string(kCrossHoleModel);
    SectionArray sections = freshSections();
    const auto pointers = pointersOf(sections);
    ReadWarnings warnings;
    try {
        const std::string refusal = readSourceFile(path, header, pointers, warnings);
        if (!refusal.empty()) return refusal;
    } catch (const std::exception& error) {
        return error.what();
    }
    if (std::string refusal = partReadRefusal(path, warnings); !refusal.empty()) return refusal;
    // Prepared as opening prepares a pile, but for no document: the open
    // pile's time corrections stay as they are.
    CVeltorDoc::RecomputeSections(nullptr, pointers, header);

    if (m_bMergeStarted) {
        const std::string_view mismatch = mismatchOf(header, m_mergedHeader);
        if (!mismatch.empty()) return std::string(mismatch);
        // The longer length goes into both headers: after a 20 m file, a 25 m one makes both 25 m.
        const float longer = std::max(header.m_fPileLength, m_mergedHeader.m_fPileLength);
        header.m_fPileLength = m_mergedHeader.m_fPileLength = longer;
    }
    // In automatic mode the kept count follows each loaded file until a merge starts, then stays
    // fixed. If it was 4 by then, a later file stating 3 tubes is still handled as having 4.
    if (!m_bMergeStarted && m_bAutoTubeCount) m_nKeptTubeCount = header.m_nTubeCount;
    m_srcHeader = header;
    if (m_nKeptTubeCount > 0) m_srcHeader.m_nTubeCount = m_nKeptTubeCount;
    m_srcSections = std::move(sections);
    // Must come after the new sections are in place, as the change refills the rows from them. A
    // choice of 5 becomes 4 here.
    if (IsCt() && m_nTubeCountChoice > 4) OnTubeCountChange(m_nTubeCountChoice);
    return {};
}

void CombinFileSession::ApplyTubeCount() {
    if (m_bAutoTubeCount || m_nTubeCountChoice == 0) {
        // In automatic mode, or with no choice made, the choice follows the header. A count
        // outside 2 to 5 shows as 0, while the rows below are still filled with the header's own
        // count.
        const int count = m_srcHeader.m_nTubeCount;
        m_nTubeCountChoice = count >= 2 && count <= 5 ? count : 0;
    } else {
        m_srcHeader.m_nTubeCount = m_nTubeCountChoice;
    }
    FillTargetCombos(m_srcHeader.m_nTubeCount);
}

// Rebuilds each row's list and default selection. Cross-hole lists leave out slots already filled
// in the merged pile, so the lists depend on earlier merges as well as on the source.
void CombinFileSession::FillTargetCombos(int tubeCount) {
    const bool ct = IsCt();
    const bool crossHole = m_srcHeader.m_strModel == kCrossHoleModel;
    for (int i = 0; i < kSectionCount; ++i) {
        MergeTargetRow& row = m_targetCombos[i];
        const CSamList& section = *m_srcSections[i];
        // The old items may stay in the row: with the selection at -1, SelectedText gives nothing
        // and OnMerge passes the row by.
        if (!section.m_bShown) {
            m_srcNames[i].clear();
            row.selection = -1;
            row.enabled = false;
            m_targetSel[i] = -1;
            continue;
        }
        const std::string& ownAlias = m_srcHeader.m_strSecAlias[0][i];
        // The sections hold tubes counted from 0, so tubes 0 and 1 are shown as "1-2".
        m_srcNames[i] =
            ct ? ownAlias : platform::formatC("%d-%d", section.m_nTube1 + 1, section.m_nTube2 + 1);
        row.enabled = true;
        row.items.clear();
        row.selection = -1;
        // A section with a height difference is offered one oblique choice, by its measuring
        // direction, instead of the tube pairs.
        if (crossHole && section.m_fHeightDiff != 0.0f) {
            // Side 0 has two meanings: a level first wave still gets the second choice, while a
            // section with no wave at all is left with "not merged" alone.
            const int side = receiverSide(section);
            if (side != 0 || std::any_of(section.m_nodes.begin(), section.m_nodes.end(),
                                         [](const auto& node) { return node->HasWave(); }))
                row.items.emplace_back(side > 0 ? msg::kMergeTransmitterAbove
                                                : msg::kMergeTransmitterBelow);
        } else if (crossHole && tubeCount > 1) {
            // Lists each pair with the smaller tube first; 3 tubes give 1-2, 1-3 and 2-3, less
            // those already filled. The slot is tested against the array size before it is used as
            // an index.
            for (int t = 1; t < tubeCount; ++t)
                for (int m = t + 1; m <= tubeCount; ++m) {
                    const int slot = crossHoleSlot(t, m);
                    if (slot < kSectionCount && m_mergedSections[slot]->m_bShown) continue;
                    row.items.push_back(platform::formatC("%d-%d", t, m));
                }
        } else if (ct && ownAlias.size() >= 3) {
            // Direction of the name as a sign: +1 when the third character is the greater, -1 when
            // the first is. Only names with the same sign and the same last character are offered,
            // so "2-1A" would not be a target for "1-2A".
            const int ownOrder = (ownAlias[2] > ownAlias[0]) - (ownAlias[2] < ownAlias[0]);
            for (const std::string& alias : m_srcHeader.m_strSecAlias[0]) {
                if (alias.size() < 3 || alias.back() != ownAlias.back()) continue;
                const int order = (alias[2] > alias[0]) - (alias[2] < alias[0]);
                if (order != 0 && order == ownOrder) row.items.push_back(alias);
            }
        }
        // Added last, so the index count - 1 used below means "not merged". Other models get no
        // items and keep the selection -1.
        if (crossHole || ct) row.items.emplace_back(msg::kMergeNotMerged);
        const int count = static_cast<int>(row.items.size());
        if (crossHole) {
            // Row i starts on item i, which spreads the rows over different pairs. With the three
            // pairs of 3 tubes free, row 1 starts on 1-3 and row 5 on item 3, "not merged".
            row.selection = std::min(i, count - 1);
        } else if (ct) {
            const std::string wanted =
                m_mergedNames[i].empty() ? ownAlias : std::string(msg::kMergeNotMerged);
            const auto found = std::find(row.items.begin(), row.items.end(), wanted);
            // A name missing from the list gives an index equal to the item count, which the next
            // line turns into the last item.
            row.selection = static_cast<int>(found - row.items.begin());
            if (row.selection >= count) row.selection = count - 1;
        }
        // Remembered so that OnTargetChange can go back to it when a new choice clashes.
        m_targetSel[i] = row.selection;
    }
}

int CombinFileSession::TargetSlot(const std::string& text) const {
    if (text.empty() || text == msg::kMergeNotMerged) return -1;
    if (IsCt()) return FindSectionByName(text, m_srcHeader);
    int t = 0, m = 0;
    // A pair must name the smaller tube first: "2-1" has no slot, though OnMerge's own parsing
    // accepts it.
    if (!parseTubes(text, t, m) || t < 1 || t >= m) return -1;
    const int slot = crossHoleSlot(t, m);
    return slot < kSectionCount ? slot : -1;
}

// Every row is checked, not only the first ten: two rows sharing a slot
// would lose one section at the merge.
void CombinFileSession::OnTargetChange(int row) {
    if (row < 0 || row >= kSectionCount) return;
    const int slot = TargetSlot(m_targetCombos[row].SelectedText());
    // Rows without a slot cannot clash, so any number of them may stand on "not merged".
    if (slot == -1) return;
    for (int other = 0; other < kSectionCount; ++other) {
        if (other == row || TargetSlot(m_targetCombos[other].SelectedText()) != slot) continue;
        m_targetCombos[row].selection = m_targetSel[row];
        return;
    }
}

// Moves each selected section into its target slot and returns an empty text, or the refusal when
// a row names a tube above the count.
std::string CombinFileSession::OnMerge() {
    const int tubeCount = m_srcHeader.m_nTubeCount;
    // Covers this call only: a slot filled by an earlier merge can still be replaced.
    std::array<bool, kSectionCount> filledNow{};
    for (int i = 0; i < kSectionCount; ++i) {
        const MergeTargetRow& row = m_targetCombos[i];
        if (row.selection < 0) continue;
        // The first row with a selection starts the merge, even if it stands on "not merged". Its
        // tubes are noted, counted from 1, for SaveMerged to derive the oblique sections' tubes
        // from.
        if (!m_bMergeStarted) {
            m_mergedHeader = m_srcHeader;
            m_bMergeStarted = true;
            m_nFirstTube1 = m_srcSections[i]->m_nTube1 + 1;
            m_nFirstTube2 = m_srcSections[i]->m_nTube2 + 1;
        }
        const std::string text = row.SelectedText();
        int t = 0, m = 0;
        if (text == msg::kMergeNotMerged || !parseTubes(text, t, m)) continue;
        const int low = std::min(t, m), high = std::max(t, m);
        if (low >= 1 && low < high) m_mapPairs.push_back(crossHoleSlot(low, high));
        if (t > tubeCount || m > tubeCount) return std::string(msg::kMergeTubeCountBad);
        const int slot = TargetSlot(text);
        // A slot already filled by an earlier row of this merge is kept:
        // the later row's section stays in the source.
        if (slot < 0 || filledNow[slot]) continue;
        filledNow[slot] = true;
        m_mergedSections[slot] = std::move(m_srcSections[i]);
        // The moved-from slot gets a new section at once, so the source array holds no null.
        m_srcSections[i] = std::make_unique<CSamList>();
        const std::string& alias = m_srcHeader.m_strSecAlias[0][slot];
        if (IsCt() && alias.size() >= 3) {
            // Turns the name's digits into tubes counted from 0: "2-4" gives 1 and 3.
            m_mergedSections[slot]->m_nTube1 = alias[0] - '1';
            m_mergedSections[slot]->m_nTube2 = alias[2] - '1';
        }
        m_mergedNames[slot] = text;
    }
    // With every selection at -1, a second merge moves nothing until the rows are filled again.
    for (MergeTargetRow& row : m_targetCombos) {
        row.selection = -1;
        row.enabled = false;
    }
    for (std::string& name : m_srcNames) name.clear();
    // Without a started merge the merged header still follows the source, so that the save filter
    // matches the loaded file's model.
    if (!m_bMergeStarted) m_mergedHeader = m_srcHeader;
    return {};
}

void CombinFileSession::OnClear() {
    for (MergeTargetRow& row : m_targetCombos) {
        row.selection = -1;
        row.enabled = false;
    }
    for (std::string& name : m_srcNames) name.clear();
    for (std::string& name : m_mergedNames) name.clear();
    // The sections are only hidden, not freed, and the merged header stays as it was; a hidden
    // slot is offered again by the next fill.
    for (auto& slot : m_mergedSections) slot->m_bShown = false;
    m_bMergeStarted = false;
    m_mapPairs.clear();
}

void CombinFileSession::OnTubeCountChange(int tubeCount) {
    if (IsCt() && tubeCount > 4) tubeCount = 4;
    m_nTubeCountChoice = tubeCount;
    m_srcHeader.m_nTubeCount = tubeCount;
    FillTargetCombos(tubeCount);
    // Changing the count drops what has been merged so far; the rows keep their new items but end
    // up disabled and without a selection.
    OnClear();
}

std::string_view CombinFileSession::SaveFilter() const {
    return m_mergedHeader.m_strModel == kCtModel ? msg::kFilterMergedCt
                                                 : msg::kFilterMergedCrossHole;
}

// Works on a copy of the header and sets the slots up for writing. A failed write puts the slots
// back and passes the exception on, so the merged pile is still there for another attempt.
void CombinFileSession::SaveMerged(const std::string& path, const MergedHeaderFields& fields) {
    PileHeaderRecord header = m_mergedHeader;
    header.m_strInstrument = fields.instrument;
    header.m_strDate = fields.date;
    header.m_strPileNo = fields.pileNo;
    // Taken from the source header because that is where the user's tube count choice is stored.
    header.m_nTubeCount = m_srcHeader.m_nTubeCount;
    header.m_strUnit = fields.unit;
    header.m_strSite = fields.project;
    header.m_strPerson = fields.tester;
    // An empty diameter or azimuth keeps the value the merged header already has.
    if (fields.diameter) header.m_fDiameter = *fields.diameter;
    if (fields.azimuth) header.m_nAzimuth = *fields.azimuth;
    header.m_nCurveSmooth = 0;

    // What is set on the slots for writing, put back when the writer fails.
    struct SlotFields {
        int tube1, tube2, output, readOutput;
    };
    std::array<SlotFields, kSectionCount> before{};
    for (int s = 0; s < kSectionCount; ++s) {
        const CSamList& slot = *m_mergedSections[s];
        before[s] = {slot.m_nTube1, slot.m_nTube2, slot.m_nOutputState, slot.m_nReadOutputState};
    }

    if (header.m_strModel == kCtModel) {
        for (int s = 0; s < kSectionCount; ++s) {
            CSamList& slot = *m_mergedSections[s];
            const std::string& alias = header.m_strSecAlias[0][s];
            // Skips names too short to hold both tube digits, which sit at characters 0 and 2.
            if (!slot.m_bShown || alias.size() < 3) continue;
            slot.m_nTube1 = alias[0] - '1';
            slot.m_nTube2 = alias[2] - '1';
        }
    } else if (header.m_strModel == kCrossHoleModel && header.m_nTubeCount >= 2) {
        const int n = header.m_nTubeCount;
        for (int b = 1; b < n; ++b)
            for (int a = 1; a <= b; ++a) {
                // The same numbering as crossHoleSlot(a, b + 1): b = 2 and a = 1 give slot 1 with
                // tubes 0 and 2, the pair 1-3.
                const int s = b * (b - 1) / 2 + a - 1;
                if (s >= kSectionCount) continue;
                CSamList& slot = *m_mergedSections[s];
                slot.m_nTube1 = a - 1;
                slot.m_nTube2 = b;
                const int side = receiverSide(slot);
                // Oblique sections do not keep the slot's own pair: a deeper receiver takes the
                // tubes noted when the merge started. Level sections and those without waves keep
                // the pair set above.
                if (side > 0) {
                    slot.m_nTube1 = m_nFirstTube1 - 1;
                    slot.m_nTube2 = m_nFirstTube2 - 1;
                } else if (side < 0) {
                    // Both tubes move on around the pile. With first tubes 1 and 2 of 3, this
                    // gives 2 and 0, which the swap orders as 0 and 2, the pair 1-3.
                    slot.m_nTube1 = (m_nFirstTube1 + 1) % n;
                    slot.m_nTube2 = (m_nFirstTube2 + 1) % n;
                    if (slot.m_nTube1 > slot.m_nTube2) std::swap(slot.m_nTube1, slot.m_nTube2);
                }
            }
    }
    // Both output states follow whether the slot is shown, so a hidden slot is marked 0.
    for (auto& slot : m_mergedSections)
        slot->m_nOutputState = slot->m_nReadOutputState = slot->m_bShown ? 1 : 0;

    CAlgorithm_DGJ08_218_2003 algorithm;
    try {
        CCrsHlFile::SaveBinaryDataFile(algorithm, path, header, pointersOf(m_mergedSections), {},
                                       true, 0);
    } catch (...) {
        // Every slot is put back, including those the model's branch left alone, before the caller
        // sees the exception.
        for (int s = 0; s < kSectionCount; ++s) {
            CSamList& slot = *m_mergedSections[s];
            slot.m_nTube1 = before[s].tube1;
            slot.m_nTube2 = before[s].tube2;
            slot.m_nOutputState = before[s].output;
            slot.m_nReadOutputState = before[s].readOutput;
        }
        throw;
    }
    // Only a completed write stores the new header and ends the merge; OnClear then hides the
    // slots, so their changed tubes need no putting back.
    m_mergedHeader = header;
    OnClear();
}
