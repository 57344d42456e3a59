// One printed page of the output view: the frame rectangle, the running
// header, footer and page number, and the body of the page's group. The page
// is laid out in twips with y upward and drawn through m_mapper.
#include <QPainter>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "pages/cell_text.h"
#include "pages/data_table_page.h"
#include "pages/grey_scale_page.h"
#include "pages/point_table_page.h"
#include "pages/wave_train_page.h"
#include "print/print_view.h"

namespace {

// 220 twips are 11 points, at 20 twips to the point.
constexpr int kFrameFontHeight = 220;  // character height of the frame fonts, twips

// A position outside 0..2 reads as left.
Qt::Alignment HorizontalAlignment(int alignment) {
    switch (alignment) {
        case 1:
            return Qt::AlignHCenter;
        case 2:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

}  // namespace

// Head and body are separate steps because DetachedPageBody stands in for the second alone: a page
// drawn through it still needs PrintPageHead called on the view.
void CPrintView::OnPrint(QPainter& painter, int outputKind) {
    PrintPageHead(painter, outputKind);
    PrintPageBody(painter, outputKind);
}

void CPrintView::PrintPageHead(QPainter& painter, int outputKind) {
    // Only this copy is widened; the units and the frame texts go by m_rcPage itself.
    gdi::Rect frame = m_rcPage;
    frame.right += ExtraWidth(outputKind);
    painter.save();
    QPen border = m_penBorder;
    border.setWidth(m_mapper.Length(m_penWidths.border));
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // Printer pages are twips with y upward; pictures are their own pixels.
    painter.drawRect(outputKind == 2
                         ? m_mapper.Box(frame)
                         : QRect(QPoint(frame.left, frame.top), QPoint(frame.right, frame.bottom)));
    painter.restore();

    m_nUnitY = (m_rcPage.top - m_rcPage.bottom) / 50;
    // The integer division drops the rest before the cast: a width of 10450 gives 104, not 104.5.
    // CalcPages computes the unit the same way, so the two agree.
    m_fUnitX = static_cast<float>((m_rcPage.right - m_rcPage.left) / 100);
    if (outputKind == 2) DrawPageFrame(painter);  // pictures carry no frame
    PrintPageHeader(painter, outputKind);
}

void CPrintView::DrawPageFrame(QPainter& painter) {
    const PrintSettings& settings = Doc().m_printSetup;
    const FrameLayout frame = LayoutPageFrame(m_rcPage, settings);
    painter.save();
    painter.setPen(gdi::SolidPen(Qt::black, 0));
    painter.drawLine(m_mapper.Point(frame.gutterFrom.x(), frame.gutterFrom.y()),
                     m_mapper.Point(frame.gutterTo.x(), frame.gutterTo.y()));
    painter.restore();
    if (frame.header)
        DrawFrameText(painter, frame.headerBand, 0, settings.headerText, settings.headerFont,
                      settings.headerPosition);
    if (frame.footer)
        DrawFrameText(painter, frame.footerBand, 1, settings.footerText, settings.footerFont,
                      settings.footerPosition);
    // The page number is placed like a footer (kind 1), but in a band of its own and in font 0.
    if (frame.pageNumber)
        DrawFrameText(painter, frame.numberBand, 1,
                      PageNumberText(settings, m_nPageIndex, m_nEarlierPages), 0,
                      settings.pageNumberPosition);
}

void CPrintView::DrawFrameText(QPainter& painter, const FrameBand& band, int kind,
                               const std::string& text, int font, int alignment) {
    // A font index outside 0..4 falls back to 0.
    const size_t face = static_cast<size_t>(font >= 0 && font < 5 ? font : 0);
    QFont deviceFont = HeaderFont(static_cast<int>(face));
    // Only the family is taken over from HeaderFont; the size comes from kFrameFontHeight. As in
    // GDI, a negative height means the characters' height without the internal leading.
    deviceFont = gdi::Font(deviceFont.family(), -m_mapper.Length(kFrameFontHeight));
    painter.save();
    painter.setFont(deviceFont);
    painter.setPen(Qt::black);
    // Measured on the painter's own device, since a printer's resolution differs from the
    // screen's, then turned back into twips, the unit of the bands.
    const int charHeight = m_mapper.Twips(QFontMetrics(deviceFont, painter.device()).height());
    const FrameBand place = FrameTextBand(band, kind, charHeight);
    painter.drawText(
        m_mapper.Box(place.left, place.upper, place.right, place.lower),
        HorizontalAlignment(alignment) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
        toQt(text));
    painter.restore();
}

void CPrintView::PrintPageBody(QPainter& painter, int outputKind) {
    // Turns the running page index into a group and a page within it. An index no group covers
    // leaves the body blank, though the head may be drawn already.
    const PagePlace place = LocatePage(m_pages, Doc().m_printSetup, m_nPageIndex);
    if (!place.found) return;
    if (place.group == PageGroup::Curve) {
        PrintCurvePage(painter, outputKind, place.page);
        return;
    }
    pages::PageSurface surface(painter, m_mapper, outputKind);
    ContextPagePrinterOf(place.group)(surface, PageContextOf(), place.page);
}

// Gives the current page's body as a function that can be called later without the view. The
// result is empty for a page not found, a curve page and a data table page with statistics; the
// caller has to test for that and use PrintPageBody instead.
CPrintView::PageDrawing CPrintView::DetachedPageBody(int outputKind) {
    const PagePlace place = LocatePage(m_pages, Doc().m_printSetup, m_nPageIndex);
    if (!place.found || place.group == PageGroup::Curve) return {};  // it reads the view
    // A copy of all the page reads of the view; the document does not
    // change while its pages are put out.
    pages::PageContext context = PageContextOf();
    // The statistics head runs the document's algorithm, which keeps state
    // of its own.
    if (place.group == PageGroup::DataTable && pages::DataTablePageHasStatistics(context, place.page))
        return {};
    if (place.group == PageGroup::GreyScale)
        pages::SettleGreyLevels(Doc());  // here, before the page is drawn elsewhere
    // Everything is captured by value and `this` is not, so a later change of m_mapper or
    // m_nPageIndex does not reach a drawing already handed out.
    return [print = ContextPagePrinterOf(place.group), context = std::move(context),
            mapper = m_mapper, page = place.page, outputKind](QPainter& painter) {
        pages::PageSurface surface(painter, mapper, outputKind);
        print(surface, context, page);
    };
}

CPrintView::ContextPagePrinter CPrintView::ContextPagePrinterOf(PageGroup group) {
    // Both callers rule out Curve first, as nullptr stands for no printer. A new group drawn from
    // a PageContext needs its case here.
    switch (group) {
        case PageGroup::WaveTrain:
            return pages::PrintWaveTrainPage;
        case PageGroup::GreyScale:
            return pages::PrintGreyScalePage;
        case PageGroup::DataTable:
            return pages::PrintDataTablePage;
        case PageGroup::PointTable:
            return pages::PrintPointTablePage;
        case PageGroup::Curve:
            break;
    }
    return nullptr;
}

pages::PageContext CPrintView::PageContextOf() {
    // The page counts, pens, print mode, point spacing and uniform-delay flags are those of the
    // last CalcPages, so that has to run first after the document changes; the sections are
    // fetched anew.
    pages::PageContext context(Doc(), WorkingSections(Doc()), m_rcPage);
    context.sectionsPerPage = m_pages.sectionsPerPage;
    context.wavePagesPerSection = m_pages.waveWindows;
    context.pointPagesPerSection = m_pages.pointPagesPerGroup;
    context.dataPagesPerSection = m_pages.dataPagesPerGroup;
    context.dataRowsPerPage = m_nWordDataRows;
    context.dataRowsOnFirstPage = m_nWordFirstDataRows;
    context.dataFirstPageRunsOver = m_bWordDataRunsOver;
    context.bandHeight = m_nPictureBandHeight;
    context.printMode = m_nPrintMode;
    context.uniformDelay = m_bUniformDelay;
    context.wavePen = m_penWave;
    context.gridPen = m_penGrid;
    context.sectionCaption = m_strSectionCaption;
    context.pointSpacing = m_fPointSpacing;
    return context;
}

void CPrintView::DrawCellText(QPainter& painter, int outputKind, const QString& text, int flags,
                              const gdi::Rect& cell) {
    // Uses the same kind of surface and the same mapper as PrintPageBody gives the other groups.
    pages::PageSurface surface(painter, m_mapper, outputKind);
    pages::DrawCellText(surface, text, flags, cell);
}
