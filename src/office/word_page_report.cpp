#include "office/word_page_report.h"

#include <cmath>

namespace office {
namespace {

docx::Paragraph& lastParagraph(docx::Document& document) {
    if (!std::holds_alternative<docx::Paragraph>(document.body.back()))
        document.body.emplace_back(docx::Paragraph{});
    return std::get<docx::Paragraph>(document.body.back());
}

}  // namespace

void SetReportMargins(docx::PageSetup& page, int leftMarginMm) {
    page.marginBottom = kTwipsPerPoint;  // 1 pt
    if (leftMarginMm <= 20) return;
    const float points = (static_cast<float>(leftMarginMm - 20) * 2.0f / 20.0f + 3.17f) * 28.39f;
    page.marginLeft = static_cast<int>(std::lround(points * kTwipsPerPoint));
}

void AppendPicturePage(WordReport& report, const docx::Picture& page,
                       const WordReportFlags& flags) {
    docx::PictureRef picture = report.document.addPicture(page);
    if (flags.fixedPictureSize) {
        picture.extentCx = kTemplatePictureCx;
        picture.extentCy = kTemplatePictureCy;
    }
    // Each page is a line of the paragraph: a template's widow control
    // would carry the first page over to the next page with the second,
    // leaving the heading above alone.
    report.cursor.setPictureLines();
    report.cursor.insertPicture(picture);
}

void FinishPictureReport(WordReport& report, bool batch, const WordReportFlags& flags) {
    if (!batch || flags.fixedPictureSize) return;
    report.cursor.typeParagraph();
    report.cursor.typeParagraph();
}

docx::Table& AddPageTable(WordReport& report, int sectionsPerPage) {
    docx::Cursor& cursor = report.cursor;
    cursor.setAlignment(docx::Alignment::Left);
    docx::RunFormat font = cursor.font();
    font.setFontName("Times New Roman");
    font.bold = false;
    if (sectionsPerPage >= 1 && sectionsPerPage <= 3) font.setSizePoints(11.0);
    if (sectionsPerPage == 4) font.setSizePoints(10.0);
    cursor.setFont(font);
    docx::Table& table = cursor.addTable(kPageTableRows, kPageTableColumns).table;
    table.alignment = docx::Alignment::Center;
    // Pictures fill their cells to the borders; texts keep off them.
    table.cellPaddingTwips = 0;
    table.textCellPaddingTwips = kPageTextPaddingTwips;
    table.centreCellsVertically();
    report.document.doNotBreakWrappedTables = true;
    return table;
}

void PlacePagePicture(docx::Table& table, int firstRow, int lastRow,
                      const docx::PictureRef& picture) {
    table.merge(firstRow, 1, lastRow, table.cellCount(lastRow));
    docx::Paragraph& paragraph = table.cell(firstRow, 1).paragraphs.front();
    docx::Run run;
    run.kind = docx::Run::Kind::Picture;
    run.format = paragraph.markFormat;
    run.picture = picture;
    paragraph.content.emplace_back(std::move(run));
}

void EndEditablePage(WordReport& report, bool lastPage, const WordReportFlags& flags) {
    docx::Cursor& cursor = report.cursor;
    docx::RunFormat font = cursor.font();
    font.setFontName("Times New Roman");
    font.setSizePoints(11.0);
    font.bold = true;
    cursor.setFont(font);
    cursor.setAlignment(docx::Alignment::Center);
    // The page table may fill the page to its foot (under a multi-pile
    // report's heading it does): the empty lines after it take no room.
    const auto flatten = [&] {
        docx::Paragraph& line = lastParagraph(report.document);
        line.format.hairline = !line.hasRuns();
    };
    flatten();
    if (!flags.noPageParagraph) {
        cursor.typeParagraph();
        flatten();
    }
    if (lastPage) return;
    // A section break (next page): the current paragraph ends the section.
    lastParagraph(report.document).sectionEnd = report.document.lastSection;
    cursor.typeParagraph();
    lastParagraph(report.document).format.hairline = false;  // the next page table's
}

}  // namespace office
