#include "office/report_batch.h"

#include <exception>

#include "analysis/standard_classes.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/result_container.h"
#include "model/helpers.h"
#include "platform/message_format.h"
#include "platform/messages.h"

namespace office {
namespace {

void readKeywordText(const std::string& path, ReportPile& pile, ReportReadParts parts) {
    CCrsHlFile file(path);
    if (parts == ReportReadParts::HeaderOnly) {
        file.OpenForRead();
        file.ReadHeaderPara(pile.header);
    } else {
        file.ReadResultFile(pile.header, pile.pointers());
    }
    file.CloseAndDeleteTemp();
}

}  // namespace

std::array<CSamList*, kSectionCount> ReportPile::pointers() {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
    return out;
}

std::vector<std::string> ChooseReportFiles(DocumentPort& port, std::string_view filter) {
    std::vector<std::string> paths = port.promptOpenFiles(filter);
    SortStrings(paths);
    return paths;
}

bool ReadReportFile(const std::string& path, ReportPile& pile, ReportReadParts parts) {
    const ExtensionKind extension = extensionKind(path);
    if (extension == ExtensionKind::Chs) {
        readKeywordText(path, pile, parts);
        return true;
    }
    if (extension != ExtensionKind::Chp) return false;
    switch (GetDataFileKind(path)) {
        case 1:
            readKeywordText(path, pile, parts);
            break;
        case 3:
            CCrsHlFile::ReadBinaryDataFile(path, pile.header, pile.pointers());
            break;
        default: {
            // The pair goes into a private folder that is removed when the
            // read ends, whether it succeeded or not.
            const UnpackedResult unpacked(path, PackedMembers::Any);
            readKeywordText(unpacked.TextPath(), pile, parts);
        }
    }
    return true;
}

void SetInclusionMarks(ReportPile& pile) {
    for (CSamList& section : pile.sections) {
        if (section.m_nOutputState == -11 && section.m_bHasData) section.m_nOutputState = 1;
        section.m_bShown = section.m_nOutputState == 1;
    }
}

std::string ReportFileFailure(const std::string& path, std::string_view text) {
    return std::string(msg::kReportReadFile) + path + std::string(msg::kReportReadError) +
           std::string(text);
}

void ForEachReportPile(const std::vector<std::string>& paths, DocumentPort& port,
                       ReportReadParts parts, const ReportPileStep& step) {
    int number = 0;
    for (const std::string& path : paths) {
        ++number;
        try {
            // Made and freed per file: one pile's data at a time, and no
            // field of an earlier file shows in a later one.
            auto pile = std::make_unique<ReportPile>();
            if (!ReadReportFile(path, *pile, parts)) continue;
            SetInclusionMarks(*pile);
            step(path, number, *pile);
        } catch (const std::exception& error) {
            port.showMessage(ReportFileFailure(path, error.what()));
        }
    }
}

std::unique_ptr<CAlgorithm> ReportStandard(const CVeltorDoc& doc) {
    std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(doc.m_header.m_nStandard);
    standard->m_fSpeedUpper = doc.m_fSpeedUpper;
    standard->m_fSpeedLower = doc.m_fSpeedLower;
    standard->m_bUseSpeedUpper = doc.m_bUseSpeedUpper;
    standard->m_bUseSpeedLower = doc.m_bUseSpeedLower;
    return standard;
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
    const std::vector<std::string> paths = ChooseReportFiles(port, msg::kFilterReportFiles);
    if (paths.empty()) return false;
    if (FindTemplate(templateFolder, msg::kBlankTemplateName, port).empty()) return false;
    steps.beforeFirstFile();
    ForEachReportPile(paths, port, ReportReadParts::Whole,
                      [&](const std::string& path, int number, ReportPile& pile) {
                          steps.eachFile(path, number, pile);
                      });
    steps.afterLastFile();
    return true;
}

}  // namespace office
