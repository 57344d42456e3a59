/*
 * Paints a small map of a pile's tubes straight from the widget's public members, with nothing
 * cached between paints. paintEvent sends modes 0 and 1 to the oblique side view and other modes
 * to the plan. The plan derives its sizes from the outline's half width R and the tube radius rs,
 * so it scales with the widget. Storing a member does not repaint: code that changes one while the
 * widget is visible has to call update().
 */
#include "print/tube_map_preview.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "drawing/gdi_adapter.h"

namespace {

// Coordinates are cut to whole pixels, so a more exact pi can move a tube by a pixel: cos(-3.14) *
// 87 is just short of -87 and becomes -86.
constexpr double kDegreesToRadians = 3.14 / 180.0;  // the drawing's own value of pi
// For 2 to 6 tubes the whole-number step 360 / n is exact (180, 120, 90, 72, 60); 7 would give 51
// and leave 3 degrees over.
constexpr int kMinTubes = 2;
constexpr int kMaxTubes = 6;
constexpr int kCornerPlaces = 5;

void circle(QPainter& painter, int x, int y, int radius) {
    painter.drawEllipse(QRect(x - radius, y - radius, 2 * radius, 2 * radius));
}

}  // namespace

TubeMapPreview::TubeMapPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("static_1285"));
    // At 120 x 120 the plan still gets R = 0.98 * (60 - 18) = 41 and tubes of radius 6.
    setMinimumSize(120, 120);
}

// Code that writes m_nTubeCount directly bypasses this clamp, so paintEvent tests the count again.
void TubeMapPreview::SetTubeCount(int n) { m_nTubeCount = std::clamp(n, kMinTubes, kMaxTubes); }

// `i` counts from 0: kind 2 with i = 3 gives "D". The result is a single character, so digits
// reach only to i = 8 ("9").
QString TubeMapPreview::TubeLabel(int i) const {
    const char16_t first = m_nSymbolKind == 2 ? u'A' : m_nSymbolKind == 3 ? u'a' : u'1';
    return QString(QChar(static_cast<char16_t>(first + i)));
}

void TubeMapPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), Qt::white);
    // The plan divides by the tube count, so a count of 0 must not get there; with 1 or less the
    // widget stays white.
    if (m_nMode == 0 || m_nMode == 1)
        DrawOblique(painter);
    else if (m_nTubeCount > 1)
        DrawPlan(painter);
}

void TubeMapPreview::DrawPlan(QPainter& painter) {
    const QRect client = rect();
    // QRect::right() is the last pixel inside, hence the + 1 for the true middle.
    const int cx = (client.left() + client.right() + 1) / 2;
    const int cy = (client.top() + client.bottom() + 1) / 2;
    // The 18 pixels leave room for the labels, which reach past the outline: with R = 41 they
    // centre 47 pixels out, of 60 available.
    const int R = static_cast<int>(0.98 * (std::min(cx - client.left(), cy - client.top()) - 18));
    const int rs = static_cast<int>(0.15 * R);
    const int n = m_nTubeCount;
    const int d = m_nDirection == -1 ? -1 : 1;
    painter.setPen(gdi::SolidPen(QColor(255, 0, 0)));
    painter.setBrush(Qt::white);
    painter.setFont(gdi::Font(QStringLiteral("Times New Roman"), 12));
    painter.setBackground(Qt::white);
    // Opaque text covers the outline behind it with white. The corner panel's labels sit on the
    // tube circles, whose edge such a box would cut.
    painter.setBackgroundMode(m_nLayout == 4 ? Qt::TransparentMode : Qt::OpaqueMode);

    // The centre of tube i at radius r on the pile circle (vertical offsets
    // scaled for the ellipse).
    const auto onCircle = [&](int i, double r, double yScale) {
        const double angle = (m_nStartAngle + i * (360 / n)) * kDegreesToRadians;
        // Turning the cosine by 180 degrees puts angle 0 at the top, as y grows downwards. With
        // four tubes from 0 degrees, tube 0 is at the top and tube 1 at the right.
        const double angleBelow = (m_nStartAngle + i * (360 / n) - 180) * kDegreesToRadians;
        // The direction flips only the horizontal offset, so -1 mirrors the whole map, start angle
        // included: 90 degrees then lies at the left.
        return QPoint(cx + static_cast<int>(std::sin(angle) * r * d),
                      cy + static_cast<int>(std::cos(angleBelow) * r * yScale));
    };

    switch (m_nLayout) {
        case 0:
        case 1:
        case 2: {
            // The same 3/5 as in the ellipse's height below, so the tubes keep to the outline's
            // shape.
            const double yScale = m_nLayout == 2 ? 3.0 / 5.0 : 1.0;
            if (m_nLayout == 0) circle(painter, cx, cy, R);
            if (m_nLayout == 1) painter.drawRect(QRect(cx - R, cy - R, 2 * R, 2 * R));
            if (m_nLayout == 2)
                painter.drawEllipse(QRect(cx - R, cy - 3 * R / 5, 2 * R, 6 * R / 5));
            const double labelRadius = 0.87 * R + (m_nLayout == 1 ? 13 : 12);
            for (int i = 0; i < n; ++i) {
                const QPoint tube = onCircle(i, 0.87 * R, yScale);
                circle(painter, tube.x(), tube.y(), rs);
                const QPoint label = onCircle(i, labelRadius, yScale);
                gdi::TextOut(painter, label.x() - 5, label.y() - 7, TubeLabel(i));
            }
            break;
        }
        case 3: {
            painter.drawRect(QRect(cx - R, cy - R / 2, 2 * R, R));
            for (int i = 0; i < n; ++i) {
                // Centres lie 2R / n apart, symmetric about cx: n = 4 and R = 40 give -30, -10, 10
                // and 30.
                const int x = cx + (2 * i + 1 - n) * R / n;
                const int offset = R / 2 - rs;
                // Tubes alternate between the long sides, the first at the lower one; the offset
                // makes each circle touch its side from within.
                const int y = i % 2 == 0 ? cy + offset : cy - offset;
                circle(painter, x, y, rs);
                gdi::TextOut(painter, x - 3, i % 2 == 0 ? y + 7 : y - 17, TubeLabel(i));
            }
            break;
        }
        case 4: {
            // An L without its lower left quarter. The first point is repeated because
            // drawPolyline does not close the line.
            const QPoint outline[] = {{cx - R, cy - R}, {cx + R, cy - R}, {cx + R, cy + R},
                                      {cx, cy + R},     {cx, cy},         {cx - R, cy},
                                      {cx - R, cy - R}};
            painter.drawPolyline(outline, static_cast<int>(std::size(outline)));
            const QPoint places[kCornerPlaces] = {{cx - R + rs, cy - R + rs},
                                                  {cx - R / 2, cy - rs},
                                                  {cx + R - rs, cy - R + rs},
                                                  {cx + rs, cy + R / 2},
                                                  {cx + R - rs, cy + R - rs}};
            // There are five fixed places, so a sixth tube is neither drawn nor labelled; start
            // angle and direction have no effect here.
            for (int i = 0; i < std::min(n, kCornerPlaces); ++i) {
                circle(painter, places[i].x(), places[i].y(), rs);
                gdi::TextOut(painter, places[i].x() - 10, places[i].y() - 5, TubeLabel(i));
            }
            break;
        }
        default:
            break;
    }
}

void TubeMapPreview::DrawOblique(QPainter& painter) {
    const int W = width(), H = height();
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.setBrush(Qt::white);
    // The tubes' facing edges, W / 4 and W - W / 4, are also the ends of the red line: at W = 160
    // it runs from 40 to 120.
    const QRect tubes[] = {QRect(QPoint(W / 8, 0), QPoint(W / 4, H - 1)),
                           QRect(QPoint(W - W / 4, 0), QPoint(W - W / 8, H - 1))};
    for (const QRect& tube : tubes) {
        painter.drawRect(tube);
        const int inset = tube.width() / 5;
        // The two inner boxes are centred on H / 4 and 3H / 4, the heights between which the line
        // runs.
        painter.drawRect(
            QRect(QPoint(tube.left() + inset, H / 8), QPoint(tube.right() - inset, 3 * H / 8)));
        painter.drawRect(
            QRect(QPoint(tube.left() + inset, 5 * H / 8), QPoint(tube.right() - inset, 7 * H / 8)));
    }
    // Mode 0 runs down from the transmitter to the deeper receiver, mode 1 up.
    const int upper = H / 4, lower = H - H / 4;
    const QPoint start(W / 4, m_nMode == 0 ? upper : lower);
    const QPoint end(W - W / 4, m_nMode == 0 ? lower : upper);
    painter.setPen(gdi::SolidPen(QColor(255, 0, 0), 2));
    painter.drawLine(start, end);
    painter.setPen(Qt::black);
    painter.setFont(gdi::Font(QStringLiteral("Times New Roman"), 12));
    // The letters stay with the line's ends, F at the left and S at the right, whichever way it
    // slopes.
    gdi::TextOut(painter, start.x() - 5, start.y(), QStringLiteral("F"));
    gdi::TextOut(painter, end.x() - 5, end.y(), QStringLiteral("S"));
}
