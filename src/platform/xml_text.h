#pragma once
// Text placed into XML documents the program writes for other programs
// (the .docx parts). Texts reach us from data files and user input, so
// anything XML 1.0 cannot carry is removed here rather than trusted.
#include <string>
#include <string_view>

namespace docx {

// Appends `text` as XML character data, usable in elements and in
// double-quoted attributes: & < > " are escaped; control characters (tab
// and line ends included: callers turn those into markup first), U+FFFE and
// U+FFFF are dropped; bytes that are not UTF-8 become U+FFFD.
void appendXmlText(std::string& out, std::string_view text);

inline std::string xmlText(std::string_view text) {
    std::string out;
    appendXmlText(out, text);
    return out;
}

}  // namespace docx
