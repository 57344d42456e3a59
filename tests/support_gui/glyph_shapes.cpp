/*
 * Judges drawn text in two ways: by the topology of its dark pixels and by comparison with large
 * reference drawings. ShapeIn and StrokesIn count regions and runs in a grey copy of the box,
 * where a value below 128 is dark. ReadText cuts out one cell per character and passes it to
 * ReadAs, which trims the ink with InkBox, draws the candidates with LargeReference and keeps the
 * one with the lowest Disagreement.
 */
#include "support_gui/glyph_shapes.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "drawing/gdi_adapter.h"

namespace glyphs {
namespace {

// Labels the regions of cells where `inside` holds; `corners` joins cells
// that touch at a corner. Returns the number of regions and, through
// `touchesEdge` and `areas`, which of them reach the grid's edge and their
// sizes in cells.
template <class Inside>
int LabelRegions(int width, int height, Inside inside, bool corners, std::vector<bool>& touchesEdge,
                 std::vector<int>& areas) {
    // -1 marks a cell not yet reached; a region number serves as the visited mark too.
    std::vector<int> label(static_cast<size_t>(width * height), -1);
    int regions = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < height; ++y0)
        for (int x0 = 0; x0 < width; ++x0) {
            if (!inside(x0, y0) || label[static_cast<size_t>(y0 * width + x0)] >= 0) continue;
            touchesEdge.push_back(false);
            areas.push_back(0);
            stack.assign(1, {x0, y0});
            // Labelled when pushed, not when popped, so that a cell enters the stack once however
            // many neighbours reach it.
            label[static_cast<size_t>(y0 * width + x0)] = regions;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++areas.back();
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                    touchesEdge.back() = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Without `corners` only the four side neighbours remain; with it all
                        // eight count.
                        if ((dx == 0 && dy == 0) || (!corners && dx != 0 && dy != 0)) continue;
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        int& at = label[static_cast<size_t>(ny * width + nx)];
                        if (at >= 0 || !inside(nx, ny)) continue;
                        at = regions;
                        stack.emplace_back(nx, ny);
                    }
            }
            ++regions;
        }
    return regions;
}

}  // namespace

Shape ShapeIn(const QImage& image, const QRect& box, int smallestHole) {
    const QImage grey = image.copy(box).convertToFormat(QImage::Format_Grayscale8);
    // One light pixel round the box, so that the light outside is one region.
    const int width = grey.width() + 2, height = grey.height() + 2;
    // Grid coordinates are one more than pixel coordinates: cell (1, 1) is pixel (0, 0) of the
    // box, and the border cells are light without a look at the image.
    const auto dark = [&](int x, int y) {
        return x > 0 && y > 0 && x < width - 1 && y < height - 1 &&
               grey.constScanLine(y - 1)[x - 1] < 128;
    };
    Shape shape;
    std::vector<bool> edge;
    std::vector<int> areas;
    // Dark joins across corners and light only by sides. Were light joined across corners too, a
    // hole behind a one-pixel diagonal stroke would leak into the outside.
    shape.parts = LabelRegions(width, height, dark, true, edge, areas);
    edge.clear();
    areas.clear();
    const int light = LabelRegions(
        width, height, [&](int x, int y) { return !dark(x, y); }, false, edge, areas);
    // The light outside touches the grid's edge and drops out. An "0" gives two light regions, the
    // outside and the inside, hence one hole.
    for (size_t i = 0; i < static_cast<size_t>(light); ++i)
        shape.holes += !edge[i] && areas[i] >= smallestHole ? 1 : 0;
    return shape;
}

namespace {

// The largest number of dark runs that `span` neighbouring lines of the
// grey image all cross; lines run down columns when `down`, else along rows.
int RunsHeld(const QImage& grey, bool down, int span) {
    const int lines = down ? grey.width() : grey.height();
    const int length = down ? grey.height() : grey.width();
    std::vector<int> runs(static_cast<size_t>(lines), 0);
    for (int line = 0; line < lines; ++line) {
        bool inside = false;
        for (int i = 0; i < length; ++i) {
            const int x = down ? line : i, y = down ? i : line;
            const bool dark = grey.constScanLine(y)[x] < 128;
            // A run counts at its first dark pixel; a line of light, dark, dark, light, dark adds
            // two.
            runs[static_cast<size_t>(line)] += dark && !inside;
            inside = dark;
        }
    }
    int held = 0;
    // Raises the count until too few neighbouring lines reach it. With runs 1, 2, 2, 3, 1 and a
    // span of 2, the longest streaks are 5 for one run, 3 for two and 1 for three, so 2 is
    // returned.
    for (int count = 1;; ++count) {
        int streak = 0, longest = 0;
        for (const int r : runs) {
            streak = r >= count ? streak + 1 : 0;
            longest = std::max(longest, streak);
        }
        // The lower bound of 1 ends the loop for a span of 0 or less: a count that no line reaches
        // has a longest streak of 0.
        if (longest < std::max(1, span)) return held;
        held = count;
    }
}

}  // namespace

Strokes StrokesIn(const QImage& image, const QRect& box, int span) {
    const QImage grey = image.copy(box).convertToFormat(QImage::Format_Grayscale8);
    return {RunsHeld(grey, true, span), RunsHeld(grey, false, span)};
}

QRect InkBox(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    // Uniting with the null rectangle gives the other one, so the first dark pixel starts the box.
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] < 128) box |= QRect(x, y, 1, 1);
    return box;
}

QImage LargeReference(const QFont& font, const QString& text) {
    QFont large = font;
    large.setStyleStrategy(QFont::PreferAntialias);
    // Asks QFontInfo because QFont::pixelSize() is -1 for a font whose size was set in points.
    large.setPixelSize(kLargeScale * QFontInfo(font).pixelSize());
    const QFontMetrics metrics(large);
    const int margin = metrics.height() / 2;
    QImage image(metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + 2 * margin,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(large);
    painter.setPen(Qt::black);
    painter.drawText(margin, margin + metrics.ascent(), text);
    return image;
}

QImage TextAlone(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QImage alone(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent(),
                 QImage::Format_RGB32);
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setFont(font);
    gdi::TextOut(painter, 0, 0, text);
    return alone;
}

namespace {

// The share of the drawn ink box where the drawn pixels and the reference,
// scaled onto it, disagree (reference grey counts by its darkness).
double Disagreement(const QImage& drawn, const QImage& reference) {
    // Stretched to the drawn size whatever the proportions, so that only the form of the glyph is
    // compared. The smooth scaling leaves greys where a stroke covers part of a pixel.
    const QImage scaled =
        reference.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const double ink = drawn.constScanLine(y)[x] < 128 ? 1.0 : 0.0;
            // A reference grey of 55 is (255 - 55) / 255 = 0.78 dark: it adds 0.22 under a drawn
            // ink pixel and 0.78 under a light one. The mean therefore stays between 0 and 1.
            sum += std::abs(ink - (255 - scaled.constScanLine(y)[x]) / 255.0);
        }
    return sum / (drawn.width() * drawn.height());
}

}  // namespace

QString ReadAs(const QImage& image, const QRect& box, const QFont& font,
               const QStringList& candidates) {
    // QImage::copy fills what lies outside the image with zero pixels, which would pass for black
    // ink; such a box is refused.
    if (box.isEmpty() || !image.rect().contains(box)) return {};
    const QImage part = image.copy(box).convertToFormat(QImage::Format_RGB32);
    QImage black(part.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            const QRgb pixel = part.pixel(x, y);
            // Pure red has a largest channel of 255 and is left out, although its grey value alone
            // would make it dark.
            const bool ink = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 128;
            black.scanLine(y)[x] = ink ? 0 : 255;
        }
    const QRect ink = InkBox(black);
    if (ink.isEmpty()) return {};
    const QImage drawn = black.copy(ink);
    QString best;
    // Above the largest possible disagreement of 1, so the first candidate with ink is taken. On a
    // tie the earlier candidate stays.
    double least = 2.0;
    for (const QString& candidate : candidates) {
        const QImage reference = LargeReference(font, candidate);
        const QRect referenceInk = InkBox(reference);
        if (referenceInk.isEmpty()) continue;
        const double disagreement = Disagreement(drawn, reference.copy(referenceInk));
        if (disagreement < least) {
            least = disagreement;
            best = candidate;
        }
    }
    return best;
}

QString ReadText(const QImage& image, QPointF origin, const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    static const QStringList kLookalikes = {
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("]"), QStringLiteral("l"),
        QStringLiteral("I"), QStringLiteral("|")};
    QString read;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace() || c.isPunct()) {
            read += c;
            continue;
        }
        // Measures the whole text before the character instead of adding up single advances, so
        // that kerning and fractions are included. A left of 10.4 and a right of 16.6 give columns
        // 10 to 16; the next cell starts at 17.
        const double left = origin.x() + metrics.horizontalAdvance(text.left(i));
        const double right = origin.x() + metrics.horizontalAdvance(text.left(i + 1));
        // Whole pixels of the advance, so that a neighbour's edge stays out.
        const QRect cell = QRect(QPoint(qRound(left), qFloor(origin.y() - metrics.ascent())),
                                 QPoint(qRound(right) - 1, qCeil(origin.y() + metrics.descent())))
                               .intersected(image.rect());
        QStringList candidates = kLookalikes;
        // Appended only when missing, and last, so that a look-alike that fits equally well wins
        // over the expected character.
        if (!candidates.contains(QString(c))) candidates << QString(c);
        const QString glyph = ReadAs(image, cell, font, candidates);
        read += glyph.isEmpty() ? QStringLiteral("?") : glyph;
    }
    return read;
}

}  // namespace glyphs
