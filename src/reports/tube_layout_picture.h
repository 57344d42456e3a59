#pragma once
// The tube-layout schematic "平面测管示意图" of the single-pile reports: a
// 250 x 215 plan of the pile with its access tubes, numbered 1-4 (A-D,
// a-d), for the five pile shapes, and an optional direction arrow at the
// left, written as a 1-bit BMP or, with the picture format "EMF", as an
// enhanced metafile.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QSize>
#include <array>
#include <string>
#include <vector>

#include "drawing/gdi_adapter.h"

class DocumentPort;
class PileHeaderRecord;
struct PrintSettings;

namespace tubelayout {

inline constexpr int kWidth = 250;
inline constexpr int kHeight = 215;
// Where the pile is drawn, and the direction arrow.
inline constexpr gdi::Rect kPileRect{20, 20, 200, 180};
inline constexpr gdi::Rect kArrowRect{0, 25, 20, 65};

enum class Shape { Round = 0, Square = 1, Ellipse = 2, Trench = 3, CornerTrench = 4 };

struct Tube {
    int x = 0, y = 0;  // centre
    int labelX = 0, labelY = 0;
    std::string label;  // empty from the fifth tube on
};

struct Layout {
    gdi::Rect outline;           // the pile's circle, square, ellipse or rectangle
    std::vector<QPoint> corner;  // the corner trench's closed L-shaped outline instead
    int markerRadius = 0;        // of every tube's circle
    std::vector<Tube> tubes;
};

// The layout of `tubes` tubes in `rect` for a pile of `shape` (0..4; any
// other value has no outline and no tubes). `azimuth` (degrees) turns the
// tubes of the round, square and elliptical piles; `symbols` 0, 1, 2 labels
// them 1.., A.., a..; `direction` is +1 for numbering one way round, -1 for
// the other; `pageSign` +1 on a printer, -1 on a picture (y down). The
// corner trench is an L with five tube places (the printed pages' tube map);
// a sixth tube and further ones have none.
//
// Each label, a box of `label` (the ink of the tallest and the widest
// label, LabelInk), stands beside its tube: right of it in the first half turn, left in the
// second, or where that side would touch the outline, another tube or an
// earlier label, left, right, below or above it, 2 pixels clear of all.
Layout LayoutTubes(int shape, const gdi::Rect& rect, int tubes, int azimuth, int symbols,
                   int direction, int pageSign, const QSize& label);

// The font of the tube labels: large enough that a "1" reads as one in the
// picture's black and white.
QFont LabelFont();
// The caption "平面测管示意图" over the pile, its ink as tall as the tube
// numbers' and clear of the pile's outline (cell height in pixels).
inline constexpr int kCaptionHeight = 20;
QFont CaptionFont();
// The ink of a label of the symbol setting (0 digits, 1 capitals, 2 small
// letters) relative to its baseline: the top of the tallest, the width of
// the widest.
QRect LabelInk(const QFontMetrics& metrics, int symbols);

struct Arrow {
    std::array<QPoint, 5> head;  // closed polyline
    QPoint shaftFrom, shaftTo;
    // The direction texts stand centred on the arrow, clear of the pile's
    // outline right of it: the upper one's bottom on the arrow's tip, the
    // lower one's top under the shaft's end.
    QPoint upperText, lowerText;
};
Arrow DirectionArrow(const gdi::Rect& rect);

// The picture of the pile: its shape, the header's tube count plus the
// print settings' addition and azimuth, the print settings' tube symbols,
// numbering direction, direction arrow ("管位图") and its texts. A
// numbering direction other than 0 or 1 is told through `port` (round,
// square and elliptical piles) and taken as 0.
QImage DrawPicture(int shape, const PileHeaderRecord& header, const PrintSettings& settings,
                   DocumentPort& port);

// Draws the picture and writes it to `path` as a 1-bit BMP, or as an EMF
// when the print settings choose that format. Throws FileError with the
// writer's text when the file cannot be written.
void WritePicture(const std::string& path, int shape, const PileHeaderRecord& header,
                  const PrintSettings& settings, DocumentPort& port);

}  // namespace tubelayout
