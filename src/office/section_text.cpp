/*
 * Turns a pile's sections into the pieces of text the report tables print. The included sections
 * are found first, then named, and the name is handed on to the defect sentence and to the note on
 * unpicked points. defectParagraphs gathers both kinds of text for a whole pile, and joinLines
 * makes one cell text of them. The functions keep no state and change no section, so a table may
 * call them in whatever order it needs.
 */
#include "office/section_text.h"

#include <algorithm>

#include "analysis/judgeable_section.h"
#include "platform/numbers.h"

namespace office {
namespace {

// m_fDefect holds the starts in its first five places and the matching ends in the next five, so
// slot 1 runs from element 1 to element 6.
constexpr int kDefectSlots = 5;
constexpr std::string_view kFromTop = "面距桩顶";
constexpr std::string_view kRangeSeparator = "，";
constexpr std::string_view kHasDefect = "处有缺陷;";

}  // namespace

// The null test comes first because absent sections are null. Callers rely on it: an index from
// includedSections can be dereferenced without another test.
bool isIncluded(const CSamList* section) { return section && section->m_bShown; }

std::vector<int> includedSections(const SectionArray& sections) {
    std::vector<int> included;
    for (int i = 0; i < kSectionCount; ++i)
        if (isIncluded(sections[i])) included.push_back(i);
    return included;
}

char tubeBase(int tubeSymbolStyle) {
    switch (tubeSymbolStyle) {
        case 2:
            return 'A';
        case 3:
            return 'a';
        default:
            return '1';
    }
}

std::string tubeText(int tubeSymbolStyle, int tube) {
    // One character per tube, so the digit style covers tubes 0 to 8 and the letter styles 0 to
    // 25. Tube 1 gives "2" from the base '1' and "B" from 'A'.
    return std::string(1, static_cast<char>(tubeBase(tubeSymbolStyle) + tube));
}

std::string sectionName(const PileHeaderRecord& header, const CSamList& section, int index,
                        int tubeSymbolStyle) {
    if (header.m_strModel == "TKZ-MW")
        return tubeText(tubeSymbolStyle, section.m_nTube1) + "-" +
               tubeText(tubeSymbolStyle, section.m_nTube2);
    // This takes row 0 of the names whatever the style; styledSectionName is the one that picks
    // the row by style. The index is checked because it addresses the array directly.
    if (header.m_strModel == "TKZ-MWCT" && index >= 0 && index < kSectionCount)
        return header.m_strSecAlias[0][index];
    return {};
}

std::string styledSectionName(const PileHeaderRecord& header, const CSamList& section, int index,
                              int tubeSymbolStyle) {
    if (header.m_strModel != "TKZ-MWCT")
        return sectionName(header, section, index, tubeSymbolStyle);
    if (index < 0 || index >= kSectionCount) return {};
    // Styles count from 1 and the rows of names from 0: style 2 reads row 1, while style 0 or one
    // past the table count falls back to row 0.
    const int set =
        tubeSymbolStyle >= 1 && tubeSymbolStyle <= kAliasTableCount ? tubeSymbolStyle - 1 : 0;
    return header.m_strSecAlias[static_cast<size_t>(set)][static_cast<size_t>(index)];
}

std::optional<std::string> sectionDefectText(std::string_view name, const CSamList& section) {
    std::string ranges;
    for (int slot = 0; slot < kDefectSlots; ++slot) {
        const float start = section.m_fDefect[slot];
        // Unused slots may lie between used ones, so the loop skips them instead of stopping. For
        // the same reason the separator depends on text already gathered, not on the slot number:
        // with slot 0 empty and slot 1 used, no separator leads.
        if (start == -1.0f) continue;
        if (!ranges.empty()) ranges += kRangeSeparator;
        ranges +=
            platform::formatC("%.2f米～%.2f米", start, section.m_fDefect[slot + kDefectSlots]);
    }
    if (ranges.empty()) return std::nullopt;
    return std::string(name) + std::string(kFromTop) + ranges + std::string(kHasDefect);
}

std::vector<std::string> defectTexts(const PileHeaderRecord& header, const SectionArray& sections,
                                     int tubeSymbolStyle) {
    std::vector<std::string> texts;
    for (int index : includedSections(sections)) {
        const CSamList& section = *sections[index];
        auto text =
            sectionDefectText(sectionName(header, section, index, tubeSymbolStyle), section);
        if (text) texts.push_back(std::move(*text));
    }
    return texts;
}

std::optional<std::string> unpickedNote(std::string_view name, const CSamList& section) {
    std::string note = UnpickedPointsNote(name, section.CountUnpickedPoints());
    if (note.empty()) return std::nullopt;
    return note;
}

std::vector<std::string> unpickedNotes(const PileHeaderRecord& header, const SectionArray& sections,
                                       int tubeSymbolStyle) {
    std::vector<std::string> notes;
    for (int index : includedSections(sections)) {
        const CSamList& section = *sections[index];
        if (auto note = unpickedNote(sectionName(header, section, index, tubeSymbolStyle), section))
            notes.push_back(std::move(*note));
    }
    return notes;
}

std::vector<std::string> defectParagraphs(const PileHeaderRecord& header,
                                          const SectionArray& sections, int tubeSymbolStyle,
                                          bool defectColumn) {
    std::vector<std::string> paragraphs = defectTexts(header, sections, tubeSymbolStyle);
    // The test for an intact pile must come before the notes are added, or a note alone would keep
    // the intact text out. With the option off the defect texts are blanked, not removed: two
    // defective sections leave two empty paragraphs, and the pile is not called intact.
    if (paragraphs.empty())
        paragraphs.emplace_back(kPileIntact);
    else if (!defectColumn)
        std::ranges::fill(paragraphs, std::string());
    for (std::string& note : unpickedNotes(header, sections, tubeSymbolStyle))
        paragraphs.push_back(std::move(note));
    return paragraphs;
}

std::string joinLines(const std::vector<std::string>& paragraphs) {
    std::string out;
    for (const std::string& paragraph : paragraphs) {
        // The first paragraph is told by its address, not by whether the output is still empty, so
        // an empty first paragraph keeps its line: "" and "x" give "\nx".
        if (&paragraph != &paragraphs.front()) out += '\n';
        out += paragraph;
    }
    return out;
}

std::string gradeLetter(int grade) {
    return grade >= 0 && grade < 26 ? std::string(1, static_cast<char>('A' + grade)) : "";
}

std::string meanGradeLetter(const SectionArray& sections) {
    const std::vector<int> included = includedSections(sections);
    if (included.empty()) return gradeLetter(0);
    int sum = 0;
    for (int index : included) sum += sections[index]->m_nLevel;
    // Integer division drops the fraction, so a mixed pile gets the letter nearer A: grades 1 and
    // 2 give 3 / 2 = 1, "B". The return above for an empty list keeps the divisor from being zero.
    return gradeLetter(sum / static_cast<int>(included.size()));
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string withoutFirstHash(std::string_view pileNumber) {
    std::string out(pileNumber);
    if (const auto hash = out.find('#'); hash != std::string::npos) out.erase(hash, 1);
    return out;
}

}  // namespace office
