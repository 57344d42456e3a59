#pragma once
// A printed page of the output view drawn on the recording paint device at a
// printer's resolution, and the boxes of its texts: the ink box of each text
// from its baseline and font, so that geometry tests can ask whether texts
// overlap each other, cross a line or leave a frame.
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "print/print_view.h"
#include "support_gui/recording_paint_device.h"

namespace pagelayout {

// An output a page is laid out for: the page kind (pages::k...), its page
// rectangle and its name in a failure's message.
struct PrintedOutput {
    int kind;
    gdi::Rect page;
    std::string name;
};

// An A4 page in twips with y upward: 20 mm margins at the top and the left,
// 15 mm at the right and the bottom.
inline constexpr gdi::Rect kA4Page{1133, -1133, 11056, -15988};
inline constexpr int kDpi = 600;

struct TextBox {
    QString text;
    QRectF ink;  // device pixels
};

// A text whose characters need two faces ("跨距：800" in a Chinese one,
// "mm" in a Latin one) is drawn in runs, one call each: a run that starts
// on the baseline where the call before it ended continues that text.
inline std::vector<TextBox> TextBoxes(const std::vector<RecordedCall>& calls) {
    std::vector<TextBox> boxes;
    QPointF runEnd(-1e9, -1e9);
    for (const RecordedCall& call : calls) {
        if (call.kind != RecordedCall::Kind::Text || call.text.trimmed().isEmpty()) continue;
        // The ink of the glyphs, after the blanks that right-align a number.
        const QFontMetricsF metrics(call.font);
        qsizetype blanks = 0;
        while (call.text.at(blanks).isSpace()) ++blanks;
        const QRectF ink = metrics.tightBoundingRect(call.text.mid(blanks).trimmed());
        const QPointF at =
            call.points[0] + QPointF(metrics.horizontalAdvance(call.text.left(blanks)), 0);
        const bool continues = !boxes.empty() && std::abs(call.points[0].y() - runEnd.y()) < 0.01 &&
                               std::abs(call.points[0].x() - runEnd.x()) < 0.5;
        if (continues) {
            boxes.back().text += call.text;
            boxes.back().ink |= ink.translated(at);
        } else {
            boxes.push_back({call.text, ink.translated(at)});
        }
        runEnd = call.points[0] + QPointF(metrics.horizontalAdvance(call.text), 0);
    }
    return boxes;
}

// The height of a font in device pixels: its character height, or its
// points on the recording device's 96 dpi.
inline double PixelHeight(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
}

// Whether a drawn text is a figure (a number, blanks around it allowed).
inline bool IsFigure(const QString& text) {
    bool number = false;
    text.trimmed().toDouble(&number);
    return number;
}

// The height of a figure's ink in `font`, by which the sizes of texts are
// compared.
inline double FigureHeight(const QFont& font) {
    return QFontMetricsF(font).tightBoundingRect(QStringLiteral("0")).height();
}

// Page `page` of the view's pagination for `paper` (kA4Page), as drawn on
// a printer of `dpi` (output kind 2).
inline std::vector<RecordedCall> RecordPrintedPage(CPrintView& view, int page, int dpi = kDpi,
                                                   const gdi::Rect& paper = kA4Page) {
    view.m_rcPage = paper;
    view.CalcPages(2);
    RecordingPaintDevice device(11906 * dpi / 1440, 16838 * dpi / 1440, dpi);
    {
        QPainter painter(&device);
        view.m_mapper = gdi::TwipsMapper(dpi, dpi);
        view.m_nPageIndex = page;
        view.OnPrint(painter);
    }
    view.m_mapper = gdi::TwipsMapper(1440, 1440);
    return device.calls;
}

// The first page of `group` in the view's last pagination, -1 when none.
inline int FirstPageOf(const CPrintView& view, PageGroup group, const PrintSettings& settings) {
    for (int i = 0; i < TotalPages(view.m_pages, settings); ++i)
        if (LocatePage(view.m_pages, settings, i).group == group) return i;
    return -1;
}

// The pairs of texts whose ink boxes overlap by more than `slack` pixels
// each way, as "a | b" for the failure message.
inline std::vector<std::string> OverlappingTexts(const std::vector<TextBox>& boxes,
                                                 double slack = 1.0) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t k = i + 1; k < boxes.size(); ++k) {
            const QRectF a = boxes[i].ink.adjusted(slack, slack, -slack, -slack);
            if (a.intersects(boxes[k].ink))
                out.push_back(
                    (boxes[i].text + QStringLiteral(" | ") + boxes[k].text).toStdString());
        }
    return out;
}

// The pairs of figures on one row (their ink sharing half the smaller
// height) closer side by side than a quarter of the smaller one's height,
// so that they read as one number ("50" and "0" as "500"), as "a | b". A
// figure with its unit beside it is meant to read as one.
inline std::vector<std::string> CrowdedFigures(const std::vector<TextBox>& boxes) {
    const auto figure = [](const TextBox& box) {
        bool number = false;
        box.text.trimmed().toDouble(&number);
        return number;
    };
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t k = i + 1; k < boxes.size(); ++k) {
            if (!figure(boxes[i]) || !figure(boxes[k])) continue;
            const QRectF& a = boxes[i].ink;
            const QRectF& b = boxes[k].ink;
            const double height = std::min(a.height(), b.height());
            const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
            const double gap = std::max(b.left() - a.right(), a.left() - b.right());
            if (shared >= height / 2 && gap < height / 4)
                out.push_back(
                    (boxes[i].text + QStringLiteral(" | ") + boxes[k].text).toStdString());
        }
    return out;
}

// The straight horizontal and vertical lines of a page (frames, rules,
// ticks; polylines of the curves and traces and filled areas are left out).
inline std::vector<QLineF> StraightLines(const std::vector<RecordedCall>& calls) {
    std::vector<QLineF> out;
    for (const RecordedCall& call : calls) {
        if (call.kind == RecordedCall::Kind::Line && call.points.size() == 2) {
            const QLineF line(call.points[0], call.points[1]);
            if (line.dx() == 0 || line.dy() == 0) out.push_back(line);
        } else if (call.kind == RecordedCall::Kind::Rect && !call.brush.isValid()) {
            const QRectF r = call.rect;
            out.insert(
                out.end(),
                {QLineF(r.topLeft(), r.topRight()), QLineF(r.bottomLeft(), r.bottomRight()),
                 QLineF(r.topLeft(), r.bottomLeft()), QLineF(r.topRight(), r.bottomRight())});
        }
    }
    return out;
}

// Every line drawn as a line, slanting ones too (the ray of a probe
// sketch); polylines and filled areas are left out.
inline std::vector<QLineF> DrawnLines(const std::vector<RecordedCall>& calls) {
    std::vector<QLineF> out;
    for (const RecordedCall& call : calls)
        if (call.kind == RecordedCall::Kind::Line && call.points.size() == 2)
            out.emplace_back(call.points[0], call.points[1]);
    return out;
}

// Whether the slanting segment `line` runs through `box` (clipped against
// its four sides).
inline bool SlantingLineEnters(const QLineF& line, const QRectF& box) {
    double enter = 0.0, leave = 1.0;
    const double along[4] = {-line.dx(), line.dx(), -line.dy(), line.dy()};
    const double room[4] = {line.x1() - box.left(), box.right() - line.x1(), line.y1() - box.top(),
                            box.bottom() - line.y1()};
    for (int side = 0; side < 4; ++side) {
        if (along[side] == 0) {
            if (room[side] < 0) return false;
            continue;
        }
        const double t = room[side] / along[side];
        if (along[side] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    return enter < leave;
}

// Whether a line passes through the inside of `ink` (shrunk by `slack`
// pixels).
inline bool Crosses(const QLineF& line, const QRectF& ink, double slack = 1.0) {
    const QRectF in = ink.adjusted(slack, slack, -slack, -slack);
    if (in.isEmpty()) return false;
    if (line.dx() != 0 && line.dy() != 0) return SlantingLineEnters(line, in);
    const double x0 = std::min(line.x1(), line.x2()), x1 = std::max(line.x1(), line.x2());
    const double y0 = std::min(line.y1(), line.y2()), y1 = std::max(line.y1(), line.y2());
    return x0 < in.right() && x1 > in.left() && y0 < in.bottom() && y1 > in.top();
}

// The texts that a line of `lines` runs through, as "text" for the failure
// message.
inline std::vector<std::string> CrossedTexts(const std::vector<TextBox>& boxes,
                                             const std::vector<QLineF>& lines) {
    std::vector<std::string> out;
    for (const TextBox& box : boxes)
        if (std::any_of(lines.begin(), lines.end(),
                        [&](const QLineF& line) { return Crosses(line, box.ink); }))
            out.push_back(box.text.toStdString());
    return out;
}

// The texts that a horizontal line on their row (within their ink's
// height) ends or starts beside closer than a quarter of their height, as
// "text".
inline std::vector<std::string> TextsTouchedByLines(const std::vector<TextBox>& boxes,
                                                    const std::vector<QLineF>& lines) {
    std::vector<std::string> out;
    for (const TextBox& box : boxes) {
        const QRectF& ink = box.ink;
        const double gap = ink.height() / 4;
        const bool touched = std::any_of(lines.begin(), lines.end(), [&](const QLineF& line) {
            if (line.dy() != 0 || line.y1() < ink.top() || line.y1() > ink.bottom()) return false;
            const double x0 = std::min(line.x1(), line.x2()), x1 = std::max(line.x1(), line.x2());
            return x0 < ink.right() + gap && x1 > ink.left() - gap;
        });
        if (touched) out.push_back(box.text.toStdString());
    }
    return out;
}

}  // namespace pagelayout
