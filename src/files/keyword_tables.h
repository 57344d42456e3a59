#pragma once
// The keyword text's section list ("PLTKZ_CrsHlDat_Section:"), section
// parameter table ("PLTKZ_CrsHlDat_SectionPara:"), defect table
// ("PLTKZ_CrsHlDat_DefectPara:") and oblique-scan defect areas
// ("PLTKZ_CrsHlDat_Xiece_DefectPara:"). The texts are built here without
// I/O; the CCrsHlFile operations write them and read them back.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/keyword_xiece_area.h"

class CSamList;
class PileHeaderRecord;

// Sections a keyword text holds; the tables are read for indices 0..9 only.
inline constexpr int kKeywordSections = 10;
// Rows of the section-parameter table as written (one per section record).
inline constexpr int kSectionParaRows = 18;

inline constexpr std::string_view kSectionParaHeader =
    "SI    CrossD    Move    Gain  T0(us)  dT(us)  Delay   DatLen   FiltL   FiltH  Sen_dH EnAnaly"
    "    TEMP    TEMP    TEMP    TEMP";
inline constexpr std::string_view kDefectParaHeader =
    "SI       Num Defect0 Defect1 Defect2 Defect3 Defect4 Defect5 Defect6 Defect7 Defect8 Defect9"
    "    Temp    Temp    Temp    Temp";
inline constexpr std::string_view kXieceHeader = "Left   Right Chouyan";

// How a section-parameter cell is filled and read.
enum class SectionCell : uint8_t {
    Index,        // "%-2d  ", the section index; selects the section
    SectionReal,  // a float of the section
    Spacing,      // the header's point spacing (read by the header reader)
    Delay,        // the section's common delay; sought with the next header
    Samples,      // the header's samples per wave; read into the section's
    OutputState,  // the output state ("EnAnaly"); -11 without the column
    Temp,         // "    TEMP"
};

struct SectionParaColumn {
    std::string_view header;  // column header text; cells begin where it begins
    int width;
    const char* format;       // printf format of the written cell
    SectionCell kind;
    float CSamList::*real = nullptr;
};

std::span<const SectionParaColumn> sectionParaColumns();

// Section texts as the writers put them (before the CR LF the line writer
// adds). `sections` are the 18 records.
std::string sectionListText(std::span<CSamList* const, 18> sections, int n);
std::string sectionParaText(const PileHeaderRecord& header, std::span<CSamList* const, 18> sections);
// rangeOnly: the ray table holds the analysed ranges alone, from their top
// points at 0 m (see files/written_defects.h).
std::string defectParaText(std::span<CSamList* const, 18> sections, bool rangeOnly);
std::string xieceDefectText(const std::vector<Polylinenum>& areas);
