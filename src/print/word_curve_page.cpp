// The curve page of the editable Word report. The page table below the
// header gets the section captions, information texts and tube maps, and
// the statistics rows (print mode 2: the eight-row statistics block); the
// page picture holds only the curves, defect columns, depth axis, class
// column and legend, in the rows between.
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "office/word_body_rows.h"
#include "pages/curve_page.h"
#include "pages/highway_page.h"
#include "pages/page_columns.h"
#include "pages/page_surface.h"
#include "pages/section_info.h"
#include "pages/statistics_table.h"
#include "pages/tube_maps.h"
#include "platform/docx_document.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/picture_file.h"
#include "print/oblique_areas.h"
#include "print/print_view.h"

namespace {

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The signature line of print mode 3 after the page table.
std::string SignatureLine() {
    return "试验：" + std::string(46, ' ') + "复核：" + std::string(15, ' ');
}

// The height of page `page`'s picture on a page of the report's own: one
// drawn lower (under a template's header and footer) keeps the bands above
// and below its curves, which hold texts of a fixed size, at that height's
// fiftieths.
int FullPictureHeight(const PageCounts& counts, const PrintSettings& setup, int page,
                      const gdi::Rect& drawn) {
    gdi::Rect full = drawn;
    SetWordPageHeight(counts, setup, page, full);
    return full.bottom - full.top;
}

int InfoRows(const PrintSettings& setup, bool ct) {
    if (ct) return setup.psdMaximum ? 3 : 2;
    return 2 + (setup.psdMaximum ? 1 : 0) + (setup.systemDelay ? 1 : 0);
}

}  // namespace

void CPrintView::WordCurvePage(QPainter& painter, int page) {
    CVeltorDoc& doc = Doc();
    const PrintSettings& setup = doc.m_printSetup;
    docx::Table& table = *m_pWordTable;
    const SectionArray sections = WorkingSections(doc);
    const int n = std::max(1, m_pages.sectionsPerPage);
    const bool ct = doc.m_header.m_strModel == kCtFamily && doc.m_header.m_nCtDisplayMode >= 1;
    const bool oblique = !ct && IsObliquePair(doc, sections);
    // Modes 3 and 4 give the last row of the page table up (mode 3 for the
    // signature line under it).
    if ((m_nPrintMode == 3 || m_nPrintMode == 4) && table.rowCount() > m_nWordRowsUsed + 1)
        table.rows.pop_back();
    if (m_nPrintMode == 3) m_strWordAfterTable = SignatureLine();

    // The section (or tube pair) of every slot, as the printed page has them.
    std::vector<int> shown;  // section indices; -1 for a pair without one
    std::vector<CtPair> pairs;
    if (ct) {
        int drawable = 0;
        GetCtSectionList(sections, pairs, drawable);
        for (int k = 0; k < n; ++k) {
            const size_t e = static_cast<size_t>(page * n + k);
            if (e >= pairs.size()) break;
            shown.push_back(pairs[e].first >= 0 ? pairs[e].first : pairs[e].second);
        }
    } else {
        shown = pages::CurvePageSections(sections, page, n);
    }
    const auto sectionAt = [&](int j) -> CSamList& { return *sections[static_cast<size_t>(j)]; };

    office::WordBodyRows rows;
    if (m_nPrintMode == 2) {
        office::WordHighwayRows block;
        block.sectionsPerPage = n;
        block.filled = !oblique;
        for (const int j : shown) {
            office::WordHighwayColumn column;
            CSamList& section = sectionAt(j);
            column.name = ct ? AliasName(j, true).toStdString() +
                                   Format("：%.0fmm", section.m_fSpacing * 1000.0)
                             : pages::HighwaySectionName(doc, section, j, m_strSectionCaption);
            if (doc.m_pAlgorithm) {
                const pages::SectionStatistics values =
                    pages::ComputeSectionStatistics(doc, sections, j, section, true);
                column.velocity = pages::HighwayValueTexts(values, true);
                column.amplitude = pages::HighwayValueTexts(values, false);
            }
            block.columns.push_back(std::move(column));
        }
        rows = office::WriteWordHighwayRows(table, m_nWordRowsUsed, block);
    } else {
        office::WordCurveRows body;
        body.sectionsPerPage = n;
        body.infoRows = InfoRows(setup, ct);
        body.tubeMapCells = setup.tubeMap != 0;
        body.defectColumn = setup.defectColumn != 0;
        body.statisticsCells = setup.showMinimum || setup.showDeviation ? 4 : 3;
        body.ct = ct;
        body.obliquePair = oblique;
        for (size_t k = 0; k < shown.size() && !oblique; ++k) {
            const int j = shown[k];
            CSamList& section = sectionAt(j);
            office::WordCurveSlot slot;
            slot.info = WordSectionInfo(section, j, ct);
            // A CT pair's map is staged under its entry number.
            const int pictureIndex = ct ? page * n + static_cast<int>(k) : j;
            if (body.tubeMapCells) slot.tubeMap = StageWordTubeMap(section, pictureIndex);
            if (!ct) slot.statistics = pages::FillStatisticsTexts(doc, sections, j);
            body.columns.push_back(std::move(slot));
        }
        rows = office::WriteWordCurveRows(table, m_nWordRowsUsed, body);
    }
    m_nWordRowsUsed = rows.rowsUsed;
    m_nWordPictureRow = rows.pictureLastRow;

    // The picture: the rows between the cells above and below.
    const pages::PageSurface surface(painter, m_mapper, 1);
    painter.save();
    painter.setPen(Qt::black);
    if (ct) {
        WordCtPicture(painter, pairs, page, n);
    } else {
        pages::CurvePageSpec spec;
        spec.page = m_rcPage;
        spec.pageIndex = page;
        spec.sectionsPerPage = n;
        spec.kind = 1;
        spec.obliquePair = oblique;
        spec.sectionName = m_strSectionCaption;
        spec.wordLayout = true;
        spec.highwayBlock = m_nPrintMode == 2;
        spec.bandHeight = FullPictureHeight(m_pages, setup, m_nPageIndex, m_rcPage);
        const pages::CurvePens pens{m_penVelocity, m_penAmplitude, m_penPsd, m_penGrid};
        const pages::CurvePageResult result = pages::DrawCurvePage(surface, *this, pens, spec);
        if (oblique) FillMarkedAreas(painter, doc, surface.Device(result.rays));
    }
    painter.restore();
}

std::vector<std::string> CPrintView::WordSectionInfo(const CSamList& section, int index, bool ct) {
    const CVeltorDoc& doc = Doc();
    const PrintSettings& setup = doc.m_printSetup;
    std::vector<std::string> info;
    if (ct) {
        info.push_back("剖面:" + AliasName(index, true).toStdString());
    } else if (m_strSectionCaption.empty()) {
        const int symbols =
            setup.tubeSymbols >= 0 && setup.tubeSymbols <= 2 ? setup.tubeSymbols : 0;
        info.push_back("剖面:" + pages::TubeLabel(symbols, section.m_nTube1).toStdString() + "-" +
                       pages::TubeLabel(symbols, section.m_nTube2).toStdString());
    } else {
        const bool alias = doc.m_header.m_strModel == kCtFamily;
        info.push_back("剖面:" +
                       (alias ? AliasName(index, false).toStdString() : m_strSectionCaption));
    }
    info.push_back("跨距:" + Format("%.0f", section.m_fSpacing * 1000.0) + "mm");
    if (setup.psdMaximum) info.push_back(pages::PsdMaximumText(doc, section, ":"));
    if (setup.systemDelay && !ct)
        info.push_back("系统延迟时间:" + Format("%.1f", section.m_fZeroTime) + "us");  // t0
    return info;
}

std::optional<docx::PictureRef> CPrintView::StageWordTubeMap(const CSamList& section, int index) {
    const std::filesystem::path path = SaveTubeMapPicture(1, &section, index, false);
    std::optional<docx::PictureRef> picture;
    try {
        if (!path.empty() && std::filesystem::exists(path))
            picture = m_pWordDocument->addPicture(docx::loadPictureFile(path.string()));
    } catch (const FileError&) {
        picture.reset();
    }
    if (!picture)
        Doc().Port().showMessage(FormatMessage(
            msg::kPictureFileMissing, {path.empty() ? std::string("pile4.bmp") : path.string()}));
    return picture;
}

void CPrintView::WordCtPicture(QPainter& painter, const std::vector<CtPair>& pairs, int page,
                               int n) {
    const SectionArray sections = WorkingSections(Doc());
    const int L = m_rcPage.left, T = m_rcPage.top, B = m_rcPage.bottom;
    const int W = m_rcPage.right - L;
    const PrintSettings& setup = Doc().m_printSetup;
    const int U = std::abs(FullPictureHeight(m_pages, setup, m_nPageIndex, m_rcPage)) / 50;
    const float X = static_cast<float>(W / 100);
    const int perPage = setup.sectionsPerPage;
    painter.setFont(gdi::Font(m_font.family(), perPage >= 5 ? 45 : perPage == 4 ? 70 : 90));
    painter.setPen(m_penGrid);
    for (int k = 0; k < n; ++k) {
        const size_t e = static_cast<size_t>(page * n + k);
        if (e >= pairs.size()) break;
        // The pair's plot reaches from U below the picture's top to X above
        // its bottom; its name and span are in the page table.
        const pages::ColumnReach across = pages::PageColumn(m_rcPage, k, n);
        const QRect plot(QPoint(static_cast<int>(across.left), T + U),
                         QPoint(static_cast<int>(across.right), static_cast<int>(B - X)));
        DrawCtSection(painter, curves::kLayoutScreen, sections, 1,
                      {plot.left(), plot.top(), plot.right(), plot.bottom()}, pairs[e].first,
                      pairs[e].second);
    }
}
