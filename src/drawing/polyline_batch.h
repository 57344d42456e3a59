#pragma once
// Wide traces drawn side by side. Qt outlines a polyline of a pen wider than
// one pixel join by join before it fills it, which makes a page of hundreds
// of dense traces slow to draw. A batch shares its traces (all of one pen)
// among worker threads, each drawing its run of neighbouring traces onto a
// transparent picture on the painter's pixel grid, and copies the pictures onto the painter's
// image when it is flushed: the pixels are the ones the painter would have
// drawn (aliased, opaque pen). On any other surface or painter state
// (a printer, a metafile, antialiasing, a transform beyond whole-pixel
// shifts, a see-through pen) it draws each trace directly.
#include <QPen>
#include <QPoint>
#include <vector>

class QPainter;

class PolylineBatch {
public:
    explicit PolylineBatch(QPainter& painter) : m_painter(painter) {}
    ~PolylineBatch() { Flush(); }
    PolylineBatch(const PolylineBatch&) = delete;
    PolylineBatch& operator=(const PolylineBatch&) = delete;

    // A polyline in device pixels, drawn as gdi::Polyline does with the
    // painter's pen of now: at once where the batch cannot help, else at
    // the flush.
    void Add(std::vector<QPoint> points);
    // Draws what was added. Flush before anything is drawn over the traces
    // and before the painter's transform or clip changes.
    void Flush();

private:
    QPainter& m_painter;
    std::vector<std::vector<QPoint>> m_lines;
    QPen m_pen;  // of every line in m_lines
};
