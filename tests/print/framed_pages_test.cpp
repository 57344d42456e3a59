// Every page kind keeps what it draws inside the page's frame, at every
// number of sections a page and on every output: the printed page on every
// paper (its frame widens at six a page), the picture report's pages (BMP
// and EMF draw alike), the Word picture form's pages and the editable Word
// form's page bodies, which have no paper beyond their frame. A text under the frame line is lost,
// and a picture ends a few pixels past it. Columns, their heads, axes and tube maps, and the legend
// row under the curves are all checked.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <ranges>
#include <string>
#include <vector>

#include "office/word_page_report.h"
#include "office/word_report.h"
#include "page_layout.h"
#include "pages/every_paper.h"
#include "print/pagination.h"
#include "print_piles.h"

namespace {

using namespace pagelayout;

struct FramedOutput {
    int kind;
    gdi::Rect page;
    std::string name;
    bool editable = false;  // the body under the editable Word form's head rows
};
// The picture report's pages, the Word picture form's, the editable Word
// form's bodies and the printed page on every paper upright and on its side.
std::vector<FramedOutput> EveryOutput(const PrintSettings& settings) {
    constexpr gdi::Rect kWordPage{5, 5, 4005, 7005};
    std::vector<FramedOutput> out = {{pages::kPictureFile, {5, 5, 805, 1405}, "picture file"},
                               {pages::kWordPicture, kWordPage, "Word picture"},
                               {pages::kWordPicture, kWordPage, "editable Word", true}};
    for (const auto& [name, page] : everypaper::EveryPaper(settings))
        out.push_back({pages::kPrinter, page, "printed " + name});
    return out;
}

// What a page draws, by the bounds of its ink on the device: texts by their
// glyphs, lines, rectangles, curves and pictures by their extent.
struct Drawn {
    std::string what;
    QRectF bounds;
};
std::vector<Drawn> DrawnThings(const std::vector<RecordedCall>& calls) {
    std::vector<Drawn> out;
    for (const TextBox& text : TextBoxes(calls))
        out.push_back({"text \"" + text.text.toStdString() + "\"", text.ink});
    for (const RecordedCall& call : calls) {
        // White fills only clear (a picture's background among them).
        if (call.kind == RecordedCall::Kind::Text || call.brush == Qt::white) continue;
        QRectF bounds = call.rect;
        if (!call.points.empty()) {
            const auto [left, right] = std::ranges::minmax(
                call.points | std::views::transform([](const QPointF& p) { return p.x(); }));
            const auto [top, bottom] = std::ranges::minmax(
                call.points | std::views::transform([](const QPointF& p) { return p.y(); }));
            bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
        }
        out.push_back({"drawing " + std::to_string(static_cast<int>(call.kind)), bounds});
    }
    return out;
}

// The frame of page `page` of `view` on its device, and the page drawn.
struct DrawnPage {
    QRectF frame;
    std::vector<RecordedCall> calls;
};
DrawnPage DrawPage(CPrintView& view, const FramedOutput& output, int page) {
    if (output.editable) {
        // The body's picture has no frame line: its page is its frame.
        office::WordReport report;
        view.m_pWordDocument = &report.document;
        view.BeginWordPage(page, office::AddPageTable(report, view.m_pages.sectionsPerPage),
                           nullptr);
        const gdi::Rect& body = view.m_rcPage;
        RecordingPaintDevice device(body.right + 5, body.bottom + 5, 96);
        {
            QPainter painter(&device);
            if (const CPrintView::PageDrawing detached = view.DetachedWordBody())
                detached(painter);
            else
                view.WordPageBody(painter);
        }
        view.m_pWordDocument = nullptr;
        return {QRectF(QRect(QPoint(body.left, body.top), QPoint(body.right, body.bottom))),
                device.calls};
    }
    gdi::Rect frame = output.page;
    frame.right += view.ExtraWidth(output.kind);
    // The frame's line covers the pixels of its rectangle's last column and
    // row.
    if (output.kind == pages::kPrinter)
        return {QRectF(gdi::TwipsMapper(kDpi, kDpi).Box(frame)),
                RecordPrintedPage(view, page, kDpi, output.page)};
    RecordingPaintDevice device(output.page.right + 5, output.page.bottom + 5, 96);
    view.RenderPrintPage(device, page, output.kind);
    return {QRectF(QRect(QPoint(frame.left, frame.top), QPoint(frame.right, frame.bottom))),
            device.calls};
}

bool Within(const QRectF& bounds, const QRectF& area) {
    return bounds.left() >= area.left() && bounds.right() <= area.right() &&
           bounds.top() >= area.top() && bounds.bottom() <= area.bottom();
}

// What of the page reaches past its frame, as "what: left, top, right,
// bottom": a line or box may stand on the frame line, a text's ink stays
// off it. The printed page's gutter line stands in the margin on purpose.
std::vector<std::string> PastTheFrame(const DrawnPage& page) {
    std::vector<std::string> out;
    const QRectF lines = page.frame.adjusted(-0.5, -0.5, 0.5, 0.5);
    const QRectF texts = page.frame.adjusted(1, 1, -1, -1);
    for (const Drawn& drawn : DrawnThings(page.calls)) {
        const bool text = drawn.what.starts_with("text");
        const QRectF& b = drawn.bounds;
        if (Within(b, text ? texts : lines) || b.right() < page.frame.left()) continue;
        out.push_back(drawn.what + ": " + std::to_string(b.left()) + ", " +
                      std::to_string(b.top()) + ", " + std::to_string(b.right()) + ", " +
                      std::to_string(b.bottom()) + " (frame right " +
                      std::to_string(page.frame.right()) + ")");
    }
    return out;
}

class FramedPages : public testing::Test {
protected:
    void SetUp() override {
        pile = printpiles::LoadCtPile(doc);
        settings.tubeMap = 1;
        settings.printHeader = settings.printFooter = settings.printPageNumbers = 0;
    }
    // The first page of the view's pagination for `output` that `group`
    // fills, drawn, and what of it reaches past its frame.
    std::vector<std::string> PastTheFrameOf(PageGroup group, const FramedOutput& output) {
        CPrintView view(doc);
        EXPECT_TRUE(view.PrepareHeadForOutput());
        view.m_rcPage = output.page;
        view.CalcPages(output.kind);
        const int first = FirstPageOf(view, group, settings);
        EXPECT_GE(first, 0);
        return first < 0 ? std::vector<std::string>{"no page"}
                         : PastTheFrame(DrawPage(view, output, first));
    }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    PrintSettings& settings = doc.m_printSetup;
};

// Each page group alone, at each number of sections a page (list index 1..5:
// one to four and six), on every output.
TEST_F(FramedPages, EveryPageKeepsItsDrawingInsideTheFrame) {
    for (const PageGroup group : {PageGroup::Curve, PageGroup::WaveTrain, PageGroup::GreyScale,
                                  PageGroup::DataTable, PageGroup::PointTable}) {
        settings.printCurves = group == PageGroup::Curve;
        settings.printWaveTrain = group == PageGroup::WaveTrain;
        settings.printGreyScale = group == PageGroup::GreyScale;
        settings.printDataTable = group == PageGroup::DataTable;
        settings.printPointTable = group == PageGroup::PointTable;
        for (int perPage = 1; perPage <= 5; ++perPage) {
            settings.sectionsPerPage = perPage;
            for (const FramedOutput& output : EveryOutput(settings)) {
                SCOPED_TRACE(testing::Message()
                             << output.name << ", group " << static_cast<int>(group)
                             << ", list index " << perPage);
                EXPECT_EQ(PastTheFrameOf(group, output), std::vector<std::string>{});
            }
        }
    }
}

// The CT pile's projections and the highway head lay out their columns
// apart from the plain curve page.
TEST_F(FramedPages, CtAndHighwayCurvePagesKeepTheirColumnsInsideTheFrame) {
    for (const auto& [ctMode, printMode] : {std::pair{1, 0}, std::pair{0, 2}}) {
        SCOPED_TRACE(testing::Message() << "CT mode " << ctMode << ", print mode " << printMode);
        doc.m_header.m_nCtDisplayMode = ctMode;
        doc.m_nPrintMode = printMode;
        settings.printCurves = 1;
        settings.printWaveTrain = settings.printGreyScale = 0;
        settings.printDataTable = settings.printPointTable = 0;
        settings.sectionsPerPage = 5;
        for (const FramedOutput& output : EveryOutput(settings)) {
            SCOPED_TRACE(output.name);
            EXPECT_EQ(PastTheFrameOf(PageGroup::Curve, output), std::vector<std::string>{});
        }
    }
}

}  // namespace
