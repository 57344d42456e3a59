#pragma once
// Reading the files of the test ledger: each chosen file into a header and
// 18 sections of its own (the open pile takes no part), one ledger record
// per file that is read. Result files (*.CHP, *.CHS, zip-packed ones
// included) and raw test files (*.CHT, *.CHZ, *.CT) are taken, read,
// checked and prepared as opening them does (document/checked_pile.h).
#include <string>
#include <vector>

#include "office/ledger_record.h"

class DocumentPort;

// Reads the file and fills `record`. Throws FileError (or another
// std::exception) with the text the user is shown when the file is not
// taken whole (TakeWholePile): opening would refuse it (no test file name, a
// kind its extension does not take, a damaged file or one without a point
// to show) or read only part of it (cut short, a header value garbled), or
// no standard can judge it as the ledger's statistics take it (a section
// without a velocity, or with too few inside the valid-velocity range of
// the settings' standard).
void LoadLedgerFile(const std::string& path, LedgerRecord& record, const LedgerSettings& settings);

// One record per file that gives one, in the order of `paths`. A file that
// fails shows "读取文件" + its path + "错误:" + the failure text through
// `port`, and the next file follows.
std::vector<LedgerRecord> BuildLedgerRecords(const std::vector<std::string>& paths,
                                             const LedgerSettings& settings, DocumentPort& port);
