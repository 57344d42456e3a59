#pragma once
// A file lists exactly the sections it holds rows of. Its readers take a
// listed section without rows for a file that ended before them (cut
// short), so a shown section a save writes no row of (every point emptied,
// or no wave in its analysed range) goes into the file as a section not in
// use: its tubes stay in the section list, nothing else of it is written,
// and the file opens again whole without it.
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "files/written_rows.h"
#include "model/sam_list.h"

class ListedSections {
public:
    // `rows`: the rows the writer writes of each section (any section
    // missing from them has none).
    ListedSections(std::span<CSamList* const, kSectionCount> sections,
                   std::span<const WrittenSectionRows> rows);
    ListedSections(const ListedSections&) = delete;
    ListedSections& operator=(const ListedSections&) = delete;

    // The sections as the writer takes them: a shown section without rows
    // replaced by a copy of its values marked not in use.
    std::span<CSamList* const, kSectionCount> pointers() const { return m_pointers; }

private:
    std::array<CSamList*, kSectionCount> m_pointers{};
    std::vector<std::unique_ptr<CSamList>> m_unlisted;
};
