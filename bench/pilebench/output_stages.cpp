/*
 * Builds the table of output stages, each a name with a function that makes one kind of output
 * from the document, view and port in an OutputContext. Small factories capture a format or a
 * command and return that function, so the table rows differ only in their arguments. Stages that
 * choose their own file name build it from the target, while command stages learn their files from
 * the port's handedToDesktop list. Nothing here clears that list, so paths left by an earlier
 * stage would be reported again. An empty result counts as failure.
 */
#include "pilebench/output_stages.h"

#include <QPageSize>
#include <QPrinter>
#include <QString>

#include "document/veltor_doc.h"
#include "office/excel_exports.h"
#include "office/info_table_exports.h"
#include "print/print_view.h"
#include "reports/multi_pile_commands.h"
#include "reports/single_pile_report_command.h"

namespace pilebench {
namespace {

// "打印" on a PDF file: the job as the print dialog's OK starts it.
std::vector<ProducedFile> PrintToPdf(OutputContext& context) {
    // The head is prepared only once the content check has passed; either refusal ends the stage
    // with no file, which counts as failure.
    if (!context.doc.CheckPrintContent() || !context.view.PrepareHeadForOutput()) return {};
    const std::string path = context.target.string() + ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(QString::fromStdString(path));
    context.view.PrintDocument(printer);
    context.view.OnEndPrinting();
    // The page count is read only after printing has ended. A job that printed no page yields no
    // file entry, even if the printer left a PDF behind.
    if (context.view.m_nLastPrintedPages <= 0) return {};
    return {{.path = path, .pages = context.view.m_nLastPrintedPages}};
}

// "报告输出到图片" in the picture format `format` (0 BMP, 1 EMF).
OutputRun PictureReport(int format) {
    // The format is captured by value because the factory has returned long before the stage runs.
    return [format](OutputContext& context) {
        context.doc.m_printSetup.pictureFormat = format;
        // The name goes to the port before the report starts, with an extension that agrees with
        // the format set above.
        context.port.saveAs = context.target.string() + (format == 1 ? ".emf" : ".bmp");
        std::vector<ProducedFile> files;
        for (const std::string& path : context.view.OnReportToPicture())
            files.push_back({.path = path, .pages = 1});
        return files;
    };
}

// "报告输出到WORD" in the picture (0) or editable (1) form.
OutputRun WordReport(int editable) {
    return [editable](OutputContext& context) {
        context.doc.m_printSetup.wordEditable = editable;
        context.port.saveAs = context.target.string() + ".docx";
        context.view.OnReportToWord();
        std::vector<ProducedFile> files;
        // The report's files are known only from the port, and each is given the view's total page
        // count.
        for (const std::string& path : context.port.handedToDesktop)
            files.push_back({.path = path, .pages = context.view.m_nTotalPages});
        return files;
    };
}

// A command that writes its document where the program keeps them and
// hands it to the desktop.
OutputRun ViewCommand(std::function<void(CVeltorDoc&, CPrintView&)> command) {
    return [command](OutputContext& context) {
        command(context.doc, context.view);
        std::vector<ProducedFile> files;
        // These commands give no page count here, so the field keeps its default.
        for (const std::string& path : context.port.handedToDesktop)
            files.push_back({.path = path});
        return files;
    };
}

// Wraps a command that needs only the document, so that both kinds share the file collection in
// ViewCommand.
OutputRun Command(std::function<void(CVeltorDoc&)> command) {
    return ViewCommand([command](CVeltorDoc& doc, CPrintView&) { command(doc); });
}

// A multi-pile report format, run as its menu command runs it, with the
// piles' reports exported by the output view.
OutputRun MultiPile(reports::MultiPileReport report) {
    return ViewCommand([report](CVeltorDoc& doc, CPrintView& view) {
        reports::RunMultiPileCommand(doc, report, {{}, {}, [&view] { return &view; }, {}});
    });
}

// Formats count from zero and stage names from one: single_pile_1 runs format 0.
OutputRun SinglePile(int format) {
    return Command([format](CVeltorDoc& doc) { RunSinglePileReport(doc, format); });
}

}  // namespace

const std::vector<OutputStage>& OutputStages() {
    // Built once, on the first call, and kept until the program ends, so references to its rows
    // stay valid.
    static const std::vector<OutputStage> stages = {
        {"print_pdf", PrintToPdf},
        {"picture_bmp", PictureReport(0)},
        {"picture_emf", PictureReport(1)},
        {"word_picture", WordReport(0)},
        {"word_editable", WordReport(1)},
        {"excel_sections", Command(OnExportExcel)},
        {"multi_pile_regular", MultiPile(reports::MultiPileReport::Regular)},
        {"multi_pile_henan", MultiPile(reports::MultiPileReport::Henan)},
        {"multi_pile_chongqing", MultiPile(reports::MultiPileReport::Chongqing)},
        {"multi_pile_rail", MultiPile(reports::MultiPileReport::Rail)},
        {"multi_pile_sichuan", MultiPile(reports::MultiPileReport::Sichuan)},
        {"multi_pile_hengwan", MultiPile(reports::MultiPileReport::Hengwan)},
        {"multi_pile_guizhou", MultiPile(reports::MultiPileReport::Guizhou)},
        {"single_pile_1", SinglePile(0)},
        {"single_pile_2", SinglePile(1)},
        {"single_pile_3", SinglePile(2)},
        {"single_pile_4", SinglePile(3)},
        {"info_table_1", Command(office::OnExportInfoTable1)},
        {"info_table_2", Command(office::OnExportInfoTable2)},
        {"info_table_3", Command(office::OnExportInfoTable3)},
        {"info_table_4", Command(office::OnExportInfoTable4)},
        {"info_table_shenzhen", Command(office::OnExportInfoTableShenzhen)},
        {"info_table_guizhou", Command(office::OnExportInfoTableGuizhou)},
        {"summary_table", Command(office::OnExportSummaryTable)},
        {"preliminary_table", Command(office::OnExportPreliminaryTable)},
        {"interim_report", Command(office::OnExportInterimReport)},
        {"ledger", Command(OnExportLedger)},
    };
    return stages;
}

OutputStage MultiPileScalingStage(int piles) {
    const OutputRun report = MultiPile(reports::MultiPileReport::Regular);
    return {"multi_piles_" + std::to_string(piles), [piles, report](OutputContext& context) {
                std::vector<std::string> files;
                // The longer list is built apart, since a vector cannot insert its own range into
                // itself. Two report files with piles = 3 give six entries.
                for (int i = 0; i < piles; ++i)
                    files.insert(files.end(), context.port.reportFiles.begin(),
                                 context.port.reportFiles.end());
                // The repeated list stays on the port after the run; a later scaling stage would
                // multiply it again unless reportFiles is set afresh.
                context.port.reportFiles = std::move(files);
                return report(context);
            }};
}

}  // namespace pilebench
