#pragma once
// Letterheads the Word report tests lay the pages out under: the room
// (twips) a template's header and footer take from the page.
#include <utility>

namespace letterheads {

// A logo 55 mm high and ten lines over the pages and three lines under
// them, the lines 21.7 pt apart: it leaves the pages 37 % of the paper's
// height, less than a curve page's bands take at the width the pages are
// shown at.
inline constexpr std::pair<int, int> kLetterheadOfAThird{3118 + 10 * 434, 3 * 434};

}  // namespace letterheads
