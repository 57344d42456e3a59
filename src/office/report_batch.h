#pragma once
// Reading many result files for one report: the user chooses the files,
// they are put in code-unit order, and each is read into a header and 18
// sections of its own (the open pile takes no part), handed to the
// command's step and freed before the next. A file that fails gives one
// message ("读取文件" + path + "错误:" + text) and the others go on.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

class DocumentPort;

namespace office {

// One file's header and sections, made fresh (defaults) for each file.
struct ReportWorkingSet {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;

    std::array<CSamList*, kSectionCount> pointers();
};

// Ascending by comparing the full paths UTF-16 code unit by code unit:
// P10.CHP, P2.CHP, p1.CHP.
std::vector<std::string> OrderReportFiles(std::vector<std::string> paths);

// Reads a result file by its final extension (any case) and, for *.CHP, its
// probed kind: keyword text, zip-packed (unpacked only into a private
// temporary folder, so nothing beside the file is written or changed) or
// binary. False, reading nothing, for a path that is no result file name.
// Throws the readers' FileError (or another std::exception) on failure.
bool ReadReportFile(const std::string& path, ReportWorkingSet& set);

// A read file's sections for output: a section never marked that holds
// data is included, and only included sections are shown.
void SetInclusionMarks(ReportWorkingSet& set);

// "读取文件" + path + "错误:" + text.
std::string ReportFileFailure(const std::string& path, std::string_view text);

// What a report command does around the files.
class ReportBatchSteps {
public:
    virtual ~ReportBatchSteps() = default;
    virtual void beforeFirstFile() {}
    // `number` is the file's 1-based place in the ordered list; a failing
    // or skipped file keeps its number. Throwing reports the file as failed.
    virtual void eachFile(const std::string& path, int number, ReportWorkingSet& set) = 0;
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
