#pragma once
// Where a PDF's pages show their pictures, as tests/tools/pdf_pictures.py
// reads LibreOffice's PDF: the box each picture is drawn in and the band
// its clip leaves visible, in points from the page's top left.
#include <filesystem>
#include <vector>

#include "support/docx_readback.h"

namespace testdocx {

struct PdfPicture {
    double left = 0, top = 0, right = 0, bottom = 0;
    int pixelsWide = 0, pixelsHigh = 0;
    double clipTop = 0, clipBottom = 0;  // the rows the page shows of it
};

struct PdfPage {
    double width = 0, height = 0;  // points
    std::vector<PdfPicture> pictures;
};

// The pages of the PDF; empty when it cannot be read.
std::vector<PdfPage> pdfPictures(const std::filesystem::path& pdf);

// The words of every page of the PDF as pdftotext -bbox places them, in
// one run of the tool.
std::vector<std::vector<PdfWord>> pdfWordsOfPages(const std::filesystem::path& pdf);

}  // namespace testdocx
