#pragma once
// Reading many result files for one report: the user chooses the files,
// they are put in code-unit order, and each is read into a header and 18
// sections of its own (the open pile takes no part), handed to the
// command's step and freed before the next. Result files only (*.CHP,
// *.CHS by the end of the name, in any case); a *.CHP is read by its probed
// kind, a zip-packed one through a private temporary folder, so the user's
// folder is never written. A file that fails gives one message
// ("读取文件" + path + "错误:" + text) and the others go on.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

class CAlgorithm;
class CVeltorDoc;
class DocumentPort;

namespace office {

// One file's header and sections, made fresh (defaults) for each file.
struct ReportPile {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;

    std::array<CSamList*, kSectionCount> pointers();
};

// What is read of a file: everything, or (information table 2) only the
// header of a keyword-text result; a binary result is read whole anyway.
enum class ReportReadParts { Whole, HeaderOnly };

// The paths the user chooses with `filter`, ascending by comparing the full
// paths UTF-16 code unit by code unit (P10.CHP, P2.CHP, p1.CHP); empty when
// the user cancels.
std::vector<std::string> ChooseReportFiles(DocumentPort& port, std::string_view filter);

// Reads a result file by its final extension (any case) and, for *.CHP, its
// probed kind: keyword text, zip-packed or binary. False, reading nothing,
// for a path that is no result file name. Throws the readers' FileError (or
// another std::exception) with the text the user is shown.
bool ReadReportFile(const std::string& path, ReportPile& pile,
                    ReportReadParts parts = ReportReadParts::Whole);

// A read file's sections for output: a section never marked that holds
// data is included, and only included sections are shown.
void SetInclusionMarks(ReportPile& pile);

// "读取文件" + path + "错误:" + text.
std::string ReportFileFailure(const std::string& path, std::string_view text);

// Runs `step` for every path, in the order given, with the path's 1-based
// place in the list and the pile read from it (inclusion marks set); a path
// that is no result file is passed over, keeping its place. A failure of the
// reader or of `step` gives ReportFileFailure's message and the next path
// follows. Only one file's pile exists at a time.
using ReportPileStep = std::function<void(const std::string& path, int number, ReportPile& pile)>;
void ForEachReportPile(const std::vector<std::string>& paths, DocumentPort& port,
                       ReportReadParts parts, const ReportPileStep& step);

// A standard object like the one selected in `doc` (same standard, same
// velocity limits), for judging the files: the open pile's evaluation state
// stays as it is.
std::unique_ptr<CAlgorithm> ReportStandard(const CVeltorDoc& doc);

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
// ordered files; true.
bool RunReportBatch(DocumentPort& port, const std::filesystem::path& templateFolder,
                    ReportBatchSteps& steps);

}  // namespace office
