// The print cycle of the output view on Qt Print Support: the system print
// dialog, the print preview and the page setup all drive one road,
// PrintDocument, which also prints to a PDF file.
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "document/veltor_doc.h"
#include "print/print_view.h"

namespace {

// The printer's page rectangle in twips from its printable area.
gdi::Rect PrinterPage(const QPrinter& printer, const PrintSettings& settings) {
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    return PrinterPageRect(static_cast<float>(printable.width()),
                           static_cast<float>(printable.height()), settings);
}

}  // namespace

void CPrintView::PrintDocument(QPrinter& printer) {
    CVeltorDoc& doc = Doc();
    doc.m_bPrinting = 1;
    m_bWordLayout = 0;
    m_rcPage = PrinterPage(printer, doc.m_printSetup);
    CalcPages(2);
    m_nTotalPages = TotalPages(m_pages, doc.m_printSetup);

    int first = 1, last = m_nTotalPages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    m_nLastPrintedPages = 0;
    QPainter painter;
    if (first <= last && painter.begin(&printer)) {
        m_mapper = gdi::TwipsMapper(printer.logicalDpiX(), printer.logicalDpiY());
        for (int page = first; page <= last; ++page) {
            if (page != first) printer.newPage();
            m_nPageIndex = page - 1;
            OnPrint(painter);
            ++m_nLastPrintedPages;
        }
        painter.end();
    }
    // The end of every job clears both marks: a mark left set would keep
    // later file openings from refreshing menus, panels and views.
    doc.m_nPreviewMark = 0;
    doc.m_bPrinting = 0;
    m_mapper = gdi::TwipsMapper(1440, 1440);
}

bool CPrintView::RunPrintDialog(QPrinter& printer) {
    if (!PrepareHeadForOutput()) return false;
    m_rcPage = PrinterPage(printer, Doc().m_printSetup);
    CalcPages(2);
    Doc().m_nPreviewMark = 0;
    const int total = TotalPages(m_pages, Doc().m_printSetup);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, total));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted) return false;
    PrintDocument(printer);
    return true;
}

void CPrintView::RunPrintPreview(QPrinter& printer) {
    if (!PrepareHeadForOutput()) return;
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintDocument(*target); });
    preview.exec();
}

bool CPrintView::RunPageSetup(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
}
