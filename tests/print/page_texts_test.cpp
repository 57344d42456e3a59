// The texts of the printed table and curve pages on every paper, upright
// and on its side, at one to six sections a page: a row's figures stay
// inside their row, clear of the table's rules; a unit in a head ("(km/s)")
// is never broken over two lines; and a row of a section's information
// block stays on one line wherever it fits there in a font not much
// smaller than its own.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <string>
#include <vector>

#include "page_layout.h"
#include "pages/every_paper.h"
#include "print/pagination.h"
#include "print_piles.h"

namespace {

using namespace pagelayout;

// Every paper printed, and the Word report's page picture.
std::vector<PrintedOutput> PrintedAndWordPages(const PrintSettings& settings) {
    std::vector<PrintedOutput> out = {{pages::kWordPicture, {5, 5, 4005, 7005}, "Word picture"}};
    for (const auto& [name, page] : everypaper::EveryPaper(settings))
        out.push_back({pages::kPrinter, page, "printed " + name});
    return out;
}

class PageTexts : public testing::Test {
protected:
    void SetUp() override {
        pile = printpiles::LoadThreeTube(doc);
        settings.printCurves = settings.printDataTable = settings.printWaveTrain = 0;
        settings.printGreyScale = settings.printPointTable = 0;
    }

    // The texts of the first page of `group` on `output`, and the page's
    // straight lines.
    std::vector<TextBox> Texts(PageGroup group, const PrintedOutput& output,
                               std::vector<QLineF>* lines = nullptr) {
        CPrintView view(doc);
        EXPECT_TRUE(view.PrepareHeadForOutput());
        view.m_rcPage = output.page;
        view.CalcPages(output.kind);
        const int first = FirstPageOf(view, group, settings);
        EXPECT_GE(first, 0);
        std::vector<RecordedCall> calls;
        if (output.kind == pages::kPrinter) {
            calls = RecordPrintedPage(view, first, kDpi, output.page);
        } else {
            RecordingPaintDevice device(output.page.right + 5, output.page.bottom + 5, 96);
            view.RenderPrintPage(device, first, output.kind);
            calls = device.calls;
        }
        if (lines) *lines = StraightLines(calls);
        return TextBoxes(calls);
    }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    PrintSettings& settings = doc.m_printSetup;
};

// The texts of `boxes` that hold `part`, as read.
std::vector<std::string> Holding(const std::vector<TextBox>& boxes, const QString& part) {
    std::vector<std::string> out;
    for (const TextBox& box : boxes)
        if (box.text.contains(part)) out.push_back(box.text.trimmed().toStdString());
    return out;
}

// The point table's rows keep their figures inside the row on a low page (a
// paper on its side makes the rows lower, its texts keep their size), and
// its heads keep "(km/s)" whole in a narrow column.
TEST_F(PageTexts, PointTableRowsAndHeadsStayWhole) {
    settings.printPointTable = 1;
    for (int perPage = 1; perPage <= 5; ++perPage) {
        settings.sectionsPerPage = perPage;
        for (const PrintedOutput& output : PrintedAndWordPages(settings)) {
            SCOPED_TRACE(testing::Message() << output.name << ", list index " << perPage);
            std::vector<QLineF> lines;
            const std::vector<TextBox> texts = Texts(PageGroup::PointTable, output, &lines);
            EXPECT_EQ(CrossedTexts(texts, lines), std::vector<std::string>{});
            const std::vector<std::string> units = Holding(texts, QStringLiteral("km"));
            EXPECT_FALSE(units.empty());
            for (const std::string& unit : units) EXPECT_EQ(unit, "(km/s)");
        }
    }
}

// The system delay "NN.N" us and a four-figure PSD maximum stay on one line
// in the narrow columns of six sections a page.
TEST_F(PageTexts, InformationRowsStayOnOneLine) {
    settings.printCurves = 1;
    settings.psdMaximum = settings.systemDelay = 1;
    for (auto& section : doc.m_pSections)
        if (section) section->m_fZeroTime = 23.4f;
    for (int perPage = 1; perPage <= 5; ++perPage) {
        settings.sectionsPerPage = perPage;
        for (const PrintedOutput& output : PrintedAndWordPages(settings)) {
            SCOPED_TRACE(testing::Message() << output.name << ", list index " << perPage);
            const std::vector<TextBox> texts = Texts(PageGroup::Curve, output);
            const std::vector<std::string> delays = Holding(texts, QStringLiteral("系统延迟时间"));
            EXPECT_FALSE(delays.empty());
            for (const std::string& delay : delays) EXPECT_EQ(delay, "系统延迟时间：23.4us");
            const std::vector<std::string> psd = Holding(texts, QStringLiteral("PSDMax"));
            EXPECT_FALSE(psd.empty());
            for (const std::string& text : psd) EXPECT_TRUE(text.ends_with("us^2/m")) << text;
        }
    }
}

}  // namespace
