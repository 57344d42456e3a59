// Continuous printing on the output view: the files of the document's list
// are opened into the one document and printed one after the other in a
// plain loop (no job is started from inside the end of another), and the
// pile that was open before is restored once, after the last file.
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include "document/document_port.h"
#include "document/file_name.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/helpers.h"
#include "platform/messages.h"
#include "print/print_file.h"
#include "print/print_view.h"
#include "print/queue_job.h"

bool CPrintView::StartContinuousPrint(int switched, QPrinter& printer) {
    m_bBatchSwitchedView = switched;
    m_nNextBatchFile = 1;
    m_nEarlierPages = 0;
    m_bContinuousPrint = 1;
    SetTitleFromPath(&printer);
    // A head mode without its head, or a cancelled dialog, ends the run at
    // once: nothing stays armed for the next ordinary print, and the earlier
    // pile comes back.
    if (!PrepareHeadForOutput() || !AskForPrinter(printer, false)) {
        OnEndPrinting();
        return false;
    }
    // Every file's pages go into one job: one PDF, put in place whole.
    PrintFile file(printer);
    const QueueJob queue(printer);
    const std::string refusal = queue.Refusal();
    bool ended = false;
    if (file.Ready() && refusal.empty()) {
        QPainter painter;
        do {
            ended = PrintPages(printer, painter, true) > 0 || ended;
            m_nEarlierPages += m_nTotalPages;
        } while (PrintNextFile());
        if (painter.isActive()) ended = painter.end() && ended;
    }
    if (!refusal.empty())
        Doc().Port().showMessage(refusal);
    else if (PlacePrintFile(file, ended, m_nEarlierPages > 0, false))
        SayQueueOutcome(queue, ended);
    OnEndPrinting();
    return true;
}

bool CPrintView::PrintNextFile() {
    CVeltorDoc& doc = Doc();
    while (m_bContinuousPrint && m_nNextBatchFile < static_cast<int>(doc.m_batchFiles.size())) {
        const std::string path = doc.m_batchFiles[static_cast<size_t>(m_nNextBatchFile)];
        ++m_nNextBatchFile;
        // Opened while printing: menus, panels and views stay as they are.
        doc.m_bPrinting = 1;
        if (doc.OnOpenDocument(path)) {
            SetTitleFromPath();
            return true;
        }
    }
    return false;
}

void CPrintView::StopContinuousPrint() {
    if (!m_bContinuousPrint) return;
    m_nNextBatchFile = 0;
    m_bContinuousPrint = 0;
    m_nEarlierPages = 0;
    if (m_bBatchSwitchedView) emit returnFromOutputRequested();
    Doc().RestoreAfterBatchPrint();
}

void CPrintView::OnEndPrinting() {
    m_bNoPrinterOffered = false;
    CVeltorDoc& doc = Doc();
    doc.m_nPreviewMark = 0;
    doc.m_bPrinting = 0;
    if (!m_bContinuousPrint) {
        Redraw();
        return;
    }
    StopContinuousPrint();
    if (!m_bBatchSwitchedView) Redraw();
    m_bBatchSwitchedView = 0;
}

QString CPrintView::OpenFileName() const {
    return toQt(fileNameOf(Doc().m_strFilePath));
}

void CPrintView::SetTitleFromPath(QPrinter* printer) {
    const QString name = OpenFileName();
    if (printer) FollowOpenPile(*printer, name);
    Doc().Port().setTitle(g_strAppTitle + std::string(msg::kTitleSeparator) + toUtf8(name));
}

void CPrintView::FollowOpenPile(QPrinter& printer, const QString& name) {
    const QString before = printer.docName();
    if (before == name) return;
    printer.setDocName(name);
    // A PDF file named after the pile printed before is proposed again in
    // its folder under this pile's name; a name the user chose stays.
    const QString file = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || file.isEmpty() || name.isEmpty()) return;
    const QFileInfo info(file);
    if (before.isEmpty() || info.completeBaseName() != QFileInfo(before).completeBaseName()) return;
    printer.setOutputFileName(
        info.dir().filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".pdf")));
}

void CPrintView::Redraw() { viewport()->update(); }
