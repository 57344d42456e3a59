#pragma once
// The README's pictures of the Word tables. With VELTOR_SHOT_DIR set, the
// document as the table commands write it (every table fitted to its
// content, as they fit it) is converted by LibreOffice and its first page
// saved as <name>.png in that folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>

#include "office/column_fit.h"
#include "office/office_pdf.h"
#include "platform/docx_package.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

inline void saveTablePicture(docx::Document document, const std::string& name) {
    if (!std::getenv("VELTOR_SHOT_DIR")) return;
    for (docx::Block& block : document.body)
        if (auto* table = std::get_if<docx::Table>(&block))
            office::FitColumnsToContent(*table, document.lastSection.textWidth());
    const std::filesystem::path folder = testpile::FreshFolder(name + "-picture");
    const std::filesystem::path path = folder / (name + ".docx");
    docx::writeDocx(document, path.string());
    savePagesPicture(testdocx::convertToPdf(path, folder), name, 1, 1);
}
