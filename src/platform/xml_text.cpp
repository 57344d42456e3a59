/*
 * Copies text into XML output one UTF-8 sequence at a time: sequenceLength checks and decodes the
 * sequence at the front, and appendXmlText then escapes, drops or copies it.
 */
#include "platform/xml_text.h"

namespace docx {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of `text`, 0 when
// the bytes there are not one (overlong forms and surrogates included).
size_t sequenceLength(std::string_view text, char32_t& code) {
    // The text must not be empty, since the first byte is read before any test of the size.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // The minimum catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes
    // must reach, and is refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

void appendXmlText(std::string& out, std::string_view text) {
    while (!text.empty()) {
        char32_t code = 0;
        const size_t length = sequenceLength(text, code);
        if (length == 0) {
            out += kReplacement;
            // Only one byte is skipped, so decoding picks up again at the next good character. A
            // three-byte character cut to its first two bytes gives two replacement characters.
            text.remove_prefix(1);
            continue;
        }
        switch (code) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (code >= 0x20 && code != 0xFFFE && code != 0xFFFF) out += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
}

}  // namespace docx
