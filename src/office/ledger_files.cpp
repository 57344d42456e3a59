#include "office/ledger_files.h"

#include <array>
#include <exception>
#include <filesystem>
#include <memory>

#include "document/document_port.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/result_container.h"
#include "model/sam_list.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

namespace {

// One file's header and sections, made fresh for each file.
struct WorkingSet {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;

    std::array<CSamList*, kSectionCount> pointers() {
        std::array<CSamList*, kSectionCount> out{};
        for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
        return out;
    }
};

enum class LedgerKind { RawText, RawBinary, Result, Other };

LedgerKind kindOf(const std::string& path) {
    const std::string extension =
        platform::asciiUpper(std::filesystem::path(path).filename().extension().string());
    if (extension == ".CHT") return LedgerKind::RawText;
    if (extension == ".CT" || extension == ".CHZ") return LedgerKind::RawBinary;
    if (extension == ".CHP" || extension == ".CHS") return LedgerKind::Result;
    return LedgerKind::Other;
}

void readTextFile(const std::string& path, WorkingSet& set, bool result) {
    CCrsHlFile file(path);
    auto sections = set.pointers();
    if (result) {
        file.ReadResultFile(set.header, sections);
    } else {
        file.ReadTextDataFile(set.header, sections);
    }
    file.CloseAndDeleteTemp();
}

// A result file's sections in output: a section never marked that holds
// data is included; only included sections are in use.
void setInclusionMarks(WorkingSet& set) {
    for (CSamList& section : set.sections) {
        if (section.m_nOutputState == -11 && section.m_bHasData) section.m_nOutputState = 1;
        section.m_bShown = section.m_nOutputState == 1;
    }
}

// Reads the file by its extension and probed kind; false when the ledger
// does not take it.
bool readFile(const std::string& path, WorkingSet& set) {
    const int kind = GetDataFileKind(path);
    auto sections = set.pointers();
    switch (kindOf(path)) {
        case LedgerKind::RawText:
            if (kind == 1) {
                readTextFile(path, set, false);
                return true;
            }
            if (kind != 3) return false;
            return CCrsHlFile::ReadBinaryDataFile(path, set.header, sections);
        case LedgerKind::RawBinary:
            if (kind != 3) return false;
            return CCrsHlFile::ReadBinaryDataFile(path, set.header, sections);
        case LedgerKind::Result:
            if (platform::asciiUpper(std::filesystem::path(path).extension().string()) == ".CHS" ||
                kind == 1) {
                readTextFile(path, set, true);
            } else if (kind == 2) {
                // Unpacked into a private folder that goes when the read ends.
                ReadPackedResultFile(path, set.header, sections, nullptr, PackedMembers::Any);
            } else {
                CCrsHlFile::ReadBinaryDataFile(path, set.header, sections);
            }
            setInclusionMarks(set);
            return true;
        case LedgerKind::Other:
            break;
    }
    return false;
}

}  // namespace

bool LoadLedgerFile(const std::string& path, LedgerRecord& record, const LedgerSettings& settings) {
    auto set = std::make_unique<WorkingSet>();
    if (!readFile(path, *set)) return false;
    FillLedgerRecord(record, set->header, set->pointers(), settings);
    return true;
}

std::vector<LedgerRecord> BuildLedgerRecords(const std::vector<std::string>& paths,
                                             const LedgerSettings& settings, DocumentPort& port) {
    std::vector<LedgerRecord> rows;
    for (const std::string& path : paths) {
        LedgerRecord record;
        try {
            if (LoadLedgerFile(path, record, settings)) rows.push_back(std::move(record));
        } catch (const std::exception& error) {
            port.showMessage(std::string(msg::kReportReadFile) + path +
                             std::string(msg::kReportReadError) + error.what());
        }
    }
    return rows;
}
