// A pile's Word pages made to fit under a template's header and footer:
// margins that hold them, and the content set smaller by just what the
// page lost, in both forms of the pages.
#include "office/pasted_page_fit.h"

#include <gtest/gtest.h>

#include "office/word_page_report.h"
#include "platform/docx_package.h"
#include "platform/picture_file.h"
#include "support/bmp_bytes.h"

namespace {

// The body height of the page setup (twips).
int bodyHeight(const docx::PageSetup& page) {
    return page.heightTwips - page.marginTop - page.marginBottom;
}

// Two editable pages whose page tables fill the page to its foot: 41 rows
// of exact height, a text in the first, a page picture (wider than its
// cell) over the others.
void writeFullPages(office::WordReport& report) {
    office::SetReportMargins(report.document.lastSection, 20);
    const docx::Picture picture = docx::pictureFromBytes(testbmp::Bmp24(800, 1000));
    const int row = bodyHeight(report.document.lastSection) / office::kPageTableRows;
    for (int page = 0; page < 2; ++page) {
        docx::Table& table = office::AddPageTable(report, 1);
        for (docx::TableRow& each : table.rows) {
            each.minHeightTwips = row;
            each.exactHeight = true;
        }
        table.cell(1, 1).setText("工程名称：大桥");
        office::PlacePagePicture(table, 2, office::kPageTableRows,
                                 report.document.addPicture(picture));
        office::EndEditablePage(report, page == 1, {});
    }
}

std::vector<const docx::PageSetup*> sections(const docx::Document& document) {
    std::vector<const docx::PageSetup*> setups;
    for (const docx::Block& block : document.body)
        if (const auto* paragraph = std::get_if<docx::Paragraph>(&block))
            if (paragraph->sectionEnd) setups.push_back(&*paragraph->sectionEnd);
    setups.push_back(&document.lastSection);
    return setups;
}

const docx::Run& pictureRun(const docx::Table& table) {
    return std::get<docx::Run>(table.rows[1].cells[0].paragraphs.front().content.back());
}

TEST(PastedPageFit, PagesMakeRoomForTheHeaderAndFooterAndKeepWhole) {
    const struct {
        docx::HeaderFooterRoom room;
        int top, bottom;  // the margins that hold them
    } cases[] = {
        {{400, 500}, 1440, 992 + 500},   // a header within the top margin
        {{900, 0}, 851 + 900, 20},       // a header taller than it
        {{0, 300}, 1440, 992 + 300},     // a footer alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room.header) + "/" + std::to_string(c.room.footer));
        office::WordReport report;
        writeFullPages(report);
        const docx::Table before = std::get<docx::Table>(report.document.body.front());
        const int laidOut = bodyHeight(report.document.lastSection);
        office::FitPagesUnderHeaderAndFooter(report.document, c.room);
        const std::vector<const docx::PageSetup*> setups = sections(report.document);
        ASSERT_EQ(setups.size(), 2u);
        for (const docx::PageSetup* page : setups) {
            EXPECT_EQ(page->marginTop, c.top);
            EXPECT_EQ(page->marginBottom, c.bottom);
        }
        const int body = bodyHeight(report.document.lastSection);
        for (const docx::Block& block : report.document.body) {
            const auto* table = std::get_if<docx::Table>(&block);
            if (!table) continue;
            // The rows fit the body left, set smaller by no more than needed.
            int height = 0;
            for (const docx::TableRow& row : table->rows) height += row.minHeightTwips;
            EXPECT_LE(height, body);
            EXPECT_GT(height, body * 97 / 100);
            // The page picture keeps its cell's width; the text is smaller.
            const int width = table->rows[1].cells[0].widthTwips;
            const auto [cx, cy] = docx::shownExtent(
                pictureRun(before).picture, static_cast<long long>(width) * docx::kEmuPerTwip);
            EXPECT_EQ(pictureRun(*table).picture.extentCx, cx);
            EXPECT_LE(pictureRun(*table).picture.extentCy, cy * body / laidOut);
            EXPECT_LT(table->rows[0].cells[0].paragraphs.front().markFormat.halfPoints,
                      before.rows[0].cells[0].paragraphs.front().markFormat.halfPoints);
        }
    }
}

TEST(PastedPageFit, WholePagePicturesKeepTheirProportionsAndNoHeaderChangesNothing) {
    office::WordReport pictures;
    office::SetReportMargins(pictures.document.lastSection, 20);
    // A page picture as tall as the body at the text width.
    const docx::PageSetup& page = pictures.document.lastSection;
    const int width = page.textWidth() / 15, height = bodyHeight(page) / 15;  // 96 dpi
    office::AppendPicturePage(
        pictures, docx::pictureFromBytes(testbmp::Bmp24(width, height)), {});
    const std::string unchanged = docx::documentXml(pictures.document);
    office::FitPagesUnderHeaderAndFooter(pictures.document, {});
    EXPECT_EQ(docx::documentXml(pictures.document), unchanged);

    office::FitPagesUnderHeaderAndFooter(pictures.document, {0, 600});
    const auto& paragraph = std::get<docx::Paragraph>(pictures.document.body.front());
    const docx::PictureRef& picture = std::get<docx::Run>(paragraph.content.front()).picture;
    EXPECT_LE(picture.extentCy,
              static_cast<long long>(bodyHeight(page)) * docx::kEmuPerTwip);
    EXPECT_NEAR(static_cast<double>(picture.extentCx) / picture.extentCy,
                static_cast<double>(width) / height, 0.01);
}

}  // namespace
