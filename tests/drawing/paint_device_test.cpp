/*
 * Draws a line, a shifted polyline and a text through a QPainter onto a recording device, then
 * checks the coordinates, pens and text it kept.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "support_gui/recording_paint_device.h"

TEST(RecordingPaintDevice, RecordsCallsWithTheirCoordinatesAndPens) {
    RecordingPaintDevice device(200, 100);
    {
        // The painter lives in its own scope, so painting has ended before the recording is read.
        QPainter painter(&device);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(10, 20, 110, 20);
        painter.translate(5, 5);
        painter.setPen(Qt::blue);
        const QPoint trace[] = {{0, 0}, {10, 10}, {20, 0}};
        painter.drawPolyline(trace, 3);
        painter.drawText(QPointF(30, 40), QStringLiteral("V(km/s)"));
    }
    const std::vector<QLineF> lines = device.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], QLineF(10, 20, 110, 20));
    // Three points give two lines, recorded with the painter's shift applied: (0, 0)-(10, 10)
    // moved by (5, 5) is (5, 5)-(15, 15).
    EXPECT_EQ(lines[1], QLineF(5, 5, 15, 15));
    EXPECT_EQ(lines[2], QLineF(15, 15, 25, 5));
    // A call keeps the pen in force when it was drawn; the later change to blue leaves this one
    // red.
    EXPECT_EQ(device.calls[0].pen, QColor(Qt::red));
    EXPECT_EQ(device.calls[0].penWidth, 2);
    EXPECT_EQ(device.calls[1].pen, QColor(Qt::blue));
    ASSERT_EQ(device.texts().size(), 1u);
    EXPECT_EQ(device.texts()[0], QStringLiteral("V(km/s)"));
    EXPECT_EQ(device.width(), 200);
}
