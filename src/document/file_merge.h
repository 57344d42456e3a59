#pragma once
// The work of the file-merge dialog "合并文件", kept apart from its window:
// files are read one after the other into 18 source sections of their own,
// each section is sent to a slot of the merged pile (or "不并入"), and the
// merged slots are written as one raw binary file. Nothing here touches the
// open document: the sections are prepared as opening prepares them, without
// resetting the open pile's time corrections.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

// One row's target list "并入": its items, the item chosen (-1 none) and
// whether the row can be changed.
struct MergeTargetRow {
    std::vector<std::string> items;
    int selection = -1;
    bool enabled = false;

    std::string SelectedText() const;
};

// The fields of the dialog the merged header takes on saving. A number not
// typed since the file was loaded is none: the header keeps its own value.
// (The pile length is no field: the file's is the length of its longest
// merged section, which its depths are read from.)
struct MergedHeaderFields {
    std::string instrument, date, pileNo, unit, project, tester;
    std::optional<float> diameter;  // whole mm
    std::optional<int> azimuth;     // degrees
};

class CombinFileSession {
public:
    CombinFileSession();

    // Reads `path` into the source sections (the reader chosen by the
    // extension and the probed kind; a zip-packed result is read from a
    // private folder). Returns "" on success, else the text to show; a
    // file its readers read only in part (cut short, garbled) is refused,
    // named, with what was not read. A failure leaves the source sections,
    // names and lists as they were.
    std::string LoadSourceFile(const std::string& path);
    // After a load: the tube count the dialog shows (from the file when it
    // is set automatically or none is chosen, else the chosen one replaces
    // the file's), then the target lists.
    void ApplyTubeCount();
    // Fills the 18 target lists for `tubeCount` tubes.
    void FillTargetCombos(int tubeCount);
    // A row's choice changed: a target another row already has reverts it.
    void OnTargetChange(int row);
    // "合并": every row with a choice moves its section into its slot.
    // Returns "" or the text to show ("管数错误！" stops the merge there).
    std::string OnMerge();
    // "清除": the merged slots become absent, the lists disabled.
    void OnClear();
    // The tube-count choice (2..5) changed: a CT pile takes at most four.
    void OnTubeCountChange(int tubeCount);
    // "自动设定管数" toggled.
    void OnAutoTubeCount() { m_bAutoTubeCount = !m_bAutoTubeCount; }
    // The save filter for the merged header's family.
    std::string_view SaveFilter() const;
    // Writes the merged slots to `path` (binary instrument format, in one
    // step over the target) and clears. Throws FileError with the writer's
    // text; the merged slots, names and header then stay.
    void SaveMerged(const std::string& path, const MergedHeaderFields& fields);

    // Target slot of a list item for the source header's family; -1 for
    // "不并入", an empty or an unknown text.
    int TargetSlot(const std::string& text) const;
    bool IsCt() const;

    PileHeaderRecord m_srcHeader;
    PileHeaderRecord m_mergedHeader;
    std::array<std::unique_ptr<CSamList>, kSectionCount> m_srcSections;
    std::array<std::unique_ptr<CSamList>, kSectionCount> m_mergedSections;
    std::array<std::string, kSectionCount> m_srcNames;
    std::array<std::string, kSectionCount> m_mergedNames;
    std::array<MergeTargetRow, kSectionCount> m_targetCombos;
    std::array<int, kSectionCount> m_targetSel{};
    bool m_bAutoTubeCount = true;
    int m_nTubeCountChoice = 0;  // tube count chosen in "管数" (2..5), 0 none
    bool m_bMergeStarted = false;
    int m_nFirstTube1 = 0, m_nFirstTube2 = 0;  // 1-based tubes that started the merge
    int m_nKeptTubeCount = 0;
    std::vector<int> m_mapPairs;  // tube-pair indices lit in the tube map
};
