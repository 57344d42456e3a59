// The time axes of the wave-train, grey-scale and point-table pages show
// the same figures in the page pictures (BMP and EMF pages, the Word
// report's pictures) as on the printed page, on every paper upright and on
// its side, at every number of sections a page, each at its own tick.
#include <gtest/gtest.h>

#include <QPageSize>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <set>
#include <string>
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

// The page pictures: the picture file's and the Word report's.
std::vector<Output> PagePictures() {
    return {{pages::kPictureFile, {5, 5, 805, 1405}, "picture file"},
            {pages::kWordPicture, {5, 5, 4005, 7005}, "Word picture"}};
}

// Sets `settings` to print each page group with time axes alone, at every
// number of sections a page (by its index), and calls `check` on each.
void ForEachTimeAxisPage(PrintSettings& settings,
                         const std::function<void(PageGroup group, int perPage)>& check) {
    for (const PageGroup group :
         {PageGroup::WaveTrain, PageGroup::GreyScale, PageGroup::PointTable}) {
        settings.printWaveTrain = group == PageGroup::WaveTrain;
        settings.printGreyScale = group == PageGroup::GreyScale;
        settings.printPointTable = group == PageGroup::PointTable;
        for (int perPage = 0; perPage <= 5; ++perPage) {
            settings.sectionsPerPage = perPage;
            check(group, perPage);
        }
    }
}

// The first page of `group` as drawn on `output`, with the sections a page
// of the pagination.
struct RecordedPage {
    std::vector<RecordedCall> calls;
    int sectionsPerPage = 0;
};
RecordedPage RecordFirstPage(CVeltorDoc& doc, PageGroup group, const Output& output) {
    CPrintView view(doc);
    view.m_rcPage = output.page;
    view.CalcPages(output.kind);
    const int first = FirstPageOf(view, group, doc.m_printSetup);
    EXPECT_GE(first, 0);
    RecordedPage out;
    out.sectionsPerPage = view.m_pages.sectionsPerPage;
    if (output.kind == pages::kPrinter) {
        out.calls = RecordPrintedPage(view, first, kDpi, output.page);
    } else {
        RecordingPaintDevice device(output.page.right + 5, output.page.bottom + 5, 96);
        view.RenderPrintPage(device, first, output.kind);
        out.calls = device.calls;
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
    const RecordedPage recorded = RecordFirstPage(doc, group, output);
    const std::vector<RecordedCall>& calls = recorded.calls;
    const gdi::Rect& page = output.page;
    const int headBottom = page.top + (page.bottom - page.top) / 10;
    const gdi::TwipsMapper mapper(kDpi, kDpi);
    const int c = recorded.sectionsPerPage;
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
        const std::vector<Output> pictures = PagePictures();
        ForEachTimeAxisPage(settings, [&](PageGroup group, int perPage) {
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
        });
    }
}

// A time axis as the page surface draws it, its ticks and then its labels:
// the x of its ticks (device, left to right, ticks within a pixel of each
// other as one) and the boxes of its labels, the unit "us" among them.
struct DrawnAxis {
    std::vector<double> ticks;
    std::vector<TextBox> labels;
};
std::vector<DrawnAxis> DrawnTimeAxes(const std::vector<RecordedCall>& calls) {
    const auto isTick = [](const RecordedCall& call) {
        return call.kind == RecordedCall::Kind::Line && call.points.size() == 2 &&
               call.points[0].x() == call.points[1].x();
    };
    const auto isText = [](const RecordedCall& call) {
        return call.kind == RecordedCall::Kind::Text;
    };
    std::vector<DrawnAxis> out;
    for (auto at = calls.begin(); at != calls.end();) {
        const auto ticksEnd = std::find_if_not(at, calls.end(), isTick);
        const auto textsEnd = std::find_if_not(ticksEnd, calls.end(), isText);
        DrawnAxis axis;
        for (auto tick = at; tick != ticksEnd; ++tick) axis.ticks.push_back(tick->points[0].x());
        std::ranges::sort(axis.ticks);
        const auto [last, end] =
            std::ranges::unique(axis.ticks, [](double a, double b) { return b - a <= 1.0; });
        axis.ticks.erase(last, end);
        axis.labels = TextBoxes({ticksEnd, textsEnd});
        if (std::ranges::any_of(axis.labels, [](const TextBox& box) {
                return box.text.trimmed() == QStringLiteral("us");
            }))
            out.push_back(std::move(axis));
        at = textsEnd == at ? at + 1 : textsEnd;
    }
    return out;
}

// The figures of `axis` (a time axis from `delay` over `scale` us) whose
// ink's middle stands off the tick of their own value, as "text: off by x
// px"; and how many figures it has. Off means further than the whole pixels
// the page units round to and the glyphs' bearings explain: 2 pixels, or a
// tenth of the ink's height on a fine device. The ticks are those of the
// minor steps, a fifth of the largest power of ten within the scale, from
// the first multiple of a step on.
std::vector<std::string> FiguresOffTheirTicks(const DrawnAxis& axis, double delay, double scale,
                                              int& figures) {
    double major = 1.0;
    while (major * 10.0 <= scale) major *= 10.0;
    const double minor = major / 5.0;
    const double first = std::ceil(delay / minor - 1e-6) * minor;
    const auto steps = static_cast<size_t>(std::floor((delay + scale - first) / minor + 1e-6)) + 1;
    std::vector<std::string> out;
    if (axis.ticks.size() != steps)
        return {std::to_string(axis.ticks.size()) + " ticks for " + std::to_string(steps) +
                " steps"};
    for (const TextBox& box : axis.labels) {
        bool number = false;
        const double value = box.text.trimmed().toDouble(&number);
        if (!number) continue;
        ++figures;
        const long step = std::lround((value - first) / minor);
        if (step < 0 || step >= static_cast<long>(steps) ||
            std::abs(first + step * minor - value) > 1e-6) {
            out.push_back(box.text.trimmed().toStdString() + ": no tick of its value");
            continue;
        }
        const double off = box.ink.center().x() - axis.ticks[static_cast<size_t>(step)];
        if (std::abs(off) > std::max(2.0, box.ink.height() / 10))
            out.push_back(box.text.trimmed().toStdString() + ": off by " + std::to_string(off) +
                          " px");
    }
    return out;
}

// Every figure of a time axis stands at its own tick, its ink's middle on
// the tick: over the columns (wave-train, grey-scale and point-table pages)
// and under them (wave-train pages), printed on every paper upright and on
// its side and in the page pictures, at every number of sections a page.
TEST(TimeAxisFigures, EachFigureStandsAtItsOwnTick) {
    for (const auto& [scale, delay] :
         {std::pair{307.2f, 150.0f}, {1024.0f, 0.0f}, {12000.0f, 0.0f}}) {
        CVeltorDoc doc{DocumentRole::Private};
        const auto pile = printpiles::LoadTimeScalePile(doc, scale, delay);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printDataTable = 0;
        std::vector<Output> outputs = PrintedPapers(settings);
        std::ranges::copy(PagePictures(), std::back_inserter(outputs));
        ForEachTimeAxisPage(settings, [&](PageGroup group, int perPage) {
            for (const Output& output : outputs) {
                SCOPED_TRACE(testing::Message() << scale << " us from " << delay << ", group "
                                                << static_cast<int>(group) << ", per page index "
                                                << perPage << ", " << output.name);
                const RecordedPage page = RecordFirstPage(doc, group, output);
                const std::vector<DrawnAxis> axes = DrawnTimeAxes(page.calls);
                // An axis over each column and, on the wave-train pages, one under it.
                const int columns = std::min(page.sectionsPerPage, 6);
                EXPECT_EQ(axes.size(),
                          static_cast<size_t>(columns * (group == PageGroup::WaveTrain ? 2 : 1)));
                int figures = 0;
                for (const DrawnAxis& axis : axes)
                    EXPECT_EQ(FiguresOffTheirTicks(axis, delay, scale, figures),
                              std::vector<std::string>{});
                EXPECT_GT(figures, 0);
            }
        });
    }
}

}  // namespace
