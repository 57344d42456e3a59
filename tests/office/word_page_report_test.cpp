// The pages of the Word report of the open pile: the header rows of every
// built-in print mode in the page table, the page margins, and whole
// reports in both forms read back by python-docx and checked part by part
// with xmllint.
#include "office/word_page_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/pile_header_record.h"
#include "model/print_settings.h"
#include "platform/docx_package.h"
#include "platform/picture_file.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

namespace {

using docx::VerticalMerge;

// A small black-and-white 24-bit BMP standing in for a rendered page.
docx::Picture pagePicture(int width, int height) {
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string bmp(54 + static_cast<size_t>(stride) * height, '\xff');
    const auto put = [&](int at, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    std::fill_n(bmp.begin(), 54, '\0');
    bmp[0] = 'B', bmp[1] = 'M';
    put(2, static_cast<unsigned>(bmp.size()), 4), put(10, 54, 4), put(14, 40, 4);
    put(18, width, 4), put(22, height, 4), put(26, 1, 2), put(28, 24, 2);
    for (int y = 0; y < height; y += 7) std::fill_n(bmp.begin() + 54 + y * stride, width * 3, '\0');
    return docx::pictureFromBytes(bmp);
}

office::WordHeadValues sampleValues() {
    office::WordHeadValues v;
    v.project = "大桥工程";
    v.unit = "检测中心";
    v.pile = "P3";
    v.testDate = "2017-10-10 09:30";
    v.standardCode = "JGJ106-2014";
    v.recordStandardCode = "JGJ106-2014";
    v.instrument = "TKZ-MW7";
    v.pourDate = "2017-09-01";
    v.strength = "c30";
    v.integrity = "Ⅰ";
    v.pileLength = 20.0f;
    v.diameter = 1200.0f;
    return v;
}

// Column spans of the cells of table row `row` (1-based).
std::vector<int> spans(const docx::Table& table, int row) {
    std::vector<int> out;
    for (const docx::TableCell& cell : table.rows.at(static_cast<size_t>(row - 1)).cells)
        out.push_back(cell.columnCount);
    return out;
}

std::string cellText(const docx::TableCell& cell) {
    std::string text;
    for (const docx::Paragraph& paragraph : cell.paragraphs)
        for (const docx::Inline& item : paragraph.content)
            if (const auto* run = std::get_if<docx::Run>(&item)) text += run->text;
    return text;
}

struct HeadCase {
    int mode;
    bool tubeMap;
    int rows;
    std::vector<std::vector<int>> rowSpans;  // rows 1..rows; the rest stay 30 single cells
};

TEST(WordPageHead, RowsAndSpansOfEveryBuiltInMode) {
    const std::vector<int> map4{16, 9, 5}, plain0{19, 11}, three{10, 10, 10};
    const std::vector<HeadCase> cases = {
        {0, true, 4, {map4, map4, map4, map4}},
        {0, false, 4, {plain0, plain0, plain0, plain0}},
        {1, true, 4, {{13, 12, 5}, {9, 8, 8, 5}, {9, 8, 8, 5}, {9, 8, 8, 5}}},
        {1, false, 4, {{16, 14}, three, three, three}},
        {2, true, 1, {{4, 6, 4, 6, 4, 6}}},
        {3, true, 3, {three, {30}, {15, 15}}},
        {4, true, 3, {{9, 8, 8, 5}, {9, 8, 8, 5}, {9, 8, 8, 5}}},
        {4, false, 3, {three, three, three}},
        {6, true, 0, {}},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.tubeMap ? " with map" : ""));
        office::WordReport report;
        docx::Table& table = office::AddPageTable(report, 3);
        const office::WordHeadResult head =
            office::WriteWordPageHead(table, c.mode, sampleValues(), c.tubeMap, 3, nullptr);
        EXPECT_EQ(head.rows, c.rows);
        ASSERT_EQ(table.rowCount(), office::kPageTableRows);
        for (int r = 1; r <= c.rows; ++r) EXPECT_EQ(spans(table, r), c.rowSpans[r - 1]) << r;
        EXPECT_EQ(spans(table, c.rows + 1).size(), 30u);
        // The tube-map cell spans the header rows at the right.
        EXPECT_EQ(head.wantsTubeMap, c.rowSpans.size() > 0 && c.rowSpans[0].back() == 5);
        if (head.wantsTubeMap) {
            EXPECT_EQ(table.rows[0].cells.back().verticalMerge, VerticalMerge::Restart);
            EXPECT_EQ(table.rows[c.rows - 1].cells.back().verticalMerge, VerticalMerge::Continue);
        }
    }
}

TEST(WordPageHead, TextsOfTheModes) {
    office::WordReport report;
    docx::Table& general = office::AddPageTable(report, 3);
    office::WriteWordPageHead(general, 0, sampleValues(), false, 3, nullptr);
    EXPECT_EQ(cellText(general.cell(1, 1)), "工程名称：大桥工程");
    EXPECT_EQ(cellText(general.cell(3, 2)), "检测日期：2017-10-10");  // cut to ten characters
    EXPECT_EQ(cellText(general.cell(4, 1)), "桩长：20.00m");
    EXPECT_EQ(cellText(general.cell(4, 2)), "桩径：1200mm");
    office::EndEditablePage(report, false, {});  // moves the body: the table reference ends

    docx::Table& highway = office::AddPageTable(report, 3);
    office::WriteWordPageHead(highway, 2, sampleValues(), true, 3, nullptr);
    EXPECT_EQ(cellText(highway.cell(1, 4)), "1200mm");
    EXPECT_EQ(cellText(highway.cell(1, 6)), "2017-10-10 09:30");  // whole
    office::EndEditablePage(report, false, {});

    docx::Table& transport = office::AddPageTable(report, 3);
    office::WriteWordPageHead(transport, 4, sampleValues(), false, 3, nullptr);
    EXPECT_EQ(cellText(transport.cell(1, 3)), "设计强度：C30");
    EXPECT_EQ(cellText(transport.cell(3, 3)), "检测标准：JGJ106-2014");
}

TEST(WordPageHead, InstrumentIsThePilesOwnUpperCasedForTheHeadOnly) {
    PileHeaderRecord header;
    header.m_nStandard = 12;  // outside 1..10: no code in modes 0, 1 and 4
    header.m_strInstrument = "tkz-mw5";
    const office::WordHeadValues values = office::WordHeadValuesOf(header, "tkz-mw7");
    EXPECT_EQ(values.instrument, "TKZ-MW5");
    EXPECT_EQ(header.m_strInstrument, "tkz-mw5");
    EXPECT_EQ(values.standardCode, "");
    EXPECT_FALSE(values.recordStandardCode.empty());
    // A pile whose file names only the family takes the settings' model.
    header.m_strInstrument = "TKZ-MW";
    EXPECT_EQ(office::WordHeadValuesOf(header, "tkz-mw7").instrument, "TKZ-MW7");
}

TEST(WordPageHead, FourSectionsPerPageSetTheHeadInElevenPointRegular) {
    office::WordReport report;
    docx::Table& table = office::AddPageTable(report, 4);
    EXPECT_EQ(table.cell(10, 1).paragraphs.front().markFormat.halfPoints, 20);
    office::WriteWordPageHead(table, 1, sampleValues(), true, 4, nullptr);
    EXPECT_EQ(table.cell(1, 1).paragraphs.front().markFormat.halfPoints, 22);
    EXPECT_EQ(table.cell(10, 1).paragraphs.front().markFormat.halfPoints, 20);
}

// A head text wider than its cell's line (a Chinese date beside its
// caption, set in 11 pt over four sections a page) is set smaller until it
// fits; the others keep their size.
TEST(WordPageHead, TextsTooWideForTheirCellsAreSetSmaller) {
    for (const int sectionsPerPage : {3, 4}) {
        SCOPED_TRACE(sectionsPerPage);
        office::WordReport report;
        docx::Table& table = office::AddPageTable(report, sectionsPerPage);
        office::WordHeadValues values = sampleValues();
        values.testDate = "2024年9月11日";
        office::WriteWordPageHead(table, 0, values, true, sectionsPerPage, nullptr);
        const docx::TableCell& date = table.cell(3, 2);
        ASSERT_EQ(cellText(date), "检测日期：2024年9月11日");
        const int size = date.paragraphs.front().markFormat.halfPoints;
        EXPECT_LT(size, 22);
        EXPECT_GE(size, 16);
        for (const docx::Inline& item : date.paragraphs.front().content)
            EXPECT_EQ(std::get<docx::Run>(item).format.halfPoints, size);
        EXPECT_EQ(table.cell(3, 1).paragraphs.front().markFormat.halfPoints, 22);
    }
}

TEST(WordPageReport, MarginsFromThePrintSettings) {
    docx::PageSetup page;
    office::SetReportMargins(page, 20);
    EXPECT_EQ(page.marginBottom, 20);
    EXPECT_EQ(page.marginLeft, docx::PageSetup{}.marginLeft);
    office::SetReportMargins(page, 25);  // ((25 - 20) * 2 / 20 + 3.17) * 28.39 pt
    EXPECT_EQ(page.marginLeft, 2084);
}

// Under a template's header and footer the margins hold them. A page
// picture, drawn lower for them, is shown as wide as the full page's, at
// its own or the template's frame width, in its proportions; one taller
// than the page's body is shown as high as the body, and its slices of the
// rows the body holds at that width are shown whole.
TEST(WordPageReport, PagesUnderATemplatesHeaderAndFooter) {
    const struct {
        docx::HeaderFooterRoom room;
        int top, bottom;  // the margins that hold them
    } cases[] = {
        {{0, 0, {}}, 1440, 20},             // none: the report's own
        {{400, 500, {}}, 1440, 992 + 500},  // a header within the top margin
        {{1700, 0, {}}, 851 + 1700, 20},    // a letterhead taller than it
        {{0, 900, {}}, 1440, 992 + 900},    // a footer alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room.header) + "/" + std::to_string(c.room.footer));
        docx::PageSetup page;
        office::SetReportMargins(page, 25, c.room);
        EXPECT_EQ(page.marginTop, c.top);
        EXPECT_EQ(page.marginBottom, c.bottom);
        EXPECT_EQ(page.marginLeft, 2084);
        const int shortfall = office::ReportBodyShortfall(c.room);
        EXPECT_EQ(shortfall, c.top + c.bottom - 1440 - 20);

        for (const bool fixed : {false, true}) {
            SCOPED_TRACE(fixed ? "frame size" : "own size");
            // The extent (EMU) of a page picture `height` pixels high on a
            // page of the report under `room`.
            const auto shown = [&](const docx::HeaderFooterRoom& room, int height) {
                office::WordReport report;
                office::SetReportMargins(report.document.lastSection, 20, room);
                office::AppendPicturePage(report, pagePicture(401, height), {fixed, false, room});
                const auto& line = std::get<docx::Paragraph>(report.document.body.front());
                const docx::PictureRef& picture = std::get<docx::Run>(line.content.front()).picture;
                return docx::shownExtent(
                    picture, static_cast<long long>(report.document.lastSection.textWidth()) *
                                 docx::kEmuPerTwip);
            };
            const auto [fullCx, fullCy] = shown({}, 701);
            const auto [cx, cy] = shown(c.room, shortfall > 0 ? 501 : 701);
            EXPECT_EQ(cx, fullCx);
            EXPECT_NEAR(static_cast<double>(cx) / cy, shortfall > 0 ? 401.0 / 501 : 401.0 / 701,
                        0.002);
            if (fixed && shortfall == 0) continue;  // the frame's size, whatever the pixels
            const auto [tallCx, tallCy] = shown(c.room, 4000);
            EXPECT_EQ(tallCy, static_cast<long long>(16838 - c.top - c.bottom) * docx::kEmuPerTwip);
            EXPECT_NEAR(static_cast<double>(tallCx) / tallCy, 401.0 / 4000, 0.002);

            // Such a page goes in slices of rows that are shown at the page's
            // width within the body: the most that are.
            office::WordReport report;
            office::SetReportMargins(report.document.lastSection, 20, c.room);
            const int rows = office::PictureRowsWithinBody(report, pagePicture(401, 4000),
                                                           {fixed, false, c.room});
            const long long body =
                static_cast<long long>(16838 - c.top - c.bottom) * docx::kEmuPerTwip;
            EXPECT_EQ(shown(c.room, rows).first, cx);
            EXPECT_LE(shown(c.room, rows).second, body);
            EXPECT_LT(shown(c.room, rows + 1).first, cx) << "one row more is shown smaller";
        }
    }
}

std::string member(const std::filesystem::path& docx, const std::string& name) {
    const std::string command = "unzip -p '" + docx.string() + "' " + name;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

int occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Every XML part of the package is well-formed.
void expectWellFormed(const std::filesystem::path& docx) {
    const std::filesystem::path parts = testpile::FreshFolder("word-report-parts");
    ASSERT_EQ(
        std::system(("unzip -q -o '" + docx.string() + "' -d '" + parts.string() + "'").c_str()),
        0);
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(parts)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".xml" && ext != ".rels") continue;
        EXPECT_EQ(std::system(("xmllint --noout '" + entry.path().string() + "'").c_str()), 0)
            << entry.path();
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST(WordPageReport, EditableReportOfThreePagesReadsBack) {
    office::WordReport report;
    office::SetReportMargins(report.document.lastSection, 25);
    office::WordHeadValues values = sampleValues();
    values.project =
        "A&B<C>\"D\x01"
        "E";  // as a damaged data file may give it
    const docx::PictureRef map = report.document.addPicture(pagePicture(40, 40));
    const office::WordReportFlags flags;
    for (int page = 0; page < 3; ++page) {
        docx::Table& table = office::AddPageTable(report, 3);
        const auto head = office::WriteWordPageHead(table, 0, values, true, 3, &map);
        office::PlacePagePicture(table, head.rows + 1, office::kPageTableRows,
                                 report.document.addPicture(pagePicture(400, 350)));
        office::EndEditablePage(report, page == 2, flags);
    }
    const auto path = testpile::FreshFolder("word-report-editable") / "editable.docx";
    docx::writeDocx(report.document, path.string());
    expectWellFormed(path);

    const testdocx::DocxDump dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    ASSERT_EQ(dump.tables.size(), 3u);
    EXPECT_EQ(dump.pictures, 6);  // a tube map and a page picture per page
    for (const testdocx::TableDump& table : dump.tables) {
        // Every row's cells end on the edges of the header's three fields
        // (columns 1-16, 17-25, 26-30): the grid keeps only those.
        ASSERT_EQ(table.rows, 41);
        ASSERT_EQ(table.columns, 3);
        EXPECT_EQ(table.cells[0][0].text, "工程名称：A&B<C>\"DE");
        EXPECT_EQ(table.cells[0][1].text, "规范：JGJ106-2014");
        EXPECT_NE(table.cells[0][2].element, table.cells[0][1].element);
        EXPECT_NE(table.cells[3][0].element, table.cells[0][0].element);
        // The tube-map cell spans the header rows, the picture cell the rest.
        EXPECT_EQ(table.cells[3][2].element, table.cells[0][2].element);
        EXPECT_EQ(table.cells[4][0].element, table.cells[4][2].element);
        EXPECT_EQ(table.cells[40][1].element, table.cells[4][0].element);
    }
    const std::string body = member(path, "word/document.xml");
    EXPECT_EQ(occurrences(body, "<w:sectPr>"), 3);  // two section breaks and the last section
    // The two empty lines after each page table are 1 pt high: a page table
    // filling its page pushes no blank page. So are those of the rows the
    // page picture spans below its first (rows 6..41): they take no more
    // height than the picture.
    EXPECT_EQ(occurrences(body,
                          "<w:spacing w:before=\"0\" w:beforeLines=\"0\" w:after=\"0\" "
                          "w:afterLines=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>"),
              6 + 3 * 36);
    EXPECT_EQ(occurrences(body, "<w:vMerge w:val=\"restart\"/>"), 6);
    EXPECT_EQ(occurrences(body, "w:bottom=\"20\""), 3);
    EXPECT_EQ(occurrences(body, "w:left=\"2084\""), 3);
    EXPECT_NE(member(path, "word/settings.xml").find("<w:doNotBreakWrappedTables/>"),
              std::string::npos);
}

TEST(WordPageReport, PictureReportForTheTemplatesHasFixedSizesAndNoTrailingParagraphs) {
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "template size" : "natural size");
        office::WordReport report;
        const office::WordReportFlags flags{fixed, fixed};
        for (int page = 0; page < 3; ++page)
            office::AppendPicturePage(report, pagePicture(401, 701), flags);
        office::FinishPictureReport(report, true, flags);
        EXPECT_EQ(report.document.body.size(), fixed ? 1u : 3u);
        const auto path = testpile::FreshFolder("word-report-pictures") / "pictures.docx";
        docx::writeDocx(report.document, path.string());
        const std::string body = member(path, "word/document.xml");
        EXPECT_EQ(occurrences(body, "<wp:inline"), 3);
        EXPECT_EQ(occurrences(body, "<wp:extent cx=\"4892675\" cy=\"8553450\"/>"), fixed ? 3 : 0);
    }
}

}  // namespace

// Picture form: each picture on a page of its own, as LibreOffice lays the
// document out. Two short enough to share a page (a page's last slice and
// the next page's first) are kept apart; one that fills its page is
// followed by no blank page.
TEST(WordPageReport, EachPicturePageTakesAPageOfItsOwn) {
    office::WordReport report;
    office::SetReportMargins(report.document.lastSection, 20);
    // 401 pixels at 96 dpi are narrower than the text: 15 twips a row, and
    // the body of 15378 twips holds 1025 rows.
    for (const int rows : {300, 300, 1000, 100})
        office::AppendPicturePage(report, pagePicture(401, rows), {});
    const auto folder = testpile::FreshFolder("word-report-picture-pages");
    const auto path = folder / "pictures.docx";
    docx::writeDocx(report.document, path.string());
    const auto pdf = testdocx::convertToPdf(path, folder);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(testdocx::pdfPageTexts(pdf).size(), 4u);
}
