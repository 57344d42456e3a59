#include "pages/section_info.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "analysis/measured_statistics.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/number_text.h"
#include "drawing/qt_text.h"
#include "pages/page_surface.h"
#include "pages/tube_maps.h"

namespace pages {

namespace {

// With the oblique-pair mark: 1 when at the first point with a wave the
// receiver is not below the transmitter; -1 when no point holds a wave.
int ReceiverNotDeeper(const CSamList& section) {
    for (int i = 0; i < section.GetCount(); ++i) {
        const CSamNode* node = section.GetNode(i);
        if (node && node->HasWave()) return node->m_fDestDepth <= node->m_fSourDepth ? 1 : 0;
    }
    return -1;
}

int Sized(int kind, int perPage, int big2, int mid2, int big1, int mid1) {
    if (kind == 2) return perPage >= 5 ? big2 : perPage == 4 ? mid2 : 0;
    if (kind == 1) return perPage >= 5 ? big1 : perPage == 4 ? mid1 : 0;
    return 0;
}

// The font height of the rows under the title and the span (0: keep the
// font).
int FurtherRowsFontHeight(int kind, int perPage) {
    if (kind == kPrinter) return perPage >= 5 ? -95 : perPage == 4 ? -150 : -180;
    if (kind == kWordPicture) return perPage >= 5 ? 45 : perPage == 4 ? 70 : 80;
    // Picture files at six sections a page: the character height of the
    // statistics' figures (a cell of 10 pixels gives Times New Roman's
    // stand-in 7 pixels, too few for its strokes in one bit).
    return perPage >= 5 ? -9 : 0;
}

// A row's text laid out in a font: one line, or its caption up to the
// full-width colon over its value ("系统延迟时间：" over "143.0us"), placed
// by their ink. Two lines keep a quarter of the lower line's ink height
// apart and as far off the row's lines. One line takes the font's line
// height, but never less than its ink and a pixel above and below: its
// Chinese glyphs come from another face, whose ink can reach above the
// Latin face's ascent. Each ink box is relative to its line's baseline.
struct RowLayout {
    QStringList lines;
    std::vector<QRectF> inks;
    double gap = 0, width = 0, height = 0;
};

RowLayout LayOutRow(const QString& text, const QFont& font, const QPaintDevice* device,
                    bool wrapped) {
    // Measured on the device the row is drawn on.
    const QFontMetricsF metrics(font, device);
    const qsizetype colon = text.indexOf(QChar(0xFF1A));
    RowLayout row;
    if (!wrapped || colon <= 0 || colon + 1 >= text.size()) {
        row.lines = {text};
        row.inks = {metrics.tightBoundingRect(text)};
        row.width = metrics.horizontalAdvance(text);
        row.height = std::max(metrics.height(), row.inks[0].height() + 2);
        row.gap = (row.height - row.inks[0].height()) / 2;
        return row;
    }
    row.lines = {text.left(colon + 1), text.mid(colon + 1)};
    for (const QString& line : row.lines) {
        row.inks.push_back(metrics.tightBoundingRect(line));
        row.width = std::max(row.width, metrics.horizontalAdvance(line));
    }
    row.gap = std::ceil(std::min(row.inks[0].height(), row.inks[1].height()) / 4);
    row.height = row.inks[0].height() + row.inks[1].height() + 3 * row.gap;
    return row;
}

// The factor (at most 1) by which a row's font has to shrink for the
// layout to fit `cell`.
double FitScale(const RowLayout& row, const gdi::Rect& cell) {
    return std::min(
        {1.0, cell.Width() / std::max(1.0, row.width), cell.Height() / std::max(1.0, row.height)});
}

// The smallest share of its size a row's font may take to keep the row on
// one line: one line reads best, and a row wraps only where two lines keep
// its font larger than that.
constexpr double kOneLineShrink = 0.75;

// Whether `text` stands in `cell` on two lines where one line would need a
// font smaller than the smallest it may take (kOneLineShrink of its size; in
// a page picture, whose aliased glyphs lose strokes under
// kSmallestPictureText pixels, not below that), and the factor its font
// has to shrink by even so.
struct RowFit {
    bool wrapped;
    double scale;
};

RowFit FitRow(const PageSurface& surface, const QString& text, const gdi::Rect& cell) {
    const QFont& font = surface.Painter().font();
    const QPaintDevice* device = surface.Painter().device();
    const double oneLine = FitScale(LayOutRow(text, font, device, false), cell);
    const double twoLines = FitScale(LayOutRow(text, font, device, true), cell);
    double smallest = kOneLineShrink;
    if (surface.OutputKind() == kPictureFile && font.pixelSize() > 0)
        smallest = std::max(smallest, static_cast<double>(kSmallestPictureText) / font.pixelSize());
    if (oneLine >= std::min(smallest, 1.0) || twoLines <= oneLine) return {false, oneLine};
    return {true, twoLines};
}

// The painter's font in whole pixels of its device: a font of points made a
// little smaller keeps the hinted advances of its whole-pixel size and
// would come out no narrower.
QFont InDevicePixels(const QPainter& painter) {
    QFont font = painter.font();
    if (font.pixelSize() <= 0)
        font.setPixelSize(qRound(font.pointSizeF() * painter.device()->logicalDpiY() / 72.0));
    return font;
}

struct InfoRow {
    QString text;
    QFont font;
};

// The device rectangle of row `k` of `rows` rows between `top` and
// `top + H`, from `x` to `right` (page units).
gdi::Rect RowCell(const PageSurface& surface, int x, int right, int top, int H, int k, int rows) {
    return surface.Device({x, top + (k * H) / rows, right, top + ((k + 1) * H) / rows});
}

// `text` in `cell` (device pixels), in the current font: centred on the
// row's height, wrapped after its caption where two lines fit better, and
// made smaller only where it still does not fit, so that no row line
// crosses it and it never runs into the tube map or the frame.
void RowText(const PageSurface& surface, const gdi::Rect& cell, const QString& text) {
    QPainter& painter = surface.Painter();
    painter.save();
    const RowFit fit = FitRow(surface, text, cell);
    if (fit.scale < 1.0) painter.setFont(gdi::ScaledFont(painter.font(), fit.scale));
    const RowLayout row = LayOutRow(text, painter.font(), painter.device(), fit.wrapped);
    double inkTop = cell.top + (cell.Height() - row.height) / 2 + row.gap;
    for (qsizetype k = 0; k < row.lines.size(); ++k) {
        const QRectF& ink = row.inks[static_cast<size_t>(k)];
        painter.drawText(QPointF(cell.left, std::round(inkTop - ink.top())), row.lines[k]);
        inkTop += ink.height() + row.gap;
    }
    painter.restore();
}

}  // namespace

std::string PsdMaximumText(const CVeltorDoc& doc, const CSamList& section, const char* colon) {
    const std::string caption = std::string("PSDMax") + colon;
    if (!ShownVerdict(doc, section).judged()) return caption;
    const std::optional<MeasuredStatistics> psd =
        PsdStatistics(section, ShownBasis(doc).step);
    if (!psd) return caption;
    return caption + formatNumber("%3.0f", psd->maximum).toStdString() + "us^2/m";
}

SectionInfoTexts CollectSectionInfoTexts(const CVeltorDoc& doc, const CSamList& section, int index,
                                         const std::string& sectionName) {
    const PrintSettings& setup = doc.m_printSetup;
    SectionInfoTexts t;
    std::string name = sectionName;
    const int table = setup.tubeSymbols;
    if (!name.empty() && doc.m_header.m_strModel == "TKZ-MWCT" && table >= 0 &&
        table < kAliasTableCount && index >= 0 && index < kSectionCount)
        name = doc.m_header.m_strSecAlias[static_cast<size_t>(table)][static_cast<size_t>(index)];
    if (name.empty())
        t.title = QStringLiteral("剖面：") + TubeLabel(table, section.m_nTube1) +
                  QStringLiteral(" ― ") + TubeLabel(table, section.m_nTube2);
    else
        t.title = QStringLiteral("剖面：") + toQt(name);
    t.span = QStringLiteral("跨距：") + formatNumber("%.0f", section.m_fSpacing * 1000.0) + "mm";
    t.psd = QString::fromStdString(PsdMaximumText(doc, section, "："));
    // The system delay is the zero calibration t0 ("校零"), not the
    // acquisition's common delay ("延时") that places the sampling window.
    t.delay = QStringLiteral("系统延迟时间：") + formatNumber("%.1f", section.m_fZeroTime) + "us";
    return t;
}

void DrawSectionInfo(const PageSurface& surface, const CVeltorDoc& doc, const CSamList& section,
                     int index, int kind, const gdi::Rect& rect, const QPen& gridPen,
                     const TubeMapSpec& map, bool obliquePair, const std::string& sectionName) {
    const PrintSettings& setup = doc.m_printSetup;
    const int perPage = setup.sectionsPerPage;
    QPainter& painter = surface.Painter();
    const QPen before = painter.pen();
    painter.setPen(surface.Pen(gridPen));
    surface.Outline(rect);
    const int left = rect.left, top = rect.top, H = rect.bottom - rect.top;
    const int margin = (rect.right - left) / 40;

    const int first = Sized(kind, perPage, -110, -150, 60, 70);
    const QFont firstFont = first != 0 ? surface.Font(first) : InDevicePixels(painter);
    const int further = FurtherRowsFontHeight(kind, perPage);
    const QFont furtherFont = further != 0 ? surface.Font(further) : firstFont;
    const SectionInfoTexts texts = CollectSectionInfoTexts(doc, section, index, sectionName);
    std::vector<InfoRow> rows = {{texts.title, firstFont}, {texts.span, firstFont}};
    if (setup.psdMaximum) rows.push_back({texts.psd, furtherFont});
    if (setup.systemDelay) rows.push_back({texts.delay, furtherFont});

    const bool withMap = setup.tubeMap != 0;
    const int xs = withMap ? left + (17 * (rect.right - left)) / 24 : rect.right;
    if (withMap) surface.Line(xs, top, xs, rect.bottom);
    const int d = static_cast<int>(rows.size());
    for (int k = 1; k < d; ++k) surface.Line(left, top + (k * H) / d, xs, top + (k * H) / d);
    for (int k = 0; k < d; ++k) {
        painter.setFont(rows[static_cast<size_t>(k)].font);
        RowText(surface, RowCell(surface, left + margin, xs - margin, top, H, k, d),
                rows[static_cast<size_t>(k)].text);
    }
    if (withMap) {
        const int mapFont = kind == 2 ? -110 : kind == 1 ? 60 : perPage >= 5 ? 12 : 0;
        const QFont textFont = painter.font();
        if (mapFont != 0) painter.setFont(surface.Font(mapFont));
        const gdi::Rect area{xs, top, rect.right, rect.bottom};
        if (obliquePair) {
            const int flag = ReceiverNotDeeper(section);
            if (flag >= 0) DrawTestModeSketch(surface, flag, area);
        } else if (map.shape >= 0 && map.shape <= 4) {
            DrawTubeMap(surface, static_cast<PileShape>(map.shape), map.tubes, section.m_nTube1,
                        section.m_nTube2, map.azimuth, map.numbering, map.symbols, area);
        }
        painter.setFont(textFont);
    }
    painter.setPen(before);
}

}  // namespace pages
