#include "print/page_slices.h"

#include <QPaintEngine>
#include <QTextItem>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kUncutRowsDpi = 96;

}  // namespace

// Notes the rows of each text item (its line's ascent and descent), as the
// painter's transform puts them; everything else is left. Pictures are cut
// as lines and curves are: a grey-scale page is one picture nearly as high
// as the page.
class UncutRowsDevice::Engine : public QPaintEngine {
public:
    explicit Engine(std::vector<RowSpan>& spans)
        : QPaintEngine(QPaintEngine::AllFeatures), spans_(spans) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyTransform) transform_ = state.transform();
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        Note(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}

private:
    void Note(const QRectF& rect) {
        const QRectF rows = transform_.mapRect(rect);
        spans_.push_back(
            {static_cast<int>(std::floor(rows.top())), static_cast<int>(std::ceil(rows.bottom()))});
    }

    std::vector<RowSpan>& spans_;
    QTransform transform_;
};

UncutRowsDevice::UncutRowsDevice(const QSize& size)
    : size_(size), engine_(std::make_unique<Engine>(spans_)) {}

UncutRowsDevice::~UncutRowsDevice() = default;

QPaintEngine* UncutRowsDevice::paintEngine() const { return engine_.get(); }

int UncutRowsDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / (10 * kUncutRowsDpi);
        case PdmHeightMM:
            return size_.height() * 254 / (10 * kUncutRowsDpi);
        case PdmNumColors:
            return 0xFFFFFF;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return kUncutRowsDpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
    }
}

namespace {

// A slice kept whole rather than leave a rest without text is shown
// smaller by a fiftieth at most.
constexpr int kShrinkingAtMost = 50;
// Less than a tenth of a Word page's room is a sliver: a Word page holding
// no more, or a slice no taller.
constexpr int kSliverShare = 10;

// The cuts a page may take: cut[r] when a cut at row r (between rows r - 1
// and r) passes over no span.
std::vector<bool> AllowedCuts(int height, const std::vector<RowSpan>& spans) {
    std::vector<bool> allowed(static_cast<size_t>(height) + 1, true);
    for (const RowSpan& span : spans)
        for (int row = std::max(1, span.top + 1); row < std::min(span.bottom, height + 1); ++row)
            allowed[static_cast<size_t>(row)] = false;
    return allowed;
}

// The lowest cut allowed in (top, last]; top when there is none.
int LowestCut(const std::vector<bool>& allowed, int top, int last) {
    int cut = last;
    while (cut > top && !allowed[static_cast<size_t>(cut)]) --cut;
    return cut;
}

}  // namespace

FlowedPage FlowPage(SliceFlow& flow, int height,
                    const std::function<std::vector<RowSpan>()>& spans) {
    FlowedPage placed;
    placed.bounds.push_back(0);
    placed.continues = flow.carry;
    int room = flow.carry ? std::max(0, flow.free - flow.slack) : flow.room;
    // A page that fits a Word page of its own is not cut to fill the room
    // left, unless what stands there would be a sliver alone.
    const int sliver = flow.room / kSliverShare;
    if (placed.continues && height > room && height <= flow.room && flow.held >= sliver) {
        placed.continues = false;
        room = flow.room;
    }
    int top = 0;
    if (height > room && flow.room >= 1) {
        const std::vector<RowSpan> noted = spans();
        const std::vector<bool> allowed = AllowedCuts(height, noted);
        // A slice in the room carried holds a line at least.
        int firstLine = noted.empty() ? 1 : height, lastLine = 0;
        for (const RowSpan& span : noted) {
            if (span.bottom > 0) firstLine = std::min(firstLine, span.bottom);
            lastLine = std::max(lastLine, std::min(span.bottom, height));
        }
        while (height - top > room) {
            // A rest below the last line (a frame's last rule) would take a
            // Word page alone: the slice from a page's top keeps it and is
            // shown a little smaller.
            const bool pageTop = top > 0 || !placed.continues;
            if (pageTop && lastLine <= top + room && height - top <= room + room / kShrinkingAtMost)
                break;
            int cut = LowestCut(allowed, top, top + room);
            if (top == 0 && placed.continues && (cut < firstLine || cut < sliver)) {
                // Not even the page's first line, or no more than a sliver
                // of it, fits in what is left.
                placed.continues = false;
                room = flow.room;
                continue;
            }
            if (cut == top) cut = top + room;
            // A rest under a sliver would stand alone on its Word page:
            // the cut moves up to leave it a sliver's height.
            if (height - cut < sliver) {
                const int earlier = LowestCut(allowed, top, height - sliver);
                if (earlier > top && (top > 0 || !placed.continues || earlier >= firstLine))
                    cut = earlier;
            }
            placed.bounds.push_back(cut);
            top = cut;
            room = flow.room;
        }
    }
    placed.bounds.push_back(height);
    flow.free = std::max(0, room - (height - top));
    flow.held = placed.continues && placed.bounds.size() == 2 ? flow.held + height : height - top;
    flow.carry = placed.continues || placed.bounds.size() > 2;
    return placed;
}
