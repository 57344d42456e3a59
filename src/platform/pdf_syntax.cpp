/*
 * Splits PDF object text into tokens and finds dictionary entries and references by position,
 * without building objects. readDictionary drives one PdfLexer over the text: it takes a name,
 * then the first token of the value, and skipValue moves the same lexer on to the value's end. The
 * lexer sees "12 0 R" as three tokens, so referenceAt reads the text itself and the lexer is then
 * moved to match. Entries hold offsets and views into the caller's text, which must outlive them.
 */
#include "platform/pdf_syntax.h"

#include <algorithm>
#include <charconv>

namespace pdf {
namespace {

bool isPdfSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isPdfDelimiter(char c) {
    switch (c) {
        case '(':
        case ')':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '%':
            return true;
        default:
            return false;
    }
}

bool isRegular(char c) { return !isPdfSpace(c) && !isPdfDelimiter(c); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves the lexer past the value whose first token is `first`.
bool skipValue(std::string_view text, PdfLexer& lexer, const Token& first) {
    switch (first.kind) {
        case TokenKind::DictOpen:
        case TokenKind::ArrayOpen: {
            // One count serves dictionaries and arrays: for "[<< /A 1 >>]" it runs 1, 2, 1, 0.
            // Text that ends before it reaches 0 makes the value unreadable.
            int depth = 1;
            while (depth > 0) {
                const Token token = lexer.next();
                if (token.kind == TokenKind::End || token.kind == TokenKind::Bad) return false;
                if (token.kind == TokenKind::DictOpen || token.kind == TokenKind::ArrayOpen)
                    ++depth;
                if (token.kind == TokenKind::DictClose || token.kind == TokenKind::ArrayClose)
                    --depth;
            }
            return true;
        }
        case TokenKind::Regular:
            // The lexer has read just "12" of "12 0 R", so the look-up starts again at the first
            // digit. Without the seek, readDictionary would meet "0" where it expects a key and
            // give up.
            if (isInteger(text, first))
                if (const auto reference = referenceAt(text, first.begin))
                    lexer.seek(reference->end);
            return true;
        case TokenKind::Name:
        case TokenKind::String:
        case TokenKind::Other:
            return true;
        // A closing token or the end of the text here means that a key has no value, as in "<< /A
        // >>".
        default:
            return false;
    }
}

}  // namespace

// Reads the decimal digits at `pos` on (at least one) into `value`, moving
// `pos` past them; false when there are none or the value overflows.
bool readDigits(std::string_view text, std::size_t& pos, std::uint64_t& value) {
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    // For an unsigned value from_chars takes neither a sign nor leading space, so "+5" and " 5"
    // fail, and `pos` then stays where it was.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop == begin) return false;
    pos += static_cast<std::size_t>(stop - begin);
    return true;
}

std::size_t skipSpaces(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isPdfSpace(text[pos])) ++pos;
    return pos;
}

// The reference "N G R" starting at `pos`, if one does.
std::optional<Reference> referenceAt(std::string_view text, std::size_t pos) {
    Reference reference;
    if (!readDigits(text, pos, reference.number)) return std::nullopt;
    std::size_t next = skipSpaces(text, pos);
    if (next == pos) return std::nullopt;
    pos = next;
    if (!readDigits(text, pos, reference.generation)) return std::nullopt;
    next = skipSpaces(text, pos);
    if (next == pos || next >= text.size() || text[next] != 'R') return std::nullopt;
    pos = next + 1;
    // The "R" must end its token: "1 0 R/B" and "1 0 R]" hold a reference, "1 0 Rx" does not.
    if (pos < text.size() && isRegular(text[pos])) return std::nullopt;
    reference.end = pos;
    return reference;
}

Token PdfLexer::next() {
    skipSpaceAndComments();
    Token token{TokenKind::End, m_pos, m_pos};
    if (m_pos >= m_text.size()) return token;
    const char c = m_text[m_pos];
    // At the last byte '\0' stands for the missing one; it matches neither '<' nor '>'.
    const char following = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : '\0';
    switch (c) {
        case '(':
            // m_pos still stands on the "(", which skipLiteralString counts itself.
            token.kind = skipLiteralString() ? TokenKind::String : TokenKind::Bad;
            break;
        case '<':
            if (following == '<') {
                token.kind = TokenKind::DictOpen;
                m_pos += 2;
            } else {
                token.kind = skipHexString() ? TokenKind::String : TokenKind::Bad;
            }
            break;
        case '>':
            token.kind = following == '>' ? TokenKind::DictClose : TokenKind::Bad;
            m_pos += following == '>' ? 2 : 1;
            break;
        case '[':
            token.kind = TokenKind::ArrayOpen;
            ++m_pos;
            break;
        case ']':
            token.kind = TokenKind::ArrayClose;
            ++m_pos;
            break;
        case ')':
            token.kind = TokenKind::Bad;
            ++m_pos;
            break;
        case '{':
        case '}':
            token.kind = TokenKind::Other;
            ++m_pos;
            break;
        case '/':
            token.kind = TokenKind::Name;
            ++m_pos;
            skipRegular();
            break;
        default:
            token.kind = TokenKind::Regular;
            // `c` is a regular character here, so at least one byte is consumed and a caller
            // looping on next() gets on.
            skipRegular();
            break;
    }
    token.end = m_pos;
    return token;
}

void PdfLexer::skipSpaceAndComments() {
    while (m_pos < m_text.size()) {
        if (isPdfSpace(m_text[m_pos])) {
            ++m_pos;
        } else if (m_text[m_pos] == '%') {
            while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != '\r') ++m_pos;
        } else {
            return;
        }
    }
}

void PdfLexer::skipRegular() {
    while (m_pos < m_text.size() && isRegular(m_text[m_pos])) ++m_pos;
}

bool PdfLexer::skipLiteralString() {
    int depth = 0;
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos++];
        if (c == '\\') {
            // This steps one past the end when the backslash is the last byte; the reset after the
            // loop brings m_pos back to the text's size.
            ++m_pos;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return true;
        }
    }
    m_pos = m_text.size();
    return false;
}

bool PdfLexer::skipHexString() {
    const std::size_t close = m_text.find('>', m_pos);
    if (close == std::string_view::npos) {
        m_pos = m_text.size();
        return false;
    }
    m_pos = close + 1;
    return true;
}

bool isInteger(std::string_view text, const Token& token) {
    // A sign or a point makes this false, so "-1" is not tried as the start of a reference.
    return std::all_of(text.begin() + token.begin, text.begin() + token.end, isDigit);
}

// The top-level entries of the dictionary that starts `text`.
std::optional<std::vector<DictEntry>> readDictionary(std::string_view text) {
    PdfLexer lexer(text, 0);
    if (lexer.next().kind != TokenKind::DictOpen) return std::nullopt;
    std::vector<DictEntry> entries;
    for (;;) {
        const Token key = lexer.next();
        if (key.kind == TokenKind::DictClose) return entries;
        if (key.kind != TokenKind::Name) return std::nullopt;
        const Token first = lexer.next();
        if (!skipValue(text, lexer, first)) return std::nullopt;
        // For "<< /A 12 0 R >>" the entry gets the key "/A", the value "12 0 R" and the range 6 to
        // 12, its end exclusive.
        const std::size_t end = lexer.pos();
        entries.push_back({text.substr(key.begin, key.end - key.begin),
                           text.substr(first.begin, end - first.begin), first.begin, end});
    }
}

// The first of duplicate keys wins. `key` needs its slash, and the pointer holds only while the
// vector is unchanged.
const DictEntry* findEntry(const std::vector<DictEntry>& entries, std::string_view key) {
    for (const DictEntry& entry : entries)
        if (entry.key == key) return &entry;
    return nullptr;
}

// The object number a value "N G R" refers to.
std::optional<std::uint64_t> referenceValue(const DictEntry* entry) {
    // Null is accepted so that the result of findEntry can be passed straight in.
    if (!entry) return std::nullopt;
    const auto reference = referenceAt(entry->value, 0);
    if (!reference || reference->end != entry->value.size()) return std::nullopt;
    return reference->number;
}

}  // namespace pdf
