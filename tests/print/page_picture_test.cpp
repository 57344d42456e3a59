// Text on page pictures: each digit and letter of the pages, drawn as the
// picture report draws it and written to a black-and-white BMP, keeps the
// strokes of the same glyph drawn large.
#include "print/page_picture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPainter>

#include "drawing/bmp_file.h"
#include "support_gui/glyph_shapes.h"

TEST(PagePictureText, DigitsAndLettersKeepTheirStrokesInOneBit) {
    // Digits, the letters of pile numbers, instruments and units, and "#".
    const QString characters = QStringLiteral("0123456789ABDHKMNPRSTWYZ#mdgs");
    PageCanvas canvas;
    const QSize size(60, 40);
    for (const QChar character : characters) {
        SCOPED_TRACE(QString(character).toStdString());
        QImage& page = canvas.Page(size);
        QFont font;
        PaintPagePicture(page, size, [&](QPainter& painter) {
            font = painter.font();
            gdi::TextOut(painter, 20, 10, QString(character));
        });
        const QImage written =
            QImage::fromData(QByteArray::fromStdString(bmp::MonoBytes(page)), "BMP");
        ASSERT_EQ(written.size(), size);
        const QImage reference = glyphs::LargeReference(font, QString(character));
        EXPECT_EQ(glyphs::ShapeIn(written, written.rect()),
                  glyphs::ShapeIn(reference, reference.rect()));
    }
}
