#pragma once
// What the template reports ("贵州报告格式", "衡湾高速格式") share: the
// dates of the pile headers read into calendar days and written back, the
// conclusion text of a pile, and a shown section's means and the tested
// length as the result tables give them.
#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace office {

// A calendar day; an impossible combination of numbers is kept as invalid.
struct ReportDay {
    int year = 0;
    int month = 0;
    int day = 0;
    bool valid = false;

    static ReportDay of(int year, int month, int day);
    static ReportDay today();
};

// Orders two valid days; nullopt when either is invalid (such a comparison
// is false both ways and changes nothing).
std::optional<std::strong_ordering> CompareDays(const ReportDay& a, const ReportDay& b);

// The day a header's date text names: "2017-08-08", "2017.08.08",
// "2017年8月8日" or "2017年8月8"; a text of none of these forms gives
// `today`. Numbers are their leading digits (0 when none).
ReportDay ParseDate(std::string_view text, const ReportDay& today = ReportDay::today());
// "2017-8-8"; an invalid day gives "-1--1--1".
std::string FormatDate(const ReportDay& day);

using SectionSet = std::array<CSamList*, kSectionCount>;

// "桩身完整" for class Ⅰ or a pile without defect intervals in its shown
// sections; otherwise its intervals "5.20m-6.00m;12.40m-13.00m;" followed
// by "等处有缺陷".
std::string MakeConclusion(const PileHeaderRecord& header, const SectionSet& sections);

// Mean velocity (km/s) and amplitude (dB) of a section over its analysed
// range with the decimation `step`; the curves are built first. Nullopt
// when the section has no analysed range.
struct SectionMeans {
    float velocity = 0.0f;
    float amplitude = 0.0f;
};
std::optional<SectionMeans> MeansOf(CSamList& section, int step);

// Transmitter depth of the first point of the analysed range holding a wave
// minus that of the last one; nullopt when no point of the range holds one.
std::optional<float> TestedLengthOf(const CSamList& section);

}  // namespace office
