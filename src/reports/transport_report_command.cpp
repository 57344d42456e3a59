/*
 * Builds one Word report from several chosen pile files. RunTransportReport opens each file into
 * the live document and has the output view append that pile's pages to a shared report. A
 * snapshot taken before the loop brings the user's document back afterwards, and only then is the
 * report saved and opened on the desktop.
 */
#include "reports/transport_report_command.h"

#include <QApplication>
#include <QCursor>
#include <exception>
#include <vector>

#include "document/document_port.h"
#include "document/pile_snapshot.h"
#include "document/veltor_doc.h"
#include "office/multi_pile_report.h"
#include "office/report_batch.h"
#include "office/word_report.h"
#include "platform/docx_package.h"
#include "platform/messages.h"
#include "print/print_view.h"

namespace reports {
namespace {

constexpr std::string_view kReportStem = "岚汐交通格式";

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Writes the report and hands it to the desktop; its path, or empty after
// the message.
std::string saveReport(const office::WordReport& report, DocumentPort& port) {
    std::string path;
    try {
        path = office::NewReportPath(kReportStem);
        docx::writeDocx(report.document, path);
    } catch (const std::exception& error) {
        port.showMessage(std::string(msg::kReportWriteFailed) + error.what());
        return {};
    }
    // A failed desktop open is only reported; the file is already written, so its path is still
    // returned.
    if (!port.openWithDesktop(path)) port.showMessage(std::string(msg::kReportOpenFailed) + path);
    return path;
}

}  // namespace

// Changes the given settings in place; fields not named here keep their values.
void UseTransportPrintContent(PrintSettings& settings) {
    settings.printCurves = 1;
    settings.printDataTable = 0;
    settings.printWaveTrain = 0;
    settings.printPointTable = 0;
    settings.printGreyScale = 0;
    settings.defectColumn = 0;
    settings.showDeviation = 0;
    settings.systemDelay = 0;
}

std::string RunTransportReport(CVeltorDoc& doc, const ReportWindow& window) {
    DocumentPort& port = doc.Port();
    UseTransportPrintContent(doc.m_printSetup);
    const std::vector<std::string> paths = office::ChooseReportFiles(port, msg::kFilterReportFiles);
    if (paths.empty()) return {};
    // Set after the file choice, so the dialog keeps the normal cursor; the destructor restores it
    // on every return below.
    const WaitCursor wait;
    PileSnapshot snapshot(doc, msg::kReportCopyFailed);
    // Stops before the loop, which would replace the open document with no copy to go back to.
    if (snapshot.failed()) return {};

    office::WordReport report;
    const office::ReportPileOpens reportOpens(doc);
    int pilesWritten = 0;
    // Remembers whether this run made the switch, so that an output view the user already had open
    // is left showing.
    bool switched = false;
    office::ForEachReportPile(
        // A result stands as stored, whatever range is set today: its
        // pages print what it stores (ReportPileOpens).
        paths, port, JudgementBasis(SpeedLimits{}),
        [&](const std::string& path, int, office::ReportPile&) {
            // A file the document cannot open has said why; it gets no pages
            // rather than those of the pile opened before it.
            if (!doc.OnOpenDocument(path)) return;
            if (!switched && !port.analysisOutputShown() && window.enterOutputView) {
                window.enterOutputView();
                switched = true;
            }
            // Fetched after the switch, since the view may not exist until the output is shown.
            CPrintView* view = window.outputView ? window.outputView() : nullptr;
            if (!view) return;
            view->WriteTransportFormatReport(report);
            ++pilesWritten;
        },
        PackedMembers::ExactlyTwo);
    if (switched && window.returnFromOutputView) window.returnFromOutputView();
    snapshot.restore();
    // Also reached when files opened but no output view was available to write their pages.
    if (pilesWritten == 0) {
        port.showMessage(msg::kReportNoFileRead);
        return {};
    }
    return saveReport(report, port);
}

}  // namespace reports
