// The layout of printed pages on a 600 dpi printer: texts that do not overlap
// each other or the lines near them, axes that stay beside the boxes they
// belong to, and frames that stay on the paper.
#include "page_layout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <map>

#include "office/word_page_report.h"
#include "office/word_report.h"
#include "pages/curve_columns.h"
#include "pages/page_headers.h"
#include "pages/page_surface.h"
#include "pages/point_table_page.h"
#include "pages/tube_maps.h"
#include "pages/wave_train_page.h"
#include "print/pagination.h"
#include "pdf_read_back.h"
#include "print_piles.h"
#include "support/docx_readback.h"

namespace {

using namespace pagelayout;

class PageLayoutTest : public testing::Test {
protected:
    // The first curve page at six sections a page, drawn on an 810 x 1410
    // picture as the picture report draws it.
    std::vector<RecordedCall> RecordSixSectionPicturePage() {
        doc.m_printSetup.printCurves = 1;
        doc.m_printSetup.sectionsPerPage = 5;
        view = std::make_unique<CPrintView>(doc);
        view->m_rcPage = {5, 5, 805, 1405};
        view->CalcPages(0);
        RecordingPaintDevice device(810, 1410, 96);
        view->RenderPrintPage(device, 0, 0);
        return device.calls;
    }
    void SetUp() override {
        pile = printpiles::LoadThreeTube(doc);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printGreyScale = 0;
        settings.printDataTable = settings.printPointTable = settings.printWaveTrain = 0;
        settings.sectionsPerPage = 3;
    }
    std::vector<RecordedCall> Record(PageGroup group, int dpi = kDpi,
                                     const gdi::Rect& paper = kA4Page) {
        view = std::make_unique<CPrintView>(doc);
        view->m_rcPage = paper;
        EXPECT_TRUE(view->PrepareHeadForOutput());  // as every output does
        view->CalcPages(2);
        const int page = FirstPageOf(*view, group, doc.m_printSetup);
        EXPECT_GE(page, 0);
        return page < 0 ? std::vector<RecordedCall>{} : RecordPrintedPage(*view, page, dpi, paper);
    }
    QRectF Device(const gdi::Rect& rect) const {
        return QRectF(gdi::TwipsMapper(kDpi, kDpi).Box(rect));
    }

    // The outputs that draw a page in print layout: the printer (and the
    // preview) at 600 dpi, the picture report's 810 x 1410 pictures, the
    // page pictures of the Word picture report, and the pictures of the
    // editable Word report, whose texts beside the curves are the page
    // table's.
    enum class Road { Printer, PictureFile, WordPicture, WordEditable };
    static constexpr Road kRoads[] = {Road::Printer, Road::PictureFile, Road::WordPicture,
                                      Road::WordEditable};
    static const char* RoadName(Road road) {
        switch (road) {
            case Road::Printer:
                return "printer";
            case Road::PictureFile:
                return "picture file";
            case Road::WordPicture:
                return "Word picture";
            case Road::WordEditable:
                return "editable Word";
        }
        return "";
    }
    static gdi::Rect PageOf(Road road, const gdi::Rect& paper = kA4Page) {
        if (road == Road::Printer) return paper;
        return road == Road::PictureFile ? gdi::Rect{5, 5, 805, 1405} : gdi::Rect{5, 5, 4005, 7005};
    }
    // A road and the page it draws on, named for a failure's trace.
    struct Output {
        Road road;
        gdi::Rect page;
        std::string name;
    };
    // The printable page of every paper the page setup offers, upright and
    // on its side, printed within a quarter inch of its edges.
    std::vector<Output> PrintedPapers() const {
        constexpr float kHardwareMargins = 2 * 6.35f;  // mm
        std::vector<Output> out;
        for (const QPageSize::PageSizeId paper :
             {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::B5, QPageSize::A3})
            for (const bool landscape : {false, true}) {
                QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
                if (landscape) size.transpose();
                out.push_back(
                    {Road::Printer,
                     PrinterPageRect(static_cast<float>(size.width()) - kHardwareMargins,
                                     static_cast<float>(size.height()) - kHardwareMargins,
                                     doc.m_printSetup),
                     QPageSize(paper).name().toStdString() + (landscape ? " landscape" : "")});
            }
        return out;
    }
    // The pages of the picture report and of the Word picture report.
    static std::vector<Output> PicturePages() {
        return {{Road::PictureFile, PageOf(Road::PictureFile), RoadName(Road::PictureFile)},
                {Road::WordPicture, PageOf(Road::WordPicture), RoadName(Road::WordPicture)}};
    }
    // A page rectangle on the device the road draws on.
    QRectF OnDevice(Road road, const gdi::Rect& rect) const {
        return road == Road::Printer ? Device(rect)
                                     : QRectF(rect.left, rect.top, rect.Width(), rect.Height());
    }
    // The first page of `group` as `road` draws it.
    std::vector<RecordedCall> RecordOn(Road road, PageGroup group,
                                       const gdi::Rect& paper = kA4Page) {
        if (road == Road::Printer) return Record(group, kDpi, paper);
        const gdi::Rect page = PageOf(road);
        view = std::make_unique<CPrintView>(doc);
        view->m_rcPage = page;
        EXPECT_TRUE(view->PrepareHeadForOutput());
        view->CalcPages(road == Road::PictureFile ? pages::kPictureFile : pages::kWordPicture);
        const int first = FirstPageOf(*view, group, doc.m_printSetup);
        EXPECT_GE(first, 0);
        RecordingPaintDevice device(page.right + 5, page.bottom + 5, 96);
        if (road != Road::WordEditable) {
            view->RenderPrintPage(device, first, road == Road::PictureFile ? 0 : 1);
            return device.calls;
        }
        office::WordReport report;
        view->m_pWordDocument = &report.document;
        view->BeginWordPage(first, office::AddPageTable(report, view->m_pages.sectionsPerPage),
                            nullptr);
        {
            QPainter painter(&device);
            if (const CPrintView::PageDrawing body = view->DetachedWordBody())
                body(painter);
            else
                view->WordPageBody(painter);
        }
        view->m_pWordDocument = nullptr;
        return device.calls;
    }

    // The longest texts of the information block: "PSDMax：126167us^2/m",
    // "系统延迟时间：143.0us".
    void LengthenInfoTexts() {
        PrintSettings& setup = doc.m_printSetup;
        setup.tubeMap = setup.psdMaximum = setup.systemDelay = 1;
        for (const auto& section : doc.m_pSections) {
            if (!section) continue;
            section->m_fZeroTime = 143.0f;
            for (float& psd : section->m_pPsdCurve) psd = 126167.0f;
        }
    }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CPrintView> view;
};

// The time axis over each wave box: its ticks rise from the box's top edge
// within the box's width, its labels stand above the box under the column
// caption, and no two texts of the page overlap.
TEST_F(PageLayoutTest, WaveTrainTimeAxisStandsOnTheBox) {
    doc.m_printSetup.printWaveTrain = 1;
    doc.m_printSetup.bottomDepth = 1;
    const std::vector<RecordedCall> calls = Record(PageGroup::WaveTrain);
    const int headerBottom = kA4Page.top + (kA4Page.bottom - kA4Page.top) / 10;
    const std::vector<TextBox> texts = TextBoxes(calls);
    EXPECT_EQ(OverlappingTexts(texts), std::vector<std::string>{});
    std::vector<QRectF> boxes, strips;
    for (int j = 0; j < 3; ++j) {
        const pages::WaveColumnRects r =
            pages::WaveColumnGeometry(kA4Page, headerBottom, 3, j, pages::kPrinter, 0);
        boxes.push_back(Device(r.box));
        strips.push_back(Device(r.topStrip));
    }
    // Every tick in the band over the boxes stands on a box's top edge, and
    // within its width (the gaps between the columns stay clear).
    std::vector<int> ticks(3, 0);
    for (const QLineF& line : StraightLines(calls)) {
        const double top = std::min(line.y1(), line.y2()), bottom = std::max(line.y1(), line.y2());
        if (line.dx() != 0 || bottom > boxes[0].top() + 1 || top < strips[0].top() - 1) continue;
        EXPECT_NEAR(bottom, boxes[0].top(), 2.0) << line.x1();
        const auto in = std::find_if(boxes.begin(), boxes.end(), [&](const QRectF& box) {
            return line.x1() >= box.left() && line.x1() <= box.right();
        });
        EXPECT_NE(in, boxes.end()) << "tick at " << line.x1() << " between the boxes";
        if (in != boxes.end()) ++ticks[static_cast<size_t>(in - boxes.begin())];
    }
    // The labels stand over their box, under the column caption.
    for (size_t j = 0; j < boxes.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_GE(ticks[j], 10);
        const QRectF& box = boxes[j];
        const QRectF& strip = strips[j];
        int labels = 0;
        for (const TextBox& text : texts) {
            if (!text.ink.intersects(strip.adjusted(0, -strip.height(), 0, box.height() / 10)))
                continue;
            if (text.ink.center().x() < box.left() || text.ink.center().x() > box.right()) continue;
            if (text.text.contains(QChar(0x2015))) continue;  // the caption
            ++labels;
            EXPECT_LE(text.ink.bottom(), box.top()) << text.text.toStdString();
        }
        EXPECT_GE(labels, 3);
    }
}

// The traces of a wave-train page stay inside their boxes (the first and
// the last, enhanced, swing far past their slots at the default
// magnification), the
// bottom-depth label stands inside its box under the last trace, crossed by
// none, and the time axis under the box keeps only its own labels: on the
// printer and in the picture report, in the plain and in a signed head.
TEST_F(PageLayoutTest, WaveTrainTracesStayInTheirBoxesOverTheBottomDepth) {
    doc.m_printSetup.printWaveTrain = 1;
    doc.m_printSetup.bottomDepth = 1;
    doc.m_header.m_bWaveEnhance = 1;
    const gdi::Rect picturePage{5, 5, 805, 1405};
    for (const int kind : {pages::kPrinter, pages::kPictureFile})
        for (const int mode : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "output kind " << kind << ", mode " << mode);
            doc.m_nPrintMode = mode;
            std::vector<RecordedCall> calls;
            const gdi::Rect& page = kind == pages::kPrinter ? kA4Page : picturePage;
            if (kind == pages::kPrinter) {
                calls = Record(PageGroup::WaveTrain);
            } else {
                view = std::make_unique<CPrintView>(doc);
                view->m_rcPage = page;
                view->CalcPages(kind);
                RecordingPaintDevice device(810, 1410, 96);
                view->RenderPrintPage(
                    device, FirstPageOf(*view, PageGroup::WaveTrain, doc.m_printSetup), kind);
                calls = device.calls;
            }
            const auto device = [&](const gdi::Rect& rect) {
                return kind == pages::kPrinter
                           ? Device(rect)
                           : QRectF(rect.left, rect.top, rect.Width(), rect.Height()).normalized();
            };
            const std::vector<TextBox> texts = TextBoxes(calls);
            const int headerBottom = page.top + (page.bottom - page.top) / 10;
            for (int j = 0; j < 3; ++j) {
                SCOPED_TRACE(j);
                const pages::WaveColumnRects r =
                    pages::WaveColumnGeometry(page, headerBottom, 3, j, kind, mode);
                const QRectF box = device(r.box);
                std::vector<QRectF> traces;
                for (const RecordedCall& call : calls) {
                    if (call.kind != RecordedCall::Kind::Polyline || call.points.size() < 3)
                        continue;
                    const QRectF bounds =
                        QPolygonF(QList<QPointF>(call.points.begin(), call.points.end()))
                            .boundingRect();
                    if (bounds.left() < box.left() - 1 || bounds.left() > box.left() + 2) continue;
                    traces.push_back(bounds);
                    EXPECT_GE(bounds.top(), box.top() - 0.5);
                    EXPECT_LE(bounds.bottom(), box.bottom() + 0.5);
                }
                EXPECT_GE(traces.size(), 50u);
                // The label: the one text inside the box, under every trace.
                std::vector<TextBox> inside;
                for (const TextBox& text : texts)
                    if (box.contains(text.ink)) inside.push_back(text);
                ASSERT_EQ(inside.size(), 1u);
                EXPECT_EQ(inside[0].text, QStringLiteral("20.00"));
                for (const QRectF& trace : traces) EXPECT_LT(trace.bottom(), inside[0].ink.top());
                // Under the box only the axis' figures and its unit.
                const QRectF strip = device(r.bottomStrip).adjusted(0, 0, 0, box.height() / 20);
                for (const TextBox& text : texts) {
                    if (!text.ink.intersects(strip)) continue;
                    const int value = text.text.toInt();
                    EXPECT_TRUE(text.text == QStringLiteral("us") || (value % 10 == 0 && value > 0))
                        << text.text.toStdString();
                }
            }
        }
}

// No two texts of a curve page overlap, in the heads with statistics block
// or without, at every number of sections a page: the legend row stays
// clear of the amplitude axis' labels, the axis ends of neighbouring columns
// clear of each other, and no line runs through a text: the rows of the
// information block, its tube map, the frames.
TEST_F(PageLayoutTest, CurvePageTextsNeverOverlap) {
    doc.m_printSetup.printCurves = doc.m_printSetup.bottomDepth = 1;
    LengthenInfoTexts();
    for (const int mode : {0, 2, 3})
        for (int perPage = 0; perPage <= 5; ++perPage) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", per page index " << perPage);
            doc.m_nPrintMode = mode;
            doc.m_printSetup.sectionsPerPage = perPage;
            const std::vector<RecordedCall> calls = Record(PageGroup::Curve);
            const std::vector<TextBox> texts = TextBoxes(calls);
            EXPECT_GE(texts.size(), 20u);
            EXPECT_EQ(OverlappingTexts(texts), std::vector<std::string>{});
            EXPECT_EQ(CrossedTexts(texts, StraightLines(calls)), std::vector<std::string>{});
        }
}

// No text of a curve page overlaps another or is crossed or touched by a
// line on any paper the page setup offers, upright or on its side, printed
// within a quarter inch of its edges: the legend row stands between the
// amplitude axis' "dB 100 50 0" and the statistics table on Letter as on
// A4, and on lower or narrower pages the texts shrink with the page. Under
// standards 7 and 10 the class column's figures "2" and "3" stand over
// their ticks.
TEST_F(PageLayoutTest, CurvePageTextsStandApartOnEveryPaper) {
    PrintSettings& setup = doc.m_printSetup;
    setup.printCurves = setup.bottomDepth = setup.criticalLines = 1;
    setup.tubeMap = setup.psdMaximum = setup.systemDelay = 1;
    for (const int standard : {3, 7, 10}) {
        pile = printpiles::LoadThreeTube(doc, standard);
        for (const Output& paper : PrintedPapers())
            for (const int mode : {0, 2, 3})
                for (int perPage = 0; perPage <= 5; ++perPage) {
                    SCOPED_TRACE(testing::Message()
                                 << "standard " << standard << ", " << paper.name << ", mode "
                                 << mode << ", per page index " << perPage);
                    doc.m_nPrintMode = mode;
                    setup.sectionsPerPage = perPage;
                    const std::vector<RecordedCall> calls =
                        Record(PageGroup::Curve, kDpi, paper.page);
                    const std::vector<TextBox> texts = TextBoxes(calls);
                    const std::vector<QLineF> lines = StraightLines(calls);
                    EXPECT_GE(texts.size(), 20u);
                    EXPECT_EQ(OverlappingTexts(texts), std::vector<std::string>{});
                    EXPECT_EQ(CrossedTexts(texts, lines), std::vector<std::string>{});
                    EXPECT_EQ(CrowdedFigures(texts), std::vector<std::string>{});
                    EXPECT_EQ(TextsTouchedByLines(texts, lines), std::vector<std::string>{});
                }
    }
}

// The page pictures draw the curve page as the printer does: no text over
// another, crossed or touched by a line, in the picture report's pictures
// and both Word reports' page pictures, under standards 7 and 10 (the class
// column's figures over their ticks, the depth labels off its frame) as
// under the others, at every number of sections a page.
TEST_F(PageLayoutTest, CurvePagePicturesKeepTheirTextsApart) {
    for (const int standard : {3, 7, 10}) {
        pile = printpiles::LoadThreeTube(doc, standard);
        doc.m_printSetup.printCurves = doc.m_printSetup.bottomDepth = 1;
        LengthenInfoTexts();
        for (const Road road : {Road::PictureFile, Road::WordPicture, Road::WordEditable})
            for (const int mode : {0, 2, 3})
                for (int perPage = 0; perPage <= 5; ++perPage) {
                    SCOPED_TRACE(testing::Message()
                                 << "standard " << standard << ", " << RoadName(road) << ", mode "
                                 << mode << ", per page index " << perPage);
                    doc.m_nPrintMode = mode;
                    doc.m_printSetup.sectionsPerPage = perPage;
                    const std::vector<RecordedCall> calls = RecordOn(road, PageGroup::Curve);
                    const std::vector<TextBox> texts = TextBoxes(calls);
                    const std::vector<QLineF> lines = StraightLines(calls);
                    EXPECT_GE(texts.size(), 10u);
                    EXPECT_EQ(OverlappingTexts(texts), std::vector<std::string>{});
                    EXPECT_EQ(CrossedTexts(texts, lines), std::vector<std::string>{});
                    EXPECT_EQ(CrowdedFigures(texts), std::vector<std::string>{});
                    EXPECT_EQ(TextsTouchedByLines(texts, lines), std::vector<std::string>{});
                }
    }
}

// The probe sketch of an oblique pair, which stands for the tube map in
// its information blocks, keeps its "F" and "S" clear of the tubes, the
// probes and the ray between them, printed on every paper and in the page
// pictures, in the highway head and the plain one, at every number of
// sections a page; no text of the page meets another.
TEST_F(PageLayoutTest, ObliquePairSketchLabelsStandClearOfItsLines) {
    pile = printpiles::LoadObliquePair(doc);
    PrintSettings& setup = doc.m_printSetup;
    setup.printCurves = setup.tubeMap = 1;
    std::vector<Output> outputs = PicturePages();
    for (const Output& paper : PrintedPapers()) outputs.push_back(paper);
    for (const Output& output : outputs)
        for (const int mode : {0, 2})
            for (int perPage = 0; perPage <= 5; ++perPage) {
                SCOPED_TRACE(testing::Message()
                             << output.name << ", mode " << mode << ", per page index " << perPage);
                doc.m_nPrintMode = mode;
                setup.sectionsPerPage = perPage;
                const std::vector<RecordedCall> calls =
                    RecordOn(output.road, PageGroup::Curve, output.page);
                const std::vector<TextBox> texts = TextBoxes(calls);
                std::vector<TextBox> marks;
                for (const TextBox& text : texts)
                    if (text.text == QStringLiteral("F") || text.text == QStringLiteral("S"))
                        marks.push_back(text);
                EXPECT_EQ(marks.size(), 4u);  // in both sections' blocks
                EXPECT_EQ(CrossedTexts(marks, DrawnLines(calls)), std::vector<std::string>{});
                EXPECT_EQ(TextsTouchedByLines(marks, StraightLines(calls)),
                          std::vector<std::string>{});
                EXPECT_EQ(OverlappingTexts(texts), std::vector<std::string>{});
            }
}

// Texts side by side on one row of a curve page keep a gap, on a PDF
// printer's 1200 dpi and narrower printable page as on 600 dpi A4: the
// amplitude axis' "50" and "0" never read as "500", and each legend caption
// keeps clear of its sample line and of the one before it.
TEST_F(PageLayoutTest, CurvePageTextsKeepAGapOnTheirRow) {
    PrintSettings& setup = doc.m_printSetup;
    setup.printCurves = setup.criticalLines = 1;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    const QRectF printable = pdf.pageLayout().paintRect(QPageLayout::Millimeter);
    const gdi::Rect pdfPage = PrinterPageRect(static_cast<float>(printable.width()),
                                              static_cast<float>(printable.height()), setup);
    for (const auto& [dpi, paper] : {std::pair{600, kA4Page}, std::pair{1200, pdfPage}})
        for (const int mode : {0, 2, 3})
            for (int perPage = 0; perPage <= 5; ++perPage) {
                SCOPED_TRACE(testing::Message()
                             << dpi << " dpi, mode " << mode << ", per page index " << perPage);
                doc.m_nPrintMode = mode;
                doc.m_printSetup.sectionsPerPage = perPage;
                const std::vector<RecordedCall> calls = Record(PageGroup::Curve, dpi, paper);
                const std::vector<TextBox> texts = TextBoxes(calls);
                EXPECT_EQ(CrowdedFigures(texts), std::vector<std::string>{});
                EXPECT_EQ(TextsTouchedByLines(texts, StraightLines(calls)),
                          std::vector<std::string>{});
            }
}

// A project name too long for its cell of the highway head is wrapped
// inside the cell and cut at its edges: nothing of it shows above the head.
TEST_F(PageLayoutTest, LongProjectNameStaysInItsHeadCell) {
    doc.m_printSetup.printCurves = 1;
    doc.m_nPrintMode = 2;
    doc.m_header.m_strSite = "滨江大桥南引桥第三联左幅十二号墩桩基础检测工程项目名称很长很长";
    view = std::make_unique<CPrintView>(doc);
    view->m_rcPage = kA4Page;
    view->CalcPages(2);
    constexpr int dpi = 150;
    QImage image(11906 * dpi / 1440, 16838 * dpi / 1440, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view->m_mapper = gdi::TwipsMapper(dpi, dpi);
        view->m_nPageIndex = 0;
        view->OnPrint(painter);
    }
    const QRect head = gdi::TwipsMapper(dpi, dpi).Box(view->m_rcHeader);
    ASSERT_GT(head.width(), 0);
    int dark = 0;
    for (int y = head.top() - dpi / 4; y < head.top() - 1; ++y)
        for (int x = head.left() + 2; x < head.right() - 2; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_EQ(dark, 0);
    // The name begins at the cell's top.
    const std::vector<TextBox> texts = TextBoxes(RecordPrintedPage(*view, 0));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const TextBox& t) {
        return t.text.startsWith(QStringLiteral("滨江大桥"));
    }));
}

// The highway head prints the bottom-depth figure under each column's
// curves as the plain head does.
TEST_F(PageLayoutTest, HighwayPageDrawsTheBottomDepthFigure) {
    doc.m_printSetup.printCurves = doc.m_printSetup.bottomDepth = 1;
    const auto figures = [&](int mode) {
        doc.m_nPrintMode = mode;
        std::vector<QString> out;
        for (const TextBox& text : TextBoxes(Record(PageGroup::Curve)))
            if (text.text == QStringLiteral("20.00")) out.push_back(text.text);
        return out.size();
    };
    // One figure per column, whatever else reads the same.
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        doc.m_printSetup.bottomDepth = 1;
        const size_t with = figures(mode);
        doc.m_printSetup.bottomDepth = 0;
        EXPECT_EQ(with - figures(mode), 3u);
    }
}

// A picture report page of six sections keeps its frame and head on the
// 810 x 1410 picture; the printed page widens them.
TEST_F(PageLayoutTest, SixSectionPicturePageKeepsItsFrameOnThePicture) {
    const std::vector<RecordedCall> calls = RecordSixSectionPicturePage();
    double right = 0;
    for (const QLineF& line : StraightLines(calls)) right = std::max({right, line.x1(), line.x2()});
    EXPECT_GT(right, 700);
    EXPECT_LE(right, 806);
    EXPECT_EQ(view->ExtraWidth(0), 0);
    EXPECT_EQ(view->ExtraWidth(2), view->m_nExtraWidth);
}

// At six sections a page the picture's statistics tables hold their
// Chinese captions, drawn larger than the figures: every head in two lines
// within its cell, the row captions beside their rows; no line runs
// through one, none overlaps another text.
TEST_F(PageLayoutTest, SixSectionPictureTablesHoldTheirCaptions) {
    const std::vector<RecordedCall> calls = RecordSixSectionPicturePage();
    // The texts of the tables, in the lowest tenth of the page.
    const int tablesTop =
        pages::LayoutCurveColumn(view->m_rcPage, 0, 6, -1, false, false).statistics.top;
    std::vector<TextBox> texts = TextBoxes(calls);
    std::erase_if(texts, [&](const TextBox& text) { return text.ink.bottom() < tablesTop; });
    const QStringList heads = {"平均", "值", "最小", "临界", "离差"};
    const QStringList rows = {"声速", "声幅"};
    std::vector<TextBox> captions;
    for (const TextBox& text : texts)
        if (heads.contains(text.text) || rows.contains(text.text)) captions.push_back(text);
    EXPECT_EQ(captions.size(), 3u * 8 + 2);  // three tables of four two-line heads
    EXPECT_EQ(OverlappingTexts(texts), std::vector<std::string>{});
    EXPECT_EQ(CrossedTexts(captions, StraightLines(calls)), std::vector<std::string>{});
    EXPECT_EQ(TextsTouchedByLines(captions, StraightLines(calls)), std::vector<std::string>{});
}

// At six sections a page the information blocks print every text whole in
// its row, none smaller than three quarters of the figures of the
// statistics table under the curves (a row made that much smaller stays on
// one line): "系统延迟时间：143.0us" and "PSDMax：126167us^2/m" wrapped
// after their captions where one line does not fit so; on paper of every
// size, in the picture report and in the Word pictures.
TEST_F(PageLayoutTest, SixSectionInfoBlocksReadAtTheFiguresHeight) {
    LengthenInfoTexts();
    PrintSettings& setup = doc.m_printSetup;
    setup.printCurves = 1;
    setup.sectionsPerPage = 5;
    std::vector<Output> outputs = PicturePages();
    for (const Output& paper : PrintedPapers()) outputs.push_back(paper);
    for (const auto& [road, page, name] : outputs)
        for (const int mode : {0, 3}) {
            SCOPED_TRACE(testing::Message() << name << ", mode " << mode);
            doc.m_nPrintMode = mode;
            const std::vector<RecordedCall> calls = RecordOn(road, PageGroup::Curve, page);
            const int s = road == Road::Printer ? 1 : -1;
            const QRectF statistics =
                OnDevice(road, pages::LayoutCurveColumn(page, 0, 6, s, false, false).statistics);
            double figures = 0;
            for (const RecordedCall& call : calls) {
                bool number = false;
                call.text.trimmed().toDouble(&number);
                if (call.kind == RecordedCall::Kind::Text && number &&
                    statistics.contains(call.points[0]))
                    figures = std::max(figures, FigureHeight(call.font));
            }
            ASSERT_GT(figures, 0);
            const std::vector<TextBox> texts = TextBoxes(calls);
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(k);
                const QRectF block =
                    OnDevice(road, pages::LayoutCurveColumn(page, k, 6, s, false, false).info);
                QString read;
                for (const TextBox& text : texts)
                    if (block.contains(text.ink.center())) read += text.text;
                EXPECT_TRUE(read.contains(QStringLiteral("系统延迟时间：143.0us")))
                    << read.toStdString();
                EXPECT_TRUE(read.contains(QStringLiteral("PSDMax：126167us^2/m")))
                    << read.toStdString();
                // The rows' texts start left of the tube map.
                const QRectF rows = block.adjusted(0, 0, -block.width() / 2, 0);
                for (const RecordedCall& call : calls) {
                    if (call.kind == RecordedCall::Kind::Text && rows.contains(call.points[0])) {
                        EXPECT_GE(FigureHeight(call.font), std::floor(figures * 3 / 4))
                            << call.text.toStdString();
                    }
                }
            }
        }
}

// A point-table page: its time axis inside the top of the box, ticks on the
// rule under it, and the column caption clear above the box.
TEST_F(PageLayoutTest, PointTableCaptionStandsAboveItsBox) {
    doc.m_printSetup.printPointTable = 1;
    const std::vector<RecordedCall> calls = Record(PageGroup::PointTable);
    const int headerBottom = kA4Page.top + (kA4Page.bottom - kA4Page.top) / 10;
    const double head = Device({kA4Page.left, headerBottom, kA4Page.right, headerBottom - 1}).top();
    const std::vector<TextBox> texts = TextBoxes(calls);
    EXPECT_EQ(OverlappingTexts(texts), std::vector<std::string>{});
    EXPECT_EQ(CrossedTexts(texts, StraightLines(calls)), std::vector<std::string>{});
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const pages::PointColumnRects r =
            pages::PointColumnGeometry(kA4Page, headerBottom, 3, j, pages::kPrinter, 0);
        const QRectF box = Device(r.box);
        const QRectF strip = Device(r.strip);
        int captions = 0, labels = 0;
        for (const TextBox& text : texts) {
            const double x = text.ink.center().x();
            if (x < box.left() || x > box.right()) continue;
            if (text.text.contains(QChar(0x2015))) {
                ++captions;
                EXPECT_LT(text.ink.bottom(), box.top());
                // Clear of the head's bottom line by an eighth of its height.
                EXPECT_GT(text.ink.top(), head + text.ink.height() / 8);
            } else if (text.text == QStringLiteral("us") || text.text.trimmed() == "200") {
                ++labels;
                EXPECT_GE(text.ink.top(), strip.top());
                EXPECT_LE(text.ink.bottom(), strip.bottom());
            }
        }
        EXPECT_EQ(captions, 1);
        EXPECT_EQ(labels, 2);
    }
}

// The depth labels of a curve page stand left of the curve area's frame and
// right of the page's left edge, the last one ("12.00" of a 12 m pile, the
// widest) as well as the others: at every number of sections a page, in the
// plain, the highway and the signed heads.
TEST_F(PageLayoutTest, CurveDepthLabelsStayClearOfTheFrame) {
    pile = printpiles::LoadObliquePair(doc);
    PrintSettings& setup = doc.m_printSetup;
    setup.printCurves = 1;
    for (const int mode : {0, 2, 3})
        for (int perPage = 0; perPage <= 5; ++perPage) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", per page index " << perPage);
            doc.m_nPrintMode = mode;
            setup.sectionsPerPage = perPage;
            const std::vector<RecordedCall> calls = Record(PageGroup::Curve);
            // The curve area of the first column starts W/18 right of the page's
            // left edge; the axis' ticks end on its frame.
            const gdi::Rect& p = kA4Page;
            const QRectF page = Device(p);
            const double frame =
                Device({p.left + (p.right - p.left) / 18, p.top, p.right, p.top}).left();
            double top = page.bottom(), bottom = page.top();
            for (const QLineF& line : StraightLines(calls))
                if (line.dy() == 0 && std::abs(std::max(line.x1(), line.x2()) - frame) <= 1 &&
                    line.length() < frame - page.left()) {
                    top = std::min(top, line.y1());
                    bottom = std::max(bottom, line.y1());
                }
            ASSERT_LT(top, bottom);
            const double metre = (bottom - top) / 11;  // ticks at whole metres, 0 to 11
            std::vector<TextBox> labels;
            for (const TextBox& text : TextBoxes(calls)) {
                const QRectF& ink = text.ink;
                bool number = false;
                text.text.trimmed().toDouble(&number);
                if (number && ink.bottom() >= top - ink.height() && ink.top() <= bottom + metre &&
                    ink.center().x() < frame)
                    labels.push_back(text);
            }
            ASSERT_GE(labels.size(), 3u);
            EXPECT_EQ(labels.back().text, QStringLiteral("12.00"));
            for (const TextBox& label : labels) {
                SCOPED_TRACE(label.text.toStdString());
                EXPECT_LT(label.ink.right(), frame);
                EXPECT_GT(label.ink.left(), page.left());
            }
            // No tick of the axis runs through a label.
            EXPECT_EQ(CrossedTexts(labels, StraightLines(calls)), std::vector<std::string>{});
        }
}

// No two texts of a wave-train, grey-scale or point-table page overlap or crowd into
// one number, whatever the time axes' full scale (a wave of 50 us to
// 12000 us, starting at 0 or after a delay) and the number of sections a
// page: a column's "us" keeps off the next column's first label, a minor
// label off the major one beside it, on the printer and in the pictures of
// the picture report and the Word report.
TEST(WavePageLabels, StandApartAtEveryTimeScaleAndColumnCount) {
    struct Output {
        int kind;
        gdi::Rect page;
    };
    const Output outputs[] = {{pages::kPrinter, kA4Page},
                              {pages::kPictureFile, {5, 5, 805, 1405}},
                              {pages::kWordPicture, {5, 5, 4005, 7005}}};
    for (const float scale : {51.2f, 102.4f, 204.8f, 307.2f, 1024.0f, 2048.0f, 12000.0f})
        for (const float delay : {0.0f, 150.0f}) {
            CVeltorDoc doc{DocumentRole::Private};
            const auto pile = printpiles::LoadTimeScalePile(doc, scale, delay);
            PrintSettings& settings = doc.m_printSetup;
            settings.printCurves = settings.printDataTable = 0;
            for (const PageGroup group :
                 {PageGroup::WaveTrain, PageGroup::GreyScale, PageGroup::PointTable}) {
                settings.printWaveTrain = group == PageGroup::WaveTrain;
                settings.printGreyScale = group == PageGroup::GreyScale;
                settings.printPointTable = group == PageGroup::PointTable;
                for (int perPage = 0; perPage <= 5; ++perPage)
                    for (const Output& output : outputs) {
                        SCOPED_TRACE(testing::Message()
                                     << scale << " us from " << delay << " us, group "
                                     << static_cast<int>(group) << ", per page index " << perPage
                                     << ", output kind " << output.kind);
                        settings.sectionsPerPage = perPage;
                        CPrintView view(doc);
                        view.m_rcPage = output.page;
                        view.CalcPages(output.kind);
                        std::vector<RecordedCall> calls;
                        if (output.kind == pages::kPrinter) {
                            calls = RecordPrintedPage(view, 0);
                        } else {
                            RecordingPaintDevice device(output.page.right + 5,
                                                        output.page.bottom + 5, 96);
                            view.RenderPrintPage(device, 0, output.kind);
                            calls = device.calls;
                        }
                        // The body's texts, under the page head.
                        const gdi::Rect& p = output.page;
                        const gdi::Rect head{p.left, p.top, p.right,
                                             p.top + (p.bottom - p.top) / 10};
                        const QRectF headBox =
                            output.kind == pages::kPrinter
                                ? QRectF(gdi::TwipsMapper(kDpi, kDpi).Box(head))
                                : QRectF(head.left, head.top, head.Width(), head.Height());
                        std::vector<TextBox> texts = TextBoxes(calls);
                        std::erase_if(texts, [&](const TextBox& text) {
                            return text.ink.top() < headBox.bottom();
                        });
                        EXPECT_GE(texts.size(), 6u);
                        EXPECT_EQ(OverlappingTexts(texts), std::vector<std::string>{});
                        EXPECT_EQ(CrowdedFigures(texts), std::vector<std::string>{});
                    }
            }
        }
}

// The wave pages of a three-tube pile of 40 m sampled at 0.6 us (512
// samples, 307.2 us a wave), three sections side by side, as printed to a
// PDF file and read back by pdftotext: in the whole-pile, 20 m and 30 m
// windows every time axis reads its labels and its "us" as words apart,
// none run into another ("us" over the next column's "200" read "u2s00"),
// also when the waves start just short of 200 us, where the tick of 200
// stands too near its column's left end for the figure centred on it: the
// axes then begin at 300.
TEST(WavePageLabels, ReadApartInThePrintedPdfOfAThreeTubePile) {
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 40.0f;
    spec.topDepth = 0.25f;
    spec.depthStep = 0.25f;
    spec.samples = 512;
    spec.sampleInterval = 0.6f;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const float delay : {10.0f, 195.0f}) {
        spec.delay = delay;
        const auto pile = testpile::BuildPile(spec);
        CVeltorDoc doc{DocumentRole::Private};
        testpile::LoadIntoDocument(doc, *pile);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printGreyScale = settings.printDataTable = 0;
        settings.printPointTable = 0;
        settings.printWaveTrain = 1;
        settings.sectionsPerPage = 3;
        for (const int window : {0, 1, 2}) {
            settings.waveDepthMode = window;
            const QString pdf = folder.filePath(QStringLiteral("waves%1.pdf").arg(window));
            CPrintView view(doc);
            pdfread::PrintToPdf(view, pdf);
            const int pages = pdfread::PdfPages(pdf);
            ASSERT_GE(pages, 1);
            for (int page = 1; page <= pages; ++page) {
                SCOPED_TRACE(testing::Message()
                             << delay << " us delay, window " << window << ", page " << page);
                std::vector<testdocx::PdfWord> body;
                for (const testdocx::PdfWord& word : testdocx::pdfWords(pdf.toStdString(), page))
                    if (word.top > 140) body.push_back(word);  // under the page head
                std::map<std::string, int> counts;
                for (const testdocx::PdfWord& word : body) ++counts[word.text];
                // Over and under each of the three columns.
                for (const char* text : {"us", delay < 100.0f ? "200" : "300"})
                    EXPECT_EQ(counts[text], 6) << text;
                if (delay > 100.0f) {
                    EXPECT_EQ(counts["200"], 0);
                }
                std::vector<std::string> overlapping;
                for (size_t i = 0; i < body.size(); ++i)
                    for (size_t k = i + 1; k < body.size(); ++k) {
                        const testdocx::PdfWord& a = body[i];
                        const testdocx::PdfWord& b = body[k];
                        if (std::min(a.right, b.right) - std::max(a.left, b.left) > 0.2 &&
                            std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 0.2)
                            overlapping.push_back(a.text + " | " + b.text);
                    }
                EXPECT_EQ(overlapping, std::vector<std::string>{});
            }
        }
    }
}

// The small waves of a point-table page stay inside their rows, so inside
// their box between the rule under the time axis and the box's bottom, the
// first and the last row of a page as well as those between, with the
// enhanced waves at their largest: in the plain head and in the signed head
// whose wave area ends higher, at every number of sections a page.
TEST_F(PageLayoutTest, PointTableTracesStayInsideTheirRows) {
    doc.m_printSetup.printPointTable = 1;
    doc.m_header.m_bWaveEnhance = 1;
    const int headerBottom = kA4Page.top + (kA4Page.bottom - kA4Page.top) / 10;
    for (const int mode : {0, 3})
        for (int perPage = 0; perPage <= 5; ++perPage) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", per page index " << perPage);
            doc.m_nPrintMode = mode;
            doc.m_printSetup.sectionsPerPage = perPage;
            // The second page's first row holds a wave; the first page's does not.
            Record(PageGroup::PointTable);
            const int first = FirstPageOf(*view, PageGroup::PointTable, doc.m_printSetup);
            for (const int page : {first, first + 1}) {
                const std::vector<RecordedCall> calls = RecordPrintedPage(*view, page);
                const int columns = std::min(3, perPage == 5 ? 6 : std::max(1, perPage));
                for (int j = 0; j < columns; ++j) {
                    SCOPED_TRACE(j);
                    const pages::PointColumnRects r = pages::PointColumnGeometry(
                        kA4Page, headerBottom, perPage == 5 ? 6 : std::max(1, perPage), j,
                        pages::kPrinter, mode);
                    const QRectF waves = Device(r.waves);
                    const QRectF box = Device(r.box);
                    const double rule = Device(r.strip).bottom();
                    int traces = 0;
                    for (const RecordedCall& call : calls) {
                        if (call.kind != RecordedCall::Kind::Polyline) continue;
                        const QRectF bounds =
                            QPolygonF(QList<QPointF>(call.points.begin(), call.points.end()))
                                .boundingRect();
                        if (bounds.left() < waves.left() - 1 || bounds.right() > waves.right() + 1)
                            continue;
                        ++traces;
                        EXPECT_GT(bounds.top(), rule);
                        EXPECT_LT(bounds.bottom(), box.bottom());
                        // Its row, from the baseline it starts on.
                        const double row = waves.height() / 30;
                        const double top =
                            waves.top() +
                            row * std::floor((call.points[0].y() - waves.top()) / row);
                        EXPECT_GT(bounds.top(), top) << call.points[0].y();
                        EXPECT_LT(bounds.bottom(), top + row) << call.points[0].y();
                    }
                    EXPECT_GE(traces, 20);
                }
            }
        }
}

// At six sections a page a point-table column gives its figures the room
// they need: depth, travel time and velocity as tall as the time axis'
// labels over the waves, none running into the next, on the printer and in
// both Word reports' pictures; in the picture report's pictures, whose
// axes keep the wave pages' figures, as tall as the smallest legible
// picture text.
TEST_F(PageLayoutTest, SixSectionPointTableFiguresReadAtTheAxisHeight) {
    doc.m_printSetup.printPointTable = 1;
    doc.m_printSetup.sectionsPerPage = 5;
    for (const Road road : kRoads)
        for (const int mode : {0, 3}) {
            SCOPED_TRACE(testing::Message() << RoadName(road) << ", mode " << mode);
            doc.m_nPrintMode = mode;
            const std::vector<RecordedCall> calls = RecordOn(road, PageGroup::PointTable);
            const std::vector<TextBox> texts = TextBoxes(calls);
            EXPECT_EQ(OverlappingTexts(texts), std::vector<std::string>{});
            EXPECT_EQ(CrowdedFigures(texts), std::vector<std::string>{});
            EXPECT_EQ(CrossedTexts(texts, StraightLines(calls)), std::vector<std::string>{});
            const int kind = road == Road::Printer       ? pages::kPrinter
                             : road == Road::PictureFile ? pages::kPictureFile
                                                         : pages::kWordPicture;
            for (int j = 0; j < 3; ++j) {
                SCOPED_TRACE(j);
                const gdi::Rect page = PageOf(road);
                const pages::PointColumnRects r = pages::PointColumnGeometry(
                    page, page.top + (page.bottom - page.top) / 10, 6, j, kind, mode);
                const QRectF waves = OnDevice(road, r.waves), values = OnDevice(road, r.values);
                const double bottom = OnDevice(road, r.box).bottom();
                // The time axis' unit over the waves, in the axis' font; the
                // figures under it, beside the waves.
                const auto unit =
                    std::find_if(calls.begin(), calls.end(), [&](const RecordedCall& call) {
                        return call.kind == RecordedCall::Kind::Text &&
                               call.text == QStringLiteral("us") &&
                               call.points[0].x() >= waves.left() &&
                               call.points[0].x() < waves.right();
                    });
                ASSERT_NE(unit, calls.end());
                // In a picture the figures' own face at the smallest
                // legible size.
                double smallest = 1e9, legible = 0;
                int figures = 0;
                for (const RecordedCall& call : calls) {
                    bool number = false;
                    call.text.trimmed().toDouble(&number);
                    const QPointF at = call.points.empty() ? QPointF() : call.points[0];
                    if (call.kind != RecordedCall::Kind::Text || !number ||
                        at.y() < unit->points[0].y() || at.y() > bottom || at.x() < values.left() ||
                        at.x() >= values.right())
                        continue;
                    ++figures;
                    smallest = std::min(smallest, FigureHeight(call.font));
                    QFont font = call.font;
                    font.setPixelSize(pages::kSmallestPictureText);
                    legible = std::max(legible, FigureHeight(font));
                }
                // Three a row, less those a point has not (the grid's point
                // at 0 m has no wave: its depth alone).
                std::vector<const CSamList*> shown;
                for (const auto& section : doc.m_pSections)
                    if (section && section->m_bShown && section->GetCount() > 0)
                        shown.push_back(section.get());
                ASSERT_GT(shown.size(), static_cast<size_t>(j));
                int written = 0;
                for (const int row : pages::PointTableRows(*shown[static_cast<size_t>(j)], 0,
                                                           doc.m_printSetup.decimation, 30))
                    for (const QString& text :
                         pages::PointValueTexts(*shown[static_cast<size_t>(j)], row))
                        written += text.isEmpty() ? 0 : 1;
                EXPECT_GE(written, 3 * 30 - 2);
                EXPECT_EQ(figures, written);
                EXPECT_GE(smallest, road == Road::PictureFile ? legible : FigureHeight(unit->font));
            }
        }
}

}  // namespace

// Under standards 7 and 10 the printed curve page draws the pile's class
// curve inside its column left of the curves, in the device's y-down
// pixels as the screen page does: not empty, no line out of it through the
// head.
TEST_F(PageLayoutTest, ClassColumnHoldsItsCurve) {
    for (const int standard : {7, 10}) {
        SCOPED_TRACE(standard);
        pile = printpiles::LoadThreeTube(doc, standard);
        PrintSettings& setup = doc.m_printSetup;
        setup.printCurves = 1;
        for (const int bottomDepth : {0, 1}) {
            setup.bottomDepth = bottomDepth;
            const std::vector<RecordedCall> calls = Record(PageGroup::Curve);
            const gdi::Rect& P = kA4Page;
            const int W = P.right - P.left, H = P.bottom - P.top;
            const int U = std::abs(H) / 50;
            const int line = P.bottom + (15 * (P.top - P.bottom)) / 100;
            const QRectF column =
                Device({P.left + W / 100, P.top + (2 * H) / 10 + U, P.left + W / 25 + W / 50,
                        bottomDepth ? line + (3 * (P.top - P.bottom)) / 80 : line})
                    .adjusted(-3, -3, 3, 3);
            int inside = 0;
            for (const RecordedCall& call : calls) {
                if (call.kind != RecordedCall::Kind::Polyline) continue;
                const bool within =
                    std::all_of(call.points.begin(), call.points.end(), [&](const QPointF& p) {
                        return p.x() >= column.left() && p.x() <= column.right();
                    });
                if (!within) continue;
                ++inside;
                for (const QPointF& p : call.points)
                    EXPECT_TRUE(column.contains(p)) << p.x() << ", " << p.y();
            }
            EXPECT_GE(inside, 1);
        }
    }
}

// Every text of a head stands whole inside its cell: long project name,
// testing unit and instrument, the long code of standard 10, with and
// without the tube map, in every built-in mode and in a user-defined head
// (mode 6) whose narrow cells of a three-cell row hold them; no text over
// another, over a line of the grid or past the head.
TEST_F(PageLayoutTest, HeadTextsStayWholeInsideTheirCells) {
    doc.m_printSetup.printCurves = 1;
    doc.m_header.m_nStandard = 10;
    const QString project =
        QStringLiteral("滨江大桥南引桥第三联左幅十二号墩桩基础检测工程项目名称很长很长");
    doc.m_header.m_strSite = project.toStdString();
    doc.m_header.m_strUnit = "某某省建设工程质量安全检测中心有限公司第二分公司";
    doc.m_header.m_strInstrument = "TKZ-MW7-ULTRASONIC-2000";
    doc.m_savedHeads = {{"长表头",
                         {"工程名称", "检测单位", "仪器型号", "检测标准", "桩号", "检测日期"},
                         std::vector<std::string>(6),
                         {{{1, 1, 1, 3}, {1, 1, 0, 2}, {1, 0, 0, 1}, {0, 0, 0, 0}}}}};
    const pages::HeaderTexts expected = pages::CollectHeaderTexts(doc);
    const QString standard = QString::fromStdString(expected.standard).remove(QLatin1Char(' '));
    for (const int mode : {0, 1, 2, 3, 4, 6})
        for (const int tubeMap : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", map " << tubeMap);
            doc.m_nPrintMode = mode;
            doc.m_printSetup.tubeMap = tubeMap;
            const std::vector<RecordedCall> calls = Record(PageGroup::Curve);
            const gdi::Rect& P = kA4Page;
            const QRectF head = Device({P.left, P.top, P.right, P.top + (P.bottom - P.top) / 10})
                                    .adjusted(0, -2, 0, 0);
            std::vector<TextBox> texts;
            QString all;
            for (const TextBox& box : TextBoxes(calls)) {
                if (box.ink.center().y() > head.bottom()) continue;
                texts.push_back(box);
                all += box.text;
                EXPECT_TRUE(head.contains(box.ink)) << box.text.toStdString();
            }
            all.remove(QLatin1Char(' '));
            EXPECT_EQ(OverlappingTexts(texts), std::vector<std::string>{});
            EXPECT_EQ(CrossedTexts(texts, StraightLines(calls)), std::vector<std::string>{});
            if (mode != 4) {
                EXPECT_TRUE(all.contains(project)) << all.toStdString();
            }
            if (mode == 0 || mode == 1 || mode == 4 || mode == 6) {
                EXPECT_TRUE(all.contains(standard)) << all.toStdString();
            }
        }
}

// The printed grey-scale page's depth labels keep off the page frame: the
// strip from the frame to the labels' picture stays white.
TEST_F(PageLayoutTest, GreyPageDepthLabelsKeepOffTheFrame) {
    doc.m_printSetup.printGreyScale = 1;
    view = std::make_unique<CPrintView>(doc);
    view->m_rcPage = kA4Page;
    view->CalcPages(2);
    constexpr int dpi = 300;
    QImage image(11906 * dpi / 1440, 16838 * dpi / 1440, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view->m_mapper = gdi::TwipsMapper(dpi, dpi);
        view->m_nPageIndex = FirstPageOf(*view, PageGroup::GreyScale, doc.m_printSetup);
        view->OnPrint(painter);
    }
    const gdi::TwipsMapper mapper(dpi, dpi);
    const gdi::Rect& P = kA4Page;
    const QRect body = mapper.Box({P.left, P.top + (P.bottom - P.top) / 10, P.right, P.bottom});
    // Between the head's and the page's bottom lines, from the frame's left
    // line to 1.2 mm right of it.
    int frame = 0;
    while (frame < body.left() && qGray(image.pixel(frame, body.center().y())) >= 128) ++frame;
    ASSERT_LT(frame, body.left());
    int dark = 0;
    for (int y = body.top() + 3; y <= body.bottom() - 3; ++y)
        for (int x = frame + 3; x <= frame + dpi * 12 / 254; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_EQ(dark, 0);
}

// A tube map as small as six sections a page make it keeps its labels
// inside its outline, whatever the font the block selected.
TEST(TubeMapLabels, StayInsideASmallMap) {
    RecordingPaintDevice device(2000, 2000, 1440);
    QPainter painter(&device);
    const pages::PageSurface surface(painter, gdi::TwipsMapper(1440, 1440), pages::kPrinter);
    painter.setFont(surface.Font(-110));  // the head's map font
    const gdi::Rect rect{500, -500, 900, -900};
    pages::DrawTubeMap(surface, pages::PileShape::Round, 4, -1, -1, 0, 0, 0, rect);
    painter.end();
    const QRectF outline = QRectF(gdi::TwipsMapper(1440, 1440).Box(rect));
    const std::vector<TextBox> labels = TextBoxes(device.calls);
    ASSERT_EQ(labels.size(), 4u);
    for (const TextBox& label : labels)
        EXPECT_TRUE(outline.contains(label.ink)) << label.text.toStdString();
}

// The probe sketch keeps "F" and "S" clear of the tubes, the probes and the
// ray whichever way the ray slants, on the printer's y-up page and on a
// picture's y-down one (the tube-map pictures of the Word reports).
TEST(TestModeSketch, LabelsStandClearOfTheTubesAndTheRay) {
    for (const int kind : {pages::kPrinter, pages::kPictureFile})
        for (const int receiverNotDeeper : {0, 1}) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << kind << ", receiver not deeper " << receiverNotDeeper);
            // The map area of an information block at six sections a page
            // and its font: on A4, and on the picture report's picture.
            RecordingPaintDevice device(1000, 1000, 1440);
            QPainter painter(&device);
            const pages::PageSurface surface(painter, gdi::TwipsMapper(1440, 1440), kind);
            const bool printer = kind == pages::kPrinter;
            painter.setFont(surface.Font(printer ? -110 : 12));
            const gdi::Rect rect =
                printer ? gdi::Rect{100, -100, 534, -1090} : gdi::Rect{100, 100, 136, 196};
            pages::DrawTestModeSketch(surface, receiverNotDeeper, rect);
            painter.end();
            const std::vector<TextBox> marks = TextBoxes(device.calls);
            ASSERT_EQ(marks.size(), 2u);
            EXPECT_EQ(CrossedTexts(marks, DrawnLines(device.calls)), std::vector<std::string>{});
            EXPECT_EQ(TextsTouchedByLines(marks, StraightLines(device.calls)),
                      std::vector<std::string>{});
            const QRectF outline = printer
                                       ? QRectF(gdi::TwipsMapper(1440, 1440).Box(rect))
                                       : QRectF(rect.left, rect.top, rect.Width(), rect.Height());
            for (const TextBox& mark : marks)
                EXPECT_TRUE(outline.contains(mark.ink)) << mark.text.toStdString();
        }
}
