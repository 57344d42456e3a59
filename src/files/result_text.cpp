// The result sections of the keyword text format (Curve, Analysis) and the
// reading of a whole result text (*.CHS, or a container's text part).
#include "files/result_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/pile_participation.h"
#include "analysis/standard_classes.h"
#include "files/crs_hl_file.h"
#include "files/keyword_text.h"
#include "files/section_statistics.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

// Says which member of a CurveRangeEntry a key carries. Manual is written and read as an integer,
// the other three as floats, so users of the table branch on it first.
enum class CurveField { Max, Min, Manual, Critical };

// Ties one key to a block of the header and a member of that block's entry 0. Writer and reader
// both walk the same table, so a key added there is handled in both directions.
struct CurveKey {
    std::string_view key;  // 8 characters, the value follows directly
    CurveRanges PileHeaderRecord::*block;
    CurveField field;
};

// Line order of the Curve section: velocity, travel time, main frequency,
// amplitude, PSD; in each group max, min, manual flag, critical value.
constexpr std::array<CurveKey, 20> kCurveKeys = {{
    {"vmax   :", &PileHeaderRecord::m_velRange, CurveField::Max},
    {"vmin   :", &PileHeaderRecord::m_velRange, CurveField::Min},
    {"vmanual:", &PileHeaderRecord::m_velRange, CurveField::Manual},
    {"vc     :", &PileHeaderRecord::m_velRange, CurveField::Critical},
    {"tmax   :", &PileHeaderRecord::m_timeRange, CurveField::Max},
    {"tmin   :", &PileHeaderRecord::m_timeRange, CurveField::Min},
    {"tmanual:", &PileHeaderRecord::m_timeRange, CurveField::Manual},
    {"tc     :", &PileHeaderRecord::m_timeRange, CurveField::Critical},
    {"fmax   :", &PileHeaderRecord::m_freqRange, CurveField::Max},
    {"fmin   :", &PileHeaderRecord::m_freqRange, CurveField::Min},
    {"fmanual:", &PileHeaderRecord::m_freqRange, CurveField::Manual},
    {"fc     :", &PileHeaderRecord::m_freqRange, CurveField::Critical},
    {"amax   :", &PileHeaderRecord::m_ampRange, CurveField::Max},
    {"amin   :", &PileHeaderRecord::m_ampRange, CurveField::Min},
    {"amanual:", &PileHeaderRecord::m_ampRange, CurveField::Manual},
    {"ac     :", &PileHeaderRecord::m_ampRange, CurveField::Critical},
    {"pmax   :", &PileHeaderRecord::m_psdRange, CurveField::Max},
    {"pmin   :", &PileHeaderRecord::m_psdRange, CurveField::Min},
    {"pmanual:", &PileHeaderRecord::m_psdRange, CurveField::Manual},
    {"pc     :", &PileHeaderRecord::m_psdRange, CurveField::Critical},
}};

constexpr CurveRanges PileHeaderRecord::*kCurveBlocks[] = {
    &PileHeaderRecord::m_velRange, &PileHeaderRecord::m_timeRange, &PileHeaderRecord::m_freqRange,
    &PileHeaderRecord::m_ampRange, &PileHeaderRecord::m_psdRange};

// Entries 1..9 of each block follow entry 0; 10..17 are not carried.
constexpr int kCurveEntriesCarried = 10;

// The curve entries as the reader gives them back: entry 0 of each block
// for the sections the text carries.
void spreadFirstEntries(PileHeaderRecord& header) {
    // m_fSpare is set before the fill so that entries 1 to 9 receive it along with the rest of
    // entry 0.
    for (CurveRanges PileHeaderRecord::*block : kCurveBlocks) {
        CurveRanges& entries = header.*block;
        entries[0].m_fSpare = entries[0].m_fCritical;
        std::fill(entries.begin() + 1, entries.begin() + kCurveEntriesCarried, entries[0]);
    }
}

// The float a Max, Min or Critical key carries.
template <class Entry>
auto curveFloat(Entry& entry, CurveField field) -> decltype(&entry.m_fMax) {
    // Manual would fall through to m_fCritical here, so callers must handle that field before
    // calling.
    return field == CurveField::Max   ? &entry.m_fMax
           : field == CurveField::Min ? &entry.m_fMin
                                      : &entry.m_fCritical;
}

// Float columns of an Analysis row, by header text, and the field read.
struct AnalysisColumn {
    std::string_view header;
    float CSamListFields::*field;
};
// Columns are looked up by header text, so the blanks in front of each name are part of the search
// and the order of this table does not matter.
constexpr std::array<AnalysisColumn, 8> kAnalysisFloats = {{
    {"    Vavg", &CSamListFields::m_fVavg},
    {"      Vc", &CSamListFields::m_fVc},
    {"     Vsd", &CSamListFields::m_fVsd},
    {"    Vdis", &CSamListFields::m_fVdis},
    {"    Vmin", &CSamListFields::m_fVmin},
    {"    Aavg", &CSamListFields::m_fAavg},
    {"      Ac", &CSamListFields::m_fAc},
    {"    Amin", &CSamListFields::m_fAmin},
}};
constexpr int kAnalysisCellWidth = 8;
constexpr int kAnalysisSiWidth = 4;

// Values [first, first + n) of a curve, n cut to what the curve holds.
struct CurveSlice {
    // A null pointer with count 0 stands for a section that has nothing analysed.
    const float* values = nullptr;
    int count = 0;
};
// Cuts the section's analysed range out of a curve, both end points included. With first point 10,
// last point 19 and a curve of 15 values, 10 are wanted but 5 are held, so the slice has 5. A last
// point of -1, a negative first point or an empty curve gives the empty slice.
CurveSlice analysedSlice(const std::vector<float>& curve, const CSamList& section) {
    if (curve.empty() || section.m_nLastPoint == -1 || section.m_nFirstPoint < 0) return {};
    const int first = section.m_nFirstPoint;
    const int wanted = std::max(0, section.m_nLastPoint - first + 1);
    const int held = std::max(0, static_cast<int>(curve.size()) - first);
    const int n = std::min(wanted, held);
    return n > 0 ? CurveSlice{curve.data() + first, n} : CurveSlice{};
}

// The filler is 4 + 15 * 8 = 124 characters, the same as a row with values, because the reader
// finds rows by a fixed stride. Its "SI" where an index would stand makes ReadAnalysis skip the
// row.
std::string defaultAnalysisRow() {
    std::string row = "SI  ";
    for (int i = 0; i < 15; ++i) row += kUnsetCell;
    return row;
}

// Formats one row from ready statistics, whether kept or newly computed: a 4-character index, then
// 4 + 2 + 4 + 5 cells of 8 characters, 124 in all. realCell shortens long values so that the row
// cannot push later rows out of place.
std::string analysisRow(int index, const SectionStatistics& s) {
    std::string row = platform::formatC("%-2d  ", index);
    for (float value : {s.vavg, s.vc, s.vsd, s.vdis}) row += realCell("%8.3f", double(value), 8);
    row += "       1       1";
    for (float value : {s.vmin, s.aavg, s.ac, s.amin}) row += realCell("%8.3f", double(value), 8);
    for (int i = 0; i < 5; ++i) row += kTempCell;
    return row;
}

// Computes the statistics of one section from its analysed range and passes them to the overload
// above. The section pointer must not be null; analysisText checks that before calling.
std::string analysisRow(int index, std::span<CSamList* const, 18> sections, CAlgorithm& algorithm,
                        const PileHeaderRecord& header) {
    const CSamList& section = *sections[static_cast<size_t>(index)];
    std::array<const CSamList*, kSectionCount> all{};
    std::copy(sections.begin(), sections.end(), all.begin());

    const CurveSlice speeds = analysedSlice(section.m_pSpeedCurve, section);
    const CurveSlice amps = analysedSlice(section.m_pAmpCurve, section);
    float mean = 0, stdDev = 0, cv = 0;
    // One call yields the mean, the standard deviation and the value printed under Vdis; all three
    // start at 0.
    algorithm.CalcSpeedCriticalEx(speeds.values, speeds.count, all.data(), index, mean, stdDev, cv,
                                  0);
    // The one typed entry the reader gives back (TypedValuesCarried), or the
    // value the window judges by: the averaging standards' mean over the
    // sections they average.
    const float vc = header.m_velRange[0].m_bManual
                         ? header.m_velRange[0].m_fCritical
                         : SpeedCriticalValue(speeds.values, sections, algorithm, speeds.count,
                                              index, 0, header);
    const float vmin = CAlgorithm::MinSelected(speeds.values, speeds.count, &section, 0);
    const float aavg = CAlgorithm::MeanSelected(amps.values, amps.count, &section, 0);
    // A typed amplitude limit comes from the section itself, not from the header, since each row
    // has its own Ac cell. That is why TypedValuesCarried lets amplitude values differ between
    // sections, unlike velocity values.
    const float ac = header.m_ampRange[0].m_bManual
                         ? section.m_fAmpCritical
                         : algorithm.CalcAmpCritical(amps.values, amps.count, &section, 0);
    const float amin = CAlgorithm::MinSelected(amps.values, amps.count, &section, 0);
    SectionStatistics computed;
    computed.vavg = mean;
    computed.vc = vc;
    computed.vsd = stdDev;
    computed.vdis = cv;
    computed.vmin = vmin;
    computed.aavg = aavg;
    computed.ac = ac;
    computed.amin = amin;
    return analysisRow(index, computed);
}

}  // namespace

// Writes entry 0 of each block only, as an 8-character key directly followed by its value. Floats
// keep three decimals, so 0.0004 is written as 0.000.
std::string curveParaText(const PileHeaderRecord& header) {
    std::string text = "\r\n";
    text += kCurveKeyword;
    for (const CurveKey& key : kCurveKeys) {
        const CurveRangeEntry& entry = (header.*key.block)[0];
        text += "\r\n";
        text += key.key;
        text += key.field == CurveField::Manual
                    ? platform::formatC("%8d", entry.m_bManual)
                    : platform::formatC("%8.3f", double(*curveFloat(entry, key.field)));
    }
    return text;
}

// Builds the Analysis section with one row for each slot up to kAnalysisRowsWritten. Unused slots
// get the filler instead of being left out, because the reader takes the section from the row's
// position.
std::string analysisText(std::span<CSamList* const, 18> sections, CAlgorithm& algorithm,
                         const PileHeaderRecord& header, const StoredStatistics* stored) {
    // The rows are computed from the entries as a reader will hold them, so that the printed
    // values agree with what the reopened file judges by.
    PileHeaderRecord readBack = header;
    spreadFirstEntries(readBack);
    std::string text = "\r\n";
    text += kAnalysisKeyword;
    text += "\r\n";
    text += kAnalysisHeader;
    for (int i = 0; i < kAnalysisRowsWritten; ++i) {
        const CSamList* section = sections[static_cast<size_t>(i)];
        text += "\r\n";
        const SectionStatistics* kept = KeptStatistics(stored, i);
        // This test comes before the kept statistics, so a section not in use gets the filler even
        // when statistics are stored for it.
        if (!section || !section->m_bShown) {
            text += defaultAnalysisRow();
        } else if (kept) {
            text += analysisRow(i, *kept);
        } else {
            text += analysisRow(i, sections, algorithm, readBack);
        }
    }
    return text;
}

// Reduces the typed limits of the sections to the one entry per block that the text has room for,
// and reports in keepsAll whether that lost anything. SaveResultParts passes the resulting header
// on to both WriteCurvePara and WriteAnalysis, so the two parts agree.
CarriedTypedValues TypedValuesCarried(const PileHeaderRecord& header,
                                      std::span<CSamList* const, 18> sections) {
    CarriedTypedValues carried{header, true};
    // Only shown sections whose row is read back count; a typed value in any other slot has no
    // influence on the result.
    const auto held = [&](int slot) {
        const CSamList* section = sections[static_cast<size_t>(slot)];
        return slot < kAnalysisRowsRead && section && section->m_bShown;
    };
    // Gives the first held entry if all the others agree with it, and null if they differ or no
    // section is held. The flags are compared as zero or non-zero, and the values only where
    // typed.
    const auto common = [&](const CurveRanges& block, bool sameValue) -> const CurveRangeEntry* {
        const CurveRangeEntry* first = nullptr;
        for (int slot = 0; slot < kSectionCount; ++slot) {
            if (!held(slot)) continue;
            const CurveRangeEntry& entry = block[static_cast<size_t>(slot)];
            if (!first) {
                first = &entry;
            } else if ((entry.m_bManual != 0) != (first->m_bManual != 0) ||
                       (sameValue && entry.m_bManual && entry.m_fCritical != first->m_fCritical)) {
                return nullptr;
            }
        }
        return first;
    };
    // With 3800 typed for one section and 3900 for another, the velocity block has no common
    // entry, while the amplitude block accepts the difference because the Ac column carries each
    // value.
    for (auto [block, sameValue] : {std::pair{&PileHeaderRecord::m_velRange, true},
                                    std::pair{&PileHeaderRecord::m_ampRange, false}}) {
        CurveRangeEntry& written = (carried.header.*block)[0];
        // If the common entry is not typed, the critical value already in entry 0 stays as it was.
        if (const CurveRangeEntry* entry = common(header.*block, sameValue)) {
            written.m_bManual = entry->m_bManual;
            if (entry->m_bManual) written.m_fCritical = entry->m_fCritical;
        } else {
            // With the flag cleared, the Analysis rows get computed limits in place of the typed
            // ones.
            written.m_bManual = 0;
            carried.keepsAll = false;
        }
    }
    return carried;
}

// Tells whether the whole-pile mean stays the same when it is taken from the values as printed in
// the text. Algorithms that do not average over the whole pile have nothing to lose and give true,
// as does a pile with no analysed speeds.
bool WholePileSectionsCarried(CAlgorithm& algorithm, std::span<CSamList* const, 18> sections,
                              const PileHeaderRecord& header) {
    if (!AveragesWholePileRun(algorithm)) return true;
    std::array<const CSamList*, kSectionCount> all{};
    std::copy(sections.begin(), sections.end(), all.begin());
    // One run judges every section taking part; any section with values
    // starts it.
    for (int slot = 0; slot < kSectionCount; ++slot) {
        const CSamList* section = all[static_cast<size_t>(slot)];
        if (!section || !HeldInUse(*section)) continue;
        const CurveSlice speeds = analysedSlice(section->m_pSpeedCurve, *section);
        if (speeds.count == 0) continue;
        // The return value is not used: the run is made for m_nPoolPart and m_fVcj, which the
        // comparison below reads from the algorithm. It must therefore come first, and it changes
        // the caller's algorithm object.
        algorithm.CalcSpeedCritical(speeds.values, speeds.count, all.data(), slot, 0);
        // The comparison is exact, so any difference caused by rounding in the text counts as not
        // carried.
        return WholePileMean(all.data(), algorithm.m_nPoolPart, algorithm.m_fVcj, header) ==
               WholePileMeanAsPrinted(all.data(), algorithm.m_nPoolPart, algorithm.m_fVcj, header);
    }
    return true;
}

// Maps the Latin spellings to the single Roman numeral characters, so "III" becomes "Ⅲ", and
// returns text already in that form unchanged. Whole strings are compared, so "II" is not taken
// for "I"; text that matches neither column, such as "II " with a trailing blank, becomes "Ⅰ".
std::string NormalizedIntegrity(const std::string& text) {
    static constexpr std::pair<std::string_view, std::string_view> kLatin[] = {
        {"I", "Ⅰ"}, {"II", "Ⅱ"}, {"III", "Ⅲ"}, {"IV", "Ⅳ"}};
    for (const auto& [latin, roman] : kLatin)
        if (text == latin) return std::string(roman);
    for (const auto& [latin, roman] : kLatin)
        if (text == roman) return text;
    return std::string(kLatin[0].second);
}

void CCrsHlFile::WriteCurvePara(const PileHeaderRecord& header) {
    WriteTextLine(m_file, curveParaText(header));
}

// Reads the keys into entry 0 of each block, in the order of the table shared with curveParaText.
void CCrsHlFile::ReadCurvePara(PileHeaderRecord& header) {
    for (const CurveKey& key : kCurveKeys) {
        CurveRangeEntry& entry = (header.*key.block)[0];
        if (key.field == CurveField::Manual) {
            // Starting from the present flag and storing only on success leaves the entry as it
            // was when the key is not found.
            int manual = entry.m_bManual;
            if (FindKeyInt(key.key, manual)) entry.m_bManual = manual;
        } else {
            FindKeyFloat(key.key, *curveFloat(entry, key.field));
        }
    }
    // Has to follow the loop: the copies in entries 1 to 9 are taken from entry 0 once all its
    // keys are read.
    spreadFirstEntries(header);
}

// Expects the header as reduced by TypedValuesCarried, since only entry 0 of its blocks is used
// for every row.
void CCrsHlFile::WriteAnalysis(SectionPointers sections, CAlgorithm& algorithm,
                               const PileHeaderRecord& header, const StoredStatistics* stored) {
    WriteTextLine(m_file, analysisText(sections, algorithm, header, stored));
}

// Fills the statistics of the sections from the fixed-stride rows below the header. A text without
// the header leaves the sections untouched, and a row starting with "SI" leaves its section as it
// was. The section pointer of any other row must not be null.
void CCrsHlFile::ReadAnalysis(SectionPointers sections) {
    const int headerPosition = FindLower(kAnalysisHeader.substr(0, 12));
    if (headerPosition < 0) return;
    for (int row = 0; row < kAnalysisRowsRead; ++row) {
        const long long siPosition =
            headerPosition + static_cast<long long>(row + 1) * kAnalysisRowStride;
        const std::string si = cellText(m_strTextLower, siPosition, kAnalysisSiWidth);
        if (si == "si") continue;
        const int index = keywordInt(si);
        // Thrown in mid-table, so the rows before this one are already stored in their sections.
        if (index < 0 || index >= kAnalysisRowsRead) throw FileError(msg::kAnalysisSiBad);

        // The row's position decides the section; the SI value only guards.
        CSamList& section = *sections[static_cast<size_t>(row)];
        for (const AnalysisColumn& column : kAnalysisFloats)
            ReadColumnFloat(kAnalysisRowStride, row, kAnalysisCellWidth, column.header,
                            section.*column.field);
        ReadColumnInt(kAnalysisRowStride, row, kAnalysisCellWidth, "   level", section.m_nLevel);
        ReadColumnInt(kAnalysisRowStride, row, kAnalysisCellWidth, "    type", section.m_nType);
    }
}

// Runs the readers in order: the data part first, then the curve limits and the statistics on top
// of it. The integrity text is normalised last, so callers see one of the four Roman numerals
// whatever spelling was read.
void CCrsHlFile::ReadResultFile(PileHeaderRecord& header, SectionPointers sections) {
    ReadTextDataFile(header, sections);
    ReadCurvePara(header);
    ReadAnalysis(sections);
    header.m_strIntegrity = NormalizedIntegrity(header.m_strIntegrity);
}
