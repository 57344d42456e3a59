#include "office/word_page_report.h"

#include <algorithm>
#include <cmath>

#include "office/text_width.h"
#include "platform/picture_file.h"

namespace office {
namespace {

// The font size (half points) of the lines holding page pictures: 1 pt.
constexpr int kPictureLineHalfPoints = 2;

// The widest line of the cell's text, in twips.
int widestLine(const docx::TableCell& cell) {
    int widest = 0;
    for (const docx::Paragraph& paragraph : cell.paragraphs) {
        int line = 0;
        for (const docx::Inline& item : paragraph.content)
            if (const auto* run = std::get_if<docx::Run>(&item)) {
                if (run->kind == docx::Run::Kind::LineBreak) line = 0;
                if (run->kind == docx::Run::Kind::Text)
                    line += TextWidthTwips(run->text, run->format.halfPoints);
                widest = std::max(widest, line);
            }
    }
    return widest;
}

void shrinkText(docx::TableCell& cell) {
    for (docx::Paragraph& paragraph : cell.paragraphs) {
        paragraph.markFormat.halfPoints = std::max(1, paragraph.markFormat.halfPoints - 1);
        for (docx::Inline& item : paragraph.content)
            if (auto* run = std::get_if<docx::Run>(&item))
                run->format.halfPoints = std::max(1, run->format.halfPoints - 1);
    }
}

int largestTextSize(const docx::TableCell& cell) {
    int size = 0;
    for (const docx::Paragraph& paragraph : cell.paragraphs)
        for (const docx::Inline& item : paragraph.content)
            if (const auto* run = std::get_if<docx::Run>(&item))
                if (run->kind == docx::Run::Kind::Text)
                    size = std::max(size, run->format.halfPoints);
    return size;
}

// Every cell of text the padding of kPageTextPaddingTwips, its text set
// smaller (down to 8 pt) where its lines would not fit beside it otherwise;
// a cell that set a padding of its own keeps it, one whose text does not
// fit even so keeps the table's.
void padTextCells(docx::Table& table) {
    constexpr int kSmallestHalfPoints = 16;
    for (docx::TableRow& row : table.rows)
        for (docx::TableCell& cell : row.cells) {
            if (cell.paddingTwips >= 0 || !cell.holdsTextOnly()) continue;
            const auto fits = [](const docx::TableCell& text) {
                return widestLine(text) + kPageTextRoomTwips <= text.widthTwips;
            };
            docx::TableCell smaller = cell;
            while (!fits(smaller) && largestTextSize(smaller) > kSmallestHalfPoints)
                shrinkText(smaller);
            if (!fits(smaller)) continue;
            cell = std::move(smaller);
            cell.paddingTwips = kPageTextPaddingTwips;
        }
}

// The page's body: its height and the width of its text, EMU.
long long BodyHeight(const docx::PageSetup& setup) {
    return static_cast<long long>(setup.heightTwips - setup.marginTop - setup.marginBottom) *
           docx::kEmuPerTwip;
}
long long TextWidth(const docx::PageSetup& setup) {
    return static_cast<long long>(setup.textWidth()) * docx::kEmuPerTwip;
}

// A page picture's extent: the template frame's size when the flags fix
// it; a page drawn lower for a template's header and footer keeps the
// frame's width and its own proportions. On paper narrower than the frame
// the picture is as wide as the page's text (`textWidth`, EMU), in its
// proportions.
void SetPageExtent(docx::PictureRef& picture, const WordReportFlags& flags, long long textWidth) {
    if (!flags.fixedPictureSize) return;
    const long long across =
        textWidth > 0 ? std::min(kTemplatePictureCx, textWidth) : kTemplatePictureCx;
    picture.extentCx = across;
    picture.extentCy = std::max(1LL, kTemplatePictureCy * across / kTemplatePictureCx);
    if (ReportBodyShortfall(flags.pageRoom) > 0 && picture.naturalCx > 0)
        picture.extentCy = std::max(1LL, across * picture.naturalCy / picture.naturalCx);
}

// The picture that ends the document, if a picture does.
const docx::PictureRef* LastPicture(const docx::Document& document) {
    const auto* paragraph = std::get_if<docx::Paragraph>(&document.body.back());
    if (!paragraph || paragraph->content.empty()) return nullptr;
    const auto* run = std::get_if<docx::Run>(&paragraph->content.back());
    return run && run->kind == docx::Run::Kind::Picture ? &run->picture : nullptr;
}

docx::Paragraph& lastParagraph(docx::Document& document) {
    if (!std::holds_alternative<docx::Paragraph>(document.body.back()))
        document.body.emplace_back(docx::Paragraph{});
    return std::get<docx::Paragraph>(document.body.back());
}

}  // namespace

void SetReportMargins(docx::PageSetup& page, int leftMarginMm, const docx::HeaderFooterRoom& room) {
    if (room.page) {
        page.widthTwips = room.page->widthTwips;
        page.heightTwips = room.page->heightTwips;
        page.landscape = room.page->landscape;
        page.headerDistance = room.page->headerDistance;
        page.footerDistance = room.page->footerDistance;
    }
    page.marginBottom = kTwipsPerPoint;  // 1 pt
    if (room.header > 0)
        page.marginTop = std::max(page.marginTop, page.headerDistance + room.header);
    if (room.footer > 0)
        page.marginBottom = std::max(page.marginBottom, page.footerDistance + room.footer);
    if (leftMarginMm <= 20) return;
    const float points = (static_cast<float>(leftMarginMm - 20) * 2.0f / 20.0f + 3.17f) * 28.39f;
    page.marginLeft = static_cast<int>(std::lround(points * kTwipsPerPoint));
}

int ReportBodyShortfall(const docx::HeaderFooterRoom& room) {
    docx::PageSetup own, under;
    SetReportMargins(own, 0);
    SetReportMargins(under, 0, room);
    const auto body = [](const docx::PageSetup& page) {
        return page.heightTwips - page.marginTop - page.marginBottom;
    };
    return body(own) - body(under);
}

void AppendPicturePage(WordReport& report, const docx::Picture& page, const WordReportFlags& flags,
                       bool continues) {
    docx::PictureRef picture = report.document.addPicture(page);
    const docx::PageSetup& setup = report.document.lastSection;
    SetPageExtent(picture, flags, TextWidth(setup));
    // A picture taller than the page's body (the report's slices never
    // are) is shown smaller.
    const long long body = BodyHeight(setup);
    const auto [cx, cy] = docx::shownExtent(picture, TextWidth(setup));
    if (body > 0 && cy > body) {
        picture.extentCx = std::max(1LL, cx * body / cy);
        picture.extentCy = body;
    }
    // Each page is a line of the paragraph: a template's widow control
    // would carry the first page over to the next page with the second,
    // leaving the heading above alone. A picture short enough to share a
    // page with the one before it (a page's last slice, the next page's
    // first) starts a page of its own: a paragraph that begins with a page
    // break, whose line has room on the page of the picture before it (a
    // break within the paragraph, after that picture, is not kept by every
    // word processor).
    if (const docx::PictureRef* before = LastPicture(report.document);
        !continues && before &&
        docx::shownExtent(*before, TextWidth(setup)).second +
                docx::shownExtent(picture, TextWidth(setup)).second <=
            body) {
        report.cursor.typeParagraph();
        report.cursor.insertPageBreak();
    }
    report.cursor.setPictureLines();
    report.cursor.insertPicture(picture);
    // A picture's line is as high as the picture and the descent of its
    // font: the smallest font leaves the line the picture's height.
    docx::Paragraph& line = lastParagraph(report.document);
    line.markFormat.halfPoints = kPictureLineHalfPoints;
    for (docx::Inline& item : line.content)
        if (auto* run = std::get_if<docx::Run>(&item))
            run->format.halfPoints = kPictureLineHalfPoints;
}

int PictureRowsWithinBody(const WordReport& report, const docx::Picture& page,
                          const WordReportFlags& flags, int takenTwips) {
    const docx::PageSetup& setup = report.document.lastSection;
    const long long body =
        BodyHeight(setup) - static_cast<long long>(std::max(0, takenTwips)) * docx::kEmuPerTwip;
    const auto fits = [&](int rows) {
        docx::Picture slice = page;
        slice.heightPx = rows;
        docx::PictureRef picture = docx::pictureRef(slice);
        SetPageExtent(picture, flags, TextWidth(setup));
        return docx::shownExtent(picture, TextWidth(setup)).second <= body;
    };
    // Nothing to gain from slices when not even a row fits.
    if (body <= 0 || !fits(1)) return page.heightPx;
    // The most rows known to fit, the fewest known not to.
    int most = 1, fewest = std::max(2, page.heightPx);
    while (fits(fewest) && fewest < (1 << 28)) fewest *= 2;
    while (fewest - most > 1) {
        const int rows = most + (fewest - most) / 2;
        (fits(rows) ? most : fewest) = rows;
    }
    return most;
}

void FinishPictureReport(WordReport& report, bool batch, const WordReportFlags& flags) {
    // Pages laid out for the height a template's header and footer leave
    // fill their pages: lines after the last would take a page of their
    // own, between one pile and the next.
    if (!batch || flags.fixedPictureSize || ReportBodyShortfall(flags.pageRoom) > 0) return;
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
    // Pictures fill their cells to the borders; texts keep off them (see
    // EndEditablePage).
    table.cellPaddingTwips = 0;
    table.centreCellsVertically();
    report.document.doNotBreakWrappedTables = true;
    return table;
}

void StartPageWithTable(docx::Table& table) {
    table.rows.front().cells.front().paragraphs.front().format.pageBreakBefore = true;
}

void PlacePagePicture(docx::Table& table, int firstRow, int lastRow,
                      const docx::PictureRef& picture) {
    table.merge(firstRow, 1, lastRow, table.cellCount(lastRow));
    for (int row = firstRow + 1; row <= lastRow; ++row)
        for (docx::Paragraph& line : table.cell(row, 1).paragraphs) line.format.hairline = true;
    docx::Paragraph& paragraph = table.cell(firstRow, 1).paragraphs.front();
    docx::Run run;
    run.kind = docx::Run::Kind::Picture;
    run.format = paragraph.markFormat;
    run.picture = picture;
    paragraph.content.emplace_back(std::move(run));
}

void EndEditablePage(WordReport& report, bool lastPage, const WordReportFlags& flags) {
    for (auto block = report.document.body.rbegin(); block != report.document.body.rend(); ++block)
        if (auto* table = std::get_if<docx::Table>(&*block)) {
            padTextCells(*table);
            break;
        }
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
