/*
 * Draws the wave train onto a QPainter from a finished layout and scene, changing neither.
 * PaintTrain either copies a picture made earlier by BuildCachedPicture and adds the current trace
 * on top, or draws just the ordinals in sight through DrawTraces. Both ways fill a TraceMarks,
 * which DrawCurves turns into the lines over the traces and the caller gets back. Scrolling is a
 * translation of the painter, so positions in the train are picture coordinates. PaintTimeStrip
 * works apart from this, in client coordinates.
 */
#include "views/wave_train_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "drawing/gdi_adapter.h"
#include "drawing/window_text_font.h"
#include "model/sam_list.h"
#include "platform/numbers.h"
#include "views/wave_train_scales.h"

namespace wavetrain {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 255, 0);

QFont TrainFont() { return WindowFigureFont(12); }

const CSamNode* NodeOfOrdinal(const TrainLayout& layout, const TrainScene& scene, int k) {
    return scene.section->NodeAt(layout.ListIndexOf(k));
}

// With the band in the middle the current trace's own slot is given over to the band and
// DrawTraces skips it, so there is nothing to paint red.
bool CurrentHighlighted(const TrainLayout& layout) {
    return layout.bandHeight == 0 || layout.bandPosition != kBandMiddle;
}

void DrawTraces(QPainter& painter, const TrainLayout& layout, const TrainScene& scene, int first,
                int end, bool highlightCurrent, TraceMarks* marks, size_t* marksBeforeBand) {
    const int current = layout.CurrentOrdinal0();
    for (int k = std::max(0, first); k < std::min(end, layout.pointCount); ++k) {
        const CSamNode* node = NodeOfOrdinal(layout, scene, k);
        if (!node) continue;
        if (k == current && layout.MiddleBand()) {
            // The band interrupts the curves here, so the count of marks so far is kept as the
            // place to break them. The peak count stands for all three mark lists, which have to
            // grow in step for the break to fit each.
            if (marksBeforeBand && marks) *marksBeforeBand = marks->peak.size();
            continue;
        }
        const float top = layout.SlotTop(k);
        DrawTrace(painter, *node, scene.style, scene.samples, top, top + layout.pxPerPoint,
                  highlightCurrent && k == current, marks);
    }
}

// A line through the marks from the last to the first.
void DrawMarkLine(QPainter& painter, const std::vector<QPoint>& marks, size_t from, size_t to,
                  const QPen& pen) {
    // One mark or none makes no line. Adding to `from` instead of subtracting from `to` avoids
    // wrap-around of the unsigned values when the range is empty.
    if (to <= from + 1) return;
    // The range [from, to) counts from the front but is read through reverse iterators: with 5
    // marks, from 0 and to 3, it runs from rbegin + 2 to rbegin + 5 and yields marks 2, 1, 0.
    std::vector<QPoint> points(marks.rbegin() + static_cast<long>(marks.size() - to),
                               marks.rbegin() + static_cast<long>(marks.size() - from));
    painter.setPen(pen);
    gdi::Polyline(painter, points.data(), static_cast<int>(points.size()));
}

void DrawCurves(QPainter& painter, const TrainScene& scene, const TraceMarks& marks, size_t split) {
    const auto draw = [&](const std::vector<QPoint>& line, const QPen& pen) {
        // A split of 0 or of the full size means no marks on one side of the band, so one unbroken
        // line is drawn. Otherwise two lines leave the band's room free.
        if (split > 0 && split < line.size()) {
            DrawMarkLine(painter, line, split, line.size(), pen);
            DrawMarkLine(painter, line, 0, split, pen);
        } else {
            DrawMarkLine(painter, line, 0, line.size(), pen);
        }
    };
    if (scene.waveGraph) {
        if (scene.showTimeLine) draw(marks.arrival, gdi::SolidPen(scene.style.timeLine, 2));
        if (scene.showAmpLine) draw(marks.peak, gdi::SolidPen(scene.style.ampLine, 2));
    } else {
        draw(marks.spectrum, gdi::SolidPen(scene.style.spectrumLine, 1));
    }
}

// A green 16 x 8 marker at the visible left edge, a line from it across the
// picture and the point's depth near the visible right edge, under the line
// of the shallow marker and over that of the deep one. The traces run the
// picture's whole width: each depth stands on a white ground, which leaves
// the marker lines (drawn last) whole.
void DrawRangeMarkers(QPainter& painter, const TrainLayout& layout, const TrainScene& scene) {
    const QFontMetrics metrics(painter.font());
    const auto depth = [&](const MarkerPlace& marker, bool shallow) {
        const CSamNode* node = marker.shown ? scene.section->NodeAt(marker.listIndex) : nullptr;
        if (!node) return;
        const QString text = QString::fromStdString(platform::formatC("%.2f", node->m_fSourDepth));
        // The painter is shifted by -scrollX, so adding scrollX back pins the text to the client's
        // right edge.
        const int right = layout.scrollX + scene.clientWidth - 4;
        const int top = marker.y + (shallow ? -1 : -14);
        const int width = metrics.horizontalAdvance(text);
        // One pixel of ground around the text, none on the marker's own line.
        const int groundTop = shallow ? std::max(top - 1, marker.y + 1) : top - 1;
        const int groundBottom =
            shallow ? top + metrics.height() : std::min(top + metrics.height(), marker.y - 1);
        gdi::FillRect(painter, right - width - 1, groundTop, right + 2, groundBottom + 1,
                      Qt::white);
        painter.setPen(gdi::SolidPen(kBlack));
        gdi::TextOut(painter, right, top, text, true);
    };
    const auto line = [&](const MarkerPlace& marker) {
        if (!marker.shown) return;
        const int x = layout.scrollX;
        painter.setPen(gdi::SolidPen(kGreen));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen makes drawRect cover one pixel more than the given size each way, hence
        // the - 1.
        painter.drawRect(x, marker.y - kMarkerHeight / 2, kMarkerWidth - 1, kMarkerHeight - 1);
        gdi::LineTo(painter, {x + kMarkerWidth, marker.y}, {layout.trainWidth, marker.y});
    };
    depth(layout.topMarker, true);
    depth(layout.bottomMarker, false);
    line(layout.topMarker);
    line(layout.bottomMarker);
}

}  // namespace

QImage BuildCachedPicture(const TrainLayout& layout, const TrainScene& scene) {
    const int height = std::max(layout.pictureHeight, scene.clientHeight);
    QImage picture(std::max(1, layout.trainWidth), std::max(1, height), QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (!scene.section) return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // No trace is highlighted here; PaintTrain paints the current one in red over the copy, so the
    // highlight can move without a new picture.
    DrawTraces(painter, layout, scene, 0, layout.pointCount, false, nullptr, nullptr);
    return picture;
}

TraceMarks PaintTrain(QPainter& painter, const TrainLayout& layout, const TrainScene& scene,
                      const QImage* cached) {
    TraceMarks marks;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(0, 0, scene.clientWidth, scene.clientHeight, Qt::white);
    if (!scene.section) return marks;
    painter.setFont(TrainFont());

    painter.save();
    painter.translate(-layout.scrollX, -layout.scrollY);
    size_t split = 0;
    const int current = layout.CurrentOrdinal0();
    if (cached) {
        painter.drawImage(0, 0, *cached);
        if (CurrentHighlighted(layout) && current >= layout.firstOrdinal &&
            current < layout.endOrdinal) {
            if (const CSamNode* node = NodeOfOrdinal(layout, scene, current)) {
                const float top = layout.SlotTop(current);
                DrawTrace(painter, *node, scene.style, scene.samples, top, top + layout.pxPerPoint,
                          true, nullptr);
            }
        }
        // Marks of every point with a wave, in drawing order.
        for (int k = 0; k < layout.pointCount; ++k) {
            const CSamNode* node = NodeOfOrdinal(layout, scene, k);
            // A point without a wave leaves no mark, so the curves join its neighbours directly.
            // Points out of sight do count, which lets the lines run on past the visible edges.
            if (!node || !node->HasWave()) continue;
            const int y = static_cast<int>(layout.Baseline(k));
            const double s = scene.style.pxPerSample;
            // Peak and arrival round up, the spectrum index below is cut: at 0.5 px per sample,
            // sample 101 lies at 50.5 and is marked at x = 51, while spectrum index 101 with a
            // refinement of 1 goes to 50. Negative positions are held at 0.
            marks.peak.emplace_back(std::max(0, static_cast<int>(std::ceil(node->m_nPeak * s))), y);
            marks.arrival.emplace_back(
                std::max(0, static_cast<int>(std::ceil(node->m_nArrival * s))), y);
            marks.spectrum.emplace_back(
                std::max(0, static_cast<int>(node->m_nSpectrumIdx * s *
                                             std::max(1, scene.style.spectrumRefine))),
                y);
        }
    } else {
        // Marks are collected only for the drawn ordinals here, and `split` stays 0 unless the
        // current slot is passed over for the middle band.
        DrawTraces(painter, layout, scene, layout.firstOrdinal, layout.endOrdinal,
                   CurrentHighlighted(layout), &marks, &split);
        if (layout.MiddleBand() && current >= 0 && current < layout.pointCount) {
            const int y0 = static_cast<int>(layout.MiddleBandTop());
            const int y1 = y0 + layout.bandHeight;
            painter.setPen(gdi::SolidPen(kBlack));
            gdi::LineTo(painter, {0, y0}, {layout.trainWidth, y0});
            gdi::LineTo(painter, {0, y1}, {layout.trainWidth, y1});
            const CSamNode* node = NodeOfOrdinal(layout, scene, current);
            DrawBand(painter, node, scene.style, scene.samples, scene.sampleInterval, y0, y1,
                     node ? node->m_fSourDepth : 0.0f, scene.waveGraph);
        }
    }
    // Comes after the traces, which would otherwise cover the lines. `split` is still 0 after the
    // cached branch, so the curves run through there.
    DrawCurves(painter, scene, marks, split);
    DrawRangeMarkers(painter, layout, scene);
    painter.restore();
    return marks;
}

void PaintTimeStrip(QPainter& painter, int top, int width, const TrainLayout& layout,
                    const TrainScene& scene, int delaySamples) {
    gdi::FillRect(painter, 0, top, width, top + kScaleStripHeight, Qt::white);
    painter.setPen(gdi::SolidPen(kBlack));
    gdi::LineTo(painter, {0, top}, {width, top});
    if (!scene.timeScale) return;
    painter.setFont(TrainFont());
    const QFontMetrics metrics(painter.font());
    struct Scale {
        int unit;
        int length;
        bool labelled;
    };
    // Every fifth 20-sample tick falls on a 100-sample one at the same x; being shorter and
    // equally black, it changes nothing there.
    for (const Scale scale : {Scale{100, kTimeTickLength, true}, Scale{20, 4, false}}) {
        for (const TimeTick& tick :
             TimeTicks(scale.unit, layout.pxPerSample, delaySamples, scene.samples, layout.scrollX,
                       scene.sampleInterval)) {
            gdi::FillRect(painter, tick.x, top, tick.x + 1, top + scale.length, kBlack);
            if (!scale.labelled) continue;
            const QString label = QString::number(tick.micros);
            // The label starts at its own tick and is pushed left only near the right edge.
            if (const auto left = FitTimeLabel(tick.x, tick.x, TextRoom(metrics, label), width))
                gdi::TextOut(painter, *left, top + scale.length, label);
        }
    }
}

}  // namespace wavetrain
