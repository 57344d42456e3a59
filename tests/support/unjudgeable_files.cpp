/*
 * Builds small generated piles, damages them in a chosen way and saves them, pairing each path
 * with the refusal text expected for it. The damage is done in memory first; where statistics are
 * stored, they are recomputed or taken after it, so the file agrees with its own points. The
 * writers append to one list, which is finally put in the program's own string order. The expected
 * texts come from the same message formats the program uses, so a reworded message does not break
 * a test.
 */
#include "support/unjudgeable_files.h"

#include <algorithm>
#include <array>
#include <memory>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "model/helpers.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/pile_builder.h"
#include "support/short_sections.h"

namespace testpile {
namespace {

// The pointers lead into `pile`, so the pile must outlive the array.
std::array<CSamList*, kSectionCount> pointersOfPile(BuiltPile& pile) {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &pile.sections[i];
    return out;
}

// One refusal per tube pair, joined by line breaks without a trailing one: three lines for three
// tubes.
std::string noVelocityInAnySection() {
    std::string why;
    for (const char* pair : {"1-2", "1-3", "2-3"})
        why += (why.empty() ? "" : "\n") + FormatMessage(msg::kSectionWithoutVelocity, {pair});
    return why;
}

void clearPicks(BuiltPile& pile) {
    for (CSamList& section : pile.sections)
        for (const auto& node : section.m_nodes) {
            // The working value and its read counterpart are both cleared, so neither still holds
            // a pick when the pile is saved.
            node->m_nArrival = node->m_nReadArrival = 0;
            node->m_nPick2 = node->m_nReadPick2 = 0;
            node->m_nPeak = node->m_nReadPeak = 0;
        }
}

// "U1": saved unpicked as a container, without spacing as a result text.
void writeNeverJudged(const std::filesystem::path& folder, std::vector<UnjudgeableFile>& files) {
    const std::filesystem::path unpicked = folder / "U1-unpicked.CHP";
    const std::filesystem::path unspaced = folder / "U1-unspaced.CHS";
    for (const std::filesystem::path& path : {unpicked, unspaced}) {
        PileSpec spec;
        spec.tubeCount = 3;
        spec.pileLength = 2.0f;
        spec.samples = 512;
        auto pile = BuildPile(spec);
        PileHeaderRecord& h = pile->header;
        h.m_strModel = "TKZ-MW";
        h.m_strPileNo = "U1";
        h.m_strIntegrity = "Ⅰ";
        h.m_fPileLength = h.m_fPileLent = 2.0f;
        h.m_nStandard = 3;
        // The two paths differ only in what is taken away: the container loses its picks and keeps
        // its distances, the text keeps its picks and loses its distances.
        if (path == unpicked) {
            clearPicks(*pile);
        } else {
            for (CSamList& section : pile->sections) {
                // Distance is held by the section and again by each point, so both go to zero;
                // otherwise a point could still yield a velocity.
                section.m_fSpacing = 0.0f;
                for (const auto& node : section.m_nodes) node->m_fDistance = 0.0f;
            }
        }
        const auto sections = pointersOfPile(*pile);
        // Must follow the damage above: the header and sections are then saved with results
        // computed from the damaged points.
        CVeltorDoc::RecomputeSections(nullptr, sections, h);
        CCrsHlFile file(path.string());
        if (path == unpicked) {
            file.SaveResultFile(h, sections, *CreateAlgorithm(3), {});
        } else {
            // The text form is written in two steps, the parts first and then the commit, which is
            // handed the messages for a failed write.
            file.SaveResultParts(h, sections, *CreateAlgorithm(3), {});
            file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
        }
        files.push_back({path.string(), noVelocityInAnySection(), true});
    }
}

// "B1": one point left in section 2-3, in every format.
void writeBlockedBelowHead(const std::filesystem::path& folder,
                           std::vector<UnjudgeableFile>& files) {
    auto pile = ShortSectionPile(ShortLastSection::TopPointOnly, "B1");
    const std::string why = FormatMessage(msg::kSectionTooFewVelocities, {"2-3"});
    for (const std::string& path : WriteShortSectionResults(*pile, folder, "B1"))
        files.push_back({path, why, true});
    // The same pile and the same refusal as above; only the flag differs, because raw files are
    // not results.
    for (const std::string& path : WriteRawFiles(*pile, folder, "B1"))
        files.push_back({path, why, false});
}

// "D1": section 2-3 written shallowest first; the reader keeps its first
// point and says how many it dropped.
void writeRecordedTopDown(const std::filesystem::path& folder,
                          std::vector<UnjudgeableFile>& files) {
    auto pile = ShortSectionPile(ShortLastSection::StartsLower, "D1");
    // Index 2 is section 2-3, after 1-2 and 1-3.
    std::vector<std::unique_ptr<CSamNode>>& nodes = pile->sections[2].m_nodes;
    // Only the order of the nodes changes. Each keeps its own depth, so the saved file runs from
    // shallow to deep.
    std::reverse(nodes.begin(), nodes.end());
    const std::string path = (folder / "D1.CHZ").string();
    CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), path, pile->header, pointersOfPile(*pile),
                                   {}, false, 0);
    // Counts the points that have a wave. One of them survives reading, so with 4 such points the
    // text names 3 as dropped.
    const auto written =
        std::ranges::count_if(nodes, [](const auto& node) { return node->HasWave(); });
    const std::string dropped = std::string(msg::kPointsCountBefore) + std::to_string(written - 1) +
                                std::string(msg::kPointsOutOfOrder);
    // Two lines are expected: the note on dropped points first, then the refusal that the single
    // remaining point leads to.
    files.push_back(
        {path, dropped + "\n" + FormatMessage(msg::kSectionTooFewVelocities, {"2-3"}), false});
}

// "R1": raw files without a pick.
void writeUnpickedRaw(const std::filesystem::path& folder, std::vector<UnjudgeableFile>& files) {
    auto pile = ShortSectionPile(ShortLastSection::StartsLower, "R1");
    // Done before the raw files are written, so no format gets a pick.
    clearPicks(*pile);
    for (const std::string& path : WriteRawFiles(*pile, folder, "R1"))
        files.push_back({path, noVelocityInAnySection(), false});
}

// Saved with the standard's statistics taken within `range`.
std::string saveContainer(BuiltPile& pile, const std::filesystem::path& folder,
                          const std::string& stem, const SpeedLimits& range = {}) {
    const std::string path = (folder / (stem + ".CHP")).string();
    // The limits belong to the standard handed to the save, not to the pile: the same pile can be
    // saved with or without a range.
    std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(3);
    standard->m_bUseSpeedLower = range.useLower;
    standard->m_fSpeedLower = range.lower;
    standard->m_bUseSpeedUpper = range.useUpper;
    standard->m_fSpeedUpper = range.upper;
    CCrsHlFile file(path);
    file.SaveResultFile(pile.header, pointersOfPile(pile), *standard, {});
    return path;
}

// Section 2-3 with its spacing entered 40 % short: every velocity lies
// below kSoundConcreteRange.
std::unique_ptr<BuiltPile> slowLastSectionPile(const std::string& pileNo) {
    auto slow = ShortSectionPile(ShortLastSection::StartsLower, pileNo);
    CSamList& section = slow->sections[2];
    // Velocity is distance over time and the times stay, so it falls to 60 %: 4.5 km/s becomes
    // 2.7, under the lower limit of 3.0. Spacing and point distances are scaled alike to keep them
    // consistent.
    section.m_fSpacing *= 0.6f;
    for (const auto& node : section.m_nodes) node->m_fDistance *= 0.6f;
    CVeltorDoc::RecomputeSections(nullptr, pointersOfPile(*slow), slow->header);
    return slow;
}

}  // namespace

UnjudgeableFile WriteNarrowedRangeResult(const std::filesystem::path& folder) {
    // Unlike "L1" below, the range is already in force while saving, so it shapes the stored
    // statistics too.
    auto slow = slowLastSectionPile("N1");
    return {saveContainer(*slow, folder, "N1", kSoundConcreteRange),
            FormatMessage(msg::kSectionTooFewInSpeedRange, {"2-3"}), true};
}

OutputShortFiles WriteOutputShortFiles(const std::filesystem::path& folder) {
    auto slow = slowLastSectionPile("L1");
    auto blocked = ShortSectionPile(ShortLastSection::HeadPointsOnly, "T1");
    // Both are saved without a range or decimation. The texts therefore describe an output that
    // applies such a setting later, not the state of the file.
    return {{saveContainer(*slow, folder, "L1"),
             FormatMessage(msg::kSectionTooFewInSpeedRange, {"2-3"}), true},
            {saveContainer(*blocked, folder, "T1"),
             FormatMessage(msg::kSectionTooFewAtStep, {"2-3", 2}), true}};
}

std::vector<UnjudgeableFile> WriteUnjudgeableFiles(const std::filesystem::path& folder) {
    std::vector<UnjudgeableFile> files;
    writeNeverJudged(folder, files);
    writeBlockedBelowHead(folder, files);
    writeRecordedTopDown(folder, files);
    writeUnpickedRaw(folder, files);
    // The order comes from SortStrings rather than from plain string comparison. Each file is then
    // sorted by the position of its path in that list: the third path gives the key 2. This relies
    // on the paths being distinct.
    std::vector<std::string> paths;
    for (const UnjudgeableFile& file : files) paths.push_back(file.path);
    SortStrings(paths);
    std::ranges::sort(files, {}, [&](const UnjudgeableFile& file) {
        return std::ranges::find(paths, file.path) - paths.begin();
    });
    return files;
}

// Keeps the order of `files`, so the outcome can be compared directly with a report's sequence.
std::vector<std::string> ResultPaths(const std::vector<UnjudgeableFile>& files) {
    std::vector<std::string> paths;
    for (const UnjudgeableFile& file : files)
        if (file.result) paths.push_back(file.path);
    return paths;
}

}  // namespace testpile
