#include "office/ledger_files.h"

#include <exception>
#include <memory>

#include "analysis/algorithm.h"
#include "document/checked_pile.h"
#include "document/document_port.h"
#include "platform/file_error.h"
#include "platform/messages.h"

namespace {

// A result file's sections in output: a section never marked that holds
// data is included; only included sections are in use.
void setInclusionMarks(CheckedPile& pile) {
    for (CSamList& section : pile.sections) {
        if (section.m_nOutputState == -11 && section.m_bHasData) section.m_nOutputState = 1;
        section.m_bShown = section.m_nOutputState == 1;
    }
}

}  // namespace

void LoadLedgerFile(const std::string& path, LedgerRecord& record, const LedgerSettings& settings) {
    auto pile = std::make_unique<CheckedPile>();
    pile->header.m_strModel = "TKZ-MW";  // as opening starts a file's header
    // Judgeable as the ledger's own statistics take the sections, with its
    // standard.
    const StatisticsBasis basis = JudgementBasis(settings.algorithm->Limits());
    if (const std::optional<std::string> refusal =
            ReadWholePile(path, *pile, PackedMembers::Any, basis, settings.algorithm))
        throw FileError(*refusal);
    if (pile->fileClass == 1) setInclusionMarks(*pile);
    FillLedgerRecord(record, pile->header, pile->pointers(), settings);
}

std::vector<LedgerRecord> BuildLedgerRecords(const std::vector<std::string>& paths,
                                             const LedgerSettings& settings, DocumentPort& port) {
    std::vector<LedgerRecord> rows;
    for (const std::string& path : paths) {
        LedgerRecord record;
        try {
            LoadLedgerFile(path, record, settings);
            rows.push_back(std::move(record));
        } catch (const std::exception& error) {
            port.showMessage(std::string(msg::kReportReadFile) + path +
                             std::string(msg::kReportReadError) + error.what());
        }
    }
    return rows;
}
