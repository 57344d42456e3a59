#pragma once
// Reading the files of the test ledger: each chosen file into a header and
// 18 sections of its own (the open pile takes no part), one ledger record
// per file that is read. Result files (*.CHP, *.CHS, zip-packed ones
// included) and raw test files (*.CHT, *.CHZ, *.CT) are taken; the
// extension decides, in any case.
#include <string>
#include <vector>

#include "office/ledger_record.h"

class DocumentPort;

// Reads the file and fills `record`. False, reporting nothing, for a path
// that is no test file, a *.CHT that is neither keyword text nor binary, or
// a *.CHZ/*.CT that is not binary. Throws FileError (or another
// std::exception) with the text the user is shown when the file cannot be
// read.
bool LoadLedgerFile(const std::string& path, LedgerRecord& record, const LedgerSettings& settings);

// One record per file that gives one, in the order of `paths`. A file that
// fails shows "读取文件" + its path + "错误:" + the failure text through
// `port`, and the next file follows.
std::vector<LedgerRecord> BuildLedgerRecords(const std::vector<std::string>& paths,
                                             const LedgerSettings& settings, DocumentPort& port);
