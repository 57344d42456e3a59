#pragma once
// The shape of what is drawn in a box of a picture, as topology: how many
// separate dark parts it has and how many holes they enclose. A glyph that
// lost a stroke changes one or the other ("0" without its right side has no
// hole, "8" that lost a join has one); size and face details do not.
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <ostream>

namespace glyphs {

struct Shape {
    int parts = 0;  // dark regions, pixels joined across corners too
    int holes = 0;  // light regions enclosed by them, pixels joined by sides
    bool operator==(const Shape&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Shape& shape) {
    return out << shape.parts << " parts, " << shape.holes << " holes";
}

// The shape of the pixels in `box` of `image` darker than middle grey; the
// box's edge counts as light, so a hole never reaches it. Holes of fewer
// than `smallestHole` pixels are not counted.
Shape ShapeIn(const QImage& image, const QRect& box, int smallestHole = 1);

// The parallel strokes a glyph holds apart: the dark runs a column of
// pixels crosses (strokes stacked, as the horizontals of "直") and a row
// crosses (strokes side by side), each the largest number that at least
// `span` neighbouring columns or rows all cross. Strokes that ran
// together in a small glyph are crossed as one; a `span` of a quarter of
// the glyph's size leaves out the dots and hook ends that only a large
// glyph draws apart.
struct Strokes {
    int stacked = 0;
    int sideBySide = 0;
    bool operator==(const Strokes&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Strokes& strokes) {
    return out << strokes.stacked << " stacked, " << strokes.sideBySide << " side by side";
}
Strokes StrokesIn(const QImage& image, const QRect& box, int span = 1);

// The box of the pixels darker than middle grey (empty when none).
QRect InkBox(const QImage& image);

// `text` drawn alone in `font` as the program draws a text, black on
// white, in an image of exactly its cell (advance by ascent + descent): what
// the text's place in a picture holds when nothing else runs into it.
QImage TextAlone(const QFont& font, const QString& text);

// `text` drawn at kLargeScale times `font`'s pixel size, anti-aliased,
// black on white, with a light margin: the shape its glyphs have when
// every stroke is many pixels wide. A hole of less than a pixel at the
// font's own size (kLargeScale² pixels here: the notch where a serif
// face's bowl meets its stem) has no counterpart there.
constexpr int kLargeScale = 8;
QImage LargeReference(const QFont& font, const QString& text);

// Which of `candidates` the black ink in `box` of `image` reads as: the one
// whose LargeReference in `font`, its ink scaled onto the drawn ink's box,
// differs from the drawn pixels least ("1" drawn as "]" reads as "]").
// Only pixels with every channel below half count, so red or blue lines
// running through the box are left out. Empty when the box holds no ink.
QString ReadAs(const QImage& image, const QRect& box, const QFont& font,
               const QStringList& candidates);

// `text` as drawn in `font` with its baseline origin at `origin` in
// `image`, read one character at a time in its advance's cell against the
// digits, the look-alikes of "1" ("]", "l", "I", "|") and the character
// itself; blanks and punctuation stand as written, a cell without ink
// reads as "?".
QString ReadText(const QImage& image, QPointF origin, const QFont& font, const QString& text);

}  // namespace glyphs
