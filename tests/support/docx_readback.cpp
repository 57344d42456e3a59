/*
 * Runs Python scripts, LibreOffice, pdftoppm and pdftotext through shell commands and parses their
 * output into the structs callers get. Document facts travel through an output file beside the
 * .docx, written by a script and then read line by line or word by word. PDF checks draw on two
 * sources: word boxes in points from pdftotext and grey pixels from pdftoppm, brought together by
 * the factor dpi / 72. The batch functions return one entry per input in input order, and the
 * single-document functions are thin calls to them. A tool that fails shows as an empty or not-ok
 * result.
 */
#include "support/docx_readback.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/pile_files.h"
#include "support/run_tool.h"

namespace testdocx {
namespace {

// Single quotes keep spaces and shell characters in the path literal, so the path itself must
// contain no single quote.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// A page as pdftoppm draws it in grey; empty when it cannot.
struct GreyPage {
    // Pixels lie row by row, one byte each from 0 for black to 255 for white, so pixel (x, y) is
    // at y * width + x.
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;

    // A position off the page counts as light, so callers may probe past an edge without clamping.
    // The limit lies above mid-grey: a thin line that anti-aliasing has lightened to 150 still
    // counts as dark.
    bool dark(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)] < 160;
    }
    // Dark pixels of row y over x0..x1-1, and of column x over y0..y1-1.
    int darkInRow(int y, int x0, int x1) const {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += dark(x, y);
        return n;
    }
    int darkInColumn(int x, int y0, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) n += dark(x, y);
        return n;
    }
};

// A grey page pdftoppm wrote as a binary PGM file; empty when unreadable.
GreyPage readGreyPage(const std::filesystem::path& pgm) {
    std::ifstream in(pgm, std::ios::binary);
    std::string magic;
    GreyPage grey;
    int maximum = 0;
    in >> magic >> grey.width >> grey.height >> maximum;
    // Exactly one whitespace byte parts the header from the pixels. Skipping more would swallow
    // pixels whose value happens to be that of a space or a newline.
    in.get();
    // A maximum of 255 means one byte per pixel, which the buffer size below relies on.
    if (magic != "P5" || !in || grey.width <= 0 || grey.height <= 0 || maximum != 255) return {};
    grey.pixels.resize(static_cast<size_t>(grey.width) * static_cast<size_t>(grey.height));
    in.read(reinterpret_cast<char*>(grey.pixels.data()),
            static_cast<std::streamsize>(grey.pixels.size()));
    // After a short read the rest of the buffer would still be zero, which is black, and would
    // pass for ink.
    if (!in) return {};
    return grey;
}

GreyPage drawPage(const std::filesystem::path& pdf, int page, int dpi) {
    // The name carries the resolution but not the page, so drawing another page at the same dpi
    // replaces the file. With -singlefile pdftoppm adds only ".pgm" to it.
    const std::filesystem::path pgm =
        pdf.parent_path() / (pdf.stem().string() + "-grey-" + std::to_string(dpi));
    const std::string number = std::to_string(page);
    testtools::RunTool("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + number + " -l " +
                       number + " -singlefile " + quoted(pdf) + " " + quoted(pgm));
    return readGreyPage(pgm.string() + ".pgm");
}

// Every page of the PDF drawn in grey at `dpi` by one pdftoppm run, in order.
std::vector<GreyPage> drawPages(const std::filesystem::path& pdf, int dpi) {
    const std::filesystem::path folder = testpile::FreshFolder("grey-pages");
    testtools::RunTool("pdftoppm -gray -r " + std::to_string(dpi) + " " + quoted(pdf) + " " +
                       quoted(folder / "page"));
    // pdftoppm pads the page numbers to one width: the names sort as the pages.
    std::vector<std::filesystem::path> files;
    // A directory is listed in no particular order, hence the sort below. Every .pgm found is
    // taken for a page, so the folder must hold this run's output alone.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".pgm") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<GreyPage> pages;
    // An unreadable page stays in the list as an empty one, so the later pages keep their
    // positions.
    for (const auto& file : files) pages.push_back(readGreyPage(file));
    std::filesystem::remove_all(folder);
    return pages;
}

}  // namespace

std::map<std::string, std::string> mediaTypes(const std::filesystem::path& docx) {
    const std::filesystem::path out = docx.string() + ".media";
    const std::string command = std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS +
                                "/docx_media.py " + quoted(docx) + " > " + quoted(out);
    std::map<std::string, std::string> types;
    // A script that exits with an error gives an empty map, whatever it had already printed.
    if (std::system(command.c_str()) != 0) return types;
    std::ifstream in(out);
    std::string name, type;
    while (in >> name >> type) types[name] = type;
    return types;
}

Legibility readLegibility(const std::filesystem::path& docx) {
    Legibility read;
    const std::filesystem::path out = docx.string() + ".legibility";
    const std::string command = std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS +
                                "/docx_legibility.py " + quoted(docx) + " > " + quoted(out);
    if (std::system(command.c_str()) != 0) return read;
    std::ifstream in(out);
    std::string kind;
    while (in >> kind) {
        if (kind == "TEXT") {
            int halfPoints = 0;
            std::string text;
            in >> halfPoints;
            // Drops the one separator after the number, so that getline keeps any further leading
            // spaces as part of the text.
            in.get();
            std::getline(in, text);
            // The last line for a text wins; nothing here picks the smallest size, so the script
            // has to.
            read.textSizes[text] = halfPoints;
        } else if (kind == "PICTURE") {
            Legibility::Picture picture;
            in >> picture.cx >> picture.cy >> picture.width >> picture.height;
            read.pictures.push_back(picture);
        }
    }
    std::filesystem::remove(out);
    read.ok = true;
    return read;
}

namespace {

// One document's facts from `in`, up to its END line; not ok when python-docx
// could not read it (FAILED) or the facts stop short.
DocxDump parseDump(std::istream& in) {
    // Reads one document's lines and leaves the stream just behind them, so that the next call on
    // the same stream begins with the next document. A T line must come before the C, V, SPLIT and
    // HEAD lines that refer to its table, because they index into what it created.
    DocxDump dump;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "END") {
            dump.ok = true;
            return dump;
        }
        if (kind == "FAILED") return {};
        if (kind == "P") {
            // Cut from the raw line, not read as words, so the spaces inside a paragraph survive.
            // A bare "P" or "P " is an empty paragraph and is still counted.
            dump.paragraphs.push_back(line.size() > 2 ? line.substr(2) : "");
        } else if (kind == "T") {
            TableDump table;
            int index = 0;
            words >> index >> table.rows >> table.columns;
            // The whole grid is made at once with default cells, so positions without a C line
            // keep element -1. The index just read is not used: tables are numbered by the order
            // of their T lines.
            table.cells.assign(table.rows, std::vector<Cell>(table.columns));
            dump.tables.push_back(std::move(table));
        } else if (kind == "C") {
            int t = 0, r = 0, c = 0;
            Cell cell;
            words >> t >> r >> c >> cell.element;
            words.get();
            std::getline(words, cell.text);
            // Replaces the whole cell, alignment included, so a V line takes effect only after the
            // C line of its cell. A position outside the grid makes at() throw std::out_of_range.
            dump.tables.at(t).cells.at(r).at(c) = cell;
        } else if (kind == "V") {
            int t = 0, r = 0, c = 0;
            // The position is read in a statement of its own, so the indexes are set before at()
            // uses them.
            words >> t >> r >> c;
            words >> dump.tables.at(t).cells.at(r).at(c).verticalAlignment;
        } else if (kind == "SPLIT") {
            int t = 0;
            words >> t;
            words >> dump.tables.at(t).splittableRows;
        } else if (kind == "HEAD") {
            int t = 0;
            words >> t;
            words >> dump.tables.at(t).headingRows;
        } else if (kind == "B") {
            Block block;
            words >> block.kind >> block.index;
            dump.body.push_back(block);
        } else if (kind == "IMAGE") {
            Image image;
            int resolves = 0;
            words >> image.cx >> image.cy >> resolves;
            image.resolves = resolves == 1;
            dump.images.push_back(image);
        } else if (kind == "PICTURES") {
            words >> dump.pictures;
        } else if (kind == "PAGEBREAKS") {
            words >> dump.pageBreaks;
        } else if (kind == "SECTIONS") {
            words >> dump.sections;
        }
    }
    // The stream ended without END, so the facts are cut short and are dropped as a whole.
    return {};
}

}  // namespace

DocxDump readBack(const std::filesystem::path& docx) { return readBackAll({docx}).front(); }

std::vector<DocxDump> readBackAll(const std::vector<std::filesystem::path>& docx) {
    // Every dump starts as not ok and stays so if the run fails.
    std::vector<DocxDump> dumps(docx.size());
    // The output file is named after the first document, so an empty list must return before
    // front() is called.
    if (docx.empty()) return dumps;
    const std::filesystem::path out = docx.front().string() + ".dump";
    std::string command = std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS + "/docx_dump.py";
    for (const auto& file : docx) command += " " + quoted(file);
    command += " > " + quoted(out);
    // One exit status covers the batch: an error leaves all the dumps not ok, even those of
    // documents already written out.
    const bool ran = std::system(command.c_str()) == 0;
    std::ifstream in(out);
    // Relies on the script writing the documents in the order of its arguments.
    for (DocxDump& dump : dumps)
        if (ran) dump = parseDump(in);
    in.close();
    std::filesystem::remove(out);
    return dumps;
}

std::filesystem::path convertToPdf(const std::filesystem::path& docx,
                                   const std::filesystem::path& outFolder) {
    return convertAllToPdf({docx}, outFolder).front();
}

std::vector<std::filesystem::path> convertAllToPdf(const std::vector<std::filesystem::path>& docx,
                                                   const std::filesystem::path& outFolder) {
    return convertAll(docx, outFolder, "pdf");
}

std::vector<std::filesystem::path> convertAll(const std::vector<std::filesystem::path>& files,
                                              const std::filesystem::path& outFolder,
                                              const std::string& extension) {
    // A private profile, so parallel test programs do not share one.
    const std::filesystem::path profile =
        std::filesystem::temp_directory_path() / ("veltor-lo-" + std::to_string(::getpid()));
    // PDFs keep their pictures as stored: resampling large page pictures to
    // 300 dpi costs LibreOffice several times the layout itself, and what the
    // PDFs are read for (where things stand, their text and ink) is the same.
    const std::string filter =
        extension == "pdf"
            ? std::string("'pdf:writer_pdf_Export:{\"ReduceImageResolution\":"
                          "{\"type\":\"boolean\",\"value\":\"false\"}}'")
            : extension;
    // The PDF filter carries its own single quotes, which bring the JSON through the shell intact;
    // any other extension goes in bare.
    std::string command = testtools::OfficeCommand(profile) + " --convert-to " + filter +
                          " --outdir " + quoted(outFolder);
    for (const auto& file : files) command += " " + quoted(file);
    command += " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // With an error code remove_all reports a failure instead of throwing, so a profile that
    // cannot be deleted does not spoil the conversion.
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    std::vector<std::filesystem::path> converted;
    for (const auto& file : files) {
        // LibreOffice names its output after the input's stem, so inputs with equal stems from
        // different folders would end up in one file.
        const std::filesystem::path out = outFolder / (file.stem().string() + "." + extension);
        // A non-zero exit empties every path, even where a file was written; after a clean exit, a
        // file that is absent empties only its own.
        converted.push_back(status == 0 && std::filesystem::exists(out) ? out
                                                                        : std::filesystem::path());
    }
    return converted;
}

std::vector<std::string> pdfPageTexts(const std::filesystem::path& pdf) {
    const std::string text =
        testtools::RunTool("pdftotext -layout " + quoted(pdf) +
                           " - | /usr/bin/python3 -c 'import sys, unicodedata; "
                           "sys.stdout.write(unicodedata.normalize(\"NFKC\", sys.stdin.read()))'");
    std::vector<std::string> pages;
    size_t from = 0;
    // pdftotext ends each page with a form feed. For "A\fB\f" the feeds at 1 and 3 give "A" and
    // "B", and the search from 4 finds nothing. A blank page gives an empty string, so index i
    // stays page i + 1.
    for (size_t feed; (feed = text.find('\f', from)) != std::string::npos; from = feed + 1)
        pages.push_back(text.substr(from, feed - from));
    return pages;
}

std::vector<InkRows> pdfInkRows(const std::filesystem::path& pdf, double top, double bottom) {
    std::vector<InkRows> inked;
    // 36 dpi and half-grey as ink: a page's lines of text and its pictures
    // show, the anti-aliased fringes of the type do not.
    for (const GreyPage& page : drawPages(pdf, 36)) {
        InkRows rows{0, 0, page.height};
        // The shares are cut down to whole rows: on a page 396 rows high, 0.1 to 0.9 becomes rows
        // 39 to 355.
        const int from = static_cast<int>(page.height * top);
        const int to = static_cast<int>(page.height * bottom);
        bool any = false;
        for (int y = std::max(from, 0); y < std::min(to, page.height); ++y) {
            const unsigned char* row = page.pixels.data() + static_cast<size_t>(y) * page.width;
            if (std::none_of(row, row + page.width, [](unsigned char v) { return v < 128; }))
                continue;
            // The first inked row is kept once while the end moves on with each later one, so
            // blank rows in between belong to the span. Ink in rows 40 and 90 alone gives 40 to
            // 91.
            if (!any) rows.first = y;
            rows.end = y + 1;
            any = true;
        }
        inked.push_back(rows);
    }
    return inked;
}

std::vector<double> pdfInkHeights(const std::filesystem::path& pdf, double top, double bottom) {
    std::vector<double> heights;
    // A page that could not be read has height 0 and reports 0 here instead of dividing by it.
    for (const InkRows& rows : pdfInkRows(pdf, top, bottom))
        heights.push_back(rows.pageHeight > 0
                              ? static_cast<double>(rows.end - rows.first) / rows.pageHeight
                              : 0.0);
    return heights;
}

std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf, int page) {
    const std::string number = std::to_string(page);
    const std::string boxes = testtools::RunTool("pdftotext -bbox -f " + number + " -l " + number +
                                                 " " + quoted(pdf) + " -");
    // Groups 1 to 4 are the box and group 5 the text. The text is taken as it stands in the
    // markup, so an ampersand stays "&amp;". A word with a negative coordinate does not match and
    // is left out.
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
         it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4])});
    return words;
}

bool pdfHasRule(const std::filesystem::path& pdf, int page, double left, double top, double right,
                double bottom, int dpi) {
    const double scale = dpi / 72.0;  // pixels per point
    // If the page cannot be drawn its width and height are 0, the loop below has no rows and the
    // answer is false.
    const GreyPage grey = drawPage(pdf, page, dpi);
    const int x0 = std::max(0, static_cast<int>(left * scale));
    const int x1 = std::min(grey.width, static_cast<int>(right * scale));
    // The extra row takes in the pixel row that the lower edge falls into. The dark pixels must
    // lie in one single row: at 144 dpi a stretch of 100 points is 200 columns, of which 180 must
    // be dark.
    for (int y = std::max(0, static_cast<int>(top * scale));
         y < std::min(grey.height, static_cast<int>(bottom * scale) + 1); ++y)
        if (x1 > x0 && grey.darkInRow(y, x0, x1) * 10 >= (x1 - x0) * 9) return true;
    return false;
}

std::vector<PdfWord> pdfWordsTouchingRules(const std::filesystem::path& pdf, int page, double gap) {
    constexpr int kDpi = 216;
    constexpr double kScale = kDpi / 72.0;
    const GreyPage grey = drawPage(pdf, page, kDpi);
    // Rounded up to whole pixels, at 3 pixels per point: a gap of 0.5 points is 1.5 pixels and
    // becomes 2.
    const int room = static_cast<int>(std::ceil(gap * kScale));
    // A line: dark over nine tenths of the stretch it crosses.
    const auto line = [](int dark, int length) { return length > 0 && dark * 10 >= length * 9; };
    std::vector<PdfWord> touching;
    for (const PdfWord& word : pdfWords(pdf, page)) {
        // The box is rounded outwards, so ink on its edge is not cut off: 10.5 to 20.2 points
        // becomes columns 31 up to, but not including, 61.
        const int x0 = static_cast<int>(word.left * kScale);
        const int x1 = static_cast<int>(std::ceil(word.right * kScale));
        const int y0 = static_cast<int>(word.top * kScale);
        const int y1 = static_cast<int>(std::ceil(word.bottom * kScale));
        // The word's ink: the dark pixels of its box off the lines through it.
        int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
        for (int y = y0; y < y1; ++y) {
            // A row that is dark nearly all across the box is a border or underline. Counted as
            // ink, it would stretch the word's extent to the line itself.
            if (line(grey.darkInRow(y, x0, x1), x1 - x0)) continue;
            for (int x = x0; x < x1; ++x)
                if (grey.dark(x, y) && !line(grey.darkInColumn(x, y0, y1), y1 - y0)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        }
        // The bounds start inverted, so they are still crossed when no ink was found; such a word
        // has nothing to measure from.
        if (right < left) continue;
        bool near = false;
        // Steps outwards from the ink, not from the box, one pixel at a time on all four sides. A
        // line counts when it is dark along nine tenths of the ink's own height or width: beside
        // ink 20 rows tall it needs 18 dark rows.
        for (int d = 1; d <= room && !near; ++d)
            near = line(grey.darkInColumn(left - d, top, bottom + 1), bottom + 1 - top) ||
                   line(grey.darkInColumn(right + d, top, bottom + 1), bottom + 1 - top) ||
                   line(grey.darkInRow(top - d, left, right + 1), right + 1 - left) ||
                   line(grey.darkInRow(bottom + d, left, right + 1), right + 1 - left);
        if (near) touching.push_back(word);
    }
    return touching;
}

bool pdfRuleUnder(const std::filesystem::path& pdf, const std::string& above,
                  const std::string& below) {
    const std::vector<PdfWord> words = pdfWords(pdf, 1);
    // The upper word is matched by its beginning, the lower one by its whole text. Both searches
    // take the first hit in pdftotext's order, which need not be the nearest one on the page.
    const auto upper = std::ranges::find_if(
        words, [&](const PdfWord& word) { return word.text.starts_with(above); });
    if (upper == words.end()) return false;
    const auto lower = std::ranges::find_if(
        words, [&](const PdfWord& word) { return word.text == below && word.top > upper->bottom; });
    // A picture drawn over the line hides it at some resolutions only.
    return lower != words.end() && std::ranges::all_of(std::array{72, 90, 96, 144}, [&](int dpi) {
               // The band runs from the bottom of the upper word to the top of the lower one, over
               // the upper word's width only.
               return pdfHasRule(pdf, 1, upper->left, upper->bottom, upper->right, lower->top, dpi);
           });
}

}  // namespace testdocx
