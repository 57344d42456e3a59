#pragma once
// The fonts the program names ("宋体", "黑体", "楷体", "Arial", ...) mapped to
// installed ones (Noto CJK, Liberation, DejaVu), so that no text shows as
// empty boxes and text widths stay stable. Call once after QApplication.
void installFontSubstitutions();
