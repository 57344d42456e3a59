// Data-table pages: geometry, grid, bands (the print-mode-2 band included).
#include "pages/data_table_page.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/algorithm.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/point_readings.h"
#include "pages/cell_text.h"
#include "pages/page_surface.h"
#include "pages/statistics_table.h"
#include "platform/numbers.h"

namespace pages {

namespace {

QString Format(const char* format, double value) { return toQt(platform::formatC(format, value)); }

// The section's caption of the table: tube pair or section name, then the
// tube spacing.
QString TableCaption(const PageContext& context, const CSamList& section, int index, bool highway) {
    return DataTableSectionName(context, section, index) +
           Format(highway ? "：%.0fmm" : "跨距：%.0fmm", section.m_fSpacing * 1000.0);
}

// The kinds of text of the table, each set in one size on a page; the
// figures of the statistics head and of the rows in one size per column, so
// that a wide PSD leaves the other columns their size.
enum TextKind { kCaptionText, kRowLabelText, kHeadText, kStatisticText, kFigureText };
int KindOf(TextKind kind, const gdi::Rect& cell, const DataTableLayout& grid) {
    if (kind != kStatisticText && kind != kFigureText) return kind;
    const int column = (cell.left - grid.table.left) / std::max(1, 2 * grid.unitWidth) % 5;
    return kind * 5 + column;
}

// One section's band of the table. Its texts stand at the band's own places
// (`layout`, which four sections or more move a little to the left), in
// the cells of the ruled grid (`grid`, as drawn).
class Band {
public:
    Band(PageSurface& surface, const PageContext& context, const DataTableLayout& layout,
         const DataTableLayout& grid, const CSamList& section, int index, int k, int tablePage)
        : m_surface(surface),
          m_context(context),
          m_layout(layout),
          m_grid(grid),
          m_section(section),
          m_index(index),
          m_k(k),
          m_tablePage(tablePage),
          m_sigma(surface.Sigma()) {}

    // The texts of the band's cells; the print-mode-2 statistics block is
    // drawn in its cells here.
    void Collect(int captionX, std::vector<PlacedCellText>& out) {
        m_out = &out;
        const bool cells = m_layout.highway && m_layout.stats;
        const int x = m_layout.table.left + (cells ? m_k + 1 : m_k) * m_layout.groupGap +
                      10 * m_k * m_layout.unitWidth;
        if (cells) {
            DrawHighwayHead(x);
        } else {
            Place(captionX, m_layout.table.top - m_sigma * m_layout.rowHeight / 10,
                  Cell(2, 10, RuleY(0), RuleY(1)),
                  TableCaption(m_context, m_section, m_index, m_layout.highway), kCaptionText);
            DrawHeads(x);
        }
        DrawRows(m_layout.table.left + m_k * m_layout.groupGap + 10 * m_k * m_layout.unitWidth);
        m_out = nullptr;
    }

private:
    int RowY(int n) const {
        return m_layout.table.top - m_sigma * (n * m_layout.rowHeight + m_layout.rowHeight / 20);
    }
    int RuleY(int n) const { return m_layout.table.top - m_sigma * n * m_layout.rowHeight; }
    int At(int x, double units) const { return Trunc(x + units * m_layout.unitWidth); }
    // The cell of the grid between the band's column lines `from` and `to`
    // (in column units) and the rules at `top` and `bottom`.
    gdi::Rect Cell(int from, int to, int top, int bottom) const {
        const int left = m_grid.table.left + 10 * m_k * m_grid.unitWidth;
        return {left + from * m_grid.unitWidth, top, left + to * m_grid.unitWidth, bottom};
    }
    // The cell of the two column units from `units` rounded down to even.
    gdi::Rect ColumnCell(double units, int top, int bottom) const {
        const int from = static_cast<int>(units) / 2 * 2;
        return Cell(from, from + 2, top, bottom);
    }
    void Place(int x, int y, const gdi::Rect& cell, const QString& text, TextKind kind) const {
        m_out->push_back({cell, x, y, text, KindOf(kind, cell, m_grid)});
    }
    // `text` at `units` in head or statistics row `row`, whose cell ends at
    // the rule over row `rowEnd`.
    void Put(int x, double units, int row, int rowEnd, const QString& text, TextKind kind) const {
        Place(At(x, units), RowY(row), ColumnCell(units, RuleY(row), RuleY(rowEnd)), text, kind);
    }

    // Column heads at head rows `row` and `row` + 1 (one cell); `once` marks
    // the row pair that carries the depth and main-frequency heads.
    void HeadPair(int x, int row, bool once) const {
        const PrintSettings& settings = m_context.doc.m_printSetup;
        const auto pair = [&](double units, const char* a, const char* b) {
            Put(x, units, row, row + 2, toQt(a), kHeadText);
            Put(x, units, row + 1, row + 2, toQt(b), kHeadText);
        };
        if (once) pair(0.5, "深度", "m");
        if (SlotShows(settings, 0)) pair(2.5, "声速", "km/s");
        if (SlotShows(settings, 1)) pair(4.5, "声幅", "dB");
        pair(6.5, "声时", "us");
        if (SlotShows(settings, 2)) pair(8.5, "PSD", "us^ 2/m");
        if (once && SlotShows(settings, 3)) pair(8.5, "主频", "kHz");
    }

    void DrawHeads(int x) const {
        if (!m_layout.stats) {
            HeadPair(x, 1, true);
            return;
        }
        HeadPair(x, 1, false);
        HeadPair(x, 8, true);
        static const char* const kLabels[5] = {"最大值", "最小值", "平均值", "标准差", "离差"};
        TableStatistics stats =
            DataTableStatistics(m_context.doc, m_context.sections, m_index, false);
        // The printed head leaves the PSD's deviation and Cv empty.
        stats.columns[3][3].clear();
        stats.columns[3][4].clear();
        const double columns[4] = {2.25, 4.0 + 1.0 / 3.0, 6.5, 7.0 + 4.0 / 3.0};
        for (int r = 0; r < 5; ++r) {
            Put(x, 0.2, 3 + r, 4 + r, toQt(kLabels[r]), kRowLabelText);
            for (size_t c = 0; c < stats.columns.size() && c < 4; ++c)
                Put(x, columns[c], 3 + r, 4 + r, stats.columns[c][static_cast<size_t>(r)],
                    kStatisticText);
        }
    }

    // `text` centred in the cell between the column lines `from` and `to`
    // at the row `row`, the cell ending at the rule over row `rowEnd`.
    void Centred(int from, int to, int row, int rowEnd, const QString& text, TextKind kind) const {
        const gdi::Rect cell = Cell(from, to, RuleY(row), RuleY(rowEnd));
        m_out->push_back({cell, 0, RowY(row), text, KindOf(kind, cell, m_grid), true});
    }

    void DrawHighwayHead(int x) const {
        Centred(2, 10, 0, 1, TableCaption(m_context, m_section, m_index, true), kCaptionText);
        Centred(2, 6, 1, 3, toQt("声速"), kHeadText);
        Centred(2, 6, 2, 3, toQt("km/s"), kHeadText);
        Centred(6, 10, 1, 3, toQt("幅度"), kHeadText);
        Centred(6, 10, 2, 3, toQt("dB"), kHeadText);
        static const char* const kLabels[6] = {"最大值", "最小值",   "平均值",
                                               "标准差", "离差系数", "临界值"};
        const TableStatistics stats =
            DataTableStatistics(m_context.doc, m_context.sections, m_index, true);
        for (int r = 0; r < 6; ++r) {
            Centred(0, 2, 3 + r, 4 + r, toQt(kLabels[r]), kRowLabelText);
            Centred(2, 6, 3 + r, 4 + r, stats.columns[0][static_cast<size_t>(r)], kStatisticText);
            Centred(6, 10, 3 + r, 4 + r, stats.columns[1][static_cast<size_t>(r)], kStatisticText);
        }
        HeadPair(x, 9, true);
    }

    void DrawRows(int x) const {
        const PrintSettings& settings = m_context.doc.m_printSetup;
        const int decimation = settings.decimation;
        const int total = DataTableRowCount(m_section, decimation);
        const std::vector<std::optional<float>> decimated = DecimatedPsdList(m_section, settings);
        const int g = m_layout.groups, b = m_layout.rows, h = m_layout.rowHeight;
        // The rule over data row r of group i (r = b: under the group's last).
        const auto rule = [&](int i, int r) {
            return m_layout.table.top -
                   m_sigma * (h * (m_layout.headRows + b * i + r) + i * m_layout.groupGap);
        };
        for (int i = 0; i < g; ++i) {
            for (int r = 0; r < b; ++r) {
                const int n = b * (i + g * m_tablePage) + r;
                if (n >= total) return;
                const DataRow row = DataTableRow(m_section, n, decimation);
                const int y =
                    Trunc(m_layout.table.top - m_sigma * (h * (m_layout.headRows + b * i + r) +
                                                          i * m_layout.groupGap + h / 10.0));
                const auto put = [&](double units, const QString& text) {
                    Place(At(x, units), y, ColumnCell(units, rule(i, r), rule(i, r + 1)), text,
                          kFigureText);
                };
                put(0.5, row.depth);
                const PointReadings readings = ReadingsOf(m_section, row.index);
                if (SlotShows(settings, 0)) put(2.5, toQt(ReadingText(readings.velocity, "%.3f")));
                if (SlotShows(settings, 1)) put(4.5, toQt(ReadingText(readings.amplitude, "%.1f")));
                put(6.5, toQt(ReadingText(readings.time, "%.1f")));
                if (SlotShows(settings, 3))
                    put(8.5, toQt(ReadingText(readings.frequency, "%3.0f")));
                if (SlotShows(settings, 2) && n > 0)
                    put(8.0, toQt(ReadingText(DataTablePsd(m_section, n, decimation, decimated),
                                              "%7.0f")));
            }
        }
    }

    PageSurface& m_surface;
    const PageContext& m_context;
    const DataTableLayout& m_layout;
    const DataTableLayout& m_grid;
    const CSamList& m_section;
    int m_index;
    int m_k;
    int m_tablePage;
    int m_sigma;
    std::vector<PlacedCellText>* m_out = nullptr;
};

void DrawGrid(PageSurface& surface, const DataTableLayout& layout) {
    const int sigma = surface.Sigma();
    const gdi::Rect& t = layout.table;
    surface.Outline(t, false);
    for (int y : DataTableRuleLines(layout, sigma)) surface.Line(t.left, y, t.right, y);
    const int cw = layout.unitWidth, h = layout.rowHeight;
    const int down1 = t.top - sigma * h;
    const int from = layout.highway && layout.stats ? t.top - sigma * 9 * h : down1;
    for (int k = 0; k < layout.sections; ++k) {
        const int x = t.left + k * 10 * cw;
        surface.Line(x + 2 * cw, t.top, x + 2 * cw, t.bottom);
        surface.Line(x + 4 * cw, from, x + 4 * cw, t.bottom);
        surface.Line(x + 8 * cw, from, x + 8 * cw, t.bottom);
        surface.Line(x + 6 * cw, down1, x + 6 * cw, t.bottom);
        if (k + 1 < layout.sections) surface.Line(x + 10 * cw, t.top, x + 10 * cw, t.bottom);
    }
}

}  // namespace

DataTableLayout DataTableGeometry(const gdi::Rect& page, int headerBottom, int outputKind,
                                  bool wordLayout, int groups, int rows, int perPage, bool stats,
                                  int printMode) {
    const int sigma = outputKind == kPrinter ? 1 : -1;
    const float u = static_cast<float>((page.right - page.left) / 100);
    DataTableLayout l;
    l.groups = std::max(1, groups);
    l.rows = std::max(1, rows);
    l.sections = std::max(1, perPage);
    l.stats = stats;
    l.highway = printMode == kHighwayMode;
    l.table.left = page.left + (page.right - page.left) / 200;
    l.table.top = headerBottom;
    l.table.right = page.right;
    l.table.bottom = Trunc(page.bottom + sigma * u);
    if (stats && !wordLayout) l.table.bottom -= 20;
    l.headRows = !stats ? 3 : l.highway ? 11 : 10;
    const int height = std::abs(l.table.bottom - l.table.top);
    l.groupGap = height / 400;
    l.rowHeight = (height - l.groupGap * (l.groups - 1)) / (l.headRows + l.rows * l.groups);
    l.unitWidth = (l.table.Width() - l.groupGap * (l.sections - 1)) / (l.sections * 10);
    return l;
}

int DataTableRowsOnLowerPage(const gdi::Rect& page, int bandHeight, int outputKind, int groups,
                             int rows, int perPage, bool statistics, int printMode) {
    groups = std::max(1, groups);
    rows = std::max(1, rows);
    const gdi::Rect full = BandPage(page, bandHeight);
    const int headerBottom = page.top + BandSpan(page, bandHeight) / 10;
    const auto rowHeight = [&](const gdi::Rect& on, int held, bool stats) {
        return DataTableGeometry(on, headerBottom, outputKind, false, held, rows, perPage, stats,
                                 printMode)
            .rowHeight;
    };
    int held = groups;
    for (const bool stats : {false, statistics}) {
        const int wanted = rowHeight(full, groups, stats);
        while (held > 1 && rowHeight(page, held, stats) < wanted) --held;
    }
    return held * rows;
}

std::vector<int> DataTableRuleLines(const DataTableLayout& layout, int sigma) {
    const int top = layout.table.top, h = layout.rowHeight;
    const auto down = [&](int units) { return top - sigma * units; };
    std::vector<int> lines = {down(h), down(3 * h)};
    if (layout.stats)
        for (int n = 0; n < (layout.highway ? 6 : 5); ++n) lines.push_back(down((4 + n) * h));
    const int statsRows = !layout.stats ? 0 : layout.highway ? 8 : 7;
    for (int i = 0; i < layout.groups; ++i)
        for (int r = 0; r <= layout.rows; ++r)
            lines.push_back(down((3 + statsRows + i * layout.rows + r) * h + i * layout.groupGap));
    std::sort(lines.begin(), lines.end(), [sigma](int a, int b) { return sigma * a > sigma * b; });
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

bool SlotShows(const PrintSettings& settings, int kind) {
    for (const PrintCurveSlot& slot : settings.curveSlots)
        if (slot.shown && slot.kind == kind) return true;
    return false;
}

QString DataTableSectionName(const PageContext& context, const CSamList& section, int index) {
    if (context.sectionCaption.empty() || context.doc.m_header.m_strModel == "TKZ-MWCT")
        return SectionCaption(context, section, index, QStringLiteral("-"));
    return toQt(context.sectionCaption);
}

std::vector<std::optional<float>> DecimatedPsdList(const CSamList& section,
                                                   const PrintSettings& settings) {
    std::vector<std::optional<float>> decimated;
    if (settings.decimation > 0 && SlotShows(settings, 2)) {
        const int entries = std::max(0, CountSectionPoints(&section, settings.decimation));
        std::vector<float> values(static_cast<size_t>(entries), 0.0f);
        CDrawAnaCurve::CalcDecimatedPsd(section, settings.decimation, values.data(), entries);
        const int stride = settings.decimation + 1;
        for (int i = 0; i < entries; ++i)
            decimated.push_back(FormsPsd(section, i * stride, (i + 1) * stride)
                                    ? std::optional<float>(values[static_cast<size_t>(i)])
                                    : std::nullopt);
    }
    return decimated;
}

std::optional<float> DataTablePsd(const CSamList& section, int n, int decimation,
                                  const std::vector<std::optional<float>>& decimated) {
    if (decimation == 0) return PsdOf(section, section.m_nLastPoint - n);
    const int entry = static_cast<int>(decimated.size()) - 1 - n;
    return entry >= 0 && entry < static_cast<int>(decimated.size())
               ? decimated[static_cast<size_t>(entry)]
               : std::nullopt;
}

int DataTableRowCount(const CSamList& section, int decimation) {
    const int first = section.m_nFirstPoint, last = section.m_nLastPoint;
    if (first < 0 || last < first) return 0;
    return (last - first) / (decimation + 1) + 1;
}

DataRow DataTableRow(const CSamList& section, int n, int decimation) {
    DataRow row;
    if (n < 0 || n >= DataTableRowCount(section, decimation)) return row;
    const int s = decimation + 1;
    const int first = section.m_nFirstPoint, last = section.m_nLastPoint;
    const int top = last - ((last - first) % s);
    row.index = top - s * n;
    // The measured depth below row 0's point: sections measured at another
    // step than the pile's nominal one read their own depths.
    const CSamNode* reference = section.NodeAt(top);
    const CSamNode* node = section.NodeAt(row.index);
    const double depth = n == 0 || !reference || !node
                             ? 0.0
                             : static_cast<double>(node->m_fSourDepth - reference->m_fSourDepth);
    row.depth = Format("%3.2f", depth);
    return row;
}

int DataCaptionShift(int k, int outputKind) {
    if (k < 3) {
        const int base = outputKind == kPrinter ? 400 : outputKind == kWordPicture ? 200 : 10;
        return -base / (k + 1);
    }
    const int per = outputKind == kPrinter ? 100 : outputKind == kWordPicture ? 50 : 5;
    return per * k;
}

QString DataTablePageNotes(const PageContext& context, int page) {
    const int perGroup = std::max(1, context.dataPagesPerSection);
    const int q = std::max(0, page);
    if (q % perGroup != 0) return {};
    QStringList lines;
    for (int index : PageSections(context.sections, q / perGroup, context.sectionsPerPage)) {
        const std::string note =
            VerdictNote(context.doc, *context.sections[static_cast<size_t>(index)]);
        if (!note.empty()) lines << toQt(note);
    }
    return lines.join(QLatin1Char('\n'));
}

bool DataTablePageHasStatistics(const PageContext& context, int page) {
    const int perGroup = std::max(1, context.dataPagesPerSection);
    return context.doc.m_printSetup.statisticsHead != 0 && std::max(0, page) % perGroup == 0;
}

void PrintDataTablePage(PageSurface& surface, const PageContext& context, int page) {
    const PrintSettings& settings = context.doc.m_printSetup;
    const int perGroup = std::max(1, context.dataPagesPerSection);
    const int q = std::max(0, page);
    const bool stats = DataTablePageHasStatistics(context, page);
    const int c = context.sectionsPerPage;
    const std::vector<int> shown = PageSections(context.sections, q / perGroup, c);
    if (shown.empty()) return;
    const int kind = surface.OutputKind();
    // A page lower than the settings' rows were chosen for holds fewer
    // groups of them (DataTableRowsOnLowerPage).
    const int groups = context.dataRowsPerPage > 0
                           ? std::max(1, context.dataRowsPerPage / std::max(1, settings.groupRows))
                           : settings.tableGroups;
    DataTableLayout layout =
        DataTableGeometry(context.page, context.HeaderBottom(), kind, false, groups,
                          settings.groupRows, c, stats, context.printMode);
    // The first page of a section group says under its table why a section
    // is not judged and how many of its points have no pick, as the curve
    // pages say it over the curves: the table's rows make room for it.
    const QString notes = DataTablePageNotes(context, page);
    gdi::Rect noteBand{};
    if (!notes.isEmpty()) {
        const int lines = static_cast<int>(notes.count(QLatin1Char('\n'))) + 1;
        const int band = lines * layout.rowHeight * 3 / 2;
        gdi::Rect page = context.page;
        page.bottom += surface.Sigma() * band;
        const int bottom = layout.table.bottom;
        layout = DataTableGeometry(page, context.HeaderBottom(), kind, false, groups,
                                   settings.groupRows, c, stats, context.printMode);
        noteBand = {layout.table.left, layout.table.bottom, layout.table.right, bottom};
    }
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setPen(context.gridPen);
    DrawGrid(surface, layout);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    // On a page drawn lower than its full height the texts take the size
    // the settings' rows give them on the full page: its fewer rows are as
    // high, and a larger start would end no larger where the texts are
    // fitted to their columns.
    int textRow = layout.rowHeight;
    if (context.bandHeight > 0) {
        const DataTableLayout full = DataTableGeometry(
            BandPage(context.page, context.bandHeight), context.HeaderBottom(), kind, false,
            settings.tableGroups, settings.groupRows, c, stats, context.printMode);
        textRow = std::min(textRow, full.rowHeight);
    }
    const double factor = c >= 6 ? (kind == kWordPicture ? 0.5 : 0.6) : 0.7;
    surface.SelectTimes(std::max(1, Trunc(textRow * factor)));
    const DataTableLayout grid = layout;
    std::vector<PlacedCellText> texts;
    for (size_t k = 0; k < shown.size(); ++k) {
        const int index = shown[k];
        const int band = static_cast<int>(k);
        const CSamList& section = *context.sections[static_cast<size_t>(index)];
        const int shift = c >= 6 ? DataCaptionShift(band, kind) : 0;
        const int captionX =
            layout.table.left + band * layout.groupGap + (9 * band + 5) * layout.unitWidth + shift;
        // Four sections or more: each band moves a little to the left.
        if (c >= 4) layout.table.left -= kind == kPrinter ? 30 : kind == kWordPicture ? 15 : 2;
        Band(surface, context, layout, grid, section, index, band, q % perGroup)
            .Collect(captionX, texts);
    }
    DrawFittedCellTexts(surface, texts);
    DrawNoteText(painter, notes, surface.Device(noteBand), 1.0);
    painter.restore();
}

}  // namespace pages
