#include "office/column_fit.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "office/text_width.h"

namespace office {
namespace {

// A Chinese date ("2024年09月11日") is one word: its characters stay with
// the numbers before them. These are the characters that do.
bool dateCharacter(std::string_view character) {
    return character == "年" || character == "月" || character == "日";
}

// What the word measured so far ends with, where that decides how the
// next character joins it.
enum class Tail { Other, Digit, Metres, DateCharacter };

// Room the longest unbreakable word of the cell needs, in twips. Chinese
// text breaks anywhere, but a column keeps two of its characters a line; a
// range of lengths ("2.00m-2.60m") may end a line after its dash.
int longestWord(const docx::TableCell& cell) {
    int longest = 0;
    for (const docx::Paragraph& paragraph : cell.paragraphs) {
        int word = 0;
        Tail tail = Tail::Other;
        const auto endWord = [&] {
            longest = std::max(longest, word);
            word = 0;
            tail = Tail::Other;
        };
        for (const docx::Inline& item : paragraph.content) {
            const auto* run = std::get_if<docx::Run>(&item);
            if (!run || run->kind != docx::Run::Kind::Text) {
                endWord();
                continue;
            }
            const int em = run->format.halfPoints * 10;  // font size in twips
            const int asianSpace = AsianLatinSpaceTwips(run->format.halfPoints);
            for (size_t i = 0; i < run->text.size();) {
                const auto c = static_cast<unsigned char>(run->text[i]);
                const size_t bytes = std::min(CharacterBytes(c), run->text.size() - i);
                const std::string_view character(run->text.data() + i, bytes);
                i += bytes;
                if (c == ' ') {
                    endWord();
                } else if (c >= 0x80) {
                    if (tail == Tail::Digit && dateCharacter(character)) {
                        word += asianSpace + em;
                        tail = Tail::DateCharacter;
                        if (character == "日") endWord();
                        continue;
                    }
                    endWord();
                    longest = std::max(longest, 2 * em);
                } else {
                    const bool digit = c >= '0' && c <= '9';
                    if (digit && tail == Tail::DateCharacter) word += asianSpace;
                    word += LatinAdvance(c) * em / 1000;
                    if (c == '-' && tail == Tail::Metres) {
                        endWord();
                        continue;
                    }
                    tail = digit                             ? Tail::Digit
                           : c == 'm' && tail == Tail::Digit ? Tail::Metres
                                                             : Tail::Other;
                }
            }
            // A run ends no word: "4.0" and "26" in two runs are one word.
        }
        endWord();
    }
    return longest;
}

// The cell of `row` that covers creation column `column`.
docx::TableCell* cellCovering(docx::TableRow& row, int column) {
    for (docx::TableCell& cell : row.cells)
        if (column >= cell.firstColumn && column < cell.firstColumn + cell.columnCount)
            return &cell;
    return nullptr;
}

}  // namespace

namespace {

struct Fit {
    std::vector<int> delta;  // per creation column, twips
    bool whole = false;      // every word fits
};

Fit planFit(const docx::Table& table, int textWidthTwips, int paddingTwips) {
    int columns = 0;
    for (const docx::TableRow& row : table.rows) columns = std::max(columns, row.columnsAtCreation);
    // A word processor still needs a little room beside the word.
    const int padding = 2 * paddingTwips + 3 * docx::kTwipsPerPoint;
    std::vector<int> width(static_cast<size_t>(columns), 0), need(width);
    for (const docx::TableRow& row : table.rows)
        for (const docx::TableCell& cell : row.cells) {
            if (cell.columnCount != 1 || cell.firstColumn >= columns) continue;
            const auto c = static_cast<size_t>(cell.firstColumn);
            width[c] = std::max(width[c], cell.widthTwips);
            need[c] = std::max(need[c], longestWord(cell) + padding);
        }
    int total = 0, deficit = 0, slack = 0;
    for (size_t c = 0; c < width.size(); ++c) {
        total += width[c];
        if (width[c] == 0) continue;
        deficit += std::max(0, need[c] - width[c]);
        slack += std::max(0, width[c] - need[c]);
    }
    Fit fit{std::vector<int>(width.size(), 0), true};
    if (deficit == 0) return fit;
    const int grown = std::clamp(textWidthTwips - total, 0, deficit);
    const int taken = std::min(slack, deficit - grown);
    fit.whole = grown + taken == deficit;
    for (size_t c = 0; c < width.size(); ++c) {
        if (width[c] == 0) continue;
        if (need[c] > width[c]) {
            // Every short column gets its share of what could be found.
            fit.delta[c] = static_cast<int>(static_cast<long long>(need[c] - width[c]) *
                                            (grown + taken) / deficit);
        } else if (slack > 0) {
            fit.delta[c] =
                -static_cast<int>(static_cast<long long>(width[c] - need[c]) * taken / slack);
        }
    }
    return fit;
}

// The narrow padding a crowded table falls back to (about 1.4 pt).
constexpr int kTightPaddingTwips = 28;

// The fit of the table, with the narrow padding where the usual one
// leaves a word cut; the padding is set in `table`.
Fit fitOf(docx::Table& table, int textWidthTwips) {
    Fit fit = planFit(table, textWidthTwips, table.cellPaddingTwips);
    if (!fit.whole && table.cellPaddingTwips > kTightPaddingTwips) {
        table.cellPaddingTwips = kTightPaddingTwips;
        fit = planFit(table, textWidthTwips, table.cellPaddingTwips);
    }
    return fit;
}

// The largest font size (half points) of the table's texts and marks.
int largestSize(const docx::Table& table) {
    int largest = 0;
    for (const docx::TableRow& row : table.rows)
        for (const docx::TableCell& cell : row.cells)
            for (const docx::Paragraph& paragraph : cell.paragraphs) {
                largest = std::max(largest, paragraph.markFormat.halfPoints);
                for (const docx::Inline& item : paragraph.content)
                    if (const auto* run = std::get_if<docx::Run>(&item))
                        largest = std::max(largest, run->format.halfPoints);
            }
    return largest;
}

void setSize(docx::Table& table, int halfPoints) {
    for (docx::TableRow& row : table.rows)
        for (docx::TableCell& cell : row.cells)
            for (docx::Paragraph& paragraph : cell.paragraphs) {
                paragraph.markFormat.halfPoints = halfPoints;
                for (docx::Inline& item : paragraph.content)
                    if (auto* run = std::get_if<docx::Run>(&item))
                        run->format.halfPoints = halfPoints;
            }
}

// The smallest size a crowded table is set in: 9 pt.
constexpr int kSmallestHalfPoints = 18;

}  // namespace

void FitTemplateColumns(docx::TemplateDocument& document, int table, int textWidthTwips) {
    docx::Table outline = document.tableOutline(table);
    Fit fit = fitOf(outline, textWidthTwips);
    // A table whose words do not fit the page's width even so is set
    // smaller, half a point at a time, rather than have them broken.
    const int size = largestSize(outline);
    int smaller = size;
    while (!fit.whole && smaller > kSmallestHalfPoints) {
        setSize(outline, --smaller);
        fit = fitOf(outline, textWidthTwips);
    }
    if (smaller < size) document.setTableFontSize(table, smaller);
    std::vector<int> widths = document.columnWidths(table);
    for (size_t c = 0; c < widths.size() && c < fit.delta.size(); ++c) widths[c] += fit.delta[c];
    document.setColumnWidths(table, widths, outline.cellPaddingTwips);
}

void FitColumnsToContent(docx::Table& table, int textWidthTwips) {
    const Fit fit = fitOf(table, textWidthTwips);
    for (docx::TableRow& row : table.rows)
        for (size_t c = 0; c < fit.delta.size(); ++c)
            if (fit.delta[c] != 0)
                if (docx::TableCell* cell = cellCovering(row, static_cast<int>(c)))
                    cell->widthTwips += fit.delta[c];
}

}  // namespace office
