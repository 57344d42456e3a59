// The screen page of the output view: one column of W/3 per listed section
// (title, curves, statistics, defect marks), the legend, the class column,
// and the ray schematic of an oblique pair.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "drawing/window_text_font.h"
#include "model/section_names.h"
#include "pages/statistics_table.h"
#include "print/oblique_areas.h"
#include "print/print_view.h"

namespace {

const QString kTimes = QStringLiteral("Times New Roman");

char TubeSymbolBase(int symbols) { return symbols == 1 ? 'A' : symbols == 2 ? 'a' : '1'; }

// The right edge (just outside) of what column `column` draws: its curves'
// defect frame and its table reach 8u + 0.015 W into it, which passes its
// third of the width by a few pixels; they end where the column ends, so
// that the last column stays whole in the view.
int ColumnRight(int column, int W) {
    const int u = W / 25;
    return std::min(curves::Trunc(column * W / 3 + 8 * u + 0.015 * W), (column + 1) * W / 3);
}

}  // namespace

QString CPrintView::PlainSectionName(const CSamList& section) const {
    const char base = TubeSymbolBase(Doc().m_printSetup.tubeSymbols);
    return QString(QChar(base + section.m_nTube1)) + QLatin1Char('-') +
           QString(QChar(base + section.m_nTube2));
}

QString CPrintView::AliasName(int section, bool cut) const {
    const PileHeaderRecord& header = Doc().m_header;
    const int table = Doc().m_printSetup.tubeSymbols;
    QString name;
    if (table >= 0 && table < kAliasTableCount && section >= 0 && section < kSectionCount)
        name = toQt(header.m_strSecAlias[static_cast<size_t>(table)][static_cast<size_t>(section)]);
    return cut ? name.left(3) : name;
}

void CPrintView::DrawTitle(QPainter& painter, QSize client, int column, int scroll,
                           const QString& name, bool current) {
    const int W = client.width(), H = client.height();
    const int u = W / 25;
    gdi::FillRect(painter, column * W / 3 + u - scroll, 0, column * W / 3 + 8 * u - scroll,
                  curves::Trunc(0.036 * H), Qt::white);
    painter.save();
    painter.setFont(gdi::Font(kTimes, curves::Trunc(0.025 * H), QFont::ExtraBold));
    painter.setPen(current ? Qt::red : Qt::black);
    const int c = column + 1;
    const int x = curves::Trunc(c * W / 3 - (W / 3) / 1.8 - scroll);
    gdi::TextOut(painter, x, curves::Trunc(0.01 * H), QStringLiteral("剖面 ") + name);
    painter.restore();
}

void CPrintView::DrawScreenPage(QPainter& painter, QSize client, int s) {
    CVeltorDoc& doc = Doc();
    const SectionArray sections = WorkingSections(doc);
    const int W = client.width(), H = client.height();
    const int u = W / 25;

    m_nListedCount = 0;
    int withHeightDiff = 0;
    for (int i = 0; i < kSectionCount; ++i) {
        const CSamList* section = sections[static_cast<size_t>(i)];
        if (!IsSectionDrawable(section)) continue;
        m_nListedSections[static_cast<size_t>(m_nListedCount++)] = i;
        if (std::fabs(section->m_fHeightDiff) > 0.0f) ++withHeightDiff;
    }
    const bool ct = doc.m_header.m_strModel == "TKZ-MWCT";
    m_bObliquePair = m_nListedCount == 2 && withHeightDiff == 2 && !ct ? 1 : 0;
    m_bClearPending = false;
    if (doc.m_nCurSection < 0) {
        SetScrollWidth(0, client);
        return;
    }
    SetScrollWidth(m_bObliquePair ? 0 : (W / 3) * m_nListedCount, client);
    if (m_bObliquePair) s = 0;  // the pair fits the client

    m_nLayout = curves::kLayoutScreen;
    m_fRightInset = 0.0f;
    // Axis numbers as tall as the window's texts, the bands sized to hold
    // them; the printed pages keep the sizes they set, restored below.
    const QFont pageFont = m_font;
    const int axisSize = m_nAxisSize, topBand = m_nTopBand;
    FitAxesToScreenFont(font());
    m_nScreenTopBand = m_nTopBand;
    m_nScreenAxisBand = m_nAxisSize;
    // Column of listed position k: the oblique pair leaves column 1 to its rays.
    const auto columnOf = [this](int k) { return m_bObliquePair && k == 1 ? 2 : k; };

    // The tables' texts in the window's face, bold, their cell height
    // 0.025 H and never less than the window's.
    QFont tableFont = WindowTextFont(font());
    tableFont.setWeight(QFont::Bold);
    {
        const QFontMetrics table(tableFont);
        const int cell = table.ascent() + table.descent();
        const int wanted = curves::Trunc(0.025 * H);
        if (wanted > cell && cell > 0)
            tableFont.setPixelSize(tableFont.pixelSize() * wanted / cell);
    }
    for (int k = 0; k < m_nListedCount; ++k) {
        const int c = columnOf(k);
        m_rcStatistics = {c * W / 3 + u + 20 - s, curves::Trunc(0.815 * H), ColumnRight(c, W) - s,
                          curves::Trunc(0.985 * H)};
        painter.save();
        painter.setFont(tableFont);
        DrawStatisticsTable(painter, sections, m_nListedSections[static_cast<size_t>(k)], -1,
                            m_rcStatistics);
        painter.restore();
    }
    m_rcLegend = {3 - s, curves::Trunc(0.815 * H), u + 20 - s, curves::Trunc(0.985 * H)};
    painter.save();
    painter.setFont(m_font);  // the legend column is narrower than a table's
    DrawScreenLegend(painter, m_rcLegend);
    painter.restore();

    // The pile's class column left of the first column (standards 7 and 10).
    // Its head band ends where the curves' plot begins.
    const gdi::Rect classRect{3 - s, curves::Trunc(0.036 * H) + m_nTopBand - m_nAxisSize, u - s - 2,
                              curves::Trunc(0.8 * H) - m_nAxisSize};
    const int standard = doc.m_header.m_nStandard;
    if (standard == 7 || standard == 10) {
        int withData = 0;
        CountSectionsWithData(doc, withData);
        const CSamList* current = sections[static_cast<size_t>(doc.m_nCurSection)];
        if ((withData == 1 || withData == 3 || withData == 6) && current) {
            painter.save();
            painter.setFont(m_font);
            painter.setPen(gdi::SolidPen(Qt::black));
            DrawClassColumn(sections, curves::DepthSpan(*current), 0.0f, classRect, painter);
            painter.restore();
        }
    } else {
        gdi::FillRect(painter, classRect, Qt::white);
    }

    m_rcObliqueArea = {W / 3 + u + m_nAxisSize, curves::Trunc(0.036 * H) + m_nTopBand,
                       ColumnRight(1, W), curves::Trunc(0.8 * H) - m_nAxisSize};
    if (m_bObliquePair) DrawObliqueAreas(painter);

    m_strSectionCaption.clear();
    for (int k = 0; k < m_nListedCount; ++k) {
        const int i = m_nListedSections[static_cast<size_t>(k)];
        const int c = columnOf(k);
        CSamList& section = *sections[static_cast<size_t>(i)];
        QString name;
        if (doc.m_header.m_strModel == "TKZ-MW") {
            name = PlainSectionName(section);
            if (m_bObliquePair)
                m_strSectionCaption =
                    toUtf8(PlainSectionName(*sections[static_cast<size_t>(m_nListedSections[0])]));
        } else if (ct) {
            name = AliasName(i, doc.m_header.m_nCtDisplayMode >= 1);
            m_strSectionCaption = toUtf8(name);
        }
        const bool current = i == doc.m_nCurSection;
        if (current) m_nCurrentColumn = c;
        DrawTitle(painter, client, c, s, name, current);

        const int right = m_bObliquePair ? ColumnRight(c, W) - s : c * W / 3 + 8 * u - s;
        m_rcClient = {c * W / 3 + u - s, curves::Trunc(0.036 * H), right, curves::Trunc(0.8 * H)};
        m_nCursor = 0;
        m_nPointStep = doc.m_printSetup.decimation;
        DrawSectionCurves(i, painter, m_nLayout, sections, doc.m_nShowCurves);
        // Why a section is not judged, and its points without a pick, over
        // its curves as on the printed pages: inside the plot, clear of the
        // bands that hold the axes' figures.
        painter.save();
        painter.setFont(m_font);
        const gdi::Rect& plot = m_rcPlot;
        pages::DrawVerdictNote(painter, doc, section,
                               {m_rcClient.left + plot.left, m_rcClient.top + plot.top,
                                m_rcClient.left + plot.right, m_rcClient.top + plot.bottom});
        painter.restore();

        if (m_bObliquePair)
            DrawObliqueColumn(painter, client, k, i, sections);
        else
            DrawDefectMarks(painter, client, c, s, i);
    }
    m_font = pageFont;
    m_nAxisSize = axisSize;
    m_nTopBand = topBand;
}

void CPrintView::DrawObliqueAreas(QPainter& painter) {
    FillMarkedAreas(painter, Doc(), m_rcObliqueArea, Qt::red);
}

void CPrintView::DrawObliqueColumn(QPainter& painter, QSize client, int k, int section,
                                   const SectionArray& sections) {
    const gdi::Rect& area = m_rcObliqueArea;
    const float span = curves::DepthSpan(*sections[static_cast<size_t>(section)]);
    painter.save();
    painter.setFont(m_font);
    painter.setPen(gdi::SolidPen(Qt::black));
    const int axisLeft = area.left - m_nAxisSize;
    DrawDepthAxis(span, 0.0f, {axisLeft, area.top, area.left, area.bottom}, painter);
    // As long as the labelled ticks, clear of the labels centred on them.
    const int marksFrom = area.left - m_nAxisSize / 3;
    gdi::LineTo(painter, {marksFrom, area.top}, {area.left, area.top});
    gdi::LineTo(painter, {marksFrom, area.bottom}, {area.left, area.bottom});
    if (k == 0) {
        // The border only: the marked areas inside stay.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.left, area.top, area.Width() - 1, area.Height() - 1);
    }
    DrawRays(sections, span, section, Doc().m_header.m_fPointSpacing, area, painter);
    gdi::FillRect(painter, axisLeft, area.bottom + 1, area.right + 1,
                  curves::Trunc(0.815 * client.height()), Qt::white);
    painter.restore();
}

// Up to three defect intervals of the section as rotated marks at the right
// edge of a narrow frame beside its curves: "|" at the start, a bracket at
// the end, and a black bar over the interval.
void CPrintView::DrawDefectMarks(QPainter& painter, QSize client, int column, int s, int section) {
    const int W = client.width(), H = client.height();
    const int u = W / 25;
    const CSamList& list = *Doc().m_pSections[static_cast<size_t>(section)];
    const int frameLeft = column * W / 3 + 8 * u - s;
    const int frameRight = ColumnRight(column, W) - s;
    const int top = curves::Trunc(0.036 * H) + m_nTopBand;
    const int bottom = curves::Trunc(0.8 * H) - m_nAxisSize;
    painter.save();
    painter.setPen(gdi::SolidPen(Qt::black));
    gdi::Rectangle(painter, {frameLeft, top, frameRight, bottom});

    int count = 0;
    while (count < 3 && list.m_fDefect[count] != -1.0f) ++count;
    m_nDefectLabels[static_cast<size_t>(section)] = count;
    const float length = Doc().m_header.m_fPileLent;
    if (!(length > 0.0f)) {  // no analysed length to place the marks on
        painter.restore();
        return;
    }
    const auto depthY = [&](float depth) {
        return curves::Trunc(top + depth / length * (bottom - top) - 2);
    };
    painter.setFont(gdi::Font(kTimes, curves::Trunc(0.015 * W), QFont::Bold));
    const auto mark = [&painter, frameRight](int y, const QString& text) {
        painter.save();
        painter.translate(frameRight, y);
        painter.rotate(90);  // the text runs downward, its top towards the right
        gdi::TextOut(painter, 0, 0, text);
        painter.restore();
    };
    int& cycle = m_nBracketBase[static_cast<size_t>(section)];
    for (int j = 0; j < count; ++j) {
        const float start = list.m_fDefect[j];
        const float end = list.m_fDefect[j + 5];
        mark(depthY(start), QStringLiteral("|"));
        if (end > 5e-6f) {
            int which = cycle - count + j + 1;
            if (which < 0) which += 3;
            if (which < 0 || which > 2) {
                cycle = 0;
                which = 0;
            }
            static const QString kBrackets[3] = {QStringLiteral(")"), QStringLiteral("]"),
                                                 QStringLiteral("}")};
            mark(depthY(end), kBrackets[which]);
        }
        if (end > 0.0f) {
            const int y = depthY(start);
            gdi::FillRect(painter, frameLeft, y, frameRight,
                          y + curves::Trunc((end - start) / length * (bottom - top) + 5),
                          Qt::black);
        }
    }
    painter.restore();
}
