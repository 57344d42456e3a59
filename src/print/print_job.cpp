// The print cycle of the output view on Qt Print Support: the system print
// dialog, the print preview and the page setup all drive one road,
// PrintDocument, which also prints to a PDF file.
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/write_failure.h"
#include "print/pdf_parts.h"
#include "print/print_file.h"
#include "print/print_view.h"
#include "print/queue_job.h"

namespace {

// The printer's page rectangle in twips from its printable area.
gdi::Rect PrinterPage(const QPrinter& printer, const PrintSettings& settings) {
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    return PrinterPageRect(static_cast<float>(printable.width()),
                           static_cast<float>(printable.height()), settings);
}

}  // namespace

CPrintView::PageSpan CPrintView::PaginateForPrinter(QPrinter& printer, bool allPages) {
    CVeltorDoc& doc = Doc();
    doc.m_bPrinting = 1;
    m_bWordLayout = 0;
    m_rcPage = PrinterPage(printer, doc.m_printSetup);
    CalcPages(2);
    m_nTotalPages = TotalPages(m_pages, doc.m_printSetup);

    PageSpan span{1, m_nTotalPages};
    if (!allPages && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        span.first = std::max(span.first, printer.fromPage());
        span.last = std::min(span.last, printer.toPage() > 0 ? printer.toPage() : span.last);
    }
    return span;
}

int CPrintView::PrintPages(QPrinter& printer, QPainter& painter, bool allPages) {
    return PrintPageSpan(printer, painter, PaginateForPrinter(printer, allPages));
}

int CPrintView::PrintPageSpan(QPrinter& printer, QPainter& painter, PageSpan span) {
    m_nLastPrintedPages = 0;
    for (int page = span.first; page <= span.last; ++page) {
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

PartsOutcome CPrintView::PrintPageSpanInParts(QPrinter& printer, PageSpan span) {
    m_nLastPrintedPages = 0;
    PdfParts parts(printer, span.Count());
    m_mapper = gdi::TwipsMapper(printer.logicalDpiX(), printer.logicalDpiY());
    // What reads the view is drawn here, page after page; the rest of each
    // page is finished on its part's thread meanwhile.
    for (int page = span.first; page <= span.last; ++page) {
        QPainter* painter = parts.NextPage();
        if (!painter) break;
        m_nPageIndex = page - 1;
        PrintPageHead(*painter, 2);
        PageDrawing rest = DetachedPageBody(2);
        if (!rest) PrintPageBody(*painter, 2);
        parts.FinishPage(std::move(rest));
        ++m_nLastPrintedPages;
    }
    m_mapper = gdi::TwipsMapper(1440, 1440);
    return parts.End();
}

bool CPrintView::PrintDocument(QPrinter& printer) {
    PrintFile file(printer);
    const QueueJob queue(printer);
    const std::string refusal = queue.Refusal();
    bool ended = false;
    bool partsFailed = false;
    if (file.Ready() && refusal.empty()) {
        const PageSpan span = PaginateForPrinter(printer, false);
        if (PdfParts::Suits(printer, span.Count())) {
            const PartsOutcome outcome = PrintPageSpanInParts(printer, span);
            ended = outcome == PartsOutcome::Written;
            partsFailed = outcome == PartsOutcome::PartsFailed;
        } else {
            QPainter painter;
            ended = PrintPageSpan(printer, painter, span) > 0;
            if (painter.isActive()) ended = painter.end() && ended;
        }
    }
    // The end of every job clears both marks: a mark left set would keep
    // later file openings from refreshing menus, panels and views.
    Doc().m_nPreviewMark = 0;
    Doc().m_bPrinting = 0;
    if (!refusal.empty()) {
        Doc().Port().showMessage(refusal);
        return false;
    }
    return PlacePrintFile(file, ended, m_nTotalPages > 0, partsFailed) &&
           SayQueueOutcome(queue, ended);
}

bool CPrintView::SayQueueOutcome(const QueueJob& queue, bool sent) {
    const std::string outcome = queue.Outcome(sent);
    if (!outcome.empty()) Doc().Port().showMessage(outcome);
    return outcome.empty();
}

bool CPrintView::PlacePrintFile(PrintFile& file, bool ended, bool hadPages, bool partsFailed) {
    if (file.Place(ended)) {
        if (m_bNoPrinterOffered && file.ToFile())
            Doc().Port().showMessage(
                FormatMessage(msg::kPrintedToPdfWithoutPrinter, {file.Target()}));
        return true;
    }
    // A job without pages writes no file and has nothing to report.
    if (file.Ready() && !hadPages) return false;
    // The file needs room twice: for its parts in the temporary folder and
    // for itself beside the chosen name. The message says which one failed,
    // and why; the printer's own writing keeps its reason to itself.
    const std::string parts = (PdfParts::Folder() / "parts").string();
    const int error = partsFailed  ? platform::WriteErrorBeside(parts)
                      : file.Error() ? file.Error()
                                     : platform::WriteErrorBeside(file.Target());
    Doc().Port().showMessage(platform::WriteFailureReasonText(
        partsFailed
            ? FormatMessage(msg::kPrintPartsFailed, {PdfParts::Folder().string(), file.Target()})
            : FormatMessage(msg::kPrintFileFailed, {file.Target()}),
        error));
    return false;
}

bool CPrintView::AskForPrinter(QPrinter& printer, bool pageRange) {
    m_rcPage = PrinterPage(printer, Doc().m_printSetup);
    CalcPages(2);
    Doc().m_nPreviewMark = 0;
    const int total = TotalPages(m_pages, Doc().m_printSetup);
    // With no printer (no print system running, or none set up) the dialog
    // offers only a PDF file, under a name of its own choosing.
    m_bNoPrinterOffered = QPrinterInfo::availablePrinters().isEmpty();
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, total));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pageRange);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted) m_bNoPrinterOffered = false;
    return accepted;
}

bool CPrintView::RunPrintDialog(QPrinter& printer) {
    if (!PrepareHeadForOutput()) return false;
    FollowOpenPile(printer, OpenFileName());
    if (!AskForPrinter(printer, true)) return false;
    PrintDocument(printer);
    OnEndPrinting();
    return true;
}

void CPrintView::RunPrintPreview(QPrinter& printer) {
    if (!PrepareHeadForOutput()) return;
    FollowOpenPile(printer, OpenFileName());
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
