// The column captions of the printed wave-train, grey-scale and point-table
// pages ("1 ― 2" over each section's column): on every paper the page
// setup offers, upright and on its side, at one to six sections a page,
// each stands under the page head and over its column's time axis row,
// clear of every text and line, as tall as the page's texts.
#include <gtest/gtest.h>

#include <memory>

#include "pages/every_paper.h"
#include "pages/grey_scale_page.h"
#include "pages/page_surface.h"
#include "pages/point_table_page.h"
#include "pages/wave_train_page.h"
#include "print/page_layout.h"
#include "print/pagination.h"
#include "support/pile_document.h"

namespace {

using namespace pagelayout;

using everypaper::EveryPaper;
using everypaper::NamedPaper;

bool IsColumnCaption(const TextBox& text) { return text.text.contains(QChar(0x2015)); }

// The box of column j of a printed page group, device pixels. The grey
// page's columns share its image's width.
QRectF ColumnBox(PageGroup group, const gdi::Rect& page, int perPage, int j) {
    const int headerBottom = page.top + (page.bottom - page.top) / 10;
    const auto wave = [&](int column) {
        return pages::WaveColumnGeometry(page, headerBottom, perPage, column, pages::kPrinter, 0);
    };
    gdi::Rect box = wave(j).box;
    if (group == PageGroup::PointTable)
        box = pages::PointColumnGeometry(page, headerBottom, perPage, j, pages::kPrinter, 0).box;
    if (group == PageGroup::GreyScale) {
        const gdi::Rect area = pages::GreyImageArea(page, wave(0).column);
        box = pages::GreyColumnGeometry(page, wave(0), area, perPage, j).box;
    }
    return QRectF(gdi::TwipsMapper(kDpi, kDpi).Box(box));
}

TEST(ColumnCaptions, StandOverTheTimeAxisRowOnEveryPaper) {
    CVeltorDoc doc{DocumentRole::Private};
    testpile::PileSpec spec = testpile::ZonedPileSpec(10.0f);
    spec.tubeCount = 4;  // six sections, a column each at six a page
    spec.samples = 512;
    const auto pile = testpile::BuildPile(spec);
    testpile::LoadIntoDocument(doc, *pile);
    PrintSettings& settings = doc.m_printSetup;
    settings.printCurves = settings.printDataTable = 0;
    const struct {
        PageGroup group;
        int PrintSettings::* option;
    } groups[] = {{PageGroup::WaveTrain, &PrintSettings::printWaveTrain},
                  {PageGroup::GreyScale, &PrintSettings::printGreyScale},
                  {PageGroup::PointTable, &PrintSettings::printPointTable}};
    for (const NamedPaper& paper : EveryPaper(settings))
        for (const auto& [group, option] : groups)
            for (int choice = 1; choice <= 5; ++choice) {
                settings.printWaveTrain = settings.printGreyScale = settings.printPointTable = 0;
                settings.*option = 1;
                settings.sectionsPerPage = choice;  // 1, 2, 3, 4 or 6 a page
                CPrintView view(doc);
                view.m_rcPage = paper.page;
                ASSERT_TRUE(view.PrepareHeadForOutput());
                view.CalcPages(2);
                const int perPage = view.m_pages.sectionsPerPage;
                SCOPED_TRACE(testing::Message() << paper.name << ", page group "
                                                << static_cast<int>(group) << ", " << perPage
                                                << " a page");
                const int first = FirstPageOf(view, group, settings);
                ASSERT_GE(first, 0);
                const std::vector<RecordedCall> calls =
                    RecordPrintedPage(view, first, kDpi, paper.page);
                const std::vector<TextBox> texts = TextBoxes(calls);
                EXPECT_EQ(OverlappingTexts(texts, 0.0), std::vector<std::string>{});

                const gdi::Rect& page = paper.page;
                const double headLine = gdi::TwipsMapper(kDpi, kDpi)
                                            .Point(page.left, page.top + (page.bottom - page.top) / 10)
                                            .y();
                // A figure of the caption's font as the page scales it.
                QFont font = gdi::Font(QStringLiteral("Times New Roman"),
                                       -static_cast<int>(gdi::TwipsMapper(kDpi, kDpi).Length(200) *
                                                         pages::TextScaleFor(page, pages::kPrinter)));
                const double full = FigureHeight(font);
                std::vector<TextBox> captions;
                for (const TextBox& text : texts)
                    if (IsColumnCaption(text)) captions.push_back(text);
                ASSERT_EQ(static_cast<int>(captions.size()), perPage);
                EXPECT_EQ(CrossedTexts(captions, StraightLines(calls)), std::vector<std::string>{});
                for (int j = 0; j < static_cast<int>(captions.size()); ++j) {
                    const TextBox& caption = captions[static_cast<size_t>(j)];
                    SCOPED_TRACE(caption.text.toStdString());
                    const QRectF box = ColumnBox(group, page, perPage, j);
                    const QRectF& ink = caption.ink;
                    EXPECT_GE(ink.left(), box.left());
                    EXPECT_LE(ink.right(), box.right());
                    EXPECT_GT(ink.top(), headLine);
                    EXPECT_LT(ink.bottom(), box.top());
                    EXPECT_GE(ink.height(), 0.8 * full);
                    // Nothing of its column (the time axis' figures and unit
                    // first) on its row or above its bottom: a quarter of its
                    // height lies between them.
                    for (const TextBox& text : texts) {
                        if (IsColumnCaption(text) || text.ink.bottom() <= headLine) continue;
                        const double x = text.ink.center().x();
                        if (x < box.left() || x > box.right()) continue;
                        EXPECT_GE(text.ink.top(), ink.bottom() + ink.height() / 4)
                            << text.text.toStdString();
                    }
                }
            }
}

}  // namespace
