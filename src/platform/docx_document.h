#pragma once
// An in-memory word-processing document, written out as .docx (see
// docx_package.h). It holds what the program's reports need: paragraphs of
// runs (text, tabs, breaks, inline pictures) with their fonts, bookmarks,
// tables in their final layout (cell widths, column spans, vertical merges,
// row heights, borders), page setup per section and section breaks.
//
// A document built from nothing starts as a word processor's new document:
// one empty paragraph on an A4 page. Later work may fill the same model from
// a template file (its body, bookmarks, media and relationships), so nothing
// here assumes the document was made by this program.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/spill_file.h"

namespace docx {

inline constexpr int kTwipsPerPoint = 20;
inline constexpr long long kEmuPerTwip = 635;
// A word processor's default left and right padding inside a table cell.
inline constexpr int kCellPaddingTwips = 108;

enum class Alignment { Left, Center, Right, Justify };

// A run's font. Latin text takes `latinFont`, Chinese text `eastAsiaFont`.
struct RunFormat {
    std::string latinFont = "Times New Roman";
    std::string eastAsiaFont = "宋体";
    int halfPoints = 21;  // 10.5 pt
    bool bold = false;

    // As a word processor's font box takes a name: a Latin face sets the
    // Latin font only, a face named in Chinese sets both.
    void setFontName(std::string_view name);
    void setSizePoints(double points);
    bool operator==(const RunFormat&) const = default;
};

// An inline picture: a media part of the document and its size. Without an
// explicit extent it shows at its natural size, shrunk (never enlarged) to
// the width of the cell or the text column that holds it.
struct PictureRef {
    int media = -1;           // index into Document::media
    long long naturalCx = 0;  // EMU
    long long naturalCy = 0;
    long long extentCx = 0;  // EMU; 0: fitted as above
    long long extentCy = 0;
};

// The size (EMU) the picture shows at in a container `containerEmu` wide
// (0: any width): its extent, or its natural size shrunk (never enlarged)
// to that width.
std::pair<long long, long long> shownExtent(const PictureRef& picture, long long containerEmu);

struct Run {
    enum class Kind { Text, Tab, LineBreak, PageBreak, Picture };
    Kind kind = Kind::Text;
    std::string text;
    RunFormat format;
    PictureRef picture;
};

struct BookmarkMark {
    bool isStart = true;
    int id = 0;
    std::string name;  // on the start mark
};

using Inline = std::variant<Run, BookmarkMark>;

struct PageSetup {
    int widthTwips = 11906;  // A4 portrait
    int heightTwips = 16838;
    bool landscape = false;
    int marginTop = 1440;  // 2.54 cm
    int marginBottom = 1440;
    int marginLeft = 1800;  // 3.17 cm
    int marginRight = 1800;
    int headerDistance = 851;
    int footerDistance = 992;

    int textWidth() const { return widthTwips - marginLeft - marginRight; }
    bool operator==(const PageSetup&) const = default;
};

struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    // On the same page as the next paragraph; in a table, the row stays
    // with the next row.
    bool keepWithNext = false;
    // Starts a page; on a table's first paragraph, the table starts one.
    bool pageBreakBefore = false;
    // Lines each holding a whole-page picture: free of widow and orphan
    // control, whatever the styles of the document it is pasted into say,
    // so that its first line may follow a heading on its page. (Every
    // paragraph is spaced as its format says, singly unless it is a
    // hairline, whatever those styles say.)
    bool pictureLines = false;
    // An empty line 1 pt high (exactly, no space before or after, whatever
    // the styles say): it follows a page table that may fill its page to
    // the foot, where a line of usual height would be pushed onto a page
    // of its own.
    bool hairline = false;
    // Room above the first line (twips): a picture at the top of a table
    // cell keeps off the cell's top border, which it would otherwise paint
    // over.
    int spaceBeforeTwips = 0;
    // Room under the last line (twips): a picture at the foot of a cell
    // keeps off the cell's bottom border.
    int spaceAfterTwips = 0;
    bool operator==(const ParagraphFormat&) const = default;
};

struct Paragraph {
    ParagraphFormat format;
    RunFormat markFormat;  // the paragraph mark's font: the height of an empty line
    std::vector<Inline> content;
    // Set on the last paragraph of every section but the last: the page
    // setup of the section this paragraph ends.
    std::optional<PageSetup> sectionEnd;

    bool hasRuns() const;
    // Appends text in `format`: tabs become tab runs; line ends are the
    // caller's (see TableCell::setText and Cursor::typeText).
    void appendText(std::string_view text, const RunFormat& format);
};

enum class VerticalMerge { None, Restart, Continue };
enum class BorderStyle { None, Single, Double };

struct TableCell {
    std::vector<Paragraph> paragraphs;  // never empty
    int widthTwips = 0;
    // The row's columns as the row was created that this cell covers; a
    // horizontal merge joins them, widths never change them.
    int firstColumn = 0;
    int columnCount = 1;
    VerticalMerge verticalMerge = VerticalMerge::None;
    bool centreVertically = false;
    // Left and right padding of this cell alone (-1: as the table says).
    int paddingTwips = -1;

    // Replaces the content: each CR, LF or CR LF starts a new paragraph; the
    // paragraphs keep the first paragraph's format and mark font.
    void setText(std::string_view text);
    // A new empty paragraph at the end, formatted as the last one.
    void appendParagraph();
    // Text added to the last paragraph (line ends start paragraphs).
    void appendText(std::string_view text);
    void setAlignment(Alignment alignment);
    bool hasRuns() const;
    // Some text and no picture.
    bool holdsTextOnly() const;
};

struct TableRow {
    std::vector<TableCell> cells;
    int columnsAtCreation = 0;
    int minHeightTwips = 0;    // 0: as the content needs
    bool exactHeight = false;  // the height is fixed: taller content is cut
};

// A table addressed as a word processor addresses one: rows and cells count
// from 1; a horizontal merge renumbers the cells right of it, a vertical
// merge keeps every row's cell numbers (the numbering of later word
// processor versions). Operations on cells outside the table throw
// std::out_of_range; a merge that does not form a rectangle of whole cells
// throws std::logic_error.
struct Table {
    std::vector<TableRow> rows;
    Alignment alignment = Alignment::Center;
    BorderStyle insideBorders = BorderStyle::Single;
    BorderStyle outsideBorders = BorderStyle::Single;
    // Left and right padding inside every cell.
    int cellPaddingTwips = kCellPaddingTwips;
    // The first rows, repeated at the top of every page the table runs on.
    int headingRows = 0;

    int rowCount() const { return static_cast<int>(rows.size()); }
    // Appends `count` rows of `columns` cells `widthTwips` wide whose
    // paragraphs take `format` and `markFormat`; returns the first new row.
    int appendRows(int count, int columns, int widthTwips, const ParagraphFormat& format,
                   const RunFormat& markFormat);
    TableCell& cell(int row, int column);
    int cellCount(int row) const;
    // Merges the rectangle from cell (row1, column1) to cell (row2, column2)
    // into one cell: the cells of each row become one cell, rows below the
    // first continue it; non-empty contents are gathered in the first cell.
    void merge(int row1, int column1, int row2, int column2);
    // Width of the cell, with every row of its vertical merge.
    void setCellWidth(int row, int column, int widthTwips);
    void changeCellWidth(int row, int column, int deltaTwips);
    void setMinRowHeight(int row, int heightTwips);
    // Vertical alignment of every cell.
    void centreCellsVertically();
    // Rows first..last (1-based) stay on one page: each is kept with the next.
    void keepRowsTogether(int first, int last);

private:
    // Index of the vertical merge's rows (first, last) holding cell (row, column).
    std::pair<int, int> mergedRows(int row, int column) const;
    int cellIndexAt(int row, int firstColumn, int columnCount) const;
};

using Block = std::variant<Paragraph, Table>;

struct MediaPart {
    std::string name;  // file name inside the package's media folder
    std::string contentType;
    std::string bytes;
    // Set when the bytes wait in a spill file (`bytes` is empty then).
    std::shared_ptr<SpillFile> spill;
    SpillFile::Piece piece;
    // Set when the bytes were deflated ahead (deflateMember): the crc and
    // size of the file they hold.
    bool deflated = false;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};
// The part's bytes as stored, handed to `sink` from memory or read back
// from their spill file in pieces.
void forEachMediaPiece(const MediaPart& part, const std::function<void(std::string_view)>& sink);
std::string mediaBytes(const MediaPart& part);
// Moves the part's bytes from memory into `spill`.
void setAside(MediaPart& part, const std::shared_ptr<SpillFile>& spill);

struct Picture;

// The reference to a picture not yet registered: its natural size (its
// pixels at its resolution), no media part.
PictureRef pictureRef(const Picture& picture);

struct Document {
    // Never empty; ends with a paragraph, as a word processor's body does.
    std::vector<Block> body{Paragraph{}};
    PageSetup lastSection;
    std::vector<MediaPart> media;
    // Ask the word processor to update fields (tables of contents) on opening.
    bool updateFieldsOnOpen = false;
    // Keep tables that text flows around from breaking across pages (a
    // compatibility option of the word processor).
    bool doNotBreakWrappedTables = false;
    int nextBookmarkId = 0;

    // Registers the picture's PNG as a media part; the reference shows it
    // at its natural size (its pixels at its resolution).
    PictureRef addPicture(const Picture& picture);
    // Index in `body` of the top-level paragraph holding the start of the
    // bookmark, or nullopt.
    std::optional<size_t> findBookmark(std::string_view name) const;
};

}  // namespace docx
