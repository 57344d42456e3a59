// The report pages drawn lower for a template's header and footer: the
// picture form's whole pages keep every text in the font it has on the full
// page (their bands keep the full page's size, the curves, waves and rows
// take less, a data-table page holds fewer groups of rows), and the
// editable form's curve pictures keep the bands above and below their
// curves, pixel for pixel, on the plain, the oblique-pair and the CT page.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <variant>
#include <vector>

#include "../office/office_pdf.h"
#include "letterheads.h"
#include "office/word_report.h"
#include "platform/docx_document.h"
#include "platform/docx_package.h"
#include "platform/picture_file.h"
#include "print/page_picture.h"
#include "print/print_view.h"
#include "print/word_page_pictures.h"
#include "print_piles.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support_gui/recording_paint_device.h"

namespace {

enum class LowerPile { ThreeTube, ObliquePair, Ct };

// A pile open in a document of its own.
struct LowerPagesPile {
    explicit LowerPagesPile(LowerPile kind) {
        switch (kind) {
            case LowerPile::ThreeTube:
                pile = printpiles::LoadThreeTube(doc);
                break;
            case LowerPile::ObliquePair:
                pile = printpiles::LoadObliquePair(doc);
                break;
            case LowerPile::Ct:
                pile = printpiles::LoadCtPile(doc);
                doc.m_header.m_nCtDisplayMode = 1;  // the tube pairs' projections
                break;
        }
        doc.SetPort(port);
    }
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
};

// The smallest font (pixels) each text of each page group is drawn in on
// the picture form's pages, as the view paginates them under the header
// and footer room set on it.
using GroupTextSizes = std::map<std::pair<PageGroup, QString>, int>;
GroupTextSizes PictureFormTextSizes(CPrintView& view) {
    GroupTextSizes sizes;
    EXPECT_TRUE(view.PaginateForWord(false));
    for (int page = 0; page < view.m_nTotalPages; ++page) {
        const PageGroup group = LocatePage(view.m_pages, view.Doc().m_printSetup, page).group;
        const QSize size = PagePictureSize(view.m_rcPage);
        RecordingPaintDevice device(size.width(), size.height());
        view.RenderPrintPage(device, page, 1);
        for (const RecordedCall& call : device.calls) {
            if (call.kind != RecordedCall::Kind::Text) continue;
            const int pixels = QFontInfo(call.font).pixelSize();
            const auto [entry, added] = sizes.emplace(std::pair{group, call.text}, pixels);
            entry->second = std::min(entry->second, pixels);
        }
    }
    return sizes;
}

// The room (twips) of a letterhead of a logo 55 mm high and ten lines over
// the pages and three lines under them.
constexpr std::pair<int, int> kTallLetterhead{3118 + 10 * 280, 3 * 280};

TEST(LowerReportPages, PictureFormPagesKeepTheirTextSizes) {
    struct Case {
        LowerPile pile;
        int printMode;
        int sectionsPerPage;  // the settings' index: 5 sets six
    };
    for (const Case& c : {Case{LowerPile::ThreeTube, 0, 3}, Case{LowerPile::ThreeTube, 2, 5},
                          Case{LowerPile::ObliquePair, 3, 3}, Case{LowerPile::Ct, 4, 4}}) {
        SCOPED_TRACE(testing::Message() << "pile " << static_cast<int>(c.pile) << ", mode "
                                        << c.printMode << ", per page " << c.sectionsPerPage);
        LowerPagesPile open(c.pile);
        open.doc.m_nPrintMode = c.printMode;
        PrintSettings& settings = open.doc.m_printSetup;
        settings.printCurves = settings.printWaveTrain = settings.printGreyScale = 1;
        settings.printDataTable = settings.printPointTable = 1;
        settings.sectionsPerPage = c.sectionsPerPage;
        settings.statisticsHead = settings.defectColumn = settings.bottomDepth = 1;
        settings.tubeMap = 1;
        CPrintView view(open.doc);
        const GroupTextSizes full = PictureFormTextSizes(view);
        const int fullPages = view.m_nTotalPages;
        ASSERT_EQ(view.m_rcPage.bottom - view.m_rcPage.top, 7000);

        // A letterhead, a tall one (a logo 55 mm high and ten lines over
        // the pages, three lines under them) that leaves less than three
        // fifths of the page, and a header and footer that leave less than
        // eleven twentieths: no page is drawn lower than that.
        for (const auto& [header, footer] :
             {std::pair{2600, 1500}, kTallLetterhead, std::pair{9000, 3000}}) {
            SCOPED_TRACE(testing::Message() << header << " / " << footer << " twips");
            view.m_nWordHeaderRoom = header;
            view.m_nWordFooterRoom = footer;
            const GroupTextSizes lower = PictureFormTextSizes(view);
            const int height = view.m_rcPage.bottom - view.m_rcPage.top;
            EXPECT_LT(height, 7000 * 3 / 4);
            EXPECT_GE(height, 7000 * 11 / 20);
            EXPECT_GT(view.m_nTotalPages, fullPages) << "the data tables take more pages";
            int compared = 0;
            for (const auto& [text, pixels] : lower) {
                const auto there = full.find(text);
                if (there == full.end()) continue;
                ++compared;
                EXPECT_GE(pixels, there->second) << "\"" << text.second.toStdString()
                                                 << "\" of group " << static_cast<int>(text.first);
            }
            EXPECT_GT(compared, 200);
        }
    }
}

// The extent (EMU) each picture of a picture-form report is shown at.
std::vector<std::pair<long long, long long>> ShownExtents(const docx::Document& document) {
    std::vector<std::pair<long long, long long>> extents;
    const long long across =
        static_cast<long long>(document.lastSection.textWidth()) * docx::kEmuPerTwip;
    for (const docx::Block& block : document.body) {
        const auto* paragraph = std::get_if<docx::Paragraph>(&block);
        if (!paragraph) continue;
        for (const docx::Inline& piece : paragraph->content) {
            const auto* run = std::get_if<docx::Run>(&piece);
            if (run && run->kind == docx::Run::Kind::Picture)
                extents.push_back(docx::shownExtent(run->picture, across));
        }
    }
    return extents;
}

// The width (EMU) each picture of the picture-form report is shown at.
std::vector<long long> ShownPictureWidths(CPrintView& view) {
    const auto report = view.WriteWordPictureReport(false);
    std::vector<long long> widths;
    if (!report) return widths;
    for (const auto& [cx, cy] : ShownExtents(report->document)) widths.push_back(cx);
    return widths;
}

// Under the tall letterhead every page of the picture form is drawn for
// the height left and shown as wide as under the shipped template, at six
// sections a page: more pages, none shown smaller.
TEST(LowerReportPages, PictureFormPagesKeepTheirWidthUnderATallLetterhead) {
    LowerPagesPile open(LowerPile::ThreeTube);
    PrintSettings& settings = open.doc.m_printSetup;
    settings.printCurves = settings.printWaveTrain = settings.printGreyScale = 1;
    settings.printDataTable = settings.printPointTable = 1;
    settings.sectionsPerPage = 5;  // six
    settings.statisticsHead = settings.bottomDepth = settings.tubeMap = 1;
    CPrintView view(open.doc);
    const std::vector<long long> shipped = ShownPictureWidths(view);
    ASSERT_FALSE(shipped.empty());
    view.m_nWordHeaderRoom = kTallLetterhead.first;
    view.m_nWordFooterRoom = kTallLetterhead.second;
    const std::vector<long long> lower = ShownPictureWidths(view);
    EXPECT_GT(lower.size(), shipped.size());
    for (size_t i = 0; i < lower.size(); ++i)
        EXPECT_EQ(lower[i], shipped.back()) << "page picture " << i << " of " << lower.size();
}

using letterheads::kLetterheadOfAThird;

// The height (EMU) of the body of the report's pages.
long long BodyEmu(const docx::Document& document) {
    const docx::PageSetup& page = document.lastSection;
    return static_cast<long long>(page.heightTwips - page.marginTop - page.marginBottom) *
           docx::kEmuPerTwip;
}

// A three-tube pile with every page group on, one or six sections a page.
struct EveryGroupPile : LowerPagesPile {
    EveryGroupPile(int sectionsPerPage, int pictureFormat) : LowerPagesPile(LowerPile::ThreeTube) {
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printWaveTrain = settings.printGreyScale = 1;
        settings.printDataTable = settings.printPointTable = 1;
        settings.sectionsPerPage = sectionsPerPage;
        settings.statisticsHead = settings.bottomDepth = settings.tubeMap = 1;
        settings.pictureFormat = pictureFormat;
    }
};

// The height (EMU) of the pictures on each page of a picture-form report,
// laid out as a word processor lays out lines: a picture goes on the page
// of the one before unless a page break comes between them or it does not
// fit there.
std::vector<long long> WordPageFills(const docx::Document& document) {
    const long long body = BodyEmu(document);
    const long long across =
        static_cast<long long>(document.lastSection.textWidth()) * docx::kEmuPerTwip;
    std::vector<long long> fills;
    bool pageBreak = false;
    for (const docx::Block& block : document.body) {
        const auto* paragraph = std::get_if<docx::Paragraph>(&block);
        if (!paragraph) continue;
        for (const docx::Inline& piece : paragraph->content) {
            const auto* run = std::get_if<docx::Run>(&piece);
            if (run && run->kind == docx::Run::Kind::PageBreak) pageBreak = true;
            if (!run || run->kind != docx::Run::Kind::Picture) continue;
            const long long height = docx::shownExtent(run->picture, across).second;
            if (fills.empty() || pageBreak || fills.back() + height > body)
                fills.push_back(height);
            else
                fills.back() += height;
            pageBreak = false;
        }
    }
    return fills;
}

// Under letterheads that leave less of the page than a page drawn as low
// as it may be takes at its width, the pages go in slices, each shown as
// wide as the pages under the shipped template (or a fiftieth narrower)
// and no taller than the page's body; no Word page inside the pile is
// under a tenth full and the pile takes at most a quarter more Word pages
// than its slices fill, and under
// a heading the first page takes the room left under it (under a letterhead
// that leaves the pages room, they are drawn lower by a share of the
// heading and end on as many Word pages). python-docx reads
// the slices back as they were built, and LibreOffice prints them on as
// many pages, each with its slices.
TEST(LowerReportPages, PagesUnderALowLetterheadGoInSlicesAtTheShippedWidth) {
    struct Case {
        std::pair<int, int> letterhead;
        int sectionsPerPage;  // the settings' index: 5 sets six
        int pictureFormat;    // 0 PNG, 1 EMF
        int headingTwips;     // a heading above the first page
        bool readBack;        // written and read back by python-docx, printed by LibreOffice
    };
    constexpr int kHeading = 1200;
    constexpr std::pair<int, int> kShortLetterhead{2600, 1500};  // pages drawn lower fit
    std::map<std::pair<int, int>, std::vector<std::pair<long long, long long>>> shippedBySettings;
    for (const Case& c :
         {Case{kLetterheadOfAThird, 1, 0, 0, false},
          Case{kLetterheadOfAThird, 5, 0, kHeading, false},
          Case{kLetterheadOfAThird, 1, 1, kHeading, false},
          Case{kLetterheadOfAThird, 5, 1, kHeading, true}, Case{{9000, 3000}, 5, 1, 0, false},
          Case{kShortLetterhead, 5, 0, kHeading, false}}) {
        SCOPED_TRACE(testing::Message() << c.letterhead.first << " / " << c.letterhead.second
                                        << " twips, per page " << c.sectionsPerPage << ", format "
                                        << c.pictureFormat << ", heading " << c.headingTwips);
        EveryGroupPile open(c.sectionsPerPage, c.pictureFormat);
        CPrintView view(open.doc);
        // The shipped template's pictures, written once for the cases that
        // share their settings.
        const std::pair settings{c.sectionsPerPage, c.pictureFormat};
        if (!shippedBySettings.contains(settings)) {
            const auto shipped = view.WriteWordPictureReport(false);
            ASSERT_NE(shipped, nullptr);
            shippedBySettings[settings] = ShownExtents(shipped->document);
        }
        const auto& shippedExtents = shippedBySettings[settings];
        ASSERT_FALSE(shippedExtents.empty());
        const long long shippedWidth = shippedExtents.front().first;

        view.m_nWordHeaderRoom = c.letterhead.first;
        view.m_nWordFooterRoom = c.letterhead.second;
        view.m_nWordHeadingRoom = c.headingTwips;
        const auto report = view.WriteWordPictureReport(c.readBack);
        view.m_nWordHeadingRoom = 0;
        ASSERT_NE(report, nullptr);
        const long long body = BodyEmu(report->document);
        const auto extents = ShownExtents(report->document);
        const bool sliced = c.letterhead != kShortLetterhead;
        if (sliced) {
            EXPECT_GT(extents.size(), shippedExtents.size() + view.m_nTotalPages / 2)
                << "most pages in two slices";
        }
        // A last slice that keeps a rest without text is a fiftieth
        // narrower at most.
        for (size_t i = 0; i < extents.size(); ++i) {
            EXPECT_LE(extents[i].first, shippedWidth);
            EXPECT_GE(extents[i].first, shippedWidth * 49 / 50)
                << "picture " << i << " of " << extents.size();
            EXPECT_LE(extents[i].second, body) << "picture " << i << " of " << extents.size();
        }
        const std::vector<long long> fills = WordPageFills(report->document);
        ASSERT_FALSE(fills.empty());
        const long long heading = static_cast<long long>(c.headingTwips) * docx::kEmuPerTwip;
        EXPECT_LE(fills.front(), body - heading) << "the first page under the heading";
        // No sliver inside the pile, and at most a quarter more Word pages
        // than the slices fill (a page cut where no text row allows a cut
        // leaves its rest a Word page of its own).
        long long drawn = 0;
        for (const auto& extent : extents) drawn += extent.second;
        for (size_t i = 0; sliced && i + 1 < fills.size(); ++i)
            EXPECT_GT(fills[i], body / 10)
                << "Word page " << i + 1 << " of " << fills.size() << " holds "
                << fills[i] * 100 / body << " % of the body";
        if (sliced) {
            const long long needed = (drawn + heading + body - 1) / body;
            EXPECT_LE(static_cast<long long>(fills.size()), needed * 5 / 4)
                << "Word pages for " << needed << " bodies of slices";
        } else {
            EXPECT_EQ(fills.size(), static_cast<size_t>(view.m_nTotalPages));
        }

        if (!c.readBack) continue;
        const auto folder = testpile::FreshFolder("lower-pages-slices");
        const auto path = folder / "report.docx";
        docx::writeDocx(report->document, path.string());
        const testdocx::DocxDump dump = testdocx::readBack(path);
        ASSERT_TRUE(dump.ok);
        ASSERT_EQ(dump.images.size(), extents.size());
        for (size_t i = 0; i < extents.size(); ++i) {
            EXPECT_EQ(dump.images[i].cx, extents[i].first) << "picture " << i;
            EXPECT_EQ(dump.images[i].cy, extents[i].second) << "picture " << i;
            EXPECT_TRUE(dump.images[i].resolves) << "picture " << i;
        }
        // The slices on their Word pages as LibreOffice lays them out (a
        // batch report, which ends with its last page): no page left blank.
        const auto pdf = testdocx::convertToPdf(path, folder);
        ASSERT_FALSE(pdf.empty());
        const std::vector<double> ink = testdocx::pdfInkHeights(pdf, 0.0, 1.0);
        const double paper =
            static_cast<double>(report->document.lastSection.heightTwips) * docx::kEmuPerTwip;
        EXPECT_EQ(ink.size(), fills.size());
        for (size_t i = 0; i < ink.size() && i < fills.size(); ++i)
            EXPECT_GT(ink[i], 0.9 * static_cast<double>(fills[i]) / paper)
                << "page " << i + 1 << " of " << ink.size();
        savePagesPicture(pdf, "word-picture-form-slices", 8, 4);
    }
}

QImage LowerPagesDecoded(const std::string& png);

// The rows (top, bottom) each text of the page takes, as an independent
// recorder sees it drawn.
std::vector<std::pair<double, double>> TextRows(CPrintView& view, int page) {
    const QSize size = PagePictureSize(view.m_rcPage);
    RecordingPaintDevice device(size.width(), size.height());
    view.RenderPrintPage(device, page, 1);
    std::vector<std::pair<double, double>> rows;
    for (const RecordedCall& call : device.calls) {
        if (call.kind != RecordedCall::Kind::Text) continue;
        const QFontMetricsF metrics(call.font, &device);
        const double baseline = call.points.front().y();
        rows.emplace_back(baseline - metrics.ascent(), baseline + metrics.descent());
    }
    return rows;
}

// No slice edge cuts a text (how full the slices leave their Word pages is
// checked above), and the slices of a page put together are the page drawn
// whole at the height the report draws it, pixel for pixel (the first page
// of each group: curves drawn on the report's thread, the others finished
// on the pictures' threads).
TEST(LowerReportPages, SlicesPutTogetherAreTheWholePage) {
    EveryGroupPile open(5, 0);
    CPrintView view(open.doc);
    view.m_nWordHeaderRoom = kLetterheadOfAThird.first;
    view.m_nWordFooterRoom = kLetterheadOfAThird.second;
    const auto report = view.WriteWordPictureReport(false);
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(view.PaginateForWord(false));  // the report's pages, as it drew them
    const QSize size = PagePictureSize(view.m_rcPage);
    const double inches = 7.0;  // any: the pixels do not depend on it

    size_t media = 0;
    int sliced = 0;
    std::set<PageGroup> compared;
    for (int page = 0; page < view.m_nTotalPages; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        std::vector<std::string> slices;
        std::vector<int> cuts;
        for (int top = 0; top < size.height();) {
            ASSERT_LT(media, report->document.media.size());
            slices.push_back(docx::mediaBytes(report->document.media[media++]));
            const docx::Picture slice = docx::pictureFromBytes(slices.back());
            ASSERT_EQ(slice.widthPx, size.width());
            top += slice.heightPx;
            ASSERT_LE(top, size.height());
            if (top == size.height()) break;
            cuts.push_back(top);
        }
        sliced += cuts.empty() ? 0 : 1;
        for (const auto& [textTop, textBottom] : TextRows(view, page))
            for (const int cut : cuts)
                EXPECT_FALSE(textTop < cut - 0.5 && textBottom > cut + 0.5)
                    << "a text on rows " << textTop << " to " << textBottom << " cut at " << cut;

        const PageGroup group = LocatePage(view.m_pages, open.doc.m_printSetup, page).group;
        if (!compared.insert(group).second) continue;
        QImage whole(size, QImage::Format_RGB32);
        view.RenderPrintPage(whole, page, 1);
        QImage stacked(size, QImage::Format_RGB32);
        QPainter painter(&stacked);
        int top = 0;
        for (const std::string& slice : slices) {
            const QImage rows = LowerPagesDecoded(slice);
            painter.drawImage(0, top, rows);
            top += rows.height();
        }
        painter.end();
        const bool grey = group == PageGroup::GreyScale;
        EXPECT_TRUE(stacked == LowerPagesDecoded(EncodePicture(whole, grey, inches).bytes));
    }
    EXPECT_EQ(media, report->document.media.size());
    EXPECT_GE(sliced, view.m_nTotalPages / 2);
    EXPECT_EQ(compared.size(), 5u);
}

QImage LowerPagesDecoded(const std::string& png) {
    return QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                            static_cast<int>(png.size()), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

// The editable form's curve picture drawn lower under a header and footer
// keeps, pixel for pixel, what stands in the bands above and below its
// curves: the plain page its upper and lower axes and legend row (the top
// 2 U, the bottom 5 % of the full height), the oblique pair its lower axes,
// statistics tables and legend row (the bottom 15 %), the CT page the band
// over its plots (U and the plots' axis band).
TEST(LowerReportPages, CurvePicturesKeepTheBandsAboveAndBelowTheirCurves) {
    struct Case {
        LowerPile pile;
        int topFiftieths;   // the rows kept at the top: fiftieths of the full height
        int bottomPercent;  // and at the bottom: hundredths of it
    };
    for (const Case& c : {Case{LowerPile::ThreeTube, 2, 5}, Case{LowerPile::ObliquePair, 0, 15},
                          Case{LowerPile::Ct, 1, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.pile));
        LowerPagesPile open(c.pile);
        PrintSettings& settings = open.doc.m_printSetup;
        settings.printCurves = 1;
        settings.printWaveTrain = settings.printGreyScale = 0;
        settings.printDataTable = settings.printPointTable = 0;
        settings.sectionsPerPage = 3;
        settings.tubeMap = 0;
        settings.pictureFormat = 0;  // raster pages, read back pixel by pixel
        CPrintView view(open.doc);
        const auto firstPicture = [&](int header, int footer) {
            view.m_nWordHeaderRoom = header;
            view.m_nWordFooterRoom = footer;
            const auto report = view.WriteWordEditableReport(false);
            EXPECT_TRUE(report && !report->document.media.empty());
            return report && !report->document.media.empty()
                       ? LowerPagesDecoded(docx::mediaBytes(report->document.media.front()))
                       : QImage();
        };
        const QImage full = firstPicture(0, 0);
        const QImage lower = firstPicture(1700, 900);
        ASSERT_EQ(full.height(), 3905);
        ASSERT_EQ(lower.width(), full.width());
        ASSERT_LT(lower.height(), full.height() * 3 / 4);

        const int height = full.height() - 10;  // the picture's page, inside its border
        const int top =
            c.topFiftieths * (height / 50) + (c.pile == LowerPile::Ct ? view.m_nAxisSize : 0);
        const int bottom = c.bottomPercent * height / 100;
        const auto sameRows = [&](int fullFrom, int lowerFrom, int rows) {
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < full.width(); ++x)
                    if (full.pixel(x, fullFrom + y) != lower.pixel(x, lowerFrom + y))
                        return testing::AssertionFailure()
                               << "row " << y << " of " << rows << " differs at x " << x;
            return testing::AssertionSuccess();
        };
        EXPECT_TRUE(sameRows(0, 0, top)) << "the band above the curves";
        // The rows under the curves' bottom line, with the picture's border.
        EXPECT_TRUE(sameRows(full.height() - bottom + 1, lower.height() - bottom + 1, bottom - 1))
            << "the band below the curves";
    }
}

}  // namespace
