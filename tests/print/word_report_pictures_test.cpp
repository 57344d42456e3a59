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

TEST(WordReportPictures, SharedSurfaceGivesEachPageItsOwnPixels) {
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    const auto pile = printpiles::LoadThreeTube(doc);
    doc.SetPort(port);
    PrintSettings& settings = doc.m_printSetup;
    settings.printCurves = settings.printGreyScale = settings.printWaveTrain = 1;
    settings.printDataTable = settings.printPointTable = 1;
    settings.sectionsPerPage = 2;
    settings.tubeMap = 0;
    CPrintView view(doc);

    const auto report = view.WriteWordEditableReport(false);
    ASSERT_NE(report, nullptr);
    std::vector<QImage> inReport;
    for (const docx::MediaPart& part : report->document.media)
        if (QImage image = Decoded(part.bytes); image.width() == kPagePictureWidth)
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

// The head's tube map is the report-head picture the multi-pile reports
// insert too (direction labels, extra tubes, the pile's shape), not the
// section panel's map.
TEST(WordReportPictures, HeadTakesTheReportHeadTubeMap) {
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    const auto pile = printpiles::LoadThreeTube(doc);
    doc.SetPort(port);
    PrintSettings& settings = doc.m_printSetup;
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
    EXPECT_TRUE(report->document.media.front().bytes == docx::loadPictureFile(head.string()).bytes);
    EXPECT_TRUE(port.messages.empty());
}

}  // namespace
