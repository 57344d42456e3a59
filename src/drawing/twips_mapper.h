#pragma once
// A page in twips with y upward (1440 per inch, origin at the top-left of
// the printable area) drawn on a device measured in pixels with y downward.
// Coordinates are converted here instead of through a painter transform
// with a negative scale, which would mirror every text.
#include <QPoint>
#include <QRect>
#include <cmath>

#include "drawing/gdi_adapter.h"

namespace gdi {

class TwipsMapper {
public:
    TwipsMapper(double dpiX, double dpiY) : m_scaleX(dpiX / 1440.0), m_scaleY(dpiY / 1440.0) {}

    QPoint Point(int x, int y) const {
        return {static_cast<int>(std::lround(x * m_scaleX)),
                static_cast<int>(std::lround(-y * m_scaleY))};
    }
    // The device rectangle between two corners, in either order.
    QRect Box(int left, int top, int right, int bottom) const {
        return QRect(Point(left, top), Point(right, bottom)).normalized();
    }
    QRect Box(const Rect& rect) const { return Box(rect.left, rect.top, rect.right, rect.bottom); }
    // A vertical length (a font height, a pen width) in device pixels.
    int Length(int twips) const { return static_cast<int>(std::lround(twips * m_scaleY)); }
    // Device pixels per twip.
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    // A vertical device length in twips.
    int Twips(int pixels) const { return static_cast<int>(std::lround(pixels / m_scaleY)); }

private:
    double m_scaleX;
    double m_scaleY;
};

}  // namespace gdi
