// The fitted texts of a ruled table stand where each would stand alone,
// however many other texts the same call measures: a data-table page holds
// hundreds of distinct right-aligned figures. A cell's text wraps between
// words only.
#include "pages/cell_text.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <string>
#include <vector>

#include "drawing/twips_mapper.h"
#include "pages/page_surface.h"
#include "print/page_layout.h"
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

namespace {

// The lines `text` takes in a cell `width` pixels wide and 60 high, drawn in
// Liberation Serif of 14 pixels, and the pixel size drawn in.
struct CellLines {
    std::vector<std::string> lines;
    int pixels = 0;
};
CellLines LinesInCell(const QString& text, int width) {
    RecordingPaintDevice device(400, 100);
    {
        QPainter painter(&device);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(14);
        painter.setFont(font);
        const pages::PageSurface surface(painter, gdi::TwipsMapper(96, 96), pages::kPictureFile);
        surface.CellText({0, 0, width, 60}, text, true);
    }
    CellLines out;
    for (const pagelayout::TextBox& box : pagelayout::TextBoxes(device.calls))
        out.lines.push_back(box.text.toStdString());
    for (const RecordedCall& call : device.calls)
        if (call.kind == RecordedCall::Kind::Text) out.pixels = call.font.pixelSize();
    return out;
}

// A cell wraps a long text between words and Chinese characters, never
// inside a word: a unit wider than the cell is drawn smaller, whole.
TEST(CellText, WrapsBetweenWordsOnly) {
    struct Case {
        QString text;
        int width;
        std::vector<std::string> lines;
        bool smaller;
    };
    const Case cases[] = {
        {QStringLiteral("声速\n(km/s)"), 30, {"声速", "(km/s)"}, true},
        {QStringLiteral("声速\n(km/s)"), 80, {"声速", "(km/s)"}, false},
        {QStringLiteral("规范：JTG/T F81-01-2004"), 140, {"规范：JTG/T", "F81-01-2004"}, false},
        {QStringLiteral("检测单位质量检测中心"), 90, {"检测单位质量", "检测中心"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.width));
        const CellLines drawn = LinesInCell(c.text, c.width);
        EXPECT_EQ(drawn.lines, c.lines);
        EXPECT_EQ(drawn.pixels < 14, c.smaller) << drawn.pixels;
    }
}

// The heads of one row share one size: the largest at which every one of
// them fits its cell, so that a unit that cannot break ("(km/s)") does not
// leave its head smaller than the heads beside it.
TEST(CellText, HeadsOfARowShareTheSizeTheirLongestUnitNeeds) {
    RecordingPaintDevice device(400, 100);
    {
        QPainter painter(&device);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(14);
        painter.setFont(font);
        const pages::PageSurface surface(painter, gdi::TwipsMapper(96, 96), pages::kPictureFile);
        surface.CellTextRow({{{0, 0, 30, 60}, QStringLiteral("深度\n(m)")},
                             {{30, 0, 60, 60}, QStringLiteral("声时\n(us)")},
                             {{60, 0, 90, 60}, QStringLiteral("声速\n(km/s)")}},
                            true);
    }
    std::vector<int> pixels;
    for (const RecordedCall& call : device.calls)
        if (call.kind == RecordedCall::Kind::Text) pixels.push_back(call.font.pixelSize());
    ASSERT_GE(pixels.size(), 6u);  // two lines each, a run per face
    EXPECT_LT(pixels.front(), 14);
    for (const int size : pixels) EXPECT_EQ(size, pixels.front());
    EXPECT_EQ(pixels.front(), LinesInCell(QStringLiteral("声速\n(km/s)"), 30).pixels);
    // Each head stays inside its own cell.
    const std::vector<pagelayout::TextBox> boxes = pagelayout::TextBoxes(device.calls);
    for (const pagelayout::TextBox& box : boxes) {
        const int left = box.text == "(km/s)" || box.text == "声速" ? 60
                         : box.text == "(us)" || box.text == "声时"  ? 30
                                                                     : 0;
        EXPECT_GE(box.ink.left(), left) << box.text.toStdString();
        EXPECT_LE(box.ink.right(), left + 30) << box.text.toStdString();
    }
}

}  // namespace
