// Text on page pictures: each digit and letter of the pages, and each
// Chinese glyph of the statistics captions at six sections a page, drawn
// as the picture report draws it and written to a black-and-white BMP,
// keeps the strokes of the same glyph drawn large.
#include "print/page_picture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFontInfo>
#include <QPainter>
#include <functional>

#include "drawing/bmp_file.h"
#include "drawing/twips_mapper.h"
#include "pages/curve_page.h"
#include "pages/page_surface.h"
#include "pages/statistics_table.h"
#include "support_gui/glyph_shapes.h"

TEST(PagePictureText, DigitsAndLettersKeepTheirStrokesInOneBit) {
    // Digits, the letters of pile numbers, instruments and units, and "#".
    const QString characters = QStringLiteral("0123456789ABDHKMNPRSTWYZ#mdgs");
    struct Case {
        const char* name;
        QString characters;
        std::function<void(QPainter&)> selectFont;
    };
    const gdi::TwipsMapper mapper(96, 96);  // not used on picture pages
    const Case cases[] = {
        {"the page's own font", characters, [](QPainter&) {}},
        {"the statistics at six sections a page", QStringLiteral("0123456789"),
         [&](QPainter& painter) {
             const pages::PageSurface surface(painter, mapper, pages::kPictureFile);
             painter.setFont(surface.Font(pages::StatisticsFontHeight(pages::kPictureFile, 5)));
         }},
    };
    PageCanvas canvas;
    const QSize size(60, 40);
    for (const Case& c : cases)
        for (const QChar character : c.characters) {
            SCOPED_TRACE(c.name + (": " + QString(character).toStdString()));
            QImage& page = canvas.Page(size);
            QFont font;
            PaintPagePicture(page, size, [&](QPainter& painter) {
                c.selectFont(painter);
                font = painter.font();
                gdi::TextOut(painter, 20, 10, QString(character));
            });
            const QImage written =
                QImage::fromData(QByteArray::fromStdString(bmp::MonoBytes(page)), "BMP");
            ASSERT_EQ(written.size(), size);
            const QImage reference = glyphs::LargeReference(font, QString(character));
            EXPECT_EQ(glyphs::ShapeIn(written, written.rect()),
                      glyphs::ShapeIn(reference, reference.rect(),
                                      glyphs::kLargeScale * glyphs::kLargeScale));
            // A digit of fewer than six rows has lost strokes though its
            // parts and holes remain: "4" drawn as "d", "2" as a hook.
            if (character.isDigit()) {
                EXPECT_GE(glyphs::InkBox(written).height(), 6);
            }
        }
}

// The captions of the statistics table and its caption column, whose
// figures are drawn at character height 9 at six sections a page: in
// their own font each glyph keeps apart the strokes that the same glyph
// drawn large shows across a quarter of its size ("声" does not turn into
// "卢", nor "值" into a blot), and is ten rows high or more.
TEST(PagePictureText, ChineseCaptionsAtSixSectionsAPageKeepTheirStrokes) {
    const QString characters = QStringLiteral("平均值标准差最小临界离声速幅缺陷");
    const gdi::TwipsMapper mapper(96, 96);  // not used on picture pages
    PageCanvas canvas;
    const QSize size(40, 40);
    for (const QChar character : characters) {
        SCOPED_TRACE(QString(character).toStdString());
        QImage& page = canvas.Page(size);
        QFont font;
        PaintPagePicture(page, size, [&](QPainter& painter) {
            const pages::PageSurface surface(painter, mapper, pages::kPictureFile);
            const std::optional<QFont> caption = pages::CaptionFont(surface, 5);
            ASSERT_TRUE(caption.has_value());
            font = *caption;
            painter.setFont(font);
            gdi::TextOut(painter, 10, 10, QString(character));
        });
        const QImage written =
            QImage::fromData(QByteArray::fromStdString(bmp::MonoBytes(page)), "BMP");
        const QImage reference = glyphs::LargeReference(font, QString(character));
        const glyphs::Strokes small = glyphs::StrokesIn(written, written.rect());
        const glyphs::Strokes large = glyphs::StrokesIn(
            reference, reference.rect(), QFontInfo(font).pixelSize() * glyphs::kLargeScale / 4);
        EXPECT_GE(small.stacked, large.stacked) << small << " against " << large;
        EXPECT_GE(small.sideBySide, large.sideBySide) << small << " against " << large;
        EXPECT_GE(glyphs::InkBox(written).height(), 10);
    }
    // Four and fewer sections a page keep the table's own font.
    QImage& page = canvas.Page(size);
    PaintPagePicture(page, size, [&](QPainter& painter) {
        const pages::PageSurface surface(painter, mapper, pages::kPictureFile);
        EXPECT_FALSE(pages::CaptionFont(surface, 4).has_value());
    });
}
