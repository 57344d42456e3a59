// The page pictures of the editable Word report: every page, drawn on one
// of the report's shared surfaces (taller and shorter pages in turn), the
// wave-train, grey-scale and point-table pages on worker threads beside the
// curve and data-table pages the view draws, and encoded beside the drawing
// of the next pages, decodes to the same pixels (colour or black and white)
// as the page drawn alone on a surface of its own and encoded at once, in
// page order.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <map>
#include <set>

#include "office/word_page_report.h"
#include "office/word_report.h"
#include "platform/docx_document.h"
#include "platform/picture_file.h"
#include "print/page_picture.h"
#include "print/print_view.h"
#include "print/word_page_pictures.h"
#include "print_piles.h"
#include "support/recording_port.h"

namespace {

constexpr int kPagePictureWidth = 4010;

QImage Decoded(const std::string& png) {
    return QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                            static_cast<int>(png.size()), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

// A pile open in a document of its own, its print settings at hand.
class WordReportPictures : public testing::Test {
protected:
    enum class Kind { ThreeTube, ObliquePair };
    void Open(Kind kind = Kind::ThreeTube) {
        pile = kind == Kind::ThreeTube ? printpiles::LoadThreeTube(doc)
                                       : printpiles::LoadObliquePair(doc);
        doc.SetPort(port);
    }

    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    PrintSettings& settings = doc.m_printSetup;
};

TEST_F(WordReportPictures, SharedSurfaceGivesEachPageItsOwnPixels) {
    Open();
    settings.printCurves = settings.printGreyScale = settings.printWaveTrain = 1;
    settings.printDataTable = settings.printPointTable = 1;
    settings.sectionsPerPage = 2;
    settings.tubeMap = 0;
    settings.pictureFormat = 0;  // raster pages, read back pixel by pixel
    CPrintView view(doc);

    const auto report = view.WriteWordEditableReport(false);
    ASSERT_NE(report, nullptr);
    std::vector<QImage> inReport;
    for (const docx::MediaPart& part : report->document.media)
        if (QImage image = Decoded(docx::mediaBytes(part)); image.width() == kPagePictureWidth)
            inReport.push_back(image);

    // The pagination of the report is still in the view: each page again,
    // alone, into a scratch document.
    office::WordReport scratch;
    view.m_pWordDocument = &scratch.document;
    std::vector<QImage> alone;
    std::vector<bool> colour;
    for (int page = 0; page < view.m_nTotalPages; ++page) {
        docx::Table& table = office::AddPageTable(scratch, view.m_pages.sectionsPerPage);
        const bool grey = LocatePage(view.m_pages, settings, page).group == PageGroup::GreyScale;
        view.BeginWordPage(page, table, nullptr);
        const QSize size = PagePictureSize(view.m_rcPage);
        QImage picture(size, QImage::Format_RGB32);
        const CPrintView::PageDrawing body = view.DetachedWordBody();
        PaintPagePicture(
            picture, size, body ? body : [&](QPainter& painter) { view.WordPageBody(painter); });
        if (view.m_nWordPictureRow > view.m_nWordRowsUsed) {
            alone.push_back(Decoded(EncodePicture(picture, grey, 7.0).bytes));
            colour.push_back(grey);
        }
        office::EndEditablePage(scratch, page + 1 == view.m_nTotalPages, {});
    }
    view.m_pWordDocument = nullptr;

    ASSERT_EQ(inReport.size(), alone.size());
    ASSERT_GE(alone.size(), 3u);
    int heights = 0;
    for (size_t i = 0; i < alone.size(); ++i) {
        EXPECT_TRUE(inReport[i] == alone[i]) << "page picture " << i;
        if (i > 0 && alone[i].height() != alone[i - 1].height()) ++heights;
    }
    EXPECT_GE(heights, 1) << "the pile should give pages of different heights";
    EXPECT_NE(std::find(colour.begin(), colour.end(), true), colour.end());
}

// The picture form finishes each page on the pictures' threads: every page
// picture is the page drawn whole, in one go, on the report's own thread.
TEST_F(WordReportPictures, PictureFormPagesAreThePagesDrawnWhole) {
    Open();
    settings.printCurves = settings.printGreyScale = settings.printPointTable = 1;
    settings.sectionsPerPage = 3;
    settings.pictureFormat = 0;  // raster pages, read back pixel by pixel
    CPrintView view(doc);

    const auto report = view.WriteWordPictureReport(false);
    ASSERT_NE(report, nullptr);
    // The picture form's pagination, as the report made it.
    view.m_rcPage = {5, 5, 4005, 7005};
    view.CalcPages(1);
    view.m_pages.greyPages = view.m_pages.wavePages;
    const int total = TotalPages(view.m_pages, settings);
    ASSERT_EQ(report->document.media.size(), static_cast<size_t>(total));
    // The first page of each group: curves drawn here, the others finished
    // on the threads.
    std::set<PageGroup> groups;
    for (int page = 0; page < total; ++page) {
        const PageGroup group = LocatePage(view.m_pages, settings, page).group;
        if (!groups.insert(group).second) continue;
        SCOPED_TRACE(page);
        const bool grey = group == PageGroup::GreyScale;
        QImage whole(PagePictureSize(view.m_rcPage), QImage::Format_RGB32);
        view.RenderPrintPage(whole, page, 1);
        EXPECT_TRUE(Decoded(docx::mediaBytes(report->document.media[static_cast<size_t>(page)])) ==
                    Decoded(EncodePicture(whole, grey, 7.0).bytes));
    }
    EXPECT_EQ(groups.size(), 3u);
}

// The rows of `image` in which at least nine tenths of the pixels between
// `left` and `right` are dark: the horizontal rules of a page's boxes.
std::vector<int> RuledRows(const QImage& image, int left, int right) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = left; x < right; ++x) dark += qGray(image.pixel(x, y)) < 128;
        if (dark * 10 >= (right - left) * 9) rows.push_back(y);
    }
    return rows;
}

int FirstInkRow(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return y;
    return -1;
}

// The wave-train, grey-scale and point-table pictures of the editable
// report hold the page's body alone: the captions on the picture's top edge
// right under the head rows, the column boxes from near the top down to the
// bottom margin of the 4000 x 4495 page (u = 40, H/20 = 224, H/50 = 89):
// wave columns from H/20 + u + 30 (box 90 above), point-table columns from
// T + H/20 + H/50 (box h50 + 90 above), all down to B - H/50 - u.
TEST_F(WordReportPictures, ColumnPagesStartUnderTheHeadRows) {
    Open();
    settings.printCurves = settings.printDataTable = 0;
    settings.printGreyScale = settings.printWaveTrain = settings.printPointTable = 1;
    settings.sectionsPerPage = 2;
    settings.tubeMap = 0;
    settings.pictureFormat = 0;  // raster pages, read back pixel by pixel
    CPrintView view(doc);

    const auto report = view.WriteWordEditableReport(false);
    ASSERT_NE(report, nullptr);
    std::map<PageGroup, QImage> firstOf;
    size_t media = 0;
    for (int page = 0; page < view.m_nTotalPages; ++page) {
        const PageGroup group = LocatePage(view.m_pages, settings, page).group;
        ASSERT_LT(media, report->document.media.size());
        const QImage picture = Decoded(docx::mediaBytes(report->document.media[media++]));
        if (!firstOf.count(group)) firstOf[group] = picture;
    }
    ASSERT_EQ(firstOf.size(), 3u);
    // Column 0 of 2 spans x 227 .. 2027.
    // The picture's page: bottom 5600, height H = 5595 (H/20 = 279, H/50 = 111).
    constexpr int kBoxBottom = 5600 - 111 - 40;
    const std::map<PageGroup, int> boxTop = {{PageGroup::WaveTrain, 279 + 40 + 30 - 90},
                                             {PageGroup::GreyScale, 279 + 40 + 30 - 90},
                                             {PageGroup::PointTable, 5 + 279 + 111 - 111 - 90}};
    for (const auto& [group, picture] : firstOf) {
        SCOPED_TRACE(static_cast<int>(group));
        EXPECT_EQ(picture.height(), 5605);
        EXPECT_LT(FirstInkRow(picture), 40) << "a blank band under the head rows";
        const std::vector<int> rules = RuledRows(picture, 260, 1990);
        ASSERT_FALSE(rules.empty());
        EXPECT_NEAR(rules.front(), boxTop.at(group), 2);
        EXPECT_NEAR(rules.back(), kBoxBottom, 2);
    }
}

// The oblique-scan areas marked on an oblique pair are filled black in the
// ray schematic of the editable report's curve page, as on the printed page.
TEST_F(WordReportPictures, CurvePageFillsTheMarkedObliqueAreas) {
    Open(Kind::ObliquePair);
    settings.printCurves = 1;
    settings.printGreyScale = settings.printWaveTrain = 0;
    settings.printDataTable = settings.printPointTable = 0;
    settings.tubeMap = 0;
    settings.pictureFormat = 0;  // raster pages, read back pixel by pixel
    CPrintView view(doc);
    const auto curvePicture = [&] {
        const auto report = view.WriteWordEditableReport(false);
        EXPECT_NE(report, nullptr);
        EXPECT_FALSE(report->document.media.empty());
        return report && !report->document.media.empty()
                   ? Decoded(docx::mediaBytes(report->document.media.front()))
                   : QImage();
    };
    const QImage plain = curvePicture();
    doc.m_polylines = {{10, 10, 0}, {20, 21, 0}};
    const QImage marked = curvePicture();
    ASSERT_EQ(plain.size(), marked.size());
    ASSERT_FALSE(plain.isNull());

    // Only pixels of the middle column, the rays', turn black.
    int filled = 0;
    QRect changed;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != marked.pixel(x, y)) {
                EXPECT_EQ(marked.pixel(x, y), qRgb(0, 0, 0));
                changed |= QRect(x, y, 1, 1);
                ++filled;
            }
    EXPECT_GT(filled, 2000);
    EXPECT_GT(changed.left(), plain.width() / 3);
    EXPECT_LT(changed.right(), plain.width() * 2 / 3);
}

// The head's tube map is the report-head picture the multi-pile reports
// insert too (direction labels, extra tubes, the pile's shape), not the
// section panel's map.
TEST_F(WordReportPictures, HeadTakesTheReportHeadTubeMap) {
    Open();
    settings.printCurves = 1;
    settings.printGreyScale = settings.printWaveTrain = 0;
    settings.printDataTable = settings.printPointTable = 0;
    settings.tubeMap = 1;
    CPrintView view(doc);

    const auto report = view.WriteWordEditableReport(false);
    ASSERT_NE(report, nullptr);
    ASSERT_FALSE(report->document.media.empty());
    const std::filesystem::path head = view.SaveTubeMapPicture(0, nullptr, -1, true);
    ASSERT_FALSE(head.empty());
    EXPECT_TRUE(docx::mediaBytes(report->document.media.front()) == docx::loadPictureFile(head.string()).bytes);
    EXPECT_TRUE(port.messages.empty());
}

}  // namespace
