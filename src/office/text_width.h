#pragma once
// How wide a word processor sets a text, for sizing the Word tables' cells
// to what they hold: Latin letters and digits in Times New Roman, Chinese
// characters one em each.
#include <string_view>

namespace office {

// The advance of a Latin character in thousandths of the font size;
// characters not listed take the width of a capital.
int LatinAdvance(unsigned char c);

// The bytes of the UTF-8 character that starts with `lead`.
size_t CharacterBytes(unsigned char lead);

// The width in twips of `text` set on one line in a font of `halfPoints`,
// with the little space the word processors set between a Chinese
// character and a Latin letter or digit beside it (LibreOffice a fifth,
// Word a quarter of the font size).
int TextWidthTwips(std::string_view text, int halfPoints);
// That space, in twips.
int AsianLatinSpaceTwips(int halfPoints);

}  // namespace office
