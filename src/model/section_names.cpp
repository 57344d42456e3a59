/*
 * Spells the section names in three alphabets and finds sections by tube pair or by name. One list
 * of tube digits and marks is expanded at compile time into the table that sectionAlias hands out
 * views of. A section's index is its position in that list, and kTubePairSections uses the same
 * positions, so the two must change together.
 */
#include "model/section_names.h"

#include <array>
#include <vector>

#include "model/pile_header_record.h"

namespace {

// Transmitter and receiver tube (1..4) and straight/oblique mark of each
// section; the three alias tables are spelled from this one list.
struct SectionTubes {
    char from;
    char to;
    char kind;
};
constexpr std::array<SectionTubes, kSectionCount> kSections = {{
    {'1', '2', 'P'},
    {'1', '2', 'X'},
    {'1', '3', 'P'},
    {'1', '3', 'X'},
    {'1', '4', 'P'},
    {'1', '4', 'X'},
    {'2', '1', 'X'},
    {'2', '3', 'P'},
    {'2', '3', 'X'},
    {'2', '4', 'P'},
    {'2', '4', 'X'},
    {'3', '1', 'X'},
    {'3', '2', 'X'},
    {'3', '4', 'P'},
    {'3', '4', 'X'},
    {'4', '1', 'X'},
    {'4', '2', 'X'},
    {'4', '3', 'X'},
}};

// Shifts the table's first symbol by the digit's distance from '1': table 1 with digit '3' gives
// 'A' + 2 = 'C'.
constexpr char tubeSymbol(int table, char digit) {
    constexpr std::array<char, kAliasTableCount> kFirst = {'1', 'A', 'a'};
    return static_cast<char>(kFirst[table] + (digit - '1'));
}

using AliasText = std::array<char, 4>;

constexpr std::array<std::array<AliasText, kSectionCount>, kAliasTableCount> buildAliases() {
    std::array<std::array<AliasText, kSectionCount>, kAliasTableCount> names{};
    for (int table = 0; table < kAliasTableCount; ++table) {
        for (int section = 0; section < kSectionCount; ++section) {
            const SectionTubes& s = kSections[section];
            names[table][section] = {tubeSymbol(table, s.from), '-', tubeSymbol(table, s.to),
                                     s.kind};
        }
    }
    return names;
}

constexpr auto kAliases = buildAliases();

}  // namespace

std::string_view sectionAlias(int table, int section) {
    if (table < 0 || table >= kAliasTableCount || section < 0 || section >= kSectionCount) {
        return {};
    }
    const AliasText& text = kAliases[table][section];
    // The four characters have no terminating null, so the length is passed explicitly.
    return std::string_view(text.data(), text.size());
}

void GetTubePairGroup(int section, std::vector<int>& group) {
    for (const auto& pair : kTubePairSections) {
        for (int member : pair) {
            if (member == section) {
                // Appends without clearing what `group` already holds: section 12 adds 7, 8, 12.
                group.insert(group.end(), pair.begin(), pair.end());
                return;
            }
        }
    }
}

int FindSectionByName(std::string_view name, const PileHeaderRecord& header) {
    for (int section = 0; section < kSectionCount; ++section) {
        for (int table = 0; table < kAliasTableCount; ++table) {
            // Compares with the header's own aliases, not the fixed ones; a name held by two
            // sections yields the lower index.
            if (header.m_strSecAlias[table][section] == name) return section;
        }
    }
    return -1;
}
