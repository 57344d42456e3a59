#pragma once
// What OK in the print settings dialogs writes into the open pile: the
// instrument model and the tube map's azimuth go into both pile records
// (the working one and the analysis copy), and a pile whose record changed
// is marked modified, so that closing asks before the change is lost.
#include <optional>
#include <string>

class CVeltorDoc;

// An empty model never replaces a record's own instrument text; without an
// azimuth the records keep theirs.
void CopyIntoPileRecords(CVeltorDoc& doc, const std::string& model,
                         std::optional<int> azimuth = std::nullopt);
