/*
 * Turns the section records into the fixed-width tables of a keyword text and fills the records
 * back from such a text. On the way out, a builder makes the complete text and the matching Write
 * method passes it to the line writer. On the way in, a table is found by a piece of its header
 * line and its rows are reached by a constant stride, so a row must keep its width even when it
 * has nothing to say. In the section and defect tables the index cell, not the row's position,
 * picks the record. The oblique-scan areas carry no index and end where the ray table's keyword
 * begins.
 */
#include "files/keyword_tables.h"

#include <algorithm>
#include <array>

#include "files/crs_hl_file.h"
#include "files/keyword_rays.h"
#include "files/keyword_text.h"
#include "files/written_defects.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

constexpr std::string_view kSectionListKeyword = "PLTKZ_CrsHlDat_Section:";
constexpr std::string_view kSectionParaKeyword = "PLTKZ_CrsHlDat_SectionPara:";
constexpr std::string_view kDefectParaKeyword = "PLTKZ_CrsHlDat_DefectPara:";
constexpr std::string_view kXieceKeyword = "PLTKZ_CrsHlDat_Xiece_DefectPara:";
// Must match the label sectionListText prints before the count, both blanks included, or the count
// is not found again.
constexpr std::string_view kSectNumKey = "SectNum  :";
constexpr int kSectionListPlaceholders = 4;
// Tube indices are 0-based here, so the highest tube number shown in a SectID line is 100.
constexpr int kMaxTubeIndex = 99;

constexpr std::string_view kUnsetIndex = "SI  ";
// Both tables have 15 cells after the index: the section table its 15 further columns, the defect
// table Num, ten depths and four Temp cells. With 4 characters for the index and 8 per cell that
// makes 4 + 15 * 8 = 124, the header's length.
constexpr int kCellsAfterIndex = 15;

// One list serves writer and reader: the order is the order of the cells in a row, and each header
// text is what the reader looks for. ReadSectionPara takes the Delay entry by its position, 6, so
// a column inserted before it means changing that index too.
constexpr SectionParaColumn kSectionParaColumns[] = {
    {"SI", 4, "%-2d  ", SectionCell::Index},
    {"  CrossD", 8, "%8.3f", SectionCell::SectionReal, &CSamList::m_fSpacing},
    {"    Move", 8, "%8.2f", SectionCell::Spacing},
    {"    Gain", 8, "%8.0f", SectionCell::SectionReal, &CSamList::m_fGain},
    {"  T0(us)", 8, "%8.2f", SectionCell::SectionReal, &CSamList::m_fZeroTime},
    {"  dT(us)", 8, "%8.2f", SectionCell::SectionReal, &CSamList::m_fSampleInterval},
    // The Delay label stands left in its cell, so it is sought together with
    // the next header; older files have it right-aligned.
    {"  Delay   DatLen", 8, "%8.2f", SectionCell::Delay, &CSamList::m_fDelay},
    {"  DatLen", 8, "%8d", SectionCell::Samples},
    {"   FiltL", 8, "%8.2f", SectionCell::SectionReal, &CSamList::m_fLowPass},
    {"   FiltH", 8, "%8.2f", SectionCell::SectionReal, &CSamList::m_fHighPass},
    {"  Sen_dH", 8, "%8.1f", SectionCell::SectionReal, &CSamList::m_fHeightDiff},
    {" EnAnaly", 8, "%8d", SectionCell::OutputState},
    {"    TEMP", 8, nullptr, SectionCell::Temp},
    {"    TEMP", 8, nullptr, SectionCell::Temp},
    {"    TEMP", 8, nullptr, SectionCell::Temp},
    {"    TEMP", 8, nullptr, SectionCell::Temp},
};
constexpr std::string_view kOldDelayHeader = "   Delay  DatLen";

// Every column header stands in the header line where its cells begin.
constexpr bool columnsMatchHeaderLine() {
    // Adds up the widths to get each column's start: SI at 0, CrossD at 4, Move at 12, and so on
    // to 124, which must be the header's full length.
    int start = 0;
    for (const SectionParaColumn& column : kSectionParaColumns) {
        if (kSectionParaHeader.substr(static_cast<size_t>(start), column.header.size()) != column.header)
            return false;
        start += column.width;
    }
    return start == static_cast<int>(kSectionParaHeader.size());
}
// A changed width, label or column order that no longer fits the header line stops the build
// instead of shifting cells in written files.
static_assert(columnsMatchHeaderLine());
static_assert(kDefectParaHeader.size() == 124 && kSectionParaHeader.size() == 124);

// Locators of the two tables, current and older layout with their strides.
struct TableLayout {
    std::string_view locator;
    int stride;
    int indexWidth;
};
// Strides include CR LF, so the current 124-character rows give 126. The two locators of a table
// differ in the number of blanks and neither occurs inside the other, so the order of the entries
// does not affect which one is found.
constexpr TableLayout kSectionParaLayouts[] = {{"SI    CrossD", 126, 4}, {"SI  CrossD", 124, 2}};
constexpr TableLayout kDefectParaLayouts[] = {{"SI       Num", 126, 4}, {"SI     Num", 124, 4}};

// The first layout whose locator occurs; null when none does (the table is
// then absent and its fields stay as they are).
const TableLayout* findLayout(const CCrsHlFile& file, std::span<const TableLayout> layouts) {
    for (const TableLayout& layout : layouts)
        if (file.FindLower(layout.locator) >= 0) return &layout;
    return nullptr;
}

// Stands in for a section that is missing or not shown. It keeps the following rows at their
// offsets, and its index cell reads SI, which the readers take as the sign to skip the row.
std::string unsetRow() {
    std::string row(kUnsetIndex);
    for (int i = 0; i < kCellsAfterIndex; ++i) row += kUnsetCell;
    return row;
}

// The ten depths of a section are five starts at 0..4 followed by their five ends at 5..9, so area
// k runs from entry k to entry k + 5.
constexpr int kDefectAreas = 5;
// Written and compared as exactly -1, which a float holds without rounding, so testing with == and
// != is reliable.
constexpr float kNoDefect = -1.0f;
// An area end at or below this is no area.
constexpr float kMinDefectEnd = 0.000005f;

}  // namespace

std::span<const SectionParaColumn> sectionParaColumns() { return kSectionParaColumns; }

// Writes three lines for each of the ten slots whatever n is, so the list has the same number of
// lines for every file. Whether a section is shown plays no part here; its position below n and
// its tube indices decide.
std::string sectionListText(std::span<CSamList* const, 18> sections, int n) {
    std::string text;
    auto line = [&text](std::string_view part) {
        text += part;
        text += "\r\n";
    };
    line(kSectionListKeyword);
    line(platform::formatC("SectNum  :%8d", n));
    for (int i = 0; i < kKeywordSections; ++i) {
        const CSamList* section = sections[static_cast<size_t>(i)];
        const bool written = i < n && section && section->m_nTube1 >= 0 &&
                             section->m_nTube1 <= kMaxTubeIndex && section->m_nTube2 >= 0 &&
                             section->m_nTube2 <= kMaxTubeIndex;
        if (written) {
            // The SectID line numbers tubes from 1, the two pipe lines from 0. Section 1 between
            // tubes 0 and 2 gives 1-3 in SectID1, 0 in SourPipe1 and 2 in DestPipe1. Only the pipe
            // lines are read back.
            line(platform::formatC("SectID%d  :%6d-%d", i, section->m_nTube1 + 1, section->m_nTube2 + 1));
            line(platform::formatC("SourPipe%d:%8d", i, section->m_nTube1));
            line(platform::formatC("DestPipe%d:%8d", i, section->m_nTube2));
        } else {
            line("SectIDI  :********");
            line("SourPipeI:********");
            line("DestPipeI:********");
        }
    }
    for (int i = 0; i < kSectionListPlaceholders; ++i) line(kPlaceholderLine);
    return text;
}

std::string sectionParaText(const PileHeaderRecord& header, std::span<CSamList* const, 18> sections) {
    std::string text = "\r\n";
    text += kSectionParaKeyword;
    text += "\r\n";
    text += kSectionParaHeader;
    // Writes 18 rows although ReadSectionPara goes through the first ten only.
    for (int index = 0; index < kSectionParaRows; ++index) {
        text += "\r\n";
        const CSamList* section = sections[static_cast<size_t>(index)];
        if (!section || !section->m_bShown) {
            text += unsetRow();
            continue;
        }
        for (const SectionParaColumn& column : kSectionParaColumns) {
            switch (column.kind) {
                case SectionCell::Index: text += platform::formatC(column.format, index); break;
                case SectionCell::SectionReal:
                // Delay is written like any other float of the section; it has a kind of its own
                // because the reader must look for it under one of two headers.
                case SectionCell::Delay:
                    text += realCell(column.format, double(section->*column.real), column.width);
                    break;
                case SectionCell::Spacing:
                    // Point spacing and sample count come from the header record, so every shown
                    // section's row repeats the same values.
                    text += realCell(column.format, double(header.m_fPointSpacing), column.width);
                    break;
                case SectionCell::Samples:
                    text += intCell(column.format, header.m_nSamples, column.width);
                    break;
                case SectionCell::OutputState:
                    text += intCell(column.format, section->m_nOutputState, column.width);
                    break;
                case SectionCell::Temp: text += kTempCell; break;
            }
        }
    }
    return text;
}

std::string defectParaText(std::span<CSamList* const, 18> sections, bool rangeOnly) {
    std::string text(kDefectParaKeyword);
    text += "\r\n";
    text += kDefectParaHeader;
    for (int index = 0; index < kKeywordSections; ++index) {
        text += "\r\n";
        const CSamList* section = sections[static_cast<size_t>(index)];
        if (!section || !section->m_bShown) {
            text += unsetRow();
            continue;
        }
        const std::array<float, 10> defects = writtenDefectDepths(*section, rangeOnly);
        // Num counts depths, not areas: one area from 3.50 to 4.25 fills two entries and gives 2.
        // ReadDefectPara does not use this number.
        const int count = static_cast<int>(std::count_if(defects.begin(), defects.end(),
                                                         [](float depth) { return depth != kNoDefect; }));
        text += platform::formatC("%-2d  %8d", index, count);
        for (float depth : defects) text += realCell("%8.2f", double(depth), 8);
        for (int i = 0; i < 4; ++i) text += kTempCell;
    }
    return text;
}

std::string xieceDefectText(const std::vector<Polylinenum>& areas) {
    std::string text(kXieceKeyword);
    text += "\r\n";
    text += kXieceHeader;
    for (const Polylinenum& area : areas) {
        text += "\r\n";
        // The cells take 4 + 8 + 8 = 20 characters, 22 with CR LF, which is the stride
        // ReadXieceDefectPara steps by.
        text += intCell("%4d", area.m_nLeft, 4) + intCell("%8d", area.m_nRight, 8) +
                intCell("%8d", area.m_nChouyan, 8);
    }
    return text;
}

void CCrsHlFile::WriteSectionList(SectionPointers sections, int n) {
    WriteTextLine(m_file, sectionListText(sections, n));
}

namespace {

// Whether the text ends inside its head: its section count is missing or
// its line runs to the text's end, and none of the parts every writer puts
// after the head (the ray table last) follows.
bool endsInsideHead(const CCrsHlFile& file) {
    const std::u16string_view text = file.m_strTextLower;
    const int count = file.FindLower(kSectNumKey);
    const bool countWhole =
        count >= 0 && text.find(u'\n', static_cast<size_t>(count)) != std::u16string_view::npos;
    // If the ray table's keyword is present the text goes on past its head, so a missing count is
    // then reported as a bad one and not as a cut file.
    return !countWhole && file.FindLower(kRayParaKeyword) < 0;
}

}  // namespace

void CCrsHlFile::ReadSectionList(SectionPointers sections) {
    int n = 0;
    // The count must be 1..10. The first n entries of sections must point to records, as the loop
    // below fills them without a check.
    if (!FindKeyInt(kSectNumKey, n) || n > kKeywordSections || n < 1) {
        if (endsInsideHead(*this))
            throw FileError(FormatMessage(msg::kKeywordHeadCut, {m_strPath}));
        throw FileError(msg::kSectNumBad);
    }
    for (int i = 0; i < n; ++i) {
        CSamList* section = sections[static_cast<size_t>(i)];
        FindKeyInt(platform::formatC("SourPipe%d:", i), section->m_nTube1);
        FindKeyInt(platform::formatC("DestPipe%d:", i), section->m_nTube2);
    }
}

void CCrsHlFile::WriteSectionPara(const PileHeaderRecord& header, SectionPointers sections) {
    WriteTextLine(m_file, sectionParaText(header, sections));
}

// Without a known header line this returns with the sections unchanged. The rows may name sections
// in any order, and a section named by no row keeps its values.
void CCrsHlFile::ReadSectionPara(SectionPointers sections) {
    const TableLayout* layout = findLayout(*this, kSectionParaLayouts);
    if (!layout) return;
    const int stride = layout->stride;
    // Chooses the header text once for all rows. Both variants begin where the Delay cell begins,
    // which the label alone would not show, since it sits at a different place in the cell in
    // each.
    const std::string_view delayHeader =
        FindLower(kSectionParaColumns[6].header) >= 0 ? kSectionParaColumns[6].header : kOldDelayHeader;
    const bool hasOutputState = FindLower(" EnAnaly") >= 0;

    std::vector<CSamList*> read;
    int firstStandardSamples = 0;
    for (int row = 0; row < kKeywordSections; ++row) {
        const ColumnCell index = columnCell(*this, stride, row, layout->indexWidth, layout->locator);
        if (index.value == "si") continue;
        const int s = keywordInt(index.value);
        if (s > 9 || s < 0) throw FileError(msg::kSectionParaSiBad);
        CSamList& section = *sections[static_cast<size_t>(s)];
        // Records the section as bit s, so a row for section 3 sets the value 8.
        m_nListedSections |= 1u << s;
        int samples = section.m_nSamples;
        for (const SectionParaColumn& column : kSectionParaColumns) {
            switch (column.kind) {
                case SectionCell::SectionReal:
                    ReadColumnFloat(stride, row, column.width, column.header, section.*column.real);
                    break;
                case SectionCell::Samples:
                    ReadColumnInt(stride, row, column.width, column.header, samples);
                    samples = normalizedDatLen(samples);
                    break;
                // The index is already read, and Delay and the output state follow after the loop
                // because their header may differ or be absent.
                default: break;
            }
        }
        section.m_nSamples = samples;
        ReadColumnFloat(stride, row, 8, delayHeader, section.m_fDelay);
        if (hasOutputState) ReadColumnInt(stride, row, 8, " EnAnaly", section.m_nOutputState);
        else section.m_nOutputState = -11;
        // Keeps the state as it came from the file, -11 included, next to the working value.
        section.m_nReadOutputState = section.m_nOutputState;

        // Every section read takes the first standard DatLen in row order, so
        // all carry the one value the waves are read with (512 when no row
        // has a standard count, as the header reader decides).
        if (firstStandardSamples == 0 && isStandardSampleCount(samples)) firstStandardSamples = samples;
        // Two rows may name the same section; it is listed once.
        if (std::find(read.begin(), read.end(), &section) == read.end()) read.push_back(&section);
        // Repeated after each row because a later row can settle the count. If the first row's
        // count is not standard and the second's is, the first section holds 512 after its own row
        // and the second row's count after the next.
        for (CSamList* done : read) done->m_nSamples = firstStandardSamples ? firstStandardSamples : 512;
    }
}

void CCrsHlFile::WriteDefectPara(SectionPointers sections, bool rangeOnly) {
    WriteTextLine(m_file, defectParaText(sections, rangeOnly));
}

void CCrsHlFile::ReadDefectPara(SectionPointers sections) {
    const TableLayout* layout = findLayout(*this, kDefectParaLayouts);
    if (!layout) return;
    for (int row = 0; row < kKeywordSections; ++row) {
        const ColumnCell index = columnCell(*this, layout->stride, row, layout->indexWidth, layout->locator);
        if (index.value == "si") continue;
        const int s = keywordInt(index.value);
        if (s > 9 || s < 0) throw FileError(msg::kDefectParaSiBad);
        float* defects = sections[static_cast<size_t>(s)]->m_fDefect;
        // Drops the depths the section held before. This happens only for sections a row names;
        // the others keep theirs.
        std::fill(defects, defects + 10, kNoDefect);
        for (int j = 0; j < 10; ++j) {
            ReadColumnFloat(layout->stride, row, 8, platform::formatC(" Defect%d", j), defects[j]);
            // Brings every negative depth to the exact marker that the writer's count compares
            // with.
            if (defects[j] < 0) defects[j] = kNoDefect;
        }
        // Areas are kept up to the first gap; the first invalid area and all
        // after it are cleared. An area may start at the range's top, 0 m.
        bool cleared = false;
        for (int k = 0; k < kDefectAreas; ++k) {
            // The negated comparisons also reject NaN, which would pass a plain test for below
            // zero. With starts 2, 5, -1, 8 and ends 3, 6, -1, 9 the first two areas stay, the
            // third sets cleared, and 8 to 9 is dropped with it. A start and end both 0 is no area
            // either.
            if (!cleared && (!(defects[k] >= 0) || !(defects[k + kDefectAreas] > kMinDefectEnd))) cleared = true;
            if (cleared) defects[k] = defects[k + kDefectAreas] = kNoDefect;
        }
    }
}

void CCrsHlFile::WriteXieceDefectPara(const std::vector<Polylinenum>& areas) {
    WriteTextLine(m_file, xieceDefectText(areas));
}

// Without the keyword the caller's list stays as it is. With it the list is emptied first, so it
// ends up empty if the column header or the ray table is not found.
void CCrsHlFile::ReadXieceDefectPara(std::vector<Polylinenum>& areas) {
    if (FindLower(kXieceKeyword) < 0) return;
    areas.clear();
    const int header = FindLower("Left");
    const int rayTable = FindLower(kRayParaKeyword);
    if (header < 0 || rayTable < 0) return;
    constexpr int kStride = 22;
    constexpr int kMinRoom = 24;
    // The rows have no count, so the room left before the ray table's keyword ends the loop. With
    // the keyword 46 characters after Left, row 0 begins at 22 and has 24 left, so it is read; row
    // 1 begins at 44 and has 2, so reading stops.
    for (long long row = 0; rayTable - (header + kStride * (row + 1)) >= kMinRoom; ++row) {
        Polylinenum area;
        ReadColumnInt(kStride, static_cast<int>(row), 4, "Left", area.m_nLeft);
        ReadColumnInt(kStride, static_cast<int>(row), 8, "   Right", area.m_nRight);
        ReadColumnInt(kStride, static_cast<int>(row), 8, " Chouyan", area.m_nChouyan);
        areas.push_back(area);
    }
}
