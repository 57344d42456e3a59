#pragma once
// Writing at the end of a document as a word processor's selection at the
// end of its story: typed text goes into the last paragraph in the cursor's
// font; a table added there lies before that (empty) paragraph and joins the
// table right above it when nothing lies between them, so that rows added
// one table at a time form one table.
#include <string_view>

#include "platform/docx_document.h"

namespace docx {

class Cursor {
public:
    explicit Cursor(Document& document) : m_document(document) {}

    // The font of what is typed next; setting it also formats the mark of
    // the current paragraph, as a word processor does at an empty paragraph.
    void setFont(const RunFormat& font);
    const RunFormat& font() const { return m_font; }
    void setAlignment(Alignment alignment);
    // The current paragraph as one of whole-page pictures (ParagraphFormat).
    void setPictureLines();

    // CR, LF or CR LF start a new paragraph; tabs become tab runs.
    void typeText(std::string_view text);
    // A new paragraph formatted as the current one.
    void typeParagraph();
    void insertPageBreak();
    void insertPicture(const PictureRef& picture);

    struct AddedRows {
        Table& table;
        int firstRow;  // 1-based row of the table where the added rows start
    };
    // Rows of `columns` cells of the default width (the text width shared
    // equally), whose paragraphs take the current paragraph's format and the
    // cursor's font. Joins the table right above the cursor, if any.
    AddedRows addTable(int rows, int columns);

private:
    Paragraph& current();

    Document& m_document;
    RunFormat m_font;
};

}  // namespace docx
