/*
 * Converts text between GBK, UTF-8 and UTF-16, and checks, counts and cuts UTF-8. The GBK side
 * goes through iconv, in a converter that steps over bytes it cannot convert instead of giving up;
 * the UTF-16 side is computed by hand. Each thread keeps converters of its own, because an iconv
 * descriptor carries conversion state and must not be used by two threads at once.
 */
#include "platform/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {
        // iconv_open reports failure as -1, not null; throwing here means the destructor never
        // runs on that value.
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; `onBad` is appended for each byte that
    // cannot be converted, which is then skipped.
    std::string run(std::string_view input, std::string_view onBad) {
        std::string out;
        out.reserve(input.size() * 3 / 2 + 8);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(m_handle, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, dst);
            if (rc != static_cast<size_t>(-1)) continue;
            // The buffer is full: iconv has already moved `in` and `inLeft` past what it
            // converted, so the next round goes on from there with an empty buffer.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a sequence cut off at the end): skip one byte.
            out.append(onBad);
            ++in;
            --inLeft;
            // Resets the conversion state, so that the sequence given up does not affect the bytes
            // after it.
            iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_handle;
};

bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) return std::string(gbk);
    // GB18030 extends GBK, so this also reads four-byte characters, which utf8ToGbk, writing plain
    // GBK, may be unable to give back.
    thread_local Converter converter("UTF-8", "GB18030");
    return converter.run(gbk, kReplacement);
}

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong two-byte forms, and F5 upwards only code points
        // above 10FFFF, so neither is taken as a lead byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // E0 80 AF has the right shape but gives 2F, below 800, and is refused as overlong; ED A0
        // 80 gives the surrogate D800.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

std::string utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    thread_local Converter converter("GBK", "UTF-8");
    // An unmappable character is one UTF-8 sequence; skipping byte by byte
    // would emit several '?', so drop its continuation bytes afterwards.
    std::string out;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = start + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
        const std::string_view one = utf8.substr(start, end - start);
        // ASCII is copied directly, so a 01 byte in the text itself is never mistaken for the
        // marker below.
        if (one.size() == 1 && static_cast<unsigned char>(one[0]) < 0x80) {
            out.push_back(one[0]);
        } else {
            // The bytes of a two-byte GBK character start at 40, so 01 can only come from a
            // skipped byte; however many were skipped, the character becomes one '?'.
            std::string converted = converter.run(one, "\x01");
            out += converted.find('\x01') == std::string::npos ? converted : std::string("?");
        }
        start = end;
    }
    return out;
}

// Gives one GBK string for each character and stops at the first that GBK cannot hold: the result
// then covers only the text before it, where utf8ToGbk would write '?' and go on.
std::vector<std::string> utf8ToGbkCharacters(std::string_view utf8) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = start + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
        const std::string_view one = utf8.substr(start, end - start);
        if (one.size() == 1 && static_cast<unsigned char>(one[0]) < 0x80) {
            out.emplace_back(one);
        } else {
            thread_local Converter converter("GBK", "UTF-8");
            std::string converted = converter.run(one, "\x01");
            if (converted.empty() || converted.find('\x01') != std::string::npos) break;
            out.push_back(std::move(converted));
        }
        start = end;
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = utf8[i];
        char32_t cp = 0xFFFD;
        size_t length = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
        }
        if (length > 1) {
            if (i + length > utf8.size()) {
                // Cut off by the end of the text: only the lead byte is used up, as U+FFFD, and
                // the bytes after it are decoded on their own.
                length = 1;
            } else {
                // Keeps the lead byte's payload bits: FF >> 3 is 1F for two bytes, FF >> 5 is 07
                // for four.
                cp = c & (0xFF >> (length + 1));
                for (size_t k = 1; k < length; ++k) {
                    const unsigned char cc = utf8[i + k];
                    if ((cc & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        // Uses up only the bytes before the one that broke the sequence, so that
                        // E4 41 42 gives U+FFFD and then "AB".
                        length = k;
                        break;
                    }
                    cp = (cp << 6) | (cc & 0x3F);
                }
            }
        }
        i += length;
        if (cp >= 0x10000) {
            // U+1F600 leaves F600 here: the upper ten bits, 3D, give D83D and the lower ten, 200,
            // give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // A high surrogate counts only with a low one right after it: D83D DE00 becomes 10000 +
        // F400 + 200 = 1F600. A surrogate without its partner becomes U+FFFD.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::size_t utf8Length(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string utf8Left(std::string_view utf8, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            // Cuts where the next character starts, so the last one kept has all its bytes: the
            // first two characters of 61 C3 A9 62 take three bytes.
            if (seen == count) return std::string(utf8.substr(0, i));
            ++seen;
        }
    }
    return std::string(utf8);
}

// Bytes from 80 up stay as they are, so UTF-8 sequences come through whole; in GBK a second byte
// may lie between 'A' and 'Z' and would be changed.
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace platform
