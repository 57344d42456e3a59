// The printed curve pages of the output view and the built-in page headers:
// the layout code lives in the pages layer; here the view hands it the page
// rectangle, its pens and the output kind, and adds what only the view can
// draw (the CT plots, the marked oblique areas).
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "document/document_port.h"
#include "document/settings_file.h"
#include "document/veltor_doc.h"
#include "pages/curve_page.h"
#include "pages/highway_page.h"
#include "pages/page_columns.h"
#include "pages/page_headers.h"
#include "pages/page_surface.h"
#include "pages/tube_map_picture.h"
#include "platform/data_folder.h"
#include "platform/messages.h"
#include "print/oblique_areas.h"
#include "print/print_view.h"

namespace {

// A section the statistics block of a highway CT page shows: shown, with
// data, or with an output state set.
bool InBlock(const CSamList* section) {
    return section && (section->m_bShown || section->m_bHasData || section->m_nOutputState != 0);
}

// The section whose values a CT pair's block column shows: the straight
// section of the pair's tube group when the block would show it, else the
// pair's own section `f`.
int HighwayColumnSection(const CVeltorDoc& doc, const SectionArray& sections, int f) {
    if (doc.m_header.m_strModel != kCtFamily) return f;
    std::vector<int> group;
    GetTubePairGroup(f, group);
    // An empty group or a straight section outside the array falls back to f, so the index used
    // below is in range.
    if (group.empty() || group[0] < 0 || group[0] >= kSectionCount) return f;
    return InBlock(sections[static_cast<size_t>(group[0])]) ? group[0] : f;
}

// The tube map of the pile; an oblique pair marks the tubes of its first
// section.
pages::TubeMapSpec TubeMapOf(const CVeltorDoc& doc, int pileType) {
    const PrintSettings& setup = doc.m_printSetup;
    pages::TubeMapSpec map;
    map.shown = setup.tubeMap != 0;
    map.shape = pileType;
    map.tubes = doc.m_header.m_nTubeCount + setup.tubeCountIndex;
    map.azimuth = static_cast<int>(setup.azimuth);
    map.numbering = setup.numberingDirection;
    map.symbols = setup.tubeSymbols;
    const SectionArray sections = WorkingSections(doc);
    // IsObliquePair answers true only with two drawable sections, so the loop is sure to find one;
    // for other piles no tubes are marked here.
    if (IsObliquePair(doc, sections)) {
        for (const CSamList* section : sections)
            if (IsSectionDrawable(section)) {
                map.first = section->m_nTube1;
                map.second = section->m_nTube2;
                break;
            }
    }
    return map;
}

}  // namespace

// Exactly two drawable sections, both with a height difference of either sign, make an oblique
// pair: a third drawable section, even a straight one, makes the answer false. CT piles never
// count as one.
bool IsObliquePair(const CVeltorDoc& doc, const SectionArray& sections) {
    if (doc.m_header.m_strModel == kCtFamily) return false;
    int drawable = 0, oblique = 0;
    for (const CSamList* section : sections) {
        if (!IsSectionDrawable(section)) continue;
        ++drawable;
        if (std::fabs(section->m_fHeightDiff) > 0.0f) ++oblique;
    }
    return drawable == 2 && oblique == 2;
}

int CPrintView::ExtraWidth(int outputKind) const {
    // A picture has no paper beyond its page: its frame keeps the page's width.
    return outputKind == 2 && Doc().m_printSetup.sectionsPerPage >= 5 ? m_nExtraWidth : 0;
}

// Draws a built-in head, or the custom one for print modes from m_nPrintModes up. A built-in
// head's rectangle is kept in m_rcHeader, which PrintCurvePage uses for the signature line and the
// highway columns, so the head has to be drawn before the curves.
void CPrintView::PrintPageHeader(QPainter& painter, int outputKind) {
    CVeltorDoc& doc = Doc();
    const pages::PageSurface surface(painter, m_mapper, outputKind);
    const pages::TubeMapSpec map = TubeMapOf(doc, m_nPileType);
    const int extra = ExtraWidth(outputKind);
    const pages::HeaderTexts texts = pages::CollectHeaderTexts(doc, m_bContinuousPrint != 0);
    bool badNumbering = false;
    painter.save();
    painter.setPen(surface.Pen(m_penGrid));
    painter.setBrush(Qt::NoBrush);
    if (m_nPrintMode >= m_nPrintModes) {
        pages::CustomHead head;
        head.captions = doc.m_headCaptions;
        // A copy, so that the length swapped in for a continuous run reaches the head's values and
        // not the document.
        PileHeaderRecord pile = doc.ShownHeader();
        if (m_bContinuousPrint) pile.m_fPileLent = pile.m_fTestedLength;  // "桩长"
        head.values = pages::CustomHeadValues(pile, doc.m_headCaptions, doc.m_headValues,
                                              doc.m_printSetup.instrumentModel);
        head.layout = doc.m_headLayout;
        const pages::CustomHeadProblems problems = pages::DrawCustomHead(
            surface, outputKind, pages::BandPage(m_rcPage, m_nPictureBandHeight), head, texts, map,
            m_rcHeader);
        if (problems.countsDiffer) doc.Port().showMessage(msg::kHeadCountsDiffer);
        if (problems.badRow) doc.Port().showMessage(msg::kHeadRowCountBad);
    } else {
        m_rcHeader = pages::DrawPageHeader(surface, m_nPrintMode, outputKind,
                                           pages::BandPage(m_rcPage, m_nPictureBandHeight), extra,
                                           texts, map, badNumbering);
    }
    // restore() brings back the font from before save() along with the pen and brush. The head's
    // font is therefore read first and set again, because PrintCurvePage goes on with the font it
    // finds on the painter.
    const QFont headerFont = painter.font();
    painter.restore();
    painter.setFont(headerFont);
    if (badNumbering) doc.Port().showMessage(msg::kDirectionBad);
}

// Takes one of two routes: CT piles with a display mode of 1 or more get their pair plots from
// PrintCtCurvePage, everything else goes to the pages layer through a CurvePageSpec. page counts
// from 0.
void CPrintView::PrintCurvePage(QPainter& painter, int outputKind, int page) {
    CVeltorDoc& doc = Doc();
    // On a page smaller than the texts were sized for they shrink with it,
    // the head's font the body goes on with too.
    const double textScale = pages::TextScaleFor(m_rcPage, outputKind);
    const pages::PageSurface surface(painter, m_mapper, outputKind, textScale);
    const pages::CurvePens pens{m_penVelocity, m_penAmplitude, m_penPsd, m_penGrid};
    painter.save();
    painter.setPen(Qt::black);
    // Scaled between save() and restore(), so the shrinking does not add up from page to page.
    if (textScale < 1.0) painter.setFont(gdi::ScaledFont(painter.font(), textScale));
    if (m_nPrintMode == 3) pages::DrawSignatureLine(surface, m_rcHeader, m_rcPage.bottom);

    const bool ct = doc.m_header.m_strModel == kCtFamily && doc.m_header.m_nCtDisplayMode >= 1;
    const SectionArray sections = WorkingSections(doc);
    const int n = std::max(1, m_pages.sectionsPerPage);
    if (ct) {
        PrintCtCurvePage(painter, surface, outputKind, page, n, m_nPrintMode == 2);
        painter.restore();
        return;
    }
    pages::CurvePageSpec spec;
    spec.page = m_rcPage;
    spec.pageIndex = page;
    spec.sectionsPerPage = n;
    spec.kind = outputKind;
    spec.obliquePair = IsObliquePair(doc, sections);
    spec.map = TubeMapOf(doc, m_nPileType);
    spec.sectionName = m_strSectionCaption;
    spec.bandHeight = m_nPictureBandHeight;
    const pages::CurvePageResult result =
        m_nPrintMode == 2 ? pages::DrawCurvePageHighway(surface, *this, pens, spec, m_rcHeader)
                          : pages::DrawCurvePage(surface, *this, pens, spec);
    // Runs after the curves, so the marks lie over them. FillMarkedAreas paints with the painter
    // itself and not through the surface, hence the conversion to device units.
    if (spec.obliquePair) FillMarkedAreas(painter, doc, surface.Device(result.rays));
    painter.restore();
}

// Draws up to n pairs side by side through DrawCtSection, which reads the axis size and the font
// from members; these are set for the page here and put back after the last column. In the highway
// form a pair has a statistics column in the head's block instead of a caption above its plot.
void CPrintView::PrintCtCurvePage(QPainter& painter, const pages::PageSurface& surface,
                                  int outputKind, int page, int n, bool highway) {
    CVeltorDoc& doc = Doc();
    const SectionArray sections = WorkingSections(doc);
    std::vector<CtPair> pairs;
    int drawable = 0;
    GetCtSectionList(sections, pairs, drawable);
    const pages::CurvePens pens{m_penVelocity, m_penAmplitude, m_penPsd, m_penGrid};
    if (highway) {
        painter.save();
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setPen(surface.Pen(m_penGrid));
        pages::DrawHighwayBlockCaptions(surface, m_rcHeader);
        painter.restore();
    }
    const int L = m_rcPage.left, T = m_rcPage.top, B = m_rcPage.bottom;
    const int W = m_rcPage.right - L, H = pages::BandSpan(m_rcPage, m_nPictureBandHeight);
    const float X = static_cast<float>(W / 100);
    const int s = surface.Sigma();
    const int perPage = doc.m_printSetup.sectionsPerPage;
    // Captions shrink as more sections share a page; a height of 0 leaves the current fonts in
    // use, here and at each caption.
    const int captionHeight = pages::KindFontHeight(outputKind,
                                                    perPage >= 5   ? -110
                                                    : perPage == 4 ? -150
                                                                   : -200,
                                                    perPage >= 5   ? 60
                                                    : perPage == 4 ? 70
                                                                   : 90);
    // The drawing base's axis band and font, sized for this page.
    const int axisSize = m_nAxisSize;
    const QFont baseFont = m_font;
    // A fiftieth of the page height, but at least 20 device units. abs keeps the size positive on
    // a page whose bottom coordinate is below its top one in value.
    m_nAxisSize = std::max(20, surface.DeviceLength(std::abs(H) / 50));
    if (captionHeight != 0) m_font = surface.Font(captionHeight);
    for (int k = 0; k < n; ++k) {
        // With 3 pairs to a page, page 1 starts at entry 3. The last page may hold fewer, and its
        // remaining columns stay empty.
        const size_t e = static_cast<size_t>(page * n + k);
        if (e >= pairs.size()) break;
        const auto [first, second] = pairs[e];
        const int f = first >= 0 ? first : second;
        const pages::ColumnReach across = pages::PageColumn(m_rcPage, k, n);
        // For H = 1000 the plot starts at T + 300 in the highway form and at T + 200 otherwise,
        // where the caption sits at T + 150.
        const gdi::Rect plot{static_cast<int>(across.left),
                             highway ? T + ((12 * H) / 10) / 4 : T + (2 * H) / 10,
                             static_cast<int>(across.right), static_cast<int>(B + s * X)};
        if (highway) {
            // The block may describe the group's straight section while the plot shows the oblique
            // pair. When the chosen section has nothing for the block, its column is left out and
            // the plot is still drawn.
            const int named = HighwayColumnSection(doc, sections, f);
            if (InBlock(sections[static_cast<size_t>(named)]))
                pages::DrawHighwayStatisticsColumn(surface, doc, pens, sections, named, k, n,
                                                   outputKind, m_rcHeader, m_strSectionCaption,
                                                   false);
            DrawCtSection(painter, curves::kLayoutScreen, sections, -1, surface.Device(plot), first,
                          second);
            continue;
        }
        painter.save();
        if (captionHeight != 0) painter.setFont(surface.Font(captionHeight));
        // Measured with the caption font just set. The caption is centred on an assumed width of
        // nine digits: for a plot from 100 to 700 and w0 = 20 it starts at (700 - 180 - 100) / 2 +
        // 100 = 310, so its 180 units lie around the middle at 400.
        const int w0 = surface.TextWidth(QStringLiteral("0"));
        surface.Text((plot.right - 9 * w0 - plot.left) / 2 + plot.left, T + (3 * H) / 20,
                     QStringLiteral("剖面：") + AliasName(f, true));
        painter.restore();
        DrawCtSection(painter, curves::kLayoutScreen, sections, -1, surface.Device(plot), first,
                      second);
    }
    m_nAxisSize = axisSize;
    m_font = baseFont;
}

std::filesystem::path CPrintView::SaveTubeMapPicture(int pictureKind, const CSamList* section,
                                                     int index, bool force) {
    const CVeltorDoc& doc = Doc();
    const std::filesystem::path data = platform::dataFolder();
    if (data.empty()) return {};
    const std::filesystem::path folder = data / kTempPictureFolder;
    // The error code overload keeps a failure to make the folder from throwing; a folder that
    // already exists counts as no error.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return pages::SaveTubeMapPicture(
        doc, pictureKind, section, index, force, std::max(1, m_pages.sectionsPerPage),
        IsObliquePair(doc, WorkingSections(doc)), TubeMapOf(doc, m_nPileType), m_penGrid, folder);
}
