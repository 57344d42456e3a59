// A data-table page in Word layout: a Word table of its own in the page
// table below the header rows, in place of a page picture.
#include "office/word_data_table.h"
#include "pages/data_table_word.h"
#include "print/print_view.h"

void CPrintView::WordDataTablePage(QPainter& /*painter*/, int page) {
    if (m_pWordTable)
        office::WriteWordDataTable(*m_pWordTable, m_nWordRowsUsed,
                                   pages::WordDataTableContent(PageContextOf(), page));
    m_nWordPictureRow = 0;  // no picture on this page
}
