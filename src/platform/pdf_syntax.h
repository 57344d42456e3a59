#pragma once
// The object syntax of PDF files as far as merging them needs it: tokens,
// indirect references and the top-level entries of a dictionary. Strings
// and comments are skipped whole, so that nothing inside them is taken for
// a reference.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pdf {

// Reads the decimal digits at `pos` on (at least one) into `value`, moving
// `pos` past them; false when there are none or the value overflows.
bool readDigits(std::string_view text, std::size_t& pos, std::uint64_t& value);

std::size_t skipSpaces(std::string_view text, std::size_t pos);

struct Reference {
    std::uint64_t number = 0;
    std::uint64_t generation = 0;
    std::size_t end = 0;  // just past the "R"
};

// The reference "N G R" starting at `pos`, if one does.
std::optional<Reference> referenceAt(std::string_view text, std::size_t pos);

enum class TokenKind {
    End,
    Bad,
    Regular,
    Name,
    String,
    DictOpen,
    DictClose,
    ArrayOpen,
    ArrayClose,
    Other
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::size_t begin = 0;
    std::size_t end = 0;
};

class PdfLexer {
public:
    PdfLexer(std::string_view text, std::size_t pos) : m_text(text), m_pos(pos) {}

    std::size_t pos() const { return m_pos; }
    void seek(std::size_t pos) { m_pos = pos; }
    Token next();

private:
    void skipSpaceAndComments();
    void skipRegular();
    // Literal strings nest balanced parentheses; a backslash escapes the next byte.
    bool skipLiteralString();
    bool skipHexString();

    std::string_view m_text;
    std::size_t m_pos;
};

bool isInteger(std::string_view text, const Token& token);

struct DictEntry {
    std::string_view key;  // with its "/"
    std::string_view value;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
};

// The top-level entries of the dictionary that starts `text`.
std::optional<std::vector<DictEntry>> readDictionary(std::string_view text);
const DictEntry* findEntry(const std::vector<DictEntry>& entries, std::string_view key);

// The object number a value "N G R" refers to.
std::optional<std::uint64_t> referenceValue(const DictEntry* entry);

}  // namespace pdf
