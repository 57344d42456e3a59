/*
 * Runs an external tool on a PDF and turns its text output into one list per page, pictures in one
 * function and words in the other. Both go through the output in order, open a new entry at each
 * page mark and attach what follows to the last one opened. Output without a page mark therefore
 * gives an empty result.
 */
#include "support/pdf_pictures.h"

#include <regex>
#include <sstream>
#include <string>

#include "support/run_tool.h"

namespace testdocx {

std::vector<PdfPage> pdfPictures(const std::filesystem::path& pdf) {
    const std::string listed =
        testtools::RunTool(std::string("/usr/bin/python3 '") + VELTOR_TEST_TOOLS +
                           "/pdf_pictures.py' '" + pdf.string() + "'");
    std::vector<PdfPage> pages;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        // The page number is read only to step over it to the size; pages keep the order in which
        // they are listed.
        if (kind == "page") {
            int number = 0;
            PdfPage page;
            words >> number >> page.width >> page.height;
            pages.push_back(page);
        } else if (kind == "picture" && !pages.empty()) {
            PdfPicture picture;
            words >> picture.left >> picture.top >> picture.right >> picture.bottom >>
                picture.pixelsWide >> picture.pixelsHigh >> picture.clipTop >> picture.clipBottom;
            pages.back().pictures.push_back(picture);
        }
    }
    return pages;
}

std::vector<std::vector<PdfWord>> pdfWordsOfPages(const std::filesystem::path& pdf) {
    const std::string boxes = testtools::RunTool("pdftotext -bbox '" + pdf.string() + "' -");
    const std::regex item(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
        "yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<std::vector<PdfWord>> pages;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), item);
         it != std::sregex_iterator(); ++it) {
        // Group 1 belongs to the word alternative alone, so an unmatched one means a page tag.
        if (!(*it)[1].matched) {
            pages.emplace_back();
        } else if (!pages.empty()) {
            pages.back().push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]),
                                    std::stod((*it)[3]), std::stod((*it)[4])});
        }
    }
    return pages;
}

}  // namespace testdocx
