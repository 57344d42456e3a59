/*
 * Checks how a print job's pages are counted, found by their index in the job, and sized. A Pile
 * built here supplies sections of known length, CountPages turns them and the PrintSettings into
 * PageCounts, and the expected figures can be worked out by hand from the 0.2 m spacing. Other
 * tests fill PageCounts directly, so that TotalPages, LocatePage and SetWordPageHeight are tested
 * apart from the counting. One test also draws on the page code's own row and trace selection, to
 * show that the counted pages have room for what they must print.
 */
#include "print/pagination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "pages/data_table_page.h"
#include "pages/point_table_page.h"
#include "pages/trace_depths.h"

namespace {

// A section of n points spans (n - 1) * 0.2 m: 201 points make exactly 40 m, 202 make 40.2 m.
constexpr float kSpacing = 0.2f;  // m between points

// A shown section of `points` points `kSpacing` apart, from the deepest up
// to 10 m.
std::unique_ptr<CSamList> MakeSection(int points) {
    auto section = std::make_unique<CSamList>();
    section->m_bShown = true;
    for (int i = 0; i < points; ++i) {
        auto node = std::make_unique<CSamNode>();
        // Index 0 is the deepest point: 4 points lie at 10.6, 10.4, 10.2 and 10.0 m, a span of 0.6
        // m.
        node->m_fSourDepth = 10.0f + kSpacing * static_cast<float>(points - 1 - i);
        section->AppendNode(std::move(node));
    }
    return section;
}

// `sections` holds plain pointers to the lists in `owned`. They stay good when `owned` grows,
// since only the unique_ptrs move, but not past the Pile's life. Slots not added stay null.
struct Pile {
    std::vector<std::unique_ptr<CSamList>> owned;
    SectionArray sections{};

    void Add(int slot, int points) {
        owned.push_back(MakeSection(points));
        sections[static_cast<size_t>(slot)] = owned.back().get();
    }
};

// Counts for an open file with no CT projection; the tests that vary those arguments call
// CountPages themselves.
PageCounts Count(const Pile& pile, const PrintSettings& settings) {
    return CountPages(pile.sections, true, false, 0, kSpacing, settings);
}

// The rows below fill this by position, so a new field must go into every row. The first six
// fields after the name up to `decimation` are inputs, the rest expected counts. `sectionsPerPage`
// is a list index, not a number of sections: index 5 means six. By the row names, `waveDepthMode`
// 0 puts the whole pile on one page, 1 takes 20 m a page and 2 takes 30 m.
struct PaginationCase {
    const char* name;
    int validSections;
    int sectionsPerPage;
    int waveDepthMode;
    int firstPoints;  // the other sections have 30
    int decimation;
    int curvePages, sectionGroups, waveWindows, wavePages, pointPagesPerGroup;
};

// The worked examples of the pagination rules (0.2 m spacing).
const PaginationCase kCases[] = {
    {"nothing chosen: one section per page", 4, 0, 0, 40, 0, 4, 4, 1, 4, 2},
    {"7 sections, 3 per page, 30 m over 45.2 m", 7, 3, 2, 227, 0, 3, 3, 2, 6, 8},
    {"20 m over exactly 40 m", 2, 2, 1, 201, 0, 1, 1, 2, 2, 7},
    // The last trace of 40.2 m needs a page of its own.
    {"20 m over 40.2 m", 2, 2, 1, 202, 0, 1, 1, 3, 3, 7},
    // A short section still prints its traces.
    {"20 m over a span under 1 m", 1, 2, 1, 4, 0, 1, 1, 1, 1, 1},
    {"whole pile over a span under 1 m", 1, 2, 0, 4, 0, 1, 1, 1, 1, 1},
    {"95 points, every point", 1, 1, 0, 95, 0, 1, 1, 1, 1, 4},
    {"95 points, every second", 1, 1, 0, 95, 1, 1, 1, 1, 1, 2},
    {"list index 5 is six per page", 7, 5, 0, 30, 0, 2, 2, 1, 2, 1},
    {"unknown depth mode: no wave pages", 3, 3, 7, 30, 0, 1, 1, 0, 0, 1},
};

}  // namespace

// Wave pages are groups times depth windows. In the second row 7 sections at 3 a page make 3
// groups, and 45.2 m in windows of 30 m needs 2, so 6 pages. Point pages follow the rows left by
// decimation: 95 points need 4 pages, but every second one is 48 rows and needs 2.
TEST(Pagination, WorkedExamples) {
    for (const PaginationCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Pile pile;
        pile.Add(0, c.firstPoints);
        // Wherever a row has more than one section, firstPoints is at least 30, so section 0 sets
        // the longest length.
        for (int s = 1; s < c.validSections; ++s) pile.Add(s, 30);
        PrintSettings settings;
        settings.sectionsPerPage = c.sectionsPerPage;
        settings.waveDepthMode = c.waveDepthMode;
        settings.decimation = c.decimation;
        const PageCounts counts = Count(pile, settings);
        EXPECT_EQ(counts.printSections, c.validSections);
        EXPECT_EQ(counts.curvePages, c.curvePages);
        EXPECT_EQ(counts.sectionGroups, c.sectionGroups);
        EXPECT_EQ(counts.waveWindows, c.waveWindows);
        EXPECT_EQ(counts.wavePages, c.wavePages);
        EXPECT_EQ(counts.greyPages, c.wavePages);
        EXPECT_EQ(counts.pointPagesPerGroup, c.pointPagesPerGroup);
        EXPECT_EQ(counts.pointPages, c.pointPagesPerGroup * c.sectionGroups);
    }
}

// Sections of different lengths, the longest neither first nor last: every
// analysed point of every section appears on its group's wave-train,
// point-table and data-table pages, at every decimation and depth mode.
TEST(Pagination, LongestSectionOfTheGroupLosesNoPoint) {
    Pile pile;
    pile.Add(0, 61);
    pile.Add(3, 263);  // 52.4 m
    pile.Add(7, 95);
    pile.sections[3]->m_nFirstPoint = 2;  // analysed range short of the toe
    for (int decimation : {0, 1, 2}) {
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "decimation " << decimation << " mode " << mode);
            PrintSettings settings;
            settings.sectionsPerPage = 3;
            settings.decimation = decimation;
            settings.waveDepthMode = mode;
            const PageCounts counts = Count(pile, settings);
            const int tableRows = settings.tableGroups * settings.groupRows;
            for (const CSamList* section : pile.sections) {
                if (!section) continue;
                const int step = decimation + 1;
                std::set<int> expected;
                // The reference is the whole table taken as a single page; its limit of 1000 rows
                // is far above the 263 points of the longest section.
                for (const int i : pages::PointTableRows(*section, 0, decimation, 1000))
                    expected.insert(i);
                ASSERT_EQ(expected.count(section->m_nLastPoint), 1u);
                // Decimation may drop less than one step at the deep end: with step 3 and first
                // point 2, the deepest row must be point 2, 3 or 4.
                ASSERT_LT(*expected.begin(), section->m_nFirstPoint + step);

                std::set<int> pointRows, traces;
                for (int page = 0; page < counts.pointPagesPerGroup; ++page)
                    for (const int i :
                         pages::PointTableRows(*section, page, decimation, kPointRowsPerPage))
                        pointRows.insert(i);
                // Equality works both ways: no row is lost between pages, and none appears that
                // the single long page lacks.
                EXPECT_EQ(pointRows, expected);

                const float window = pages::DepthWindow(mode, kSpacing);
                for (int page = 0; page < counts.waveWindows; ++page) {
                    pages::ColumnDepthScale scale;
                    scale.start = window * static_cast<float>(page);
                    // A window that is not positive sets no depth limit, so a span of 1000 m, well
                    // over the pile's 52.4 m, takes in the whole section.
                    scale.span = window > 0.0f ? window : 1000.0f;
                    for (const pages::PlacedTrace& trace :
                         pages::PlaceTraces(*section, decimation, scale).traces)
                        traces.insert(trace.index);
                }
                // Unlike the table rows, this asks only that no expected trace is missing; further
                // traces would pass.
                for (const int i : expected) EXPECT_EQ(traces.count(i), 1u) << i;

                // Checks room only: the pages of one group, at `tableRows` rows each, must hold
                // the rows of its longest section.
                EXPECT_GE(counts.dataPagesPerGroup * tableRows,
                          pages::DataTableRowCount(*section, decimation));
            }
        }
    }
}

TEST(Pagination, CtProjectionsCountTubePairsForCurvePagesOnly) {
    Pile pile;
    for (int slot : {0, 1, 6, 2, 3}) pile.Add(slot, 30);  // pairs 1-2 and 1-3
    PrintSettings settings;
    settings.sectionsPerPage = 3;
    const PageCounts plain = CountPages(pile.sections, true, true, 0, kSpacing, settings);
    EXPECT_EQ(plain.curvePages, 2);
    EXPECT_EQ(plain.sectionGroups, 2);
    // Two tube pairs fit on one curve page, while the other page groups still count five sections,
    // three to a page, and so keep two groups.
    const PageCounts ct = CountPages(pile.sections, true, true, 1, kSpacing, settings);
    EXPECT_EQ(ct.curvePages, 1);
    EXPECT_EQ(ct.sectionGroups, 2);
    EXPECT_EQ(ct.wavePages, 2);
}

TEST(Pagination, NoFileOrNoValidSectionCountsNothing) {
    Pile pile;
    pile.Add(0, 0);  // empty: never valid
    pile.Add(1, 30);
    pile.sections[1]->m_bShown = false;
    PrintSettings settings;
    // These groups are switched on so that a total of 0 comes from the counts and not from groups
    // left out of the job.
    settings.printDataTable = settings.printWaveTrain = settings.printPointTable = 1;
    for (bool open : {false, true}) {
        const PageCounts counts = CountPages(pile.sections, open, false, 0, kSpacing, settings);
        EXPECT_EQ(counts.printSections, 0);
        EXPECT_EQ(TotalPages(counts, settings), 0);
        EXPECT_EQ(counts.dataPagesPerGroup, 0);
        EXPECT_EQ(counts.waveWindows, 0);
    }
}

// The first total is 2 + 3 + 0; switching on grey scale and data table adds 3 + 1. Both switches
// must be off in fresh settings for the first total to hold.
TEST(Pagination, JobTotalIsPlainSumOfEnabledGroups) {
    PageCounts counts;
    counts.curvePages = 2;
    counts.wavePages = counts.greyPages = 3;
    counts.dataPages = 1;
    counts.pointPages = 0;
    PrintSettings settings;
    settings.printCurves = settings.printWaveTrain = settings.printPointTable = 1;
    EXPECT_EQ(TotalPages(counts, settings), 5);
    settings.printGreyScale = settings.printDataTable = 1;
    EXPECT_EQ(TotalPages(counts, settings), 9);
}

// Every non-empty combination of group flags with counts (2, 3, 3, 1, 2):
// each index of the job lands on its group in order, past the end nowhere.
TEST(Pagination, EveryPageIndexReachesItsGroup) {
    PageCounts counts;
    counts.curvePages = 2;
    counts.wavePages = 3;
    counts.greyPages = 3;
    counts.dataPages = 1;
    counts.pointPages = 2;
    // Bit g of the mask switches on group g. Mask 18 prints wave train and point table: indexes 0
    // to 2 are wave pages, index 3 is page 0 of the point table, and index 5 is past the end.
    for (int mask = 1; mask < 32; ++mask) {
        SCOPED_TRACE(mask);
        PrintSettings settings;
        // The order must match the values of PageGroup, because `g` serves both as an index here
        // and as the group in counts.Pages().
        int* flags[] = {&settings.printCurves, &settings.printWaveTrain, &settings.printGreyScale,
                        &settings.printDataTable, &settings.printPointTable};
        std::vector<std::pair<PageGroup, int>> expected;
        for (int g = 0; g < kPageGroupCount; ++g) {
            *flags[g] = (mask >> g) & 1;
            if (!*flags[g]) continue;
            for (int p = 0; p < counts.Pages(static_cast<PageGroup>(g)); ++p)
                expected.emplace_back(static_cast<PageGroup>(g), p);
        }
        ASSERT_EQ(TotalPages(counts, settings), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            const PagePlace place = LocatePage(counts, settings, static_cast<int>(i));
            ASSERT_TRUE(place.found);
            EXPECT_EQ(place.group, expected[i].first);
            EXPECT_EQ(place.page, expected[i].second);
        }
        EXPECT_FALSE(LocatePage(counts, settings, static_cast<int>(expected.size())).found);
        EXPECT_FALSE(LocatePage(counts, settings, -1).found);
    }
}

// The expected figures are 1440 units to the inch with the fraction cut off, and y grows negative
// down the page. The left edge is 20 mm, 1133.86, giving 1133; the right is 200 - 15 = 185 mm,
// giving 10488; the bottom is 287 - 15 = 272 mm, giving -15420.
TEST(Pagination, PrinterPageRectFromPrintableAreaAndMargins) {
    const PrintSettings settings;  // margins 20 top, 20 left, 15 bottom, 15 right
    EXPECT_EQ(PrinterPageRect(200.0f, 287.0f, settings), (gdi::Rect{1133, -1133, 10488, -15420}));
}

// The division is in whole numbers: a curve width of 10 becomes 1 and one of 7 becomes 0. A hidden
// curve's previous width and the wave line width come through undivided.
TEST(Pagination, PenWidthsOfPictureReportAreDividedByEight) {
    PrintSettings settings;
    settings.curveSlots[0] = {1, 0, 10};
    settings.curveSlots[1] = {1, 1, 7};
    settings.curveSlots[2] = {0, 2, 16};  // hidden: PSD keeps its width
    const PenWidths previous{3, 3, 3, 2, 10, 8};
    const PenWidths picture = CalcPenWidths(settings, 0, previous);
    EXPECT_EQ(picture.velocity, 1);
    EXPECT_EQ(picture.amplitude, 0);
    EXPECT_EQ(picture.psd, 3);
    EXPECT_EQ(picture.border, 1);
    EXPECT_EQ(picture.grid, 1);
    EXPECT_EQ(picture.wave, settings.waveLineWidth);
    // Slot 1 still asks for an amplitude width of 7, so the 12 expected below shows that this slot
    // wins. Output kind 2 leaves the widths undivided.
    settings.curveSlots[2] = {1, 3, 12};  // main frequency replaces the amplitude width
    const PenWidths page = CalcPenWidths(settings, 2, previous);
    EXPECT_EQ(page.velocity, 10);
    EXPECT_EQ(page.amplitude, 12);
    EXPECT_EQ(page.border, 10);
}

TEST(Pagination, WordPageHeightByGroup) {
    PageCounts counts;
    counts.curvePages = 1;
    counts.wavePages = counts.greyPages = 1;
    counts.dataPages = 1;
    counts.pointPages = 1;
    PrintSettings settings;
    // printCurves is not set here: the table below counts on its being on in fresh settings, which
    // makes index 0 the curve page. With one page in each group, the index is also the group's
    // number.
    settings.printWaveTrain = settings.printGreyScale = settings.printDataTable =
        settings.printPointTable = 1;
    const int bottoms[] = {3900, 5600, 5600, 45, 5600};
    for (int index = 0; index < 5; ++index) {
        gdi::Rect page{5, 5, 4005, 7005};
        SetWordPageHeight(counts, settings, index, page);
        EXPECT_EQ(page.bottom, bottoms[index]) << index;
        // Under a template's header the pictures are lower, to a third at
        // least; a data-table page has none.
        for (const int shorter : {1000, 5000}) {
            gdi::Rect lower{5, 5, 4005, 7005};
            SetWordPageHeight(counts, settings, index, lower, shorter);
            // The page's top is 5, so this is its full height. For the curve page it is 3895: a
            // header of 1000 leaves 2895, while one of 5000 would leave less than nothing, so the
            // floor of 3895 - 2596 = 1299 applies.
            const int full = bottoms[index] - 5;
            EXPECT_EQ(lower.bottom - 5,
                      index == 3 ? 40 : std::max(full - shorter, full - full * 2 / 3))
                << index;
        }
    }
    // Index 5 is past the last of the five pages, so the rectangle must keep the height it came
    // with.
    gdi::Rect page{5, 5, 4005, 7005};
    SetWordPageHeight(counts, settings, 5, page);
    EXPECT_EQ(page.bottom, 7005);
}
