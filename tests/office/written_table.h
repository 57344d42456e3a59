#pragma once
// Writing a report document to a fresh folder and reading it back with
// python-docx, for the tests of the table writers.
#include <algorithm>
#include <filesystem>
#include <string>

#include "office/report_piles.h"
#include "office/section_text.h"
#include "platform/docx_package.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

namespace reportpiles {

struct WrittenReport {
    std::filesystem::path folder;
    std::filesystem::path path;
    testdocx::DocxDump dump;

    bool convertsToPdf() const { return !testdocx::convertToPdf(path, folder).empty(); }
};

// Writes `document` as <name>.docx (kept as reportpiles::keepOutput says)
// and reads it back.
inline WrittenReport writeAndReadBack(const docx::Document& document, const std::string& name) {
    WrittenReport written;
    written.folder = testpile::FreshFolder(name);
    written.path = written.folder / (name + ".docx");
    docx::writeDocx(document, written.path.string());
    written.dump = testdocx::readBack(written.path);
    keepOutput(written.path);
    return written;
}

inline office::SectionArray sectionArray(ReportPile& pile) {
    office::SectionArray sections{};
    std::ranges::copy(pile.sections(), sections.begin());
    return sections;
}

// The table a writer just added to (the body ends with a table and the
// empty paragraph after it).
inline const docx::Table& lastTable(const docx::Document& document) {
    return std::get<docx::Table>(document.body.at(document.body.size() - 2));
}

// A cell's paragraphs joined by line ends, as the writer left them.
inline std::string cellText(const docx::TableCell& cell) {
    std::string text;
    for (const auto& paragraph : cell.paragraphs) {
        if (&paragraph != &cell.paragraphs.front()) text += '\n';
        for (const auto& item : paragraph.content)
            if (const auto* run = std::get_if<docx::Run>(&item)) text += run->text;
    }
    return text;
}

}  // namespace reportpiles
