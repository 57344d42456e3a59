// The printed curve pages and page headers: column, legend, header and
// tube-map geometry from the layout's numbers, the statistics texts, the
// head preparation before output, and the generated piles printed to PDF
// (page counts, captions and statistics read back by pdftotext).
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>

#include "drawing/emf_file.h"
#include "files/crs_hl_file.h"
#include "pages/curve_columns.h"
#include "pages/curve_page.h"
#include "pages/highway_page.h"
#include "pages/page_headers.h"
#include "pages/page_surface.h"
#include "pages/section_info.h"
#include "pages/statistics_table.h"
#include "pages/tube_map_picture.h"
#include "pages/tube_maps.h"
#include "pdf_read_back.h"
#include "platform/messages.h"
#include "print/print_view.h"
#include "print_piles.h"
#include "support/recording_port.h"
#include "support_gui/recording_paint_device.h"

namespace {

using pdfread::PdfPages;
using pdfread::RunTool;

// The PDF's text as a search in it sees it, with the blanks of the layout
// removed.
std::string PdfText(const QString& path) {
    std::string text = RunTool("pdftotext '" + path.toStdString() + "' -");
    std::erase(text, ' ');
    return text;
}

const gdi::Rect kPage{0, 0, 10000, -16000};  // a y-up twips page
const gdi::TwipsMapper kOnePixelPerTwip(1440, 1440);

TEST(CurveColumns, RectanglesOfTheMiddleOfThreeColumns) {
    const pages::CurveColumn c = pages::LayoutCurveColumn(kPage, 1, 3, 1, false, false);
    // W 10000, H -16000: U 320, X 100, A 9000, W/18 555; the three columns
    // and their two gaps share A: 2933.3 each, the last ending at 9555.
    EXPECT_EQ(c.curve, (gdi::Rect{3588, -3200, 6371, -13600}));
    EXPECT_EQ(c.upperAxis, (gdi::Rect{3588, -2880, 6371, -3200}));
    EXPECT_EQ(c.lowerAxis, (gdi::Rect{3588, -13600, 6371, -13920}));
    EXPECT_EQ(c.statistics, (gdi::Rect{3588, -14300, 6521, -15900}));
    EXPECT_EQ(c.defect, (gdi::Rect{6371, -3200, 6521, -13600}));
    EXPECT_EQ(c.info, (gdi::Rect{3588, -1700, 6521, -2780}));
    const pages::CurveColumn last = pages::LayoutCurveColumn(kPage, 2, 3, 1, false, false);
    EXPECT_EQ(last.defect.right, 9555);
    EXPECT_EQ(last.statistics.right, 9555);

    // The class column's room (standards 7, 10) narrows and shifts the
    // curve areas only; the bottom depth raises the curve area by 3.75 %.
    const pages::CurveColumn room = pages::LayoutCurveColumn(kPage, 0, 3, 1, true, true);
    EXPECT_EQ(room.curve.left, 955);
    EXPECT_EQ(room.curve.right, 3605);  // 955 + (8600 - 200) / 3 - 150
    EXPECT_EQ(room.curve.bottom, -13000);
    EXPECT_EQ(room.line15, -13600);
    EXPECT_EQ(room.statistics.left, 555);

    // A picture page (y down, s = -1) lays the same columns out mirrored.
    const gdi::Rect picture{0, 0, 10000, 16000};
    const pages::CurveColumn down = pages::LayoutCurveColumn(picture, 1, 3, -1, false, false);
    EXPECT_EQ(down.curve, (gdi::Rect{3588, 3200, 6371, 13600}));
    EXPECT_EQ(down.upperAxis, (gdi::Rect{3588, 2880, 6371, 3200}));
}

TEST(CurveColumns, LegendEntriesCloseUpFromTheLeft) {
    const pages::LegendPlace first = pages::LegendItemPlace(kPage, 0, 2, 1, 0);
    EXPECT_EQ(first.textY, -13920);
    EXPECT_EQ(first.textX, -200 + 285);
    const pages::LegendPlace second = pages::LegendItemPlace(kPage, 1, 2, 1, 0);
    // b = 2000 - 60 - 200, f = (100 - 80) * 1.
    EXPECT_EQ(second.textX, 1740 + 285 + 20);
    EXPECT_EQ(second.lineFrom, 1740 + 1333 + 20);
    EXPECT_EQ(second.lineTo, 1740 + 2000 + 20);
    EXPECT_EQ(second.lineY, -14020);
}

TEST(TubeMaps, RoundMapOnTheScreenAndTrenchPlaces) {
    const pages::TubeMapLayout round =
        pages::LayoutTubeMap(pages::PileShape::Round, 4, 0, 0, -1, {0, 0, 200, 200});
    ASSERT_EQ(round.tubes.size(), 4u);
    EXPECT_EQ(round.radius, 6);                          // R = 97
    EXPECT_EQ(round.tubes[0].centre, QPoint(100, 37));   // top
    EXPECT_EQ(round.tubes[1].centre, QPoint(163, 100));  // right
    EXPECT_EQ(round.tubes[2].centre, QPoint(100, 163));  // bottom
    EXPECT_EQ(round.tubes[3].centre, QPoint(37, 100));   // left
    EXPECT_FALSE(round.directionError);

    // Anticlockwise numbering mirrors the ring; a bad direction is reported.
    const pages::TubeMapLayout mirrored =
        pages::LayoutTubeMap(pages::PileShape::Round, 4, 0, 1, -1, {0, 0, 200, 200});
    EXPECT_EQ(mirrored.tubes[1].centre, QPoint(37, 100));
    EXPECT_TRUE(pages::LayoutTubeMap(pages::PileShape::Round, 4, 0, 7, -1, {0, 0, 200, 200})
                    .directionError);

    EXPECT_EQ(
        pages::LayoutTubeMap(pages::PileShape::Trench, 3, 0, 0, 1, {0, 0, 400, -200}).tubes.size(),
        4u);
    // The corner trench has five places; a seventh tube gets none.
    EXPECT_EQ(
        pages::LayoutTubeMap(pages::PileShape::Corner, 7, 0, 0, 1, {0, 0, 400, -400}).tubes.size(),
        5u);
    EXPECT_EQ(pages::TubeLabel(1, 2), QStringLiteral("C"));
    EXPECT_EQ(pages::TubeLabel(2, 0), QStringLiteral("a"));
}

TEST(PageHeaders, BoxesAndHighwayCells) {
    const gdi::Rect page{0, 0, 11220, -16000};
    EXPECT_EQ(pages::HeaderBox(0, page, 0), (gdi::Rect{0, 0, 11220, -1600}));
    EXPECT_EQ(pages::HeaderBox(3, page, 100), (gdi::Rect{0, 0, 11320, -400}));
    const std::array<int, 7> edges = pages::HighwayCellEdges(pages::HeaderBox(2, page, 0));
    EXPECT_EQ(edges, (std::array<int, 7>{0, 1496, 3740, 5236, 7480, 8976, 11220}));
}

TEST(PageHeaders, OverlongProjectNameIsCutAndThePilesInstrumentPrintedUpperCase) {
    CVeltorDoc doc{DocumentRole::Private};
    doc.m_header.m_strSite = std::string(200, 'W');
    doc.m_header.m_strInstrument = "tkz-mw5";
    doc.m_printSetup.instrumentModel = "TKZ-MW7";
    const pages::HeaderTexts texts = pages::CollectHeaderTexts(doc);
    EXPECT_EQ(texts.instrument, "TKZ-MW5");
    EXPECT_EQ(doc.m_header.m_strInstrument, "tkz-mw5");  // the pile keeps its text

    RecordingPaintDevice device(1000, 1500, 96);
    QPainter painter(&device);
    const pages::PageSurface surface(painter, kOnePixelPerTwip, pages::kPrinter);
    pages::TubeMapSpec map;  // no tube map: the name may run to half the box
    // Drawn smaller first, the name of 200 letters is still cut at its cell.
    bool bad = false;
    const gdi::Rect page{0, 0, 900, -1400};
    pages::DrawPageHeader(surface, 0, 2, page, 0, texts, map, bad);
    painter.end();
    bool found = false;
    for (const RecordedCall& call : device.calls) {
        if (call.kind != RecordedCall::Kind::Text || !call.text.startsWith(QStringLiteral("工程")))
            continue;
        found = true;
        EXPECT_LT(call.text.size(), 205);
        EXPECT_LE(call.rect.right(), 900 * 0.5 + 1) << call.rect.right();
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(bad);
}

// A keyword file gives the diameter in metres; every built-in head prints
// it in the millimetres its caption names.
TEST(PageHeaders, PileDiameterOfAKeywordFileInMillimetresInEveryHead) {
    CVeltorDoc doc{DocumentRole::Private};
    CCrsHlFile file{std::string("p.CHT")};
    file.LoadText("PILED   m:    1.20\r\n");
    file.ReadHeaderPara(doc.m_header);
    const pages::HeaderTexts texts = pages::CollectHeaderTexts(doc);
    for (int mode : {0, 1, 2, 4}) {
        SCOPED_TRACE(mode);
        // A page of A4's size: the head's cells hold their texts whole.
        RecordingPaintDevice device(10000, 15000, 96);
        QPainter painter(&device);
        const pages::PageSurface surface(painter, kOnePixelPerTwip, pages::kPrinter);
        bool bad = false;
        pages::DrawPageHeader(surface, mode, 2, {0, 0, 9000, -14000}, 0, texts,
                              pages::TubeMapSpec{}, bad);
        painter.end();
        // A text reaches the device in runs of one font each.
        QString drawn;
        for (const RecordedCall& call : device.calls)
            if (call.kind == RecordedCall::Kind::Text) drawn += call.text;
        EXPECT_EQ(drawn.count(QStringLiteral("1200mm")), 1) << drawn.toStdString();
    }
}

TEST(PageHeaders, ContinuousPrintingPrintsLockedTextsAndTestedLength) {
    CVeltorDoc doc{DocumentRole::Private};
    doc.m_header.m_strSite = "滨江";
    doc.m_header.m_strUnit = "甲检测所";
    doc.m_header.m_fPileLent = 30.0f;
    doc.m_header.m_fTestedLength = 28.5f;
    doc.m_strPerson1 = "锁定工程";
    doc.m_strPerson2 = "锁定单位";
    struct Case {
        bool continuous, locked;
        std::string project, unit;
        float length;
    };
    for (const Case& c : {Case{false, true, "滨江", "甲检测所", 30.0f},
                          Case{true, false, "滨江", "甲检测所", 28.5f},
                          Case{true, true, "锁定工程", "锁定单位", 28.5f}}) {
        doc.m_bHeadLocked = c.locked;
        const pages::HeaderTexts t = pages::CollectHeaderTexts(doc, c.continuous);
        EXPECT_EQ(t.project, c.project);
        EXPECT_EQ(t.unit, c.unit);
        EXPECT_FLOAT_EQ(t.pileLength, c.length);
    }
    EXPECT_EQ(doc.m_header.m_strSite, "滨江");  // the pile keeps its own texts
}

TEST(PageHeaders, CustomHeadRowsColumnsAndValues) {
    PileHeaderRecord pile;
    pile.m_strSite = "滨江";
    pile.m_strInstrument = "tkz-mw-6";
    const std::vector<std::string> values =
        pages::CustomHeadValues(pile, {"工程名称", "仪器型号", "备注"}, {"x"}, "TKZ-MW5");
    EXPECT_EQ(values, (std::vector<std::string>{"滨江", "TKZ-MW6", ""}));
    EXPECT_EQ(pile.m_strInstrument, "tkz-mw-6");  // printed in upper case, kept as stored

    pages::CustomHead head;
    head.captions = {"a", "b", "c", "d", "e"};
    head.values = {"1", "2", "3", "4", "5"};
    head.layout = {{{1, 1, 0, 2}, {0, 0, 0, 0}, {1, 1, 1, 3}, {0, 0, 0, 0}}};
    EXPECT_EQ(pages::CustomHeadRows(head.layout), (std::vector<int>{2, 3}));

    RecordingPaintDevice device(2000, 1200, 96);
    QPainter painter(&device);
    const pages::PageSurface surface(painter, kOnePixelPerTwip, pages::kPrinter);
    pages::TubeMapSpec map;
    map.shown = true;
    map.shape = 0;
    map.tubes = 3;
    gdi::Rect box;
    const pages::CustomHeadProblems problems = pages::DrawCustomHead(
        surface, 2, {0, 0, 1800, -1000}, head, pages::HeaderTexts{}, map, box);
    painter.end();
    EXPECT_FALSE(problems.countsDiffer);
    EXPECT_FALSE(problems.badRow);
    EXPECT_EQ(box, (gdi::Rect{0, 0, 1800, -100}));
    // Column lines: the two-cell row at 7.5u/18, the three-cell row at 5u/18
    // and 10u/18, the map column at 15u/18; the row lines end at right - 3u/18.
    std::vector<std::pair<int, int>> columns;  // x, upper y of vertical lines
    bool rowLineToMap = false;
    for (const QLineF& line : device.lines()) {
        if (line.x1() == line.x2())
            columns.emplace_back(static_cast<int>(line.x1()),
                                 static_cast<int>(std::min(line.y1(), line.y2())));
        if (line.y1() == line.y2() && line.y1() == 50 && std::max(line.x1(), line.x2()) <= 1500)
            rowLineToMap = true;
    }
    const auto has = [&](int x, int y) {
        return std::find(columns.begin(), columns.end(), std::make_pair(x, y)) != columns.end();
    };
    EXPECT_TRUE(has(750, 0));
    EXPECT_TRUE(has(500, 50));
    EXPECT_TRUE(has(1000, 50));
    EXPECT_TRUE(has(1500, 0));
    EXPECT_TRUE(rowLineToMap);
    const std::vector<QString> texts = device.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("e:  5")), texts.end());

    head.values.pop_back();
    RecordingPaintDevice again(2000, 1200, 96);
    QPainter second(&again);
    const pages::PageSurface other(second, kOnePixelPerTwip, pages::kPrinter);
    EXPECT_TRUE(
        pages::DrawCustomHead(other, 2, {0, 0, 1800, -1000}, head, pages::HeaderTexts{}, map, box)
            .countsDiffer);
}

TEST(Statistics, HighwayFormats) {
    pages::SectionStatistics values;
    values.speed.maximum = 4.56789f;
    values.speed.mean = 4.2f;
    values.speed.cv = 0.0834f;
    values.amp.maximum = 4.56789f;
    const auto speed = pages::HighwayValueTexts(values, true);
    EXPECT_EQ(speed[0], "4.568");
    EXPECT_EQ(speed[2], "4.2000");
    EXPECT_EQ(speed[4], "0.0834");
    EXPECT_EQ(pages::HighwayValueTexts(values, false)[0], "4.57");
}

TEST(Statistics, DefectIntervalTexts) {
    EXPECT_EQ(pages::DefectIntervalText(12.5f, 13.25f, false), "12.50-13.25");
    EXPECT_EQ(pages::DefectIntervalText(12.5f, -1.0f, true), "12.50-");
    EXPECT_EQ(pages::DefectIntervalText(12.5f, -1.0f, false), "");
}

// Sound concrete at 4.2 km/s throughout, its amplitudes alike, and five
// points of section 1-2 without a wave (velocity and amplitude 0): with
// every point, every second or every third taken, the statistics are those
// of the measured points only.
TEST(Statistics, PointsWithoutWaveNeverCountWithOrWithoutDecimation) {
    testpile::PileSpec spec;
    spec.pileLength = 20.0f;
    auto pile = testpile::BuildPile(spec);
    for (int i : {6, 12, 18, 24, 30}) pile->sections[0].GetNode(i)->m_pWave.reset();
    CVeltorDoc doc{DocumentRole::Private};
    testpile::LoadIntoDocument(doc, *pile);
    CSamList& section = *doc.m_pSections[0];
    ASSERT_EQ(section.m_nFirstPoint % 6, 0);  // the silent points are sampled at every step
    for (int decimation : {0, 1, 2}) {
        SCOPED_TRACE(decimation);
        doc.m_printSetup.decimation = decimation;
        const pages::SectionStatistics st =
            pages::ComputeSectionStatistics(doc, WorkingSections(doc), 0, section, true);
        EXPECT_NEAR(st.speed.minimum, 4.2f, 0.05f);
        EXPECT_NEAR(st.speed.mean, 4.2f, 0.02f);
        EXPECT_NEAR(st.speed.critical, 4.2f, 0.1f);
        EXPECT_LT(st.amp.cv, 0.02f);
        EXPECT_GT(st.amp.minimum, st.amp.maximum - 3.0f);
    }
}

TEST(Statistics, TextsOfTheThreeTubePile) {
    CVeltorDoc doc{DocumentRole::Private};
    auto pile = printpiles::LoadThreeTube(doc);
    doc.m_printSetup.showMinimum = 0;
    doc.m_printSetup.defectColumn = 1;
    CSamList& section = *doc.m_pSections[0];
    section.m_fDefect[0] = 8.0f;
    section.m_fDefect[5] = 9.25f;
    section.m_fDefect[1] = 12.5f;
    const pages::StatisticsTexts t = pages::FillStatisticsTexts(doc, WorkingSections(doc), 0);
    EXPECT_EQ(t[0], (std::array<std::string, 4>{"平均值", "标准差", "临界值", "离差值"}));
    EXPECT_TRUE(std::regex_match(t[1][0], std::regex("\\d\\.\\d{3}"))) << t[1][0];
    EXPECT_TRUE(std::regex_match(t[1][3], std::regex("\\d+\\.\\d%"))) << t[1][3];
    EXPECT_TRUE(std::regex_match(t[2][0], std::regex("\\d+\\.\\d"))) << t[2][0];
    EXPECT_EQ(t[3][0], "8.00");
    EXPECT_EQ(t[4][0], "9.25");
    EXPECT_EQ(t[3][1], "12.50");
    EXPECT_EQ(t[4][1], "");

    doc.m_printSetup.showMinimum = 1;
    doc.m_printSetup.showDeviation = 0;
    const pages::StatisticsTexts m = pages::FillStatisticsTexts(doc, WorkingSections(doc), 0);
    EXPECT_EQ(m[0], (std::array<std::string, 4>{"平均值", "最小值", "临界值", "标准差"}));
    EXPECT_EQ(m[1][3], t[1][1]);  // the standard deviation moves to column 3
}

// At four or six sections a page (list indices 4 and 5) the defect row is
// set smaller on the printer and in picture files; Word pictures keep the
// table's font.
TEST(Statistics, DefectRowFontAtFourOrSixSections) {
    CVeltorDoc doc{DocumentRole::Private};
    auto pile = printpiles::LoadThreeTube(doc);
    doc.m_printSetup.defectColumn = 1;
    doc.m_pSections[0]->m_fDefect[0] = 8.0f;
    doc.m_pSections[0]->m_fDefect[5] = 9.25f;
    const gdi::TwipsMapper printer(600, 600);  // 130 twips = 54 device pixels
    struct Case {
        int kind, perPage;
        QString family;  // empty: the table's own font
        int pixels;      // character height; 0: a cell height, not checked
    };
    for (const Case& c : {Case{pages::kPictureFile, 3, {}, 0},
                          Case{pages::kPictureFile, 4, QStringLiteral("Arial"), 0},
                          Case{pages::kPrinter, 5, QStringLiteral("Times New Roman"), 54},
                          Case{pages::kPrinter, 2, {}, 0}, Case{pages::kWordPicture, 5, {}, 0}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", per page " << c.perPage);
        RecordingPaintDevice device(3000, 3000, 600);
        QPainter painter(&device);
        painter.setFont(gdi::Font(QStringLiteral("Courier"), -20));
        const pages::PageSurface surface(painter, printer, c.kind);
        pages::DrawStatisticsTable(painter, doc, WorkingSections(doc), 0, c.kind,
                                   {100, 100, 2000, 600},
                                   {pages::DefectRowFont(surface, c.perPage), std::nullopt});
        painter.end();
        const auto defect = std::find_if(device.calls.begin(), device.calls.end(), [](auto& call) {
            return call.text == QStringLiteral("8.00-9.25");
        });
        ASSERT_NE(defect, device.calls.end());
        EXPECT_EQ(defect->font.family(), c.family.isEmpty() ? QStringLiteral("Courier") : c.family);
        const int pixels = c.family.isEmpty() ? 20 : c.pixels;
        if (pixels > 0) {
            EXPECT_EQ(defect->font.pixelSize(), pixels);
        }
    }
}

// Print mode 2 with an oblique pair: no statistics block; sections 0 and
// 1 in columns 0 and 2 around the rays, and the highway closing part.
TEST(HighwayPage, ObliquePairColumnsAndLegendRow) {
    CVeltorDoc doc{DocumentRole::Private};
    auto pile = printpiles::LoadObliquePair(doc);
    doc.m_nPrintMode = 2;
    CPrintView view(doc);
    const pages::CurvePens pens{QPen(Qt::blue), QPen(Qt::red), QPen(Qt::green), QPen(Qt::black)};
    const gdi::Rect header{0, 0, 10000, -600};
    struct Drawn {
        pages::CurvePageResult result;
        std::vector<RecordedCall> calls;
    };
    const auto draw = [&](int perPage, bool highway) {
        pages::CurvePageSpec spec;
        spec.page = kPage;
        spec.sectionsPerPage = perPage;
        spec.obliquePair = true;
        RecordingPaintDevice device(10000, 16000, 1440);
        QPainter painter(&device);
        const pages::PageSurface surface(painter, kOnePixelPerTwip, pages::kPrinter);
        painter.setFont(surface.Font(-200));  // the page head's, which the body goes on with
        Drawn drawn;
        drawn.result = highway ? pages::DrawCurvePageHighway(surface, view, pens, spec, header)
                               : pages::DrawCurvePage(surface, view, pens, spec);
        painter.end();
        drawn.calls = device.calls;
        return drawn;
    };
    // W 10000, H -16000: U 320, X 100, W/18 555; three columns and their two
    // gaps share 18 W / 20: 2933.3 each.
    const Drawn page = draw(3, true);
    ASSERT_EQ(page.result.sections, (std::vector<int>{0, 1}));
    // The curves end on the 15 % line (-13600), or as far above it as the
    // lower axis' labels and the legend row need above the statistics.
    const int bottom = page.result.rays.bottom;
    EXPECT_GE(bottom, -13600);
    EXPECT_LT(bottom, -13300);
    EXPECT_EQ(page.result.rays, (gdi::Rect{3588, -3200, 6521, bottom}));
    const pages::CurveColumn& left = page.result.columns[0];
    EXPECT_EQ(left.curve, (gdi::Rect{555, -3200, 3488, bottom}));
    const pages::CurveColumn& right = page.result.columns[1];
    EXPECT_EQ(right.curve, (gdi::Rect{6621, -3200, 9555, bottom}));
    EXPECT_EQ(right.upperAxis, (gdi::Rect{6621, -2880, 9555, -3200}));
    EXPECT_EQ(right.lowerAxis, (gdi::Rect{6621, bottom, 9555, bottom - 320}));
    EXPECT_EQ(right.statistics, (gdi::Rect{6621, -14300, 9555, -15900}));
    EXPECT_EQ(right.info, (gdi::Rect{6621, -1700, 9555, -2780}));
    const auto hasText = [](const Drawn& d, const QString& text) {
        return std::any_of(d.calls.begin(), d.calls.end(),
                           [&](const RecordedCall& call) { return call.text == text; });
    };
    EXPECT_FALSE(hasText(page, QStringLiteral("内定")));
    EXPECT_FALSE(hasText(page, QStringLiteral("离差系数")));

    // The legend row stands under the labels of the lower value axes, in
    // both heads alike: the labels hang from the middle of the band under
    // the curves, 160 under their bottom.
    const Drawn standard = draw(3, false);
    ASSERT_FALSE(page.result.legend.empty());
    EXPECT_EQ(page.result.legend, standard.result.legend);
    EXPECT_EQ(page.result.legendRow, standard.result.legendRow);
    EXPECT_LT(page.result.legendRow, bottom - 160);
    // The unit of the first entry "声速km/s" (the velocity axis over the
    // curves carries one too) has its top at the row.
    const auto legendTop = [&](const Drawn& d) {
        const auto call = std::find_if(d.calls.begin(), d.calls.end(), [&](const RecordedCall& c) {
            return c.kind == RecordedCall::Kind::Text && c.text == QStringLiteral("km/s") &&
                   c.points[0].y() > 13600;
        });
        return call == d.calls.end() ? 0.0
                                     : call->points[0].y() - QFontMetricsF(call->font).ascent();
    };
    EXPECT_NEAR(legendTop(page), -page.result.legendRow, 1.0);
    EXPECT_NEAR(legendTop(standard), -page.result.legendRow, 1.0);

    // No sections per page chosen: laid out as one a page, no crash.
    const Drawn one = draw(0, true);
    EXPECT_EQ(one.result.rays, (gdi::Rect{9655, -3200, 18655, bottom}));
    EXPECT_EQ(one.result.sections, (std::vector<int>{0, 1}));
}

// The Word page picture (pixels, y downward) draws every text in the fonts
// of its own page units, never in the font its painter starts with: the
// depth axis and value axes in Times New Roman 90, print mode 2's plain page
// in the column font (45, 70 or 90 by the sections-per-page index).
TEST(WordCurvePicture, AxisTextsInThePagesFonts) {
    const pages::CurvePens pens{QPen(Qt::blue), QPen(Qt::red), QPen(Qt::green), QPen(Qt::black)};
    struct Case {
        bool obliquePair, highway;
        int perPage;  // the print settings' list index
        int height;   // Times New Roman cell height of the axis texts
    };
    for (const Case& c :
         {Case{false, false, 3, 90}, Case{false, false, 5, 90}, Case{false, true, 4, 70},
          Case{false, true, 5, 45}, Case{true, false, 3, 90}, Case{true, true, 5, 90}}) {
        SCOPED_TRACE(testing::Message() << "oblique " << c.obliquePair << ", mode 2 " << c.highway
                                        << ", per page " << c.perPage);
        CVeltorDoc doc{DocumentRole::Private};
        auto pile =
            c.obliquePair ? printpiles::LoadObliquePair(doc) : printpiles::LoadThreeTube(doc);
        doc.m_printSetup.sectionsPerPage = c.perPage;
        CPrintView view(doc);
        pages::CurvePageSpec spec;
        spec.page = {5, 5, 4005, 7005};
        spec.sectionsPerPage = c.perPage == 5 ? 6 : c.perPage;
        spec.kind = pages::kWordPicture;
        spec.obliquePair = c.obliquePair;
        spec.wordLayout = true;
        spec.highwayBlock = c.highway;
        RecordingPaintDevice device(4010, 7010, 96);
        QPainter painter(&device);
        painter.setFont(gdi::Font(QStringLiteral("Courier"), 12));
        const pages::PageSurface surface(painter, kOnePixelPerTwip, pages::kWordPicture);
        const int pixels = surface.Font(c.height).pixelSize();
        const pages::CurvePageResult result = pages::DrawCurvePage(surface, view, pens, spec);
        painter.end();
        ASSERT_FALSE(result.columns.empty());
        const gdi::Rect& first = result.columns[0].curve;
        int depthLabels = 0, units = 0;
        for (const RecordedCall& call : device.calls) {
            if (call.kind != RecordedCall::Kind::Text) continue;
            EXPECT_EQ(call.font.family().toStdString(), "Times New Roman")
                << call.text.toStdString();
            const QPointF at = call.points[0];
            const bool depthLabel =
                at.x() < first.left && at.y() > first.top && at.y() < first.bottom;
            const bool unit = call.text == QStringLiteral("km/s") && at.y() < first.top;
            if (!depthLabel && !unit) continue;
            ++(depthLabel ? depthLabels : units);
            EXPECT_EQ(call.font.pixelSize(), pixels) << call.text.toStdString();
        }
        EXPECT_GE(depthLabels, 2);
        EXPECT_GE(units, 1);
        if (c.obliquePair) continue;  // its statistics tables fill the picture's bottom
        // The legend row, the lowest line of text, starts at 98 % of the
        // height, under the labels of the lower value axes.
        const int legendRow = spec.page.top + (98 * (spec.page.bottom - spec.page.top)) / 100;
        const QFontMetrics legendFont(surface.Font(90));
        double lowest = 0, othersBottom = 0;
        for (const RecordedCall& call : device.calls)
            if (call.kind == RecordedCall::Kind::Text)
                lowest = std::max(lowest, call.points[0].y());
        EXPECT_EQ(lowest, legendRow + legendFont.ascent());
        for (const RecordedCall& call : device.calls)
            if (call.kind == RecordedCall::Kind::Text && call.points[0].y() < lowest)
                othersBottom =
                    std::max(othersBottom, call.points[0].y() + QFontMetrics(call.font).descent());
        EXPECT_LE(othersBottom, legendRow);
    }
}

// Beside a printed curve panel a defect whose end lies at the pile top (0 m)
// gets its closing mark and a bar up to the top; a start still waiting for
// its end (-1) gets its mark alone.
TEST(CurveColumns, AnEndAtThePileTopGetsItsBarAStartWithoutEndNone) {
    CSamList section;
    section.m_fDefect[0] = 4.0f;
    section.m_fDefect[5] = 0.0f;
    section.m_fDefect[1] = 12.0f;  // its end stays -1
    RecordingPaintDevice device(100, 500, 96);
    QPainter painter(&device);
    const pages::PageSurface surface(painter, kOnePixelPerTwip, pages::kPrinter);
    int counterA = 0;
    pages::DrawDefectBrackets(surface, section, 20.0f, {0, 0, 20, -400}, counterA, 0, 0);
    painter.end();
    std::vector<QRectF> bars;
    int marks = 0;
    for (const RecordedCall& call : device.calls) {
        if (call.kind == RecordedCall::Kind::Rect && call.brush == QColor(Qt::black))
            bars.push_back(call.rect);
        if (call.kind == RecordedCall::Kind::Text) ++marks;
    }
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0].top(), 0.0, 1.0);      // the pile top
    EXPECT_NEAR(bars[0].bottom(), 80.0, 1.0);  // 4 m of 20 m over 400 units
    EXPECT_EQ(marks, 2);                       // the two closing marks, no opening one
}

TEST(SectionInfo, TextsOfTheBlock) {
    CVeltorDoc doc{DocumentRole::Private};
    CSamList section;
    section.m_nTube1 = 0;
    section.m_nTube2 = 2;
    section.m_fSpacing = 0.85f;
    section.m_fZeroTime = 12.34f;  // the system delay t0
    section.m_fDelay = 143.0f;     // the sampling window's delay, not printed
    doc.m_printSetup.tubeSymbols = 1;
    pages::SectionInfoTexts t = pages::CollectSectionInfoTexts(doc, section, 0, "");
    EXPECT_EQ(t.title, QStringLiteral("剖面：A ― C"));
    EXPECT_EQ(t.span, QStringLiteral("跨距：850mm"));
    EXPECT_EQ(t.delay, QStringLiteral("系统延迟时间：12.3us"));
    doc.m_printSetup.systemDelay = 1;
    CPrintView view(doc);
    EXPECT_EQ(view.WordSectionInfo(section, 0, false).back(), "系统延迟时间:12.3us");
    EXPECT_EQ(t.psd, QStringLiteral("PSDMax："));  // no point, no PSD
    doc.m_printSetup.tubeSymbols = 0;
    EXPECT_EQ(pages::CollectSectionInfoTexts(doc, section, 0, "").title,
              QStringLiteral("剖面：1 ― 3"));
    doc.m_header.m_strModel = "TKZ-MWCT";
    doc.m_header.m_strSecAlias[0][1] = "1-2X";
    EXPECT_EQ(pages::CollectSectionInfoTexts(doc, section, 1, "x").title,
              QStringLiteral("剖面：1-2X"));
}

// The texts of a printed information block end left of its tube map: the
// block's widths are made for Times New Roman, so the face standing in for
// it must have the same widths (a wider one runs the PSD text into the map).
TEST(SectionInfo, TextsEndLeftOfTheTubeMap) {
    const pages::CurvePens pens{QPen(Qt::blue), QPen(Qt::red), QPen(Qt::green), QPen(Qt::black)};
    for (const bool obliquePair : {false, true}) {
        SCOPED_TRACE(obliquePair ? "oblique pair, print mode 2" : "three tubes, print mode 0");
        CVeltorDoc doc{DocumentRole::Private};
        auto pile = obliquePair ? printpiles::LoadObliquePair(doc) : printpiles::LoadThreeTube(doc);
        PrintSettings& setup = doc.m_printSetup;
        setup.sectionsPerPage = 3;
        setup.tubeMap = setup.psdMaximum = setup.systemDelay = 1;
        doc.m_nPrintMode = obliquePair ? 2 : 0;
        CPrintView view(doc);
        pages::CurvePageSpec spec;
        spec.page = kPage;
        spec.sectionsPerPage = 3;
        spec.obliquePair = obliquePair;
        RecordingPaintDevice device(10000, 16000, 1440);
        QPainter painter(&device);
        const pages::PageSurface surface(painter, kOnePixelPerTwip, pages::kPrinter);
        const pages::CurvePageResult result =
            obliquePair
                ? pages::DrawCurvePageHighway(surface, view, pens, spec, {0, 0, 10000, -600})
                : pages::DrawCurvePage(surface, view, pens, spec);
        painter.end();
        ASSERT_EQ(result.columns.size(), obliquePair ? 2u : 3u);
        for (const pages::CurveColumn& column : result.columns) {
            const gdi::Rect block = surface.Device(column.info);
            const int mapLeft = block.left + (17 * (block.right - block.left)) / 24;
            int texts = 0;
            for (const RecordedCall& call : device.calls) {
                const QPointF at = call.points.empty() ? QPointF() : call.points[0];
                if (call.kind != RecordedCall::Kind::Text || at.x() < block.left ||
                    at.x() >= mapLeft || at.y() < block.top || at.y() > block.bottom)
                    continue;
                ++texts;
                const int end =
                    static_cast<int>(at.x()) + QFontMetrics(call.font).horizontalAdvance(call.text);
                EXPECT_LE(end, mapLeft) << call.text.toStdString();
            }
            EXPECT_GE(texts, 4);
        }
    }
}

TEST(TubeMapPicture, OneBitBmpReadByAnIndependentReader) {
    QTemporaryDir folder;
    CVeltorDoc doc{DocumentRole::Private};
    auto pile = printpiles::LoadThreeTube(doc);
    doc.m_printSetup.tubeMap = 0;
    doc.m_printSetup.pictureFormat = 0;  // BMP
    pages::TubeMapSpec map;
    map.tubes = 3;
    const std::filesystem::path none =
        pages::SaveTubeMapPicture(doc, 1, doc.m_pSections[0].get(), 0, false, 1, false, map, QPen(),
                                  folder.path().toStdString());
    EXPECT_TRUE(none.empty());
    const std::filesystem::path path =
        pages::SaveTubeMapPicture(doc, 1, doc.m_pSections[0].get(), 0, true, 1, false, map, QPen(),
                                  folder.path().toStdString());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.filename(), "pile40.bmp");
    EXPECT_EQ(std::filesystem::file_size(path), 62u + 252u * 500u);
    EXPECT_EQ(RunTool("identify -format '%w %h %z' '" + path.string() + "'"), "2000 500 1");

    // EMF pictures: the same name ending in "emf", a whole metafile (its
    // header's byte count is the file's size), an earlier one replaced.
    doc.m_printSetup.pictureFormat = 1;
    for (int run = 0; run < 2; ++run) {
        const std::filesystem::path emf = pages::SaveTubeMapPicture(
            doc, 0, nullptr, -1, true, 1, false, map, QPen(), folder.path().toStdString());
        ASSERT_EQ(emf.filename(), "pile3-1.emf");
        EXPECT_TRUE(CEmfFile::IsEnhancedMetafile(emf.string()));
        std::ifstream in(emf, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GE(bytes.size(), 52u);
        uint32_t declared = 0;
        std::memcpy(&declared, bytes.data() + 48, 4);
        EXPECT_EQ(declared, bytes.size());
    }
    EXPECT_EQ(pages::TubeMapPictureSize(0, 3), QSize(1000, 670));
    EXPECT_EQ(pages::TubeMapPictureSize(1, 6), QSize(1000, 1500));
}

TEST(HeadPreparation, RefusesModesWithoutAHead) {
    CVeltorDoc doc{DocumentRole::Private};
    RecordingPort port;
    doc.SetPort(port);
    CPrintView view(doc);
    doc.m_nPrintMode = 2;
    EXPECT_TRUE(view.PrepareHeadForOutput());
    EXPECT_EQ(view.m_nPrintMode, 2);

    doc.m_nPrintMode = 5;
    doc.m_editCaptions.clear();
    doc.m_editValues.clear();
    EXPECT_FALSE(view.PrepareHeadForOutput());
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], msg::kHeadModeWithoutHead);
    EXPECT_EQ(doc.m_nPrintMode, 5);

    doc.m_savedHeads.resize(1);
    doc.m_nPrintMode = 8;
    EXPECT_FALSE(view.PrepareHeadForOutput());
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[1], msg::kPrintModeInvalid);
    EXPECT_EQ(doc.m_nPrintMode, 0);

    // The edited head: ticked cells k = 3 * row + cell become the active head.
    doc.m_nPrintMode = 5;
    doc.m_editCaptions = {"工程名称", "桩号", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    doc.m_editValues.assign(12, "v");
    doc.m_editLayout = {{{1, 0, 1, 3}, {0, 0, 0, 0}, {0, 1, 0, 3}, {0, 0, 0, 0}}};
    EXPECT_TRUE(view.PrepareHeadForOutput());
    EXPECT_EQ(doc.m_headCaptions, (std::vector<std::string>{"工程名称", "c", "h"}));
    EXPECT_EQ(doc.m_headLayout, doc.m_editLayout);
}

class CurvePagePdf : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        doc.SetPort(port);
    }
    void PrepareView(int mode) {
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = 1;
        settings.printPointTable = settings.printDataTable = settings.printWaveTrain = 0;
        settings.printGreyScale = 0;
        doc.m_nPrintMode = mode;
        doc.m_header.m_strSite = "滨江大桥";
        doc.m_header.m_strUnit = "检测中心";
        view = std::make_unique<CPrintView>(doc);
    }
    QString Print(const QString& name) {
        const QString path = folder.filePath(name);
        pdfread::PrintToPdf(*view, path);
        return path;
    }

    QTemporaryDir folder;
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CPrintView> view;
};

TEST_F(CurvePagePdf, ThreeTubePileInModesZeroTwoAndThree) {
    pile = printpiles::LoadThreeTube(doc);
    doc.m_printSetup.sectionsPerPage = 2;
    struct Case {
        int mode;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {0, {"工程名称：滨江大桥", "检测：检测中心", "桩号：", "规范：", "声速km/s", "声幅临界"}},
        {2, {"基桩名称", "滨江大桥", "设计桩径", "测试日期", "内定", "离差系数", "1-2："}},
        {3, {"工程名称：滨江大桥", "检测单位：检测中心", "试验：", "复核："}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PrepareView(c.mode);
        const QString path = Print(QStringLiteral("mode%1.pdf").arg(c.mode));
        const int total = TotalPages(view->m_pages, doc.m_printSetup);
        EXPECT_EQ(total, 2);  // three sections, two per page
        EXPECT_EQ(PdfPages(path), total);
        const std::string text = PdfText(path);
        for (const std::string& caption : c.captions)
            EXPECT_NE(text.find(caption), std::string::npos) << caption << "\n" << text;
        // The statistics the core computes for every section, in the
        // standard table or, in mode 2, in the highway block.
        for (int j = 0; j < 3; ++j) {
            std::vector<std::string> values;
            if (c.mode == 2) {
                const pages::SectionStatistics st = pages::ComputeSectionStatistics(
                    doc, WorkingSections(doc), j, *doc.m_pSections[static_cast<size_t>(j)], true);
                const auto speed = pages::HighwayValueTexts(st, true);
                values = {speed[0], speed[2], speed[5]};
            } else {
                const pages::StatisticsTexts t =
                    pages::FillStatisticsTexts(doc, WorkingSections(doc), j);
                values = {t[1][0], t[1][3], t[2][0]};
            }
            for (const std::string& value : values)
                EXPECT_NE(text.find(value), std::string::npos) << j << " " << value;
        }
    }
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(CurvePagePdf, CtAndObliquePairPiles) {
    pile = printpiles::LoadCtPile(doc);
    doc.m_header.m_nCtDisplayMode = 1;
    doc.m_printSetup.sectionsPerPage = 3;
    PrepareView(0);
    const QString ct = Print(QStringLiteral("ct.pdf"));
    const int ctPages = TotalPages(view->m_pages, doc.m_printSetup);
    EXPECT_GE(ctPages, 2);
    EXPECT_EQ(PdfPages(ct), ctPages);
    EXPECT_NE(PdfText(ct).find("剖面："), std::string::npos);

    // Print mode 2: the statistics block names the pairs above their plots.
    PrepareView(2);
    const QString highway = Print(QStringLiteral("ct-highway.pdf"));
    EXPECT_EQ(PdfPages(highway), TotalPages(view->m_pages, doc.m_printSetup));
    const std::string highwayText = PdfText(highway);
    for (const char* caption : {"基桩名称", "内定", "离差系数", "最大值"})
        EXPECT_NE(highwayText.find(caption), std::string::npos) << caption;
    EXPECT_EQ(highwayText.find("剖面："), std::string::npos);

    CVeltorDoc pair{DocumentRole::Private};
    pair.SetPort(port);
    auto pairPile = printpiles::LoadObliquePair(pair);
    pair.m_printSetup.sectionsPerPage = 3;
    pair.m_nPrintMode = 3;
    CPrintView pairView(pair);
    const QString path = folder.filePath(QStringLiteral("pair.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    pairView.PrintDocument(printer);
    EXPECT_EQ(PdfPages(path), TotalPages(pairView.m_pages, pair.m_printSetup));
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("试验："), std::string::npos);
    EXPECT_NE(text.find("声速临界"), std::string::npos);

    // Print mode 2: the pair keeps its statistics tables, no block.
    pair.m_nPrintMode = 2;
    CPrintView highwayPair(pair);
    const QString pairHighway = folder.filePath(QStringLiteral("pair-highway.pdf"));
    pdfread::PrintToPdf(highwayPair, pairHighway);
    EXPECT_EQ(PdfPages(pairHighway), TotalPages(highwayPair.m_pages, pair.m_printSetup));
    const std::string pairText = PdfText(pairHighway);
    for (const char* caption : {"基桩名称", "声速临界", "声速km/s"})
        EXPECT_NE(pairText.find(caption), std::string::npos) << caption << "\n" << pairText;
    EXPECT_EQ(pairText.find("离差系数"), std::string::npos);
}

TEST_F(CurvePagePdf, PicturesOfPrintedCurvePages) {
    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    pile = printpiles::LoadThreeTube(doc);
    doc.m_printSetup.sectionsPerPage = 3;
    for (const int mode : {0, 3}) {
        PrepareView(mode);
        const QString path = Print(QStringLiteral("shot%1.pdf").arg(mode));
        const std::string out = QDir(shots)
                                    .filePath(QStringLiteral("printed-curve-page-mode%1").arg(mode))
                                    .toStdString();
        RunTool("pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + path.toStdString() + "' '" + out +
                "'");
        EXPECT_TRUE(QFile::exists(QString::fromStdString(out + ".png")));
    }
    // The oblique pair in print mode 2.
    CVeltorDoc pairDoc{DocumentRole::Private};
    pairDoc.SetPort(port);
    auto pair = printpiles::LoadObliquePair(pairDoc);
    pairDoc.m_printSetup.sectionsPerPage = 3;
    pairDoc.m_nPrintMode = 2;
    pairDoc.m_header.m_strSite = "滨江大桥";
    CPrintView pairView(pairDoc);
    const QString path = folder.filePath(QStringLiteral("shot-oblique.pdf"));
    pdfread::PrintToPdf(pairView, path);
    const std::string out =
        QDir(shots).filePath(QStringLiteral("printed-highway-oblique-page")).toStdString();
    RunTool("pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + path.toStdString() + "' '" + out +
            "'");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(out + ".png")));
}

}  // namespace
