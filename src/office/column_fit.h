#pragma once
// Column widths of the Word tables fitted to what they hold: a number, a
// date or a pile name broken over two lines inside a narrow column reads as
// two values ("4.3" over "52", "2024-09-" over "11"), while Chinese text
// wraps between any two characters. The widths the tables are built with
// are the starting point.
#include "platform/docx_document.h"
#include "platform/docx_template.h"

namespace office {

// Widens every column whose longest number, date or name (a run of
// characters without a space or a Chinese character; a Chinese date
// "2024年09月11日" whole) does not fit between the cell padding, as far as
// the page's text width allows and then by narrowing the columns that have
// room to spare beyond their own longest word; a table that cannot fit so
// takes a narrow cell padding. Widths are changed in every row alike, so
// the columns stay aligned.
void FitColumnsToContent(docx::Table& table, int textWidthTwips);
// The same for table `table` of a template (its grid columns); a table
// that cannot fit so is set smaller, half a point at a time down to 9 pt,
// until its words fit.
void FitTemplateColumns(docx::TemplateDocument& document, int table, int textWidthTwips);

}  // namespace office
