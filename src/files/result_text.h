#pragma once
// The two sections a result text adds to a raw keyword text:
// "PLTKZ_CrsHlDat_Curve:" (axis ranges, manual flags and critical values of
// the five depth curves, entry 0 of each block) and
// "PLTKZ_CrsHlDat_Analysis:" (statistics and critical values, one 124-char
// row per section, 18 rows). Texts are built here without I/O.
#include <span>
#include <string>
#include <string_view>

#include "files/crs_hl_file.h"
#include "model/pile_header_record.h"

class CAlgorithm;
class CSamList;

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
// The values are computed now with `algorithm`, those `stored` holds
// written as they stand; the sections' stored analysis fields are neither
// used nor changed (the standard's kept flags are, as every evaluation
// changes them).
std::string analysisText(std::span<CSamList* const, 18> sections, CAlgorithm& algorithm,
                         const PileHeaderRecord& header, const StoredStatistics* stored = nullptr);

// The critical values typed by hand a result text keeps. It carries one
// entry of each curve block, which its reader gives every section: a typed
// velocity value is kept where every section the text holds (shown) has
// that one value typed, or none has one; a typed amplitude value (each
// section's own stored value) where all or none are typed. `header` is the
// pile's with those entries as the text gives them back: entry 0 of each
// block the held sections' common one, its flag cleared where they differ.
struct CarriedTypedValues {
    PileHeaderRecord header;
    bool keepsAll = true;
};
CarriedTypedValues TypedValuesCarried(const PileHeaderRecord& header,
                                      std::span<CSamList* const, 18> sections);

// Whether a result text keeps which sections the whole-pile critical value
// of JGJ106-2014 and DBJ 15-60-2008 averages. It holds one column for
// 参与打印 and 参与整桩计算, which its reader takes for both: a section
// printed but left out of that value, or the reverse, is averaged otherwise
// once reopened. False only where that gives the pile another value than
// `algorithm` gives it now, over every point of the analysed ranges.
bool WholePileSectionsCarried(CAlgorithm& algorithm, std::span<CSamList* const, 18> sections,
                              const PileHeaderRecord& header);

// "I".."IV" become "Ⅰ".."Ⅳ"; "Ⅰ".."Ⅳ" stay; anything else becomes "Ⅰ".
std::string NormalizedIntegrity(const std::string& text);
