// The data-table pages keep every text inside the cell of the ruled grid
// that holds it (captions, heads, the statistics head, the rows), at six
// sections a page on every paper and in the page pictures, with PSD maxima
// of five and six figures and travel times of four.
#include <gtest/gtest.h>

#include <QPageSize>
#include <QRegularExpression>
#include <optional>
#include <set>

#include "page_layout.h"
#include "print/pagination.h"
#include "print_piles.h"

namespace {

using namespace pagelayout;

// The cell of the drawn grid around the centre of `ink`: the nearest lines
// on each side that pass its centre; none where a side has no line.
std::optional<QRectF> GridCellAround(const QRectF& ink, const std::vector<QLineF>& lines) {
    const QPointF c = ink.center();
    double left = -1e9, right = 1e9, top = -1e9, bottom = 1e9;
    for (const QLineF& line : lines) {
        if (line.dx() == 0 && std::min(line.y1(), line.y2()) <= c.y() &&
            std::max(line.y1(), line.y2()) >= c.y()) {
            if (line.x1() < c.x()) left = std::max(left, line.x1());
            if (line.x1() > c.x()) right = std::min(right, line.x1());
        } else if (line.dy() == 0 && std::min(line.x1(), line.x2()) <= c.x() &&
                   std::max(line.x1(), line.x2()) >= c.x()) {
            if (line.y1() < c.y()) top = std::max(top, line.y1());
            if (line.y1() > c.y()) bottom = std::min(bottom, line.y1());
        }
    }
    if (left < -1e8 || right > 1e8 || top < -1e8 || bottom > 1e8) return std::nullopt;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The texts whose ink is not wholly inside the grid cell around it, as
// "text" for the failure message.
std::vector<std::string> TextsOutsideTheirCells(const std::vector<RecordedCall>& calls) {
    const std::vector<QLineF> lines = StraightLines(calls);
    std::vector<std::string> out;
    for (const TextBox& box : TextBoxes(calls)) {
        const std::optional<QRectF> cell = GridCellAround(box.ink, lines);
        if (!cell || box.ink.left() <= cell->left() || box.ink.right() >= cell->right() ||
            box.ink.top() <= cell->top() || box.ink.bottom() >= cell->bottom())
            out.push_back(box.text.toStdString());
    }
    return out;
}

class DataTableCells : public testing::Test {
protected:
    void SetUp() override {
        pile = printpiles::LoadCtPile(doc);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printGreyScale = settings.printWaveTrain = 0;
        settings.printPointTable = 0;
        settings.printDataTable = 1;
        settings.statisticsHead = 1;
        settings.sectionsPerPage = 5;  // six
        // The widest figures a pile gives: PSD of six figures at a few
        // points, travel times of four.
        for (const auto& section : doc.m_pSections) {
            if (!section) continue;
            for (size_t i = 3; i < section->m_pPsdCurve.size(); i += 7)
                section->m_pPsdCurve[i] = i % 2 ? 126167.0f : 98765.0f;
            for (size_t i = 2; i < section->m_pTimeCurve.size(); i += 5)
                section->m_pTimeCurve[i] = 1234.5f;
        }
    }
    // The first data-table page (the one with the statistics head) printed
    // on `page` (twips).
    std::vector<RecordedCall> Printed(const gdi::Rect& page) {
        view = std::make_unique<CPrintView>(doc);
        view->m_rcPage = page;
        EXPECT_TRUE(view->PrepareHeadForOutput());
        view->CalcPages(pages::kPrinter);
        const int first = FirstPageOf(*view, PageGroup::DataTable, doc.m_printSetup);
        EXPECT_GE(first, 0);
        return first < 0 ? std::vector<RecordedCall>{} : RecordPrintedPage(*view, first, kDpi, page);
    }
    // The same page as the picture report draws it.
    std::vector<RecordedCall> Picture() {
        view = std::make_unique<CPrintView>(doc);
        view->m_rcPage = {5, 5, 805, 1405};
        EXPECT_TRUE(view->PrepareHeadForOutput());
        view->CalcPages(pages::kPictureFile);
        const int first = FirstPageOf(*view, PageGroup::DataTable, doc.m_printSetup);
        EXPECT_GE(first, 0);
        RecordingPaintDevice device(810, 1410, 96);
        view->RenderPrintPage(device, first, pages::kPictureFile);
        return device.calls;
    }
    // The printable part of a portrait sheet of `paper` within a quarter
    // inch of its edges.
    gdi::Rect PortraitPage(QPageSize::PageSizeId paper) const {
        constexpr float kHardwareMargins = 2 * 6.35f;  // mm
        const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
        return PrinterPageRect(static_cast<float>(size.width()) - kHardwareMargins,
                               static_cast<float>(size.height()) - kHardwareMargins,
                               doc.m_printSetup);
    }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CPrintView> view;
};

constexpr QPageSize::PageSizeId kPapers[] = {QPageSize::A4, QPageSize::A3, QPageSize::B5,
                                             QPageSize::Letter, QPageSize::Legal};

TEST_F(DataTableCells, EveryTextInItsCellAtSixSectionsOnEveryPaper) {
    for (const int mode : {0, 2})
        for (const QPageSize::PageSizeId paper : kPapers) {
            SCOPED_TRACE(testing::Message()
                         << QPageSize(paper).name().toStdString() << ", print mode " << mode);
            doc.m_nPrintMode = mode;
            const std::vector<RecordedCall> calls = Printed(PortraitPage(paper));
            EXPECT_GT(TextBoxes(calls).size(), 500u);
            EXPECT_EQ(TextsOutsideTheirCells(calls), std::vector<std::string>{});
        }
}

// Where the figures fit their cells (three sections a page on A4) they
// keep the page's size: all the rows' figures in one font.
TEST_F(DataTableCells, FiguresThatFitKeepTheirSize) {
    doc.m_printSetup.sectionsPerPage = 2;  // three
    std::set<int> sizes;
    const QRegularExpression figure(QStringLiteral("^\\d+\\.\\d$"));  // times, amplitudes
    for (const RecordedCall& call : Printed(kA4Page))
        if (call.kind == RecordedCall::Kind::Text && figure.match(call.text).hasMatch())
            sizes.insert(call.font.pixelSize());
    EXPECT_EQ(sizes.size(), 1u);
}

TEST_F(DataTableCells, EveryTextInItsCellInThePagePicture) {
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "print mode " << mode);
        doc.m_nPrintMode = mode;
        const std::vector<RecordedCall> calls = Picture();
        EXPECT_GT(TextBoxes(calls).size(), 500u);
        EXPECT_EQ(TextsOutsideTheirCells(calls), std::vector<std::string>{});
    }
}

}  // namespace
