// The template operations of the .docx layer on a small template written by
// the layer itself: bookmark texts, pasted documents with pictures and
// sections, copied ranges, rows, merges, section margins and the contents
// flag, read back through our zip reader and python-docx.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "files/zip_reader.h"
#include "office/template_report.h"
#include "platform/atomic_write.h"
#include "platform/docx_package.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/picture_file.h"
#include "platform/xml_tree.h"
#include "support/bmp_bytes.h"
#include "support/docx_readback.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"

namespace {

using docx::BookmarkMark;
using docx::Document;
using docx::Paragraph;
using docx::TemplateDocument;

// A blank 24-bit BMP.
std::string makeBmp(int width, int height) { return testbmp::Bmp24(width, height); }

Paragraph marked(std::string_view name, int id, std::string_view text = {}) {
    Paragraph p;
    p.content.push_back(BookmarkMark{true, id, std::string(name)});
    if (!text.empty()) p.appendText(text, {});
    p.content.push_back(BookmarkMark{false, id, {}});
    return p;
}

docx::Table grid(int rows, int columns) {
    docx::Table table;
    table.appendRows(rows, columns, 1500, {}, {});
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            table.cell(r, c).setText(std::to_string(r) + "." + std::to_string(c));
    return table;
}

// 封面 <名称: 旧>; the paste place; a 3x3 table with "行" in cell (2, 1);
// "复制页" from a paragraph over a 2x2 table to the paragraph after it, that
// paragraph holding "页末"; "添加页".
Document smallTemplate() {
    Document d;
    d.body.clear();
    Paragraph cover;
    cover.appendText("封面", {});
    cover.content.push_back(BookmarkMark{true, 0, "名称"});
    cover.appendText("旧", {});
    cover.content.push_back(BookmarkMark{false, 0, {}});
    d.body.push_back(cover);
    d.body.push_back(marked("粘贴处", 1));
    docx::Table rows = grid(3, 3);
    rows.cell(2, 1).paragraphs.front().content.insert(
        rows.cell(2, 1).paragraphs.front().content.begin(), BookmarkMark{true, 2, "行"});
    rows.cell(2, 1).paragraphs.front().content.push_back(BookmarkMark{false, 2, {}});
    d.body.push_back(rows);
    Paragraph pageStart;
    pageStart.content.push_back(BookmarkMark{true, 3, "复制页"});
    pageStart.appendText("列表页", {});
    d.body.push_back(pageStart);
    d.body.push_back(grid(2, 2));
    Paragraph pageEnd;
    pageEnd.content.push_back(BookmarkMark{false, 3, {}});
    pageEnd.content.push_back(BookmarkMark{true, 5, "页末"});
    pageEnd.content.push_back(BookmarkMark{false, 5, {}});
    d.body.push_back(pageEnd);
    d.body.push_back(marked("添加页", 4));
    d.body.push_back(Paragraph{});
    return d;
}

class DocxTemplate : public testing::Test {
protected:
    void SetUp() override {
        path = (folder / "template.docx").string();
        docx::writeDocx(smallTemplate(), path);
    }
    TemplateDocument open() { return office::openTemplate(path); }
    std::string member(const std::string& file, std::string_view name) {
        return ZipArchive(file).ReadMember(name);
    }

    std::filesystem::path folder = testpile::FreshFolder("docx-template");
    std::string path;
};

TEST_F(DocxTemplate, BookmarkTextsAreReplacedAndSurviveASave) {
    TemplateDocument t = open();
    EXPECT_EQ(t.bookmarkText("名称"), "旧");
    t.setBookmarkText("名称", "滨江\t大道");
    t.setBookmarkText("粘贴处", "x");  // an empty bookmark takes its text too
    const std::string out = (folder / "texts.docx").string();
    t.save(out);
    TemplateDocument back = office::openTemplate(out);
    EXPECT_EQ(back.bookmarkText("名称"), "滨江大道");  // the tab is a tab element, not text
    EXPECT_EQ(back.bookmarkText("粘贴处"), "x");
    const auto dump = testdocx::readBack(out);
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.paragraphs.front(), "封面滨江\\t大道");

    try {
        t.setBookmarkText("没有", "y");
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "Word模板中没有书签“没有”！");
    }
}

TEST_F(DocxTemplate, PastedDocumentsBringPicturesAndSectionsWithFreshIds) {
    Document fragment;
    fragment.body.clear();
    for (int i = 0; i < 3; ++i) {
        Paragraph p;
        docx::Run run;
        run.kind = docx::Run::Kind::Picture;
        run.picture = fragment.addPicture(docx::pictureFromBytes(makeBmp(10 + i, 8)));
        p.content.push_back(run);
        if (i < 2) p.sectionEnd = docx::PageSetup{};
        fragment.body.push_back(p);
    }
    fragment.body.push_back(Paragraph{});

    TemplateDocument t = open();
    const int sections = t.sectionCount();
    t.insertDocumentAt("粘贴处", fragment);
    t.insertDocumentAt("粘贴处", fragment);
    EXPECT_EQ(t.sectionCount(), sections + 4);
    const std::string out = (folder / "pasted.docx").string();
    t.save(out);

    const auto rels = xml::parse(member(out, "word/_rels/document.xml.rels"));
    std::set<std::string> ids;
    std::set<std::string> targets;
    for (const xml::Node* rel : rels->childElements("Relationship")) {
        EXPECT_TRUE(ids.insert(*rel->attribute("Id")).second);
        targets.insert(*rel->attribute("Target"));
    }
    const auto main = xml::parse(member(out, "word/document.xml"));
    std::set<std::string> drawingIds;
    int blips = 0;
    main->forEachElement([&](xml::Node& node) {
        if (node.name == "a:blip") {
            ++blips;
            EXPECT_TRUE(ids.contains(*node.attribute("r:embed")));
        }
        if (node.name == "wp:docPr") {
            EXPECT_TRUE(drawingIds.insert(*node.attribute("id")).second);
        }
    });
    EXPECT_EQ(blips, 6);
    for (const std::string& target : targets)
        if (target.starts_with("media/")) {
            EXPECT_NO_THROW(member(out, "word/" + target));
        }
    const auto dump = testdocx::readBack(out);
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.pictures, 6);
}

// What follows the last pasted pile: its section takes the pile's margins,
// and the blank paragraphs from the paste place to the end go, but for the
// one a table before them needs to end the document.
TEST_F(DocxTemplate, AfterTheLastPasteNoBlankParagraphsRemain) {
    for (const bool endsWithTable : {false, true}) {
        SCOPED_TRACE(endsWithTable);
        Document fragment;
        fragment.body.clear();
        if (endsWithTable) {
            fragment.body.push_back(grid(1, 1));
        } else {
            Paragraph text;
            text.appendText("页", {});
            fragment.body.push_back(text);
        }
        fragment.body.push_back(Paragraph{});
        fragment.lastSection.marginBottom = 20;

        TemplateDocument t = open();
        const int sections = t.sectionCount();
        t.insertDocumentAt("添加页", fragment);
        t.setSectionMarginsAt("添加页", fragment.lastSection);
        t.removeEmptyParagraphsFrom("添加页");
        EXPECT_EQ(t.sectionCount(), sections);
        EXPECT_EQ(t.sectionMargins(sections)[0], 20);
        EXPECT_FALSE(t.hasBookmark("添加页"));
        const std::string out = (folder / "closed.docx").string();
        t.save(out);
        const auto dump = testdocx::readBack(out);
        ASSERT_TRUE(dump.ok);
        ASSERT_FALSE(dump.body.empty());
        if (endsWithTable) {
            // The table, then the one empty paragraph that ends the document.
            ASSERT_GE(dump.body.size(), 2u);
            EXPECT_EQ(dump.body[dump.body.size() - 2].kind, 'T');
            EXPECT_EQ(dump.paragraphs.back(), "");
        } else {
            EXPECT_EQ(dump.body.back().kind, 'P');
            EXPECT_EQ(dump.paragraphs.back(), "页");
        }
    }
}

// A paste place whose paragraph shows what a template's author typed there
// (text around the bookmark, a page break before it): the pasted blocks go
// in after what stands before the bookmark, what stands after it follows
// them and stays after the closing, which removes only blank paragraphs.
TEST_F(DocxTemplate, APastePlaceThatShowsSomethingKeepsItAroundThePaste) {
    Document fragment;  // ends with a table, as the editable page reports do
    fragment.body.clear();
    fragment.body.push_back(grid(1, 1));
    fragment.body.push_back(Paragraph{});

    // "封面" before the bookmark "名称", "旧" inside it.
    TemplateDocument text = open();
    text.insertDocumentAt("名称", fragment);
    text.insertDocumentAt("名称", fragment);
    text.removeEmptyParagraphsFrom("名称");
    EXPECT_EQ(text.bookmarkText("名称"), "旧");
    EXPECT_EQ(text.tableCount(), 4);

    // A page break before the bookmark, blank paragraphs after it.
    Document breakTemplate;
    breakTemplate.body.clear();
    Paragraph broken;
    docx::Run pageBreak;
    pageBreak.kind = docx::Run::Kind::PageBreak;
    broken.content.push_back(pageBreak);
    broken.content.push_back(BookmarkMark{true, 0, "分页处"});
    broken.content.push_back(BookmarkMark{false, 0, {}});
    breakTemplate.body = {marked("前文", 1, "前文"), broken, Paragraph{}, Paragraph{}};
    const std::string breakPath = (folder / "break.docx").string();
    docx::writeDocx(breakTemplate, breakPath);
    TemplateDocument pageBroken = office::openTemplate(breakPath);
    pageBroken.insertDocumentAt("分页处", fragment);
    pageBroken.removeEmptyParagraphsFrom("分页处");

    const struct {
        TemplateDocument& document;
        std::string name;
        std::string order;  // the body's blocks
    } cases[] = {{text, "text.docx", "PTTPTPTPPP"}, {pageBroken, "break.docx", "PPTP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = (folder / ("closed-" + c.name)).string();
        c.document.save(out);
        const auto dump = testdocx::readBack(out);
        ASSERT_TRUE(dump.ok);
        std::string order;
        for (const testdocx::Block& block : dump.body) order += block.kind;
        EXPECT_EQ(order, c.order);
    }
    const auto texts = testdocx::readBack((folder / "closed-text.docx").string());
    ASSERT_GE(texts.paragraphs.size(), 3u);
    EXPECT_EQ(texts.paragraphs[0], "封面");
    EXPECT_EQ(texts.paragraphs[1], "旧");  // after both pastes, its blank neighbour gone
    const auto breaks = testdocx::readBack((folder / "closed-break.docx").string());
    EXPECT_EQ(breaks.pageBreaks, 1);
    EXPECT_EQ(breaks.body[1].kind, 'P');  // the break, then the pasted table
}

// A pile's report is pasted with its tables packed: they are written back as
// they were pasted, edited like any table once addressed, and a table that
// holds a bookmark stays where the bookmark is looked for.
TEST_F(DocxTemplate, PastedTablesAreWrittenAsPastedAndEditableWhenAddressed) {
    Document fragment;
    fragment.body.clear();
    docx::Table pictured = grid(2, 2);
    docx::Run picture;
    picture.kind = docx::Run::Kind::Picture;
    picture.picture = fragment.addPicture(docx::pictureFromBytes(makeBmp(12, 9)));
    pictured.cell(2, 2).paragraphs.front().content.push_back(picture);
    fragment.body.push_back(pictured);
    Paragraph pageEnd;
    pageEnd.sectionEnd = docx::PageSetup{};
    fragment.body.push_back(pageEnd);
    docx::Table marked = grid(1, 2);
    marked.cell(1, 2).paragraphs.front().content.push_back(BookmarkMark{true, 0, "页内"});
    marked.cell(1, 2).paragraphs.front().content.push_back(BookmarkMark{false, 0, {}});
    fragment.body.push_back(marked);
    fragment.body.push_back(Paragraph{});

    TemplateDocument t = open();
    t.insertDocumentAt("粘贴处", fragment);
    t.insertDocumentAt("粘贴处", fragment);
    // Pasted before the template's three tables: tables 1..4 are pasted.
    EXPECT_EQ(t.tableCount(), 6);
    EXPECT_EQ(t.bookmarkCell("页内")->table, 2);
    // Written as the parsed tables would write themselves.
    const std::string asPasted = (folder / "as-pasted.docx").string();
    t.save(asPasted);
    const std::string main = member(asPasted, "word/document.xml");
    EXPECT_EQ(main, xml::serialize(*xml::parse(main)));

    t.setTableSectionMargins(1, 30, std::nullopt, 31);  // the page the pasted table ends
    EXPECT_EQ(t.tableSectionMargins(1)[2], 31);
    EXPECT_EQ(t.cellText(3, 1, 2), "1.2");
    t.setCellText(3, 2, 1, "改");
    const std::string edited = (folder / "edited.docx").string();
    t.save(edited);
    EXPECT_EQ(t.bytes(), testfiles::readBytes(edited));  // in memory as on disk
    const auto dump = testdocx::readBack(edited);
    ASSERT_TRUE(dump.ok);
    ASSERT_EQ(dump.tables.size(), 6u);
    EXPECT_EQ(dump.pictures, 2);
    for (const testdocx::Image& image : dump.images) EXPECT_TRUE(image.resolves);
    const auto& table = dump.tables.at(2);
    EXPECT_EQ(table.cells[1][0].text, "改");
    EXPECT_EQ(table.cells[1][1].text, "2.2");
}

// A pasted report's blocks wait packed on disk: its section ends are still
// counted, their margins read and changed, a new page started after its
// last paragraph, and every block written back as the parsed one would be.
TEST_F(DocxTemplate, PastedSectionEndsAreCountedAndEditedWhilePacked) {
    Document fragment;
    fragment.body.clear();
    for (int page = 0; page < 2; ++page) {
        fragment.body.push_back(grid(2, 2));
        Paragraph pageEnd;
        pageEnd.appendText("页尾", {});
        pageEnd.sectionEnd = docx::PageSetup{};
        fragment.body.push_back(pageEnd);
    }
    Paragraph last;
    last.appendText("末段", {});
    fragment.body.push_back(last);

    TemplateDocument t = open();
    const int sections = t.sectionCount();
    t.insertDocumentAt("粘贴处", fragment);
    t.startPageAt("粘贴处");  // ends the section at the pasted "末段"
    t.insertDocumentAt("粘贴处", fragment);
    ASSERT_EQ(t.sectionCount(), sections + 5);
    t.setSectionMargins(2, 40, 2000, 41);
    t.setTableSectionMargins(3, 50, std::nullopt, 51);  // the second paste's first page
    EXPECT_EQ(t.sectionMargins(2), (std::array<int, 3>{40, 2000, 41}));
    EXPECT_EQ(t.tableSectionMargins(3)[0], 50);
    EXPECT_EQ(t.sectionMargins(1), t.sectionMargins(3));  // untouched ends as pasted

    const std::string out = (folder / "sections.docx").string();
    t.save(out);
    const std::string main = member(out, "word/document.xml");
    EXPECT_EQ(main, xml::serialize(*xml::parse(main)));
    const auto reopened = xml::parse(main);
    std::vector<const xml::Node*> ends;
    const xml::Node* body = reopened->child("w:body");
    for (const auto& block : body->children)
        if (const xml::Node* properties = block->child("w:pPr"))
            if (const xml::Node* section = properties->child("w:sectPr")) ends.push_back(section);
    ASSERT_EQ(ends.size(), static_cast<size_t>(sections + 4));
    EXPECT_EQ(*ends[1]->child("w:pgMar")->attribute("w:bottom"), "40");
    EXPECT_EQ(*ends[1]->child("w:pgMar")->attribute("w:left"), "2000");
    EXPECT_EQ(*ends[3]->child("w:pgMar")->attribute("w:bottom"), "50");
    EXPECT_EQ(ends[2]->parent->parent->allText(), "末段");
    const auto dump = testdocx::readBack(out);
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.sections, sections + 5);
    EXPECT_EQ(dump.tables.size(), 6u);
}

TEST_F(DocxTemplate, CopiedRangesAddTablesInOrderWithoutBookmarks) {
    TemplateDocument t = open();
    const size_t bookmarks = t.bookmarkNames().size();
    t.setCellText(2, 1, 1, "第一页");
    t.copyBookmarkedPage("复制页", "添加页", 1);
    t.setCellText(3, 1, 1, "第二页");
    t.copyBookmarkedPage("复制页", "添加页", 1);
    EXPECT_EQ(t.tableCount(), 4);
    EXPECT_EQ(t.cellText(3, 1, 1), "第二页");
    EXPECT_EQ(t.cellText(4, 1, 1), "第一页");  // copied from table 2 as it stood then
    EXPECT_EQ(t.bookmarkNames().size(), bookmarks);

    // Copies going in inside the range add one page each, never the copies
    // made before them.
    for (const int copies : {0, 1, 4}) {
        TemplateDocument inside = open();
        inside.copyBookmarkedPage("复制页", "页末", copies);
        EXPECT_EQ(inside.tableCount(), 2 + copies);
    }
}

// A template as an office suite writes it back: a bookmark as a start never
// ended beside a start and its end, a range as an empty bookmark where it
// starts and marks of its name where it ends, empty runs in empty
// paragraphs, a page break moved into the paragraph before the heading it
// preceded, a section end moved into the range's last paragraph, a heading
// kept with the next by the style it is based on, and a header referenced
// by the section.
TEST_F(DocxTemplate, TemplatesSavedBackByAnOfficeSuiteAreReadAsTheyShow) {
    const std::string empty = "<w:r><w:rPr/></w:r>";
    const std::string pageBreak = "<w:r><w:br w:type=\"page\"/></w:r>";
    const auto mark = [](bool start, int id, std::string_view name = {}) {
        return std::string(start ? "<w:bookmarkStart" : "<w:bookmarkEnd") + " w:id=\"" +
               std::to_string(id) + "\"" +
               (start ? " w:name=\"" + std::string(name) + "\"" : std::string()) + "/>";
    };
    const auto text = [](std::string_view t) {
        return "<w:r><w:t>" + std::string(t) + "</w:t></w:r>";
    };
    const auto styled = [](std::string_view style, const std::string& content) {
        return "<w:p><w:pPr><w:pStyle w:val=\"" + std::string(style) + "\"/></w:pPr>" + content +
               "</w:p>";
    };
    const std::string body =
        "<w:p>" + empty + mark(true, 0, "名称") + mark(true, 1, "名称") + mark(false, 1) +
        "</w:p>" + "<w:p>" + text("封面") + pageBreak + "</w:p>" +
        styled("Heading2", mark(true, 2, "复制页") + mark(false, 2) + text("列表页")) +
        "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:p>" + text("格") +
        "</w:p></w:tc></w:tr></w:tbl>" + "<w:p><w:pPr><w:sectPr/></w:pPr>" + empty +
        mark(true, 3, "复制页") + mark(true, 4, "添加页") + mark(true, 5, "复制页") +
        mark(true, 6, "添加页") + mark(false, 5) + mark(false, 6) + "</w:p>" +
        styled("Heading1", text("各桩")) + "<w:p>" + pageBreak + mark(true, 7, "粘贴处") +
        mark(true, 8, "粘贴处") + mark(false, 8) + "</w:p>" + "<w:p>" + empty + "</w:p>" +
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"
        "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    const std::string main =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<w:body>" +
        body + "</w:body></w:document>";
    const std::string styles =
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:style w:type=\"paragraph\" w:styleId=\"Base\"><w:pPr><w:keepNext/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:basedOn w:val=\"Base\"/>"
        "</w:style><w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:basedOn "
        "w:val=\"Base\"/><w:pPr><w:keepNext w:val=\"false\"/></w:pPr></w:style></w:styles>";
    TemplateDocument t =
        TemplateDocument::fromMembers({{"word/document.xml", main}, {"word/styles.xml", styles}});

    t.setBookmarkText("名称", "新");
    EXPECT_EQ(t.bookmarkText("名称"), "新");
    t.copyBookmarkedPage("复制页", "添加页", 2);
    EXPECT_EQ(t.tableCount(), 3);
    EXPECT_EQ(t.sectionCount(), 2);  // the copies in the page's section
    EXPECT_EQ(t.cellText(3, 1, 1), "格");
    Document fragment;  // two sections
    fragment.body.clear();
    Paragraph first;
    first.appendText("第一节", {});
    first.sectionEnd = docx::PageSetup{};
    fragment.body.push_back(first);
    fragment.body.push_back(grid(1, 1));
    fragment.body.push_back(Paragraph{});
    t.insertDocumentAt("粘贴处", fragment);
    t.removeEmptyParagraphsFrom("粘贴处");

    const auto saved = xml::parse(member(
        [&] {
            const std::string out = (folder / "saved-back.docx").string();
            t.save(out);
            return out;
        }(),
        "word/document.xml"));
    const xml::Node& savedBody = *saved->child("w:body");
    // The copies (each from a new page), the heading taking the typed break
    // (no paragraph of a break alone under it), the pasted section showing
    // the header, no blank paragraph after the paste.
    std::string blocks;
    int bookmarks = 0, pageBreaksBefore = 0, headers = 0;
    for (const auto& block : savedBody.children) {
        std::string kind = block->name == "w:tbl" ? "T" : block->name == "w:p" ? "P" : "S";
        if (block->name == "w:p" && block->allText().empty()) kind = "e";
        blocks += kind;
    }
    saved->forEachElement([&](xml::Node& node) {
        if (node.name == "w:bookmarkStart" && *node.attribute("w:name") == "名称") ++bookmarks;
        if (node.name == "w:pageBreakBefore") {
            ++pageBreaksBefore;
            EXPECT_TRUE(node.parent->parent->allText() == "列表页" ||
                        node.parent->parent->allText() == "各桩")
                << node.parent->parent->allText();
        }
        if (node.name == "w:headerReference") ++headers;
    });
    EXPECT_EQ(blocks,
              "PPPTPTePTee"
              "PPTeS");
    EXPECT_EQ(bookmarks, 2);  // both starts kept with the text between them
    EXPECT_EQ(pageBreaksBefore, 3);
    EXPECT_EQ(headers, 2);  // the pasted section's and the template's
}

TEST_F(DocxTemplate, RowsGoAboveAndBelowAndAreDeleted) {
    TemplateDocument t = open();
    const auto at = t.bookmarkCell("行");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->table, 1);
    EXPECT_EQ(at->row, 2);
    EXPECT_EQ(at->column, 1);
    t.insertRowsAbove(1, 2, 2);
    EXPECT_EQ(t.rowCount(1), 5);
    EXPECT_EQ(t.cellText(1, 2, 1), "");
    EXPECT_EQ(t.cellText(1, 4, 2), "2.2");
    EXPECT_EQ(t.bookmarkCell("行")->row, 4);  // the copies carry no bookmark
    t.insertRowsBelow(1, 5, 1);
    t.setCellText(1, 6, 3, "末\n行");
    EXPECT_EQ(t.cellText(1, 6, 3), "末\n行");
    t.deleteRow(1, 1);
    EXPECT_EQ(t.rowCount(1), 5);
    EXPECT_EQ(t.cellText(1, 3, 1), "2.1");
    EXPECT_THROW(t.deleteRow(1, 9), docx::TemplateMismatch);
    EXPECT_THROW(t.cellText(7, 1, 1), docx::TemplateMismatch);
}

TEST_F(DocxTemplate, MergesFormWholeCellsAsAWordProcessorReadsThem) {
    TemplateDocument t = open();
    t.merge(1, 1, 2, 1, 3);  // horizontal: row 1 keeps two cells
    EXPECT_EQ(t.cellCount(1, 1), 2);
    EXPECT_EQ(t.cellSpan(1, 1, 2), 2);
    EXPECT_EQ(t.cellText(1, 1, 2), "1.2\n1.3");
    EXPECT_THROW(t.merge(1, 1, 1, 2, 2), docx::TemplateMismatch);  // would split the wide cell
    EXPECT_EQ(t.cellCount(1, 2), 3);                               // and changed nothing
    t.merge(1, 2, 3, 3, 3);  // vertical: the rows keep three cells
    EXPECT_EQ(t.cellCount(1, 3), 3);
    EXPECT_EQ(t.cellText(1, 2, 3), "2.3\n3.3");
    t.setTableSectionMargins(1, 23, std::nullopt, 23);
    EXPECT_EQ(t.tableSectionMargins(1)[0], 23);
    t.updateTablesOfContents();
    const std::string out = (folder / "merged.docx").string();
    t.save(out);
    EXPECT_NE(member(out, "word/settings.xml").find("<w:updateFields w:val=\"true\"/>"),
              std::string::npos);

    const auto dump = testdocx::readBack(out);
    ASSERT_TRUE(dump.ok);
    const auto& table = dump.tables.at(0);
    ASSERT_EQ(table.rows, 3);
    EXPECT_EQ(table.cells[0][1].element, table.cells[0][2].element);
    EXPECT_EQ(table.cells[1][2].element, table.cells[2][2].element);
    EXPECT_NE(table.cells[1][1].element, table.cells[1][2].element);
    EXPECT_EQ(table.cells[1][2].text, "2.3|3.3");
}

// Rows set aside between edits (as a multi-pile run does after each pile)
// are found, read, edited, merged and deleted as before, their bookmarks
// still found, and the package is the one written without setting aside.
TEST_F(DocxTemplate, RowsSetAsideAreEditedAsRowsKeptInTheTree) {
    const auto edit = [](TemplateDocument& t, bool setAside) {
        const auto step = [&] {
            if (setAside) t.setAsideTableRows();
        };
        t.insertRowsBelow(1, 3, 2);
        t.setCellText(1, 4, 1, "第一桩");
        step();
        EXPECT_EQ(t.cellText(1, 4, 1), "第一桩");
        EXPECT_EQ(t.bookmarkCell("行")->row, 2);
        t.insertRowsAbove(1, 2, 1);
        t.setCellText(1, 6, 3, "第二桩");
        step();
        t.merge(1, 5, 1, 6, 1);
        t.merge(1, 1, 2, 1, 3);
        step();
        t.deleteRow(1, 3);
        t.setCellText(2, 2, 2, "列表");
        step();
        EXPECT_EQ(t.rowCount(1), 5);
        EXPECT_EQ(t.cellText(1, 1, 2), "1.2\n1.3");
        EXPECT_EQ(t.cellText(1, 4, 1), "第一桩");
        t.copyBookmarkedPage("复制页", "添加页", 1);
        EXPECT_EQ(t.cellText(3, 2, 2), "列表");
    };
    TemplateDocument kept = open();
    edit(kept, false);
    TemplateDocument setAside = open();
    edit(setAside, true);
    EXPECT_EQ(setAside.bytes(), kept.bytes());
}

// A table set in a smaller font: every run and paragraph mark takes the
// size, written where the schema orders it (a word processor may refuse a
// size after a run's language), and the table is measured in it.
TEST_F(DocxTemplate, TableFontSizesGoWhereTheSchemaPutsThem) {
    const std::string main =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc>"
        "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Times New Roman\"/><w:lang w:val=\"en-US\"/>"
        "</w:rPr><w:t>2024</w:t></w:r><w:r><w:t>年</w:t></w:r>"
        "<w:r><w:rPr><w:szCs w:val=\"24\"/><w:lang "
        "w:val=\"en-US\"/></w:rPr><w:t>B</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:p>"
        "</w:tc></w:tr></w:tbl><w:p/></w:body></w:document>";
    TemplateDocument t = TemplateDocument::fromMembers({{"word/document.xml", main}});
    t.setTableFontSize(1, 18);
    const std::string saved = (folder / "sized.docx").string();
    t.save(saved);
    const std::string part = member(saved, "word/document.xml");
    const std::string size = "<w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/>";
    for (const std::string& expected :
         {"<w:r><w:rPr><w:rFonts w:ascii=\"Times New Roman\"/>" + size +
              "<w:lang w:val=\"en-US\"/></w:rPr><w:t>2024",
          "<w:r><w:rPr>" + size + "</w:rPr><w:t>年",
          "<w:r><w:rPr>" + size + "<w:lang w:val=\"en-US\"/></w:rPr><w:t>B",
          "<w:pPr><w:rPr>" + size + "</w:rPr></w:pPr><w:r>",
          "<w:pPr><w:jc w:val=\"center\"/><w:rPr>" + size + "</w:rPr></w:pPr>"})
        EXPECT_NE(part.find(expected), std::string::npos) << expected << "\n" << part;
    const docx::Table outline = t.tableOutline(1);
    for (const docx::Paragraph& paragraph : outline.rows[0].cells[0].paragraphs) {
        EXPECT_EQ(paragraph.markFormat.halfPoints, 18);
        for (const docx::Inline& item : paragraph.content)
            EXPECT_EQ(std::get<docx::Run>(item).format.halfPoints, 18);
    }
}

// The header and footer a section shows, its own or the one before's, and
// the room they take at their styles' sizes and spacing.
TEST_F(DocxTemplate, TheRoomOfTheHeaderAndFooterASectionShows) {
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const auto section = [](bool references) {
        return std::string("<w:sectPr>") +
               (references ? "<w:headerReference w:type=\"default\" r:id=\"rIdH\"/>"
                             "<w:footerReference w:type=\"default\" r:id=\"rIdF\"/>"
                             "<w:headerReference w:type=\"first\" r:id=\"rIdNone\"/>"
                           : "") +
               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    };
    const auto main = [&](bool references) {
        return "<w:document " + w +
               " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<w:body><w:p><w:pPr>" +
               section(references) +
               "</w:pPr></w:p><w:p><w:bookmarkStart w:id=\"0\" w:name=\"此处\"/>"
               "<w:bookmarkEnd w:id=\"0\"/></w:p>" +
               section(false) + "</w:body></w:document>";
    };
    // 11.5 pt and 1 mm after by the default style; the header's lines, two
    // in one paragraph and an empty one, the footer a picture 1 inch high.
    const std::string styles =
        "<w:styles " + w +
        "><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"21\"/></w:rPr></w:rPrDefault>"
        "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
        "<w:pPr><w:spacing w:after=\"57\"/></w:pPr><w:rPr><w:sz w:val=\"23\"/></w:rPr></w:style>"
        "</w:styles>";
    const std::string header = "<w:hdr " + w +
                               "><w:p><w:r><w:t>页眉</w:t><w:br/><w:t>第二行</w:t></w:r></w:p>"
                               "<w:p/></w:hdr>";
    const std::string footer =
        "<w:ftr " + w +
        " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"914400\" cy=\"914400\"/>"
        "</wp:inline></w:drawing></w:r></w:p></w:ftr>";
    const std::string relationships =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdH\" Type=\"header\" Target=\"header1.xml\"/>"
        "<Relationship Id=\"rIdF\" Type=\"footer\" Target=\"/word/footer1.xml\"/>"
        "</Relationships>";
    const auto room = [&](bool references) {
        return TemplateDocument::fromMembers({{"word/document.xml", main(references)},
                                              {"word/styles.xml", styles},
                                              {"word/_rels/document.xml.rels", relationships},
                                              {"word/header1.xml", header},
                                              {"word/footer1.xml", footer}})
            .headerFooterRoom("此处");
    };
    const docx::HeaderFooterRoom shown = room(true);
    // Three lines of 11.5 pt (set at least 1.2 times their size apart, as
    // the office suites do) and twice the space after; not much more.
    const int lines = 3 * 23 * 12, after = 2 * 57;
    EXPECT_GE(shown.header, lines + after);
    EXPECT_LE(shown.header, lines * 3 / 2 + after);
    EXPECT_GE(shown.footer, 1440 + 57);
    EXPECT_LE(shown.footer, 1440 + 57 + 23 * 15);
    const docx::HeaderFooterRoom none = room(false);
    EXPECT_EQ(none.header, 0);
    EXPECT_EQ(none.footer, 0);
}

TEST_F(DocxTemplate, AMainPartThatIsNoDocumentIsRefused) {
    const std::string bad = (folder / "bad.docx").string();
    const std::string bytes = docx::zipPackage({{"word/document.xml", "<w:document><w:body>"}});
    const PendingWrite write{bad, bytes, msg::kDocxWriteFailed};
    writeFilesAtomically({&write, 1});
    try {
        office::openTemplate(bad);
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_EQ(error.what(), std::string(msg::kTemplateUnreadable));
    }
}

}  // namespace
