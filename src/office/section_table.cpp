#include "office/section_table.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "analysis/algorithm.h"
#include "analysis/judgeable_section.h"
#include "analysis/measured_statistics.h"
#include "analysis/standard_verdict.h"
#include "model/point_readings.h"
#include "model/sam_list.h"
#include "office/section_pair_name.h"
#include "office/text_width.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/xlsx_workbook.h"

namespace {

// Curve values from `first` on: `count` of them, fewer where the curve ends,
// none when it was never built.
struct CurveSpan {
    const float* data = nullptr;
    int count = 0;
};
CurveSpan curveFrom(const std::vector<float>& curve, int first, int count) {
    if (first < 0 || first >= static_cast<int>(curve.size()) || count <= 0) return {};
    return {curve.data() + first, std::min(count, static_cast<int>(curve.size()) - first)};
}

std::array<const CSamList*, kSectionCount> readOnlySections(SectionPointers sections) {
    std::array<const CSamList*, kSectionCount> out{};
    std::copy(sections.begin(), sections.end(), out.begin());
    return out;
}

// Statistics column of one curve over the values Samlistpro keeps.
void selectedStatistics(std::array<std::array<ShownNumber, 5>, 6>& rows, int column,
                        CurveSpan values, const CSamList& section, int decimals,
                        int percentDecimals) {
    const float* v = values.data;
    const int n = values.count;
    rows[0][column] = ShownNumber::Fixed(CAlgorithm::MaxSelected(v, n, &section, 0), decimals);
    rows[1][column] = ShownNumber::Fixed(CAlgorithm::MinSelected(v, n, &section, 0), decimals);
    rows[2][column] = ShownNumber::Fixed(CAlgorithm::MeanSelected(v, n, &section, 0), decimals);
    rows[4][column] = ShownNumber::Fixed(CAlgorithm::StdDevSelected(v, n, &section, 0), decimals);
    rows[5][column] =
        ShownNumber::Percent(CAlgorithm::CvSelected(v, n, &section, 0), percentDecimals);
}

// Statistics column of a measured quantity; deviation and dispersion stay
// empty for a single value, which has no spread.
void measuredStatistics(std::array<std::array<ShownNumber, 5>, 6>& rows, int column,
                        const MeasuredStatistics& values, int decimals, int percentDecimals) {
    rows[0][column] = ShownNumber::Fixed(values.maximum, decimals);
    rows[1][column] = ShownNumber::Fixed(values.minimum, decimals);
    rows[2][column] = ShownNumber::Fixed(values.mean, decimals);
    if (values.spread) {
        rows[4][column] = ShownNumber::Fixed(values.spread->deviation, decimals);
        rows[5][column] = ShownNumber::Percent(values.spread->cv, percentDecimals);
    }
}

ShownNumber criticalValue(float value, int decimals) {
    return IsJudgementFailure(value) ? ShownNumber::Empty() : ShownNumber::Fixed(value, decimals);
}

// Cell looks of the table.
platform::XlsxCellStyle numberStyle(const std::string& format) {
    platform::XlsxCellStyle style;
    style.numberFormat = format;
    return style;
}
const platform::XlsxCellStyle& wrappedHeadStyle() {
    static const platform::XlsxCellStyle style = [] {
        platform::XlsxCellStyle wrapped;
        wrapped.wrap = true;
        return wrapped;
    }();
    return style;
}

constexpr std::array<const char*, 5> kSectionStatisticsHeads = {
    "声速\nkm/s", "波幅\ndB", "声时\nus", "PSD\nus^2/m", "频率\nkHz"};
constexpr int kCriticalRow = 3;  // of kStatisticsRows
constexpr std::array<const char*, 6> kStatisticsRows = {"最大值", "最小值", "平均值",
                                                        "判定值", "标准差", "离差"};
constexpr std::array<const char*, 7> kPointHeads = {
    "深度\nm", "跨距\nmm", "声速\nkm/s", "波幅\ndB", "声时\nus", "PSD\nus^2/m", "频率\nkHz"};
// Decimals of the point columns, in the order of kPointHeads.
constexpr std::array<int, 7> kPointDecimals = {2, 0, 3, 1, 1, 2, 3};

void writeShown(platform::XlsxSheet& sheet, int row, int column, const ShownNumber& number) {
    if (number.present) sheet.WriteNumber(row, column, number.value, numberStyle(number.format));
}

ShownNumber pointCell(const std::optional<float>& value, int decimals) {
    return value ? ShownNumber::Fixed(*value, decimals) : ShownNumber::Empty();
}

// Characters of the text a spreadsheet shows for `number`.
int shownLength(const ShownNumber& number) {
    if (!number.present) return 0;
    const bool percent = number.format.ends_with('%');
    const size_t point = number.format.find('.');
    const int decimals =
        point == std::string::npos
            ? 0
            : static_cast<int>(number.format.size() - point - 1 - (percent ? 1 : 0));
    const double shown = percent ? number.value * 100.0 : number.value;
    return static_cast<int>(platform::formatC("%.*f", decimals, shown).size()) + (percent ? 1 : 0);
}

// Width of `text` in a spreadsheet's column units (the default font's
// digit): a Latin character takes one, a Chinese one two.
int textLength(std::string_view text) {
    int units = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        units += lead < 0x80 ? 1 : 2;
        i += office::CharacterBytes(lead);
    }
    return units;
}

}  // namespace

bool SectionHasResults(const CSamList& section) {
    const int first = section.m_nFirstPoint;
    const int last = section.m_nLastPoint;
    return section.m_bShown && first >= 0 && first <= last && section.NodeAt(first) &&
           section.NodeAt(last);
}

std::string SectionCaption(const CSamList& section, int index, int tubeSymbols,
                           const PileHeaderRecord& header) {
    if (!NamesSections(tubeSymbols, header)) return {};
    // Digits and capitals with a full-width colon, small letters and CT names
    // with an ASCII colon and a blank.
    const bool fullWidth = header.m_strModel == "TKZ-MW" && tubeSymbols != 2;
    return SectionPairName(section, index, tubeSymbols, header) +
           platform::formatC(fullWidth ? "跨距：%.0fmm" : "跨距: %.0fmm",
                             section.m_fSpacing * 1000.0f);
}

SectionTable BuildSectionTable(SectionPointers sections, int index, CAlgorithm& algorithm,
                               int tubeSymbols, const PileHeaderRecord& header, bool withWaves) {
    const CSamList& section = *sections[index];
    const int first = section.m_nFirstPoint;
    const int n = section.m_nLastPoint - first + 1;
    const auto all = readOnlySections(sections);

    SectionTable table;
    table.caption = SectionCaption(section, index, tubeSymbols, header);
    auto& rows = table.statistics;

    // Velocity: its own maximum and minimum, then mean, deviation and Cv of
    // the standard's evaluation, and the standard's critical value.
    const CurveSpan speeds = curveFrom(section.m_pSpeedCurve, first, n);
    rows[0][0] =
        ShownNumber::Fixed(CAlgorithm::MaxSelected(speeds.data, speeds.count, &section, 0), 3);
    rows[1][0] =
        ShownNumber::Fixed(CAlgorithm::MinSelected(speeds.data, speeds.count, &section, 0), 3);
    float mean = 0.0f, stdDev = 0.0f, cv = 0.0f;
    algorithm.CalcSpeedCriticalEx(speeds.data, speeds.count, all.data(), index, mean, stdDev, cv,
                                  0);
    rows[2][0] = ShownNumber::Fixed(mean, 3);
    rows[3][0] = criticalValue(
        algorithm.CalcSpeedCritical(speeds.data, speeds.count, all.data(), index, 0), 3);
    rows[4][0] = ShownNumber::Fixed(stdDev, 3);
    rows[5][0] = ShownNumber::Percent(cv, 2);

    const CurveSpan amps = curveFrom(section.m_pAmpCurve, first, n);
    selectedStatistics(rows, 1, amps, section, 2, 2);
    rows[3][1] = criticalValue(algorithm.CalcAmpCritical(amps.data, amps.count, &section, 0), 2);

    // Travel times where the section has them; the empty cells of a section
    // without picks include the critical value's, which no time has.
    if (const std::optional<MeasuredStatistics> time = TimeStatistics(section, 0)) {
        measuredStatistics(rows, 2, *time, 1, 1);
        rows[3][2] = ShownNumber::Fixed(0.0, 1);
    }

    // Every PSD of the intervals between the analysed points, where formed.
    std::vector<float> psd;
    for (int i = first; i < section.m_nLastPoint; ++i)
        if (const std::optional<float> value = PsdOf(section, i)) psd.push_back(*value);
    if (!psd.empty()) {
        const int count = static_cast<int>(psd.size());
        rows[0][3] = ShownNumber::Fixed(CAlgorithm::MaxValue(psd.data(), count), 2);
        rows[1][3] = ShownNumber::Fixed(CAlgorithm::MinValue(psd.data(), count), 2);
        rows[2][3] = ShownNumber::Fixed(CAlgorithm::MeanValue(psd.data(), count), 2);
    }

    // Main frequencies, as the travel times, where the section has them.
    if (const std::optional<MeasuredStatistics> frequency = FrequencyStatistics(section, 0))
        measuredStatistics(rows, 4, *frequency, 3, 2);
    // A section the standard cannot judge, for its values or its iterations,
    // has no velocity or amplitude statistics to show (its failure values
    // would read as results): its critical values say so, and why.
    const StatisticsBasis basis{0, algorithm.Limits()};
    const SectionVerdict verdict = StandardVerdict(algorithm, all.data(), index, basis, header);
    if (!verdict.judged()) {
        for (auto& row : rows) row[0] = row[1] = ShownNumber::Empty();
        table.verdictReason = VerdictReason(section, verdict, basis);
    }

    table.points.reserve(static_cast<size_t>(n));
    if (withWaves) {
        table.waves.reserve(static_cast<size_t>(n));
        table.samplesPerWave = std::max(section.m_nSamples, 0);
    }
    for (int i = first; i <= section.m_nLastPoint; ++i) {
        const CSamNode& node = *section.m_nodes[static_cast<size_t>(i)];
        const PointReadings readings = ReadingsOf(section, i);
        table.points.push_back({node.m_fSourDepth, node.m_fDistance * 1000.0f, readings.velocity,
                                readings.amplitude, readings.time, PsdOf(section, i),
                                readings.frequency});
        if (withWaves) table.waves.push_back(node.m_pWave);
    }
    return table;
}

std::array<double, kSectionTableColumns> SectionColumnWidths(const SectionTable& table) {
    std::array<int, kSectionTableColumns> longest{};
    if (!table.judged()) longest[2] = longest[3] = textLength(msg::kNotJudgedCell);
    for (const auto& row : table.statistics)
        for (size_t c = 0; c < row.size(); ++c)
            longest[c + 2] = std::max(longest[c + 2], shownLength(row[c]));
    for (const auto& point : table.points)
        for (size_t c = 0; c < point.size(); ++c)
            longest[c] = std::max(longest[c], shownLength(pointCell(point[c], kPointDecimals[c])));
    std::array<double, kSectionTableColumns> widths{};
    for (size_t c = 0; c < widths.size(); ++c)
        widths[c] = std::max(kSectionColumnWidth, longest[c] + 1.0);
    return widths;
}

double SectionRowHeight(const SectionTable& table, int tableRow) {
    if (IsSectionHeadRow(tableRow)) return kSectionHeadRowHeight;
    if (tableRow != table.ReasonRow()) return 0.0;
    const auto widths = SectionColumnWidths(table);
    double width = 0.0;
    for (const double column : widths) width += column;
    // A tenth to spare: a Chinese character is a little wider than two
    // digits, and a line breaks before a character that does not fit whole.
    const int lines = static_cast<int>(std::ceil(1.1 * textLength(table.verdictReason) / width));
    return kSectionTextLineHeight * std::max(lines, 1);
}

void WriteSectionTableRow(platform::XlsxSheet& sheet, const SectionTable& table, int tableRow,
                          int sheetRow, int leftColumn) {
    const int L = leftColumn;
    if (tableRow == 0) {
        // Over the table's columns: a caption running into the next cells
        // would be cut where a printed page ends.
        if (!table.caption.empty())
            sheet.MergeRange(sheetRow, L, sheetRow, L + kSectionTableColumns - 1, table.caption,
                             {});
    } else if (tableRow == 1) {
        for (int c = 0; c < 5; ++c)
            sheet.WriteText(sheetRow, L + 2 + c, kSectionStatisticsHeads[c], wrappedHeadStyle());
    } else if (tableRow < 8) {
        const int r = tableRow - 2;
        sheet.WriteText(sheetRow, L, kStatisticsRows[r]);
        for (int c = 0; c < 5; ++c) writeShown(sheet, sheetRow, L + 2 + c, table.statistics[r][c]);
        if (r == kCriticalRow && !table.judged())
            for (int c = 0; c < 2; ++c) sheet.WriteText(sheetRow, L + 2 + c, msg::kNotJudgedCell);
    } else if (tableRow == table.ReasonRow()) {
        sheet.MergeRange(sheetRow, L, sheetRow, L + kSectionTableColumns - 1, table.verdictReason,
                         wrappedHeadStyle());
    } else if (tableRow == 8) {
        for (int c = 0; c < 7; ++c)
            sheet.WriteText(sheetRow, L + c, kPointHeads[c], wrappedHeadStyle());
    } else {
        const size_t p = static_cast<size_t>(tableRow - kSectionTableHeadRows);
        if (p >= table.points.size()) return;
        for (int c = 0; c < 7; ++c)
            writeShown(sheet, sheetRow, L + c, pointCell(table.points[p][c], kPointDecimals[c]));
        if (p < table.waves.size()) {
            // Samples relative to the zero line; a point without wave shows 0.
            const WaveBuffer& wave = table.waves[p];
            for (int i = 0; i < table.samplesPerWave; ++i) {
                const double sample = i < wave.size() ? wave[i] - 2048.0 : 0.0;
                sheet.WriteNumber(sheetRow, L + 8 + i, sample);
            }
        }
    }
}
