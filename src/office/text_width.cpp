/*
 * Estimates the width of a line of UTF-8 text by adding up character advances, plus a small space
 * wherever Chinese meets a Latin letter or digit. Nothing is measured from a real font.
 */
#include "office/text_width.h"

#include <algorithm>

namespace office {

int LatinAdvance(unsigned char c) {
    if (c >= '0' && c <= '9') return 500;
    if (c >= 'a' && c <= 'z') return c == 'm' || c == 'w' ? 722 : 500;
    switch (c) {
        case '.':
        case ',':
        case ' ':
            return 250;
        case ':':
        case '/':
        case 'i':
            return 278;
        case '-':
        case '(':
        case ')':
            return 333;
        case '#':
            return 500;
        case '%':
            return 833;
        default:
            return 722;
    }
}

size_t CharacterBytes(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return lead >= 0xC0 ? 2 : 1;
}

// One em is halfPoints * 10 twips, and this is a quarter of it: 20 half-points give 200 and 50.
int AsianLatinSpaceTwips(int halfPoints) { return halfPoints * 10 / 4; }

// At 20 half-points "桩A1" takes 200 + 50 + 144 + 100 = 494 twips, each advance being rounded down.
int TextWidthTwips(std::string_view text, int halfPoints) {
    const int em = halfPoints * 10;
    int width = 0;
    enum class Kind { None, Chinese, Latin } previous = Kind::None;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The cap keeps a character cut off at the end of the text from moving i past it.
        i += std::min(CharacterBytes(c), text.size() - i);
        const bool alphanumeric =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const Kind kind = c >= 0x80 ? Kind::Chinese : alphanumeric ? Kind::Latin : Kind::None;
        if (kind != Kind::None && previous != Kind::None && kind != previous)
            width += AsianLatinSpaceTwips(halfPoints);
        width += c >= 0x80 ? em : LatinAdvance(c) * em / 1000;
        // ASCII punctuation and blanks reset this to None, so no space is added across them.
        previous = kind;
    }
    return width;
}

}  // namespace office
