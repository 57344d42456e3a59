/*
 * Builds the texts of one data-table page without drawing anything. The page number is split into
 * a section group and a page within that group: the first picks the sections, the second picks the
 * row ordinals to start from. Each section then becomes a band with its caption, its statistics if
 * the page carries them, and its data rows. The statistics are computed while the content is
 * built, which can run the document's algorithm.
 */
#include "pages/data_table_word.h"

#include <algorithm>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/point_readings.h"
#include "pages/data_table_page.h"
#include "platform/numbers.h"

namespace pages {
namespace {

// The spacing is scaled by 1000 to print millimetres: 0.55 gives "550mm".
std::string Caption(const PageContext& context, const CSamList& section, int index, bool highway) {
    return toUtf8(DataTableSectionName(context, section, index)) +
           platform::formatC(highway ? "：%.0fmm" : " 跨距:%.0fmm", section.m_fSpacing * 1000.0);
}

// The page's rows of a section: `count` from the ordinal `from` on while the
// section has them (as many as the printed table shows).
std::vector<std::array<std::string, 5>> Rows(const PageContext& context, const CSamList& section,
                                             int from, int count) {
    const PrintSettings& settings = context.doc.m_printSetup;
    const int decimation = settings.decimation;
    const int total = DataTableRowCount(section, decimation);
    // Formed once for the section, before the loop, as every PSD cell may read from it.
    const std::vector<std::optional<float>> decimated = DecimatedPsdList(section, settings);
    const bool velocity = SlotShows(settings, 0), amplitude = SlotShows(settings, 1);
    const bool psd = SlotShows(settings, 2), frequency = SlotShows(settings, 3);
    std::vector<std::array<std::string, 5>> rows;
    // Stops at the section's last row: with 23 rows in total, `from` 20 and `count` 10 give
    // ordinals 20, 21 and 22. A start past the end gives no rows.
    for (int i = 0; i < count; ++i) {
        const int n = from + i;
        if (n >= total) break;
        const DataRow row = DataTableRow(section, n, decimation);
        // A cell whose curve is not shown stays an empty string, so the remaining values keep
        // their column positions.
        std::array<std::string, 5>& cells = rows.emplace_back();
        cells[0] = toUtf8(row.depth);
        const PointReadings readings = ReadingsOf(section, row.index);
        if (velocity) cells[1] = ReadingText(readings.velocity, "%.3f");
        if (amplitude) cells[2] = ReadingText(readings.amplitude, "%.1f");
        cells[3] = ReadingText(readings.time, "%.1f");
        // Frequency and PSD share the fifth cell, and frequency wins when both are shown. Row 0
        // never gets a PSD.
        if (frequency)
            cells[4] = ReadingText(readings.frequency, "%3.0f");
        else if (psd && n > 0)
            cells[4] = ReadingText(DataTablePsd(section, n, decimation, decimated), "%6.0f");
    }
    return rows;
}

}  // namespace

office::WordDataPage WordDataTableContent(const PageContext& context, int page) {
    const PrintSettings& settings = context.doc.m_printSetup;
    // At least 1, because the page number is divided by it below.
    const int perGroup = std::max(1, context.dataPagesPerSection);
    const int q = std::max(0, page);
    office::WordDataPage out;
    out.groups = std::max(1, settings.tableGroups);
    out.rowsPerGroup = std::max(1, settings.groupRows);
    // A group's first page may hold another count of rows than the others.
    const int tablePage = q % perGroup;
    const int first =
        context.dataRowsOnFirstPage > 0 ? context.dataRowsOnFirstPage : context.dataRowsPerPage;
    out.rowsShown = tablePage == 0 ? first : context.dataRowsPerPage;
    out.sectionsPerPage = std::max(1, context.sectionsPerPage);
    out.statistics = settings.statisticsHead != 0 && q % perGroup == 0;
    out.runsOver = out.statistics && context.dataFirstPageRunsOver;
    out.highway = context.printMode == kHighwayMode;
    out.frequency = SlotShows(settings, 3);
    // With three pages to a group, page 7 belongs to group 2 and is table page 1 within it.
    for (int index : PageSections(context.sections, q / perGroup, out.sectionsPerPage)) {
        const CSamList& section = *context.sections[static_cast<size_t>(index)];
        office::WordDataBand& band = out.bands.emplace_back();
        band.caption = Caption(context, section, index, out.highway);
        if (out.statistics)
            for (const auto& column :
                 DataTableStatistics(context.doc, context.sections, index, out.highway).columns) {
                std::vector<std::string>& texts = band.statistics.emplace_back();
                for (const QString& text : column) texts.push_back(toUtf8(text));
            }
        const int full = out.groups * out.rowsPerGroup;
        const int count = out.rowsShown > 0 ? out.rowsShown : full;
        // Later pages start after the first page's rows plus the full pages in between. With 40
        // rows on the first page and 50 on the others, the pages start at ordinals 0, 40 and 90. A
        // row count that is not positive falls back to groups times rows per group.
        const int from = tablePage == 0 ? 0 : (first > 0 ? first : full) + (tablePage - 1) * count;
        band.rows = Rows(context, section, from, count);
    }
    out.notes = toUtf8(DataTablePageNotes(context, page));
    return out;
}

}  // namespace pages
