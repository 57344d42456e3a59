// The heading lines of the transport-format pages and the break before a
// later pile's first page, on the in-memory document.
#include "office/transport_page.h"

#include <gtest/gtest.h>

#include "office/word_page_report.h"

namespace {

const docx::Paragraph& paragraphAt(const docx::Document& document, size_t block) {
    return std::get<docx::Paragraph>(document.body.at(block));
}

std::string textOf(const docx::Paragraph& paragraph) {
    std::string text;
    for (const docx::Inline& item : paragraph.content)
        if (const auto* run = std::get_if<docx::Run>(&item)) text += run->text;
    return text;
}

const docx::RunFormat& firstRunFormat(const docx::Paragraph& paragraph) {
    return std::get<docx::Run>(paragraph.content.front()).format;
}

// Three centred lines in their sizes, then the empty paragraph the page
// table goes before: the number line stays centred when the table's
// paragraph turns left.
TEST(TransportPage, HeadingLinesAreCentredInTheirFonts) {
    office::WordReport report;
    office::WriteTransportHeading(report, 2, 1);
    office::AddPageTable(report, 3);
    const docx::Document& document = report.document;
    ASSERT_EQ(document.body.size(), 5u);
    struct Line {
        const char* text;
        int halfPoints;
        bool bold;
    };
    const Line lines[] = {{"岚汐市交通建设工程试验检测中心有限公司", 36, false},
                          {"检 验 报 告", 40, true},
                          {"报告编号：                               共2页 第1页", 22, false}};
    for (size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(i);
        const docx::Paragraph& paragraph = paragraphAt(document, i);
        EXPECT_EQ(textOf(paragraph), lines[i].text);
        EXPECT_EQ(paragraph.format.alignment, docx::Alignment::Center);
        EXPECT_EQ(firstRunFormat(paragraph).eastAsiaFont, "宋体");
        EXPECT_EQ(firstRunFormat(paragraph).halfPoints, lines[i].halfPoints);
        EXPECT_EQ(firstRunFormat(paragraph).bold, lines[i].bold);
    }
    EXPECT_TRUE(std::holds_alternative<docx::Table>(document.body[3]));
    EXPECT_FALSE(paragraphAt(document, 4).hasRuns());
}

// The first pile starts in the document's first paragraph; a later one
// after a section break, so it begins on a page of its own.
TEST(TransportPage, LaterPileStartsAfterASectionBreak) {
    office::WordReport report;
    office::BeginTransportPile(report);
    ASSERT_EQ(report.document.body.size(), 1u);
    office::WriteTransportHeading(report, 1, 1);
    office::AddPageTable(report, 3);
    office::EndEditablePage(report, true, {.noPageParagraph = true});
    const size_t pageEnd = report.document.body.size() - 1;
    EXPECT_FALSE(paragraphAt(report.document, pageEnd).sectionEnd);

    office::BeginTransportPile(report);
    EXPECT_TRUE(paragraphAt(report.document, pageEnd).sectionEnd);
    office::WriteTransportHeading(report, 1, 1);
    EXPECT_EQ(textOf(paragraphAt(report.document, pageEnd + 1)),
              "岚汐市交通建设工程试验检测中心有限公司");
}

}  // namespace
