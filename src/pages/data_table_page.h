#pragma once
// The data-table pages: several sections side by side in one ruled table of
// the points by depth (depth, velocity, amplitude, travel time, PSD or main
// frequency), topped on the first page of a section group by an optional
// block of each section's statistics. Print mode 2 has its own statistics
// block drawn in cells.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "pages/wave_train_page.h"

struct PrintSettings;

namespace pages {

// The print mode whose data table follows the highway standard.
inline constexpr int kHighwayMode = 2;

// The table of one data-table page.
struct DataTableLayout {
    gdi::Rect table;    // Tb
    int headRows = 3;   // n_h
    int groupGap = 0;   // G_p
    int rowHeight = 0;  // r_h
    int unitWidth = 0;  // c_w: a section takes 10 of them
    int groups = 10;    // g
    int rows = 5;       // b
    int sections = 1;   // c
    bool stats = false;
    bool highway = false;  // print mode 2
};
DataTableLayout DataTableGeometry(const gdi::Rect& page, int headerBottom, int outputKind,
                                  bool wordLayout, int groups, int rows, int perPage, bool stats,
                                  int printMode);

// The data rows a data-table page `page` drawn lower than its full height
// `bandHeight` (its head keeping the full page's size, BandSpan) holds:
// whole groups of `rows`, as many of the `groups` as keep the rows as high
// as on the full page (so that their texts keep their size), at least one;
// on pages without the statistics head, and with it too when `statistics`.
int DataTableRowsOnLowerPage(const gdi::Rect& page, int bandHeight, int outputKind, int groups,
                             int rows, int perPage, bool statistics, int printMode);

// The y of the horizontal rule lines of the grid, top to bottom (the table's
// own top and bottom edges excluded).
std::vector<int> DataTableRuleLines(const DataTableLayout& layout, int sigma);

// The point index and depth text of data row ordinal `n` of a section (its
// measured depth below row 0's point); index -1 past the section's rows.
struct DataRow {
    int index = -1;
    QString depth;
};
DataRow DataTableRow(const CSamList& section, int n, int decimation);
// Rows a section fills: (last - first) / step + 1.
int DataTableRowCount(const CSamList& section, int decimation);

// Whether a shown curve slot of the settings has the curve kind (0 velocity,
// 1 amplitude, 2 PSD, 3 main frequency).
bool SlotShows(const PrintSettings& settings, int kind);
// The section's name in the table caption: the view's section-name text, or
// the tube pair ("A-B") without one or for a CT-family pile (its alias).
QString DataTableSectionName(const PageContext& context, const CSamList& section, int index);
// The decimated PSD list the rows read when the PSD is shown with
// decimation, none where a PSD is not formed (FormsPsd); empty otherwise.
std::vector<std::optional<float>> DecimatedPsdList(const CSamList& section,
                                                   const PrintSettings& settings);
// The PSD of data row ordinal `n` (n > 0); none where the row has none.
std::optional<float> DataTablePsd(const CSamList& section, int n, int decimation,
                                  const std::vector<std::optional<float>>& decimated);

// The x offset of the caption of band k with six sections per page.
int DataCaptionShift(int k, int outputKind);

// Page `page` of the data-table group carries the statistics head (the
// first page of a section group, when the head is chosen), whose values the
// document's algorithm computes as the page is drawn.
bool DataTablePageHasStatistics(const PageContext& context, int page);
// What page `page` of the data-table group says under its table: on the
// first page of a section group, why each of its sections is not judged
// and how many of its points have no pick (VerdictNote), a line each;
// empty for none and on the group's later pages.
QString DataTablePageNotes(const PageContext& context, int page);
// Page `page` of the data-table group.
void PrintDataTablePage(PageSurface& surface, const PageContext& context, int page);

// The statistics texts of a section: five rows (maximum, minimum, mean,
// deviation, Cv) of velocity, amplitude, time and PSD, or six rows of velocity and amplitude with
// the critical values in print mode 2.
struct TableStatistics {
    std::vector<std::vector<QString>> columns;
};
TableStatistics DataTableStatistics(CVeltorDoc& doc, const SectionArray& sections, int index,
                                    bool highway);

}  // namespace pages
