#pragma once
// The font of the numbers and letters drawn inside a window's pictures (the
// tube map's tube numbers, F and S; the curve and output views' axis
// numbers): the window's own face at its own size, antialiasing off as in
// every picture of the program. The pictures' printed face, Times New
// Roman, is drawn by Nimbus Roman where Liberation Serif is missing, whose
// bitmaps at window sizes (up to about 15 px) lose the flag and foot of "1"
// and draw it as "]" or "l"; the window's face keeps every stroke at these
// sizes on every machine.
#include <QFont>
#include <QFontMetrics>
#include <QString>

QFont WindowTextFont(const QFont& windowFont);

// The window's face at `pixels` pixels, unsmoothed: the figures and
// readouts of the window's rulers and wave train.
QFont WindowFigureFont(int pixels);

// The room `text` takes from its left edge: its advance, or as far as its
// ink reaches where a glyph of the window's face overhangs the advance.
int TextRoom(const QFontMetrics& metrics, const QString& text);
