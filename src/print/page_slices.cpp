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

std::vector<int> SliceBounds(int height, int room, const std::vector<RowSpan>& spans) {
    std::vector<int> bounds{0};
    if (room < 1 || height <= room) {
        bounds.push_back(height);
        return bounds;
    }
    // A cut at row r passes between rows r - 1 and r: over a span when the
    // span holds both.
    std::vector<bool> crossed(static_cast<size_t>(height) + 1, false);
    for (const RowSpan& span : spans)
        for (int row = std::max(1, span.top + 1); row < std::min(span.bottom, height + 1); ++row)
            crossed[static_cast<size_t>(row)] = true;
    int top = 0;
    while (height - top > room) {
        int cut = top + room;
        while (cut > top && crossed[static_cast<size_t>(cut)]) --cut;
        top = cut > top ? cut : top + room;
        bounds.push_back(top);
    }
    bounds.push_back(height);
    return bounds;
}
