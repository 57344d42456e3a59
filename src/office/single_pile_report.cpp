/*
 * Lays out a one-pile report from top to bottom: heading, identification table, construction table
 * and results, then a page break. The parts write through the same cursor, so the order of the
 * calls is the order on the page. The results block adds its rows directly after the construction
 * block, and a paragraph typed between them would split the table. The variant picks the wording
 * of the heading and of the elevation rows, while the results are built the same way for all
 * variants. Cells are addressed by their number within the row, which shifts after a merge, so
 * merges and writes must keep their order.
 */
#include "office/single_pile_report.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "model/instrument_model.h"
#include "office/section_text.h"
#include "office/standard_mean.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr int pt(int points) { return points * kTwipsPerPoint; }
constexpr int kRowHeight = pt(25);
constexpr int kResultColumns = 12;
// A pile with fewer included sections still gets this many rows; the spare ones stay blank. It
// also keeps a least height for the picture cell, which spans them.
constexpr int kLeastSectionRows = 6;
// The results block around its section rows: caption, remarks, conclusion.
constexpr int kFrameRows = 3;
constexpr int kConclusionBlankLines = 4;
// Room over and under the tube-layout picture in its cell, whose top and
// bottom borders its white ground (a BMP or PNG is opaque) would cover.
constexpr int kPictureSpace = pt(3);
constexpr std::string_view kSinglePileTitle = "超声波单桩检测报告";

using Sections = std::array<CSamList*, kSectionCount>;

// The width is a change relative to the present one, so setting the same cell twice with a delta
// would apply it twice.
void setText(docx::Table& table, int row, int column, std::string_view text, int widthDelta = 0) {
    if (widthDelta != 0) table.changeCellWidth(row, column, widthDelta);
    table.cell(row, column).setText(text);
}

docx::Cursor::AddedRows addFramedTable(docx::Cursor& cursor, int rows, int columns) {
    auto added = cursor.addTable(rows, columns);
    added.table.alignment = docx::Alignment::Center;
    added.table.outsideBorders = docx::BorderStyle::Double;
    return added;
}

// The two tests split the four variants: 0 has the client lines and tested elevations, 1 the
// client lines and design elevations, 2 the number line and tested elevations, 3 the number line
// and design elevations.
bool hasNumberLine(int variant) { return variant == 2 || variant == 3; }
bool hasDesignElevations(int variant) { return variant == 1 || variant == 3; }

void writeHeading(docx::Cursor& cursor, const PileHeaderRecord& pile, int variant) {
    cursor.typeParagraph();
    cursor.setFont(reportFont(19, true));
    cursor.setAlignment(docx::Alignment::Center);
    cursor.typeText(pile.m_strUnit);
    cursor.typeParagraph();
    cursor.setFont(reportFont(17, true));
    cursor.typeText(kSinglePileTitle);
    cursor.typeParagraph();
    if (hasNumberLine(variant)) {
        cursor.setFont(reportFont(11));
        cursor.typeText(std::string(67, ' ') + "编号：");
    } else {
        cursor.setFont(reportFont(14));
        cursor.typeText("委托单位：" + pile.m_strClient + std::string(30, ' ') + "合同段：");
        cursor.typeParagraph();
        cursor.typeText("监理单位：" + pile.m_strSupervisor + std::string(29, ' ') + "编  号：");
    }
    // This font stays on the cursor for the tables that follow; writeResults copies it into the
    // run that holds the picture.
    cursor.setFont(reportFont(12));
}

void writeIdentification(docx::Cursor& cursor, const PileHeaderRecord& pile) {
    cursor.typeParagraph();
    cursor.setAlignment(docx::Alignment::Center);
    auto added = addFramedTable(cursor, 4, 4);
    docx::Table& t = added.table;
    const int r = added.firstRow;
    t.centreCellsVertically();
    // Captions and values are paired by position, one pair for each of the four rows, so an entry
    // added to one list needs its partner in the other and a further table row.
    const std::string_view captions[] = {"项目名称", "检测单位", "测试日期", "检测规程"};
    const std::string values[] = {pile.m_strSite, pile.m_strUnit, pile.m_strDate,
                                  GetStandardCode(pile)};
    for (int i = 0; i < 4; ++i) {
        setText(t, r + i, 1, captions[i], pt(15));
        t.setMinRowHeight(r + i, kRowHeight);
        setText(t, r + i, 2, values[i], pt(75));
    }
    setText(t, r, 3, "桩  号");
    setText(t, r, 4, pile.m_strPileNo);
    setText(t, r + 1, 3, "测试人");
    setText(t, r + 1, 4, pile.m_strPerson);
    setText(t, r + 3, 3, "审核人");
    t.merge(r + 1, 3, r + 2, 3);
    t.merge(r + 1, 4, r + 2, 4);
    // The third row is left out because its cell in this column has just been merged into the one
    // above.
    for (int row : {r, r + 1, r + 3}) t.changeCellWidth(row, 3, -pt(20));
}

// The second block, to whose table the results block joins.
void writeConstruction(docx::Cursor& cursor, const PileHeaderRecord& pile, int variant,
                       std::string_view settingsModel) {
    // The fourth row holds the tube elevations and tube length, which the variants with design
    // elevations do not print.
    const int rows = hasDesignElevations(variant) ? 3 : 4;
    cursor.typeParagraph();
    cursor.setAlignment(docx::Alignment::Center);
    auto added = addFramedTable(cursor, rows, 6);
    docx::Table& t = added.table;
    const int r = added.firstRow;
    t.centreCellsVertically();
    // The right-hand pair is merged first, while its cells still have the numbers 5 and 6; merging
    // 2 and 3 first would shift them to 4 and 5. Afterwards the row has four cells, which is why
    // the writes below stop at column 4.
    t.merge(r, 5, r, 6);
    t.merge(r, 2, r, 3);
    setText(t, r, 1, "施工日期", pt(45));
    t.setMinRowHeight(r, kRowHeight);
    setText(t, r, 2, pile.m_strPourDate);
    setText(t, r, 3, "测试仪器", pt(25));
    setText(t, r, 4, PrintedInstrumentModel(pile, settingsModel));

    setText(t, r + 1, 1, "桩    型", pt(45));
    setText(t, r + 1, 2, pile.m_strPileType);
    setText(t, r + 1, 3, "设计强度\r\n等级");
    setText(t, r + 1, 4, upperAscii(pile.m_strStrength), pt(25));
    setText(t, r + 1, 5, "设计桩径（mm）");
    setText(t, r + 1, 6, platform::formatC("%.0f", pile.m_fDiameter));

    const std::string top = platform::formatC("%.2f", pile.m_fTopElevation);
    const std::string bottom = platform::formatC("%.2f", pile.m_fBottomElevation);
    const int e = r + 2;
    t.setMinRowHeight(e, kRowHeight);
    // Both branches print the same two stored elevations and differ in the captions. With design
    // elevations the last cell, for the measured top, is left blank; otherwise it takes the tested
    // length.
    if (hasDesignElevations(variant)) {
        setText(t, e, 1, "设计桩顶标高\r\n（m）", pt(45));
        setText(t, e, 2, top);
        setText(t, e, 3, "设计桩底标高（m）");
        setText(t, e, 4, bottom, pt(25));
        setText(t, e, 5, "实测桩顶标高（m）");
    } else {
        setText(t, e, 1, "测时桩顶\r\n标高（m）", pt(45));
        setText(t, e, 2, top);
        setText(t, e, 3, "桩底标高（m）");
        setText(t, e, 4, bottom, pt(25));
        setText(t, e, 5, "测时桩长（m）");
        // A tested length never set is stored as -1: leave the cell empty.
        if (pile.m_fTestedLength >= 0)
            setText(t, e, 6, platform::formatC("%.2f", pile.m_fTestedLength));
        // This row gets captions only, its value cells stay blank. The fourth cell has no text, so
        // its width is changed directly to match the rows above.
        setText(t, e + 1, 1, "管口标高（m）", pt(45));
        setText(t, e + 1, 3, "管底标高（m）");
        t.changeCellWidth(e + 1, 4, pt(25));
        setText(t, e + 1, 5, "管长（m）");
    }
}

// The conclusion over every included section: each defective section's
// description on a line of its own, or "桩身完整".
std::string conclusion(const Sections& sections, int tubeSymbolStyle) {
    std::string text;
    for (int index = 0; index < kSectionCount; ++index) {
        const CSamList* section = sections[index];
        if (!isIncluded(section)) continue;
        // The name is made from the tube numbers whatever the instrument family, and without a
        // hyphen: tubes 0 and 1 in the digit style give "12", where sectionName would give "1-2".
        // The results rows name their sections the same way.
        const std::string name = tubeText(tubeSymbolStyle, section->m_nTube1) +
                                 tubeText(tubeSymbolStyle, section->m_nTube2);
        if (auto defect = sectionDefectText(name, *section)) text += *defect + "\r\n";
    }
    return text.empty() ? std::string(kPileIntact) : text;
}

// The block is a caption row, the section rows, a remarks row and a closing row. With three
// included sections sectionRows is 6 and the block has 9 rows; if it starts at row 5, the sections
// take rows 6 to 11, remarks is 12 and last is 13.
void writeResults(WordReport& report, const PileHeaderRecord& pile,
                  const docx::Picture* tubeLayout, const Sections& sections, CAlgorithm& standard) {
    // An array of const pointers is a different type from the one passed in, so the pointers are
    // copied over for the functions that take a SectionArray. The sections themselves are shared.
    SectionArray view{};
    std::copy(sections.begin(), sections.end(), view.begin());
    const std::vector<int> included = includedSections(view);
    const int sectionRows = std::max(static_cast<int>(included.size()), kLeastSectionRows);
    auto added = addFramedTable(report.cursor, sectionRows + kFrameRows, kResultColumns);
    docx::Table& t = added.table;
    const int first = added.firstRow;
    const int remarks = first + sectionRows + 1, last = remarks + 1;

    // Merging the left six of twelve cells leaves seven, and the later merge of cells 2 and 3
    // leaves six: the picture, the section name and four values. Both loops stop before the
    // closing row, which must still have its twelve cells when it is merged whole further down.
    for (int r = first; r < last; ++r) t.merge(r, 1, r, 6);
    // Without a picture the cell is simply left blank. The picture is registered with the document
    // first, and the run then holds just the reference to it.
    if (tubeLayout) {
        const docx::PictureRef picture = report.document.addPicture(*tubeLayout);
        docx::Paragraph& at = t.cell(first, 1).paragraphs.front();
        at.format.spaceBeforeTwips = kPictureSpace;
        at.format.spaceAfterTwips = kPictureSpace;
        auto& run = std::get<docx::Run>(at.content.emplace_back(std::in_place_type<docx::Run>));
        run.kind = docx::Run::Kind::Picture;
        run.format = report.cursor.font();
        run.picture = picture;
    }
    // Joins the picture's cell down to the remarks row, so it stands beside all the section rows.
    t.merge(first, 1, remarks, 1);
    t.changeCellWidth(first, 1, -pt(26));
    for (int r = first; r < last; ++r) t.merge(r, 2, r, 3);

    setText(t, first, 2, " 测试结果", -pt(24));
    const std::string_view captions[] = {"Vm\r\n(Km/s)", "Am\r\n(dB)", "VD\r\n(Km/s)",
                                         "AD\r\n(dB)"};
    for (int c = 0; c < 4; ++c) setText(t, first, 3 + c, captions[c], pt(30));

    for (int row = 0; row < sectionRows; ++row) {
        const int r = first + 1 + row;
        // The widths are set before the test for spare rows, so that blank rows line up with the
        // filled ones.
        t.changeCellWidth(r, 2, -pt(24));
        for (int c = 3; c <= 6; ++c) t.changeCellWidth(r, c, pt(30));
        if (row >= static_cast<int>(included.size())) continue;
        const int index = included[row];
        CSamList& section = *sections[index];
        // The velocity mean goes through the standard, with the stored average handed in as well.
        // The amplitude mean and both critical values below are printed as the section holds them.
        const float mean =
            standardMeanVelocity(section, index, sections, standard, section.m_fVavg);
        t.cell(r, 2).setText(tubeText(report.tubeSymbolStyle, section.m_nTube1) +
                             tubeText(report.tubeSymbolStyle, section.m_nTube2));
        t.cell(r, 3).setText(platform::formatC("%.3f", mean));
        t.cell(r, 4).setText(platform::formatC("%.1f", section.m_fAavg));
        t.cell(r, 5).setText(platform::formatC("%.3f", section.m_fVc));
        t.cell(r, 6).setText(platform::formatC("%.1f", section.m_fAc));
    }

    // The remarks row has six cells by now; joining the last four gives the notes the width of the
    // value columns.
    t.merge(remarks, 3, remarks, 6);
    setText(t, remarks, 2, "注备", -pt(24));
    t.changeCellWidth(remarks, 3, pt(120));
    t.cell(remarks, 3).setText(joinLines(unpickedNotes(pile, view, report.tubeSymbolStyle)));

    t.merge(last, 1, last, kResultColumns);
    docx::TableCell& closing = t.cell(last, 1);
    closing.setAlignment(docx::Alignment::Left);
    t.changeCellWidth(last, 1, pt(70));
    // The option blanks the whole conclusion, its caption included, but the closing row and its
    // blank lines remain. The notes on unpicked points stand in the remarks row and do not depend
    // on it.
    closing.setText(report.defectColumn
                        ? "检测结果:\r\n        " + conclusion(sections, report.tubeSymbolStyle)
                        : std::string());
    for (int i = 0; i < kConclusionBlankLines; ++i) closing.appendParagraph();
}

}  // namespace

void writeSinglePileReport(WordReport& report, const PileHeaderRecord& pile,
                           const docx::Picture* tubeLayout, const Sections& sections, int variant,
                           CAlgorithm& standard) {
    // An unknown variant becomes 0 before any part is written, so the heading and the construction
    // block agree on the form.
    if (variant < 0 || variant >= kSinglePileVariants) variant = 0;
    writeHeading(report.cursor, pile, variant);
    writeIdentification(report.cursor, pile);
    writeConstruction(report.cursor, pile, variant, report.instrumentModel);
    // No paragraph in between: the results rows continue the second block's table.
    writeResults(report, pile, tubeLayout, sections, standard);
    // Ends the page, so whatever is written next with this cursor starts on a new one.
    report.cursor.insertPageBreak();
}

}  // namespace office
