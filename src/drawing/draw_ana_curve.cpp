// The page of a section and its curves.
#include "drawing/draw_ana_curve.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "model/pile_header_record.h"

using curves::FromPoint;
using curves::RangeOf;

namespace {

// The range test comes before the cast, as a negative index cast to size_t would become a huge
// one. An index outside the slots and an empty slot both give null, so callers need a single test.
CSamList* SectionAt(const SectionArray& sections, int index) {
    if (index < 0 || index >= kSectionCount) return nullptr;
    return sections[static_cast<size_t>(index)];
}

}  // namespace

// Copies the raw pointers out of the document's slots. The document keeps ownership, so the array
// is only good as long as those sections live, and an empty slot becomes a null entry.
SectionArray WorkingSections(const CVeltorDoc& doc) {
    SectionArray sections{};
    for (int i = 0; i < kSectionCount; ++i)
        sections[static_cast<size_t>(i)] = doc.m_pSections[static_cast<size_t>(i)].get();
    return sections;
}

CDrawAnaCurve::CDrawAnaCurve(CVeltorDoc& doc)
    : m_font(gdi::Font(QStringLiteral("Times New Roman"), 12)), m_doc(doc) {}

CDrawAnaCurve::~CDrawAnaCurve() = default;

// An index outside the slots leaves the ranges of the section before in place. For a curve running
// from 3.2 to 4.7 the axis becomes 3 to 4, or 3 to 5 with `outward`, which leaves room for the
// whole curve.
void CDrawAnaCurve::LoadAxisRanges(const PileHeaderRecord& header, int index, bool outward) {
    if (index < 0 || index >= kSectionCount) return;
    const auto upper = [outward](const CurveRanges& ranges, size_t i) {
        const float value = ranges[i].m_fMax;
        return curves::Trunc(outward ? std::ceil(value) : value);
    };
    const auto lower = [outward](const CurveRanges& ranges, size_t i) {
        const float value = ranges[i].m_fMin;
        return curves::Trunc(outward ? std::floor(value) : value);
    };
    const size_t i = static_cast<size_t>(index);
    m_nSpeedMax = upper(header.m_velRange, i);
    m_nSpeedMin = lower(header.m_velRange, i);
    m_nAmpMax = upper(header.m_ampRange, i);
    m_nAmpMin = lower(header.m_ampRange, i);
    m_nTimeMax = upper(header.m_timeRange, i);
    m_nTimeMin = lower(header.m_timeRange, i);
    m_nFreqMax = upper(header.m_freqRange, i);
    m_nFreqMin = lower(header.m_freqRange, i);
    m_nPsdMax = upper(header.m_psdRange, i);
    m_nPsdMin = lower(header.m_psdRange, i);
}

void CDrawAnaCurve::DrawSectionCurves(int index, QPainter& target, int layout,
                                      const SectionArray& sections, int bits) {
    // Returning here leaves the target and the page kept from before untouched.
    if (m_doc.m_nCurSection == -1) return;
    LoadAxisRanges(m_doc.m_header, index, false);
    if (layout == curves::kLayoutPrint) m_fOffset = 0.0f;
    // This has to run before the copy below: it makes m_pMemBitmap, which is null until a first
    // page is rendered.
    RenderToMemory(layout, sections, index, bits);
    target.drawImage(m_rcClient.left, m_rcClient.top, *m_pMemBitmap);
}

void CDrawAnaCurve::RenderToMemory(int layout, const SectionArray& sections, int index, int bits) {
    const CSamList* section = SectionAt(sections, index);
    // Taken before DrawPage tests m_bShown, so a hidden section still reports its points; only a
    // null slot gives 0.
    m_nPointCount = section ? section->GetCount() : 0;
    m_fRightInset = 0.0f;
    // The client rectangle may run backwards or be empty. The size is made positive and at least
    // 1, as a QImage without width or height is null and cannot be painted on.
    const int width = std::max(1, std::abs(m_rcClient.Width()));
    const int height = std::max(1, std::abs(m_rcClient.Height()));
    m_rcMemory = {0, 0, width, height};
    // The page of the same size is drawn over (fresh memory would cost more
    // than the drawing); a section that is not shown leaves it white.
    if (!m_pMemBitmap || m_pMemBitmap->size() != QSize(width, height))
        m_pMemBitmap = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels and a reused one still holds the previous page.
    m_pMemBitmap->fill(Qt::white);
    // The painter ends with this function, so the image is complete and free when
    // DrawSectionCurves copies it.
    QPainter painter(m_pMemBitmap.get());
    DrawPage(painter, layout, m_rcMemory, sections, index, bits);
}

void CDrawAnaCurve::DrawPage(QPainter& painter, int layout, const gdi::Rect& page,
                             const SectionArray& sections, int index, int bits) {
    CSamList* section = SectionAt(sections, index);
    // Returns before any member is set, so m_rcPlot, m_fDepthSpan and the pens stay those of the
    // last page really drawn.
    if (!section || !section->m_bShown) return;
    // The curve drawers take no layout argument but read this member, so it must be set before any
    // of them is called.
    m_nLayout = layout;
    m_penAmp = gdi::SolidPen(gdi::FromColourRef(m_doc.m_clrAmpCurve));
    m_penSpeed = gdi::SolidPen(gdi::FromColourRef(m_doc.m_clrSpeedCurve));
    m_penFreq = gdi::SolidPen(gdi::FromColourRef(m_doc.m_clrFreqCurve));

    const int bottom = page.bottom;
    m_fRightInset = 0.0f;
    const int plotLeft = m_nAxisSize + page.left;
    const int plotRight = page.right - static_cast<int>(m_fRightInset);
    // With both band sizes at 20, a page of 400 x 300 at the origin gets a top band from y 0 to
    // 20, a bottom band from 280 to 300 and a plot from (20, 20) to (400, 280).
    m_rcTopBand = {plotLeft, 0, page.right, m_nTopBand};
    m_rcBottomBand = {plotLeft, bottom - m_nAxisSize, plotRight, bottom};
    m_rcPlot = {plotLeft, m_nTopBand, plotRight, bottom - m_nAxisSize};

    // Pairs with the restore at the end, so the caller's painter gets its own pen and font back.
    painter.save();
    gdi::FillRect(painter, page, Qt::white);
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.setFont(m_font);
    // Over the depth axis the band lines end as its labelled ticks do, clear
    // of the labels centred on them ("0" at the top).
    const int linesFrom =
        layout == curves::kLayoutScreen ? plotLeft - m_nAxisSize / 3 : page.left;
    // For an axis 20 wide on a page at 0, the screen lines start at 20 - 20 / 3 = 14.
    gdi::LineTo(painter, {linesFrom, m_rcTopBand.bottom}, {page.right, m_rcTopBand.bottom});
    gdi::LineTo(painter, {linesFrom, bottom - m_nAxisSize}, {page.right, bottom - m_nAxisSize});

    // The depth axis and the curves are all scaled by this one span, which keeps a point of a
    // curve level with its depth label.
    m_fDepthSpan = curves::DepthSpan(*section);
    if (layout == curves::kLayoutScreen) {
        const int axisX = page.left + m_nAxisSize;
        gdi::LineTo(painter, {axisX, page.top}, {axisX, page.bottom});
        const curves::AnalysedRange range = RangeOf(*section);
        // In the oblique view the labels start at the depth of the range's last point, the one
        // DrawPsdCurve measures from; otherwise they start at 0. The test for an empty range comes
        // first because such a range has no end point to read.
        const float start = m_doc.m_bObliqueView == 1 && !range.Empty()
                                ? section->NodeAt(range.end)->m_fSourDepth
                                : 0.0f;
        DrawDepthAxis(m_fDepthSpan, start, {page.left, m_rcPlot.top, axisX, m_rcPlot.bottom},
                      painter);
    }
    gdi::Rectangle(painter, m_rcPlot);

    // Despite their names, these two header fields act as direction flags here, the first for
    // velocity and the second for amplitude.
    const bool speedReversed = m_doc.m_header.m_nReserved1 != 0;
    const bool ampReversed = m_doc.m_header.m_nReserved2 != 0;
    // The pen is set before the drawing because DrawSpeedCurve and DrawValueAxis use the painter's
    // pen, which gives the axis the colour of its curve. Later blocks paint over earlier ones.
    if (bits & curves::kShowSpeed) {
        painter.setPen(m_penSpeed);
        DrawSpeedCurve(painter, *section, m_fDepthSpan, false, -1, m_rcPlot);
        DrawCriticalLine(sections, index, 0, speedReversed, false, false, 0, m_rcPlot, painter);
        DrawValueAxis(curves::kAxisTop, static_cast<float>(m_nSpeedMin),
                      static_cast<float>(m_nSpeedMax), "km/s", speedReversed, 5, false, m_rcTopBand,
                      painter);
    }
    if (bits & curves::kShowAmp) {
        painter.setPen(m_penAmp);
        DrawAmpCurve(painter, *section, m_fDepthSpan, m_rcPlot);
        DrawCriticalLine(sections, index, 1, ampReversed, false, false, 0, m_rcPlot, painter);
        DrawValueAxis(curves::kAxisBottom, static_cast<float>(m_nAmpMin),
                      static_cast<float>(m_nAmpMax), "dB", ampReversed, 2, true, m_rcBottomBand,
                      painter);
    }
    // PSD and main frequency share one pen and get neither a value axis nor a critical line on
    // this page.
    if (bits & curves::kShowPsd) {
        painter.setPen(m_penFreq);
        DrawPsdCurve(painter, *section, m_fDepthSpan, m_rcPlot);
    }
    if (bits & curves::kShowFreq) {
        painter.setPen(m_penFreq);
        DrawFreqCurve(painter, *section, m_fDepthSpan, m_rcPlot);
    }
    painter.restore();
}

// Uses the same two functions as the vertices in DrawPsdCurve, so a mark lands on the curve only
// when it is given the same range, span, layout and plot.
QPoint CDrawAnaCurve::MapValueToPixel(int max, int min, float value, float depthOffset, float span,
                                      int layout, const gdi::Rect& plot) {
    return {curves::ValueToX(value, max, min, plot, false),
            curves::DepthToY(depthOffset, span, layout, plot)};
}

QPoint CDrawAnaCurve::MapValueToPixelReversed(int max, int min, float value, float depthOffset,
                                              float span, int layout, const gdi::Rect& plot) {
    return {curves::ValueToX(value, max, min, plot, true),
            curves::DepthToY(depthOffset, span, layout, plot)};
}

std::vector<QPoint> CDrawAnaCurve::DrawCurve(QPainter& painter, const CSamList& section, float span,
                                             std::span<const float> values, int max, int min,
                                             bool reversed, bool secondary, int style,
                                             const gdi::Rect& plot) {
    // Both ends count as inside: with points 5 to 40 analysed, a cursor at 40 stays and one at 41
    // becomes 0, which may itself lie outside the range.
    if (m_nCursor < section.m_nFirstPoint || m_nCursor > section.m_nLastPoint) m_nCursor = 0;
    std::vector<QPoint> vertices = curves::CurveVertices(
        section, span, values, {max, min, reversed}, m_nPointStep, m_nLayout, plot);
    if (!secondary) {
        gdi::Polyline(painter, vertices.data(), static_cast<int>(vertices.size()));
        return vertices;
    }
    // The black pen must not outlive this curve: DrawSpeedCurve draws its main curve next on the
    // same painter and expects the coloured pen.
    painter.save();
    switch (style) {
        case 1:
            painter.setPen(gdi::DashedPen(Qt::black, 5, {20, 20}));
            break;
        case 2:
            painter.setPen(gdi::DashedPen(Qt::black, 5, {50, 50}));
            break;
        // DrawPage passes style -1, which ends up here as dots.
        default:
            painter.setPen(gdi::DottedPen(Qt::black));
            break;
    }
    gdi::Polyline(painter, vertices.data(), static_cast<int>(vertices.size()));
    painter.restore();
    return vertices;
}

void CDrawAnaCurve::DrawSpeedCurve(QPainter& painter, CSamList& section, float span,
                                   bool uncorrected, int style, const gdi::Rect& plot) {
    if (!section.m_bShown) return;
    m_bSmooth = m_doc.m_bCurveSmooth;
    const bool reversed = m_doc.m_header.m_nReserved1 != 0;
    const curves::AnalysedRange range = RangeOf(section);
    const bool analysisOutput = m_doc.Port().analysisOutputShown();
    // The document's switch is needed in either case. DrawPage passes `uncorrected` as false, so
    // its pages show the second curve only in analysis output.
    if ((uncorrected || analysisOutput) && m_doc.m_bShowUncorrectedSpeed) {
        // Every point at the tube spacing: the velocity before any
        // tube-inclination correction changed the distances.
        CSamList copy(section);
        for (auto& node : copy.m_nodes) node->m_fDistance = section.m_fSpacing;
        // Must follow the change of distances and precede the reading of m_pSpeedCurve, or the
        // copy would still show the corrected velocities.
        copy.BuildVelocityCurve();
        // Drawn first so that the main curve lies on top, and left unsmoothed even when smoothing
        // is on.
        DrawCurve(painter, copy, span, FromPoint(copy.m_pSpeedCurve, range.start), m_nSpeedMax,
                  m_nSpeedMin, reversed, true, style, plot);
    }
    if (m_bSmooth == 1) {
        // The vector has to stay alive through the call below, as DrawCurve gets only a view into
        // it.
        const std::vector<float> smoothed = curves::SmoothedCurve(section, section.m_pSpeedCurve);
        DrawCurve(painter, section, span, FromPoint(smoothed, range.start), m_nSpeedMax,
                  m_nSpeedMin, reversed, false, style, plot);
    } else {
        DrawCurve(painter, section, span, FromPoint(section.m_pSpeedCurve, range.start),
                  m_nSpeedMax, m_nSpeedMin, reversed, false, style, plot);
    }
}

void CDrawAnaCurve::DrawAmpCurve(QPainter& painter, CSamList& section, float span,
                                 const gdi::Rect& plot) {
    // The rebuild comes before m_pAmpCurve is read, so both the plain and the smoothed curve start
    // from fresh values. An empty list is not rebuilt.
    if (section.GetCount() > 0) section.BuildAmplitudeCurve();
    // The amplitude axis runs right to left unless it is reversed.
    const bool reversed = m_doc.m_header.m_nReserved2 == 0;
    const int start = RangeOf(section).start;
    if (m_doc.m_bCurveSmooth == 1) {
        const std::vector<float> smoothed = curves::SmoothedCurve(section, section.m_pAmpCurve);
        DrawCurve(painter, section, span, FromPoint(smoothed, start), m_nAmpMax, m_nAmpMin,
                  reversed, false, -1, plot);
    } else {
        DrawCurve(painter, section, span, FromPoint(section.m_pAmpCurve, start), m_nAmpMax,
                  m_nAmpMin, reversed, false, -1, plot);
    }
}

// Builds its own vertices instead of calling DrawCurve, because with a point step its values are
// counted by vertex and not by point. It leaves m_nCursor alone.
void CDrawAnaCurve::DrawPsdCurve(QPainter& painter, const CSamList& section, float span,
                                 const gdi::Rect& plot) {
    const curves::AnalysedRange range = RangeOf(section);
    if (range.Empty()) return;
    // A step of 2 gives a stride of 3, and a negative step counts as 0, which gives a stride of 1.
    const int stride = std::max(0, m_nPointStep) + 1;
    // Declared outside the branch because `values` may point into it until the last vertex is
    // made.
    std::vector<float> decimated;
    std::span<const float> values;
    int vertexCount = 0;
    if (m_nPointStep > 0) {
        // Entry i belongs to the vertex at range.start + i * stride, so the
        // entries are counted from the range's first point.
        vertexCount = range.Count() / stride;
        // The division rounds down to keep every vertex inside the range: 100 points at a stride
        // of 3 give 33 entries, the last one 32 * 3 = 96 points after the start.
        decimated.resize(static_cast<size_t>(vertexCount));
        curves::CalcDecimatedPsd(section, m_nPointStep, decimated.data(), vertexCount, range.start);
        values = decimated;
    } else {
        values = FromPoint(section.m_pPsdCurve, range.start);
        // A range from 10 to 50 gives 40 vertices, for points 10 to 49, or fewer when the curve
        // holds fewer values, so the loop never reads past its end.
        vertexCount = std::min(range.end - range.start, static_cast<int>(values.size()));
    }
    if (vertexCount < 2) return;

    // Depths are measured from the range's last point, which therefore maps to offset 0.
    const float shallowest = section.NodeAt(range.end)->m_fSourDepth;
    std::vector<QPoint> vertices;
    vertices.reserve(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const CSamNode* node = section.NodeAt(range.start + i * stride);
        // An outlying value is drawn on the plot's edge instead of outside it: on an axis of 0 to
        // 50000, 62000 is placed at 50000.
        const float value =
            curves::ClampToRange(values[static_cast<size_t>(i)], m_nPsdMax, m_nPsdMin);
        vertices.emplace_back(
            curves::ValueToX(value, m_nPsdMax, m_nPsdMin, plot, false),
            curves::DepthToY(node->m_fSourDepth - shallowest, span, m_nLayout, plot));
    }
    gdi::Polyline(painter, vertices.data(), vertexCount);
}

// Draws the travel times as the section holds them, neither rebuilt nor smoothed, so m_pTimeCurve
// must be up to date before the call.
void CDrawAnaCurve::DrawTimeCurve(QPainter& painter, const CSamList& section, float span,
                                  const gdi::Rect& plot) {
    DrawCurve(painter, section, span, FromPoint(section.m_pTimeCurve, RangeOf(section).start),
              m_nTimeMax, m_nTimeMin, false, false, -1, plot);
}

void CDrawAnaCurve::DrawFreqCurve(QPainter& painter, const CSamList& section, float span,
                                  const gdi::Rect& plot) {
    // The first flag reverses the axis and the second marks a main curve, for which the style -1
    // has no effect.
    DrawCurve(painter, section, span, FromPoint(section.m_pFreqCurve, RangeOf(section).start),
              m_nFreqMax, m_nFreqMin, true, false, -1, plot);
}

// The test is the shown flag and not the number of points, so a shown section without points
// counts too. Starting from 2, three shown sections give 5, so a caller who wants the plain number
// sets the counter to 0 first.
void CountSectionsWithData(const CVeltorDoc& doc, int& counter) {
    for (const auto& section : doc.m_pSections)
        if (section && section->m_bShown) ++counter;
}
