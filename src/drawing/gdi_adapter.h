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

class QPainter;
class QString;

namespace gdi {

// A solid pen of `width` px with flat ends, as the drawing code uses them.
QPen SolidPen(const QColor& colour, int width = 1);
// The colour of a 0x00BBGGRR value (the document's colours).
QColor FromColourRef(unsigned colourRef);

// A line from `from` towards `to`, the pixel at `to` left out; nothing when
// the two are one point.
void LineTo(QPainter& painter, QPoint from, QPoint to);
// Every segment of the polyline; only the very last pixel is left out.
void Polyline(QPainter& painter, const QPoint* points, int count);
// Fills left..right-1 x top..bottom-1; nothing when empty.
void FillRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& colour);

// A font of `family` by its height: negative = character height in px,
// positive = cell height (ascent + descent) in px.
QFont Font(const QString& family, int height, int weight = QFont::Normal);
// Text with its top edge at y, starting at x (or ending at x when
// `alignRight`).
void TextOut(QPainter& painter, int x, int y, const QString& text, bool alignRight = false);

}  // namespace gdi
