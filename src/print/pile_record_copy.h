#pragma once
// What the print settings dialogs exchange with the open pile. They show the
// pile's own instrument model; on OK the instrument model and the tube map's
// azimuth go into both pile records (the working one and the analysis copy),
// and a pile whose record changed is marked modified, so that closing asks
// before the change is lost.
#include <optional>
#include <string>

class CVeltorDoc;

// The print settings' model and tube map azimuth become the open pile's
// own, so that the dialogs show them and OK with nothing touched writes back
// what was there. A pile without a model shows none: the pages print none
// either, and the settings' model is never passed off as the pile's.
void AdoptPileRecord(CVeltorDoc& doc);

// An empty model never replaces a record's own instrument text, nor does one
// that prints as it (differing in case, as keyword files store it in lower
// case, or in a spelling the dialog reads as the same model); without an
// azimuth the records keep theirs.
void CopyIntoPileRecords(CVeltorDoc& doc, const std::string& model,
                         std::optional<int> azimuth = std::nullopt);
