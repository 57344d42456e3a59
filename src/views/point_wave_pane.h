#pragma once
// The wave pane of the point table and the info strip above it. The pane
// draws the selected point's wave with its axes, ticks and pick lines into a
// picture whenever its content is set, and draws the green cursor line over
// that picture; clicks and moves go back to the table, which owns the rules.
#include <QImage>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "views/point_wave_geometry.h"

class QPainter;

// What the pane shows.
struct PaneContent {
    bool fileOpen = false;
    bool pointShown = false;     // a section with points is current
    int row = 0;                 // the row number named in the caption
    pointwave::WaveInput input;  // input.wave empty: the point has no wave
};

class PointWavePane : public QWidget {
    Q_OBJECT
public:
    explicit PointWavePane(QWidget* parent = nullptr);

    // Draws the content anew; the cursor line goes.
    void SetContent(PaneContent content);
    const pointwave::WaveLayout& Layout() const { return m_layout; }
    const PaneContent& Content() const { return m_content; }
    // The green line at pane x; -1 removes it.
    void SetCursorLine(int x);
    int CursorLine() const { return m_nCursorX; }
    // The pane as drawn (without the cursor line).
    const QImage& Picture() const { return m_picture; }
    // The ticks whose labels the picture shows, the origin first.
    const std::vector<pointwave::AxisTick>& DrawnLabels() const { return m_labels; }

signals:
    void leftClicked(int x);
    void rightClicked(int x);
    void cursorMoved(int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Render();
    void DrawAxes(QPainter& painter) const;
    void DrawWave(QPainter& painter);
    QRect AxisNameBox(const QString& name) const;

    PaneContent m_content;
    pointwave::WaveLayout m_layout;
    QImage m_picture;
    std::vector<pointwave::AxisTick> m_labels;
    int m_nCursorX = -1;
};

// The six values of the info strip.
// The values a point or a sample has (ReadingsOf); the strip leaves out
// those it has not.
struct InfoValues {
    float gain = 0;
    std::optional<float> velocity;   // km/s
    std::optional<float> amplitude;  // dB
    float depth = 0;                 // m
    std::optional<float> time;       // us
    float peakMv = 0;     // mV
    bool hasWave = false;
};

// The strip of readouts above the wave pane, in "Times New Roman" of a
// height that follows the table's height.
class PointInfoStrip : public QWidget {
public:
    explicit PointInfoStrip(QWidget* parent = nullptr);
    void SetValues(const InfoValues& values, int fontHeight);
    // No point to read: the strip stands empty until the next SetValues.
    void Clear();
    const InfoValues& Values() const { return m_values; }
    // The six texts with their x, in drawing order; none while cleared.
    std::vector<std::pair<int, QString>> Texts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InfoValues m_values;
    bool m_bShown = false;
    int m_nFontHeight = 13;
};
