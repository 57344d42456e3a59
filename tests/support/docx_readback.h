#pragma once
// Reading written .docx files back with independent programs: python-docx
// (tests/tools/docx_dump.py) for the content, LibreOffice headless for a
// conversion to PDF.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testdocx {

struct Cell {
    int element = -1;               // equal for the grid positions of one merged cell
    std::string text;               // paragraphs joined by '|'
    std::string verticalAlignment;  // "top", "center", "bottom" or "none"
};

struct TableDump {
    int rows = 0;
    int columns = 0;
    int splittableRows = 0;                // rows that may break across pages
    int headingRows = 0;                   // first rows repeated on every page
    std::vector<std::vector<Cell>> cells;  // [row][grid column]
};

struct Block {
    char kind = 'P';  // 'P' paragraph, 'T' table
    int index = 0;    // into paragraphs or tables
};

struct Image {
    long long cx = 0, cy = 0;  // extent in EMU
    bool resolves = false;     // its relationship leads to an image part with bytes
};

struct DocxDump {
    bool ok = false;
    std::vector<std::string> paragraphs;
    std::vector<TableDump> tables;
    std::vector<Block> body;    // the top-level blocks in order
    std::vector<Image> images;  // the inline pictures in document order
    int pictures = 0;
    int pageBreaks = 0;
    int sections = 0;
};

// The document as python-docx reads it; ok is false when it cannot.
DocxDump readBack(const std::filesystem::path& docx);
// Several documents read in one python-docx run (one start-up for all), in
// the same order.
std::vector<DocxDump> readBackAll(const std::vector<std::filesystem::path>& docx);

// What decides how legible a document's body is, as python-docx reads it
// (tests/tools/docx_legibility.py).
struct Legibility {
    bool ok = false;
    // Each text of the body's runs (line breaks as '|') and the smallest
    // size it is set in, in half points.
    std::map<std::string, int> textSizes;
    struct Picture {
        long long cx = 0, cy = 0;   // the extent shown, EMU
        int width = 0, height = 0;  // a PNG's or BMP's pixels, a metafile's frame
    };
    std::vector<Picture> pictures;  // the inline pictures of the body
};
Legibility readLegibility(const std::filesystem::path& docx);

// The content type of each picture part ("word/media/image1.emf" ->
// "image/x-emf"), as Python's zipfile reads the package.
std::map<std::string, std::string> mediaTypes(const std::filesystem::path& docx);

// Converts with LibreOffice headless into `outFolder`; the PDF's path, or
// empty when the conversion failed.
std::filesystem::path convertToPdf(const std::filesystem::path& docx,
                                   const std::filesystem::path& outFolder);

// Converts several documents in one LibreOffice run (one start-up for all);
// the PDFs' paths in the same order, each empty when its conversion failed.
std::vector<std::filesystem::path> convertAllToPdf(const std::vector<std::filesystem::path>& docx,
                                                   const std::filesystem::path& outFolder);
// The same into files of `extension` ("pdf", "docx": a document saved back
// as LibreOffice writes it); an output folder apart from the inputs'.
std::vector<std::filesystem::path> convertAll(const std::vector<std::filesystem::path>& files,
                                              const std::filesystem::path& outFolder,
                                              const std::string& extension);

// The text of each page of a PDF as pdftotext reads it (in layout order),
// NFKC-folded: the embedded fonts map some ideographs to their
// compatibility forms. Empty when the tool fails.
std::vector<std::string> pdfPageTexts(const std::filesystem::path& pdf);

// The rows of a page that show ink (pixels darker than half grey at 36
// dpi), first..end-1 counted from the page's top; first == end for none.
struct InkRows {
    int first = 0, end = 0;
    int pageHeight = 0;
};
// For each page of the PDF, its inked rows within the band from `top` to
// `bottom` (shares of the page's height from the top); one pdftoppm run
// draws every page.
std::vector<InkRows> pdfInkRows(const std::filesystem::path& pdf, double top, double bottom);

// For each page of the PDF, the share of the page's height that its ink
// takes within the band from `top` to `bottom` (shares of the height from
// the top): how tall what it shows there is, 0 for nothing.
std::vector<double> pdfInkHeights(const std::filesystem::path& pdf, double top, double bottom);

// A word of a PDF page as pdftotext -bbox places it, in points from the
// page's top left.
struct PdfWord {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
};
// The words of page `page` (1-based).
std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf, int page);
// Whether page `page` shows a horizontal line within the band from `top`
// to `bottom` (points) that runs across nine tenths of `left`..`right`, as
// pdftoppm draws the page at `dpi`.
bool pdfHasRule(const std::filesystem::path& pdf, int page, double left, double top, double right,
                double bottom, int dpi);
// The words of page `page` whose ink comes within `gap` points of a line
// beside, above or below it (a cell border: as long as the word's ink is
// tall or wide), as pdftoppm draws the page at 216 dpi.
std::vector<PdfWord> pdfWordsTouchingRules(const std::filesystem::path& pdf, int page, double gap);
// Whether on page 1 a horizontal line runs under the first word starting
// with `above`, across its width, before the first word `below` under it,
// at the usual resolutions of a screen and a picture: the border between
// a table's cells that hold them.
bool pdfRuleUnder(const std::filesystem::path& pdf, const std::string& above,
                  const std::string& below);

}  // namespace testdocx
