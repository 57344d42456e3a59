// Where the current-point marker's texts stand clear of what the page drew.
// The page's own pixels are asked, not the geometry of its curves: a
// polyline's sharp turn (a PSD spike) reaches pixels past its vertex.
#include <QRect>
#include <algorithm>
#include <cmath>

#include "views/curve_marker.h"

namespace curveview {

namespace {

constexpr int kFrameGap = 2;  // px between a text and the frame's sides

// Places texts one after another, each clear of the page and of the texts
// placed before it.
class MarkerTextPlacer {
public:
    MarkerTextPlacer(const CurveMarker& marker, const QImage& page, int plotRight)
        : m_marker(marker), m_page(page), m_plotRight(plotRight) {}

    // The top-left corner of a cell `width` x `height` whose right edge lies
    // nearest `preferredRight` (searched towards `direction` first) on the
    // first of `tops` with a clear place; the preferred place on the first
    // top when none is clear.
    QPoint Place(int width, int height, int preferredRight, int direction,
                 std::initializer_list<int> tops) {
        const int leftmost = m_marker.area.left + width + kFrameGap;
        const int rightmost = m_plotRight - kFrameGap - 1;
        const int preferred = std::clamp(preferredRight, leftmost, std::max(leftmost, rightmost));
        const int limit = direction < 0 ? leftmost : rightmost;
        const int otherLimit = direction < 0 ? rightmost : leftmost;
        for (int top : tops) {
            const int bottom = top + height - 1;
            if (!RowsFree(top, bottom)) continue;
            if (const std::optional<int> right = ClearAnchor(
                    preferred, direction, limit, otherLimit, width, SpansIn(top, bottom)))
                return Keep({*right - width, top, width + 1, height});
        }
        return Keep({preferred - width, *tops.begin(), width + 1, height});
    }

private:
    // Rows between the area's top and bottom lines that the marker line
    // does not pass.
    bool RowsFree(int top, int bottom) const {
        const gdi::Rect& area = m_marker.area;
        return top > area.top && bottom < area.bottom && (bottom < m_marker.y || top > m_marker.y);
    }

    std::vector<Span> SpansIn(int top, int bottom) const {
        std::vector<Span> spans = InkSpans(m_page, top, bottom);
        for (const QRect& cell : m_placed)
            if (cell.top() <= bottom && cell.bottom() >= top)
                spans.push_back({cell.left(), cell.right()});
        return spans;
    }

    QPoint Keep(const QRect& cell) {
        m_placed.push_back(cell);
        return cell.topLeft();
    }

    const CurveMarker& m_marker;
    const QImage& m_page;
    int m_plotRight;
    std::vector<QRect> m_placed;
};

}  // namespace

std::vector<Span> InkSpans(const QImage& page, int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, page.height() - 1);
    std::vector<bool> inked(static_cast<size_t>(std::max(0, page.width())), false);
    const QRgb white = qRgb(255, 255, 255);
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < page.width(); ++x)
            if ((page.pixel(x, y) | 0xff000000u) != white) inked[static_cast<size_t>(x)] = true;
    std::vector<Span> spans;
    for (int x = 0; x < page.width(); ++x) {
        if (!inked[static_cast<size_t>(x)]) continue;
        if (!spans.empty() && spans.back().right == x - 1)
            spans.back().right = x;
        else
            spans.push_back({x, x});
    }
    return spans;
}

std::optional<int> ClearAnchor(int preferred, int direction, int limit, int otherLimit,
                               int thickness, const std::vector<Span>& spans) {
    const auto clear = [&](int anchor) {
        const int left = anchor - thickness - 1, right = anchor + 1;
        return std::none_of(spans.begin(), spans.end(),
                            [&](const Span& s) { return s.left <= right && s.right >= left; });
    };
    const int step = direction < 0 ? -1 : 1;
    for (int x = preferred; (x - limit) * step <= 0; x += step)
        if (clear(x)) return x;
    for (int x = preferred - step; (x - otherLimit) * -step <= 0; x -= step)
        if (clear(x)) return x;
    return std::nullopt;
}

void KeepTextsClear(CurveMarker& marker, const QImage& page, int plotRight, const TextSize& size) {
    if (!marker.shown) return;
    MarkerTextPlacer placer(marker, page, plotRight);
    const int thickness = size.thickness;
    // A downward text's anchor is the right edge of its cell, at its top.
    const auto downward = [&](const QString& text, QPoint& at, int direction) {
        const int length = size.advance(text);
        const QPoint cell = placer.Place(thickness, length, at.x(), direction,
                                         {marker.textY + 2, marker.y - 2 - length});
        at = {cell.x() + thickness, cell.y()};
    };
    downward(marker.amplitude, marker.amplitudeAt, +1);
    downward(marker.velocity, marker.velocityAt, -1);
    downward(marker.psd, marker.psdAt, +1);
    const int width = size.advance(marker.depth);
    const int right = std::min(marker.depthAt.x() + width, plotRight - kFrameGap - 1);
    marker.depthAt =
        placer.Place(width, thickness, right, -1, {marker.textY - thickness - 1, marker.y + 2});
}

}  // namespace curveview
