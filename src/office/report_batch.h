#pragma once
// Reading many result files for one report: the user chooses the files,
// they are put in code-unit order, and each is read into a header and 18
// sections of its own (the open pile takes no part), handed to the
// command's step and freed before the next. Result files only (*.CHP,
// *.CHS by the end of the name, in any case), read, checked and prepared
// as opening them does (document/checked_pile.h), so a file the program
// refuses to open, or reads only in part, gives no row in any report; one
// whose points run below its pile length gives its row, trimmed as opening
// trims it. A file that fails gives one message ("读取文件" + path +
// "错误:" + why) and the others go on.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/checked_pile.h"

class CAlgorithm;
class CVeltorDoc;
class DocumentPort;

namespace office {

// One file's header and sections, made fresh (defaults) for each file.
using ReportPile = CheckedPile;

// The paths the user chooses with `filter`, ascending by comparing the full
// paths UTF-16 code unit by code unit (P10.CHP, P2.CHP, p1.CHP); empty when
// the user cancels.
std::vector<std::string> ChooseReportFiles(DocumentPort& port, std::string_view filter);

// Reads a result file as opening it does, a zip-packed one taking the pair
// as `members` says. Throws FileError with the text the user is shown when
// the path is no result file name, or the file is not taken whole
// (TakeWholePile: opening would refuse it, or read only part of it, or no
// standard can judge it on `basis`, what the report's statistics take).
void ReadReportFile(const std::string& path, ReportPile& pile, const StatisticsBasis& basis,
                    PackedMembers members = PackedMembers::Any);

// A read file's sections for output: a section never marked that holds
// data is included, and only included sections are shown.
void SetInclusionMarks(ReportPile& pile);

// The pile's 18 sections, read only.
std::array<const CSamList*, kSectionCount> constSections(ReportPile& pile);

// "读取文件" + path + "错误:" + text.
std::string ReportFileFailure(const std::string& path, std::string_view text);

// Runs `step` for every path, in the order given, with the path's 1-based
// place in the list and the pile read from it (inclusion marks set), each
// file taken on `basis`: the decimation and the valid-velocity range of the
// statistics the report computes and the pile's statistics are made on
// (TakeWholePile; none for a report printing a result's statistics over
// every velocity). A failure of the reader or of `step` gives ReportFileFailure's message and
// the next path follows; a template that lacks what `step` fills
// (docx::TemplateMismatch) is no fault of the file and ends the run,
// thrown on. Only one file's pile exists at a time. Returns the
// number of piles `step` took without failing.
using ReportPileStep = std::function<void(const std::string& path, int number, ReportPile& pile)>;
int ForEachReportPile(const std::vector<std::string>& paths, DocumentPort& port,
                      const StatisticsBasis& basis, const ReportPileStep& step,
                      PackedMembers members = PackedMembers::Any);

// The paths among `paths` that ReadReportFile takes whole on `basis`, in
// their order; each other one gives ReportFileFailure's message. For a
// report that counts its piles before the first is laid out: one file's
// pile exists at a time, and none is kept.
std::vector<std::string> WholeReportFiles(const std::vector<std::string>& paths, DocumentPort& port,
                                          const StatisticsBasis& basis,
                                          PackedMembers members = PackedMembers::Any);

// While it lives, a file opened into `doc` is a report's pile, which
// ForEachReportPile has taken whole before: opening tells nothing of what
// its readers dropped (points trimmed as every open trims them are no news
// for a report). A result opened is shown as judged by the statistics it
// stores (ShownAsStored), as the report's tables print them, whatever
// range is set today.
class ReportPileOpens {
public:
    explicit ReportPileOpens(CVeltorDoc& doc);
    ~ReportPileOpens();
    ReportPileOpens(const ReportPileOpens&) = delete;
    ReportPileOpens& operator=(const ReportPileOpens&) = delete;

private:
    CVeltorDoc& m_doc;
};

// A standard object judging a pile read for a report as opening it would:
// the pile's own standard (`header`), with the velocity limits of `doc`.
// The open pile's evaluation state stays as it is.
std::unique_ptr<CAlgorithm> ReportStandard(const CVeltorDoc& doc, const PileHeaderRecord& header);

// What a template report command does around the files.
class ReportBatchSteps {
public:
    virtual ~ReportBatchSteps() = default;
    virtual void beforeFirstFile() {}
    // `number` is the file's 1-based place in the ordered list; a failing
    // or skipped file keeps its number. Throwing reports the file as failed.
    virtual void eachFile(const std::string& path, int number, ReportPile& pile) = 0;
    virtual void afterLastFile() {}
};

// The shipped template `templateName` in `templateFolder`; empty, after the
// message "没找到WORD文档模板（name）！" through `port`, when it is missing.
std::filesystem::path FindTemplate(const std::filesystem::path& templateFolder,
                                   std::string_view templateName, DocumentPort& port);

// Asks for the files through `port`; with none chosen nothing happens and
// false is returned. The blank template must be present in
// `templateFolder` (else its message, false). Then the steps run over the
// ordered files, taken on `basis`; true.
bool RunReportBatch(DocumentPort& port, const std::filesystem::path& templateFolder,
                    const StatisticsBasis& basis, ReportBatchSteps& steps);

}  // namespace office
