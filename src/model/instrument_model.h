#pragma once
// The instrument a pile was recorded with, as the print dialogs show it and
// as every printed page, picture and report names it. A pile that names its
// own model is printed under it, never under the print settings' one; a pile
// whose file names only the cross-hole family (raw instrument files, results
// saved without a model) is printed under the print settings' model. Every
// page spells a model the same way.
#include <string>
#include <string_view>

class PileHeaderRecord;

// The model the print dialogs show for a model text: the spellings of the
// four models they offer ("tkz-mw5", "TKZMW5", "TKZ-MW-5") read as the model
// itself ("TKZ-MW5"), the CT family ("TKZ-CT", "TKZ-MWCT", "TKZ-MW8L") as
// "TKZ-MW8"; any other text, an empty one too, as it stands.
std::string ShownInstrumentModel(std::string_view model);

// A model text as pages and reports print it: as shown, in upper case.
std::string PrintedInstrumentModel(std::string_view model);

// Whether a pile's instrument text names a model: no text, or the
// cross-hole family alone ("TKZ-MW", "TKZ", in any case), does not. The CT
// family names the one CT instrument, "TKZ-MW8".
bool NamesInstrumentModel(std::string_view pileModel);

// The pile's instrument as stored where it names a model, else the print
// settings' model `settingsModel`.
std::string PileInstrumentModel(const PileHeaderRecord& pile, std::string_view settingsModel);
// The same as pages and reports print it.
std::string PrintedInstrumentModel(const PileHeaderRecord& pile, std::string_view settingsModel);
