/*
 * Derives the texts and figures of a pile for a report without touching a document. MakeConclusion
 * gathers the defect intervals and passes its sentence through WithUnpickedPointsText, which
 * appends the notes UnpickedPointsText collects. The date functions and the tested length stand
 * apart from this chain and keep no state.
 */
#include "office/piles_report.h"

#include <algorithm>

#include "office/section_text.h"
#include "platform/numbers.h"

namespace office {
std::optional<std::strong_ordering> CompareDays(const CalendarDate& a, const CalendarDate& b) {
    if (!a.valid || !b.valid) return std::nullopt;
    // The first differing part decides, compared as a number: 2017-8-8 comes before 2017-12-1,
    // which a comparison of the texts would reverse.
    if (const auto c = a.year <=> b.year; c != 0) return c;
    if (const auto c = a.month <=> b.month; c != 0) return c;
    return a.day <=> b.day;
}

std::string FormatDate(const CalendarDate& day) {
    if (!day.valid) return "-1--1--1";
    return platform::formatC("%d-%d-%d", day.year, day.month, day.day);
}

std::string MakeConclusion(const PileHeaderRecord& header, const SectionSet& sections) {
    constexpr std::string_view kWhole = "桩身完整";
    std::string intervals;
    if (header.m_strIntegrity != "Ⅰ")
        for (const CSamList* section : sections) {
            if (!section || !section->m_bShown) continue;
            // Starts lie in slots 0 to 4 and each end five slots further on, so slot 1 pairs with
            // slot 6. A start of -1 marks an unused slot, and later slots are still looked at.
            for (int k = 0; k < 5; ++k)
                if (section->m_fDefect[k] != -1.0f)
                    intervals += platform::formatC("%.2fm-%.2fm;", section->m_fDefect[k],
                                                   section->m_fDefect[k + 5]);
        }
    return WithUnpickedPointsText(
        intervals.empty() ? std::string(kWhole) : intervals + "等处有缺陷", header, sections);
}

std::string WithUnpickedPointsText(std::string text, const PileHeaderRecord& header,
                                   const SectionSet& sections) {
    const std::string notes = UnpickedPointsText(header, sections);
    return notes.empty() ? text : text + "。" + notes;
}

std::string UnpickedPointsText(const PileHeaderRecord& header, const SectionSet& sections) {
    SectionArray shown{};
    std::copy(sections.begin(), sections.end(), shown.begin());
    std::string text;
    for (const std::string& note : unpickedNotes(header, shown, 0)) text += note;
    return text;
}

std::optional<float> TestedLengthOf(const CSamList& section) {
    const int first = section.m_nFirstPoint, last = section.m_nLastPoint;
    // Both ends belong to the range, so last must be below the count. This check has to precede
    // the indexing, where a negative number would turn into a huge one.
    if (first < 0 || first > last || last >= section.GetCount()) return std::nullopt;
    int top = first;
    while (top <= last && !section.m_nodes[static_cast<size_t>(top)]->HasWave()) ++top;
    // From here on top holds a wave, so the search from the other end stops there at the latest. A
    // single point with a wave gives a length of 0, not nullopt.
    if (top > last) return std::nullopt;
    // Searched back no further than the range's start.
    int bottom = last;
    while (bottom > top && !section.m_nodes[static_cast<size_t>(bottom)]->HasWave()) --bottom;
    return section.m_nodes[static_cast<size_t>(top)]->m_fSourDepth -
           section.m_nodes[static_cast<size_t>(bottom)]->m_fSourDepth;
}

}  // namespace office
