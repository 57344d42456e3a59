/*
 * Runs the table and interim report commands through one shared routine. Each command describes
 * its document as a TableRun: a file name, a file filter, and steps to run before the piles, for
 * each pile and after them. The routine asks for the files, calls those steps on a fresh
 * WordReport, fits the columns of every table in the document's body and saves last. Headings that
 * need nothing from a pile are typed in the first step; those that do are typed by the pile step
 * when the first pile arrives, with a shared flag or counter remembering that it has happened.
 */
#include "office/info_table_exports.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/algorithm.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "office/column_fit.h"
#include "office/design_data_table.h"
#include "office/guizhou_table.h"
#include "office/interim_report.h"
#include "office/preliminary_table.h"
#include "office/report_batch.h"
#include "office/result_table_1.h"
#include "office/result_table_3.h"
#include "office/result_table_4.h"
#include "office/shenzhen_table.h"
#include "office/summary_table.h"
#include "office/word_output.h"
#include "platform/messages.h"

namespace office {
namespace {

using PileStep = std::function<void(WordReport&, int number, ReportPile&)>;

// The commands fill this with designated initializers, which C++ requires in the order of
// declaration: moving a field here breaks the callers that name it. Fields they leave out keep the
// defaults below.
struct TableRun {
    std::string_view stem;  // the document's file name
    std::string_view filter = msg::kFilterOpenResult;
    // Does nothing by default, so runTable can call it without testing for an empty function.
    std::function<void(WordReport&)> before = [](WordReport&) {};
    // Has no default: a run that leaves it out throws std::bad_function_call at the first pile.
    PileStep each;
    std::function<void(WordReport&)> after = [](WordReport&) {};
    // The table computes a statistic of its own within the user's
    // valid-velocity range (the summary's mean); the others print a
    // result's statistics over every velocity.
    bool ownStatistics = false;
};

// Every file's pile is read afresh, so a field a file lacks is empty rather
// than the previous pile's. Nothing is written when no file was read.
void runTable(CVeltorDoc& doc, const TableRun& run) {
    DocumentPort& port = doc.Port();
    const std::vector<std::string> paths = ChooseReportFiles(port, run.filter);
    if (paths.empty()) return;
    WordReport report;
    // The setting counts from 0 and the report's style from 1: setting 0 becomes style 1.
    report.tubeSymbolStyle = doc.m_printSetup.tubeSymbols + 1;
    report.defectColumn = doc.m_printSetup.defectColumn != 0;
    // Runs before a file has been read, so it can use only the report and what the command
    // captured. If no pile follows, the heading it typed is dropped with the report.
    run.before(report);
    // The tables print a result's statistics over every velocity (what it
    // stores where that prints the same, TakeWholePile), not within today's
    // range, unless the table computes its own within it.
    const StatisticsBasis basis{0, run.ownStatistics ? doc.SpeedRange() : SpeedLimits{}};
    const int piles = ForEachReportPile(
        paths, port, basis,
        [&](const std::string&, int number, ReportPile& pile) { run.each(report, number, pile); });
    // A table without a pile is no report.
    if (piles == 0) {
        port.showMessage(msg::kReportNoFileRead);
        return;
    }
    // Comes before the fitting loop, so a table added by the closing step would be fitted as well.
    run.after(report);
    // The body mixes tables with other blocks; get_if gives null for the others, and they are
    // passed over. Fitting waits until now because a column's width depends on the longest word in
    // all of its rows.
    for (docx::Block& block : report.document.body)
        if (auto* table = std::get_if<docx::Table>(&block))
            FitColumnsToContent(*table, report.document.lastSection.textWidth());
    SaveWordReport(report, run.stem, port);
}

// The heading of formats 3, Shenzhen and Guizhou comes with the first pile
// written, with its project name.
PileStep headedByFirstPile(void (*header)(WordReport&, std::string_view), PileStep rows) {
    // The flag lives on the heap because std::function may copy the lambda: copies share the
    // pointer and so agree on whether the heading is written. A captured plain bool would be
    // separate in each copy. Every call of headedByFirstPile makes a new flag, so each export
    // begins without a heading.
    auto written = std::make_shared<bool>(false);
    return [=](WordReport& report, int number, ReportPile& pile) {
        if (!*written) {
            header(report, pile.header.m_strSite);
            *written = true;
        }
        rows(report, number, pile);
    };
}

// The row writers of formats 1, 3 and 4 take the same fields of the pile.
using ResultRowsWriter = void (*)(WordReport&, const PileHeaderRecord&, int, std::string_view,
                                  float, float, std::string_view, const SectionArray&);

// Adapts a plain row writer to the step runTable expects, spreading the header's fields over its
// parameters. The length comes from m_fPileLength, a different field from the m_fPileLent that the
// design data and Shenzhen tables read.
PileStep resultRows(ResultRowsWriter rows) {
    return [rows](WordReport& report, int number, ReportPile& pile) {
        const PileHeaderRecord& h = pile.header;
        rows(report, h, number, h.m_strPileNo, h.m_fDiameter, h.m_fPileLength, h.m_strIntegrity,
             constSections(pile));
    };
}

// Sets font and alignment itself, because the cursor keeps whatever the rows or heading set last.
// The text is only a view and has to stay valid until the call returns.
void typeClosingText(WordReport& report, double points, std::string_view text) {
    report.cursor.setFont(reportFont(points));
    report.cursor.setAlignment(docx::Alignment::Left);
    report.cursor.typeText(text);
}

}  // namespace

void OnExportSummaryTable(CVeltorDoc& doc) {
    const int standard = doc.m_header.m_nStandard;
    // Refused before the file prompt, going by the open document's standard rather than those of
    // the files to be read.
    if (standard == 7 || standard == 10) {
        doc.Port().showMessage(msg::kSummaryRefused);
        return;
    }
    // Does the work of headedByFirstPile, which does not fit here: this heading takes the pile's
    // whole header record, not just the project name.
    auto headed = std::make_shared<bool>(false);
    runTable(doc, {.stem = "超声波法检测结果汇总表",
                   .each =
                       [=, &doc](WordReport& report, int number, ReportPile& pile) {
                           if (!*headed) {
                               writeSummaryHeader(report, pile.header);
                               *headed = true;
                           }
                           // The standard is fetched anew for each pile from that pile's own
                           // header, so one table can hold piles judged by different standards. It
                           // is used only within this call.
                           writeSummaryRow(report, number, pile.header, pile.pointers(),
                                           *ReportStandard(doc, pile.header));
                       },
                   .after = [](WordReport& report) { writeSignatureLine(report); },
                   .ownStatistics = true});
}

void OnExportPreliminaryTable(CVeltorDoc& doc) {
    // Shared by the pile step and the closing step, so both see the same count. It also supplies
    // the row number, in place of the number runTable passes, which is ignored here.
    auto rows = std::make_shared<int>(0);
    runTable(doc, {.stem = "基桩声波透射法检测初步结果",
                   .each =
                       [=](WordReport& report, int, ReportPile& pile) {
                           const PileHeaderRecord& h = pile.header;
                           // The first pile raises the count from 0 to 1, so it gets the heading
                           // and then row number 1; the second gets number 2 and no heading.
                           if (++*rows == 1)
                               writePreliminaryHeader(report, h, PreliminaryPosition::Flow);
                           writePreliminaryRows(report, h, *rows, h.m_strPileNo, h.m_fDiameter,
                                                h.m_fPileLength, h.m_strIntegrity,
                                                constSections(pile));
                       },
                   .after =
                       [=](WordReport& report) {
                           typeClosingText(report, 10, *rows > 0 ? msg::kPreliminaryNote : "");
                       }});
}

void OnExportInterimReport(CVeltorDoc& doc) {
    // Heading and closing lines describe the open document, while the rows come from the chosen
    // files. Capturing by reference works because runTable calls every step before it returns.
    const PileHeaderRecord& open = doc.m_header;
    runTable(doc, {.stem = "声波透射法桩身质量完整性检测临时报告",
                   .before = [&](WordReport& report) { writeInterimReportHeader(report, open); },
                   .each =
                       [](WordReport& report, int, ReportPile& pile) {
                           const PileHeaderRecord& h = pile.header;
                           writeInterimReportRows(report, h, h.m_strPileNo, h.m_fDiameter,
                                                  h.m_strIntegrity, constSections(pile));
                       },
                   .after =
                       [&](WordReport& report) {
                           // The joined string is a temporary that lives until this call ends,
                           // which is long enough for the view typeClosingText takes.
                           typeClosingText(report, 10.5,
                                           std::string(msg::kInterimUnitLine) + open.m_strUnit +
                                               "\n" + std::string(msg::kInterimSignatures));
                       }});
}

void OnExportInfoTable1(CVeltorDoc& doc) {
    runTable(doc, {.stem = "检测结果表(格式1)",
                   .before = [](WordReport& report) { writeResultHeader1(report); },
                   .each = resultRows(writeResultRows1)});
}

void OnExportInfoTable2(CVeltorDoc& doc) {
    runTable(doc, {.stem = "检测桩的设计施工资料",
                   .filter = msg::kFilterDesignData,
                   .before = [](WordReport& report) { writeDesignDataHeader(report); },
                   .each =
                       [](WordReport& report, int number, ReportPile& pile) {
                           const PileHeaderRecord& h = pile.header;
                           // The pour date is passed as an empty text, so column 8 is left blank
                           // like columns 5 to 7.
                           writeDesignDataRow(report, number, h.m_strPileNo, h.m_fDiameter,
                                              h.m_fPileLent, "", h.m_strDate);
                       }});
}

void OnExportInfoTable3(CVeltorDoc& doc) {
    // The two helpers nest: resultRows makes the row step, and headedByFirstPile puts the heading
    // in front of its first call.
    runTable(doc, {.stem = "检测结果表(格式3)",
                   .each = headedByFirstPile(writeResultHeader3, resultRows(writeResultRows3))});
}

void OnExportInfoTable4(CVeltorDoc& doc) {
    runTable(doc, {.stem = "检测结果表(格式4)",
                   .before = [](WordReport& report) { writeResultHeader4(report); },
                   .each = resultRows(writeResultRows4)});
}

void OnExportInfoTableShenzhen(CVeltorDoc& doc) {
    // Needs a lambda of its own because this writer takes a tested length besides the pile length,
    // which the signature behind resultRows has no place for.
    runTable(doc, {.stem = "检测结果表(深圳格式)",
                   .each = headedByFirstPile(
                       writeShenzhenHeader, [](WordReport& report, int number, ReportPile& pile) {
                           const PileHeaderRecord& h = pile.header;
                           writeShenzhenRows(report, h, number, h.m_strPileNo, h.m_fDiameter,
                                             h.m_fPileLent, h.m_fTestedLength, h.m_strIntegrity,
                                             constSections(pile));
                       })});
}

void OnExportInfoTableGuizhou(CVeltorDoc& doc) {
    // The row writer also takes test date and strength grade, so it cannot go through resultRows
    // either; the heading still comes with the first pile.
    runTable(doc, {.stem = "检测结果表(贵州格式)",
                   .each = headedByFirstPile(
                       writeGuizhouHeader, [](WordReport& report, int number, ReportPile& pile) {
                           const PileHeaderRecord& h = pile.header;
                           writeGuizhouRow(report, h, number, h.m_strPileNo, h.m_fDiameter,
                                           h.m_fPileLent, h.m_strDate, h.m_strStrength,
                                           h.m_strIntegrity, constSections(pile));
                       })});
}

}  // namespace office
