// The time axes of the wave-train, grey-scale and point-table pages show
// the same figures in the page pictures (BMP and EMF pages, the Word
// report's pictures) as on the printed page, on every paper upright and on
// its side, at every number of sections a page.
#include <gtest/gtest.h>

#include <QPageSize>
#include <set>
#include <tuple>

#include "page_layout.h"
#include "pages/wave_train_page.h"
#include "print/pagination.h"
#include "print_piles.h"

namespace {

using namespace pagelayout;

// A figure of a time axis: its column, whether it stands over the column
// (the top axis) and its text.
using AxisFigure = std::tuple<int, bool, QString>;

// The whole numbers drawn over `columns` (device) under the head's bottom
// `headBottom`: the time axes' figures (the depth axis stands left of the
// first column, the other figures of the columns carry a decimal point).
std::set<AxisFigure> AxisFiguresOver(const std::vector<TextBox>& texts,
                                     const std::vector<QRectF>& columns, double headBottom) {
    std::set<AxisFigure> out;
    for (const TextBox& box : texts) {
        bool whole = false;
        box.text.trimmed().toInt(&whole);
        const QPointF c = box.ink.center();
        if (!whole || c.y() < headBottom) continue;
        if (columns.empty() || c.x() < columns.front().left()) continue;
        // The printed grey page's columns share the image's width a little
        // differently: the nearest wave-train column.
        const auto distance = [&](const QRectF& column) {
            return std::max({0.0, column.left() - c.x(), c.x() - column.right()});
        };
        const auto nearest = std::ranges::min_element(columns, {}, distance);
        out.emplace(static_cast<int>(nearest - columns.begin()), c.y() < nearest->center().y(),
                    box.text.trimmed());
    }
    return out;
}

std::string Describe(const std::set<AxisFigure>& figures) {
    std::string out;
    for (const auto& [column, top, text] : figures)
        out += std::to_string(column) + (top ? " over: " : " under: ") + text.toStdString() + "; ";
    return out;
}

struct Output {
    int kind;
    gdi::Rect page;
    std::string name;
};

// The printable part of every paper the page setup offers, upright and on
// its side, within a quarter inch of its edges.
std::vector<Output> PrintedPapers(const PrintSettings& settings) {
    constexpr float kHardwareMargins = 2 * 6.35f;  // mm
    std::vector<Output> out;
    for (const QPageSize::PageSizeId paper :
         {QPageSize::A4, QPageSize::A3, QPageSize::B5, QPageSize::Letter, QPageSize::Legal})
        for (const bool landscape : {false, true}) {
            QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
            if (landscape) size.transpose();
            out.push_back({pages::kPrinter,
                           PrinterPageRect(static_cast<float>(size.width()) - kHardwareMargins,
                                           static_cast<float>(size.height()) - kHardwareMargins,
                                           settings),
                           QPageSize(paper).name().toStdString() + (landscape ? " landscape" : "")});
        }
    return out;
}

// The time-axis figures of the first page of `group` and the boxes of
// those figures and of the units "us".
struct AxisTexts {
    std::set<AxisFigure> figures;
    std::vector<TextBox> boxes;
};
AxisTexts RecordAxisTexts(CVeltorDoc& doc, PageGroup group, const Output& output) {
    CPrintView view(doc);
    view.m_rcPage = output.page;
    view.CalcPages(output.kind);
    const int first = FirstPageOf(view, group, doc.m_printSetup);
    EXPECT_GE(first, 0);
    std::vector<RecordedCall> calls;
    if (output.kind == pages::kPrinter) {
        calls = RecordPrintedPage(view, first, kDpi, output.page);
    } else {
        RecordingPaintDevice device(output.page.right + 5, output.page.bottom + 5, 96);
        view.RenderPrintPage(device, first, output.kind);
        calls = device.calls;
    }
    const gdi::Rect& page = output.page;
    const int headBottom = page.top + (page.bottom - page.top) / 10;
    const gdi::TwipsMapper mapper(kDpi, kDpi);
    const int c = view.m_pages.sectionsPerPage;
    std::vector<QRectF> columns;
    for (int j = 0; j < c; ++j) {
        const gdi::Rect r =
            pages::WaveColumnGeometry(page, headBottom, c, j, output.kind, 0).column;
        columns.push_back(output.kind == pages::kPrinter
                              ? QRectF(mapper.Box(r))
                              : QRectF(r.left, r.top, r.Width(), r.Height()).normalized());
    }
    const double head =
        output.kind == pages::kPrinter ? mapper.Point(0, headBottom).y() : headBottom;
    AxisTexts out;
    const std::vector<TextBox> texts = TextBoxes(calls);
    out.figures = AxisFiguresOver(texts, columns, head);
    for (const TextBox& box : texts)
        if (box.text.trimmed() == QStringLiteral("us") ||
            std::ranges::any_of(out.figures, [&](const AxisFigure& figure) {
                return std::get<2>(figure) == box.text.trimmed();
            }))
            out.boxes.push_back(box);
    return out;
}

// Waves of a quarter, one and twelve milliseconds, the first after a delay.
TEST(TimeAxisFigures, PicturesShowThePrintedPagesFiguresOnEveryPaper) {
    for (const auto& [scale, delay] : {std::pair{307.2f, 150.0f}, {1024.0f, 0.0f},
                                       {12000.0f, 0.0f}}) {
        CVeltorDoc doc{DocumentRole::Private};
        const auto pile = printpiles::LoadTimeScalePile(doc, scale, delay);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printDataTable = 0;
        const std::vector<Output> papers = PrintedPapers(settings);
        const Output pictures[] = {{pages::kPictureFile, {5, 5, 805, 1405}, "picture file"},
                                   {pages::kWordPicture, {5, 5, 4005, 7005}, "Word picture"}};
        for (const PageGroup group :
             {PageGroup::WaveTrain, PageGroup::GreyScale, PageGroup::PointTable}) {
            settings.printWaveTrain = group == PageGroup::WaveTrain;
            settings.printGreyScale = group == PageGroup::GreyScale;
            settings.printPointTable = group == PageGroup::PointTable;
            for (int perPage = 0; perPage <= 5; ++perPage) {
                settings.sectionsPerPage = perPage;
                const AxisTexts printed = RecordAxisTexts(doc, group, papers[0]);
                for (const Output& output : pictures) {
                    SCOPED_TRACE(testing::Message()
                                 << scale << " us, group " << static_cast<int>(group)
                                 << ", per page index " << perPage << ", " << output.name);
                    const AxisTexts drawn = RecordAxisTexts(doc, group, output);
                    EXPECT_EQ(Describe(drawn.figures), Describe(printed.figures));
                    EXPECT_EQ(OverlappingTexts(drawn.boxes), std::vector<std::string>{});
                    EXPECT_EQ(CrowdedFigures(drawn.boxes), std::vector<std::string>{});
                }
                for (const Output& paper : papers) {
                    SCOPED_TRACE(testing::Message()
                                 << scale << " us, group " << static_cast<int>(group)
                                 << ", per page index " << perPage << ", " << paper.name);
                    const AxisTexts drawn = RecordAxisTexts(doc, group, paper);
                    EXPECT_EQ(Describe(drawn.figures), Describe(printed.figures));
                    EXPECT_EQ(OverlappingTexts(drawn.boxes), std::vector<std::string>{});
                }
            }
        }
    }
}

}  // namespace
