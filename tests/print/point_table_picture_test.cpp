// The point-table pages of the picture report: every text of the columns
// (captions, time axes, heads, depths, times and velocities) at least the
// smallest legible picture text, apart from the others and from the rules,
// and each of its characters, drawn in its font into a black-and-white
// BMP, keeping the strokes of the same glyph drawn large.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFontInfo>
#include <QImage>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "drawing/bmp_file.h"
#include "page_layout.h"
#include "pages/page_surface.h"
#include "print/page_picture.h"
#include "print/pagination.h"
#include "support/pile_document.h"
#include "support_gui/glyph_shapes.h"

namespace {

using namespace pagelayout;

constexpr gdi::Rect kPicturePage{5, 5, 805, 1405};

// Whether `character` drawn alone in `font` into a black-and-white BMP
// keeps the strokes of the same glyph drawn large: a Latin one its parts
// and holes, a Chinese one the strokes it holds apart across a quarter of
// its size.
bool KeepsItsStrokes(const QFont& font, QChar character) {
    PageCanvas canvas;
    const QSize size(40, 40);
    QImage& page = canvas.Page(size);
    PaintPagePicture(page, size, [&](QPainter& painter) {
        painter.setFont(font);
        gdi::TextOut(painter, 10, 10, QString(character));
    });
    const QImage written = QImage::fromData(QByteArray::fromStdString(bmp::MonoBytes(page)), "BMP");
    const QImage large = glyphs::LargeReference(font, QString(character));
    // A digit of fewer than six rows has lost strokes though its parts and
    // holes remain: "4" drawn as "d".
    if (character.isDigit() && glyphs::InkBox(written).height() < 6) return false;
    if (character.unicode() < 0x2E80)
        return glyphs::ShapeIn(written, written.rect()) ==
               glyphs::ShapeIn(large, large.rect(), glyphs::kLargeScale * glyphs::kLargeScale);
    const glyphs::Strokes small = glyphs::StrokesIn(written, written.rect());
    const glyphs::Strokes reference = glyphs::StrokesIn(
        large, large.rect(), QFontInfo(font).pixelSize() * glyphs::kLargeScale / 4);
    return small.stacked >= reference.stacked && small.sideBySide >= reference.sideBySide;
}

}  // namespace

// Side by side, four or six columns left the values thirds of 68 pixels:
// they came at character height 8, their heads at 4 to 5 pixels, and in
// the stand-in serif the unit's "s" ran together. Both the shallowest and
// the deepest page of a 20 m pile (the widest depths), at every number of
// sections a page.
TEST(PointTablePicture, EveryTextOfTheColumnsReadsAsWrittenAtEveryCountAPage) {
    CVeltorDoc doc{DocumentRole::Private};
    testpile::PileSpec spec = testpile::ZonedPileSpec(20.0f, 0.02f);
    spec.tubeCount = 4;
    spec.samples = 512;
    spec.sampleInterval = 2.0f;
    const auto pile = testpile::BuildPile(spec);
    testpile::LoadIntoDocument(doc, *pile);
    PrintSettings& settings = doc.m_printSetup;
    settings.printCurves = settings.printDataTable = 0;
    settings.printWaveTrain = settings.printGreyScale = 0;
    settings.printPointTable = 1;
    std::map<QString, std::pair<QFont, QString>> characters;  // by font: its characters
    for (int perPage = 0; perPage <= 5; ++perPage) {
        settings.sectionsPerPage = perPage;
        CPrintView view(doc);
        view.m_rcPage = kPicturePage;
        view.CalcPages(pages::kPictureFile);
        const int first = FirstPageOf(view, PageGroup::PointTable, settings);
        ASSERT_GE(first, 0);
        for (const int page : {first, first + view.m_pages.pointPagesPerGroup - 1}) {
            SCOPED_TRACE(testing::Message() << "per page index " << perPage << ", page " << page);
            RecordingPaintDevice device(kPicturePage.right + 5, kPicturePage.bottom + 5, 96);
            view.RenderPrintPage(device, page, pages::kPictureFile);
            // Below the page's head: the columns.
            const double columnsTop =
                kPicturePage.top + (kPicturePage.bottom - kPicturePage.top) / 10;
            std::vector<RecordedCall> texts;
            for (const RecordedCall& call : device.calls) {
                if (call.kind != RecordedCall::Kind::Text || call.text.trimmed().isEmpty() ||
                    call.points[0].y() < columnsTop)
                    continue;
                texts.push_back(call);
                EXPECT_GE(PixelHeight(call.font), pages::kSmallestPictureText)
                    << call.text.toStdString();
                auto& [font, seen] = characters[call.font.key()];
                font = call.font;
                for (const QChar c : call.text)
                    if (!c.isSpace() && !seen.contains(c)) seen += c;
            }
            const std::vector<TextBox> boxes = TextBoxes(texts);
            EXPECT_EQ(OverlappingTexts(boxes), std::vector<std::string>{});
            EXPECT_EQ(CrowdedFigures(boxes), std::vector<std::string>{});
            EXPECT_EQ(CrossedTexts(boxes, StraightLines(device.calls)), std::vector<std::string>{});
            EXPECT_GE(std::ranges::count_if(
                          texts, [](const RecordedCall& call) { return IsFigure(call.text); }),
                      30);
        }
    }
    for (const auto& [key, drawn] : characters) {
        const auto& [font, text] = drawn;
        SCOPED_TRACE(QFontInfo(font).family().toStdString() + " " + key.toStdString());
        std::string lost;
        for (const QChar c : text)
            if (!KeepsItsStrokes(font, c)) lost += QString(c).toStdString();
        EXPECT_EQ(lost, "") << "of " << text.toStdString();
    }
}
