// Text on page pictures: each digit and letter of the pages, drawn as the
// picture report draws it and written to a black-and-white BMP, keeps the
// strokes of the same glyph drawn large.
#include "print/page_picture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPainter>
#include <functional>

#include "drawing/bmp_file.h"
#include "drawing/twips_mapper.h"
#include "pages/curve_page.h"
#include "pages/page_surface.h"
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
