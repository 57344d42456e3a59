/*
 * Turns a pile record into header texts and lays them out in the top rows of a report page's
 * table. Each print mode has a list of fields placed by grid column; since merging renumbers a
 * row's cells, positions are looked up by grid column just before they are used. The tube-map cell
 * follows, then the fixed type size, and fitting the texts comes last because it measures the
 * sizes set before. The height is measured separately, from the table as it then stands.
 */
#include "office/word_page_head.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "model/helpers.h"
#include "model/instrument_model.h"
#include "model/pile_header_record.h"
#include "model/standard_codes.h"
#include "office/text_width.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace office {
namespace {

using platform::formatC;

// One header field: caption and value joined, over grid columns first..last
// (1-based) of one row or of rows row..lastRow.
struct HeadCell {
    int row;
    int first;
    int last;
    std::string text;
};

// The cell of `row` that begins at grid column `column` (1-based), as the
// table numbers it now.
int cellAt(const docx::Table& table, int row, int column) {
    // firstColumn counts from 0, the column asked for and the result from 1: once columns 1..16
    // have become one cell, column 17 is found as cell 2.
    const auto& cells = table.rows.at(static_cast<size_t>(row - 1)).cells;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].firstColumn == column - 1) return static_cast<int>(i) + 1;
    // Also reached when the column lies inside a merged cell, so fields must not overlap and a
    // head cannot be written twice into the same rows.
    throw std::logic_error("no cell starts at that column");
}

void writeHeadCell(docx::Table& table, const HeadCell& cell) {
    const int first = cellAt(table, cell.row, cell.first);
    table.merge(cell.row, first, cell.row, cellAt(table, cell.row, cell.last));
    table.cell(cell.row, first).setText(cell.text);
}

// The tube-map cell over grid columns first..30 of rows 1..lastRow.
void writePictureCell(docx::Table& table, int first, int lastRow, const docx::PictureRef* picture) {
    // The two corners are looked up in their own rows, whose cells may be numbered differently: in
    // mode 1 column 26 is cell 3 of row 1, while column 30 is cell 8 of row 4.
    table.merge(1, cellAt(table, 1, first), lastRow, cellAt(table, lastRow, kPageTableColumns));
    if (!picture) return;
    docx::Paragraph& paragraph = table.cell(1, cellAt(table, 1, first)).paragraphs.front();
    docx::Run run;
    run.kind = docx::Run::Kind::Picture;
    run.format = paragraph.markFormat;
    run.picture = *picture;
    paragraph.content.emplace_back(std::move(run));
}

// The cell of row `row` (0-based) at grid column `column` (0-based)
// continues a vertical merge from the row above.
bool continues(const docx::Table& table, int row, int column) {
    for (const docx::TableCell& cell : table.rows[static_cast<size_t>(row)].cells)
        if (cell.firstColumn == column) return cell.verticalMerge == docx::VerticalMerge::Continue;
    return false;
}

std::string metres(float value) { return formatC("%3.2f", static_cast<double>(value)) + "m"; }
// The width of 4 pads short values on the left: 800 gives " 800mm", 1200 gives "1200mm".
std::string millimetres(float value) { return formatC("%4.0f", static_cast<double>(value)) + "mm"; }

// Cells of mode 0 in writing order: the first cells of all rows, then the
// second cells.
std::vector<HeadCell> generalCells(const WordHeadValues& v, bool tubeMap) {
    const std::string shortDate = DateWithoutTime(v.testDate);
    // With the map the fields stop at column 25, leaving 26..30 for the picture cell; this 25 must
    // agree with the 26 passed to writePictureCell.
    const int split = tubeMap ? 16 : 19;
    const int end = tubeMap ? 25 : 30;
    return {{1, 1, split, "工程名称：" + v.project},
            {2, 1, split, "检测单位：" + v.unit},
            {3, 1, split, "桩号：" + v.pile},
            {4, 1, split, "桩长：" + metres(v.pileLength)},
            {1, split + 1, end, "规范：" + v.standardCode},
            {2, split + 1, end, "仪器：" + v.instrument},
            {3, split + 1, end, "检测日期：" + shortDate},
            {4, split + 1, end, "桩径：" + millimetres(v.diameter)}};
}

// The lower rows share their edges: 9, 17 and 25 beside the map, 10, 20 and 30 without it, while
// row 1 splits at 13 or 16.
std::vector<HeadCell> railwayCells(const WordHeadValues& v, bool tubeMap) {
    const std::string shortDate = DateWithoutTime(v.testDate);
    const std::string length = formatC("桩长：%3.2fm", static_cast<double>(v.pileLength));
    // Column edges: row 1 two cells, rows 2-4 three.
    const int a = tubeMap ? 13 : 16, end = tubeMap ? 25 : 30;
    const int b1 = tubeMap ? 9 : 10, b2 = tubeMap ? 17 : 20;
    return {{1, 1, a, "工程名称：" + v.project},
            {2, 1, b1, "规范：" + v.standardCode},
            {3, 1, b1, length},
            {4, 1, b1, "完整性类别：" + v.integrity},
            {1, a + 1, end, "检测单位：" + v.unit},
            {2, b1 + 1, b2, "仪器：" + v.instrument},
            {3, b1 + 1, b2, "桩径：" + millimetres(v.diameter)},
            {4, b1 + 1, b2, "浇铸日期：" + DateWithoutTime(v.pourDate)},
            {2, b2 + 1, end, "桩号：" + v.pile},
            {3, b2 + 1, end, "强度等级：" + v.strength},
            {4, b2 + 1, end, "检测日期：" + shortDate}};
}

// Captions and values get cells of their own here, alternately 4 and 6 columns wide, up to column
// 30. The diameter is printed without padding and the test date as recorded, not shortened.
std::vector<HeadCell> highwayCells(const WordHeadValues& v) {
    return {{1, 1, 4, "基桩名称"},   {1, 5, 10, v.project},
            {1, 11, 14, "设计桩径"}, {1, 15, 20, formatC("%.fmm", static_cast<double>(v.diameter))},
            {1, 21, 24, "测试日期"}, {1, 25, 30, v.testDate}};
}

// Takes the record's own code text rather than the one looked up by index, so the standard does
// not depend on the index being within the list.
std::vector<HeadCell> provincialCells(const WordHeadValues& v) {
    return {{1, 1, 10, "工程名称：" + v.project},
            {1, 11, 20, "检测单位：" + v.unit},
            {1, 21, 30, "桩号：" + v.pile},
            {2, 1, 30, "检测日期：" + v.testDate},
            {3, 1, 15, "检测标准：" + v.recordStandardCode},
            {3, 16, 30, formatC("桩长：%.2fm", static_cast<double>(v.pileLength))}};
}

// The pouring date is printed as recorded, while the test date loses its time; railwayCells
// shortens both.
std::vector<HeadCell> transportCells(const WordHeadValues& v, bool tubeMap) {
    const int b1 = tubeMap ? 9 : 10, b2 = tubeMap ? 17 : 20, end = tubeMap ? 25 : 30;
    return {{1, 1, b1, "桩号：" + v.pile},
            {2, 1, b1, "桩顶标高：" + metres(v.topElevation)},
            {3, 1, b1, "灌注日期：" + v.pourDate},
            {1, b1 + 1, b2, "桩径：" + millimetres(v.diameter)},
            {2, b1 + 1, b2, "桩底标高：" + metres(v.bottomElevation)},
            {3, b1 + 1, b2, "检测日期：" + DateWithoutTime(v.testDate)},
            {1, b2 + 1, end, "设计强度：" + platform::asciiUpper(v.strength)},
            {2, b2 + 1, end, "桩长：" + metres(v.pileLength)},
            {3, b2 + 1, end, "检测标准：" + v.standardCode}};
}

}  // namespace

void UseRegularElevenPoints(docx::Table& table, int rows) {
    for (int r = 1; r <= rows; ++r)
        for (docx::TableCell& cell : table.rows.at(static_cast<size_t>(r - 1)).cells)
            for (docx::Paragraph& paragraph : cell.paragraphs) {
                // WordHeadTwips starts each line's height from the paragraph mark, so a mark left
                // larger than the runs would still keep the row high.
                paragraph.markFormat.setSizePoints(11.0);
                paragraph.markFormat.bold = false;
                for (docx::Inline& item : paragraph.content)
                    if (auto* run = std::get_if<docx::Run>(&item)) {
                        run->format.setSizePoints(11.0);
                        run->format.bold = false;
                    }
            }
}

void KeepHeadTextsOnOneLine(docx::Table& table, int rows) {
    constexpr int kSmallestHalfPoints = 16;
    for (int r = 1; r <= rows && r <= table.rowCount(); ++r)
        for (docx::TableCell& cell : table.rows[static_cast<size_t>(r - 1)].cells)
            for (docx::Paragraph& paragraph : cell.paragraphs) {
                // Text runs are joined and measured at the largest size among them, so a paragraph
                // of mixed sizes errs towards being shrunk.
                std::string text;
                int size = 0;
                for (const docx::Inline& item : paragraph.content)
                    if (const auto* run = std::get_if<docx::Run>(&item);
                        run && run->kind == docx::Run::Kind::Text) {
                        text += run->text;
                        size = std::max(size, run->format.halfPoints);
                    }
                // Goes down half a point at a time, from 22 (11 pt) to 21, 20 and so on, and stops
                // at 16 even if the text is still too wide. A paragraph without text has size 0
                // and is left alone.
                int fitted = size;
                while (fitted > kSmallestHalfPoints &&
                       TextWidthTwips(text, fitted) + kPageTextRoomTwips > cell.widthTwips)
                    --fitted;
                if (fitted == size) continue;
                paragraph.markFormat.halfPoints = fitted;
                for (docx::Inline& item : paragraph.content)
                    if (auto* run = std::get_if<docx::Run>(&item)) run->format.halfPoints = fitted;
            }
}

WordHeadValues WordHeadValuesOf(const PileHeaderRecord& header, std::string_view settingsModel) {
    WordHeadValues v;
    v.project = header.m_strSite;
    v.unit = header.m_strUnit;
    v.pile = header.m_strPileNo;
    v.testDate = header.m_strDate;
    // The index counts from 1, the table from 0: index 1 reads element 0. Outside the list the
    // code stays empty and its caption is printed alone.
    if (header.m_nStandard >= 1 && header.m_nStandard <= kStandardCount)
        v.standardCode = kStandardCodes[static_cast<size_t>(header.m_nStandard - 1)].codeText;
    v.recordStandardCode = GetStandardCode(header);
    v.instrument = PrintedInstrumentModel(header, settingsModel);
    v.pourDate = header.m_strPourDate;
    v.strength = header.m_strStrength;
    v.integrity = header.m_strIntegrity;
    v.pileLength = header.m_fPileLent;
    v.diameter = header.m_fDiameter;
    v.topElevation = header.m_fTopElevation;
    v.bottomElevation = header.m_fBottomElevation;
    return v;
}

// Each count must equal the highest row number in that mode's field list, because the picture
// cell, the type size and the fitting go by it.
int WordHeadRows(int printMode) {
    constexpr int kRows[] = {4, 4, 1, 3, 3};
    return printMode >= 0 && printMode <= 4 ? kRows[printMode] : 0;
}

WordHeadResult WriteWordPageHead(docx::Table& table, int printMode, const WordHeadValues& values,
                                 bool tubeMap, int sectionsPerPage,
                                 const docx::PictureRef* tubeMapPicture) {
    std::vector<HeadCell> cells;
    switch (printMode) {
        case 0:
            cells = generalCells(values, tubeMap);
            break;
        case 1:
            cells = railwayCells(values, tubeMap);
            break;
        case 2:
            cells = highwayCells(values);
            break;
        case 3:
            cells = provincialCells(values);
            break;
        case 4:
            cells = transportCells(values, tubeMap);
            break;
        default:
            return {};
    }
    WordHeadResult result{WordHeadRows(printMode), false};
    for (const HeadCell& cell : cells) writeHeadCell(table, cell);
    // Modes 2 and 3 spread their fields over all 30 columns, so a requested map gets no cell there
    // and wantsTubeMap stays false.
    const bool mapMode = printMode == 0 || printMode == 1 || printMode == 4;
    if (mapMode && tubeMap) {
        writePictureCell(table, 26, result.rows, tubeMapPicture);
        result.wantsTubeMap = true;
    }
    // Must come before the fitting below: setting 11 pt afterwards would undo the smaller sizes
    // and let texts wrap.
    if (mapMode && sectionsPerPage >= 4) UseRegularElevenPoints(table, result.rows);
    KeepHeadTextsOnOneLine(table, result.rows);
    return result;
}

int WordHeadTwips(const docx::Table& table, int rows) {
    rows = std::clamp(rows, 0, table.rowCount());
    // Counts each paragraph as one line, so the result holds for texts that KeepHeadTextsOnOneLine
    // could fit; a wrapped text would take more.
    const auto cellTwips = [](const docx::TableCell& cell) {
        long long twips = 0;
        for (const docx::Paragraph& paragraph : cell.paragraphs) {
            int halfPoints = paragraph.markFormat.halfPoints;
            long long picture = 0;
            for (const docx::Inline& item : paragraph.content)
                if (const auto* run = std::get_if<docx::Run>(&item)) {
                    if (run->kind == docx::Run::Kind::Picture)
                        picture = std::max(
                            picture, docx::shownExtent(run->picture,
                                                       static_cast<long long>(cell.widthTwips) *
                                                           docx::kEmuPerTwip)
                                         .second);
                    else
                        halfPoints = std::max(halfPoints, run->format.halfPoints);
                }
            // Half points become points, then twips: a size of 22 gives 22 * 1.5 * 20 / 2 = 330.
            const double line =
                std::ceil(halfPoints * kHeadLineSpacing * docx::kTwipsPerPoint / 2.0);
            twips += std::max(static_cast<long long>(line),
                              (picture + docx::kEmuPerTwip - 1) / docx::kEmuPerTwip);
        }
        return static_cast<int>(twips);
    };
    // The rows as high as their own cells, then a cell merged over rows
    // makes its last row higher by what they lack.
    std::vector<int> heights(static_cast<size_t>(rows), 0);
    for (int r = 0; r < rows; ++r)
        for (const docx::TableCell& cell : table.rows[static_cast<size_t>(r)].cells)
            if (cell.verticalMerge == docx::VerticalMerge::None)
                heights[static_cast<size_t>(r)] =
                    std::max(heights[static_cast<size_t>(r)], cellTwips(cell));
    for (int r = 0; r < rows; ++r)
        for (const docx::TableCell& cell : table.rows[static_cast<size_t>(r)].cells) {
            if (cell.verticalMerge != docx::VerticalMerge::Restart) continue;
            // Four rows of 330 twips make 1320; a picture cell 2000 high over them adds the
            // missing 680 to the last row, which becomes 1010.
            int last = r, spanned = heights[static_cast<size_t>(r)];
            // A merge running past the counted rows is cut at the last of them, which then carries
            // the whole lack.
            while (last + 1 < rows && continues(table, last + 1, cell.firstColumn)) {
                ++last;
                spanned += heights[static_cast<size_t>(last)];
            }
            heights[static_cast<size_t>(last)] += std::max(0, cellTwips(cell) - spanned);
        }
    // Minimum heights are applied only after the merged cells are spread, so the total may exceed
    // the need: with a minimum of 400, rows of 330, 330, 330 and 1010 give 3 * 400 + 1010 = 2210.
    int total = 0;
    for (int r = 0; r < rows; ++r)
        total += std::max(heights[static_cast<size_t>(r)],
                          table.rows[static_cast<size_t>(r)].minHeightTwips);
    return total;
}

}  // namespace office
