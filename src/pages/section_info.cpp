#include "pages/section_info.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "analysis/algorithm.h"
#include "document/veltor_doc.h"
#include "drawing/curve_geometry.h"
#include "drawing/qt_text.h"
#include "pages/page_surface.h"
#include "pages/tube_maps.h"

namespace pages {

namespace {

QString Fmt(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

// With the oblique-pair mark: 1 when at the first point with a wave the
// receiver is not below the transmitter; -1 when no point holds a wave.
int ReceiverNotDeeper(const CSamList& section) {
    for (int i = 0; i < section.GetCount(); ++i) {
        const CSamNode* node = section.GetNode(i);
        if (node && node->HasWave()) return node->m_fDestDepth <= node->m_fSourDepth ? 1 : 0;
    }
    return -1;
}

int Sized(int kind, int perPage, int big2, int mid2, int big1, int mid1) {
    if (kind == 2) return perPage >= 5 ? big2 : perPage == 4 ? mid2 : 0;
    if (kind == 1) return perPage >= 5 ? big1 : perPage == 4 ? mid1 : 0;
    return 0;
}

// `text` in row `row` of the `rows` rows between `top` and `top + H`, from
// `x` to `right` (page units): centred on the row's height, in the current
// font made smaller where the text would not fit the row, so that no row
// line crosses it and it never runs into the tube map or the frame.
void RowText(const PageSurface& surface, int x, int right, int top, int H, int row, int rows,
             const QString& text) {
    const gdi::Rect cell =
        surface.Device({x, top + (row * H) / rows, right, top + ((row + 1) * H) / rows});
    QPainter& painter = surface.Painter();
    painter.save();
    QFont font = painter.font();
    const QFontMetricsF metrics(font);
    const double scale =
        std::min({1.0, cell.Width() / std::max(1.0, metrics.horizontalAdvance(text)),
                  cell.Height() / std::max(1.0, metrics.height())});
    if (scale < 1.0) {
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * scale)));
        else
            font.setPointSizeF(font.pointSizeF() * scale);
        painter.setFont(font);
    }
    const int height = QFontMetrics(painter.font()).height();
    gdi::TextOut(painter, cell.left, cell.top + (cell.Height() - height) / 2, text);
    painter.restore();
}

}  // namespace

float PsdMaximum(const CSamList& section, int step) {
    const curves::AnalysedRange range = curves::RangeOf(section);
    int n = range.Empty() ? 0 : range.end - range.start + 1;
    n = std::min(n, section.GetCount() - 1);
    const int available = static_cast<int>(section.m_pPsdCurve.size()) - range.start;
    n = std::min(n, available);
    if (n <= 0) return 0.0f;
    std::vector<float> values(section.m_pPsdCurve.begin() + range.start,
                              section.m_pPsdCurve.begin() + range.start + n);
    return CAlgorithm::MaxSelected(values.data(), n, &section, step);
}

SectionInfoTexts CollectSectionInfoTexts(const CVeltorDoc& doc, const CSamList& section, int index,
                                         const std::string& sectionName) {
    const PrintSettings& setup = doc.m_printSetup;
    SectionInfoTexts t;
    std::string name = sectionName;
    const int table = setup.tubeSymbols;
    if (!name.empty() && doc.m_header.m_strModel == "TKZ-MWCT" && table >= 0 &&
        table < kAliasTableCount && index >= 0 && index < kSectionCount)
        name = doc.m_header.m_strSecAlias[static_cast<size_t>(table)][static_cast<size_t>(index)];
    if (name.empty())
        t.title = QStringLiteral("剖面：") + TubeLabel(table, section.m_nTube1) +
                  QStringLiteral(" ― ") + TubeLabel(table, section.m_nTube2);
    else
        t.title = QStringLiteral("剖面：") + toQt(name);
    t.span = QStringLiteral("跨距：") + Fmt("%.0f", section.m_fSpacing * 1000.0) + "mm";
    t.psd =
        QStringLiteral("PSDMax：") + Fmt("%3.0f", PsdMaximum(section, setup.decimation)) + "us^2/m";
    // The system delay is the zero calibration t0 ("校零"), not the
    // acquisition's common delay ("延时") that places the sampling window.
    t.delay = QStringLiteral("系统延迟时间：") + Fmt("%.1f", section.m_fZeroTime) + "us";
    return t;
}

void DrawSectionInfo(const PageSurface& surface, const CVeltorDoc& doc, const CSamList& section,
                     int index, int kind, const gdi::Rect& rect, const QPen& gridPen,
                     const TubeMapSpec& map, bool obliquePair, const std::string& sectionName) {
    const PrintSettings& setup = doc.m_printSetup;
    const int perPage = setup.sectionsPerPage;
    QPainter& painter = surface.Painter();
    const QPen before = painter.pen();
    painter.setPen(surface.Pen(gridPen));
    surface.Outline(rect);
    const int left = rect.left, top = rect.top, H = rect.bottom - rect.top;
    const bool withMap = setup.tubeMap != 0;
    const int xs = withMap ? left + (17 * (rect.right - left)) / 24 : rect.right;
    if (withMap) surface.Line(xs, top, xs, rect.bottom);
    const int d = 2 + (setup.psdMaximum ? 1 : 0) + (setup.systemDelay ? 1 : 0);
    for (int k = 1; k < d; ++k) surface.Line(left, top + (k * H) / d, xs, top + (k * H) / d);

    const int first = Sized(kind, perPage, -110, -150, 60, 70);
    if (first != 0) painter.setFont(surface.Font(first));
    const SectionInfoTexts texts = CollectSectionInfoTexts(doc, section, index, sectionName);
    const int margin = (rect.right - left) / 40;
    const auto row = [&](int k, const QString& text) {
        RowText(surface, left + margin, xs - margin, top, H, k, d, text);
    };
    row(0, texts.title);
    row(1, texts.span);
    int further = 0;
    if (kind == 2) further = perPage >= 5 ? -95 : perPage == 4 ? -150 : -180;
    if (kind == 1) further = perPage >= 5 ? 45 : perPage == 4 ? 70 : 80;
    if (kind == 0 && perPage >= 5) further = 10;
    if (further != 0) painter.setFont(surface.Font(further));
    if (setup.psdMaximum) row(2, texts.psd);
    if (setup.systemDelay) row(d - 1, texts.delay);
    if (withMap) {
        const int mapFont = kind == 2 ? -110 : kind == 1 ? 60 : perPage >= 5 ? 12 : 0;
        const QFont textFont = painter.font();
        if (mapFont != 0) painter.setFont(surface.Font(mapFont));
        const gdi::Rect area{xs, top, rect.right, rect.bottom};
        if (obliquePair) {
            const int flag = ReceiverNotDeeper(section);
            if (flag >= 0) DrawTestModeSketch(surface, flag, area);
        } else if (map.shape >= 0 && map.shape <= 4) {
            DrawTubeMap(surface, static_cast<PileShape>(map.shape), map.tubes, section.m_nTube1,
                        section.m_nTube2, map.azimuth, map.numbering, map.symbols, area);
        }
        painter.setFont(textFont);
    }
    painter.setPen(before);
}

}  // namespace pages
