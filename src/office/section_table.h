#pragma once
// One section's result table as the Excel export lays it out, seven columns
// wide: the caption (tube pair and spacing), a head row, six statistics rows
// (maximum, minimum, mean, critical value, standard deviation, dispersion)
// of velocity, amplitude, travel time, PSD and main frequency, a second head
// row and one row per analysed point; under them, for a section the
// standard cannot judge, why. A sheet of its own also carries each point's
// wave to the right of its row.
//
// The table is computed when it is built and holds its values (the waves
// are shared buffers), so the sheet can be written later, row by row.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "files/crs_hl_file.h"  // SectionPointers
#include "model/pile_header_record.h"
#include "model/wave_buffer.h"
#include "office/shown_number.h"

class CAlgorithm;
class CSamList;

namespace platform {
class XlsxSheet;
}

// Rows above the point rows: caption, head, six statistics rows, head.
inline constexpr int kSectionTableHeadRows = 9;
// Columns of one table.
inline constexpr int kSectionTableColumns = 7;
// A table's block on a shared sheet: its columns and an empty one that
// keeps a right-aligned number of one table off the next table's labels.
inline constexpr int kSectionBlockColumns = kSectionTableColumns + 1;
// The width (characters) every column of a section sheet has at least, and
// that of the empty column between two tables.
inline constexpr double kSectionColumnWidth = 7.0;
inline constexpr double kSectionGapWidth = 2.0;

struct SectionTable {
    std::string caption;
    // [row: 最大值, 最小值, 平均值, 判定值, 标准差, 离差]
    // [column: velocity, amplitude, travel time, PSD, main frequency]
    std::array<std::array<ShownNumber, 5>, 6> statistics;
    // Per analysed point, first to last: depth (m), spacing (mm), velocity,
    // amplitude, travel time, PSD, main frequency; the values the point
    // has not (ReadingsOf) absent, their cells empty.
    std::vector<std::array<std::optional<float>, 7>> points;
    // With waves: the working wave of each point row (null: no wave).
    std::vector<WaveBuffer> waves;
    int samplesPerWave = 0;
    // Why the standard cannot judge the section (StandardVerdict), empty
    // when it can: its velocity and amplitude critical values say "无法判定"
    // and the reason stands in a row under the points.
    std::string verdictReason;

    bool judged() const { return verdictReason.empty(); }
    int PointRowCount() const { return kSectionTableHeadRows + static_cast<int>(points.size()); }
    int ReasonRow() const { return judged() ? -1 : PointRowCount(); }
    int RowCount() const { return PointRowCount() + (judged() ? 0 : 1); }
};

// A section goes out when it is in use and its analysed range runs from an
// existing point to an existing point, first not after last.
bool SectionHasResults(const CSamList& section);

// Caption of the table: tube pair (by the tube-symbol setting 0 digits,
// 1 upper-case, 2 lower-case letters, or by the CT name) and spacing in mm;
// empty for another instrument family or setting.
std::string SectionCaption(const CSamList& section, int index, int tubeSymbols,
                           const PileHeaderRecord& header);

// The table of section `index` (which must have results), its statistics
// computed now with `algorithm` (velocity first: the amplitude evaluation
// uses the velocity evaluation's kept points).
SectionTable BuildSectionTable(SectionPointers sections, int index, CAlgorithm& algorithm,
                               int tubeSymbols, const PileHeaderRecord& header, bool withWaves);

// Writes row `tableRow` (0 = caption) of the table to sheet row `sheetRow`,
// its first column at `leftColumn` (0-based); point rows also take their
// wave from column leftColumn + 8 on when the table carries waves.
void WriteSectionTableRow(platform::XlsxSheet& sheet, const SectionTable& table, int tableRow,
                          int sheetRow, int leftColumn);

// The width (characters) each of the table's columns needs to show its
// longest number whole, one character to spare: never less than
// kSectionColumnWidth.
std::array<double, kSectionTableColumns> SectionColumnWidths(const SectionTable& table);

// Row height (points) of the two head rows, whose texts take two lines,
// and of one line of the reason's wrapped text.
inline constexpr double kSectionHeadRowHeight = 30.0;
inline constexpr double kSectionTextLineHeight = 15.0;
inline bool IsSectionHeadRow(int tableRow) { return tableRow == 1 || tableRow == 8; }
// The height row `tableRow` of `table` needs: the head rows', the reason's
// lines over the table's width; 0 where the default fits.
double SectionRowHeight(const SectionTable& table, int tableRow);
