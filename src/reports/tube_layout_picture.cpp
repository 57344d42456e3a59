#include "reports/tube_layout_picture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/document_port.h"
#include "drawing/bmp_file.h"
#include "drawing/emf_file.h"
#include "drawing/qt_text.h"
#include "model/pile_header_record.h"
#include "model/print_settings.h"
#include "platform/file_error.h"
#include "platform/messages.h"

namespace tubelayout {
namespace {

// The layouts' angles are turned into radians with 3.14 for pi, so the
// tubes stand where the program has always put them.
constexpr double kPi = 3.14;
constexpr double kTubeCircle = 0.65;  // tube circle radius per pile radius
constexpr int kMaxLabelledTubes = 4;

int trunc(double value) { return static_cast<int>(value); }

std::string labelOf(int tube, int symbols) {
    if (tube >= kMaxLabelledTubes) return {};
    const char base = symbols == 1 ? 'A' : symbols == 2 ? 'a' : '1';
    return std::string(1, static_cast<char>(base + tube));
}

bool hasAzimuth(int shape) { return shape >= 0 && shape <= 2; }

}  // namespace

Layout LayoutTubes(int shape, const gdi::Rect& rect, int tubes, int azimuth, int symbols,
                   int direction, int pageSign) {
    Layout layout;
    if (shape < 0 || shape > 4) return layout;
    const int cx = (rect.left + rect.right) / 2;
    const int cy = shape == static_cast<int>(Shape::CornerTrench)
                       ? (rect.top + rect.bottom - 5 * pageSign) / 2
                       : (rect.top + rect.bottom) / 2;
    const int rho = trunc(0.98 * std::min(std::abs(cx - rect.left),
                                          std::abs((rect.top + rect.bottom) / 2 - rect.top)));
    const int t = trunc(0.07 * rho);
    layout.markerRadius = t;
    switch (static_cast<Shape>(shape)) {
        case Shape::Round:
        case Shape::Square:
            layout.outline = {cx - rho, cy - rho, cx + rho, cy + rho};
            break;
        case Shape::Ellipse:
            layout.outline = {cx - rho, cy - 3 * rho / 5, cx + rho, cy + 3 * rho / 5};
            break;
        case Shape::Trench:
        case Shape::CornerTrench:
            layout.outline = {cx - rho, cy - rho / 2, cx + rho, cy + rho / 2};
            break;
    }
    const int step = 360 / std::max(tubes, 1);
    for (int i = 0; i < tubes; ++i) {
        Tube tube;
        if (hasAzimuth(shape)) {
            const double angle = azimuth + i * step;
            const double across = std::sin(angle * kPi / 180) * kTubeCircle * rho * direction;
            double up = std::cos((angle - 180) * kPi / 180) * kTubeCircle * rho * pageSign;
            if (shape == static_cast<int>(Shape::Ellipse)) up = up * 3 / 5;
            tube.x = cx + trunc(across);
            tube.y = cy - trunc(up);
        } else {
            const int side = i % 2 == 1 ? 1 : -1;
            tube.x = cx + trunc(static_cast<double>(2 * i + 1 - tubes) * rho / tubes);
            tube.y = cy - trunc(side * (0.5 * rho - 4 * t) * pageSign);
        }
        const bool firstHalf = i * step < 180;
        const int a = firstHalf ? 1 : -1, b = firstHalf ? 0 : -1, c = firstHalf ? -1 : -2;
        tube.labelX = tube.x + t * a + (t * b) / 2;
        tube.labelY = tube.y + (3 * t) / 2 + (t * c) / 2;
        tube.label = labelOf(i, symbols);
        layout.tubes.push_back(tube);
    }
    return layout;
}

Arrow DirectionArrow(const gdi::Rect& r) {
    const int mx = r.left + (r.right - r.left) / 2;
    const int y1 = r.top + (r.bottom - r.top) / 3;
    const int y2 = r.top + 2 * (r.bottom - r.top) / 3;
    const int end = 2 * r.bottom - r.top;
    return {{QPoint(mx, y1), QPoint(r.right, r.bottom), QPoint(mx, y2), QPoint(r.left, r.bottom),
             QPoint(mx, y1)},
            QPoint(mx, y2),
            QPoint(mx, end),
            QPoint(r.left + 20, r.top),
            QPoint(r.left + 20, end)};
}

namespace {

void PaintPicture(QPaintDevice& device, int shape, const PileHeaderRecord& header,
                  const PrintSettings& settings, DocumentPort& port) {
    QPainter painter(&device);
    painter.fillRect(0, 0, kWidth, kHeight, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.setBrush(Qt::white);
    const QFont pictureFont = gdi::Font(QStringLiteral("Times New Roman"), 15, QFont::Light);
    painter.setFont(pictureFont);
    gdi::TextOut(painter, 2, 0, toQt(msg::kTubeLayoutTitle));

    int direction = 1;
    if (hasAzimuth(shape)) {
        if (settings.numberingDirection == 1) {
            direction = -1;
        } else if (settings.numberingDirection != 0) {
            port.showMessage(msg::kNumberingDirectionWrong);
        }
    }
    const int tubes = std::max(0, header.m_nTubeCount + settings.tubeCountIndex);
    const Layout layout = LayoutTubes(shape, kPileRect, tubes, header.m_nAzimuth,
                                      settings.tubeSymbols, direction, -1);
    const gdi::Rect& o = layout.outline;
    const QRect outline(o.left, o.top, o.Width() - 1, o.Height() - 1);
    switch (shape) {
        case static_cast<int>(Shape::Round):
        case static_cast<int>(Shape::Ellipse):
            painter.drawEllipse(outline);
            break;
        case static_cast<int>(Shape::Square):
        case static_cast<int>(Shape::Trench):
        case static_cast<int>(Shape::CornerTrench):
            gdi::Rectangle(painter, o);
            break;
        default:
            break;
    }
    // The round and elliptical piles label their tubes in a larger font.
    if (shape == static_cast<int>(Shape::Round) || shape == static_cast<int>(Shape::Ellipse))
        painter.setFont(gdi::Font(QStringLiteral("Times New Roman"), 18));
    const int t = layout.markerRadius;
    for (const Tube& tube : layout.tubes) {
        painter.drawEllipse(QRect(tube.x - t, tube.y - t, 2 * t - 1, 2 * t - 1));
        gdi::TextOut(painter, tube.labelX, tube.labelY, toQt(tube.label));
    }
    painter.setFont(pictureFont);

    if (settings.tubeMap) {
        const Arrow arrow = DirectionArrow(kArrowRect);
        gdi::TextOut(painter, arrow.upperText.x(), arrow.upperText.y(),
                     toQt(settings.directionLabel1));
        gdi::Polyline(painter, arrow.head.data(), static_cast<int>(arrow.head.size()));
        gdi::LineTo(painter, arrow.shaftFrom, arrow.shaftTo);
        gdi::TextOut(painter, arrow.lowerText.x(), arrow.lowerText.y(),
                     toQt(settings.directionLabel2));
    }
}

}  // namespace

QImage DrawPicture(int shape, const PileHeaderRecord& header, const PrintSettings& settings,
                   DocumentPort& port) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    PaintPicture(image, shape, header, settings, port);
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
        if (device) PaintPicture(*device, shape, header, settings, port);
        if (!device || !file.Close()) throw FileError(msg::kEmfWriteFailed);
        return;
    }
    const QImage image = DrawPicture(shape, header, settings, port);
    std::string failure;
    const BmpFinish finish{{},
                           [&failure](std::string_view text, std::string_view) { failure = text; }};
    if (!SaveMonoBmp(path, image, finish)) throw FileError(failure);
}

}  // namespace tubelayout
