/*
 * Works out where the pile outline, tubes, labels and direction arrow of the schematic go, paints
 * them and writes the result to disk. WritePicture picks the format: an EMF is painted straight on
 * the metafile's device, anything else goes through DrawPicture into an image that is saved as a
 * BMP. Both ways run through PaintPicture, which measures the label ink first, hands that size to
 * LayoutTubes and then draws what the returned Layout holds. The layout functions use no painter,
 * so all positions are settled before the outline is drawn.
 */
#include "reports/tube_layout_picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/document_port.h"
#include "drawing/bmp_file.h"
#include "drawing/emf_file.h"
#include "drawing/qt_text.h"
#include "model/pile_header_record.h"
#include "model/print_settings.h"
#include "pages/tube_maps.h"
#include "platform/file_error.h"
#include "platform/messages.h"

namespace tubelayout {
namespace {

// The layouts' angles are turned into radians with 3.14 for pi, so the
// tubes stand where the program has always put them.
constexpr double kPi = 3.14;
constexpr double kTubeCircle = 0.65;  // tube circle radius per pile radius
// Limits the labels only: tubes beyond the fourth are still laid out and drawn.
constexpr int kMaxLabelledTubes = 4;

int trunc(double value) { return static_cast<int>(value); }

// `tube` counts from 0, so tube 2 with symbols 1 is 'A' + 2 = "C"; any symbols value other than 1
// and 2 gives digits. An empty result marks a tube without a label, and placeLabels then reserves
// no room for it.
std::string labelOf(int tube, int symbols) {
    if (tube >= kMaxLabelledTubes) return {};
    const char base = symbols == 1 ? 'A' : symbols == 2 ? 'a' : '1';
    return std::string(1, static_cast<char>(base + tube));
}

bool hasAzimuth(int shape) { return shape >= 0 && shape <= 2; }

}  // namespace

namespace {

// The outline a label must stay inside of.
QPainterPath outlinePath(int shape, const Layout& layout) {
    QPainterPath path;
    const gdi::Rect& o = layout.outline;
    const QRectF box(o.left, o.top, o.Width(), o.Height());
    if (shape == static_cast<int>(Shape::Round) || shape == static_cast<int>(Shape::Ellipse))
        path.addEllipse(box);
    else if (shape == static_cast<int>(Shape::CornerTrench))
        path.addPolygon(QPolygonF(QList<QPointF>(layout.corner.begin(), layout.corner.end())));
    else
        path.addRect(box);
    return path;
}

// Squared distance from the tube's centre to the nearest pixel of `box`.
int squaredDistance(const Tube& tube, const QRect& box) {
    // The distance is 0 while the centre lies within the box's span. For a box from x 10 to 19, a
    // tube at 25 gives 25 - 19 = 6 and one at 4 gives 10 - 4 = 6. The root is not needed, as the
    // results are only compared with each other.
    const int dx = std::max({box.left() - tube.x, 0, tube.x - box.right()});
    const int dy = std::max({box.top() - tube.y, 0, tube.y - box.bottom()});
    return dx * dx + dy * dy;
}

// Labels beside their tubes, clear of the outline, the tubes and each other,
// and nearer their own tube than any other: seven tubes and more stand so
// close that a label beside one may stand by its neighbour.
void placeLabels(int shape, Layout& layout, const QSize& label, int step) {
    constexpr int kClear = 2;
    const QPainterPath outline = outlinePath(shape, layout);
    const int t = layout.markerRadius;
    // Starts with the square around every tube's circle, so that even the first label keeps off
    // tubes that come later in the list.
    std::vector<QRect> taken;
    for (const Tube& tube : layout.tubes)
        taken.emplace_back(tube.x - t, tube.y - t, 2 * t + 1, 2 * t + 1);
    for (size_t i = 0; i < layout.tubes.size(); ++i) {
        Tube& tube = layout.tubes[i];
        const int w = label.width(), h = label.height();
        // The extra 1 leaves two free pixels between circle and label: with t = 5 the right label
        // starts at x + 8 and the left one ends at x - 8. The clearance test below widens the box
        // by the same two pixels, so a label never collides with its own tube.
        const QPoint right(tube.x + t + kClear + 1, tube.y - h / 2);
        const QPoint left(tube.x - t - kClear - w, tube.y - h / 2);
        const QPoint below(tube.x - w / 2, tube.y + t + kClear + 1);
        const QPoint above(tube.x - w / 2, tube.y - t - kClear - h);
        // Counted from the first tube, without azimuth or numbering direction. With four tubes
        // (step 90) tubes 0 and 1 try the right side first, tubes 2 and 3 the left.
        const bool firstHalf = static_cast<int>(i) * step < 180;
        const QPoint candidates[] = {firstHalf ? right : left, firstHalf ? left : right, below,
                                     above};
        // Stays in force when none of the four places is clear, so every tube gets a label
        // position.
        QPoint chosen = candidates[0];
        for (const QPoint& at : candidates) {
            const QRect box(at, label);
            const int own = squaredDistance(tube, box);
            const bool clear =
                outline.contains(QRectF(box.adjusted(-kClear, -kClear, kClear, kClear))) &&
                std::ranges::none_of(taken,
                                     [&](const QRect& other) {
                                         return other.intersects(
                                             box.adjusted(-kClear, -kClear, kClear, kClear));
                                     }) &&
                std::ranges::none_of(layout.tubes, [&](const Tube& other) {
                    // A tie also rejects the place, since a label equally far from two tubes could
                    // be read as belonging to either.
                    return &other != &tube && squaredDistance(other, box) <= own;
                });
            if (clear) {
                chosen = at;
                break;
            }
        }
        tube.labelX = chosen.x();
        tube.labelY = chosen.y();
        // Labels are placed in tube order and each one blocks its box for those after it, so a
        // lower tube number has the first choice.
        if (!tube.label.empty()) taken.emplace_back(chosen, label);
    }
}

}  // namespace

Layout LayoutTubes(int shape, const gdi::Rect& rect, int tubes, int azimuth, int symbols,
                   int direction, int pageSign, const QSize& label) {
    Layout layout;
    // Past this check the shape is one of the enum's values, which the cast in the switch below
    // relies on.
    if (shape < 0 || shape > 4) return layout;
    // At least 1 is divided by, so a pile without tubes is harmless here. Whole degrees are used:
    // seven tubes give a step of 51, and the gap from the last tube back to the first is 360 - 306
    // = 54.
    const int step = 360 / std::max(tubes, 1);
    if (shape == static_cast<int>(Shape::CornerTrench)) {
        // The corner trench takes its places from the printed pages' tube map; azimuth and
        // direction have no effect on it. Only `corner` is filled, not `outline`, which is why
        // outlinePath and PaintPicture treat this shape apart.
        const pages::TubeMapLayout map =
            pages::LayoutTubeMap(pages::PileShape::Corner, tubes, 0, 0, pageSign, rect);
        layout.corner = map.corner;
        layout.markerRadius = map.radius;
        for (size_t i = 0; i < map.tubes.size(); ++i) {
            Tube tube;
            tube.x = map.tubes[i].centre.x();
            tube.y = map.tubes[i].centre.y();
            tube.label = labelOf(static_cast<int>(i), symbols);
            layout.tubes.push_back(tube);
        }
        placeLabels(shape, layout, label, step);
        return layout;
    }
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    // The nearer edge decides, so the pile fits both ways. For kPileRect the centre is (110, 100),
    // the smaller half side is 80, rho is trunc(78.4) = 78 and the tube radius is trunc(5.46) = 5.
    const int rho = trunc(0.98 * std::min(std::abs(cx - rect.left), std::abs(cy - rect.top)));
    const int t = trunc(0.07 * rho);
    layout.markerRadius = t;
    switch (static_cast<Shape>(shape)) {
        case Shape::Round:
        case Shape::Square:
            layout.outline = {cx - rho, cy - rho, cx + rho, cy + rho};
            break;
        case Shape::Ellipse:
            // Multiplying before dividing keeps the integer fraction: 3 * 78 / 5 is 46, whereas 3
            // / 5 alone would be 0.
            layout.outline = {cx - rho, cy - 3 * rho / 5, cx + rho, cy + 3 * rho / 5};
            break;
        case Shape::Trench:
        case Shape::CornerTrench:
            layout.outline = {cx - rho, cy - rho / 2, cx + rho, cy + rho / 2};
            break;
    }
    for (int i = 0; i < tubes; ++i) {
        Tube tube;
        if (hasAzimuth(shape)) {
            const double angle = azimuth + i * step;
            const double across = std::sin(angle * kPi / 180) * kTubeCircle * rho * direction;
            // The half turn together with a pageSign of -1 puts azimuth 0 at the top of a picture.
            // With rho 78 the first tube stands at (110, 50) and, of four, the second at (160,
            // 100); direction -1 mirrors the second to (60, 100).
            double up = std::cos((angle - 180) * kPi / 180) * kTubeCircle * rho * pageSign;
            // The same 3/5 as the outline's height, so the tubes stay inside the flattened pile.
            if (shape == static_cast<int>(Shape::Ellipse)) up = up * 3 / 5;
            tube.x = cx + trunc(across);
            tube.y = cy - trunc(up);
        } else {
            // A trench has two staggered rows, in a picture even indexes above and odd ones below.
            // Four tubes with rho 78 stand at x 52, 91, 129 and 168, and at y 81 or 119, four tube
            // radii inside the long sides.
            const int side = i % 2 == 1 ? 1 : -1;
            tube.x = cx + trunc(static_cast<double>(2 * i + 1 - tubes) * rho / tubes);
            tube.y = cy - trunc(side * (0.5 * rho - 4 * t) * pageSign);
        }
        tube.label = labelOf(i, symbols);
        layout.tubes.push_back(tube);
    }
    // Comes after the loop because each label is checked against all the tubes, also those
    // numbered after its own.
    placeLabels(shape, layout, label, step);
    return layout;
}

QFont LabelFont() { return gdi::Font(QStringLiteral("Times New Roman"), 24); }

QFont CaptionFont() { return gdi::Font(QStringLiteral("Times New Roman"), kCaptionHeight); }

QRect LabelInk(const QFontMetrics& metrics, int symbols) {
    QRect ink;
    for (int tube = 0; tube < kMaxLabelledTubes; ++tube)
        ink = ink.united(metrics.tightBoundingRect(toQt(labelOf(tube, symbols))));
    // The united width would be too large where the inks start at different offsets: inks from 1
    // to 8 and from 2 to 10 unite to 10 pixels, though the wider one has only 9.
    int widest = 0;
    for (int tube = 0; tube < kMaxLabelledTubes; ++tube)
        widest = std::max(widest, metrics.tightBoundingRect(toQt(labelOf(tube, symbols))).width());
    return {ink.left(), ink.top(), widest, ink.height()};
}

// kArrowRect gives the tip at (10, 38), the notch at (10, 51) and the barbs at y 65. The shaft
// runs on to 105, one rectangle height below the rectangle, so the arrow needs more room than `r`
// itself.
Arrow DirectionArrow(const gdi::Rect& r) {
    const int mx = r.left + (r.right - r.left) / 2;
    const int y1 = r.top + (r.bottom - r.top) / 3;
    const int y2 = r.top + 2 * (r.bottom - r.top) / 3;
    const int end = 2 * r.bottom - r.top;
    return {{QPoint(mx, y1), QPoint(r.right, r.bottom), QPoint(mx, y2), QPoint(r.left, r.bottom),
             QPoint(mx, y1)},
            QPoint(mx, y2),
            QPoint(mx, end),
            QPoint(mx, y1 - 1),
            QPoint(mx, end + 1)};
}

namespace {

void PaintPicture(QPaintDevice& device, bool opaque, int shape, const PileHeaderRecord& header,
                  const PrintSettings& settings, DocumentPort& port) {
    QPainter painter(&device);
    // A metafile keeps a transparent ground: placed in a report's table
    // cell, its white ground painted over the cell's borders.
    if (opaque) painter.fillRect(0, 0, kWidth, kHeight, Qt::white);
    // Edges stay pure black and white, which the 1-bit file needs; smoothed edges would bring in
    // greys.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.setBrush(Qt::white);
    const QFont pictureFont = gdi::Font(QStringLiteral("Times New Roman"), 15, QFont::Light);
    painter.setFont(CaptionFont());
    gdi::TextOut(painter, 2, 0, toQt(msg::kTubeLayoutTitle));

    int direction = 1;
    if (hasAzimuth(shape)) {
        if (settings.numberingDirection == 1) {
            direction = -1;
        } else if (settings.numberingDirection != 0) {
            port.showMessage(msg::kNumberingDirectionWrong);
        }
    }
    // A negative addition larger than the header's count gives a picture without tubes instead of
    // a negative count.
    const int tubes = std::max(0, header.m_nTubeCount + settings.tubeCountIndex);
    const QFont labelFont = LabelFont();
    const QFontMetrics metrics(labelFont);
    const QRect labelInk = LabelInk(metrics, settings.tubeSymbols);
    const Layout layout = LayoutTubes(shape, kPileRect, tubes, header.m_nAzimuth,
                                      settings.tubeSymbols, direction, -1, labelInk.size());
    const gdi::Rect& o = layout.outline;
    // One less, because a one-pixel pen in Qt covers one pixel more than the rectangle's width and
    // height.
    const QRect outline(o.left, o.top, o.Width() - 1, o.Height() - 1);
    switch (shape) {
        case static_cast<int>(Shape::Round):
        case static_cast<int>(Shape::Ellipse):
            painter.drawEllipse(outline);
            break;
        case static_cast<int>(Shape::Square):
        case static_cast<int>(Shape::Trench):
            gdi::Rectangle(painter, o);
            break;
        case static_cast<int>(Shape::CornerTrench):
            gdi::Polyline(painter, layout.corner.data(), static_cast<int>(layout.corner.size()));
            break;
        default:
            break;
    }
    painter.setFont(labelFont);
    const int t = layout.markerRadius;
    for (const Tube& tube : layout.tubes) {
        painter.drawEllipse(QRect(tube.x - t, tube.y - t, 2 * t - 1, 2 * t - 1));
        // The label's ink, not its line, fills the box the layout gave it.
        const QString text = toQt(tube.label);
        // Each text is shifted by its own left bearing, so its ink begins exactly at labelX.
        // Vertically all share the tallest label's top, which keeps one baseline: with an ascent
        // of 20 and an ink top of -15 the line starts 5 pixels above labelY.
        const int left = text.isEmpty() ? 0 : metrics.tightBoundingRect(text).left();
        gdi::TextOut(painter, tube.labelX - left, tube.labelY - metrics.ascent() - labelInk.top(),
                     text);
    }
    painter.setFont(pictureFont);

    // This setting switches only the arrow and its two texts; the tubes are drawn either way.
    if (settings.tubeMap) {
        const Arrow arrow = DirectionArrow(kArrowRect);
        // Measured anew in the smaller font set just above; the outer `metrics` belongs to the
        // label font and would centre the texts wrongly.
        const QFontMetrics metrics(pictureFont);
        const QString upper = toQt(settings.directionLabel1);
        const QString lower = toQt(settings.directionLabel2);
        gdi::TextOut(painter, arrow.upperText.x() - metrics.horizontalAdvance(upper) / 2,
                     arrow.upperText.y() - metrics.height(), upper);
        gdi::Polyline(painter, arrow.head.data(), static_cast<int>(arrow.head.size()));
        gdi::LineTo(painter, arrow.shaftFrom, arrow.shaftTo);
        gdi::TextOut(painter, arrow.lowerText.x() - metrics.horizontalAdvance(lower) / 2,
                     arrow.lowerText.y(), lower);
    }
}

}  // namespace

QImage DrawPicture(int shape, const PileHeaderRecord& header, const PrintSettings& settings,
                   DocumentPort& port) {
    // A new QImage holds undefined pixels, so the painting has to be the opaque kind that fills
    // the ground first.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    PaintPicture(image, true, shape, header, settings, port);
    return image;
}

void WritePicture(const std::string& path, int shape, const PileHeaderRecord& header,
                  const PrintSettings& settings, DocumentPort& port) {
    if (settings.pictureFormat == 1) {
        // The staged picture of the previous pile is replaced without a
        // question.
        CEmfFile file;
        QPaintDevice* device =
            file.Create(path, kWidth, kHeight, [](const std::string&) { return true; });
        // The painter lives inside PaintPicture and has ended when it returns, so the device is no
        // longer being painted on when Close finishes the file.
        if (device) PaintPicture(*device, false, shape, header, settings, port);
        if (!device) throw FileError(msg::kEmfWriteFailed);
        if (!file.Close()) throw FileError(file.Failure());
        return;
    }
    const QImage image = DrawPicture(shape, header, settings, port);
    std::string failure;
    // The writer reports its error text through the callback, which keeps it in `failure` for the
    // exception below.
    const BmpFinish finish{{},
                           [&failure](std::string_view text, std::string_view) { failure = text; }};
    if (!SaveMonoBmp(path, image, finish)) throw FileError(failure);
}

}  // namespace tubelayout
