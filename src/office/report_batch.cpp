/*
 * Runs a report command over many result files. RunReportBatch gets the sorted paths, checks the
 * template and lets ForEachReportPile read each file, set its marks and call the step. A failure
 * with one file is caught inside that loop and shown through the port, so the next file still gets
 * its turn. A pile lives for one turn of the loop, so a step must copy whatever it needs later.
 */
#include "office/report_batch.h"

#include <exception>

#include "analysis/algorithm.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "model/helpers.h"
#include "platform/docx_template.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"

namespace office {

std::vector<std::string> ChooseReportFiles(DocumentPort& port, std::string_view filter) {
    std::vector<std::string> paths = port.promptOpenFiles(filter);
    SortStrings(paths);
    return paths;
}

void ReadReportFile(const std::string& path, ReportPile& pile, const StatisticsBasis& basis,
                    PackedMembers members) {
    // The kind is decided from the path alone, so a file of another kind is turned down before its
    // contents are read.
    const OpenRoad road = RoadOf(path);
    if (road != OpenRoad::Container && road != OpenRoad::ResultText)
        throw FileError(msg::kReportNotResultFile);
    pile.header.m_strModel = "TKZ-MW";  // as opening starts a file's header
    // A report is signed: a file read only in part gives no row.
    if (const std::optional<std::string> refusal = ReadWholePile(path, pile, members, basis))
        throw FileError(*refusal);
}

void SetInclusionMarks(ReportPile& pile) {
    for (CSamList& section : pile.sections) {
        // The value -11 stands for a section never marked. With data it becomes 1 and is shown;
        // without data it stays -11 and is hidden. Any other value is left as it is, and only 1
        // shows the section.
        if (section.m_nOutputState == -11 && section.m_bHasData) section.m_nOutputState = 1;
        section.m_bShown = section.m_nOutputState == 1;
    }
}

// The pointers lead into the pile itself, nothing is copied, so they must not be used after it is
// freed.
std::array<const CSamList*, kSectionCount> constSections(ReportPile& pile) {
    std::array<const CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &pile.sections[i];
    return out;
}

std::string ReportFileFailure(const std::string& path, std::string_view text) {
    return std::string(msg::kReportReadFile) + path + std::string(msg::kReportReadError) +
           std::string(text);
}

int ForEachReportPile(const std::vector<std::string>& paths, DocumentPort& port,
                      const StatisticsBasis& basis, const ReportPileStep& step,
                      PackedMembers members) {
    int number = 0, taken = 0;
    for (const std::string& path : paths) {
        // Counted before the try block, so a failing file uses up its number: if the second of
        // three fails, the steps see 1 and 3 and the result is 2.
        ++number;
        // The clause for a template mismatch has to stay ahead of the general one, which could
        // otherwise take it for a file's failure and let the run go on.
        try {
            // Made and freed per file: one pile's data at a time, and no
            // field of an earlier file shows in a later one.
            auto pile = std::make_unique<ReportPile>();
            ReadReportFile(path, *pile, basis, members);
            SetInclusionMarks(*pile);
            step(path, number, *pile);
            ++taken;
        } catch (const docx::TemplateMismatch&) {
            throw;  // the template's fault, not the file's: it ends the run
        } catch (const std::exception& error) {
            port.showMessage(ReportFileFailure(path, error.what()));
        }
    }
    return taken;
}

std::vector<std::string> WholeReportFiles(const std::vector<std::string>& paths, DocumentPort& port,
                                          const StatisticsBasis& basis, PackedMembers members) {
    std::vector<std::string> whole;
    for (const std::string& path : paths) {
        try {
            // The pile serves only to prove that the file can be read and is dropped at once. The
            // caller reads the file again later, so a path returned here can still fail then.
            auto pile = std::make_unique<ReportPile>();
            ReadReportFile(path, *pile, basis, members);
            whole.push_back(path);
        } catch (const std::exception& error) {
            port.showMessage(ReportFileFailure(path, error.what()));
        }
    }
    return whole;
}

ReportPileOpens::ReportPileOpens(CVeltorDoc& doc) : m_doc(doc) {
    m_doc.m_bTellOpenWarnings = false;
}

// Sets the flag to true, not to a remembered earlier value. The document is held by reference and
// must outlive this object.
ReportPileOpens::~ReportPileOpens() {
    m_doc.m_bTellOpenWarnings = true;
}

std::unique_ptr<CAlgorithm> ReportStandard(const CVeltorDoc& doc, const PileHeaderRecord& header) {
    return doc.MakeStandard(header.m_nStandard);
}

std::filesystem::path FindTemplate(const std::filesystem::path& templateFolder,
                                   std::string_view templateName, DocumentPort& port) {
    const std::filesystem::path path = templateFolder / std::string(templateName);
    // With an error code the check does not throw on a file system error; a template that cannot
    // be examined is reported as missing.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
    port.showMessage(FormatMessage(msg::kTemplateMissing, {templateName}));
    return {};
}

bool RunReportBatch(DocumentPort& port, const std::filesystem::path& templateFolder,
                    const StatisticsBasis& basis, ReportBatchSteps& steps) {
    const std::vector<std::string> paths = ChooseReportFiles(port, msg::kFilterReportFiles);
    // Asking for files comes first, so a cancelled choice ends without a message about the
    // template. Both checks precede beforeFirstFile, so no step runs on a false result.
    if (paths.empty()) return false;
    if (FindTemplate(templateFolder, msg::kBlankTemplateName, port).empty()) return false;
    steps.beforeFirstFile();
    // The count of piles taken is not used: afterLastFile runs and true is returned even if every
    // file failed. A template mismatch leaves through here as an exception, and afterLastFile is
    // then not called.
    ForEachReportPile(paths, port, basis,
                      [&](const std::string& path, int number, ReportPile& pile) {
                          steps.eachFile(path, number, pile);
                      });
    steps.afterLastFile();
    return true;
}

}  // namespace office
