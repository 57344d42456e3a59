#pragma once
// What the print settings dialogs exchange with the open pile. They show the
// pile's own instrument model; on OK the instrument model and the tube map's
// azimuth go into both pile records (the working one and the analysis copy),
// and a pile whose record changed is marked modified, so that closing asks
// before the change is lost.
#include <optional>
#include <string>

class CVeltorDoc;

// The print settings' model (when the pile has one) and tube map azimuth
// become the open pile's own, so that the dialogs show them and OK with
// nothing touched writes back what was there.
void AdoptPileRecord(CVeltorDoc& doc);

// An empty model never replaces a record's own instrument text, nor does one
// that differs from it only in case (keyword files store it in lower case);
// without an azimuth the records keep theirs.
void CopyIntoPileRecords(CVeltorDoc& doc, const std::string& model,
                         std::optional<int> azimuth = std::nullopt);
