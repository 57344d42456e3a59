#include "pages/cell_text.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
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

// What the fitting reads of a text's glyphs in one font: their ink (from
// where the line starts, on its baseline) and their advance.
struct GlyphsMeasure {
    QRectF ink;
    int advance = 0;
};

// One size of the cells' font, with each text measured in it once: shaping
// a text is the costly part of setting a table, and a page measures its
// texts for the fitting and again for their places.
class SizedFont {
public:
    explicit SizedFont(const QFont& font) : m_font(font), m_metrics(font), m_metricsF(font) {}

    const QFont& Font() const { return m_font; }
    int Ascent() const { return m_metrics.ascent(); }
    // A copy: measuring another text may grow the table and move its entries.
    GlyphsMeasure Measure(const QString& glyphs) {
        auto found = m_measures.find(glyphs);
        if (found == m_measures.end())
            found = m_measures.insert(glyphs, {m_metricsF.tightBoundingRect(glyphs),
                                               m_metrics.horizontalAdvance(glyphs)});
        return *found;
    }

private:
    QFont m_font;
    QFontMetrics m_metrics;
    QFontMetricsF m_metricsF;
    QHash<QString, GlyphsMeasure> m_measures;
};

// The sizes of one font reached in steps of a tenth: size k is the font
// scaled by kFitShrink k times.
class FontSteps {
public:
    explicit FontSteps(const QFont& font) : m_font(font) {}

    SizedFont& At(int step) {
        auto found = m_sizes.find(step);
        if (found == m_sizes.end()) {
            double scale = 1.0;
            for (int k = 0; k < step; ++k) scale *= kFitShrink;
            found = m_sizes.try_emplace(step, gdi::ScaledFont(m_font, scale)).first;
        }
        return found->second;
    }

private:
    QFont m_font;
    std::map<int, SizedFont> m_sizes;
};

// The top of a text's line that keeps its ink (whose Chinese glyphs may
// reach past the font's own ascent) a pixel clear of the box's top and
// bottom lines where the box lets it: as low as `top` asks, or lower, or
// higher.
int ClearTop(const DeviceText& text, const GlyphsMeasure& glyphs, int ascent) {
    const QRectF& ink = glyphs.ink;
    const double baseline = text.at.y() + ascent;
    const double down = std::ceil(std::max(0.0, text.box.top() + 1 - (baseline + ink.top())));
    const double room = std::floor(text.box.bottom() - 1 - (baseline + ink.bottom()));
    return text.at.y() + static_cast<int>(std::min(down, room));
}

// Where a text's glyphs reach along its line from where it is drawn: their
// advance, or their ink where that reaches further (small sizes of some
// faces).
std::pair<int, int> Reach(const GlyphsMeasure& glyphs) {
    return {std::min(0, static_cast<int>(std::floor(glyphs.ink.left()))),
            std::max(glyphs.advance, static_cast<int>(std::ceil(glyphs.ink.right())))};
}

// Whether the text fits between its cell's side lines with `pad` to spare
// at each, its ink clear of the top and bottom lines (the box's edges are
// the lines).
bool Fits(const DeviceText& text, SizedFont& font, int pad) {
    const GlyphsMeasure glyphs = font.Measure(text.glyphs);
    const auto [from, to] = Reach(glyphs);
    if (to - from > text.box.right() - text.box.left() - 2 * pad) return false;
    const double baseline = ClearTop(text, glyphs, font.Ascent()) + font.Ascent();
    return baseline + glyphs.ink.top() >= text.box.top() + 1 &&
           baseline + glyphs.ink.bottom() <= text.box.bottom() - 1;
}

}  // namespace

void DrawFittedCellTexts(PageSurface& surface, const std::vector<PlacedCellText>& texts) {
    QPainter& painter = surface.Painter();
    const QFont font = painter.font();
    const int pad = QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) / 2;
    std::vector<DeviceText> placed;
    placed.reserve(texts.size());
    for (const PlacedCellText& text : texts) placed.push_back(OnDevice(surface, text));
    FontSteps sizes(font);
    std::map<int, int> steps;  // of each kind of text
    for (size_t i = 0; i < texts.size(); ++i) {
        if (placed[i].glyphs.isEmpty()) continue;
        int& step = steps.try_emplace(texts[i].kind, 0).first->second;
        for (int k = 0; k < kFitSteps; ++k) {
            if (Fits(placed[i], sizes.At(step), pad)) break;
            ++step;
        }
    }
    int selected = -1;  // the step of the painter's font
    for (size_t i = 0; i < texts.size(); ++i) {
        const DeviceText& text = placed[i];
        if (text.glyphs.isEmpty()) continue;
        const int step = steps[texts[i].kind];
        SizedFont& fitted = sizes.At(step);
        const GlyphsMeasure glyphs = fitted.Measure(text.glyphs);
        const auto [from, to] = Reach(glyphs);
        int left = texts[i].centred ? (text.box.left() + text.box.right() - from - to) / 2
                                    : text.at.x() + fitted.Measure(text.blanks).advance;
        left = std::min(left, text.box.right() - pad - to);
        left = std::max(left, text.box.left() + pad - from);
        if (step != selected) painter.setFont(fitted.Font());
        selected = step;
        painter.drawText(left, ClearTop(text, glyphs, fitted.Ascent()) + fitted.Ascent(),
                         text.glyphs);
    }
    painter.setFont(font);
}

}  // namespace pages
