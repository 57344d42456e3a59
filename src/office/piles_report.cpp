#include "office/piles_report.h"

#include <ctime>

#include "analysis/algorithm.h"
#include "platform/numbers.h"

namespace office {
namespace {

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Leading digits as a number, 0 when there are none.
int leadingNumber(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || value > 100000) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "year<sep>month<sep>day"; unchanged when the text has fewer separators.
void parseSeparated(std::string_view text, std::string_view separator, ReportDay& day) {
    const size_t first = text.find(separator);
    if (first == std::string_view::npos) return;
    const std::string_view rest = text.substr(first + separator.size());
    const size_t second = rest.find(separator);
    if (second == std::string_view::npos) return;
    day = ReportDay::of(leadingNumber(text.substr(0, first)), leadingNumber(rest.substr(0, second)),
                        leadingNumber(rest.substr(second + separator.size())));
}

void parseChinese(std::string_view text, ReportDay& day) {
    constexpr std::string_view kYear = "年", kMonth = "月", kDay = "日";
    const size_t year = text.find(kYear);
    if (year == std::string_view::npos) return;
    const std::string_view rest = text.substr(year + kYear.size());
    const size_t month = rest.find(kMonth);
    if (month == std::string_view::npos) return;
    std::string_view days = rest.substr(month + kMonth.size());
    if (const size_t end = days.find(kDay); end != std::string_view::npos)
        days = days.substr(0, end);
    day = ReportDay::of(leadingNumber(text.substr(0, year)), leadingNumber(rest.substr(0, month)),
                        leadingNumber(days));
}

}  // namespace

ReportDay ReportDay::of(int year, int month, int day) {
    const bool valid = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                       day <= daysIn(year, month);
    return {year, month, day, valid};
}

ReportDay ReportDay::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::optional<std::strong_ordering> CompareDays(const ReportDay& a, const ReportDay& b) {
    if (!a.valid || !b.valid) return std::nullopt;
    if (const auto c = a.year <=> b.year; c != 0) return c;
    if (const auto c = a.month <=> b.month; c != 0) return c;
    return a.day <=> b.day;
}

ReportDay ParseDate(std::string_view text, const ReportDay& today) {
    // Later forms override earlier ones, as the forms were always tried.
    ReportDay day = today;
    parseSeparated(text, "-", day);
    parseSeparated(text, ".", day);
    parseChinese(text, day);
    return day;
}

std::string FormatDate(const ReportDay& day) {
    if (!day.valid) return "-1--1--1";
    return platform::formatC("%d-%d-%d", day.year, day.month, day.day);
}

std::string MakeConclusion(const PileHeaderRecord& header, const SectionSet& sections) {
    constexpr std::string_view kWhole = "桩身完整";
    if (header.m_strIntegrity == "Ⅰ") return std::string(kWhole);
    std::string intervals;
    for (const CSamList* section : sections) {
        if (!section || !section->m_bShown) continue;
        for (int k = 0; k < 5; ++k)
            if (section->m_fDefect[k] != -1.0f)
                intervals += platform::formatC("%.2fm-%.2fm;", section->m_fDefect[k],
                                               section->m_fDefect[k + 5]);
    }
    return intervals.empty() ? std::string(kWhole) : intervals + "等处有缺陷";
}

std::optional<SectionMeans> MeansOf(CSamList& section, int step) {
    const int first = section.m_nFirstPoint, last = section.m_nLastPoint;
    if (first < 0 || first > last || last >= section.GetCount()) return std::nullopt;
    section.BuildVelocityCurve();
    section.BuildAmplitudeCurve();
    const int count = last - first + 1;
    if (static_cast<int>(section.m_pSpeedCurve.size()) <= last ||
        static_cast<int>(section.m_pAmpCurve.size()) <= last)
        return std::nullopt;
    return SectionMeans{
        CAlgorithm::MeanSelected(section.m_pSpeedCurve.data() + first, count, &section, step),
        CAlgorithm::MeanSelected(section.m_pAmpCurve.data() + first, count, &section, step)};
}

std::optional<float> TestedLengthOf(const CSamList& section) {
    const int first = section.m_nFirstPoint, last = section.m_nLastPoint;
    if (first < 0 || first > last || last >= section.GetCount()) return std::nullopt;
    int top = first;
    while (top <= last && !section.m_nodes[static_cast<size_t>(top)]->HasWave()) ++top;
    if (top > last) return std::nullopt;
    // Searched back no further than the range's start.
    int bottom = last;
    while (bottom > top && !section.m_nodes[static_cast<size_t>(bottom)]->HasWave()) --bottom;
    return section.m_nodes[static_cast<size_t>(top)]->m_fSourDepth -
           section.m_nodes[static_cast<size_t>(bottom)]->m_fSourDepth;
}

}  // namespace office
