/*
 * Types the three heading lines of a transport page and separates one pile's pages from the next.
 * For each pile BeginTransportPile goes first, then a heading before each page table.
 */
#include "office/transport_page.h"

#include <algorithm>
#include <string_view>

#include "office/word_page_report.h"

namespace office {
namespace {

constexpr std::string_view kTestingBody = "岚汐市交通建设工程试验检测中心有限公司";
constexpr std::string_view kTransportTitle = "检 验 报 告";

void typeLine(WordReport& report, std::string_view text, double points, bool bold) {
    docx::Cursor& cursor = report.cursor;
    // Starting from the cursor's current font keeps the attributes that are not set here.
    docx::RunFormat font = cursor.font();
    font.setFontName("宋体");
    font.setSizePoints(points);
    font.bold = bold;
    cursor.setFont(font);
    cursor.setAlignment(docx::Alignment::Center);
    cursor.typeText(text);
    cursor.typeParagraph();
}

}  // namespace

std::string TransportNumberLine(int pages, int page) {
    return "报告编号：" + std::string(31, ' ') + "共" + std::to_string(pages) + "页 第" +
           std::to_string(page) + "页";
}

void WriteTransportHeading(WordReport& report, int pages, int page) {
    typeLine(report, kTestingBody, 18.0, false);
    typeLine(report, kTransportTitle, 20.0, true);
    typeLine(report, TransportNumberLine(pages, page), 11.0, false);
}

void BeginTransportPile(WordReport& report) {
    const auto& body = report.document.body;
    // A table in the body is the sign of an earlier pile, so this must run before the new pile's
    // first table is added. In a document without tables no break is made, and the first pile
    // starts where the cursor is.
    const bool earlierPages = std::any_of(body.begin(), body.end(), [](const docx::Block& block) {
        return std::holds_alternative<docx::Table>(block);
    });
    if (earlierPages) EndEditablePage(report, false, {.noPageParagraph = true});
}

}  // namespace office
