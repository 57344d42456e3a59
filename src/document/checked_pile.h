#pragma once
// Reading a data file as opening it does, without a document: the reader
// that the final extension (any case) and the probed kind choose, the
// checks (damage the readers cannot see, document/pile_damage.h; a section
// keeps only an analysed range with points; a pile needs a point with a
// wave; the depth grid stays within its limit) and each section's
// preparation (depth order, depth grid, points below the pile length
// dropped, curves; a result file's stored statistics restated when points
// were dropped). Opening installs such a pile; the reports, the
// ledger and the upload take their files through the same checks and one
// rule (TakeWholePile), so a file opening refuses or reads only in part
// gives none of them a row, and all see the same curves.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/judgeable_section.h"
#include "files/crs_hl_file.h"

class CAlgorithm;
#include "files/result_container.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"

// Which reader road the final extension (any case) chooses: *.CHT raw
// text (or binary), *.CT and *.CHZ raw binary, *.CHP a result of any kind,
// *.CHS a result text (or its zip).
enum class OpenRoad { RawText, RawBinary, Container, ResultText, Unknown };
OpenRoad RoadOf(const std::string& path);
// Whether a file opened on `road` is raw: judged by the standard alone.
bool OpensAsRaw(OpenRoad road);
// A raw file's curves are judged by the standard alone: reading one clears
// the flags of velocity, main frequency, amplitude and PSD critical values
// typed by hand (travel time keeps them). Every reader of a raw file and
// the save's question over what a file gives back take it from here.
void ClearRawFileTypedValues(PileHeaderRecord& header);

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

// The checks and the preparation of ReadCheckedPile for a pile its readers
// filled (their warnings in pile.warnings); why it is refused, if so.
std::optional<PileRefusal> CheckReadPile(CheckedPile& pile);

// The rule of every output that stands for a whole file (the reports, the
// ledger, the upload), for a pile its readers filled: it is taken as opening
// shows it, checked and prepared, the points that opening's rules drop
// trimmed (below the pile length, out of depth order), unless opening
// refuses it or read only part of it (cut short, garbled, waves completed
// with the zero line), or a section it judges (a result's in output, a raw
// file's every one) is not judged: a result's section stored with the
// standards' failure values (its save said it has no statistics), or, where
// the output judges anew (a decimation or a valid-velocity range on
// `basis`, or a `judging` standard: null is the pile's own), where the
// file is raw or where its statistics were restated, one with no statistics
// on `basis` (StandardVerdict: no velocity, not picked or no distance; too
// few for statistics; or the standard's iteration ran out of values, its
// own or, for a standard judging the whole pile, another section's): its
// class would stand beside failed statistics.
// A result's stored statistics are what was judged and signed, and every
// output standing for the file prints and sends them as stored: whatever
// today's range or decimation, they are restated only where the file shows
// they are not this program's (made over points without a pick; dropped
// points, CheckReadPile), a critical value typed by hand kept. A raw file's
// statistics (the instrument's) are the program's on `basis`. Nothing when
// taken, else why not: opening's refusal, what was not read, or what
// opening's rules dropped followed by the sections that cannot be judged,
// one line each.
std::optional<std::string> TakeWholePile(CheckedPile& pile, const StatisticsBasis& basis,
                                         const CAlgorithm* judging = nullptr);

// A result's judgement as every output standing for the file takes it
// (TakeWholePile): its stored statistics, restated only where the file
// shows they are not this program's, their critical values in use. For a
// document showing an opened result as stored.
void UseStoredJudgement(CheckedPile& pile);

// Whether a result's section stores the standards' failure values
// (StoredFigures::withoutStatistics). The save said so; the section was not
// judged, and no range set today makes it judged.
bool StoresFailedStatistics(const CSamList& section);

// Reads `path` as opening does and takes it by TakeWholePile's rule. Never
// throws for a damaged file.
std::optional<std::string> ReadWholePile(const std::string& path, CheckedPile& pile,
                                         PackedMembers members, const StatisticsBasis& basis,
                                         const CAlgorithm* judging = nullptr);

// Prepares one section as opening does; false when the header's depth grid
// is beyond the limit (the section keeps its points without it). Adds the
// points with a wave dropped below the pile length to `belowPile`.
bool PrepareCheckedSection(CSamList& section, const PileHeaderRecord& header, long long& belowPile);
