#pragma once
// Where a report command's Word document goes: a new file in the "Word"
// folder of the program's data folder (a new name each time, so nothing
// written before is replaced), opened in the desktop's word processor, where
// the user keeps it under a name and place of their own.
#include <string>
#include <string_view>

#include "office/word_report.h"

class DocumentPort;

namespace office {

// Writes `report` as "<stem>.docx" (or "<stem>(2).docx"...) and opens it.
// The path written, or empty after the message msg::kDocxWriteFailed when
// the document cannot be written (nothing is left in its place).
std::string SaveWordReport(const WordReport& report, std::string_view stem, DocumentPort& port);

}  // namespace office
