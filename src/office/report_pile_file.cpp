/*
 * Reads result files given by path into piles built for the purpose and hands each to a caller's
 * function. A path is first sorted by its extension, and a packed one again by its probed kind,
 * which picks the text, binary or unpacking reader. All three routes end in the same marking of
 * output sections, so a caller sees one state whatever the source was. The loop over several paths
 * turns an exception into a message and goes on, while a single read lets it through.
 */
#include "office/report_pile_file.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "analysis/standard_classes.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/result_container.h"
#include "model/helpers.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

namespace office {
namespace {

enum class ResultName { Packed, Text, None };

// *.CHP may hold any result kind; *.CHS is keyword text.
ResultName resultName(const std::string& path) {
    const std::string extension =
        platform::asciiUpper(std::filesystem::path(path).extension().string());
    if (extension == ".CHP") return ResultName::Packed;
    if (extension == ".CHS") return ResultName::Text;
    return ResultName::None;
}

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

void markOutputSections(ReportPile& pile) {
    for (CSamList& section : pile.sections) {
        // A state of -11 counts as undecided and becomes 1 only where data was read. So -11 with
        // data is shown, -11 without data stays -11 and hidden, and any other state but 1 is
        // hidden as well.
        if (section.m_nOutputState == -11 && section.m_bHasData) section.m_nOutputState = 1;
        section.m_bShown = section.m_nOutputState == 1;
    }
}

}  // namespace

// The pointers lead into this pile's own array, so they hold only while the pile stays alive and
// in place.
std::array<CSamList*, kSectionCount> ReportPile::pointers() {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
    return out;
}

bool ReadReportPile(const std::string& path, ReportPile& pile, ReportReadParts parts) {
    switch (resultName(path)) {
        case ResultName::None:
            return false;
        case ResultName::Text:
            readKeywordText(path, pile, parts);
            break;
        case ResultName::Packed:
            switch (GetDataFileKind(path)) {
                case 1:
                    readKeywordText(path, pile, parts);
                    break;
                case 3:
                    // This reader has no header-only form, so `parts` has no effect here.
                    CCrsHlFile::ReadBinaryDataFile(path, pile.header, pile.pointers());
                    break;
                default: {
                    // The unpacked copy must outlive the read, because TextPath() names a file
                    // that belongs to it; both end with this block.
                    const UnpackedResult unpacked(path, PackedMembers::Any);
                    readKeywordText(unpacked.TextPath(), pile, parts);
                }
            }
            break;
    }
    markOutputSections(pile);
    return true;
}

void ForEachReportPile(const std::vector<std::string>& paths, DocumentPort& port,
                       ReportReadParts parts,
                       const std::function<void(int number, ReportPile& pile)>& step) {
    int number = 0;
    for (const std::string& path : paths) {
        // Counted before the read, so a path that fails or is passed over still uses up its
        // number: if the second of three fails, `step` sees 1 and 3.
        ++number;
        try {
            // Built anew inside the try, so a pile left half filled by an exception is dropped and
            // nothing carries over to the next path.
            auto pile = std::make_unique<ReportPile>();
            if (ReadReportPile(path, *pile, parts)) step(number, *pile);
        } catch (const std::exception& error) {
            port.showMessage(std::string(msg::kReportReadFile) + path +
                             std::string(msg::kReportReadError) + error.what());
        }
    }
}

std::unique_ptr<CAlgorithm> ReportStandard(const CVeltorDoc& doc) {
    std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(doc.m_header.m_nStandard);
    // The standard's number alone does not carry the velocity limits, so both values and both
    // switches are copied from the document.
    standard->m_fSpeedUpper = doc.m_fSpeedUpper;
    standard->m_fSpeedLower = doc.m_fSpeedLower;
    standard->m_bUseSpeedUpper = doc.m_bUseSpeedUpper;
    standard->m_bUseSpeedLower = doc.m_bUseSpeedLower;
    return standard;
}

std::vector<std::string> ChooseReportFiles(DocumentPort& port, std::string_view filter) {
    std::vector<std::string> paths = port.promptOpenFiles(filter);
    // The order is by character code and not by numeric value: in one folder "10.CHP" comes before
    // "2.CHP".
    SortStrings(paths);
    return paths;
}

}  // namespace office
