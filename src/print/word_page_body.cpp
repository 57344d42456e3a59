// The body of a page in Word layout. The page table's header rows are
// written before; the curve pages lay out cells of their own, the pages of
// the data-table pages a Word table of their own, the pages of the other
// groups draw their columns into the page picture that fills the table rows
// below the header, from the picture's top.
#include <QPainter>

#include "document/veltor_doc.h"
#include "pages/grey_scale_page.h"
#include "pages/page_surface.h"
#include "pages/point_table_page.h"
#include "pages/wave_train_page.h"
#include "platform/docx_document.h"
#include "print/print_view.h"

namespace {

// The Word-layout body of the pages whose picture is all their body.
CPrintView::ContextPagePrinter WordPagePrinterOf(PageGroup group) {
    switch (group) {
        case PageGroup::WaveTrain:
            return pages::WordWaveTrainPage;
        case PageGroup::GreyScale:
            return pages::WordGreyScalePage;
        case PageGroup::PointTable:
            return pages::WordPointTablePage;
        case PageGroup::Curve:
        case PageGroup::DataTable:
            break;
    }
    return nullptr;
}

}  // namespace

void CPrintView::WordPageBody(QPainter& painter) {
    const PagePlace place = LocatePage(m_pages, Doc().m_printSetup, m_nPageIndex);
    if (!place.found) return;
    if (place.group == PageGroup::Curve) WordCurvePage(painter, place.page);
    if (place.group == PageGroup::DataTable) WordDataTablePage(painter, place.page);
}

CPrintView::PageDrawing CPrintView::DetachedWordBody() {
    const PagePlace place = LocatePage(m_pages, Doc().m_printSetup, m_nPageIndex);
    // Curve and data-table pages write table cells while they draw.
    if (!place.found || place.group == PageGroup::Curve || place.group == PageGroup::DataTable)
        return {};
    if (place.group == PageGroup::GreyScale)
        pages::SettleGreyLevels(Doc());  // here, before the page is drawn elsewhere
    m_nWordPictureRow = m_pWordTable->rowCount();
    // A copy of all the page reads of the view; the document does not
    // change while a report is written.
    return [print = WordPagePrinterOf(place.group), context = PageContextOf(), mapper = m_mapper,
            page = place.page](QPainter& painter) {
        pages::PageSurface surface(painter, mapper, pages::kWordPicture);
        print(surface, context, page);
    };
}
