// Where a page picture is cut into slices: each slice as tall as its room
// allows without a cut through a text, and the rows the texts drawn on a
// page take.
#include "print/page_slices.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <vector>

namespace {

TEST(PageSlices, EachSliceEndsAsLowAsItsRoomAllowsBetweenTheSpans) {
    struct Case {
        const char* what;
        int height;
        int room;
        std::vector<RowSpan> spans;
        std::vector<int> bounds;
    };
    const Case cases[] = {
        {"a page that fits is whole", 100, 100, {{40, 60}}, {0, 100}},
        {"no spans: cut at each room", 250, 100, {}, {0, 100, 200, 250}},
        {"a span over the room's end moves the cut up to its top",
         250,
         100,
         {{90, 110}},
         {0, 90, 190, 250}},
        {"a span may end or begin at a cut", 200, 100, {{80, 100}, {100, 120}}, {0, 100, 200}},
        {"overlapping spans move it past both", 200, 100, {{70, 95}, {90, 105}}, {0, 70, 170, 200}},
        {"a span taller than the room starts a slice and is cut at its room",
         200,
         100,
         {{20, 150}},
         {0, 20, 120, 200}},
        {"spans outside the page are ignored", 150, 100, {{-20, 5}, {140, 400}}, {0, 100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SliceBounds(c.height, c.room, c.spans), c.bounds);
    }
}

// The rows noted for each text hold its ink as an image shows it drawn
// the same way, under the painter's transform; pictures (a grey-scale
// page's, nearly as high as the page) are cut as lines are.
TEST(PageSlices, NotedRowsHoldTheInkOfTexts) {
    const QSize size(400, 300);
    const auto draw = [](QPainter& painter) {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(10, 50), QStringLiteral("声速 gjpq 123"));
        painter.translate(0, 100);
        painter.drawText(QRect(10, 0, 380, 80), Qt::AlignCenter, QStringLiteral("最大值|"));
    };
    UncutRowsDevice device(size);
    {
        QPainter painter(&device);
        draw(painter);
        QImage picture(20, 20, QImage::Format_RGB32);
        painter.drawImage(QRect(5, 150, 20, 20), picture);
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        draw(painter);
    }
    // Texts in more than one face are drawn as more than one item.
    const std::vector<RowSpan>& spans = device.Spans();
    ASSERT_GE(spans.size(), 2u);
    int inkRows = 0;
    for (int y = 0; y < size.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < size.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 160;
        if (!ink) continue;
        ++inkRows;
        bool held = false;
        for (const RowSpan& span : spans) held = held || (y >= span.top && y < span.bottom);
        EXPECT_TRUE(held) << "ink on row " << y;
    }
    EXPECT_GT(inkRows, 40);
    for (const RowSpan& span : spans) {
        EXPECT_LT(span.bottom - span.top, 50) << "a line of 30-pixel text";
        EXPECT_TRUE(span.bottom <= 250 || span.top >= 270) << "the picture's rows";
    }
}

}  // namespace
