#pragma once
// The font of the numbers and letters drawn inside a window's pictures (the
// tube map's tube numbers, F and S; the curve and output views' axis
// numbers): the window's own face at its own size, antialiasing off as in
// every picture of the program. The pictures' printed face, Times New
// Roman, is drawn by Nimbus Roman here, whose bitmaps at window sizes (up
// to about 15 px) lose the flag and foot of "1" and draw it as "]" or "l";
// the window's face keeps every stroke at these sizes.
#include <QFont>

QFont WindowTextFont(const QFont& windowFont);
