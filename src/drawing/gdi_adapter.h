#pragma once
// The drawing conventions the program's pictures were laid out in, mapped
// once onto QPainter (antialiasing off): a line leaves out its last pixel,
// a filled rectangle covers its left and top edges but not its right and
// bottom ones, a negative font height is the character height and a
// positive one the cell height, and text is placed by its top edge.

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <initializer_list>

class QPainter;
class QString;

namespace gdi {

// A rectangle as the drawing code measures it: right and bottom lie just
// outside (a 10 x 10 square at the origin is 0, 0, 10, 10). A y-up page may
// have its bottom above its top.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // left <= x < right and top <= y < bottom.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Rect&) const = default;
};

// A solid pen of `width` px with flat ends, as the drawing code uses them.
QPen SolidPen(const QColor& colour, int width = 1);
// A geometric pen of `width` px with flat ends and a dash pattern given in
// pixels (on, off, ...), as the drawing code states its dashes.
QPen DashedPen(const QColor& colour, int width, std::initializer_list<qreal> pixels);
// A 1 px dotted pen.
QPen DottedPen(const QColor& colour);
// The colour of a 0x00BBGGRR value (the document's colours).
QColor FromColourRef(unsigned colourRef);

// A line from `from` towards `to`, the pixel at `to` left out; nothing when
// the two are one point.
void LineTo(QPainter& painter, QPoint from, QPoint to);
// Every segment of the polyline; only the very last pixel is left out.
void Polyline(QPainter& painter, const QPoint* points, int count);
// Fills left..right-1 x top..bottom-1; nothing when empty.
void FillRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& colour);
void FillRect(QPainter& painter, const Rect& rect, const QColor& colour);
// A framed rectangle: the outline in the current pen on left..right-1 and
// top..bottom-1, the inside white (the default brush of the drawing code).
void Rectangle(QPainter& painter, const Rect& rect);

// A font of `family` by its height: negative = character height in px,
// positive = cell height (ascent + descent) in px.
QFont Font(const QString& family, int height, int weight = QFont::Normal);
// `font` at `scale` times its size (at least one pixel or point).
QFont ScaledFont(QFont font, double scale);
// Text with its top edge at y, starting at x (or ending at x when
// `alignRight`).
void TextOut(QPainter& painter, int x, int y, const QString& text, bool alignRight = false);

}  // namespace gdi
