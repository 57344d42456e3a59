#pragma once
// A page picture taller than the page of the document it goes into is shown
// in slices, one a page, each at the page picture's own scale, so that its
// texts keep their size. The slices are cut only between the rows its texts
// take, never through a line of text or a figure.
#include <QPaintDevice>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

// Rows top .. bottom - 1 of a page picture, which no cut may pass through.
struct RowSpan {
    int top = 0;
    int bottom = 0;
};

// A paint device that draws nothing and notes the rows taken by the texts
// painted on it. Its 96 dots per inch are those of the page images and
// metafiles, so that texts lay out on it as on them.
class UncutRowsDevice : public QPaintDevice {
public:
    explicit UncutRowsDevice(const QSize& size);
    ~UncutRowsDevice() override;
    UncutRowsDevice(const UncutRowsDevice&) = delete;
    UncutRowsDevice& operator=(const UncutRowsDevice&) = delete;

    QPaintEngine* paintEngine() const override;
    const std::vector<RowSpan>& Spans() const { return spans_; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize size_;
    std::vector<RowSpan> spans_;
    std::unique_ptr<Engine> engine_;
};

// The rows of a page's texts, for a page cut into slices:
// noted on `device` as the page is drawn, what the report's thread draws at
// once and `rest` where the page is finished. Without a device the page is
// shown whole.
struct PageTextRows {
    std::unique_ptr<UncutRowsDevice> device;
    std::function<void(QPainter&)> rest;
};

// Where a page of `height` rows is cut into slices of at most `room` rows:
// 0, the cuts, then `height`. Each slice ends at the lowest row within its
// room that no span passes over (at its room, when a span is taller than
// that). A page no taller than `room`, or a room under one row, is one
// slice.
std::vector<int> SliceBounds(int height, int room, const std::vector<RowSpan>& spans);
