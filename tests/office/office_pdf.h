#pragma once
// LibreOffice as a second independent reader of the workbooks: it converts
// one to PDF headless, with a private profile so that runs never meet.
// The pages then become the pictures of docs/ (pdftoppm, ImageMagick).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/pile_files.h"
#include "support/run_tool.h"

inline bool libreOfficePresent() { return std::system("command -v soffice > /dev/null 2>&1") == 0; }

// The PDF LibreOffice makes of the workbook; empty when it failed.
inline std::filesystem::path convertToPdf(const std::string& workbook) {
    namespace fs = std::filesystem;
    const fs::path out = testpile::FreshFolder("office-pdf");
    const fs::path profile = testpile::FreshFolder("office-profile");
    const std::string command = testtools::OfficeCommand(profile) + " --convert-to pdf --outdir '" +
                                out.string() + "' '" + workbook + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path pdf = out / (fs::path(workbook).stem().string() + ".pdf");
    return fs::exists(pdf) ? pdf : fs::path();
}

// With VELTOR_SHOT_DIR set: the PDF's pages firstPage..lastPage at 90 dpi as
// <name>.png in that folder, each page trimmed of its white, `perRow` pages
// in a row (a wide sheet prints across several).
inline void savePagesPicture(const std::filesystem::path& pdf, const std::string& name,
                             int lastPage, int perRow, int firstPage = 1) {
    const char* shots = std::getenv("VELTOR_SHOT_DIR");
    if (!shots || pdf.empty()) return;
    namespace fs = std::filesystem;
    const fs::path pages = testpile::FreshFolder("office-pages");
    const std::string render = "pdftoppm -png -r 90 -f " + std::to_string(firstPage) + " -l " +
                               std::to_string(lastPage) + " '" + pdf.string() + "' '" +
                               (pages / "page").string() + "'";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    const std::string trim = "mogrify -trim +repage '" + pages.string() + "'/page-*.png";
    ASSERT_EQ(std::system(trim.c_str()), 0) << trim;
    const std::string join = "montage '" + pages.string() + "'/page-*.png -tile " +
                             std::to_string(perRow) +
                             "x -geometry +12+12 -gravity NorthWest -background white '" +
                             (fs::path(shots) / (name + ".png")).string() + "'";
    EXPECT_EQ(std::system(join.c_str()), 0) << join;
}
