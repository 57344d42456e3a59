#pragma once
// The two rulers framing the wave train: the time ruler above it (section
// name, cursor readouts and, when the points share one time axis, the time
// scale) and the depth ruler at its left (depth ticks and labels), and the
// empty corner where they meet. They draw from the document and the cursor
// records the main window passes on.
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "views/wave_train_cursor.h"

class CVeltorDoc;

class CRulerView : public QWidget {
    Q_OBJECT
public:
    CRulerView(CVeltorDoc& doc, bool horizontal, QWidget* parent = nullptr);

    // Takes the scroll position, picture size and readouts of the record
    // and repaints (kind 3 only stores).
    void SetCursorInfo(const CursorInfo& info);
    bool IsHorizontal() const { return m_bHorizontal; }
    const CursorInfo& LastCursor() const { return m_cursor; }

    // The texts of the time ruler as they are drawn, each in its box (top
    // left is where it is written): the section caption and the readouts,
    // laid out so that none overlaps another or the time scale's labels,
    // and those labels.
    struct RulerText {
        QString text;
        QRect box;
        QFont font;
    };
    std::vector<RulerText> ReadoutTexts() const;
    // The time scale's labels, each over its tick and inside the ruler; a
    // tick out of sight has none.
    std::vector<RulerText> ScaleLabels() const;
    // The lowest time ruler whose readouts keep their full size above the
    // time scale.
    static int MinimumTimeRulerHeight();

    // Whether delays are normalised (the main window's mark) and whether
    // the current section's delays are uniform.
    std::function<bool()> delayNormalized;
    std::function<bool()> uniformDelay;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintReadouts(class QPainter& painter);
    void PaintTimeScale(class QPainter& painter);
    bool TimeScaleShown() const;
    void PaintDepthScale(class QPainter& painter);

    CVeltorDoc& m_doc;
    bool m_bHorizontal;
    CursorInfo m_cursor;
};

// The corner between the rulers: white, nothing drawn.
class CRulerConerView : public QWidget {
public:
    explicit CRulerConerView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
