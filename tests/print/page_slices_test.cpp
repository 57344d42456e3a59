// Where page pictures are cut into slices: each slice as tall as the room
// left on its Word page allows without a cut through a text, and the rows
// the texts drawn on a page take.
#include "print/page_slices.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <vector>

namespace {

// Word pages of 100 rows filled by pages in turn: a page starts a Word page
// of its own unless the one before was cut or shares its Word page, and is
// cut where a Word page's room ends, between the spans; a page that fits a
// Word page is cut only to fill a sliver's Word page, and no cut leaves a
// rest under a tenth of the room.
TEST(PageSlices, PagesFillTheRoomLeftAndAreCutWhereAWordPageEnds) {
    struct Case {
        const char* what;
        SliceFlow before;
        int height;
        std::vector<RowSpan> spans;
        std::vector<int> bounds;
        bool continues;
        SliceFlow after;  // its free rows and carry
    };
    const Case cases[] = {
        {"a page that fits is whole on a page of its own, the next one too",
         {100, 30, false},
         80,
         {{40, 60}},
         {0, 80},
         false,
         {100, 20, false}},
        {"no spans: cut at each room, the rest's page carried",
         {100, 0, false},
         250,
         {},
         {0, 100, 200, 250},
         false,
         {100, 50, true}},
        {"a span over the room's end moves the cut up to its top",
         {100, 0, false},
         250,
         {{90, 110}},
         {0, 90, 190, 250},
         false,
         {100, 40, true}},
        {"a span may end or begin at a cut",
         {100, 0, false},
         200,
         {{80, 100}, {100, 120}},
         {0, 100, 200},
         false,
         {100, 0, true}},
        {"a span taller than a page starts a slice and is cut at the room",
         {100, 0, false},
         200,
         {{20, 150}},
         {0, 20, 120, 200},
         false,
         {100, 20, true}},
        {"spans outside the page are left",
         {100, 0, false},
         150,
         {{-20, 5}, {140, 400}},
         {0, 100, 150},
         false,
         {100, 50, true}},
        {"the page after a cut one starts in the room left and is cut where it ends",
         {100, 40, true, 0, 60},
         150,
         {{10, 20}, {30, 50}},
         {0, 30, 130, 150},
         true,
         {100, 80, true}},
        {"a page that fits in the room left shares the Word page",
         {100, 60, true},
         50,
         {{10, 20}},
         {0, 50},
         true,
         {100, 10, true}},
        {"a page that fits a Word page is not cut to fill the room left",
         {100, 30, true, 0, 70},
         80,
         {{10, 20}},
         {0, 80},
         false,
         {100, 20, false}},
        {"unless that room's Word page would hold a sliver alone (its own rest a tenth)",
         {100, 95, true, 0, 5},
         98,
         {},
         {0, 88, 98},
         true,
         {100, 90, true}},
        {"a page's first slice no taller than a sliver starts a Word page",
         {100, 8, true, 0, 92},
         150,
         {},
         {0, 100, 150},
         false,
         {100, 50, true}},
        {"slack stays free on a shared page",
         {100, 60, true, 5},
         58,
         {},
         {0, 48, 58},
         true,
         {100, 90, true}},
        {"a rest below the last line, a fiftieth of the room at most, stays with its slice",
         {100, 0, false},
         202,
         {{150, 160}},
         {0, 100, 202},
         false,
         {100, 0, true}},
        {"a larger rest is cut off, a tenth of the room high",
         {100, 0, false},
         203,
         {{150, 160}},
         {0, 100, 193, 203},
         false,
         {100, 90, true}},
        {"and one with text",
         {100, 0, false},
         102,
         {{100, 101}},
         {0, 92, 102},
         false,
         {100, 90, true}},
        {"and one in the room carried",
         {100, 50, true},
         51,
         {{5, 8}},
         {0, 41, 51},
         true,
         {100, 90, true}},
        {"no room left: the page starts a Word page",
         {100, 3, true, 5},
         150,
         {},
         {0, 100, 150},
         false,
         {100, 50, true}},
        {"a page whose first line does not fit in the room left starts a Word page",
         {100, 20, true},
         150,
         {{5, 40}},
         {0, 100, 150},
         false,
         {100, 50, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SliceFlow flow = c.before;
        int asked = 0;
        const FlowedPage placed = FlowPage(flow, c.height, [&] {
            ++asked;
            return c.spans;
        });
        EXPECT_EQ(placed.bounds, c.bounds);
        EXPECT_EQ(placed.continues, c.continues);
        EXPECT_EQ(flow.free, c.after.free);
        EXPECT_EQ(flow.carry, c.after.carry);
        EXPECT_EQ(asked, c.bounds.size() > 2 ? 1 : 0) << "the spans are asked for only to cut";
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
