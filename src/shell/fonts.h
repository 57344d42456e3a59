#pragma once
// The fonts the program names ("宋体", "黑体", "楷体", "Arial", ...) mapped to
// installed ones (AR PL UMing, WenQuanYi Zen Hei, Liberation, Nimbus, DejaVu,
// Noto CJK), so that no text shows as empty boxes and text widths stay
// stable (the printed pages are laid out for the widths of Times New Roman,
// so faces with its widths come first). One table for the program, the
// tests and the benchmarks.
#include <array>
#include <span>

struct FontSubstitution {
    const char* name;                      // UTF-8 family name as the program writes it
    std::array<const char*, 4> candidates;  // installed families, best first
};

std::span<const FontSubstitution> fontSubstitutions();

// Installs the table. Call once after QApplication.
void installFontSubstitutions();
