/*
 * Lays out and draws the head at the top of a report page: ruled lines, captioned values and, in
 * some layouts, a tube map with a direction arrow. CollectHeaderTexts takes the values from the
 * document; DrawPageHeader then sizes the box and hands it to one of five fixed layouts, while
 * DrawCustomHead draws a head from the user's own captions and rows. Positions are fractions of
 * the box's signed width and height, so the same arithmetic serves pages whose y grows upward or
 * downward. The painter's font is shared state: helpers change it, DrawMap puts it back, and both
 * drawing entry points leave the head's font selected for output kinds other than 0.
 */
#include "pages/page_headers.h"

#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "document/veltor_doc.h"
#include "drawing/number_text.h"
#include "drawing/qt_text.h"
#include "model/helpers.h"
#include "model/instrument_model.h"
#include "model/standard_codes.h"
#include "pages/page_surface.h"
#include "pages/tube_maps.h"

namespace pages {

namespace {

std::string Upper(std::string text) {
    // Only the letters a to z change, whatever the locale; other bytes are copied as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

QString Q(const std::string& text) { return toQt(text); }

// The test date as the head shows it, without a time part.
QString ShownDate(const std::string& date) { return Q(DateWithoutTime(date)); }

// The texts of a head's grid: each in its cell, whole, in a smaller font
// where it would reach past the cell's right line.
class HeadCells {
public:
    // The surface is held by reference and must outlive this object, while the box is copied.
    // `rows` is a divisor in Put and must not be 0.
    HeadCells(const PageSurface& surface, const gdi::Rect& box, int rows)
        : m_surface(surface), m_box(box), m_rows(rows) {}

    // Text at x, `drop` below the top of row `row`, in the cell up to `right`.
    void Put(int row, int x, int right, int drop, const QString& text) const {
        const int h = m_box.bottom - m_box.top;
        // Multiplying before dividing makes the last row end exactly on the box's bottom: a height
        // of 1001 in 4 rows gives edges at 0, 250, 500, 750 and 1001. On a y-up page the height is
        // negative, so `drop` must be negative as well.
        const int rowTop = m_box.top + row * h / m_rows;
        m_surface.FittedText({x, rowTop, right, m_box.top + (row + 1) * h / m_rows}, x,
                             rowTop + drop, text);
    }

private:
    const PageSurface& m_surface;
    gdi::Rect m_box;
    int m_rows;
};

// The font heights of the head's texts: printer (character height, twips)
// and Word pictures (cell height, px).
constexpr int kHeadTextHeight = -200;
constexpr int kHeadTextHeightWord = 90;

void SelectFont(const PageSurface& surface, int kind, int printer, int word) {
    // Height 0, which kind 0 yields, means that the painter keeps the font it already has.
    const int height = KindFontHeight(kind, printer, word);
    if (height != 0) surface.Painter().setFont(surface.Font(height));
}

// The direction labels and the arrow beside the tube map; `k` is the
// mode's offset, `firstRow` and `lastRow` the y of the two labels.
void DrawArrow(const PageSurface& surface, const gdi::Rect& box, double k, int firstRow,
               int lastRow, const HeaderTexts& texts) {
    const int u = box.right - box.left;
    const int h = box.bottom - box.top;
    const int left = box.left;
    // With left = 0, u = 1200 and k = 0.4 the labels start at 990 + 32 = 1022. The shaft below
    // stands at 1000 + 32 = 1032 and the tips of its head at 1024 and 1040.
    const int x = Trunc(left + (33 * u) / 40 + k * u / 15);
    surface.Text(x, firstRow, Q(texts.label1));
    surface.Text(x, lastRow, Q(texts.label2));
    const int xa = Trunc(left + Trunc(12.5 * u / 15) + k * u / 15);
    // The two strokes of the arrow head run from the shaft's upper end at h/4 to 0.375 h, so the
    // arrow points up the page whichever sign h has.
    const int yb = Trunc(box.top + 1.5 * 0.25 * h);
    const int xb = Trunc(left + Trunc(12.4 * u / 15) + k * u / 15);
    const int xc = Trunc(left + Trunc(12.6 * u / 15) + k * u / 15);
    surface.Line(xa, box.top + h / 4, xa, box.top + (3 * h) / 4);
    surface.Line(xa, box.top + h / 4, xb, yb);
    surface.Line(xa, box.top + h / 4, xc, yb);
}

// `lineRoom` is what a row of the head leaves its text's line (page
// units), under which the head's texts are drawn smaller (HeadCells).
bool DrawMap(const PageSurface& surface, int kind, const TubeMapSpec& map, const gdi::Rect& rect,
             int lineRoom) {
    // A shape outside 0..4 has no map to draw. It counts as success, so the caller does not report
    // a bad numbering.
    if (map.shape < 0 || map.shape > 4) return true;
    QPainter& painter = surface.Painter();
    const QFont before = painter.font();
    // The tube numbers as large as the head's texts where the map's box
    // leaves them room (DrawTubeMap draws them smaller where it does not),
    // and no larger than the texts a low head draws smaller to fit its rows.
    SelectFont(surface, kind, kHeadTextHeight, kHeadTextHeightWord);
    const int line = surface.TextHeight();
    if (line > std::abs(lineRoom) && lineRoom != 0)
        painter.setFont(gdi::ScaledFont(painter.font(), 1.0 * std::abs(lineRoom) / line));
    const bool ok = DrawTubeMap(surface, static_cast<PileShape>(map.shape), map.tubes, map.first,
                                map.second, map.azimuth, map.numbering, map.symbols, rect);
    // The reduced map font must not reach the head's texts: for kind 0 the SelectFont that follows
    // in the layouts changes nothing and would leave it in place.
    painter.setFont(before);
    return ok;
}

void TopAndBottom(const PageSurface& surface, const gdi::Rect& box) {
    surface.Line(box.left, box.top, box.right, box.top);
    surface.Line(box.left, box.bottom, box.right, box.bottom);
}

bool GeneralHeader(const PageSurface& surface, int kind, const gdi::Rect& box, const HeaderTexts& t,
                   const TubeMapSpec& map) {
    const int u = box.right - box.left, h = box.bottom - box.top;
    const int left = box.left, top = box.top;
    const bool withMap = map.shown;
    TopAndBottom(surface, box);
    // With left = 0 and u = 900 the rows end at 750 and the map's box starts at 800 (HeadMapRect),
    // which leaves the strip between them for the arrow, whose shaft stands at 774.
    const int rowEnd = withMap ? left + Trunc(u * 7.5 / 9) : box.right;
    // Only the three inner lines are drawn here, since TopAndBottom has already ruled the outer
    // two.
    for (int k = 1; k <= 3; ++k) surface.Line(left, top + k * h / 4, rowEnd, top + k * h / 4);
    const int middle = withMap ? left + (4 * u) / 9 : left + Trunc(4.5 * u / 9);
    surface.Line(middle, top, middle, box.bottom);
    bool ok = true;
    if (withMap) {
        surface.Line(rowEnd, top, rowEnd, box.bottom);
        const bool labels = !t.label1.empty() || !t.label2.empty();
        // The room for a line is a row's height less the drop of h/20 at which its text starts.
        ok = DrawMap(surface, kind, map, HeadMapRect(0, box, labels), h / 4 - h / 20);
    }
    SelectFont(surface, kind, kHeadTextHeight, kHeadTextHeightWord);
    const int x0 = left + u / 100;
    // The first and last entries place the arrow's labels level with the texts of rows 0 and 3:
    // 16h/20 is the last row's top, 3h/4, plus the drop of h/20.
    const int y[4] = {top + h / 20, top + 6 * h / 20, top + 11 * h / 20, top + 16 * h / 20};
    const HeadCells cells(surface, box, 4);
    const int drop = h / 20;
    cells.Put(0, x0, middle, drop, QStringLiteral("工程名称：") + Q(t.project));
    cells.Put(1, x0, middle, drop, QStringLiteral("检测：") + Q(t.unit));
    cells.Put(2, x0, middle, drop, QStringLiteral("桩号：") + Q(t.pileNo));
    cells.Put(3, x0, middle, drop,
              QStringLiteral("桩长：") + formatNumber("%3.2f", t.pileLength) + "m");
    // The right-hand texts start just past the middle line: for u = 900 at 405 beside the line at
    // 400 with a map, and at 459 beside 450 without one.
    const int x1 = withMap ? left + (18 * u) / 40 : left + 51 * (u / 100);
    cells.Put(0, x1, rowEnd, drop, QStringLiteral("规范：") + Q(t.standard));
    cells.Put(1, x1, rowEnd, drop, QStringLiteral("仪器：") + Q(t.instrument));
    cells.Put(2, x1, rowEnd, drop, QStringLiteral("检测日期：") + ShownDate(t.date));
    cells.Put(3, x1, rowEnd, drop,
              QStringLiteral("桩径：") + formatNumber("%4.0f", t.diameter) + "mm");
    if (withMap) DrawArrow(surface, box, 0.4, y[0], y[3], t);
    return ok;
}

// Column lines and tube map shared by modes 1 and 4 (the 18-unit grid).
bool GridColumns18(const PageSurface& surface, int kind, const gdi::Rect& box, int from,
                   const TubeMapSpec& map, int lineRoom) {
    // For u = 1800 the inner lines stand at 500 and 1000 with a map, which gets its own line at
    // 1500, and at 600 and 1200 without. `from` lets a caller keep the two inner lines out of its
    // first row; the map's line runs the full height regardless.
    const int u = box.right - box.left;
    const int left = box.left;
    const int c1 = map.shown ? left + (5 * u) / 18 : left + (6 * u) / 18;
    const int c2 = map.shown ? left + (10 * u) / 18 : left + (12 * u) / 18;
    surface.Line(c1, from, c1, box.bottom);
    surface.Line(c2, from, c2, box.bottom);
    if (!map.shown) return true;
    const int c3 = left + (15 * u) / 18;
    surface.Line(c3, box.top, c3, box.bottom);
    // HeadMapRect looks at the label flag in mode 0 alone, so the value passed here has no effect
    // on the rectangle.
    return DrawMap(surface, kind, map, HeadMapRect(1, box, true), lineRoom);
}

bool RailwayHeader(const PageSurface& surface, int kind, const gdi::Rect& box, const HeaderTexts& t,
                   const TubeMapSpec& map) {
    const int u = box.right - box.left, h = box.bottom - box.top;
    const int left = box.left, top = box.top;
    TopAndBottom(surface, box);
    // The bracket is negative, so this takes 3/18 of the width off the right edge: the rows stop
    // about where the map's line stands, at 1500 for u = 1800.
    const int rowEnd = map.shown ? box.right + ((left - box.right) * 3) / 18 : box.right;
    for (int k = 1; k <= 3; ++k) surface.Line(left, top + k * h / 4, rowEnd, top + k * h / 4);
    // The first row is split in halves for two long texts, which is why the shared column lines
    // start one row lower.
    surface.Line(left + (9 * u) / 18, top, left + (9 * u) / 18, top + h / 4);
    const bool ok = GridColumns18(surface, kind, box, top + h / 4, map, h / 4 - h / 20);
    SelectFont(surface, kind, kHeadTextHeight, kHeadTextHeightWord);
    const int y[4] = {top + h / 20, top + 6 * h / 20, top + 11 * h / 20, top + 16 * h / 20};
    const int x0 = left + u / 100;
    // The 40 page units are the gap between a column line and its text. The Put calls take them
    // off again to get the line itself as the right limit of the cell before it, so the two
    // numbers must change together.
    const int x1 = (map.shown ? left + (5 * u) / 18 : left + (6 * u) / 18) + 40;
    const int x2 = (map.shown ? left + (10 * u) / 18 : left + (12 * u) / 18) + 40;
    const int half = left + (9 * u) / 18;
    const HeadCells cells(surface, box, 4);
    const int drop = h / 20;
    cells.Put(0, x0, half, drop, QStringLiteral("工程名称：") + Q(t.project));
    cells.Put(0, half + 40, rowEnd, drop, QStringLiteral("检测：") + Q(t.unit));
    cells.Put(1, x0, x1 - 40, drop, QStringLiteral("规范：") + Q(t.standard));
    cells.Put(1, x1, x2 - 40, drop, QStringLiteral("仪器：") + Q(t.instrument));
    cells.Put(1, x2, rowEnd, drop, QStringLiteral("桩号：") + Q(t.pileNo));
    cells.Put(2, x0, x1 - 40, drop,
              QStringLiteral("设计桩长：") + formatNumber("%3.2f", t.pileLength) + "m");
    cells.Put(2, x1, x2 - 40, drop,
              QStringLiteral("桩径：") + formatNumber("%3.0f", t.diameter) + "mm");
    cells.Put(2, x2, rowEnd, drop, QStringLiteral("强度等级：") + Q(t.strength));
    cells.Put(3, x0, x1 - 40, drop, QStringLiteral("完整性类别：") + Q(t.integrity));
    cells.Put(3, x1, x2 - 40, drop, QStringLiteral("灌注日期：") + Q(t.pourDate));
    cells.Put(3, x2, rowEnd, drop, QStringLiteral("检测日期：") + ShownDate(t.date));
    if (map.shown) DrawArrow(surface, box, 0.2, y[0], y[3], t);
    return ok;
}

bool TransportHeader(const PageSurface& surface, int kind, const gdi::Rect& box,
                     const HeaderTexts& t, const TubeMapSpec& map) {
    const int u = box.right - box.left, h = box.bottom - box.top;
    const int left = box.left, top = box.top;
    TopAndBottom(surface, box);
    const int rowEnd = map.shown ? box.right + ((left - box.right) * 3) / 18 : box.right;
    for (int k = 1; k <= 2; ++k) surface.Line(left, top + k * h / 3, rowEnd, top + k * h / 3);
    const bool ok = GridColumns18(surface, kind, box, top, map, h / 3 - Trunc(0.25 * h / 3));
    SelectFont(surface, kind, kHeadTextHeight, kHeadTextHeightWord);
    const int x0 = left + u / 100;
    const int x1 = (map.shown ? left + (5 * u) / 18 : left + (6 * u) / 18) + 40;
    const int x2 = (map.shown ? left + (10 * u) / 18 : left + (12 * u) / 18) + 40;
    const HeadCells cells(surface, box, 3);
    const int drop = Trunc(0.25 * h / 3);
    cells.Put(0, x0, x1 - 40, drop, QStringLiteral("桩号：") + Q(t.pileNo));
    cells.Put(0, x1, x2 - 40, drop,
              QStringLiteral("桩径：") + formatNumber("%4.0f", t.diameter) + "mm");
    cells.Put(0, x2, rowEnd, drop, QStringLiteral("设计强度：") + Q(t.strength));
    cells.Put(1, x0, x1 - 40, drop,
              QStringLiteral("桩顶标高：") + formatNumber("%3.2f", t.topElevation) + "m");
    cells.Put(1, x1, x2 - 40, drop,
              QStringLiteral("桩底标高：") + formatNumber("%3.2f", t.bottomElevation) + "m");
    cells.Put(1, x2, rowEnd, drop,
              QStringLiteral("桩长：") + formatNumber("%3.2f", t.pileLength) + "m");
    cells.Put(2, x0, x1 - 40, drop, QStringLiteral("灌注日期：") + Q(t.pourDate));
    cells.Put(2, x1, x2 - 40, drop, QStringLiteral("检测日期：") + ShownDate(t.date));
    cells.Put(2, x2, rowEnd, drop, QStringLiteral("检测标准：") + Q(t.standard));
    // The label heights are in twentieths of the box as in the four-row heads, not tied to the
    // three rows here.
    if (map.shown) DrawArrow(surface, box, 0.2, top + h / 20, top + 16 * h / 20, t);
    return ok;
}

void HighwayHeader(const PageSurface& surface, int kind, const gdi::Rect& box,
                   const HeaderTexts& t) {
    TopAndBottom(surface, box);
    SelectFont(surface, kind, kHeadTextHeight, kHeadTextHeightWord);
    const std::array<int, 7> edge = HighwayCellEdges(box);
    // Captions and values alternate, matching the narrow and wide cells of HighwayCellEdges. The
    // date is printed whole here, without the ShownDate cut.
    const QString texts[6] = {QStringLiteral("基桩名称"), Q(t.project),
                              QStringLiteral("设计桩径"), formatNumber("%.fmm", t.diameter),
                              QStringLiteral("测试日期"), Q(t.date)};
    for (size_t c = 0; c < 6; ++c) {
        surface.CellText({edge[c], box.top, edge[c + 1], box.bottom}, texts[c], true);
        // Five separators for six cells; the outer ends stay open.
        if (c < 5) surface.Line(edge[c + 1], box.top, edge[c + 1], box.bottom);
    }
}

void ProvincialHeader(const PageSurface& surface, int kind, const gdi::Rect& box,
                      const HeaderTexts& t) {
    TopAndBottom(surface, box);
    SelectFont(surface, kind, kHeadTextHeight, kHeadTextHeightWord);
    // Whole thirtieths lose the remainder of the division, so the last cell of each row runs to
    // box.right instead of a multiple of `a`: a width of 1000 gives a = 33, lines at 330 and 660
    // and a last cell 340 wide.
    const int a = (box.right - box.left) / 30;
    const int left = box.left;
    const int b = box.bottom - box.top;
    // The head is three bands high, but `box` covers just the first; the other two hang below it,
    // each as high as the box.
    const int y0 = box.top, y1 = box.bottom, y2 = y1 + b, y3 = y2 + b;
    surface.CellText({left, y0, left + 10 * a, y1}, QStringLiteral("工程名称：") + Q(t.project),
                     false);
    surface.CellText({left + 10 * a, y0, left + 20 * a, y1},
                     QStringLiteral("检测单位：") + Q(t.unit), false);
    surface.CellText({left + 20 * a, y0, box.right, y1}, QStringLiteral("桩号：") + Q(t.pileNo),
                     false);
    surface.Line(left + 10 * a, y0, left + 10 * a, y1);
    surface.Line(left + 20 * a, y0, left + 20 * a, y1);
    surface.CellText({left, y1, box.right, y2}, QStringLiteral("检测日期：") + Q(t.date), false);
    surface.Line(left, y2, box.right, y2);
    surface.CellText({left, y2, left + 15 * a, y3}, QStringLiteral("检测标准：") + Q(t.ownStandard),
                     false);
    surface.CellText({left + 15 * a, y2, box.right, y3},
                     QStringLiteral("桩长：") + formatNumber("%.2fm", t.pileLength), false);
    surface.Line(left + 15 * a, y2, left + 15 * a, y3);
    surface.Line(left, y3, box.right, y3);
}

// The x of cell j of a row of c cells in a user-defined head.
int CustomCellX(int kind, bool withMap, int c, int j, int left, int u) {
    // Text positions are the cell's left line plus a pad. For kind 2 they use the same eighteenths
    // as CustomRowLines: three cells, a map and u = 1800 put cell 1 at 500 + 100 = 600. Kinds 1
    // and 0 count in fifteenths and fourteenths with pads of 90 and 10, giving 570 and 524 for the
    // same cell, still right of the line at 500.
    const int uj = u * j;
    if (kind == 2) {
        if (c == 3) return withMap ? left + (5 * uj) / 18 + 100 : left + (6 * uj) / 18 + 100;
        // A one-cell row takes this branch too; with j = 0 it is just the left edge plus the pad.
        return withMap ? Trunc(left + 100 + u * 7.5 * j / 18) : left + (9 * uj) / 18 + 100;
    }
    const int d = kind == 1 ? 15 : 14;
    const int pad = kind == 1 ? 90 : 10;
    if (c == 3) return withMap ? left + (4 * uj) / d + pad : left + (5 * uj) / d + pad;
    return withMap ? left + (6 * uj) / d + pad : Trunc(left + pad + u * 7.5 * j / d);
}

// A user-defined head's "caption:  value" at (x, y) in its cell; one too
// long for the cell's line wraps inside the cell and shrinks until it fits,
// whole: a head's cells are narrow and a long name shrunk onto one line
// would come out too small to read.
void CustomCellText(const PageSurface& surface, const gdi::Rect& cell, int x, int y,
                    const QString& text) {
    const QFontMetrics metrics(surface.Painter().font());
    const QRect box = surface.Map(cell);
    const QPoint at = surface.Map(x, y);
    // Half the width of a digit is kept free before the cell's right line, so a text that just
    // fits does not touch it.
    const int right = box.right() - metrics.horizontalAdvance(QLatin1Char('0')) / 2;
    if (at.x() + metrics.horizontalAdvance(text) <= right &&
        at.y() + metrics.height() <= box.bottom())
        surface.Text(x, y, text);
    else
        surface.CellText(cell, text, false);
}

// The inner column lines of a row of c cells in a user-defined head.
std::vector<int> CustomRowLines(bool withMap, int c, int left, int u) {
    // With a map the row ends at 15/18 of the width, so 7.5/18 is its middle: 750 of 1500 for u =
    // 1800.
    if (c == 2) return {withMap ? left + Trunc(7.5 * u / 18) : left + (9 * u) / 18};
    if (c == 3)
        return withMap ? std::vector<int>{left + (5 * u) / 18, left + (10 * u) / 18}
                       : std::vector<int>{left + (6 * u) / 18, left + (12 * u) / 18};
    // One cell needs no inner line. Counts above 3 also end here, so callers must not index cells
    // of such a row by the resulting edges.
    return {};
}

}  // namespace

std::vector<std::string> CustomHeadValues(const PileHeaderRecord& pile,
                                          const std::vector<std::string>& captions,
                                          std::vector<std::string> values,
                                          std::string_view settingsModel) {
    const auto known = HeadCatalogueValues(pile, HeadValueStyle::Fill, settingsModel);
    for (size_t k = 0; k < captions.size(); ++k) {
        // A negative index marks a caption outside the catalogue; its value becomes empty,
        // replacing whatever was passed in.
        const int index = HeadCatalogueIndex(captions[k]);
        std::string value = index >= 0 ? known[static_cast<size_t>(index)] : std::string();
        // Entries are overwritten first and appended once the list runs out, so the result has at
        // least one value per caption: 3 captions and 1 old value give 1 replaced and 2 added.
        if (k < values.size())
            values[k] = std::move(value);
        else
            values.push_back(std::move(value));
    }
    return values;
}

std::vector<int> CustomHeadRows(const HeadLayout& layout) {
    std::vector<int> rows;
    // Hidden rows are dropped, so the shown ones close up and share the head's full height between
    // them.
    for (const auto& row : layout)
        if (row[3] > 0) rows.push_back(row[3]);
    return rows;
}

CustomHeadProblems DrawCustomHead(const PageSurface& surface, int kind, const gdi::Rect& page,
                                  const CustomHead& head, const HeaderTexts& texts,
                                  const TubeMapSpec& map, gdi::Rect& box) {
    CustomHeadProblems problems;
    box = HeaderBox(0, page, 0);
    const int u = box.right - box.left, h = box.bottom - box.top;
    const int left = box.left, top = box.top;
    const bool withMap = map.shown;
    const std::vector<int> rows = CustomHeadRows(head.layout);
    // n may be 0. The divisions by n sit inside loops that then do not run, and the map's row
    // height guards itself with max(1, n).
    const int n = static_cast<int>(rows.size());
    QPainter& painter = surface.Painter();
    const QFont before = painter.font();
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    SelectFont(surface, kind, -180, 80);
    problems.countsDiffer = head.captions.size() != head.values.size();
    const int rowEnd = withMap ? box.right - (3 * u) / 18 : box.right;
    // Differing counts suppress the lines and the map, but the texts below are still drawn as far
    // as the shorter list reaches, and so is the arrow.
    if (!problems.countsDiffer) {
        // Each line closes the row above it. The last one falls on the box's bottom, where the
        // next call extends it under the map.
        for (int k = 1; k <= n; ++k)
            surface.Line(left, top + (k * h) / n, rowEnd, top + (k * h) / n);
        surface.Line(left, box.bottom, box.right, box.bottom);
        for (int slot = 0; slot < n; ++slot) {
            const int y0 = top + (slot * h) / n, y1 = top + ((slot + 1) * h) / n;
            const int c = rows[static_cast<size_t>(slot)];
            for (const int x : CustomRowLines(withMap, c, left, u)) surface.Line(x, y0, x, y1);
            if (c > 3) problems.badRow = true;
        }
        if (withMap) {
            surface.Line(left + (15 * u) / 18, top, left + (15 * u) / 18, box.bottom);
            TubeMapSpec plain = map;
            // The map is drawn from a copy with the section's tubes reset to -1, so no section is
            // marked and the caller's spec stays unchanged.
            plain.first = plain.second = -1;
            // The last argument is the height of one row less the text's offset: h = -1440 in 4
            // rows for kind 2 leaves 360 - 60 = 300.
            DrawMap(surface, kind, plain, {left + (13 * u) / 15, top, box.right - 13, box.bottom},
                    std::abs(h) / std::max(1, n) - (kind == 2 ? 60 : 20));
        }
    }
    SelectFont(surface, kind, kHeadTextHeight, kHeadTextHeightWord);
    // k runs on across the rows, so captions fill the cells in reading order. A skipped row uses
    // up none: counts 3, 4, 2 put texts 0 to 2 in the first row and 3 and 4 in the third.
    size_t k = 0;
    for (int slot = 0; slot < n; ++slot) {
        const int c = rows[static_cast<size_t>(slot)];
        if (c > 3) {
            problems.badRow = true;
            continue;
        }
        const int y0 = top + (h * slot) / n, y1 = top + (h * (slot + 1)) / n;
        // The offset moves the text down the page in both cases: -60 where y grows upward
        // (printer), +20 in pictures.
        const int y = y0 + (kind == 2 ? -60 : 20);
        // The cells' edges: the head's left, the column lines, the row's end.
        std::vector<int> edges = CustomRowLines(withMap, c, left, u);
        // With both ends added, a row of c cells has c + 1 edges, which keeps edges[j + 1] in
        // range for c of 1 to 3. Larger counts have no inner lines and must have been skipped
        // above.
        edges.insert(edges.begin(), left);
        edges.push_back(rowEnd);
        for (size_t j = 0; j < static_cast<size_t>(c); ++j, ++k) {
            // The break leaves k as it is, so the remaining rows stop at their first cell as well.
            if (k >= head.captions.size() || k >= head.values.size()) break;
            CustomCellText(surface, {edges[j], y0, edges[j + 1], y1},
                           CustomCellX(kind, withMap, c, static_cast<int>(j), left, u), y,
                           Q(head.captions[k]) + QStringLiteral(":  ") + Q(head.values[k]));
        }
    }
    if (withMap) DrawArrow(surface, box, 0.2, top + h / 20, top + 16 * h / 20, texts);
    // restore() brings back the old font along with the background mode, so the head's font is
    // read before it and set again after it.
    const QFont used = painter.font();
    painter.restore();
    painter.setFont(kind == 0 ? before : used);
    return problems;
}

HeaderTexts CollectHeaderTexts(const CVeltorDoc& doc, bool continuousPrint) {
    const PileHeaderRecord h = doc.ShownHeader();
    HeaderTexts t;
    t.project = h.m_strSite;
    t.unit = h.m_strUnit;
    t.date = h.m_strDate;
    t.pileNo = h.m_strPileNo;
    // An index outside the table leaves the code empty rather than looking it up.
    if (h.m_nStandard >= 1 && h.m_nStandard <= kStandardCount)
        t.standard = std::string(standardCodeText(h.m_nStandard));
    t.ownStandard = GetStandardCode(h);
    t.instrument = PrintedInstrumentModel(h, doc.m_printSetup.instrumentModel);
    t.strength = Upper(h.m_strStrength);
    t.integrity = Upper(h.m_strIntegrity);
    t.pourDate = h.m_strPourDate;
    t.label1 = doc.m_printSetup.directionLabel1;
    t.label2 = doc.m_printSetup.directionLabel2;
    t.diameter = h.m_fDiameter;
    t.pileLength = h.m_fPileLent;
    t.topElevation = h.m_fTopElevation;
    t.bottomElevation = h.m_fBottomElevation;
    // These assignments replace values set above, so they have to come last.
    if (continuousPrint) {
        t.pileLength = h.m_fTestedLength;
        if (doc.m_bHeadLocked) {
            t.project = doc.m_strPerson1;
            t.unit = doc.m_strPerson2;
        }
    }
    return t;
}

gdi::Rect HeadMapRect(int mode, const gdi::Rect& box, bool directionLabels) {
    const int u = box.right - box.left;
    if (mode != 0) return {box.left + (13 * u) / 15, box.top, box.right, box.bottom};
    // For u = 900 the map starts at 800. Its right inset is 300 / 30 = 10 with direction labels
    // and 900 / 30 = 30 without, so it ends at 890 or 870.
    const int f = (u / 9) * (directionLabels ? 3 : 9);
    return {box.left + (8 * u) / 9, box.top, box.right - f / 30, box.bottom};
}

gdi::Rect HeaderBox(int mode, const gdi::Rect& page, int extra) {
    // The height keeps the sign of the page's y direction: a page from 0 to -14400 gives a tenth
    // of -1440, and -360 for modes 2 and 3.
    const int tenth = (page.bottom - page.top) / 10;
    const int height = mode == 2 || mode == 3 ? tenth / 4 : tenth;
    return {page.left, page.top, page.right + extra, page.top + height};
}

std::array<int, 7> HighwayCellEdges(const gdi::Rect& box) {
    // The widths add up to 30 units, but the unit is rounded down, so the last edge may fall short
    // of the box's right: a width of 1000 gives edges at 0, 132, 330, 462, 660, 792 and 990.
    const int unit = (box.right - box.left) / 30;
    static constexpr int kWidths[6] = {4, 6, 4, 6, 4, 6};
    std::array<int, 7> edges{};
    edges[0] = box.left;
    for (size_t c = 0; c < 6; ++c) edges[c + 1] = edges[c] + kWidths[c] * unit;
    return edges;
}

gdi::Rect DrawPageHeader(const PageSurface& surface, int mode, int kind, const gdi::Rect& page,
                         int extraWidth, const HeaderTexts& texts, const TubeMapSpec& map,
                         bool& badNumbering) {
    // Cleared first because modes 2 and 3 and an unknown mode draw no map and do not set it.
    badNumbering = false;
    const gdi::Rect box = HeaderBox(mode, page, mode != 1 && kind == 2 ? extraWidth : 0);
    QPainter& painter = surface.Painter();
    const QFont before = painter.font();
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    // Each of the five layouts selects its own text font, so this one remains in use just for an
    // unknown mode.
    SelectFont(surface, kind, -180, 80);
    switch (mode) {
        case 0:
            badNumbering = !GeneralHeader(surface, kind, box, texts, map);
            break;
        case 1:
            badNumbering = !RailwayHeader(surface, kind, box, texts, map);
            break;
        case 2:
            HighwayHeader(surface, kind, box, texts);
            break;
        case 3:
            ProvincialHeader(surface, kind, box, texts);
            break;
        case 4:
            badNumbering = !TransportHeader(surface, kind, box, texts, map);
            break;
        // An unknown mode draws nothing, yet the caller still gets the box and can place the page
        // body below it.
        default:
            break;
    }
    // Must be read before restore(), which puts the font from before save() back.
    const QFont used = painter.font();
    painter.restore();
    // The header's text font stays selected for the page body, as the
    // pages expect.
    painter.setFont(kind == 0 ? before : used);
    return box;
}

}  // namespace pages
