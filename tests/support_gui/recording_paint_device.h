#pragma once
// A paint device that records what is drawn on it instead of drawing: lines,
// polylines, rectangles, ellipses and texts with their coordinates (after the
// painter's transform), with the pen colour and width in use. Geometry tests
// paint on it and compare the calls.
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPaintDevice>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

struct RecordedCall {
    enum class Kind { Line, Polyline, Polygon, Rect, Ellipse, Text, Point, Image };
    Kind kind;
    std::vector<QPointF> points;  // line ends, polyline vertices, points
    QRectF rect;                  // rectangles, ellipses, images
    QString text;                 // texts
    QColor pen;
    qreal penWidth = 0;
    QColor brush;  // fill colour; invalid when none
    QFont font;    // texts
};

class RecordingPaintDevice : public QPaintDevice {
public:
    RecordingPaintDevice(int width, int height, int dpi = 96);
    ~RecordingPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    std::vector<RecordedCall> calls;

    // The recorded lines (each Line call and each segment of a polyline).
    std::vector<QLineF> lines() const;
    std::vector<QString> texts() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_width;
    int m_height;
    int m_dpi;
    std::unique_ptr<QPaintEngine> m_engine;
};
