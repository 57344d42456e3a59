#include "office/report_batch.h"

#include <exception>

#include "document/document_port.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/result_container.h"
#include "model/helpers.h"
#include "platform/message_format.h"
#include "platform/messages.h"

namespace office {

std::array<CSamList*, kSectionCount> ReportWorkingSet::pointers() {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
    return out;
}

std::vector<std::string> OrderReportFiles(std::vector<std::string> paths) {
    SortStrings(paths);
    return paths;
}

namespace {

void readResultText(const std::string& path, ReportWorkingSet& set) {
    CCrsHlFile file(path);
    file.ReadResultFile(set.header, set.pointers());
    file.CloseAndDeleteTemp();
}

}  // namespace

bool ReadReportFile(const std::string& path, ReportWorkingSet& set) {
    const ExtensionKind extension = extensionKind(path);
    if (extension == ExtensionKind::Chs) {
        readResultText(path, set);
        return true;
    }
    if (extension != ExtensionKind::Chp) return false;
    switch (GetDataFileKind(path)) {
        case 1:
            readResultText(path, set);
            break;
        case 2:
            // The pair goes into a private folder that is removed when the
            // read ends, whether it succeeded or not.
            ReadPackedResultFile(path, set.header, set.pointers(), nullptr, PackedMembers::Any);
            break;
        default:
            CCrsHlFile::ReadBinaryDataFile(path, set.header, set.pointers());
            break;
    }
    return true;
}

void SetInclusionMarks(ReportWorkingSet& set) {
    for (CSamList& section : set.sections) {
        if (section.m_nOutputState == -11 && section.m_bHasData) section.m_nOutputState = 1;
        section.m_bShown = section.m_nOutputState == 1;
    }
}

std::string ReportFileFailure(const std::string& path, std::string_view text) {
    return std::string(msg::kReportReadFile) + path + std::string(msg::kReportReadError) +
           std::string(text);
}

std::filesystem::path FindTemplate(const std::filesystem::path& templateFolder,
                                   std::string_view templateName, DocumentPort& port) {
    const std::filesystem::path path = templateFolder / std::string(templateName);
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
    port.showMessage(FormatMessage(msg::kTemplateMissing, {templateName}));
    return {};
}

bool RunReportBatch(DocumentPort& port, const std::filesystem::path& templateFolder,
                    ReportBatchSteps& steps) {
    const std::vector<std::string> paths =
        OrderReportFiles(port.promptOpenFiles(msg::kFilterReportFiles));
    if (paths.empty()) return false;
    if (FindTemplate(templateFolder, msg::kBlankTemplateName, port).empty()) return false;
    steps.beforeFirstFile();
    int number = 0;
    for (const std::string& path : paths) {
        ++number;
        // Made and freed per file: one pile's data at a time, and no field
        // of an earlier file shows in a later one.
        auto set = std::make_unique<ReportWorkingSet>();
        try {
            if (!ReadReportFile(path, *set)) continue;
            SetInclusionMarks(*set);
            steps.eachFile(path, number, *set);
        } catch (const std::exception& error) {
            port.showMessage(ReportFileFailure(path, error.what()));
        }
    }
    steps.afterLastFile();
    return true;
}

}  // namespace office
