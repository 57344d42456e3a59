// The body of a page in Word layout. The page table's header rows are
// written before; the body of every group is the page group's drawing,
// rendered into the page picture that fills the table rows below the
// header.
#include <QPainter>

#include "document/veltor_doc.h"
#include "office/word_page_head.h"
#include "print/print_view.h"

void CPrintView::WordPageBody(QPainter& painter) {
    const PagePlace place = LocatePage(m_pages, Doc().m_printSetup, m_nPageIndex);
    if (!place.found) return;
    switch (place.group) {
        case PageGroup::Curve:
            WordCurvePage(painter, place.page);
            break;
        case PageGroup::WaveTrain:
            WordWaveTrainPage(painter, place.page);
            break;
        case PageGroup::GreyScale:
            WordGreyScalePage(painter, place.page);
            break;
        case PageGroup::DataTable:
            WordDataTablePage(painter, place.page);
            break;
        case PageGroup::PointTable:
            WordPointTablePage(painter, place.page);
            break;
    }
}

// Each Word-layout page draws its group's page body into the picture, which
// takes every page-table row below the header.
void CPrintView::WordCurvePage(QPainter& painter, int page) {
    PrintCurvePage(painter, 1, page);
    m_nWordPictureRow = office::kPageTableRows;
}

void CPrintView::WordWaveTrainPage(QPainter& painter, int page) {
    PrintWaveTrainPage(painter, 1, page);
    m_nWordPictureRow = office::kPageTableRows;
}

void CPrintView::WordGreyScalePage(QPainter& painter, int page) {
    PrintGreyScalePage(painter, 1, page);
    m_nWordPictureRow = office::kPageTableRows;
}

void CPrintView::WordDataTablePage(QPainter& painter, int page) {
    PrintDataTablePage(painter, 1, page);
    m_nWordPictureRow = office::kPageTableRows;
}

void CPrintView::WordPointTablePage(QPainter& painter, int page) {
    PrintPointTablePage(painter, 1, page);
    m_nWordPictureRow = office::kPageTableRows;
}
