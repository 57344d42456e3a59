#pragma once
// The fonts the program names ("宋体", "黑体", "楷体", "Arial", ...) mapped to
// installed ones (Noto CJK, Liberation, Nimbus, DejaVu), so that no text
// shows as empty boxes and text widths stay stable (the printed pages are
// laid out for the widths of Times New Roman, so faces with its widths come
// first). Call once after QApplication.
void installFontSubstitutions();
