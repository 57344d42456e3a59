#pragma once
// The ray table ("PLTKZ_CrsHlDat_RayPara:") of the keyword text format: one
// fixed-width row per measuring point, its wave in the binary companion at
// the row's Seek position (1-based), S samples of int16 little-endian, each
// the 12-bit sample minus 2048.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/written_rows.h"

class CSamList;
class PileHeaderRecord;

inline constexpr std::string_view kRayParaKeyword = "PLTKZ_CrsHlDat_RayPara:";
inline constexpr std::string_view kRawRayHeader =
    "SI   SourL   DestL   T(us)  Ta(us)   A(dB) Tf1(us) Tf2(us)  AbsMax Del    Seek        Gain   Delay"
    "    Temp    Temp    Temp    Temp        Temp    Temp    Temp    Temp    Temp    Temp    Temp    Temp"
    "    Temp    Temp    Temp    Temp";
inline constexpr std::string_view kResultRayHeader =
    "SI   SourL   DestL   T(us)  Ta(us)   A(dB) Tf1(us) Tf2(us)  AbsMax Del    Seek        Gain   Delay"
    "    Span SelectA   mainf    psdv        Temp    Temp    Temp    Temp    Temp    Temp    Temp    Temp"
    "    Temp    Temp    Temp    Temp";
// Characters per row, CR LF included: version 2.0 files and older ones.
inline constexpr int kRayRowStride = 232;
inline constexpr int kOldRayRowStride = 132;

// The ray table's text (before the line writer's final CR LF) and the wave
// companion's bytes, as the writer produces them.
struct RayTableOutput {
    std::string text;
    std::string waves;
    int rows = 0;
    // A row's transmitter depth as written lies above 0: the reader ends
    // the table at such a row.
    bool aboveSurface = false;
    std::vector<WrittenSectionRows> sections;  // each shown section with points
};

// Rows for every shown section 0..17 (the caller refuses sections 10..17
// that hold points), every point or only the analysed range, points without
// a wave skipped. `result` chooses the result header and columns.
RayTableOutput rayTable(const PileHeaderRecord& header, std::span<CSamList* const, 18> sections,
                        bool rangeOnly, bool result);

// The rows rayTable writes of each shown section with points, without the
// table itself.
std::vector<WrittenSectionRows> rayTableRows(std::span<CSamList* const, 18> sections,
                                             bool rangeOnly);

// Whether a row rayTable writes holds its transmitter above 0 (its
// aboveSurface, for which the writers refuse the table), without the table.
bool rayTableAboveSurface(std::span<CSamList* const, 18> sections, bool rangeOnly);

// The psdv cell of a result row for PSD value x.
std::string psdCell(float x);

// True when a shown section 10..17 holds points, which a keyword text (ten
// sections) cannot carry.
bool holdsSectionsBeyondTen(std::span<CSamList* const, 18> sections);
