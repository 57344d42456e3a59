#pragma once
// The pieces the report templates are built from: a main part assembled
// block by block (bookmarks, headings, tables, a table of contents, page
// and section breaks) and the package around it. Everything is written in
// a fixed order, so a template is the same bytes on every run.
#include <string>
#include <string_view>
#include <vector>

#include "platform/docx_package.h"
#include "platform/xml_text.h"

namespace templates {

inline constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
inline constexpr std::string_view kRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A4 portrait, margins 2.54 cm top and bottom, 3.17 cm left and right.
inline constexpr std::string_view kSection =
    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" "
    "w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"
    "</w:sectPr>";
inline constexpr int kTextWidth = 11906 - 2 * 1800;

// How a table is laid out beyond its cells: its first `headRows` rows
// repeat at the top of every page the table continues on, and its cells may
// be single spaced in a font of `halfPoints` (0: the document's), so that
// many rows of several lines fit one page.
struct TableLook {
    size_t headRows = 0;
    bool singleSpaced = false;
    int halfPoints = 0;
};

// Builds a main part; bookmark ids count from 0 in document order.
class Body {
public:
    std::string text(std::string_view text) const {
        return "<w:r><w:t xml:space=\"preserve\">" + docx::xmlText(text) + "</w:t></w:r>";
    }
    std::string bookmark(std::string_view name, std::string_view placeholder = {}) {
        const std::string id = std::to_string(m_nextId++);
        return "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + docx::xmlText(name) + "\"/>" +
               (placeholder.empty() ? std::string() : text(placeholder)) +
               "<w:bookmarkEnd w:id=\"" + id + "\"/>";
    }
    // A bookmark over several blocks: its start here, its end by id later.
    std::string bookmarkStart(std::string_view name, int& id) {
        id = m_nextId++;
        return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" +
               docx::xmlText(name) + "\"/>";
    }
    std::string bookmarkEnd(int id) const {
        return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>";
    }
    void paragraph(const std::string& content, std::string_view style = {}, bool centred = false) {
        m_xml += "<w:p>";
        if (!style.empty() || centred || m_pageBreakBefore) {
            m_xml += "<w:pPr>";
            if (!style.empty()) m_xml += "<w:pStyle w:val=\"" + std::string(style) + "\"/>";
            if (m_pageBreakBefore) m_xml += "<w:pageBreakBefore/>";
            if (centred) m_xml += "<w:jc w:val=\"center\"/>";
            m_xml += "</w:pPr>";
        }
        m_pageBreakBefore = false;
        m_xml += content + "</w:p>";
    }
    // A paragraph that starts a page: copies of a page that begin with it
    // need no break after them, which would stand alone on a blank page
    // when the page above is full.
    void paragraphOnNewPage(const std::string& content, std::string_view style) {
        pageBreak();
        paragraph(content, style);
    }
    // The next paragraph starts a page. A paragraph holding the break would
    // leave the empty line after its break alone on a page when the page
    // above it is full (and a heading kept with a page-tall table below
    // would not follow that line onto its page).
    void pageBreak() { m_pageBreakBefore = true; }
    void sectionBreak() { m_xml += "<w:p><w:pPr>" + std::string(kSection) + "</w:pPr></w:p>"; }
    // A table of contents field, to be filled by the word processor.
    void contents() {
        m_xml +=
            "<w:p><w:r><w:fldChar w:fldCharType=\"begin\" w:dirty=\"true\"/></w:r><w:r>"
            "<w:instrText xml:space=\"preserve\"> TOC \\o \"1-2\" \\h \\z \\u </w:instrText></w:r>"
            "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
            text("（目录在打开文档时更新）") +
            "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    }
    // The cover (project name, title, client, testing unit and the report
    // date at the bookmark `dateBookmark`) and the contents page.
    void coverWithContents(std::string_view dateBookmark) {
        paragraph(bookmark("工程名称1"), "Title");
        paragraph(text("基桩超声波透射法检测报告"), "Title");
        paragraph(text("委托单位：") + bookmark("委托单位1"), {}, true);
        paragraph(text("检测单位：") + bookmark("检测单位1"), {}, true);
        paragraph(text("报告日期：") + bookmark(dateBookmark), {}, true);
        pageBreak();
        paragraph(text("目  录"), {}, true);
        contents();
        pageBreak();
    }
    // A table of single cells `widths` wide (twips); each row lists the
    // cells' contents (run markup).
    void table(const std::vector<int>& widths, const std::vector<std::vector<std::string>>& rows,
               TableLook look = {}) {
        m_xml +=
            "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/>"
            "<w:tblBorders>";
        for (std::string_view side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            m_xml += "<w:" + std::string(side) +
                     " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
        m_xml += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
        for (int width : widths) m_xml += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
        m_xml += "</w:tblGrid>";
        const std::string spacing =
            look.singleSpaced ? "<w:spacing w:line=\"240\" w:lineRule=\"auto\"/>" : "";
        // The font goes on the paragraph mark too: a text written into an
        // empty cell takes the mark's.
        const std::string size = std::to_string(look.halfPoints);
        const std::string font =
            look.halfPoints
                ? "<w:rPr><w:sz w:val=\"" + size + "\"/><w:szCs w:val=\"" + size + "\"/></w:rPr>"
                : "";
        const auto sized = [&](std::string content) {
            constexpr std::string_view run = "<w:r>";
            if (font.empty()) return content;
            for (size_t at = content.find(run); at != std::string::npos;
                 at = content.find(run, at + run.size() + font.size()))
                content.insert(at + run.size(), font);
            return content;
        };
        for (size_t r = 0; r < rows.size(); ++r) {
            // Rows never break across pages: LibreOffice misplaces the
            // vertically merged cells of a table continued on the next page
            // when its rows may break (a pile's last section row stood
            // outside the pile's merged cells).
            m_xml += "<w:tr><w:trPr><w:cantSplit/><w:trHeight w:val=\"454\"/>" +
                     std::string(r < look.headRows ? "<w:tblHeader/>" : "") + "</w:trPr>";
            for (size_t c = 0; c < widths.size(); ++c) {
                m_xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(widths[c]) +
                         "\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
                         "<w:p><w:pPr>" +
                         spacing + "<w:jc w:val=\"center\"/>" + font + "</w:pPr>" +
                         (c < rows[r].size() ? sized(rows[r][c]) : std::string()) + "</w:p></w:tc>";
            }
            m_xml += "</w:tr>";
        }
        m_xml += "</w:tbl>";
    }

    std::string part() const {
        return std::string(kDeclaration) +
               "<w:document "
               "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
               "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
               "wordprocessingDrawing\" "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
               "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<w:body>" +
               m_xml + "<w:p/>" + std::string(kSection) + "</w:body></w:document>";
    }

private:
    std::string m_xml;
    int m_nextId = 0;
    bool m_pageBreakBefore = false;  // for the next paragraph
};

// The template's package: content types, relationships, styles, settings.
std::vector<docx::PackageMember> package(const Body& body);

}  // namespace templates
