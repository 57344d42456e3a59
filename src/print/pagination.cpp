/*
 * Works out how many pages a print job takes and where each of them falls. CountPages finds the
 * pages one group of sections needs and multiplies them by the number of groups. TotalPages and
 * LocatePage read those counts and skip the same disabled page groups, so given the same counts
 * and settings every index from 0 to the total minus one finds a place. SetWordPageHeight builds
 * on LocatePage, while the printer rectangle and the pen widths need no counts.
 */
#include "print/pagination.h"

#include <algorithm>
#include <vector>

#include "analysis/algorithm.h"
#include "pages/data_table_page.h"
#include "pages/point_table_page.h"
#include "pages/trace_depths.h"
#include "print/print_view.h"

namespace {

// 1440 twips to the inch times 0.03937 inch to the millimetre, about 56.69: a 10 mm margin is
// 566.9 twips.
constexpr double kTwipsPerMm = 1440 * 0.03937;

// Rounds up for non-negative values: 60 rows at 30 a page give 2, 61 give 3 and 0 gives 0. The
// divisor must not be zero.
int DivideUp(int value, int divisor) { return value / divisor + (value % divisor != 0 ? 1 : 0); }

// The first shown slot of the kind decides, even if later ones differ. The division drops the
// remainder, so a width of 10 over 8 becomes 1 and anything below 8 becomes 0. `previous` comes
// back undivided.
int FirstSlotWidth(const PrintSettings& settings, int kind, int divisor, int previous) {
    for (const PrintCurveSlot& slot : settings.curveSlots)
        if (slot.shown && slot.kind == kind) return slot.width / divisor;
    return previous;
}

}  // namespace

// Gives the count whether or not the group is enabled; callers filter with EnabledGroups first.
int PageCounts::Pages(PageGroup group) const {
    switch (group) {
        case PageGroup::Curve:
            return curvePages;
        case PageGroup::WaveTrain:
            return wavePages;
        case PageGroup::GreyScale:
            return greyPages;
        case PageGroup::DataTable:
            return dataPages;
        case PageGroup::PointTable:
            return pointPages;
    }
    return 0;
}

PageCounts CountPages(const SectionArray& sections, bool fileOpen, bool ctFamily, int ctMode,
                      float pointSpacing, const PrintSettings& settings, int dataRowsPerPage,
                      int dataRowsOnFirstPage) {
    PageCounts counts;
    // "Nothing chosen" prints one section per page; list index 5 means six.
    counts.sectionsPerPage =
        settings.sectionsPerPage == 5 ? 6 : std::max(1, settings.sectionsPerPage);
    // sectionsPerPage is already set here, so even a closed file returns a usable value of at
    // least 1 beside its zero page counts.
    if (!fileOpen) return counts;

    // Table rows per data page; the dialog keeps them in 30..60, a damaged
    // settings file must not divide by zero.
    const int tableRows = std::max(
        1, dataRowsPerPage > 0 ? dataRowsPerPage : settings.tableGroups * settings.groupRows);
    // The sections of a group share their pages side by side, so the
    // longest section of the pile sets how many each group takes: no point
    // of a longer section may fall off its group's last page.
    const int firstRows = dataRowsOnFirstPage > 0 ? dataRowsOnFirstPage : tableRows;
    const int decimation = settings.decimation;
    for (const CSamList* section : sections) {
        // A section that cannot be drawn adds neither to the number of groups nor to the longest
        // length.
        if (!IsSectionDrawable(section)) continue;
        ++counts.printSections;
        const int rows = pages::DataTableRowCount(*section, decimation);
        // The first page may hold fewer rows than the others. With 20 rows on the first page and
        // 30 on the rest, 75 rows take 1 + DivideUp(55, 30) = 3 pages. A drawable section without
        // rows still takes one data page, whereas the point table below takes none.
        counts.dataPagesPerGroup =
            std::max(counts.dataPagesPerGroup,
                     rows <= firstRows ? 1 : 1 + DivideUp(rows - firstRows, tableRows));
        counts.pointPagesPerGroup =
            std::max(counts.pointPagesPerGroup,
                     DivideUp(pages::PointTableRowCount(*section, decimation), kPointRowsPerPage));
        counts.waveWindows = std::max(
            counts.waveWindows,
            pages::DepthPageCount(*section, settings.waveDepthMode, decimation, pointSpacing));
    }

    const int perPage = counts.sectionsPerPage;
    // Curve pages follow the tube pairs here, but the tables and depth pages still follow the
    // sections. With 2 to a page, 6 pairs from 4 valid sections give 3 curve pages and 2 section
    // groups.
    if (ctFamily && ctMode >= 1) {
        std::vector<CtPair> pairs;
        int valid = 0;
        CPrintView::GetCtSectionList(sections, pairs, valid);
        counts.curvePages = DivideUp(static_cast<int>(pairs.size()), perPage);
        counts.sectionGroups = DivideUp(valid, perPage);
    } else {
        counts.curvePages = counts.sectionGroups = DivideUp(counts.printSections, perPage);
    }
    // Each group repeats the full run of the longest section: 7 sections at 3 a page form 3
    // groups, and 2 depth windows then make 6 wave-train pages.
    const int groups = counts.sectionGroups;
    counts.wavePages = counts.waveWindows * groups;
    counts.greyPages = counts.wavePages;
    counts.pointPages = counts.pointPagesPerGroup * groups;
    counts.dataPages = counts.dataPagesPerGroup * groups;
    return counts;
}

// The order must match the values of PageGroup, because callers index this array with the number
// they cast to a group.
std::array<bool, kPageGroupCount> EnabledGroups(const PrintSettings& settings) {
    return {settings.printCurves != 0, settings.printWaveTrain != 0, settings.printGreyScale != 0,
            settings.printDataTable != 0, settings.printPointTable != 0};
}

int TotalPages(const PageCounts& counts, const PrintSettings& settings) {
    const auto enabled = EnabledGroups(settings);
    int total = 0;
    for (int g = 0; g < kPageGroupCount; ++g)
        if (enabled[static_cast<size_t>(g)]) total += counts.Pages(static_cast<PageGroup>(g));
    return total;
}

PagePlace LocatePage(const PageCounts& counts, const PrintSettings& settings, int index) {
    if (index < 0) return {};
    const auto enabled = EnabledGroups(settings);
    int before = 0;
    for (int g = 0; g < kPageGroupCount; ++g) {
        if (!enabled[static_cast<size_t>(g)]) continue;
        const PageGroup group = static_cast<PageGroup>(g);
        const int pages = counts.Pages(group);
        // Earlier groups have already been ruled out, so index is at least `before`. With 3 curve
        // pages, wave train off and 2 grey-scale pages, index 4 gives grey-scale page 1, counted
        // from 0. An enabled group with no pages can never match.
        if (index < before + pages) return {true, group, index - before};
        before += pages;
    }
    return {};
}

gdi::Rect PrinterPageRect(float widthMm, float heightMm, const PrintSettings& settings) {
    const double left = settings.marginLeft * kTwipsPerMm;
    const double top = settings.marginTop * kTwipsPerMm;
    // The spans are single-precision products, as the page layouts were
    // measured with them.
    const float across =
        static_cast<float>((widthMm - settings.marginRight - settings.marginLeft) * kTwipsPerMm);
    const float down =
        static_cast<float>((heightMm - settings.marginBottom - settings.marginTop) * kTwipsPerMm);
    gdi::Rect rect;
    rect.left = static_cast<int>(left);
    rect.top = static_cast<int>(-top);
    rect.right = static_cast<int>(left + across);
    // Both terms are summed before the cast, which cuts towards zero. For 297 mm with 10 mm
    // margins, top is -566 and bottom is -16270.
    rect.bottom = static_cast<int>(-static_cast<double>(down) - top);
    return rect;
}

PenWidths CalcPenWidths(const PrintSettings& settings, int outputKind, PenWidths previous) {
    const int divisor = outputKind == 0 ? 8 : 1;
    PenWidths widths = previous;
    widths.velocity = FirstSlotWidth(settings, 0, divisor, previous.velocity);
    widths.amplitude = FirstSlotWidth(settings, 1, divisor, previous.amplitude);
    // Kinds 1 and 3 share the amplitude pen. A shown slot of kind 3 wins; otherwise the width just
    // found for kind 1 passes through without being divided again.
    widths.amplitude = FirstSlotWidth(settings, 3, divisor, widths.amplitude);
    widths.psd = FirstSlotWidth(settings, 2, divisor, previous.psd);
    widths.wave = settings.waveLineWidth;
    widths.border = settings.borderWidth / divisor;
    widths.grid = settings.gridWidth / divisor;
    return widths;
}

void SetWordPageHeight(const PageCounts& counts, const PrintSettings& settings, int index,
                       gdi::Rect& page, int shorterBy) {
    const PagePlace place = LocatePage(counts, settings, index);
    if (!place.found) return;
    // The picture is as wide as the page's text; these heights let it and
    // the rows above and below it fill an A4 page down to a line above the
    // foot (3543 and 4500 left a quarter of the page empty).
    switch (place.group) {
        case PageGroup::Curve:
            page.bottom = 3900;
            break;
        case PageGroup::DataTable:
            page.bottom = page.top + 40;
            break;
        default:
            page.bottom = 5600;
            break;
    }
    // The cut is capped at two thirds of the height: from top 0 to bottom 3900, a shorterBy of
    // 3000 takes off only 2600 and leaves 1300.
    if (place.group != PageGroup::DataTable && shorterBy > 0)
        page.bottom -= std::min(shorterBy, (page.bottom - page.top) * 2 / 3);
}
