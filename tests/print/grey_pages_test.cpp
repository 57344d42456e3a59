// Grey-scale pages as drawn: neighbouring grey bands meet on one edge, so
// that no white row between them reads as a thin anomaly, in the picture
// report, the Word picture report and on the printer, for piles of three
// and five tubes and one measured at two depth steps.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "page_layout.h"
#include "pages/grey_scale_page.h"
#include "print/page_picture.h"
#include "print/pagination.h"
#include "print_piles.h"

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
