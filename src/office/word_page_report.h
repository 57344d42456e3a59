#pragma once
// The Word report of the open pile, page by page, in its two forms: the
// picture form (every page one picture, one after the other) and the
// editable form (every page one page table: header rows as text, the page
// body as a picture in the merged cell below them, and a section break
// between pages). The output view renders the pages; this builds the
// document from them.
#include "office/word_page_head.h"
#include "office/word_report.h"
#include "platform/docx_template.h"

namespace office {

// Options of the batch callers (the template reports): pictures at the
// fixed size of the template's page frame and no paragraphs after them,
// and the header and footer of the template the pages go under.
struct WordReportFlags {
    bool fixedPictureSize = false;  // 385.25 x 673.5 pt, no trailing paragraphs
    bool noPageParagraph = false;   // editable form: no paragraph after each page
    // The pages' margins hold them, and the pages are laid out for the
    // height left between (ReportBodyShortfall).
    docx::HeaderFooterRoom pageRoom{};
    // The height (twips) a heading above the pages takes on the first page:
    // the picture form's first page takes the room left under it.
    int headingTwips = 0;
};

// The fixed picture size of the template reports, in EMU.
inline constexpr long long kTemplatePictureCx = 4892675;  // 385.25 pt
inline constexpr long long kTemplatePictureCy = 8553450;  // 673.5 pt

// Bottom margin 1 pt; a left margin of more than 20 mm in the print settings
// widens the word processor's 3.17 cm by the excess (at 28.39 pt per cm);
// 20 mm or less keeps the document's left margin. With a template's header
// and footer (`room`) the top margin holds the header below the header
// distance, the bottom margin the footer above the footer distance, and
// the page takes the paper and those distances of the template's page.
void SetReportMargins(docx::PageSetup& page, int leftMarginMm,
                      const docx::HeaderFooterRoom& room = {});
// The height (twips) the body of the pages lacks under a template's page,
// header and footer against the report's own A4 page without them: the
// height the pages are laid out without (negative on taller paper).
int ReportBodyShortfall(const docx::HeaderFooterRoom& room);

// Picture form: one page picture appended at the end of the document, at
// its own size (at most the text's width) or the template's frame size;
// under a template's header and footer (`flags.pageRoom`) the page is drawn
// lower and keeps the frame's width in its own proportions. A picture
// taller than the page's body is shown smaller, in its proportions. The
// picture starts a page of its own, unless it `continues` the page of the
// picture before (the rest of a page cut in slices, and what follows it).
void AppendPicturePage(WordReport& report, const docx::Picture& page, const WordReportFlags& flags,
                       bool continues = false);
// The most rows of a page picture like `page` (its width and resolution)
// that AppendPicturePage shows at their full width within the page's body
// less `takenTwips`, more than the page's own where it fits (the page's
// when not even a row fits); a taller page is shown in slices.
int PictureRowsWithinBody(const WordReport& report, const docx::Picture& page,
                          const WordReportFlags& flags, int takenTwips = 0);
// After the last page of a batch call: two empty paragraphs, unless the
// pictures have the fixed size or are laid out under a template's header
// and footer.
void FinishPictureReport(WordReport& report, bool batch, const WordReportFlags& flags);

// Editable form: the page table of a new page (41 x 30, centred, no cell
// padding, borders, cells centred vertically) in Times New Roman of 11 pt
// (10 pt with four sections per curve page).
docx::Table& AddPageTable(WordReport& report, int sectionsPerPage);
// The page table starts a page of its own.
void StartPageWithTable(docx::Table& table);
// The page picture in one cell merged over rows firstRow..lastRow, which
// take no more height than the picture: their empty lines are hairlines.
void PlacePagePicture(docx::Table& table, int firstRow, int lastRow,
                      const docx::PictureRef& picture);
// Closes a page: the page table's cells of text padded by
// kPageTextPaddingTwips where their lines fit beside it, the centred bold
// paragraph after the table (unless the flags omit it) and, unless it is
// the last page, a section break.
void EndEditablePage(WordReport& report, bool lastPage, const WordReportFlags& flags);

}  // namespace office
