/*
 * Turns what a QPainter paints into entries of the device's `calls`. The painter gets the engine
 * from paintEngine(); updateState keeps the current pen, brush and transform, and the draw methods
 * append entries with mapped coordinates. The entries stand in painting order and pile up over
 * several painters, since begin() does not clear them. lines() and texts() pick from the list
 * without changing it.
 */
#include "support_gui/recording_paint_device.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>

namespace {

class RecordingEngine : public QPaintEngine {
public:
    // With AllFeatures QPainter leaves transforms to the engine instead of applying them first,
    // which is why the draw methods map the coordinates themselves.
    explicit RecordingEngine(RecordingPaintDevice& device)
        : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        // Only what is flagged as changed is taken over; the rest keeps its last value.
        if (state.state() & DirtyPen) m_pen = state.pen();
        if (state.state() & DirtyBrush) m_brush = state.brush();
        if (state.state() & DirtyTransform) m_transform = state.transform();
    }

    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            RecordedCall call = start(RecordedCall::Kind::Line);
            call.points = {m_transform.map(lines[i].p1()), m_transform.map(lines[i].p2())};
            m_device.calls.push_back(call);
        }
    }
    // Converts and forwards, so that integer and floating-point lines are recorded by the same
    // code.
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        // Only PolylineMode means an open line; the fill modes are recorded as Polygon, which
        // lines() leaves out.
        RecordedCall call = start(mode == PolylineMode ? RecordedCall::Kind::Polyline
                                                       : RecordedCall::Kind::Polygon);
        for (int i = 0; i < count; ++i) call.points.push_back(m_transform.map(points[i]));
        m_device.calls.push_back(call);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        std::vector<QPointF> converted(points, points + count);
        drawPolygon(converted.data(), count, mode);
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            RecordedCall call = start(RecordedCall::Kind::Rect);
            // mapRect gives the upright bounding rectangle, so under a rotation the entry is
            // larger than the rectangle drawn.
            call.rect = m_transform.mapRect(rects[i]);
            m_device.calls.push_back(call);
        }
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }
    void drawEllipse(const QRectF& rect) override {
        RecordedCall call = start(RecordedCall::Kind::Ellipse);
        call.rect = m_transform.mapRect(rect);
        m_device.calls.push_back(call);
    }
    void drawPoints(const QPointF* points, int count) override {
        for (int i = 0; i < count; ++i) {
            RecordedCall call = start(RecordedCall::Kind::Point);
            call.points = {m_transform.map(points[i])};
            m_device.calls.push_back(call);
        }
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        RecordedCall call = start(RecordedCall::Kind::Text);
        // Only the baseline position is mapped; the font is recorded as set, even under a scaling
        // transform.
        call.points = {m_transform.map(p)};
        call.text = item.text();
        call.font = item.font();
        m_device.calls.push_back(call);
    }
    void drawPath(const QPainterPath& path) override {
        // Curves arrive flattened into segments, and a filled path is recorded as its outline too,
        // so lines() includes it. The points are not mapped here because drawPolygon does it;
        // mapping twice would shift them.
        for (const QPolygonF& polygon : path.toSubpathPolygons())
            drawPolygon(polygon.constData(), static_cast<int>(polygon.size()), PolylineMode);
    }
    void drawPixmap(const QRectF& rect, const QPixmap&, const QRectF&) override { image(rect); }
    void drawImage(const QRectF& rect, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override {
        image(rect);
    }

private:
    RecordedCall start(RecordedCall::Kind kind) const {
        // The pen width is the pen's own, not scaled by the transform.
        RecordedCall call{kind, {}, {}, {}, m_pen.color(), m_pen.widthF(), QColor(), QFont()};
        if (m_brush.style() != Qt::NoBrush) call.brush = m_brush.color();
        return call;
    }
    void image(const QRectF& rect) {
        RecordedCall call = start(RecordedCall::Kind::Image);
        call.rect = m_transform.mapRect(rect);
        m_device.calls.push_back(call);
    }

    RecordingPaintDevice& m_device;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
};

}  // namespace

// The engine keeps a reference to the device, so it must not outlive it. As the last member it is
// destroyed first, before the list it writes to.
RecordingPaintDevice::RecordingPaintDevice(int width, int height, int dpi)
    : m_width(width),
      m_height(height),
      m_dpi(dpi),
      m_engine(std::make_unique<RecordingEngine>(*this)) {}

// Defined here because deleting the engine needs the full QPaintEngine type, which the header does
// not include.
RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine* RecordingPaintDevice::paintEngine() const { return m_engine.get(); }

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            // An inch is 25.4 mm, written as 254 / 10 to stay in integers: 960 pixels at 96 dpi
            // give 960 * 254 / 960 = 254 mm. Fractions are cut off, and the dpi must not be zero.
            return m_width * 254 / (10 * m_dpi);
        case PdmHeightMM:
            return m_height * 254 / (10 * m_dpi);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as the ratio times a fixed scale, so the bare scale means a
            // ratio of 1.
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

std::vector<QLineF> RecordingPaintDevice::lines() const {
    std::vector<QLineF> out;
    for (const RecordedCall& call : calls) {
        if (call.kind == RecordedCall::Kind::Line) out.emplace_back(call.points[0], call.points[1]);
        // A polyline of n points gives n - 1 segments, and a single point none.
        if (call.kind == RecordedCall::Kind::Polyline)
            for (size_t i = 1; i < call.points.size(); ++i)
                out.emplace_back(call.points[i - 1], call.points[i]);
    }
    return out;
}

std::vector<QString> RecordingPaintDevice::texts() const {
    std::vector<QString> out;
    for (const RecordedCall& call : calls)
        if (call.kind == RecordedCall::Kind::Text) out.push_back(call.text);
    return out;
}
