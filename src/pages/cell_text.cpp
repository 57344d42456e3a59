#include "pages/cell_text.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace pages {

gdi::Rect CellTextRect(const gdi::Rect& cell, int textWidth, int zeroWidth, int textHeight) {
    gdi::Rect r = cell;
    if (textWidth < r.right - r.left) {
        r.left += zeroWidth / 2;
        r.right -= zeroWidth / 2;
    }
    const int top = r.top + (r.bottom - r.top - textHeight) / 2;
    const int d = r.bottom - top, e = r.bottom - r.top;
    if ((0 <= d && d < e) || (e < d && d <= 0) || (d == 0 && e == 0))
        return {r.left, top, r.right, r.bottom};
    const int s = d > 0 ? 1 : -1;
    return {r.left, r.top + s, r.right, r.bottom - s};
}

void DrawCellText(PageSurface& surface, const QString& text, int flags, const gdi::Rect& cell) {
    QPainter& painter = surface.Painter();
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(painter.font());
    const int zero = surface.PageLength(metrics.horizontalAdvance(QLatin1Char('0')));
    const int width = surface.PageLength(metrics.horizontalAdvance(text));
    const QRect device = surface.Map(cell);
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, std::max(1, device.width()), 100000),
                                               Qt::TextWordWrap | Qt::AlignHCenter, text);
    // The wrapped height measured toward the page bottom, in page units.
    const int height = -surface.Sigma() * surface.PageLength(wrapped.height());
    const gdi::Rect place = CellTextRect(cell, width, zero, height);
    painter.save();
    painter.setPen(Qt::black);
    painter.drawText(surface.Map(place), flags | Qt::TextWordWrap, text);
    painter.restore();
}

namespace {

// A text as the device draws it: its cell, where its glyphs (after any
// right-aligning blanks) would start and the blanks themselves.
struct DeviceText {
    QRect box;
    QPoint at;
    QString blanks;
    QString glyphs;
};

DeviceText OnDevice(const PageSurface& surface, const PlacedCellText& text) {
    qsizetype blanks = 0;
    while (blanks < text.text.size() && text.text.at(blanks).isSpace()) ++blanks;
    return {surface.Map(text.cell), surface.Map(text.x, text.y), text.text.left(blanks),
            text.text.mid(blanks).trimmed()};
}

// The top of a text's line that keeps its ink (in `font`, whose
// Chinese glyphs may reach past the font's own ascent) a pixel clear of
// the box's top and bottom lines where the box lets it: as low as `top`
// asks, or lower, or higher.
int ClearTop(const DeviceText& text, const QFont& font) {
    const QFontMetrics metrics(font);
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text.glyphs);
    const double baseline = text.at.y() + metrics.ascent();
    const double down = std::ceil(std::max(0.0, text.box.top() + 1 - (baseline + ink.top())));
    const double room = std::floor(text.box.bottom() - 1 - (baseline + ink.bottom()));
    return text.at.y() + static_cast<int>(std::min(down, room));
}

// Where a text's glyphs reach along its line from where it is drawn: its
// advance, or its ink where that reaches further (small sizes of some faces).
std::pair<int, int> Reach(const QString& glyphs, const QFont& font) {
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(glyphs);
    return {std::min(0, static_cast<int>(std::floor(ink.left()))),
            std::max(QFontMetrics(font).horizontalAdvance(glyphs),
                     static_cast<int>(std::ceil(ink.right())))};
}

// Whether the text in `font` fits between its cell's side lines with
// `pad` to spare at each, its ink clear of the top and bottom lines (the
// box's edges are the lines).
bool Fits(const DeviceText& text, const QFont& font, int pad) {
    const QFontMetrics metrics(font);
    const auto [from, to] = Reach(text.glyphs, font);
    if (to - from > text.box.right() - text.box.left() - 2 * pad) return false;
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text.glyphs);
    const double baseline = ClearTop(text, font) + metrics.ascent();
    return baseline + ink.top() >= text.box.top() + 1 &&
           baseline + ink.bottom() <= text.box.bottom() - 1;
}

}  // namespace

void DrawFittedCellTexts(PageSurface& surface, const std::vector<PlacedCellText>& texts) {
    QPainter& painter = surface.Painter();
    const QFont font = painter.font();
    const int pad = QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) / 2;
    std::vector<DeviceText> placed;
    placed.reserve(texts.size());
    for (const PlacedCellText& text : texts) placed.push_back(OnDevice(surface, text));
    std::map<int, double> scales;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (placed[i].glyphs.isEmpty()) continue;
        double& scale = scales.try_emplace(texts[i].kind, 1.0).first->second;
        for (int k = 0; k < kFitSteps; ++k) {
            if (Fits(placed[i], gdi::ScaledFont(font, scale), pad)) break;
            scale *= kFitShrink;
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const DeviceText& text = placed[i];
        if (text.glyphs.isEmpty()) continue;
        const QFont fitted = gdi::ScaledFont(font, scales[texts[i].kind]);
        const QFontMetrics metrics(fitted);
        const auto [from, to] = Reach(text.glyphs, fitted);
        int left = texts[i].centred ? (text.box.left() + text.box.right() - from - to) / 2
                                    : text.at.x() + metrics.horizontalAdvance(text.blanks);
        left = std::min(left, text.box.right() - pad - to);
        left = std::max(left, text.box.left() + pad - from);
        painter.setFont(fitted);
        gdi::TextOut(painter, left, ClearTop(text, fitted), text.glyphs);
    }
    painter.setFont(font);
}

}  // namespace pages
