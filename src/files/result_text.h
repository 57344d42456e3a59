#pragma once
// The two sections a result text adds to a raw keyword text:
// "PLTKZ_CrsHlDat_Curve:" (axis ranges, manual flags and critical values of
// the five depth curves, entry 0 of each block) and
// "PLTKZ_CrsHlDat_Analysis:" (statistics and critical values, one 124-char
// row per section, 18 rows). Texts are built here without I/O.
#include <span>
#include <string>
#include <string_view>

class CAlgorithm;
class CSamList;
class PileHeaderRecord;

inline constexpr std::string_view kCurveKeyword = "PLTKZ_CrsHlDat_Curve:";
inline constexpr std::string_view kAnalysisKeyword = "PLTKZ_CrsHlDat_Analysis:";
inline constexpr std::string_view kAnalysisHeader =
    "SI      Vavg      Vc     Vsd    Vdis   Level    Type    Vmin    Aavg      Ac    Amin"
    "    Temp    Temp    Temp    Temp    Temp";
// Characters per Analysis row, CR LF included.
inline constexpr int kAnalysisRowStride = 126;
// Analysis rows written (one per section record) and read (sections 0..9).
inline constexpr int kAnalysisRowsWritten = 18;
inline constexpr int kAnalysisRowsRead = 10;

// The Curve section as written, without the line writer's final CR LF:
// CR LF, the keyword, then the 20 key lines from entry 0 of each block.
std::string curveParaText(const PileHeaderRecord& header);

// The Analysis section as written, without the line writer's final CR LF.
// The values are computed now with `algorithm`; the sections' stored
// analysis fields are neither used nor changed (the standard's kept flags
// are, as every evaluation changes them).
std::string analysisText(std::span<CSamList* const, 18> sections, CAlgorithm& algorithm,
                         const PileHeaderRecord& header);

// "I".."IV" become "Ⅰ".."Ⅳ"; "Ⅰ".."Ⅳ" stay; anything else becomes "Ⅰ".
std::string NormalizedIntegrity(const std::string& text);
