// Grey-scale pages as drawn: neighbouring grey bands meet on one edge, so
// that no white row between them reads as a thin anomaly, in the picture
// report, the Word picture report and on the printer, for piles of three
// and five tubes and one measured at two depth steps; the printed page's
// texts read back from its PDF over their columns and depths.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <map>

#include "page_layout.h"
#include "pages/grey_scale_page.h"
#include "pdf_read_back.h"
#include "print/page_picture.h"
#include "print/pagination.h"
#include "print_piles.h"
#include "support/docx_readback.h"

namespace {

bool IsGreyCell(QRgb pixel) {
    const int r = qRed(pixel);
    return r == qGreen(pixel) && r == qBlue(pixel) && r > 0 && r < 255;
}

// The white rows inside the grey columns of a page: a column is a run of
// x where grey cells fill more than a third of the page's height (text and
// frames are black); within it, every row between its first and last grey
// cell whose middle half is white throughout counts. `columns` gets the
// number of columns found.
int WhiteRowsBetweenBands(const QImage& page, int& columns) {
    const QImage image = page.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    std::vector<int> greyInColumn(static_cast<size_t>(width), 0);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) greyInColumn[static_cast<size_t>(x)] += IsGreyCell(line[x]);
    }
    int white = 0;
    columns = 0;
    for (int x = 0; x < width;) {
        if (greyInColumn[static_cast<size_t>(x)] * 3 <= height) {
            ++x;
            continue;
        }
        const int left = x;
        while (x < width && greyInColumn[static_cast<size_t>(x)] * 3 > height) ++x;
        const int from = left + (x - left) / 4, to = x - (x - left) / 4;
        ++columns;
        int first = -1, last = -1;
        for (int y = 0; y < height; ++y)
            if (IsGreyCell(image.pixel((from + to) / 2, y))) (first < 0 ? first : last) = y;
        for (int y = first; y <= last; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            bool allWhite = true;
            for (int i = from; i < to && allWhite; ++i) allWhite = line[i] == qRgb(255, 255, 255);
            white += allWhite;
        }
    }
    return white;
}

// A pile whose grey pages the test draws, with the sections a page that
// make its columns narrow or wide.
struct GreyPile {
    const char* name;
    testpile::PileSpec spec;
    int sectionsPerPage;  // list index
};

testpile::PileSpec TubesSpec(int tubes) {
    testpile::PileSpec spec = testpile::ZonedPileSpec(20.0f, 0.02f);
    spec.tubeCount = tubes;
    spec.samples = 512;
    return spec;
}

testpile::PileSpec MixedStepSpec() {
    testpile::PileSpec spec = TubesSpec(3);
    spec.pileLength = 40.0f;
    spec.topDepth = 0.0f;
    spec.pairDepthStep = {0.2f, 0.1f, 0.25f};
    return spec;
}

std::vector<GreyPile> GreyPiles() {
    return {{"three tubes", TubesSpec(3), 2},
            {"five tubes", TubesSpec(5), 5},
            {"three tubes measured at 0.2, 0.1 and 0.25 m", MixedStepSpec(), 2}};
}

// The first grey-scale page of `doc` drawn as output kind `kind`: a page
// picture of `pictureRect`, or (kind 2) a printed A4 page at 300 dpi.
QImage GreyPage(CVeltorDoc& doc, int kind, const gdi::Rect& pictureRect) {
    CPrintView view(doc);
    view.m_rcPage = kind == 2 ? pagelayout::kA4Page : pictureRect;
    view.CalcPages(kind);
    view.m_pages.greyPages = view.m_pages.wavePages;
    const int page = pagelayout::FirstPageOf(view, PageGroup::GreyScale, doc.m_printSetup);
    EXPECT_GE(page, 0);
    if (kind != 2) {
        QImage image(PagePictureSize(view.m_rcPage), QImage::Format_RGB32);
        view.RenderPrintPage(image, page, kind);
        return image;
    }
    constexpr int kDpi = 300;
    QImage image(11906 * kDpi / 1440, 16838 * kDpi / 1440, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.m_mapper = gdi::TwipsMapper(kDpi, kDpi);
    view.m_nPageIndex = page;
    view.OnPrint(painter);
    return image;
}

}  // namespace

TEST(GreyBands, NeighboursShareOneEdge) {
    struct Case {
        const char* name;
        pages::ColumnTraces placed;
        std::vector<pages::BandRows> rows;
    };
    const Case cases[] = {
        // A pitch of 7.3 units: each band 7 or 8 rows, none left between.
        {"y down",
         {{{0, 100.0f}, {1, 107.3f}, {2, 114.6f}, {3, 121.9f}}, 7.3f, 7.3f},
         {{96, 104}, {104, 111}, {111, 118}, {118, 126}}},
        // Traces 1.25 pitches apart (a coarser section than the nominal
        // step) still meet half way.
        {"coarser",
         {{{0, 0.0f}, {1, 12.5f}, {2, 25.0f}}, 10.0f, 12.5f},
         {{-5, 6}, {6, 19}, {19, 30}}},
        // A skipped depth: the bands beside it keep half a pitch.
        {"skipped depth",
         {{{0, 0.0f}, {1, 10.0f}, {2, 40.0f}, {3, 50.0f}}, 10.0f, 10.0f},
         {{-5, 5}, {5, 15}, {35, 45}, {45, 55}}},
        // A y-up page: the same rows, each band excluding its deeper
        // neighbour's edge.
        {"y up",
         {{{0, -100.0f}, {1, -107.3f}, {2, -114.6f}}, -7.3f, 7.3f},
         {{-103, -95}, {-110, -103}, {-117, -110}}},
        {"one trace", {{{0, 20.0f}}, 6.0f, 6.0f}, {{17, 23}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<pages::BandRows> rows = pages::GreyBandRows(c.placed);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].first, c.rows[k].first) << k;
            EXPECT_EQ(rows[k].end, c.rows[k].end) << k;
        }
    }
}

TEST(GreyPages, NoWhiteRowBetweenBandsOnAnyOutput) {
    struct Output {
        const char* name;
        int kind;
        gdi::Rect picture;
    };
    const Output outputs[] = {{"picture report", 0, {5, 5, 805, 1405}},
                              {"Word picture report", 1, {5, 5, 4005, 7005}},
                              {"printer", 2, {}}};
    for (const GreyPile& pile : GreyPiles()) {
        CVeltorDoc doc{DocumentRole::Private};
        const auto built = testpile::BuildPile(pile.spec);
        testpile::LoadIntoDocument(doc, *built);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printWaveTrain = settings.printDataTable = 0;
        settings.printPointTable = 0;
        settings.printGreyScale = 1;
        settings.sectionsPerPage = pile.sectionsPerPage;
        for (const Output& output : outputs) {
            SCOPED_TRACE(testing::Message() << pile.name << ", " << output.name);
            int columns = 0;
            EXPECT_EQ(WhiteRowsBetweenBands(GreyPage(doc, output.kind, output.picture), columns),
                      0);
            EXPECT_GE(columns, 2);
        }
    }
}

namespace {

// The x extents (points) of the grey columns of a page rendered at 72 dpi
// without smoothing: runs of x where the row at `y` is grey, at least 20
// points wide.
std::vector<std::pair<int, int>> GreyColumnsAt(const QImage& page, int y) {
    std::vector<std::pair<int, int>> columns;
    for (int x = 0; x < page.width();) {
        if (!IsGreyCell(page.pixel(x, y))) {
            ++x;
            continue;
        }
        const int left = x;
        while (x < page.width() && IsGreyCell(page.pixel(x, y))) ++x;
        if (x - left >= 20) columns.emplace_back(left, x);
    }
    return columns;
}

// The first and the last row (points) of the grey bands at x.
std::pair<int, int> GreyRowsAt(const QImage& page, int x) {
    int first = -1, last = -1;
    for (int y = 0; y < page.height(); ++y)
        if (IsGreyCell(page.pixel(x, y))) (first < 0 ? first : last) = y;
    return {first, last};
}

}  // namespace

// The printed grey-scale page's captions, time axes and depth axis are texts
// of the page, not pixels of its stretched image: pdftotext reads them, each
// caption and time axis over its own column, the time labels at their times
// and the depth labels at the depths of the bands beside them.
TEST(GreyPages, PrintedTextsReadOverTheirColumnsAndDepths) {
    CVeltorDoc doc{DocumentRole::Private};
    const auto pile = printpiles::LoadThreeTube(doc);
    PrintSettings& settings = doc.m_printSetup;
    settings.printCurves = settings.printWaveTrain = settings.printDataTable = 0;
    settings.printPointTable = 0;
    settings.printGreyScale = 1;
    settings.sectionsPerPage = 3;
    CPrintView view(doc);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("grey.pdf"));
    pdfread::PrintToPdf(view, pdf);
    const std::string png = folder.filePath(QStringLiteral("grey")).toStdString();
    pdfread::RunTool("pdftoppm -png -r 72 -aa no -aaVector no -f 1 -l 1 -singlefile '" +
                     pdf.toStdString() + "' '" + png + "'");
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());

    const std::vector<std::pair<int, int>> columns = GreyColumnsAt(page, page.height() / 2);
    ASSERT_EQ(columns.size(), 3u);
    // The bands' top and bottom rows, left of the arrivals.
    const auto [top, bottom] =
        GreyRowsAt(page, columns[0].first + (columns[0].second - columns[0].first) / 8);
    ASSERT_GT(bottom, top);

    std::map<std::string, std::vector<testdocx::PdfWord>> words;
    for (const testdocx::PdfWord& word : testdocx::pdfWords(pdf.toStdString(), 1))
        words[word.text].push_back(word);
    std::string all;
    for (const auto& [text, found] : words) all += text + " ";
    // Left to right.
    for (auto& [text, found] : words) std::ranges::sort(found, {}, &testdocx::PdfWord::left);
    const auto centre = [](const testdocx::PdfWord& word) { return (word.left + word.right) / 2; };
    constexpr double kSlack = 1.5;  // points: a pixel of the image and rounding

    // The captions "1 ― 2", "1 ― 3", "2 ― 3" over their columns, clear above
    // their time axes.
    const std::array<std::pair<const char*, const char*>, 3> pairs{
        {{"1", "2"}, {"1", "3"}, {"2", "3"}}};
    ASSERT_EQ(words["―"].size(), 3u) << all;
    for (size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const testdocx::PdfWord& dash = words["―"][j];
        const auto beside = [&](const char* text, bool left) {
            return std::ranges::any_of(words[text], [&](const testdocx::PdfWord& word) {
                return std::abs(word.top - dash.top) < 1 &&
                       (left ? dash.left - word.right : word.left - dash.right) < 8 &&
                       (left ? dash.left - word.right : word.left - dash.right) > -1;
            });
        };
        EXPECT_TRUE(beside(pairs[j].first, true) && beside(pairs[j].second, false)) << all;
        EXPECT_GT(centre(dash), columns[j].first);
        EXPECT_LT(centre(dash), columns[j].second);
        EXPECT_LT(dash.bottom, top);
    }

    // Each column's time axis: 100, 200, 300 at their times on the column's
    // width (the section's delay on its left edge, the last sample on its
    // right), each figure centred on its tick, "us" at its right end, all
    // above the bands and under the caption.
    for (const char* text : {"100", "200", "300", "us"}) ASSERT_EQ(words[text].size(), 3u) << all;
    const double timeLabelsBottom = words["200"][0].bottom;
    for (size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const CSamList& section = *doc.m_pSections[j];
        const double span = section.m_nSamples * section.m_fSampleInterval;
        const double left = columns[j].first, width = columns[j].second - columns[j].first;
        for (const int time : {100, 200, 300}) {
            const testdocx::PdfWord& label = words[std::to_string(time)][j];
            const double tick = left + (time - section.m_fDelay) / span * width;
            EXPECT_NEAR(centre(label), tick, kSlack) << time;
            EXPECT_NEAR(label.bottom, timeLabelsBottom, 0.5);
        }
        EXPECT_GT(words["us"][j].left, words["300"][j].right);
        EXPECT_LE(words["us"][j].right, columns[j].second + kSlack);
        EXPECT_LT(timeLabelsBottom, top);
        const testdocx::PdfWord& dash = words["―"][j];
        EXPECT_GT(words["100"][j].top, (dash.top + dash.bottom) / 2);
    }

    // The depth labels beside the first column, each centred on its depth,
    // of one figure or two. The pile's first wave is at 0.2 m and its last
    // at 20 m: their bands reach half a step (0.1 m) past them.
    for (const char* text : {"0", "5", "10", "15", "20"}) ASSERT_FALSE(words[text].empty()) << all;
    const auto depthLabel = [&](const char* text) { return words[text].front(); };
    for (const char* text : {"0", "5", "10", "15", "20"})
        EXPECT_LT(depthLabel(text).right, columns[0].first) << text;
    const auto middle = [](const testdocx::PdfWord& word) { return (word.top + word.bottom) / 2; };
    const double perMetre = (middle(depthLabel("20")) - middle(depthLabel("0"))) / 20;
    for (const int depth : {5, 10, 15})
        EXPECT_NEAR(middle(depthLabel(std::to_string(depth).c_str())),
                    middle(depthLabel("0")) + depth * perMetre, 0.5)
            << depth;
    EXPECT_NEAR(top, middle(depthLabel("20")) - 19.9 * perMetre, 2 * kSlack);
    EXPECT_NEAR(bottom - 0.1 * perMetre, middle(depthLabel("20")), 2 * kSlack);
}

namespace {

// The depth labels beside the first column of the only page of `group`,
// printed to PDF: each figure's word box by its text.
std::map<std::string, testdocx::PdfWord> PrintedDepthLabels(CVeltorDoc& doc, PageGroup group,
                                                            const QString& pdf) {
    PrintSettings& settings = doc.m_printSetup;
    settings.printCurves = settings.printDataTable = settings.printPointTable = 0;
    settings.printWaveTrain = group == PageGroup::WaveTrain;
    settings.printGreyScale = group == PageGroup::GreyScale;
    CPrintView view(doc);
    pdfread::PrintToPdf(view, pdf);
    std::map<std::string, testdocx::PdfWord> labels;
    for (const testdocx::PdfWord& word : testdocx::pdfWords(pdf.toStdString(), 1)) {
        const bool figures = !word.text.empty() && std::ranges::all_of(word.text, [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
        // Under the page head, left of the first column, where no time label stands.
        if (figures && word.top > 160 && word.right < 90 && !labels.contains(word.text))
            labels[word.text] = word;
    }
    return labels;
}

}  // namespace

// The grey-scale page reads its depths at the heights the wave-train page of
// the same sections gives them (its axis was 1.5 % longer, 20 m standing
// 8.6 points lower), with and without the bottom-depth label's room, and
// every label, of one figure or two, is centred on its depth: the labels
// stand evenly, 5 m apart.
TEST(GreyPages, DepthsStandAtTheWaveTrainPagesHeights) {
    CVeltorDoc doc{DocumentRole::Private};
    const auto pile = printpiles::LoadThreeTube(doc);
    doc.m_printSetup.sectionsPerPage = 3;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto middle = [](const testdocx::PdfWord& word) { return (word.top + word.bottom) / 2; };
    for (const int bottomDepth : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "bottom depth " << bottomDepth);
        doc.m_printSetup.bottomDepth = bottomDepth;
        const auto wave = PrintedDepthLabels(doc, PageGroup::WaveTrain,
                                             folder.filePath(QStringLiteral("wave.pdf")));
        const auto grey = PrintedDepthLabels(doc, PageGroup::GreyScale,
                                             folder.filePath(QStringLiteral("grey.pdf")));
        for (const char* text : {"0", "5", "10", "15", "20"}) {
            SCOPED_TRACE(text);
            ASSERT_TRUE(wave.contains(text) && grey.contains(text));
            EXPECT_NEAR(middle(grey.at(text)), middle(wave.at(text)), 0.25);
        }
        const double step = (middle(wave.at("20")) - middle(wave.at("0"))) / 4;
        for (const char* text : {"5", "10", "15"})
            EXPECT_NEAR(middle(wave.at(text)) - middle(wave.at("0")),
                        step * std::stoi(text) / 5, 0.25)
                << text;
    }
}
