// The time axes of the wave-train, grey-scale and point-table pages as
// drawn, printed on every paper upright and on its side and in the page
// pictures (BMP and EMF pages, the Word report's pictures), at every number
// of sections a page: each shows at least two figures, each at its own
// tick, the unit after the last; the axes over and under a column show the
// same figures in one size; no figure is left out where it would stand
// whole and apart, and no tick or rule reaches into a figure. A printed
// PDF reads back with the same figures over and under a column.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "drawing/bmp_file.h"
#include "page_layout.h"
#include "pages/page_surface.h"
#include "pages/wave_train_page.h"
#include "pdf_read_back.h"
#include "print/page_picture.h"
#include "print/pagination.h"
#include "print_piles.h"
#include "support/docx_readback.h"
#include "support_gui/glyph_shapes.h"

namespace {

using namespace pagelayout;

// The printable part of every paper the page setup offers, upright and on
// its side, within a quarter inch of its edges.
std::vector<PrintedOutput> PrintedPapers(const PrintSettings& settings) {
    constexpr float kHardwareMargins = 2 * 6.35f;  // mm
    std::vector<PrintedOutput> out;
    for (const QPageSize::PageSizeId paper :
         {QPageSize::A4, QPageSize::A3, QPageSize::B5, QPageSize::Letter, QPageSize::Legal})
        for (const bool landscape : {false, true}) {
            QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
            if (landscape) size.transpose();
            out.push_back(
                {pages::kPrinter,
                 PrinterPageRect(static_cast<float>(size.width()) - kHardwareMargins,
                                 static_cast<float>(size.height()) - kHardwareMargins, settings),
                 QPageSize(paper).name().toStdString() + (landscape ? " landscape" : "")});
        }
    return out;
}

// The page pictures: the picture file's and the Word report's.
std::vector<PrintedOutput> PagePictures() {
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
RecordedPage RecordFirstPage(CVeltorDoc& doc, PageGroup group, const PrintedOutput& output) {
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

// A time axis as the page surface draws it, its ticks and then its labels:
// its ticks (device), their x (left to right, ticks within a pixel of each
// other as one), the boxes of its labels, the unit "us" among them, the
// font of its figures and the calls that drew the labels.
struct DrawnAxis {
    std::vector<QLineF> ticks;
    std::vector<double> tickX;
    std::vector<TextBox> labels;
    QFont figureFont;
    std::vector<RecordedCall> labelCalls;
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
        for (auto tick = at; tick != ticksEnd; ++tick) {
            axis.ticks.emplace_back(tick->points[0], tick->points[1]);
            axis.tickX.push_back(tick->points[0].x());
        }
        std::ranges::sort(axis.tickX);
        const auto [last, end] =
            std::ranges::unique(axis.tickX, [](double a, double b) { return b - a <= 1.0; });
        axis.tickX.erase(last, end);
        axis.labels = TextBoxes({ticksEnd, textsEnd});
        axis.labelCalls.assign(ticksEnd, textsEnd);
        for (auto text = ticksEnd; text != textsEnd; ++text)
            if (IsFigure(text->text)) axis.figureFont = text->font;
        if (std::ranges::any_of(axis.labels, [](const TextBox& box) {
                return box.text.trimmed() == QStringLiteral("us");
            }))
            out.push_back(std::move(axis));
        at = textsEnd == at ? at + 1 : textsEnd;
    }
    return out;
}

// The ticks of an axis from `delay` over `scale` us: the minor steps, a
// fifth of the largest power of ten within the scale (the major ones, that
// power, where the minor ones would crowd), from the first multiple of a
// step on; and the device x of a time, from the ticks drawn.
struct TickScale {
    double step = 0.0;
    double first = 0.0;
    size_t steps = 0;
    double delayX = 0.0;
    double perUs = 0.0;

    TickScale(const DrawnAxis& axis, double delay, double scale) {
        double major = 1.0;
        while (major * 10.0 <= scale) major *= 10.0;
        const auto count = [&](double every) {
            const double from = std::ceil(delay / every - 1e-6) * every;
            return static_cast<size_t>(std::floor((delay + scale - from) / every + 1e-6)) + 1;
        };
        step = count(major / 5.0) == axis.tickX.size() ? major / 5.0 : major;
        first = std::ceil(delay / step - 1e-6) * step;
        steps = count(step);
        if (axis.tickX.size() < 2) return;
        perUs = (axis.tickX.back() - axis.tickX.front()) /
                (static_cast<double>(axis.tickX.size() - 1) * step);
        delayX = axis.tickX.front() - (first - delay) * perUs;
    }
    double X(double delay, double value) const { return delayX + (value - delay) * perUs; }
};

// The figures of `axis` (a time axis from `delay` over `scale` us) whose
// ink's middle stands off the tick of their own value, as "text: off by x
// px". Off means further than the whole pixels the page units round to and
// the glyphs' bearings explain: 2 pixels, or a tenth of the ink's height on
// a fine device.
std::vector<std::string> FiguresOffTheirTicks(const DrawnAxis& axis, double delay, double scale) {
    const TickScale ticks(axis, delay, scale);
    if (axis.tickX.size() != ticks.steps)
        return {std::to_string(axis.tickX.size()) + " ticks for " + std::to_string(ticks.steps) +
                " steps"};
    std::vector<std::string> out;
    for (const TextBox& box : axis.labels) {
        if (!IsFigure(box.text)) continue;
        const double value = box.text.trimmed().toDouble();
        const long step = std::lround((value - ticks.first) / ticks.step);
        if (step < 0 || step >= static_cast<long>(ticks.steps) ||
            std::abs(ticks.first + step * ticks.step - value) > 1e-6) {
            out.push_back(box.text.trimmed().toStdString() + ": no tick of its value");
            continue;
        }
        const double off = box.ink.center().x() - axis.tickX[static_cast<size_t>(step)];
        if (std::abs(off) > std::max(2.0, box.ink.height() / 10))
            out.push_back(box.text.trimmed().toStdString() + ": off by " + std::to_string(off) +
                          " px");
    }
    return out;
}

// What reads wrong on a time axis from `delay` over `scale` us, as text for
// the failure message: fewer than two figures; the unit "us" anywhere
// but after the last figure or on a row of its own (its ink wholly above
// or below theirs) at the axis' end; a figure of the axis' step (the time
// between its first two) left out where its ink would stand a "0" inside
// the axis' ends and a "0" clear of every label; a tick reaching into a
// label's ink.
std::vector<std::string> AxisProblems(const DrawnAxis& axis, double delay, double scale) {
    std::vector<std::string> out;
    std::vector<double> values;
    QRectF figures;
    const TextBox* unit = nullptr;
    for (const TextBox& box : axis.labels) {
        if (IsFigure(box.text)) {
            values.push_back(box.text.trimmed().toDouble());
            figures |= box.ink;
        } else if (box.text.trimmed() == QStringLiteral("us")) {
            unit = &box;
        }
    }
    if (values.size() < 2) out.push_back(std::to_string(values.size()) + " figures");
    if (unit && !figures.isNull()) {
        const bool ownRow =
            unit->ink.bottom() < figures.top() || unit->ink.top() > figures.bottom();
        const TickScale ticks(axis, delay, scale);
        if (!ownRow && unit->ink.left() <= figures.right()) out.push_back("us before a figure");
        if (ownRow && (unit->ink.right() > ticks.X(delay, delay + scale) ||
                       unit->ink.right() < figures.right()))
            out.push_back("us on its own row away from the axis' end");
    }

    for (const QLineF& tick : axis.ticks)
        for (const TextBox& box : axis.labels) {
            const double top = std::min(tick.y1(), tick.y2());
            const double bottom = std::max(tick.y1(), tick.y2());
            const double into = std::min(bottom, box.ink.bottom()) - std::max(top, box.ink.top());
            if (tick.x1() > box.ink.left() + 0.5 && tick.x1() < box.ink.right() - 0.5 && into > 0.5)
                out.push_back("tick at " + std::to_string(tick.x1()) + " into " +
                              box.text.toStdString());
        }

    if (values.size() < 2) return out;
    const double step = values[1] - values[0];
    if (!(step > 0.0)) {
        out.push_back("figures out of order");
        return out;
    }
    const TickScale ticks(axis, delay, scale);
    const QFontMetricsF metrics(axis.figureFont);
    const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
    const double left = ticks.X(delay, delay), right = ticks.X(delay, delay + scale);
    for (double k = std::ceil(delay / step - 1e-6); k * step <= delay + scale + 1e-6; ++k) {
        const double value = k * step;
        if (std::ranges::any_of(values, [&](double v) { return std::abs(v - value) < 1e-6; }))
            continue;
        const QString text = QString::number(value, 'f', 0);
        const double width = metrics.tightBoundingRect(text).width();
        const double start = ticks.X(delay, value) - width / 2, end = start + width;
        const bool whole = start >= left + zero && end <= right - zero;
        const bool apart = std::ranges::none_of(axis.labels, [&](const TextBox& box) {
            return start < box.ink.right() + zero && box.ink.left() < end + zero;
        });
        if (whole && apart) out.push_back(text.toStdString() + " left out");
    }
    return out;
}

// The figures of an axis in order.
std::string FiguresOf(const DrawnAxis& axis) {
    std::string out;
    for (const TextBox& box : axis.labels)
        if (IsFigure(box.text)) out += box.text.trimmed().toStdString() + " ";
    return out;
}

// The figures of a point table's axis whose ink a rule over them (the
// table's top) comes closer to than a quarter of the ink's height.
std::vector<std::string> FiguresUnderARule(const DrawnAxis& axis,
                                           const std::vector<QLineF>& lines) {
    std::vector<std::string> out;
    for (const TextBox& box : axis.labels) {
        const QRectF& ink = box.ink;
        const auto rule = std::ranges::find_if(lines, [&](const QLineF& line) {
            return line.dy() == 0 && std::min(line.x1(), line.x2()) < ink.right() &&
                   std::max(line.x1(), line.x2()) > ink.left() && line.y1() <= ink.top() &&
                   line.y1() > ink.top() - ink.height() / 4;
        });
        if (rule != lines.end())
            out.push_back(box.text.toStdString() + " " + std::to_string(ink.top() - rule->y1()) +
                          " under a rule, " + std::to_string(ink.height()) + " high");
    }
    return out;
}

// Waves of a twentieth of a millisecond to twelve, some after a delay.
constexpr std::pair<float, float> kWaves[] = {{307.2f, 150.0f}, {1024.0f, 0.0f},  {12000.0f, 0.0f},
                                              {51.2f, 0.0f},    {204.8f, 195.0f}, {512.0f, 10.0f},
                                              {2048.0f, 0.0f}};

TEST(TimeAxisFigures, EachFigureStandsAtItsOwnTick) {
    for (const auto& [scale, delay] : kWaves) {
        CVeltorDoc doc{DocumentRole::Private};
        const auto pile = printpiles::LoadTimeScalePile(doc, scale, delay);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printDataTable = 0;
        std::vector<PrintedOutput> outputs = PrintedPapers(settings);
        std::ranges::copy(PagePictures(), std::back_inserter(outputs));
        ForEachTimeAxisPage(settings, [&](PageGroup group, int perPage) {
            for (const PrintedOutput& output : outputs) {
                SCOPED_TRACE(testing::Message() << scale << " us from " << delay << ", group "
                                                << static_cast<int>(group) << ", per page index "
                                                << perPage << ", " << output.name);
                const RecordedPage page = RecordFirstPage(doc, group, output);
                const std::vector<DrawnAxis> axes = DrawnTimeAxes(page.calls);
                // An axis over each column, its unit among its labels, and on
                // the wave-train pages one under it.
                const bool twoAxes = group == PageGroup::WaveTrain;
                const int columns = std::min(page.sectionsPerPage, 6);
                ASSERT_EQ(axes.size(), static_cast<size_t>(columns * (twoAxes ? 2 : 1)));
                const std::vector<QLineF> lines = StraightLines(page.calls);
                for (size_t a = 0; a < axes.size(); ++a) {
                    SCOPED_TRACE(testing::Message() << "axis " << a << ": " << FiguresOf(axes[a]));
                    EXPECT_EQ(FiguresOffTheirTicks(axes[a], delay, scale),
                              std::vector<std::string>{});
                    EXPECT_EQ(AxisProblems(axes[a], delay, scale), std::vector<std::string>{});
                    EXPECT_EQ(OverlappingTexts(axes[a].labels), std::vector<std::string>{});
                    EXPECT_EQ(CrowdedFigures(axes[a].labels), std::vector<std::string>{});
                    if (group == PageGroup::PointTable) {
                        EXPECT_EQ(FiguresUnderARule(axes[a], lines), std::vector<std::string>{});
                    }
                }
                // The axis under a column (drawn right after the one over
                // it) shows the same figures in the same size.
                for (size_t a = 0; twoAxes && a + 1 < axes.size(); a += 2) {
                    EXPECT_EQ(FiguresOf(axes[a + 1]), FiguresOf(axes[a])) << "column " << a / 2;
                    EXPECT_NEAR(FigureHeight(axes[a + 1].figureFont),
                                FigureHeight(axes[a].figureFont), 0.01)
                        << "column " << a / 2;
                }
            }
        });
    }
}

// A printed wave-train page read back from its PDF: each "us" ends a row of
// figures, over the column and under it, and the two rows hold the same
// figures.
TEST(TimeAxisFigures, PrintedPdfReadsTheSameFiguresOverAndUnderAColumn) {
    QTemporaryDir folder;
    for (const auto& [scale, delay] : {std::pair{307.2f, 150.0f}, {1024.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << scale << " us from " << delay);
        CVeltorDoc doc{DocumentRole::Private};
        const auto pile = printpiles::LoadTimeScalePile(doc, scale, delay);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printDataTable = 0;
        settings.printWaveTrain = 1;
        settings.printGreyScale = settings.printPointTable = 0;
        settings.sectionsPerPage = 1;
        CPrintView view(doc);
        ASSERT_TRUE(view.PrepareHeadForOutput());
        const QString path = folder.filePath(QStringLiteral("waves%1.pdf").arg(scale));
        pdfread::PrintToPdf(view, path);
        const std::vector<testdocx::PdfWord> words = testdocx::pdfWords(path.toStdString(), 1);
        std::vector<std::string> rows;
        for (const testdocx::PdfWord& unit : words) {
            if (unit.text != "us") continue;
            std::map<double, std::string> row;
            for (const testdocx::PdfWord& word : words)
                if (std::abs(word.top - unit.top) < 1.0 && word.left < unit.left &&
                    IsFigure(QString::fromStdString(word.text)))
                    row.emplace(word.left, word.text);
            std::string text;
            for (const auto& [x, figure] : row) text += figure + " ";
            rows.push_back(text + "us");
        }
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], rows[1]);
        EXPECT_GE(std::ranges::count(rows[0], ' '), 2) << rows[0];
    }
}

}  // namespace

namespace {

// The first time axis of the first page of `group` on `output`.
DrawnAxis FirstAxis(CVeltorDoc& doc, PageGroup group, const PrintedOutput& output) {
    const std::vector<DrawnAxis> axes = DrawnTimeAxes(RecordFirstPage(doc, group, output).calls);
    return axes.empty() ? DrawnAxis{} : axes.front();
}

// The ink height of the figures of `axis`.
double FiguresHeight(const DrawnAxis& axis) {
    double height = 0;
    for (const TextBox& box : axis.labels)
        if (IsFigure(box.text)) height = std::max(height, box.ink.height());
    return height;
}

size_t FigureCount(const DrawnAxis& axis) {
    return static_cast<size_t>(
        std::ranges::count_if(axis.labels, [](const TextBox& box) { return IsFigure(box.text); }));
}

// The figures of `printed` that `picture` (an axis from `delay` over
// `scale` us) leaves out although they would stand there whole at their
// ticks in its figures' font, half a "0" inside the axis' ends and clear of
// its other figures and of the unit, which ends half a "0" inside.
std::vector<std::string> PrintedFiguresLeftOut(const DrawnAxis& printed, const DrawnAxis& picture,
                                               double delay, double scale) {
    const TickScale ticks(picture, delay, scale);
    const QFontMetricsF metrics(picture.figureFont);
    const double half = metrics.horizontalAdvance(QLatin1Char('0')) / 2;
    const double left = ticks.X(delay, delay) + half;
    const double unitLeft = ticks.X(delay, delay + scale) - half -
                            metrics.tightBoundingRect(QStringLiteral("us")).width();
    std::vector<std::string> out;
    for (const TextBox& box : printed.labels) {
        const QString text = box.text.trimmed();
        if (!IsFigure(text) || std::ranges::any_of(picture.labels, [&](const TextBox& shown) {
                return shown.text.trimmed() == text;
            }))
            continue;
        const double width = metrics.tightBoundingRect(text).width();
        const double start = ticks.X(delay, text.toDouble()) - width / 2, end = start + width;
        const bool whole = start >= left && end <= unitLeft - half;
        const bool apart = std::ranges::none_of(picture.labels, [&](const TextBox& shown) {
            return IsFigure(shown.text) && start < shown.ink.right() + half &&
                   shown.ink.left() < end + half;
        });
        if (whole && apart) out.push_back(text.toStdString());
    }
    return out;
}

// The picture report's pages show as many figures as the printed page (A4),
// or those of its figures that fit in the picture's font: the room the unit keeps is half a
// figure, not half the face's average character (which in the pictures'
// face is wider than a figure). At every number of sections a page, a
// point table's axis in a picture keeps the wave pages' figure size where
// two of its figures fit in it (the wave area is narrower than a wave
// page's column), rather than the smaller one its values need, or labels
// the minor ticks.
TEST(TimeAxisFigures, PicturePagesShowThePrintedFiguresInTheWavePagesSize) {
    for (const auto& [scale, delay] : kWaves) {
        CVeltorDoc doc{DocumentRole::Private};
        const auto pile = printpiles::LoadTimeScalePile(doc, scale, delay);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printDataTable = 0;
        const PrintedOutput printed = PrintedPapers(settings).front();
        const PrintedOutput picture = PagePictures().front();
        for (int perPage = 0; perPage <= 5; ++perPage) {
            settings.sectionsPerPage = perPage;
            double waveFigures = 0;
            for (const PageGroup group : {PageGroup::WaveTrain, PageGroup::PointTable}) {
                SCOPED_TRACE(testing::Message()
                             << scale << " us from " << delay << ", group "
                             << static_cast<int>(group) << ", per page index " << perPage);
                settings.printWaveTrain = group == PageGroup::WaveTrain;
                settings.printPointTable = group == PageGroup::PointTable;
                const DrawnAxis onPaper = FirstAxis(doc, group, printed);
                const DrawnAxis inPicture = FirstAxis(doc, group, picture);
                if (FigureCount(inPicture) < FigureCount(onPaper)) {
                    EXPECT_EQ(PrintedFiguresLeftOut(onPaper, inPicture, delay, scale),
                              std::vector<std::string>{});
                }
                if (group == PageGroup::WaveTrain) waveFigures = FiguresHeight(inPicture);
                if (group == PageGroup::PointTable) {
                    EXPECT_GE(FiguresHeight(inPicture), waveFigures);
                }
            }
        }
    }
}

// The characters of `text` that, drawn alone in `font` as a picture report
// draws them and written to a black-and-white BMP, lose a stroke: their
// parts and holes differ from the same glyph's drawn large, or a digit is
// under six rows high ("4" drawn as "d").
std::string CharactersLosingStrokes(const QFont& font, const QString& text) {
    std::string out;
    PageCanvas canvas;
    const QSize size(60, 40);
    for (const QChar character : text) {
        QImage& page = canvas.Page(size);
        PaintPagePicture(page, size, [&](QPainter& painter) {
            painter.setFont(font);
            gdi::TextOut(painter, 20, 10, QString(character));
        });
        const QImage written =
            QImage::fromData(QByteArray::fromStdString(bmp::MonoBytes(page)), "BMP");
        const QImage reference = glyphs::LargeReference(font, QString(character));
        if (glyphs::ShapeIn(written, written.rect()) !=
                glyphs::ShapeIn(reference, reference.rect(),
                                glyphs::kLargeScale * glyphs::kLargeScale) ||
            (character.isDigit() && glyphs::InkBox(written).height() < 6))
            out += QString(character).toStdString();
    }
    return out;
}

// Every figure and unit of the time axes of a picture file's pages, at
// every number of sections a page, is drawn no smaller than the smallest
// picture text, and in each font they are drawn in every digit and the
// unit keep their strokes in black and white: a six-a-page point table's
// 45 pixels of wave area shrank them to 5 pixels, strokes run together.
TEST(TimeAxisFigures, PictureFilesDrawEveryFigureLegibleAtEveryCountAPage) {
    const PrintedOutput picture = PagePictures().front();
    std::map<QString, QFont> fonts;
    for (const auto& [scale, delay] : kWaves) {
        CVeltorDoc doc{DocumentRole::Private};
        const auto pile = printpiles::LoadTimeScalePile(doc, scale, delay);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printDataTable = 0;
        ForEachTimeAxisPage(settings, [&](PageGroup group, int perPage) {
            SCOPED_TRACE(testing::Message()
                         << scale << " us from " << delay << ", group " << static_cast<int>(group)
                         << ", per page index " << perPage);
            const std::vector<DrawnAxis> axes =
                DrawnTimeAxes(RecordFirstPage(doc, group, picture).calls);
            ASSERT_FALSE(axes.empty());
            for (const DrawnAxis& axis : axes) {
                EXPECT_GE(FigureCount(axis), 1u);
                for (const RecordedCall& call : axis.labelCalls) {
                    if (call.text.trimmed().isEmpty()) continue;
                    EXPECT_GE(PixelHeight(call.font), pages::kSmallestPictureText)
                        << call.text.toStdString();
                    fonts.emplace(call.font.key(), call.font);
                }
            }
        });
    }
    for (const auto& [key, font] : fonts) {
        SCOPED_TRACE(QFontInfo(font).family().toStdString() + " " + key.toStdString());
        EXPECT_EQ(CharactersLosingStrokes(font, QStringLiteral("0123456789us")), "");
    }
}

}  // namespace
