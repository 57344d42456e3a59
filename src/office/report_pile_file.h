#pragma once
// Reading the files a report command was given, one after another, each
// into a header and 18 sections of its own: the open pile takes no part.
// Result files only (*.CHP, *.CHS by the end of the name, in any case); a
// *.CHP is read by its probed kind, a zip-packed one through a private
// temporary folder, so the user's folder is never written.
#include <array>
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

// One file's pile, built fresh for each file.
struct ReportPile {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;

    std::array<CSamList*, kSectionCount> pointers();
};

// What is read of a file: everything, or (information table 2) only the
// header of a keyword-text result; a binary result is read whole anyway.
enum class ReportReadParts { Whole, HeaderOnly };

// Reads the file at `path` into `pile` and marks the sections of the output
// (a section never marked that holds data is included; only included
// sections are shown). False, reading nothing, for a path that is no result
// file. Throws FileError (or another std::exception) with the text the user
// is shown when the file cannot be read.
bool ReadReportPile(const std::string& path, ReportPile& pile,
                    ReportReadParts parts = ReportReadParts::Whole);

// Runs `step` for every path, in the order given, with the path's 1-based
// place in the list and the pile read from it; a path that is no result
// file is passed over, keeping its place. A failure text of the reader or of
// `step` is shown as "读取文件" + path + "错误:" + text and the next path
// follows. Only one file's pile exists at a time.
void ForEachReportPile(const std::vector<std::string>& paths, DocumentPort& port,
                       ReportReadParts parts,
                       const std::function<void(int number, ReportPile& pile)>& step);

// A standard object like the one selected in `doc` (same standard, same
// velocity limits), for judging the files: the open pile's evaluation state
// stays as it is.
std::unique_ptr<CAlgorithm> ReportStandard(const CVeltorDoc& doc);

// The paths the user chooses with `filter`, in ascending code-unit order;
// empty when the user cancels.
std::vector<std::string> ChooseReportFiles(DocumentPort& port, std::string_view filter);

}  // namespace office
