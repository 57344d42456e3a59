/*
 * Paints a point's wave with its axes, ticks and pick lines into a stored image, and six readouts
 * into a separate strip. New content and a resize both run the same steps: the layout is computed
 * for the widget's size, the labels are placed, then the image is painted and the labels really
 * written are recorded. A paint event only copies that image and adds the cursor line, so moving
 * the cursor needs no new layout. Mouse input leaves as signals carrying the x alone. The strip
 * keeps its values and builds its texts from them at each paint.
 */
#include "views/point_wave_pane.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "drawing/gdi_adapter.h"
#include "drawing/qt_text.h"
#include "model/point_readings.h"
#include "platform/numbers.h"

namespace {

const QString kFontFamily = QStringLiteral("Times New Roman");
// AxisNameBox tells the two names apart by comparing with this text, so they must stay different.
const QString kTimeAxisName = QStringLiteral("T (us)");
const QString kAmpAxisName = QStringLiteral("A (mv)");

// The format must hold exactly one integer conversion, for the row. Its bytes are read as UTF-8.
QString caption(const char* format, int row) {
    return QString::fromUtf8(platform::formatC(format, row).c_str());
}

}  // namespace

PointWavePane::PointWavePane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("static_1128"));
    // Without tracking, Qt reports moves only while a button is held, and cursorMoved would stay
    // silent on a plain hover.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole pane; the picture
    // does, being as large as the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PointWavePane::SetContent(PaneContent content) {
    m_content = std::move(content);
    // The old x was chosen over the previous wave and says nothing about the new one.
    m_nCursorX = -1;
    Render();
    update();
}

// The line is not part of the picture, so a repaint is enough and Render is not needed. An
// unchanged x costs nothing.
void PointWavePane::SetCursorLine(int x) {
    if (x == m_nCursorX) return;
    m_nCursorX = x;
    update();
}

// The layout depends on the pane size and has to be redone. Qt itself sends the paint event that
// follows a resize.
void PointWavePane::resizeEvent(QResizeEvent* /*event*/) { Render(); }

void PointWavePane::Render() {
    // The size always comes from the widget; whatever the caller put into these two fields is
    // overwritten.
    m_content.input.width = width();
    m_content.input.height = height();
    // With no file or no point the layout is reset to its defaults, so Layout() does not keep the
    // ticks of an earlier wave.
    m_layout = m_content.fileOpen && m_content.pointShown ? pointwave::LayoutWave(m_content.input)
                                                          : pointwave::WaveLayout{};
    const QFontMetrics metrics(font());
    // Widths are measured in the font DrawWave writes with. With another font the centring done
    // here and the overlap tests there would no longer match the drawn text.
    pointwave::PlaceLabels(
        m_layout, height(), metrics.ascent() + metrics.descent(),
        [&metrics](const std::string& text) { return metrics.horizontalAdvance(toQt(text)); });
    // DrawWave only appends, so the list is emptied first; it stays empty when no wave is drawn.
    m_labels.clear();
    // A side of 0 would give a null image, on which no painter can work, hence at least 1 x 1.
    m_picture = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    QPainter painter(&m_picture);
    DrawAxes(painter);
    if (m_content.fileOpen && m_content.pointShown) DrawWave(painter);
}

// Frame, the two axes with their arrow heads and names.
void PointWavePane::DrawAxes(QPainter& painter) const {
    const int w = width();
    const int h = height();
    painter.setPen(gdi::SolidPen(Qt::black));
    // A one-pixel outline reaches x + width and y + height, so the size is reduced by 1 to keep
    // the right and bottom edges in the picture.
    painter.drawRect(0, 0, w - 1, h - 1);
    gdi::LineTo(painter, {pointwave::kAxisX, h / 2}, {w - 5, h / 2});
    // The wings reach 9 px back from the tip and 4 px to each side. DrawWave keeps labels out of
    // this same rectangle, so both places must change together.
    gdi::LineTo(painter, {w - 5, h / 2}, {w - 14, h / 2 - 4});
    gdi::LineTo(painter, {w - 5, h / 2}, {w - 14, h / 2 + 4});
    gdi::LineTo(painter, {pointwave::kAxisX, 5}, {pointwave::kAxisX, h - 5});
    gdi::LineTo(painter, {pointwave::kAxisX, 5}, {11, 14});
    gdi::LineTo(painter, {pointwave::kAxisX, 5}, {19, 14});
    painter.setFont(font());
    for (const QString& name : {kTimeAxisName, kAmpAxisName}) {
        const QRect box = AxisNameBox(name);
        gdi::TextOut(painter, box.left(), box.top(), name);
    }
}

// Serves both the drawing of a name and the test that keeps labels off it, so the two cannot drift
// apart. In a pane of 400 x 200 the time axis' name starts at (360, 115); the other stays at (64,
// 5).
QRect PointWavePane::AxisNameBox(const QString& name) const {
    const QFontMetrics metrics(font());
    const QPoint at =
        name == kTimeAxisName ? QPoint(width() - 40, height() / 2 + 15) : QPoint(64, 5);
    return {at, QSize(metrics.horizontalAdvance(name), metrics.ascent() + metrics.descent())};
}

// Ticks, then the trace with its pick lines, or the caption of a point
// without wave. The tick labels are in the window's font, as its other
// texts.
void PointWavePane::DrawWave(QPainter& painter) {
    const int w = width();
    const int h = height();
    const pointwave::WaveInput& in = m_content.input;
    painter.setFont(font());
    painter.setPen(gdi::SolidPen(Qt::black));
    const QFontMetrics metrics(painter.font());
    const auto labelBox = [&metrics](const pointwave::AxisTick& tick) {
        return QRect(tick.labelX, tick.labelY, metrics.horizontalAdvance(toQt(tick.label)),
                     metrics.ascent() + metrics.descent());
    };
    // The origin's label goes first; a tick's label that would run into it,
    // an axis name or an arrow head, or leave the pane, is left out (its
    // tick stays).
    const int gap = pointwave::kLabelGap;
    // The origin's box grows by the gap only sideways, the names and the arrow head on all four
    // sides.
    const QRect taken[] = {
        labelBox(m_layout.origin).adjusted(-gap, 0, gap, 0),
        AxisNameBox(kTimeAxisName).adjusted(-gap, -gap, gap, gap),
        AxisNameBox(kAmpAxisName).adjusted(-gap, -gap, gap, gap),
        QRect(QPoint(w - 14, h / 2 - 4), QPoint(w - 5, h / 2 + 4)).adjusted(-gap, -gap, gap, gap)};
    const QRect inside = rect().adjusted(gap, gap, -gap, -gap);
    const auto drawLabel = [&](const pointwave::AxisTick& tick) {
        const QRect box = labelBox(tick);
        // The box must lie wholly inside the margin and touch none of the taken areas. The callers
        // draw the tick before coming here, so only its text is dropped.
        if (!inside.contains(box) ||
            std::any_of(std::begin(taken), std::end(taken),
                        [&box](const QRect& other) { return box.intersects(other); }))
            return;
        gdi::TextOut(painter, tick.labelX, tick.labelY, toQt(tick.label));
        m_labels.push_back(tick);
    };
    // Written without the test, since the other labels give way to it.
    gdi::TextOut(painter, m_layout.origin.labelX, m_layout.origin.labelY,
                 toQt(m_layout.origin.label));
    m_labels.push_back(m_layout.origin);
    for (const pointwave::AxisTick& tick : m_layout.timeTicks) {
        gdi::FillRect(painter, tick.x, tick.y, tick.x + 1, tick.y + 8, Qt::black);
        drawLabel(tick);
    }
    const QFont bold = gdi::Font(kFontFamily, 18, 900);
    // Without samples there is no amplitude scale or trace to draw: the time ticks stay and the
    // caption names the row as empty.
    if (in.wave.empty()) {
        painter.setFont(bold);
        gdi::TextOut(painter, w - 200, h - 30, caption("测点 %d 的数据为空", m_content.row));
        return;
    }
    for (const pointwave::AxisTick& tick : m_layout.ampTicks) {
        gdi::FillRect(painter, tick.x, tick.y, tick.x + 8, tick.y + 1, Qt::black);
        drawLabel(tick);
    }
    // traceY is indexed by the length of traceX, so the layout must fill both equally.
    std::vector<QPoint> trace(m_layout.traceX.size());
    for (std::size_t i = 0; i < trace.size(); ++i)
        trace[i] = {m_layout.traceX[i], m_layout.traceY[i]};
    gdi::Polyline(painter, trace.data(), static_cast<int>(trace.size()));
    if (m_layout.arrivalX >= 0) {
        painter.setPen(gdi::SolidPen(QColor(255, 0, 0)));
        gdi::LineTo(painter, {m_layout.arrivalX, 0}, {m_layout.arrivalX, h});
    }
    // Drawn after the red line, so blue covers red where both fall on the same x.
    if (m_layout.peakX >= 0) {
        painter.setPen(gdi::SolidPen(QColor(0, 0, 255)));
        gdi::LineTo(painter, {m_layout.peakX, 0}, {m_layout.peakX, h});
    }
    // The pen may still be red or blue from a pick line, and text takes the pen's colour.
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.setFont(bold);
    gdi::TextOut(painter, w - 200, h - 30, caption("当前显示的是第%d个测点", m_content.row));
}

void PointWavePane::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
    // Drawn on the widget and not into the picture, so a moved line leaves no trace of its old
    // place.
    if (m_nCursorX >= 0) {
        painter.setPen(gdi::SolidPen(QColor(0, 255, 0)));
        gdi::LineTo(painter, {m_nCursorX, 0}, {m_nCursorX, height()});
    }
}

void PointWavePane::mousePressEvent(QMouseEvent* event) {
    // The position is fractional and is rounded to the nearest pixel: 12.6 becomes 13.
    const int x = event->position().toPoint().x();
    if (event->button() == Qt::LeftButton) emit leftClicked(x);
    if (event->button() == Qt::RightButton) emit rightClicked(x);
}

void PointWavePane::mouseMoveEvent(QMouseEvent* event) {
    emit cursorMoved(event->position().toPoint().x());
}

// --- info strip ---

PointInfoStrip::PointInfoStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("static_1292"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The height is raised to at least 1, as a font of height 0 or less is not usable.
void PointInfoStrip::SetValues(const InfoValues& values, int fontHeight) {
    m_values = values;
    m_bShown = true;
    m_nFontHeight = std::max(fontHeight, 1);
    update();
}

// The values are reset too, so Values() does not report the former point.
void PointInfoStrip::Clear() {
    m_values = InfoValues{};
    m_bShown = false;
    update();
}

// The columns are whole sixths of the width, the third moved right by a fiftieth. At a width of
// 600 the texts start at 15, 100, 212, 300, 400 and 500.
std::vector<std::pair<int, QString>> PointInfoStrip::Texts() const {
    if (!m_bShown) return {};
    const int ws = width();
    const InfoValues& v = m_values;
    // A point without wave reads a fixed "A: 0.025uv", and peakMv is ignored.
    const std::string peak = v.hasWave ? platform::formatC("A: %.2fmv", v.peakMv)
                                       : platform::formatC("A: %.3fuv", 0.025);
    return {{15, toQt(platform::formatC("Amp: %.0f", v.gain))},
            {ws / 6, toQt("Vp: " + ReadingText(v.velocity, "%.3fkm/s"))},
            {ws / 50 + 2 * (ws / 6), toQt("dB: " + ReadingText(v.amplitude, "%.1fdB"))},
            {(ws / 6) * 3, toQt(platform::formatC("H: %.2fm", v.depth))},
            {(ws / 6) * 4, toQt("T: " + ReadingText(v.time, "%.1fus"))},
            {(ws / 6) * 5, toQt(peak)}};
}

void PointInfoStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The background is not erased by Qt here, so the old texts are removed by this fill.
    painter.fillRect(rect(), Qt::white);
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.setFont(gdi::Font(kFontFamily, m_nFontHeight));
    for (const auto& [x, text] : Texts()) gdi::TextOut(painter, x, 1, text);
}
