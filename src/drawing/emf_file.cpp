#include "drawing/emf_file.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "drawing/little_endian.h"
#include "platform/atomic_write.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"

namespace {

// Record types.
constexpr std::uint32_t kHeader = 1;
constexpr std::uint32_t kEof = 14;
constexpr std::uint32_t kPolyPolyline = 7;
constexpr std::uint32_t kPolyPolygon = 8;
constexpr std::uint32_t kSetWindowExtEx = 9;
constexpr std::uint32_t kSetWindowOrgEx = 10;
constexpr std::uint32_t kSetViewportExtEx = 11;
constexpr std::uint32_t kSetMapMode = 17;
constexpr std::uint32_t kSetBkMode = 18;
constexpr std::uint32_t kSetPolyFillMode = 19;
constexpr std::uint32_t kSelectObject = 37;
constexpr std::uint32_t kCreatePen = 38;
constexpr std::uint32_t kCreateBrushIndirect = 39;
constexpr std::uint32_t kIntersectClipRect = 30;
constexpr std::uint32_t kDeleteObject = 40;
constexpr std::uint32_t kStretchDiBits = 81;
constexpr std::uint32_t kPolyPolyline16 = 90;
constexpr std::uint32_t kPolyPolygon16 = 91;

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kNullBrush = 0x80000005;
constexpr std::uint32_t kNullPen = 0x80000008;
constexpr std::uint32_t kPenHandle = 1;
constexpr std::uint32_t kBrushHandle = 2;
constexpr std::uint16_t kHandleCount = 3;  // handle 0 is the metafile's own
constexpr int kHeaderSize = 108;           // with both header extensions

using little_endian::put16;
using little_endian::put32;

void putInt(std::string& out, int value) { put32(out, static_cast<std::uint32_t>(value)); }

std::uint32_t colourRef(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) |
           (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

// A coordinate in whole logical units, held far inside the int range.
int coordinate(qreal value) {
    constexpr long kLimit = 1L << 30;
    return static_cast<int>(std::clamp<long>(std::lround(value), -kLimit, kLimit));
}

bool fitsShort(int value) { return value >= -32768 && value <= 32767; }

// The 32-bit word at `at` of records written here.
std::uint32_t recordWord(const std::string& records, size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(records[at + static_cast<size_t>(i)]);
    return value;
}

// Logical units per pixel. Text is drawn as outlines, and the outlines of
// glyphs a dozen pixels high lose strokes when rounded to whole pixels:
// pictures up to 2047 pixels (report pages of 810 x 1410, tube maps) are
// drawn in sixteenths of a pixel, which 16-bit coordinates still reach.
// Larger pictures (the Word reports' pages of 4010 x 7010, whose text is
// tens of pixels high) are fine enough in whole pixels.
constexpr int kFineUnits = 16;
int unitsPerPixel(int width, int height) {
    return std::max(width, height) * kFineUnits <= 32767 ? kFineUnits : 1;
}

}  // namespace

// The engine: each drawing call becomes records, in logical units (a whole
// fraction of a device pixel) after the painter's transform.
class EmfEngine : public QPaintEngine {
public:
    explicit EmfEngine(int unitsPerPixel)
        : QPaintEngine(AllFeatures),
          m_unitsPerPixel(unitsPerPixel),
          m_units(QTransform::fromScale(unitsPerPixel, unitsPerPixel)) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyTransform)
            m_units = state.transform() * QTransform::fromScale(m_unitsPerPixel, m_unitsPerPixel);
        if (dirty & DirtyPen) m_pen = state.pen();
        if (dirty & DirtyBrush) m_brush = state.brush();
    }

    void drawPath(const QPainterPath& path) override {
        // Qt flattens curves to within half a unit of the transform's
        // target: here half a logical unit, but no finer than an eighth of
        // a pixel, which costs points and shows no more on paper.
        const qreal flattening = std::min(m_unitsPerPixel, 4);  // units a pixel
        const qreal ratio = flattening / m_unitsPerPixel;
        const QList<QPolygonF> polygons =
            path.toSubpathPolygons(m_units * QTransform::fromScale(ratio, ratio));
        const QTransform toUnits = QTransform::fromScale(1 / ratio, 1 / ratio);
        BeginShape();
        for (const QPolygonF& polygon : polygons)
            AddOutline(polygon.constData(), static_cast<int>(polygon.size()), &toUnits, false);
        if (m_brush.style() != Qt::NoBrush) {
            SetFillMode(path.fillRule());
            EndShape(kPolyPolygon16, true);
        } else {
            EndShape(kPolyPolyline16, false);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        BeginShape();
        if (mode == PolylineMode || m_brush.style() == Qt::NoBrush) {
            AddOutline(points, count, &m_units, mode != PolylineMode);
            EndShape(kPolyPolyline16, false);
            return;
        }
        AddOutline(points, count, &m_units, false);
        SetFillMode(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        EndShape(kPolyPolygon16, true);
    }
    void drawLines(const QLineF* lines, int count) override {
        BeginShape();
        for (int i = 0; i < count; ++i) {
            const QPointF ends[2] = {lines[i].p1(), lines[i].p2()};
            AddOutline(ends, 2, &m_units, false);
        }
        EndShape(kPolyPolyline16, false);
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF& r = rects[i];
            const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
            drawPolygon(corners, 4, OddEvenMode);
        }
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override;

    const int m_unitsPerPixel;
    // Records so far, the header's counts not yet filled in.
    std::string m_records;
    int m_nRecords = 0;

private:
    void Record(std::uint32_t type, const std::string& body) {
        put32(m_records, type);
        put32(m_records, static_cast<std::uint32_t>(8 + body.size()));
        m_records += body;
        ++m_nRecords;
    }
    void Simple(std::uint32_t type, std::uint32_t value) {
        std::string body;
        put32(body, value);
        Record(type, body);
    }
    void SetFillMode(Qt::FillRule rule) {
        const std::uint32_t mode = rule == Qt::WindingFill ? 2 : 1;
        if (mode != m_fillMode) Simple(kSetPolyFillMode, m_fillMode = mode);
    }
    // Puts the painter's pen (and, when filling, its brush) into the
    // metafile's two object slots when they changed.
    void SelectObjects(bool filled) {
        const QPen pen = m_pen;
        const QBrush brush = filled ? m_brush : QBrush(Qt::NoBrush);
        if (!m_penKnown || pen != m_selectedPen) {
            Simple(kSelectObject, kNullPen);
            if (m_penSet) Simple(kDeleteObject, kPenHandle);
            m_penSet = pen.style() != Qt::NoPen;
            if (m_penSet) {
                static constexpr std::uint32_t kStyles[] = {5, 0, 1, 2, 3, 4};  // Qt::PenStyle
                const int style = pen.style() <= Qt::DashDotDotLine ? pen.style() : Qt::SolidLine;
                const qreal scale = std::sqrt(std::abs(m_units.determinant()));
                // At least a pixel wide, as the thinnest line of the pages.
                int width =
                    std::max(m_unitsPerPixel, static_cast<int>(std::lround(pen.widthF() * scale)));
                // GDI draws a pen wider than one logical unit solid whatever
                // its style: a dashed or dotted pen of one pixel is written
                // as the one-pixel pen of any mapping, width 0.
                if (style != Qt::SolidLine && width == m_unitsPerPixel && width > 1) width = 0;
                std::string body;
                put32(body, kPenHandle);
                put32(body, kStyles[style]);
                putInt(body, width);
                putInt(body, 0);
                put32(body, colourRef(pen.color()));
                Record(kCreatePen, body);
                Simple(kSelectObject, kPenHandle);
            }
            m_selectedPen = pen;
            m_penKnown = true;
        }
        const bool brushWanted = brush.style() != Qt::NoBrush;
        const QColor colour = brush.color();
        if (brushWanted != m_brushSet || (brushWanted && colour != m_selectedBrush)) {
            Simple(kSelectObject, kNullBrush);
            if (m_brushSet) Simple(kDeleteObject, kBrushHandle);
            m_brushSet = brushWanted;
            if (m_brushSet) {
                std::string body;
                put32(body, kBrushHandle);
                put32(body, 0);  // solid
                put32(body, colourRef(colour));
                put32(body, 0);
                Record(kCreateBrushIndirect, body);
                Simple(kSelectObject, kBrushHandle);
            }
            m_selectedBrush = colour;
        }
    }
    // A shape's outlines are gathered in m_points (their sizes in
    // m_outlines), buffers kept from shape to shape: pages draw thousands.
    void BeginShape() {
        m_points.clear();
        m_outlines.clear();
    }
    // Adds an outline of `count` points (mapped by `map` unless null; back
    // to its first point when `close`), as its corners in whole logical units
    // without those a straight line runs on through (a repeated point, or
    // one that continues the line from the corner before in the same
    // direction): a wave drawn sample by sample on a page takes a few of its
    // points where it runs flat. An outline of fewer than two points is left out.
    void AddOutline(const QPointF* points, int count, const QTransform* map, bool close) {
        if (count + (close && count > 0 ? 1 : 0) < 2) return;
        const size_t first = m_points.size();
        const auto add = [&](const QPointF& point) {
            const QPointF mapped = map ? map->map(point) : point;
            const QPoint p(coordinate(mapped.x()), coordinate(mapped.y()));
            const size_t n = m_points.size() - first;
            if (n >= 1 && m_points.back() == p) return;
            if (n >= 2) {
                const QPoint a = m_points.back() - m_points[m_points.size() - 2];
                const QPoint b = p - m_points.back();
                const long long cross =
                    static_cast<long long>(a.x()) * b.y() - static_cast<long long>(a.y()) * b.x();
                const long long dot =
                    static_cast<long long>(a.x()) * b.x() + static_cast<long long>(a.y()) * b.y();
                if (cross == 0 && dot > 0) {
                    m_points.back() = p;
                    return;
                }
            }
            m_points.push_back(p);
        };
        for (int i = 0; i < count; ++i) add(points[i]);
        if (close) add(points[0]);
        // A polyline of one point still draws its dot.
        if (m_points.size() - first == 1) m_points.push_back(m_points.back());
        m_outlines.push_back(static_cast<std::uint32_t>(m_points.size() - first));
    }
    // The shape gathered since BeginShape as one record of `type16` (16-bit
    // points), or of its 32-bit twin when a point lies beyond their reach.
    void EndShape(std::uint32_t type16, bool filled) {
        if (m_outlines.empty()) return;
        if (!filled && m_pen.style() == Qt::NoPen) return;
        SelectObjects(filled);
        int left = m_points.front().x(), right = left;
        int top = m_points.front().y(), bottom = top;
        for (const QPoint& point : m_points) {
            left = std::min(left, point.x());
            right = std::max(right, point.x());
            top = std::min(top, point.y());
            bottom = std::max(bottom, point.y());
        }
        const bool narrow =
            fitsShort(left) && fitsShort(right) && fitsShort(top) && fitsShort(bottom);
        const std::uint32_t type =
            narrow ? type16 : (type16 == kPolyPolygon16 ? kPolyPolygon : kPolyPolyline);
        const size_t pointBytes = narrow ? 4 : 8;
        const size_t body = 24 + 4 * m_outlines.size() + pointBytes * m_points.size();
        put32(m_records, type);
        put32(m_records, static_cast<std::uint32_t>(8 + body));
        // The bounds in device pixels.
        const auto pixels = [this](int units) {
            return static_cast<double>(units) / m_unitsPerPixel;
        };
        putInt(m_records, static_cast<int>(std::floor(pixels(left))));
        putInt(m_records, static_cast<int>(std::floor(pixels(top))));
        putInt(m_records, static_cast<int>(std::ceil(pixels(right))));
        putInt(m_records, static_cast<int>(std::ceil(pixels(bottom))));
        put32(m_records, static_cast<std::uint32_t>(m_outlines.size()));
        put32(m_records, static_cast<std::uint32_t>(m_points.size()));
        for (std::uint32_t size : m_outlines) put32(m_records, size);
        for (const QPoint& point : m_points) {
            if (narrow) {
                put16(m_records, static_cast<std::uint16_t>(point.x()));
                put16(m_records, static_cast<std::uint16_t>(point.y()));
            } else {
                putInt(m_records, point.x());
                putInt(m_records, point.y());
            }
        }
        ++m_nRecords;
    }

    QTransform m_units;  // the painter's transform, then pixels to logical units
    QPen m_pen;
    QBrush m_brush;
    QPen m_selectedPen;
    QColor m_selectedBrush;
    bool m_penKnown = false;  // the selected pen is m_selectedPen (the DC starts with its own)
    bool m_penSet = false;    // a pen of ours sits in its slot
    bool m_brushSet = false;
    std::uint32_t m_fillMode = 1;
    std::vector<QPoint> m_points;
    std::vector<std::uint32_t> m_outlines;
};

void EmfEngine::drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                          Qt::ImageConversionFlags) {
    const QImage part = image.copy(source.toAlignedRect()).convertToFormat(QImage::Format_RGB888);
    if (part.isNull()) return;
    const QRectF units = m_units.mapRect(target);
    const QRect placed = units.toAlignedRect();
    const QRect bounds =
        QRectF(units.topLeft() / m_unitsPerPixel, units.size() / m_unitsPerPixel).toAlignedRect();
    const int width = part.width(), height = part.height();
    const int stride = ((24 * width + 31) / 32) * 4;
    std::string bits;
    bits.reserve(static_cast<size_t>(stride * height));
    for (int y = height - 1; y >= 0; --y) {  // bottom-up, blue-green-red
        const uchar* row = part.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            bits.push_back(static_cast<char>(row[3 * x + 2]));
            bits.push_back(static_cast<char>(row[3 * x + 1]));
            bits.push_back(static_cast<char>(row[3 * x]));
        }
        bits.append(static_cast<size_t>(stride - 3 * width), '\0');
    }
    constexpr std::uint32_t kFixed = 80, kInfo = 40;
    std::string body;
    putInt(body, bounds.left());  // in device pixels, the rest in logical units
    putInt(body, bounds.top());
    putInt(body, bounds.right());
    putInt(body, bounds.bottom());
    putInt(body, placed.left());
    putInt(body, placed.top());
    putInt(body, 0);
    putInt(body, 0);
    putInt(body, width);
    putInt(body, height);
    put32(body, kFixed);
    put32(body, kInfo);
    put32(body, kFixed + kInfo);
    put32(body, static_cast<std::uint32_t>(bits.size()));
    put32(body, 0);           // DIB_RGB_COLORS
    put32(body, 0x00CC0020);  // SRCCOPY
    putInt(body, placed.width());
    putInt(body, placed.height());
    put32(body, kInfo);
    putInt(body, width);
    putInt(body, height);
    put16(body, 1);
    put16(body, 24);
    put32(body, 0);
    put32(body, static_cast<std::uint32_t>(bits.size()));
    put32(body, 0);
    put32(body, 0);
    put32(body, 0);
    put32(body, 0);
    body += bits;
    Record(kStretchDiBits, body);
}

class EmfDevice : public QPaintDevice {
public:
    EmfDevice(int width, int height, const ScreenSize& screen)
        : m_engine(unitsPerPixel(width, height)),
          m_width(width),
          m_height(height),
          m_screen(screen) {
        std::string& records = m_engine.m_records;
        // Room for a page's records, so that they are not copied as they
        // grow; untouched room costs no memory.
        records.reserve(kRecordRoom);
        // The header takes its place first and is filled in at the end.
        records.assign(kHeaderBytes, '\0');
        // A whole number of logical units per pixel over the picture, a
        // transparent background for text.
        const int units = m_engine.m_unitsPerPixel;
        put32(records, kSetMapMode);
        put32(records, 12);
        put32(records, units == 1 ? 1 : 8);  // MM_TEXT, MM_ANISOTROPIC
        if (units != 1) {
            put32(records, kSetWindowExtEx);
            put32(records, 16);
            putInt(records, width * units);
            putInt(records, height * units);
            put32(records, kSetViewportExtEx);
            put32(records, 16);
            putInt(records, width);
            putInt(records, height);
            m_engine.m_nRecords += 2;
        }
        m_mapped = records.size();
        put32(records, kSetBkMode);
        put32(records, 12);
        put32(records, 1);  // TRANSPARENT
        m_engine.m_nRecords += 2;
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }

    std::string Bytes() const {
        std::string out = m_engine.m_records;
        Complete(out, m_height, m_engine.m_nRecords);
        return out;
    }
    // Bytes() without a copy; the picture is empty after.
    std::string TakeBytes() {
        Complete(m_engine.m_records, m_height, m_engine.m_nRecords);
        return std::move(m_engine.m_records);
    }
    // The rows top .. top + height - 1 as a picture of their own: the
    // window's origin moved down to `top` and the drawing clipped to them.
    // Shapes and bitmaps that end above the rows or begin below them (by
    // more than a thick pen reaches past their points) are left out, so
    // that the slices of a page together hold little more than the page.
    std::string Slice(int top, int height) const {
        constexpr int kPenReach = 64;  // device pixels
        const std::string& records = m_engine.m_records;
        const int units = m_engine.m_unitsPerPixel;
        std::string out = records.substr(0, kHeaderBytes);
        int count = 0;
        const auto keep = [&](size_t from, size_t to) {
            for (size_t at = from; at < to;) {
                const std::uint32_t type = recordWord(records, at);
                const std::uint32_t size = recordWord(records, at + 4);
                const auto boundsRow = [&](size_t field) {
                    return static_cast<int>(recordWord(records, at + 8 + 4 * field));
                };
                const bool bounded = type == kPolyPolyline || type == kPolyPolygon ||
                                     type == kPolyPolyline16 || type == kPolyPolygon16 ||
                                     type == kStretchDiBits;
                if (!bounded ||
                    (boundsRow(3) >= top - kPenReach && boundsRow(1) < top + height + kPenReach)) {
                    out.append(records, at, size);
                    ++count;
                }
                at += size;
            }
        };
        keep(kHeaderBytes, m_mapped);
        put32(out, kSetWindowOrgEx);
        put32(out, 16);
        putInt(out, 0);
        putInt(out, top * units);
        put32(out, kIntersectClipRect);
        put32(out, 24);
        for (int v : {0, top * units, m_width * units, (top + height) * units}) putInt(out, v);
        count += 2;
        keep(m_mapped, records.size());
        Complete(out, height, count, true);
        return out;
    }

private:
    static constexpr char16_t kDescription[] = u"AppName\0Image Description\0";
    static constexpr size_t kChars = sizeof kDescription / sizeof(char16_t);  // both nulls counted
    static constexpr size_t kHeaderBytes = kHeaderSize + ((kChars * 2) + 3) / 4 * 4;
    static constexpr size_t kRecordRoom = size_t{1} << 20;

    gdi::Rect SliceFrame(int height) const {
        const auto hundredths = [](int pixels, int millimetres, int screenPixels) {
            return static_cast<int>(100LL * pixels * millimetres / screenPixels);
        };
        return {0, 0, hundredths(m_width, m_screen.widthMm, m_screen.widthPx),
                hundredths(height, m_screen.heightMm, m_screen.heightPx)};
    }

    // Fills in the header of a picture `height` pixels high and `count`
    // records at the front of `records` and ends them. A slice's frame is
    // measured in hundredths of a millimetre: in whole millimetres a slice a
    // few centimetres high would be shown a few hundredths taller or
    // shorter than its rows, its texts stretched.
    void Complete(std::string& records, int height, int count, bool slice = false) const {
        put32(records, kEof);
        put32(records, 20);
        put32(records, 0);
        put32(records, 16);
        put32(records, 20);
        const gdi::Rect frame = slice ? SliceFrame(height) : EmfFrame(m_width, height, m_screen);
        std::string out;
        put32(out, kHeader);
        put32(out, static_cast<std::uint32_t>(kHeaderBytes));
        for (int v : {0, 0, m_width - 1, height - 1}) putInt(out, v);
        for (int v : {frame.left, frame.top, frame.right, frame.bottom}) putInt(out, v);
        put32(out, kSignature);
        put32(out, 0x00010000);
        put32(out, static_cast<std::uint32_t>(records.size()));
        put32(out, static_cast<std::uint32_t>(count + 2));
        put16(out, kHandleCount);
        put16(out, 0);
        put32(out, static_cast<std::uint32_t>(kChars));
        put32(out, kHeaderSize);
        put32(out, 0);  // no palette
        putInt(out, m_screen.widthPx);
        putInt(out, m_screen.heightPx);
        putInt(out, m_screen.widthMm);
        putInt(out, m_screen.heightMm);
        put32(out, 0);  // no pixel format
        put32(out, 0);
        put32(out, 0);  // no OpenGL
        putInt(out, m_screen.widthMm * 1000);
        putInt(out, m_screen.heightMm * 1000);
        for (char16_t c : kDescription) put16(out, c);
        out.append(kHeaderBytes - out.size(), '\0');
        records.replace(0, kHeaderBytes, out);
    }

protected:
    int metric(PaintDeviceMetric metric) const override {
        const double dpiX = m_screen.widthPx * 25.4 / m_screen.widthMm;
        const double dpiY = m_screen.heightPx * 25.4 / m_screen.heightMm;
        switch (metric) {
            case PdmWidth:
                return m_width;
            case PdmHeight:
                return m_height;
            case PdmWidthMM:
                return static_cast<int>(m_width * 25.4 / dpiX);
            case PdmHeightMM:
                return static_cast<int>(m_height * 25.4 / dpiY);
            case PdmNumColors:
                return 0xFFFFFF;
            case PdmDepth:
                return 24;
            case PdmDpiX:
            case PdmPhysicalDpiX:
                return static_cast<int>(std::lround(dpiX));
            case PdmDpiY:
            case PdmPhysicalDpiY:
                return static_cast<int>(std::lround(dpiY));
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(metric);
        }
    }

private:
    mutable EmfEngine m_engine;
    size_t m_mapped = 0;  // the end of the records that set the mapping
    int m_width;
    int m_height;
    ScreenSize m_screen;
};

ScreenSize PrimaryScreenSize() {
    ScreenSize size{};
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        size.widthPx = screen->size().width();
        size.heightPx = screen->size().height();
        size.widthMm = static_cast<int>(screen->physicalSize().width());
        size.heightMm = static_cast<int>(screen->physicalSize().height());
    }
    if (size.widthPx <= 0 || size.heightPx <= 0) size.widthPx = 1920, size.heightPx = 1080;
    // 96 dots per inch when the screen tells no size.
    if (size.widthMm <= 0) size.widthMm = static_cast<int>(size.widthPx * 25.4 / 96);
    if (size.heightMm <= 0) size.heightMm = static_cast<int>(size.heightPx * 25.4 / 96);
    return size;
}

gdi::Rect EmfFrame(int width, int height, const ScreenSize& screen) {
    const int x = static_cast<int>(static_cast<long long>(width) * screen.widthMm / screen.widthPx);
    const int y =
        static_cast<int>(static_cast<long long>(height) * screen.heightMm / screen.heightPx);
    return {0, 0, 100 * x, 100 * y};
}

CEmfFile::CEmfFile() = default;
CEmfFile::~CEmfFile() = default;

QPaintDevice* CEmfFile::Create(const std::string& path, int width, int height,
                               const AskReplace& ask, const ScreenSize& screen) {
    m_device.reset();
    m_path.clear();
    if (IsEnhancedMetafile(path)) {
        const std::string question = FormatMessage(msg::kEmfExists, {std::string_view(path)});
        // The file is replaced only when the new picture is written.
        if (!ask || !ask(question)) return nullptr;
    }
    if (width <= 0 || height <= 0 || screen.widthPx <= 0 || screen.heightPx <= 0 ||
        screen.widthMm <= 0 || screen.heightMm <= 0)
        return nullptr;
    m_device = std::make_unique<EmfDevice>(width, height, screen);
    m_path = path;
    return m_device.get();
}

std::string CEmfFile::Bytes() const { return m_device ? m_device->Bytes() : std::string(); }

bool CEmfFile::Close() {
    m_failure = msg::kEmfWriteFailed;
    if (!m_device) return false;
    const std::string bytes = m_device->TakeBytes();
    m_device.reset();
    const PendingWrite write{m_path, bytes, msg::kEmfWriteFailed};
    try {
        writeFilesAtomically({&write, 1});
    } catch (const FileError& error) {
        m_failure = error.text();
        return false;
    }
    m_failure.clear();
    return true;
}

bool CEmfFile::IsEnhancedMetafile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[44] = {};
    if (!file.read(head, sizeof head)) return false;
    const auto at = [&head](int offset) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(head[offset + i]);
        return value;
    };
    return at(0) == kHeader && at(40) == kSignature;
}

EmfPicture::EmfPicture(int width, int height, const ScreenSize& screen)
    : m_device(std::make_unique<EmfDevice>(std::max(1, width), std::max(1, height), screen)) {}

EmfPicture::~EmfPicture() = default;

QPaintDevice& EmfPicture::Device() { return *m_device; }

std::string EmfPicture::Bytes() const { return m_device->Bytes(); }

std::string EmfPicture::TakeBytes() { return m_device->TakeBytes(); }

std::string EmfPicture::SliceBytes(int top, int height) const {
    return m_device->Slice(top, height);
}
