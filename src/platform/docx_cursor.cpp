/*
 * Builds a Document as if typed at its end: the position is always the last paragraph of the body,
 * found or made by current(). Text, breaks and pictures go into it in the font last set, and a
 * table goes in just before it, so typing carries on below.
 */
#include "platform/docx_cursor.h"

#include <stdexcept>

namespace docx {

Paragraph& Cursor::current() {
    if (m_document.body.empty() || !std::holds_alternative<Paragraph>(m_document.body.back()))
        m_document.body.emplace_back(Paragraph{});
    return std::get<Paragraph>(m_document.body.back());
}

void Cursor::setFont(const RunFormat& font) {
    m_font = font;
    // The paragraph mark follows too, so an empty paragraph takes the new font's height.
    current().markFormat = font;
}

void Cursor::setAlignment(Alignment alignment) { current().format.alignment = alignment; }

void Cursor::setPictureLines() { current().format.pictureLines = true; }

void Cursor::typeText(std::string_view text) {
    size_t start = 0;
    // Runs one past the end to add the last piece. "a\r\nb" gives "a" and "b" in two paragraphs,
    // as CR LF counts as one break.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        current().appendText(text.substr(start, i - start), m_font);
        if (i == text.size()) break;
        typeParagraph();
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
}

void Cursor::typeParagraph() {
    Paragraph next;
    next.format = current().format;
    next.markFormat = m_font;
    m_document.body.emplace_back(std::move(next));
}

void Cursor::insertPageBreak() {
    current().content.emplace_back(Run{Run::Kind::PageBreak, {}, m_font, {}});
}

void Cursor::insertPicture(const PictureRef& picture) {
    current().content.emplace_back(Run{Run::Kind::Picture, {}, m_font, picture});
}

Cursor::AddedRows Cursor::addTable(int rows, int columns) {
    if (rows < 1 || columns < 1) throw std::invalid_argument("a table needs a row and a column");
    if (current().hasRuns()) typeParagraph();
    // A copy, since inserting into the body moves its blocks.
    const Paragraph at = current();
    auto& body = m_document.body;
    // A table directly above takes the new rows, so tables added in succession become one.
    Table* table = body.size() >= 2 ? std::get_if<Table>(&body[body.size() - 2]) : nullptr;
    if (!table) table = &std::get<Table>(*body.insert(body.end() - 1, Table{}));
    const int width = m_document.lastSection.textWidth() / columns;
    const int first = table->appendRows(rows, columns, width, at.format, m_font);
    return {*table, first};
}

}  // namespace docx
