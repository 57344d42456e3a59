#pragma once
// The multi-pile Word reports: for each chosen result file the pile is
// opened into the document, its whole Word report (the window's output view
// exports it, through the host) is pasted into the format's template at the
// bookmark "曲线和数据表", and the format fills the
// template's fields and tables from the piles' headers. The pile open
// before the run is kept aside in a private temporary folder and put back
// afterwards with its path and modified flag. The report is written as a
// new file into the data folder's "Word" folder and opened in the
// desktop's word processor.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "office/report_batch.h"
#include "office/word_page_report.h"
#include "platform/docx_document.h"
#include "platform/docx_template.h"
#include "platform/picture_file.h"

class CVeltorDoc;
class DocumentPort;

namespace office {

// What the window does for a run.
class MultiPileHost {
public:
    virtual ~MultiPileHost() = default;
    // The run works from the chosen files to its end (a wait cursor).
    virtual void busy(bool /*working*/) {}
    // Shows the analysis output for the open pile; true when it switched.
    virtual bool enterOutputView() { return false; }
    // Back to the main interface after a switch.
    virtual void returnFromOutputView() {}
    // The open pile's whole Word report as the analysis output exports it,
    // with the format's picture options; none pastes nothing.
    virtual std::optional<docx::Document> pileReport(CVeltorDoc& doc,
                                                     const WordReportFlags& flags) = 0;
    // The open pile's tube-position picture; none leaves its cell empty.
    virtual std::optional<docx::Picture> tubeLayoutPicture(CVeltorDoc&) { return std::nullopt; }
    // The number of the open pile's sections the output screen shows (the
    // window's output form knows a CT pile's display mode); without a window,
    // the sections the document shows.
    virtual int shownSectionCount(CVeltorDoc& doc);
};

// The class counts of "Ⅰ".."Ⅳ"; any other text counts in none.
inline constexpr std::array<std::string_view, 4> kIntegrityClasses = {"Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ"};

// The state of one run that the format's content reads and writes.
struct MultiPileRun {
    CVeltorDoc& doc;
    DocumentPort& port;
    MultiPileHost& host;
    docx::TemplateDocument& report;
    // N, the chosen files read whole, known before the first is laid out:
    // the report's totals, shares, list pages and row numbers count the
    // piles it holds, never a file it leaves out.
    int pilesToReport = 0;
    int filesTaken = 0;     // of those N, every one taken, failed ones too
    int pilesExported = 0;  // after the increment: the pile's sequence number
    int pilesPasted = 0;    // the piles whose reports stand in the document
    // The page setup of the report pasted last: its page tables are sized to it.
    docx::PageSetup pastedPage{};
    int shownSections = 0;  // of the pile just opened, as the output screen shows
                            // them; 0 outside analysis output
    std::array<int, 4> classCounts{};
};

// A format: its template and its content steps.
class MultiPileFormat {
public:
    virtual ~MultiPileFormat() = default;
    virtual std::string_view templateName() const = 0;
    // The file stem of the written report.
    virtual std::string_view reportStem() const = 0;
    // The picture options of the piles' reports (the template reports fix
    // the picture size to their page frame).
    virtual WordReportFlags pileReportFlags() const { return {}; }
    // The bookmark the piles' reports are pasted at, one behind the other,
    // each from a new page.
    virtual std::string_view pastePlace() const;
    // Runs once, for the first pile that gets this far: after its report
    // and class count, or before its report when firstPileBeforeReport().
    virtual void firstPile(MultiPileRun&, ReportPile&) {}
    virtual bool firstPileBeforeReport() const { return false; }
    virtual void eachPile(MultiPileRun&, ReportPile&) {}
    // A file that gave no report (not read, not opened, or failed on the
    // way), after all files were taken; run.filesTaken is its number.
    virtual void failedFile(MultiPileRun&) {}
    virtual void closing(MultiPileRun&) {}
};

// The text width of the templates' pages: A4 with 3.17 cm left and right.
inline const int kTemplateTextWidth = docx::PageSetup{}.textWidth();
// The bookmark the piles' reports are pasted at.
inline constexpr std::string_view kPastePlace = "曲线和数据表";

// The class bookmarks of the regular and Chongqing templates.
inline constexpr std::array<std::string_view, 4> kClassCountPlaces = {"Ⅰ类桩数", "Ⅱ类桩数",
                                                                      "Ⅲ类桩数", "Ⅳ类桩数"};
inline constexpr std::array<std::string_view, 4> kClassPercentPlaces = {
    "Ⅰ类桩百分比", "Ⅱ类桩百分比", "Ⅲ类桩百分比", "Ⅳ类桩百分比"};
// Writes the class counts there and each class's share of the piles
// reported ("%.2f" per cent).
void WriteClassCounts(MultiPileRun& run);

// An integer as the templates' fields and cells show it.
std::string IntegerText(int value);

// Sizes the columns of template table `table` to their widest number, date
// or pile name, within the templates' text width.
void FitTableColumns(MultiPileRun& run, int table);
// The same for the table that holds `bookmark`, if it lies in one.
void FitTableColumnsAt(MultiPileRun& run, std::string_view bookmark);
// Asks first; with Yes the sections of tables first..last (1-based, last
// taken afresh from the count as given by `last`) get the bottom margin
// and footer distance of 0.04 cm and, with a left margin setting above
// 20 mm, the left margin widened.
void CorrectTablePageBreaks(MultiPileRun& run, int first, int (*last)(int tableCount));
// The same question and margins for the document's sections first..count.
void CorrectSectionPageBreaks(MultiPileRun& run, int first);

// The run; returns the written report's path, empty when nothing was
// written (cancelled, a missing template or one that lacks what the format
// fills, a pile that cannot be kept aside).
std::string RunMultiPileReport(CVeltorDoc& doc, MultiPileHost& host, MultiPileFormat& format,
                               const std::filesystem::path& templateFolder);

// The run of the template reports ("贵州报告格式", "衡湾高速格式"): the
// template is checked before the files are asked for, and choosing none
// says so; then the run as above.
std::string RunTemplateReport(CVeltorDoc& doc, MultiPileHost& host, MultiPileFormat& format,
                              const std::filesystem::path& templateFolder);

// A path for a new report named after `stem` in the data folder's "Word"
// folder: "<stem>.docx", or "<stem>(2).docx"... when taken. Throws
// FileError(msg::kDocxWriteFailed), naming the folder and why, when the
// folder cannot be made.
std::string NewReportPath(std::string_view stem);

}  // namespace office
