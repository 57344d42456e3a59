#pragma once
// Text at the file boundary: data files are GBK (read as GB18030 for
// tolerance), the archive form of the settings is UTF-16LE, and text inside
// the program is UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Decodes GBK/GB18030 bytes. A byte sequence that cannot be decoded (a lead
// byte cut off at the end of a fixed-width field, stray bytes) becomes U+FFFD.
std::string gbkToUtf8(std::string_view gbk);

// Encodes to GBK; a character GBK cannot hold becomes '?'.
std::string utf8ToGbk(std::string_view utf8);

// The characters of a UTF-8 text in GBK, one entry per character, up to the
// first character GBK cannot hold (that one and the rest are left out), for
// fixed-width fields that must never split a double-byte character.
std::vector<std::string> utf8ToGbkCharacters(std::string_view utf8);

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates,
// nothing past U+10FFFF); plain ASCII is.
bool isValidUtf8(std::string_view bytes);

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8Length(std::string_view utf8);

// The first `count` characters of a UTF-8 text (all of it when shorter).
std::string utf8Left(std::string_view utf8, std::size_t count);

// Lower-cases A-Z only; every other byte, multi-byte characters included,
// is left alone.
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);

}  // namespace platform
