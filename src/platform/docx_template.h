#pragma once
// A report template (.docx) opened for filling, as the multi-pile reports
// fill theirs: texts at bookmarks, generated documents pasted at a
// bookmark (their pictures, relationships and drawing ids renumbered), a
// bookmarked range copied, tables addressed by their place in the body with
// rows inserted, deleted and cells merged, the page setup of the section
// holding a table, and the tables of contents flagged for update.
//
// Tables are counted as a word processor counts them: the top-level tables
// of the body in document order, from 1. Rows and cells count from 1 too;
// cell c of a row is its c-th cell element (a horizontal merge renumbers
// the cells right of it, a vertical merge keeps every row's numbering).
// Failures of the template itself throw FileError with the template texts;
// a template that lacks what an operation addresses (a bookmark, a table,
// row or cell, cells a merge forms whole) throws TemplateMismatch.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/docx_document.h"
#include "platform/docx_package.h"
#include "platform/file_error.h"
#include "platform/xml_tree.h"

namespace docx {

// What the template lacks, in the text the user is shown: a fault of the
// template, never of the data filled into it.
class TemplateMismatch : public FileError {
public:
    using FileError::FileError;
};

struct Picture;
class ZipWriter;

struct CellAddress {
    int table = 0;  // 1-based, top-level tables in body order
    int row = 0;
    int column = 0;
};

// The room (twips) a header and a footer take on a page: their distance
// from the paper's edge not counted; and the page they stand on (its paper,
// margins and the header's and footer's distances from the paper's edge),
// none where the pages keep the report's own A4 page.
struct HeaderFooterRoom {
    int header = 0;
    int footer = 0;
    std::optional<PageSetup> page;
};

class TemplateDocument {
public:
    // The package from its members (office/template_report.h reads them
    // from a file). Throws FileError(msg::kTemplateUnreadable) when the main
    // part is missing or is not a word-processing body.
    static TemplateDocument fromMembers(std::vector<PackageMember> members);

    TemplateDocument(TemplateDocument&&) noexcept;
    TemplateDocument& operator=(TemplateDocument&&) noexcept;
    ~TemplateDocument();

    // Writes the package through a temporary that replaces `path` only
    // when whole. Throws FileError(msg::kDocxWriteFailed).
    void save(const std::string& path) const;
    std::string bytes() const;

    bool hasBookmark(std::string_view name) const;
    std::vector<std::string> bookmarkNames() const;
    // Replaces what lies between the bookmark's start and end (in one
    // paragraph) with `text` in the font of the first run replaced (or of
    // the run before, or of the paragraph mark). Throws
    // TemplateMismatch(msg::kTemplateBookmarkMissing) when there is no such
    // bookmark.
    void setBookmarkText(std::string_view name, std::string_view text);
    // The text between the bookmark's start and end.
    std::string bookmarkText(std::string_view name) const;

    // Inserts the body of `fragment` (its blocks, pictures and section
    // breaks; a last empty paragraph is left out) before the block that
    // holds the bookmark, so that successive pastes follow one another.
    // What shows before the bookmark in its paragraph becomes a paragraph
    // of its own before the pasted blocks.
    void insertDocumentAt(std::string_view bookmark, const Document& fragment);
    // Starts a new page at the block holding the bookmark: the section that
    // governs it is split there, the part before keeping its properties.
    // The paragraph before the block ends that part (a new empty one 1 pt
    // high when the block follows a table or a section end).
    void startPageAt(std::string_view bookmark);
    // Removes the empty paragraph holding the bookmark (one that shows text
    // or a break stays) and the empty ones after it up to the end of its
    // section; the section then ends with the paragraph before them (one
    // empty paragraph, made 1 pt high, stays where a table would otherwise
    // end the section).
    // A page filled to its foot is not followed by a page of blank lines.
    void removeEmptyParagraphsFrom(std::string_view bookmark);
    // Copies the page from the block holding the start of `source` to the
    // one holding its end (bookmarks of the copies dropped) and inserts
    // `copies` copies of it, as it stands before the first, before the
    // block holding `target`; each copy starts a page.
    void copyBookmarkedPage(std::string_view source, std::string_view target, int copies);

    int tableCount() const;
    int sectionCount() const;
    // Table, row and cell of the bookmark's start; nullopt when it is not in
    // a top-level table. Throws like setBookmarkText when it is missing.
    std::optional<CellAddress> bookmarkCell(std::string_view name) const;

    int rowCount(int table) const;
    int cellCount(int table, int row) const;
    // Grid columns covered by the cell (its span).
    int cellSpan(int table, int row, int column) const;
    std::string cellText(int table, int row, int column) const;
    // Replaces the cell's content, keeping its first paragraph's format and
    // first run's font; line ends start paragraphs.
    void setCellText(int table, int row, int column, std::string_view text);
    // New rows shaped as `row` (its cells and spans, empty, without
    // bookmarks, vertical merges or a head-row mark) above or below it.
    void insertRowsAbove(int table, int row, int count);
    void insertRowsBelow(int table, int row, int count);
    void deleteRow(int table, int row);
    // Merges the rectangle between the two cells into one cell; non-empty
    // contents are gathered in it.
    void merge(int table, int row1, int column1, int row2, int column2);
    // The table as cells over its grid columns (creation columns) with
    // their widths, texts and font sizes, for measuring what it holds.
    Table tableOutline(int table) const;
    // The widths (twips) of the table's grid columns.
    std::vector<int> columnWidths(int table) const;
    // New widths (twips) of the table's grid columns, every cell as wide as
    // the columns it spans, and the left and right padding of its cells.
    void setColumnWidths(int table, const std::vector<int>& widths, int cellPaddingTwips);
    // Every run and paragraph mark of the table in the font size
    // `halfPoints`.
    void setTableFontSize(int table, int halfPoints);
    // Rows first..last stay on one page (each kept with the next).
    void keepRowsTogether(int table, int first, int last);
    // An inline picture at the end of the cell's first paragraph, shrunk
    // (never enlarged) to the cell's width.
    void insertPicture(int table, int row, int column, const Picture& picture);

    // Bottom margin, left margin and footer distance (twips) of the section
    // that holds the table; an absent value is left as it is.
    void setTableSectionMargins(int table, std::optional<int> bottom, std::optional<int> left,
                                std::optional<int> footer);
    // Bottom, left and footer of the section holding the table.
    std::array<int, 3> tableSectionMargins(int table) const;
    // The margins of `page` for the section that holds the bookmark.
    void setSectionMarginsAt(std::string_view bookmark, const PageSetup& page);
    // The same for the document's section `section` (1-based, in order).
    void setSectionMargins(int section, std::optional<int> bottom, std::optional<int> left,
                           std::optional<int> footer);
    std::array<int, 3> sectionMargins(int section) const;

    // The header and the footer shown on the pages of the section holding
    // the bookmark (its own, or a section's before it that it follows): the
    // room their lines (at one and a half times their font size, wrapped
    // at the text width), spacing, inline pictures (with the descent of
    // their line's font under them) and tables take, an estimate that errs
    // on the side of room; 0 for one that none shows. With them the page
    // of that section.
    HeaderFooterRoom headerFooterRoom(std::string_view bookmark) const;

    // Sets the rows of the body's tables that hold no bookmark or field
    // aside into the spill file of the pasted blocks: the rows a long run
    // has filled are written back as they are, and unpacked when addressed
    // again.
    void setAsideTableRows();

    // Asks the word processor to rebuild tables of contents on opening and
    // marks their fields dirty.
    void updateTablesOfContents();

private:
    struct Parts;
    explicit TemplateDocument(std::unique_ptr<Parts> parts);
    void writeTo(ZipWriter& zip) const;

    std::unique_ptr<Parts> m_parts;
};

}  // namespace docx
