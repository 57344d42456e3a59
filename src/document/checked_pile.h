#pragma once
// Reading a data file as opening it does, without a document: the reader
// that the final extension (any case) and the probed kind choose, the
// checks (a section keeps only an analysed range with points; a pile needs
// a point with a wave; the depth grid stays within its limit) and each
// section's preparation (depth order, depth grid, points below the pile
// length dropped, curves). Opening installs such a pile; the report
// commands take their files through the same road, so a file one refuses
// the other refuses too, and both see the same curves.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "files/crs_hl_file.h"
#include "files/result_container.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"

// Which reader road the final extension (any case) chooses: *.CHT raw
// text (or binary), *.CT and *.CHZ raw binary, *.CHP a result of any kind,
// *.CHS a result text (or its zip).
enum class OpenRoad { RawText, RawBinary, Container, ResultText, Unknown };
OpenRoad RoadOf(const std::string& path);

struct CheckedPile {
    PileHeaderRecord header;  // fields the file lacks keep what the caller put here
    std::array<CSamList, kSectionCount> sections;
    std::vector<Polylinenum> polylines;
    int obliqueSections = 0;
    int kind = 0;           // probed kind of the file
    int fileClass = 0;      // 0 raw file, 1 result file
    ReadWarnings warnings;  // what the readers and the preparation passed over

    std::array<CSamList*, kSectionCount> pointers();
};

// Why a file is refused. `withWarnings`: the text leads what the readers
// passed over, shown with it.
struct PileRefusal {
    std::string text;
    bool withWarnings = false;
};

// Reads and checks `path` into `pile`; nothing when it holds a pile that can
// be shown, else why not. A zip-packed *.CHP is taken as `members` says
// (the document's opening: exactly two). Never throws for a damaged file.
std::optional<PileRefusal> ReadCheckedPile(const std::string& path, CheckedPile& pile,
                                           PackedMembers members);

// What the readers and the preparation passed over in `pile`, one line
// each, as opening tells it; empty when the file was read whole and taken as
// it stands. A signed output (the reports, the ledger) refuses the file with
// this text: opening shows such a pile, a report must not.
std::string PassedOverText(const CheckedPile& pile);

// Prepares one section as opening does; false when the header's depth grid
// is beyond the limit (the section keeps its points without it). Adds the
// points with a wave dropped below the pile length to `belowPile`.
bool PrepareCheckedSection(CSamList& section, const PileHeaderRecord& header, long long& belowPile);
