// The fitted texts of a ruled table stand where each would stand alone,
// however many other texts the same call measures: a data-table page holds
// hundreds of distinct right-aligned figures.
#include "pages/cell_text.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <vector>

#include "drawing/twips_mapper.h"
#include "pages/page_surface.h"
#include "support_gui/recording_paint_device.h"

namespace {

constexpr int kCellHeight = 30;

// The texts recorded drawing `texts` on a picture page, one call.
std::vector<RecordedCall> DrawnFitted(const std::vector<pages::PlacedCellText>& texts) {
    RecordingPaintDevice device(200, kCellHeight * static_cast<int>(texts.size() + 2));
    QPainter painter(&device);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(14);
    painter.setFont(font);
    const gdi::TwipsMapper mapper(96, 96);
    pages::PageSurface surface(painter, mapper, pages::kPictureFile);
    pages::DrawFittedCellTexts(surface, texts);
    painter.end();
    std::vector<RecordedCall> drawn;
    for (const RecordedCall& call : device.calls)
        if (call.kind == RecordedCall::Kind::Text) drawn.push_back(call);
    return drawn;
}

// Enough distinct figures that measuring them moves the measures taken
// before (a table of 48 or more), each right-aligned by blanks.
TEST(FittedCellTexts, ManyRightAlignedFiguresStandWhereEachAloneWould) {
    std::vector<pages::PlacedCellText> texts;
    for (int i = 0; i < 64; ++i) {
        const gdi::Rect cell{10, 10 + kCellHeight * i, 130, 10 + kCellHeight * (i + 1)};
        const QString figure = QStringLiteral("%1.%2").arg(100 + 7 * i).arg(i % 10);
        texts.push_back({cell, cell.left + 4, cell.top + 6,
                         QString(i % 4, QLatin1Char(' ')) + figure, 0, false});
    }
    const std::vector<RecordedCall> together = DrawnFitted(texts);
    ASSERT_EQ(together.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].text.toStdString());
        const std::vector<RecordedCall> alone = DrawnFitted({texts[i]});
        ASSERT_EQ(alone.size(), 1u);
        EXPECT_EQ(together[i].text, alone[0].text);
        EXPECT_EQ(together[i].points, alone[0].points);
        EXPECT_EQ(together[i].font.pixelSize(), alone[0].font.pixelSize());
    }
}

}  // namespace
