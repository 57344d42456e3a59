// The body of a page in Word layout. The page table's header rows are
// written before; the curve pages lay out cells of their own, the pages of
// the data-table pages a Word table of their own, the pages of the other
// groups are their printed page body, drawn into the page picture that fills
// the table rows below the header.
#include <QPainter>

#include "document/veltor_doc.h"
#include "pages/page_surface.h"
#include "platform/docx_document.h"
#include "print/print_view.h"

void CPrintView::WordPageBody(QPainter& painter) {
    const PagePlace place = LocatePage(m_pages, Doc().m_printSetup, m_nPageIndex);
    if (!place.found) return;
    if (place.group == PageGroup::Curve) WordCurvePage(painter, place.page);
    if (place.group == PageGroup::DataTable) WordDataTablePage(painter, place.page);
}

CPrintView::PageDrawing CPrintView::DetachedWordBody() {
    // Curve and data-table pages write table cells while they draw.
    const PagePlace place = LocatePage(m_pages, Doc().m_printSetup, m_nPageIndex);
    if (place.group == PageGroup::Curve || place.group == PageGroup::DataTable) return {};
    PageDrawing body = DetachedPageBody(pages::kWordPicture);
    if (body) m_nWordPictureRow = m_pWordTable->rowCount();
    return body;
}
