#pragma once
// The instrument a pile was recorded with, as the print dialogs show it and
// as every printed page, picture and report names it. Both take the pile's
// own model, never the print settings' one: a pile recorded with one model
// is not printed under another.
#include <string>
#include <string_view>

class PileHeaderRecord;

// The model the print dialogs show for a pile's text: the spellings of the
// four models they offer ("tkz-mw5", "TKZMW5") read as the model itself
// ("TKZ-MW5"); any other text, an empty one too, as it stands.
std::string ShownInstrumentModel(std::string_view pileModel);

// A model text as pages and reports print it: as shown, in upper case.
std::string PrintedInstrumentModel(std::string_view model);
// The pile's own model as pages and reports print it.
std::string PrintedInstrumentModel(const PileHeaderRecord& pile);
