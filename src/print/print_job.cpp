// The print cycle of the output view on Qt Print Support: the system print
// dialog, the print preview and the page setup all drive one road,
// PrintDocument, which also prints to a PDF file.
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "print/print_file.h"
#include "print/print_view.h"

namespace {

// The printer's page rectangle in twips from its printable area.
gdi::Rect PrinterPage(const QPrinter& printer, const PrintSettings& settings) {
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    return PrinterPageRect(static_cast<float>(printable.width()),
                           static_cast<float>(printable.height()), settings);
}

}  // namespace

int CPrintView::PrintPages(QPrinter& printer, QPainter& painter, bool allPages) {
    CVeltorDoc& doc = Doc();
    doc.m_bPrinting = 1;
    m_bWordLayout = 0;
    m_rcPage = PrinterPage(printer, doc.m_printSetup);
    CalcPages(2);
    m_nTotalPages = TotalPages(m_pages, doc.m_printSetup);

    int first = 1, last = m_nTotalPages;
    if (!allPages && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    m_nLastPrintedPages = 0;
    for (int page = first; page <= last; ++page) {
        if (painter.isActive()) {
            printer.newPage();
        } else if (!painter.begin(&printer)) {
            break;
        }
        m_mapper = gdi::TwipsMapper(printer.logicalDpiX(), printer.logicalDpiY());
        m_nPageIndex = page - 1;
        OnPrint(painter);
        ++m_nLastPrintedPages;
    }
    m_mapper = gdi::TwipsMapper(1440, 1440);
    return m_nLastPrintedPages;
}

bool CPrintView::PrintDocument(QPrinter& printer) {
    PrintFile file(printer);
    bool ended = false;
    if (file.Ready()) {
        QPainter painter;
        ended = PrintPages(printer, painter, false) > 0;
        if (painter.isActive()) ended = painter.end() && ended;
    }
    // The end of every job clears both marks: a mark left set would keep
    // later file openings from refreshing menus, panels and views.
    Doc().m_nPreviewMark = 0;
    Doc().m_bPrinting = 0;
    return PlacePrintFile(file, ended, m_nTotalPages > 0);
}

bool CPrintView::PlacePrintFile(PrintFile& file, bool ended, bool hadPages) {
    if (file.Place(ended)) return true;
    // A job without pages writes no file and has nothing to report.
    if (file.Ready() && !hadPages) return false;
    Doc().Port().showMessage(FormatMessage(msg::kPrintFileFailed, {file.Target()}));
    return false;
}

bool CPrintView::AskForPrinter(QPrinter& printer, bool pageRange) {
    m_rcPage = PrinterPage(printer, Doc().m_printSetup);
    CalcPages(2);
    Doc().m_nPreviewMark = 0;
    const int total = TotalPages(m_pages, Doc().m_printSetup);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, total));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pageRange);
    return dialog.exec() == QDialog::Accepted;
}

bool CPrintView::RunPrintDialog(QPrinter& printer) {
    if (!PrepareHeadForOutput() || !AskForPrinter(printer, true)) return false;
    PrintDocument(printer);
    OnEndPrinting();
    return true;
}

void CPrintView::RunPrintPreview(QPrinter& printer) {
    if (!PrepareHeadForOutput()) return;
    m_nOutputTarget = 2;
    QPrintPreviewDialog preview(&printer, this);
    // The pages are read on the whole screen, not in a dialog's default size.
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        Doc().m_nPreviewMark = 1;
        PrintDocument(*target);
    });
    preview.exec();
    OnEndPrinting();
}

bool CPrintView::RunPageSetup(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
}
