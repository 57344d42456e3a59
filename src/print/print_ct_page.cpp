// The CT screen page: one column per tube pair with its projection plot, the
// rays of the forward and the reverse oblique section and the zones where
// both show low velocities.
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/pile_header_record.h"
#include "print/print_view.h"

namespace {

// The forward and reverse oblique sections of the tube pairs 1-2, 1-3, 1-4,
// 2-3, 2-4, 3-4.
constexpr CtPair kCtPairs[6] = {{1, 6}, {3, 11}, {5, 15}, {8, 12}, {10, 16}, {14, 17}};

}  // namespace

// Appends to pairs without clearing it, so callers pass an empty vector. A member that is not
// drawable becomes -1, and a pair with neither member is left out. count is the number of drawable
// sections, straight ones included, not of pairs.
void CPrintView::GetCtSectionList(const SectionArray& sections, std::vector<CtPair>& pairs,
                                  int& count) {
    count = 0;
    for (const CSamList* section : sections)
        if (IsSectionDrawable(section)) ++count;
    for (const CtPair& pair : kCtPairs) {
        const int first =
            IsSectionDrawable(sections[static_cast<size_t>(pair.first)]) ? pair.first : -1;
        const int second =
            IsSectionDrawable(sections[static_cast<size_t>(pair.second)]) ? pair.second : -1;
        if (first >= 0 || second >= 0) pairs.emplace_back(first, second);
    }
}

// Lays the pairs out side by side, three columns to a window width, with s as the scroll offset
// taken off each x. For W = 1500 and s = 100, u is 60 and the second column's rectangle runs from
// 500 + 60 - 100 = 460 to 500 + 480 - 100 = 880.
void CPrintView::DrawCtScreenPage(QPainter& painter, QSize client, int s) {
    CVeltorDoc& doc = Doc();
    const SectionArray sections = WorkingSections(doc);
    const int W = client.width(), H = client.height();
    const int u = W / 25;
    m_nListedCount = 0;
    for (int i = 0; i < kSectionCount; ++i)
        if (IsSectionDrawable(sections[static_cast<size_t>(i)]))
            m_nListedSections[static_cast<size_t>(m_nListedCount++)] = i;
    std::vector<CtPair> pairs;
    int drawable = 0;
    GetCtSectionList(sections, pairs, drawable);
    m_nListedCount = drawable;
    m_bClearPending = false;
    if (doc.m_nCurSection < 0) {
        SetScrollWidth(0, client);
        return;
    }
    SetScrollWidth((W / 3) * static_cast<int>(pairs.size()), client);
    m_nLayout = curves::kLayoutScreen;
    m_fRightInset = 0.0f;
    // Depth labels as tall as the window's texts, their band sized to hold
    // them; the printed pages keep their own, restored below.
    const QFont pageFont = m_font;
    const int axisSize = m_nAxisSize, topBand = m_nTopBand;
    FitAxesToScreenFont(font());

    for (int t = 0; t < static_cast<int>(pairs.size()); ++t) {
        const auto [first, second] = pairs[static_cast<size_t>(t)];
        int named = first;
        if (named < 0) {
            // The forward oblique section of the reverse member's tube pair.
            std::vector<int> group;
            GetTubePairGroup(second, group);
            named = group.size() >= 2 ? group[1] : -1;
        }
        const QString name = named >= 0 ? AliasName(named, true) : QString();
        m_strSectionCaption = toUtf8(name);
        const bool current = first == doc.m_nCurSection || second == doc.m_nCurSection;
        if (current) m_nCurrentColumn = t;
        DrawTitle(painter, client, t, s, name, current);
        DrawCtSection(painter, m_nLayout, sections, -1,
                      {t * W / 3 + u - s, curves::Trunc(0.036 * H), t * W / 3 + 8 * u - s,
                       curves::Trunc(0.98 * H)},
                      first, second);
    }
    m_font = pageFont;
    m_nAxisSize = axisSize;
    m_nTopBand = topBand;
}

// Overlays both directions of one tube pair in a single plot: each member's rays are drawn first
// while its low bands are collected, and the crossings of the two band lists are filled last.
// Either index may be -1; the other member's rays are then drawn alone and no zone can arise.
void CPrintView::DrawCtSection(QPainter& painter, int layout, const SectionArray& sections,
                               int fontKind, const gdi::Rect& rect, int first, int second) {
    if (first < 0 && second < 0) return;
    const int reference = first >= 0 ? first : second;
    const CSamList* referenceSection = sections[static_cast<size_t>(reference)];
    if (!IsSectionDrawable(referenceSection)) return;

    m_fRightInset = 0.0f;
    const int m = m_nAxisSize;
    m_rcTopBand = {rect.left + m, 0, rect.right, 20};
    m_rcBottomBand = {rect.left + m, rect.bottom - m, rect.right, rect.bottom};
    m_rcPlot = {rect.left + m, rect.top + m, rect.right, rect.bottom};
    const gdi::Rect& plot = m_rcPlot;

    // Both members use the depth scale of the reference section, the forward one where there is
    // one, so that their rays can be compared and intersected.
    const float span = curves::DepthSpan(*referenceSection);
    m_fDepthSpan = span;
    painter.save();
    painter.setPen(gdi::SolidPen(Qt::black));
    if (layout == curves::kLayoutScreen) {
        painter.setFont(fontKind == 2 ? PageFont(4) : fontKind == 1 ? PageFont(11) : m_font);
        DrawDepthAxis(span, 0.0f, {rect.left, plot.top, plot.left, plot.bottom}, painter);
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.left, plot.top, plot.Width() - 1, plot.Height() - 1);
    // A span of zero or less, or one that is not a number, leaves the plot without rays: the scale
    // factors below divide by it.
    if (!(span > 0.0f)) {
        painter.restore();
        return;
    }

    const QPen red = gdi::SolidPen(Qt::red);
    const QPen black = gdi::SolidPen(Qt::black);
    const int displayMode = Doc().m_header.m_nCtDisplayMode;
    std::vector<QPainterPath> bands[2];
    const int members[2] = {first, second};
    for (int member = 0; member < 2; ++member) {
        const int index = members[member];
        if (index < 0) continue;
        CSamList* section = sections[static_cast<size_t>(index)];
        if (!IsSectionDrawable(section)) continue;
        const curves::AnalysedRange range = curves::RangeOf(*section);
        const int start = range.start;
        const int last = range.end;
        const int n = range.Count();
        // The copy below needs last to lie within the curve, so a member whose range is empty or
        // runs past its speeds is left out.
        if (n <= 0 || last >= static_cast<int>(section->m_pSpeedCurve.size())) continue;
        std::vector<float> speeds(section->m_pSpeedCurve.begin() + start,
                                  section->m_pSpeedCurve.begin() + last + 1);
        const float heightDiff = section->m_fHeightDiff;
        // The height difference in pixels, sign kept: 0.5 over a span of 20 in a plot 800 high
        // gives 20.
        const double off = double(plot.Height()) * heightDiff / span;
        // The critical speed is computed on a copy, so the comparisons below use the curve's own
        // values whatever the call does to its array.
        std::vector<float> judged = speeds;
        const float critical = Doc().GetSpeedCritical(judged.data(), n, sections.data(), index,
                                                      ShownBasis(Doc()).step);
        const float lastDepth = section->GetNode(last)->m_fSourDepth;
        // Tube order tells the direction: a forward section has its node's depth on the left edge,
        // a reverse one on the right. With y = 300 and off = 20 the forward ray runs from 300 to
        // 280 and the reverse one from 280 to 300, so the two cross.
        const bool forward = section->m_nTube1 < section->m_nTube2;
        bool earlierLow = false;
        QPointF earlierFrom, earlierTo;
        for (int j = 0; j < n; ++j) {
            const CSamNode* node = section->GetNode(start + j);
            if (!node) continue;
            // Depths count from the last node of the range, which therefore sits at the plot's top
            // edge. The walk ends at the first node whose ray would rise above that edge: with a
            // difference of 0.5, a node at 0.4 ends it.
            const float below = node->m_fSourDepth - lastDepth;
            if (heightDiff > below) break;
            const double y = plot.top + double(below) * plot.Height() / span;
            const QPointF from(plot.left, forward ? y : y - off);
            const QPointF to(plot.right, forward ? y - off : y);
            if (speeds[static_cast<size_t>(j)] < critical) {
                painter.setPen(red);
                gdi::LineTo(painter, from.toPoint(), to.toPoint());
                if (earlierLow) {
                    QPainterPath band;
                    band.addPolygon(QPolygonF({earlierFrom, earlierTo, to, from}));
                    band.closeSubpath();
                    const QPointF extent = to - from;
                    // The band is repeated one ray length to either side, so that a crossing near
                    // a side edge keeps its full outline instead of being cut there. The winding
                    // rule lets simplified() merge the three copies into one area.
                    QPainterPath wide = band;
                    wide.addPath(band.translated(extent));
                    wide.addPath(band.translated(-extent));
                    wide.setFillRule(Qt::WindingFill);
                    bands[member].push_back(wide.simplified());
                }
                earlierLow = true;
                earlierFrom = from;
                earlierTo = to;
            } else if (displayMode == 1) {
                painter.setPen(black);
                gdi::LineTo(painter, from.toPoint(), to.toPoint());
            }
        }
    }

    // Zones where a low band of one direction crosses one of the other.
    const QRectF plotArea(plot.left, plot.top, plot.Width(), plot.Height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    for (const QPainterPath& one : bands[0]) {
        const QRectF oneBox = one.boundingRect();
        for (const QPainterPath& other : bands[1]) {
            if (!oneBox.intersects(other.boundingRect())) continue;
            const QPainterPath zone = one.intersected(other);
            // A zone that reaches outside the plot is dropped whole, not clipped; the widened
            // bands are what shows its real extent.
            if (zone.isEmpty() || !plotArea.contains(zone.boundingRect())) continue;
            painter.drawPath(zone);
        }
    }
    painter.restore();
}
