#pragma once
// What the print settings dialogs exchange with the open pile. They show the
// pile's own instrument model, or the settings' one for a pile that names
// none; on OK the instrument model and the tube map's azimuth go into both
// pile records (the working one and the analysis copy), and a pile whose
// record changed is marked modified, so that closing asks before the change
// is lost.
#include <optional>
#include <string>

class CVeltorDoc;

// The open pile's own instrument model (where it names one) and tube map
// azimuth become the print settings', so that the dialogs show them and OK
// with nothing touched writes back what was there.
void AdoptPileRecord(CVeltorDoc& doc);

// `model` replaces a record's instrument text only when it prints otherwise
// than the record did with the print settings' model `modelBefore` (so not
// in case alone, as keyword files store it in lower case, nor in a spelling
// the dialog reads as the same model, nor when a pile that names no model
// keeps printing the settings' one); an empty model never replaces it.
// Without an azimuth the records keep theirs.
void CopyIntoPileRecords(CVeltorDoc& doc, const std::string& model, const std::string& modelBefore,
                         std::optional<int> azimuth = std::nullopt);
