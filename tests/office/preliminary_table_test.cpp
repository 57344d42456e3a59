// The preliminary-result table of three generated piles, in the document
// flow and pasted into a template at its bookmark, read back by python-docx
// and converted by LibreOffice.
#include "office/preliminary_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "files/zip_reader.h"
#include "office/report_piles.h"
#include "office/template_report.h"
#include "platform/docx_package.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

namespace {

// Writes one header and then the rows of each pile, as a caller of the two writers would. Settings
// of the report such as defectColumn and tubeSymbolStyle must be set before this call, since the
// rows are built here.
void writeTable(office::WordReport& report, std::vector<reportpiles::ReportPile>& piles,
                office::PreliminaryPosition position, int standard) {
    // The heading data comes from the first pile alone, so piles must not be empty.
    office::writePreliminaryHeader(report, piles[0].header(), position);
    for (auto& pile : piles) {
        // A copy, so the standard and tested length forced below stay out of the caller's pile.
        PileHeaderRecord header = pile.header();
        header.m_nStandard = standard;
        header.m_fTestedLength = pile.rowNumber == 2 ? -1.0f : 5.5f;  // the second: never set
        // Zeroed first because a pile may have fewer sections than the array has slots; those left
        // over stay empty. The array must be at least as long as the pile's section list.
        office::SectionArray sections{};
        std::ranges::copy(pile.sections(), sections.begin());
        office::writePreliminaryRows(report, header, pile.rowNumber, header.m_strPileNo,
                                     header.m_fDiameter, header.m_fPileLength,
                                     header.m_strIntegrity, sections);
    }
}

TEST(PreliminaryTable, InTheFlowWithPerSectionCriticalValues) {
    auto piles = reportpiles::makeThreePiles();
    // The second section gets its own critical velocity and level so that its row can be told from
    // the first: 3.700 against 3.800 in column 7, and level 2 shown as C in column 11.
    piles[0].built->sections[1].m_fVc = 3.7f;
    piles[0].built->sections[1].m_nLevel = 2;
    office::WordReport report;
    writeTable(report, piles, office::PreliminaryPosition::Flow, 3);

    const auto folder = testpile::FreshFolder("preliminary-table");
    const auto path = folder / "preliminary-table.docx";
    docx::writeDocx(report.document, path.string());
    reportpiles::keepOutput(path);
    const auto dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    // Asserted because paragraphs 1 to 3 are indexed next.
    ASSERT_GE(dump.paragraphs.size(), 4u);
    EXPECT_EQ(dump.paragraphs[1], "滨江大道桥梁工程工程");
    EXPECT_EQ(dump.paragraphs[2], "基桩声波透射法检测初步结果");
    EXPECT_EQ(dump.paragraphs[3],
              "NO：" + std::string(18, '_') + std::string(28, ' ') + "检测日期：2017-10-10");
    ASSERT_EQ(dump.tables.size(), 1u);
    const auto& t = dump.tables[0];
    // Two header rows, then one row per section: piles of three, three and one sections begin at
    // rows 2, 5 and 8. The row numbers below rest on this.
    ASSERT_EQ(t.rows, 2 + 3 + 3 + 1);
    ASSERT_EQ(t.columns, 13);
    // Cells merged in the file read back as one and the same element. These five headings span
    // both header rows; the others have a second cell below, which holds the unit for columns 7
    // and 9.
    for (int c : {0, 5, 10, 11, 12}) EXPECT_EQ(t.cells[0][c].element, t.cells[1][c].element) << c;
    for (int c : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_NE(t.cells[0][c].element, t.cells[1][c].element);
    EXPECT_EQ(t.cells[0][12].text, "暂定综合评判类别");
    EXPECT_EQ(t.cells[1][7].text, "(km/s)");
    EXPECT_EQ(t.cells[1][9].text, "(%)");

    // Values of the whole pile are merged over its three rows, so rows 2 and 4 share an element.
    // Tested length, section name, the measured values and the level keep a cell for each section.
    for (int c : {0, 1, 2, 3, 10, 12}) EXPECT_EQ(t.cells[2][c].element, t.cells[4][c].element);
    for (int c : {4, 5, 6, 7, 8, 9, 11}) EXPECT_NE(t.cells[2][c].element, t.cells[3][c].element);
    EXPECT_EQ(t.cells[2][0].text, "1");
    EXPECT_EQ(t.cells[2][1].text, "A#12");
    EXPECT_EQ(t.cells[2][2].text, "1200");
    EXPECT_EQ(t.cells[2][3].text, "6.00");
    EXPECT_EQ(t.cells[2][4].text, "5.50");
    EXPECT_EQ(t.cells[2][5].text, "1-2");
    EXPECT_EQ(t.cells[3][5].text, "1-3");
    EXPECT_EQ(t.cells[5][4].text, "");  // no tested length: an empty cell, not -1.00
    EXPECT_EQ(t.cells[6][4].text, "");
    EXPECT_EQ(t.cells[2][6].text, "4.200");  // one line, centred in its cell as the others
    EXPECT_EQ(t.cells[2][7].text, "3.800");
    EXPECT_EQ(t.cells[3][7].text, "3.700");
    // The stored fraction is shown in percent with one decimal: 0.0537 is 5.37, printed as 5.4.
    EXPECT_EQ(t.cells[2][9].text, "5.4");  // 0.0537
    EXPECT_EQ(t.cells[3][11].text, "C");
    EXPECT_EQ(t.cells[2][10].text, "1-2面距桩顶3.00米～3.50米处有缺陷;");
    EXPECT_EQ(t.cells[2][12].text, "II");
    EXPECT_EQ(t.cells[5][10].text, "桩身完整");
    // The third pile has a single row, and its section has no name to show.
    EXPECT_EQ(t.cells[8][1].text, "12");
    EXPECT_EQ(t.cells[8][5].text, "");
    // The velocity is centred in its cell like every other value.
    for (int r = 2; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c)
            EXPECT_EQ(t.cells[r][c].verticalAlignment, "center") << r << "," << c;

    // An empty path means that the conversion failed, so this checks that LibreOffice can open the
    // document as well as python-docx.
    EXPECT_FALSE(testdocx::convertToPdf(path, folder).empty());
}

TEST(PreliminaryTable, WholePileStandardMergesTheCriticalValue) {
    auto piles = reportpiles::makeThreePiles();
    piles.resize(2);
    office::WordReport report;
    // Switches off the defect text, not the column: cell 10 is still there below, but empty.
    report.defectColumn = false;
    writeTable(report, piles, office::PreliminaryPosition::Selection, 7);
    // Unlike in the flow, no title paragraphs come before the table, so it is the first block; one
    // more block follows it.
    ASSERT_EQ(report.document.body.size(), 2u);  // the table alone
    const auto& table = std::get<docx::Table>(report.document.body.front());
    ASSERT_EQ(table.rowCount(), 2 + 3 + 3);
    // Joins the runs of a cell and adds its paragraph count, so "3.800/1" also proves that the
    // value stands in one paragraph. An item that is not a run makes std::get throw and the test
    // fail.
    const auto text = [&](int row, int cell) {
        std::string out;
        for (const auto& paragraph : table.rows[row].cells[cell].paragraphs)
            for (const auto& item : paragraph.content) out += std::get<docx::Run>(item).text;
        return out + "/" + std::to_string(table.rows[row].cells[cell].paragraphs.size());
    };
    // Under standard 7 one critical value serves the whole pile: the first row opens the merge and
    // the next continues it. Under standard 3 above each section had its own cell here.
    EXPECT_EQ(table.rows[2].cells[7].verticalMerge, docx::VerticalMerge::Restart);
    EXPECT_EQ(table.rows[3].cells[7].verticalMerge, docx::VerticalMerge::Continue);
    EXPECT_EQ(text(2, 7), "3.800/1");
    EXPECT_EQ(text(2, 6), "4.200/1");
    EXPECT_EQ(text(2, 10), "/1");  // defective, defects not shown
    EXPECT_EQ(text(5, 10), "/1");  // intact, not named so without the defect column
    // A pile's rows stay on one page: each but its last kept with the next.
    for (int row = 2; row < 8; ++row)
        EXPECT_EQ(table.rows[row].cells[5].paragraphs.front().format.keepWithNext,
                  row != 4 && row != 7)
            << row;
}

// A CT pile's sections are named in the chosen tube symbols; its defect
// text keeps the first name set.
TEST(PreliminaryTable, CtSectionsTakeTheNameSetOfTheTubeSymbols) {
    auto piles = reportpiles::makeThreePiles();
    piles.resize(1);
    // A reference, so the edits reach the pile itself and writeTable copies them from there.
    PileHeaderRecord& header = piles[0].built->header;
    header.m_strModel = "TKZ-MWCT";
    // The first index is the name set, the second the section. All three sets name section 0
    // differently, the last two by letter case alone, so a wrong set shows in the text.
    header.m_strSecAlias[0][0] = "1-2P";
    header.m_strSecAlias[1][0] = "A-BP";
    header.m_strSecAlias[2][0] = "a-bP";
    office::WordReport report;
    // Style 2 selects the set at index 1, hence A-BP in the section column, while the defect text
    // stays with index 0, 1-2P.
    report.tubeSymbolStyle = 2;  // letters
    writeTable(report, piles, office::PreliminaryPosition::Selection, 3);
    const auto& table = std::get<docx::Table>(report.document.body.front());
    const auto text = [&](int row, int cell) {
        std::string out;
        for (const auto& item : table.rows[row].cells[cell].paragraphs.front().content)
            out += std::get<docx::Run>(item).text;
        return out;
    };
    EXPECT_EQ(text(2, 5), "A-BP");
    EXPECT_EQ(text(2, 10), "1-2P面距桩顶3.00米～3.50米处有缺陷;");
}

// A template as a person would keep it: a heading, the bookmark in a
// paragraph of its own, a closing line.
std::string templateXml(std::string_view bookmarkParagraph) {
    // The paragraph is inserted as it is, neither escaped nor checked, which lets the refusal
    // cases pass in broken XML.
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
               "main\"><w:body><w:p><w:r><w:t>检测报告</w:t></w:r></w:p>") +
           std::string(bookmarkParagraph) +
           "<w:p><w:r><w:t>以下空白</w:t></w:r></w:p><w:sectPr/></w:body></w:document>";
}

// The bookmark encloses nothing and lies ahead of the paragraph's text. Its name must equal
// office::kResultTableBookmark, or the paste finds no place for the table.
constexpr std::string_view kBookmarkParagraph =
    "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"检测结果表\"/><w:bookmarkEnd w:id=\"0\"/>"
    "<w:r><w:t xml:space=\"preserve\">附表：</w:t></w:r></w:p>";

std::filesystem::path writeTemplate(const std::filesystem::path& folder, std::string_view name,
                                    const std::string& mainPart) {
    // The least a Word package needs: the content types, the root relationship that leads to the
    // main part, and the main part itself. The part name has to agree in all three.
    std::vector<docx::PackageMember> members{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats."
         "org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
         "Extension=\"xml\" ContentType=\"application/xml\"/><Override "
         "PartName=\"/word/document.xml\" "
         "ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml", mainPart}};
    const auto path = folder / name;
    // Binary mode keeps the zip bytes unchanged on every platform. The stream is a temporary,
    // closed at the end of this statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary) << docx::zipPackage(members);
    return path;
}

TEST(PreliminaryTable, PastedIntoATemplateAtItsBookmark) {
    auto piles = reportpiles::makeThreePiles();
    office::WordReport report;
    writeTable(report, piles, office::PreliminaryPosition::Bookmark, 3);
    const auto folder = testpile::FreshFolder("preliminary-template");
    const auto templ = writeTemplate(folder, "template.docx", templateXml(kBookmarkParagraph));
    const auto path = folder / "preliminary-template.docx";
    office::writeIntoTemplate(templ.string(), office::kResultTableBookmark, report.document,
                              path.string());
    reportpiles::keepOutput(path);
    const auto dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    // Compared as a whole list, so a title or spare paragraph brought in with the table would fail
    // here.
    EXPECT_EQ(dump.paragraphs, (std::vector<std::string>{"检测报告", "附表：", "以下空白"}));
    ASSERT_EQ(dump.tables.size(), 1u);
    EXPECT_EQ(dump.tables[0].rows, 9);
    EXPECT_EQ(dump.tables[0].cells[2][10].text, "1-2面距桩顶3.00米～3.50米处有缺陷;");
    // The table lies before the bookmark's paragraph.
    const std::string main = ZipArchive(path.string()).ReadMember("word/document.xml");
    // Offsets in the XML give the order: heading, table, bookmark paragraph. A missing table would
    // make find return npos, the largest value, and fail this line.
    EXPECT_LT(main.find("<w:tbl>"), main.find("附表"));
    EXPECT_GT(main.find("<w:tbl>"), main.find("检测报告"));
    EXPECT_FALSE(testdocx::convertToPdf(path, folder).empty());
}

TEST(PreliminaryTable, UnusableTemplatesAreRefusedWithoutOutput) {
    auto piles = reportpiles::makeThreePiles();
    office::WordReport report;
    writeTable(report, piles, office::PreliminaryPosition::Bookmark, 3);
    const auto folder = testpile::FreshFolder("preliminary-bad-templates");
    // The expected text is the message with its %s replaced by the bookmark's name; the + 2 skips
    // the two characters of the placeholder.
    const std::string missing(msg::kTemplateBookmarkMissing);
    const std::string noBookmark = missing.substr(0, missing.find("%s")) + "检测结果表" +
                                   missing.substr(missing.find("%s") + 2);
    const std::string whole = templateXml(kBookmarkParagraph);
    // The first two templates are well formed but lack the wanted bookmark, so their message names
    // it. The others must count as unreadable, even other-namespace, which has the right bookmark
    // under the same prefix bound to another URI. The binary case gives its length, 5, because the
    // string would otherwise end at its leading zero byte.
    const struct {
        const char* name;
        std::string mainPart;
        std::string message;
    } cases[] = {
        {"no-bookmark", templateXml("<w:p/>"), noBookmark},
        {"other-bookmark", templateXml("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"附表\"/></w:p>"),
         noBookmark},
        {"truncated", whole.substr(0, whole.size() / 2), std::string(msg::kTemplateUnreadable)},
        {"unbalanced", templateXml("<w:p><w:r></w:p>"), std::string(msg::kTemplateUnreadable)},
        {"doctype",
         "<!DOCTYPE w:document [<!ENTITY x \"y\">]>" + whole.substr(whole.find("<w:document")),
         std::string(msg::kTemplateUnreadable)},
        {"other-namespace",
         "<w:document xmlns:w=\"urn:x\"><w:body>" + std::string(kBookmarkParagraph) +
             "</w:body></w:document>",
         std::string(msg::kTemplateUnreadable)},
        {"bad-attribute", templateXml("<w:p><w:bookmarkStart w:name=检测结果表/></w:p>"),
         std::string(msg::kTemplateUnreadable)},
        {"binary", std::string("\0\1<\xff>", 5), std::string(msg::kTemplateUnreadable)},
    };
    for (const auto& c : cases) {
        // Each case has its own template and output names, so a file left by one case cannot hide
        // or cause a failure in the next.
        const auto templ = writeTemplate(folder, std::string(c.name) + ".docx", c.mainPart);
        const auto out = folder / (std::string(c.name) + "-out.docx");
        try {
            office::writeIntoTemplate(templ.string(), office::kResultTableBookmark, report.document,
                                      out.string());
            // Reached only when nothing was thrown; without it an accepted template would pass
            // unnoticed.
            ADD_FAILURE() << c.name << " accepted";
        } catch (const FileError& error) {
            EXPECT_EQ(error.text(), c.message) << c.name;
        }
        // A refusal must come before the output is created, or must leave none behind.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
    // A file that is no zip package, and no file at all.
    const auto text = folder / "text.docx";
    std::ofstream(text) << "not a package";
    // absent.docx is never written, and both kinds of file are refused with the same message as
    // damaged XML.
    for (const auto& templ : {text, folder / "absent.docx"}) {
        try {
            office::writeIntoTemplate(templ.string(), office::kResultTableBookmark, report.document,
                                      (folder / "out.docx").string());
            ADD_FAILURE() << templ << " accepted";
        } catch (const FileError& error) {
            EXPECT_EQ(error.text(), msg::kTemplateUnreadable);
        }
    }
}

}  // namespace
