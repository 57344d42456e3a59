#pragma once
// A page picture taller than the room left on the page of the document it
// goes into is shown in slices, each at the page picture's own scale, so
// that its texts keep their size. The slices are cut only between the rows
// its texts take, never through a line of text or a figure.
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

// The Word pages the page pictures of a report fill in turn, in rows of
// the pictures (all of one width). A page picture that fits a Word page is
// kept whole: it follows the one before on its Word page where it fits
// the room left, else it starts a Word page of its own. A page taller
// than a Word page is cut where a Word page's room ends, the rest carried
// onto the next Word page, which the next page then fills (cut too, where
// it does not fit). A Word page holding less than a tenth of its room (a
// heading's page, a rest of a page) is filled by the next page rather than
// left a sliver, and no page leaves a sliver of itself at a Word page's
// foot.
struct SliceFlow {
    int room = 0;  // the rows a Word page's body holds
    int free = 0;  // the rows left on the current Word page
    bool carry = false;
    // Rows each picture takes beyond its own where pictures share a Word
    // page: the descent of its line's font and the word processor's
    // rounding of its height.
    int slack = 0;
    int held = 0;  // the rows of pictures on the current Word page (a heading not counted)
};

// Where a page picture goes in the flow.
struct FlowedPage {
    std::vector<int> bounds;  // 0, the cuts, then the page's height
    bool continues = false;   // its first slice goes on the current Word page
};

// Places a page of `height` rows in `flow`. Each slice ends at the lowest
// row within its room that no span of `spans()` passes over (at its room,
// when a span is taller than a Word page); `spans` is asked only when the
// page is cut. A page whose first span, or a tenth of a Word page, does
// not fit in the room carried starts a Word page of its own; a cut that
// would leave a rest under a tenth of a Word page moves up to leave it
// that much, where a cut is allowed there. A slice from
// a Word page's top whose rest would hold no text and a fiftieth of the
// room at most is not cut: it is taller than the room (and is shown
// smaller).
FlowedPage FlowPage(SliceFlow& flow, int height,
                    const std::function<std::vector<RowSpan>()>& spans);
