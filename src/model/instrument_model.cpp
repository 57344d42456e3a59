#include "model/instrument_model.h"

#include <algorithm>
#include <array>

#include "model/pile_header_record.h"
#include "platform/text_codec.h"

namespace {

struct ModelSpelling {
    std::string_view written;  // as a file or the user may hold it, upper-cased
    std::string_view model;    // as the print dialogs offer it
};

// Every spelling of the four models the print dialogs offer. The CT family
// and its long-range variant are the eighth model's.
constexpr std::array<ModelSpelling, 15> kModelSpellings = {{
    {"TKZ-MW5", "TKZ-MW5"}, {"TKZMW5", "TKZ-MW5"}, {"TKZ-MW-5", "TKZ-MW5"},
    {"TKZ-MW6", "TKZ-MW6"}, {"TKZMW6", "TKZ-MW6"}, {"TKZ-MW-6", "TKZ-MW6"},
    {"TKZ-MW7", "TKZ-MW7"}, {"TKZMW7", "TKZ-MW7"}, {"TKZ-MW-7", "TKZ-MW7"},
    {"TKZ-MW8", "TKZ-MW8"}, {"TKZMW8", "TKZ-MW8"}, {"TKZ-MW-8", "TKZ-MW8"},
    {"TKZ-CT", "TKZ-MW8"},  {"TKZ-MWCT", "TKZ-MW8"}, {"TKZ-MW8L", "TKZ-MW8"},
}};

// What the binary reader takes as the instrument when a cross-hole file
// names its family only, and what a bare "TKZ-" gives: no model.
constexpr std::array<std::string_view, 2> kFamilyTexts = {"TKZ-MW", "TKZ"};

}  // namespace

std::string ShownInstrumentModel(std::string_view model) {
    const std::string upper = platform::asciiUpper(model);
    for (const ModelSpelling& spelling : kModelSpellings)
        if (upper == spelling.written) return std::string(spelling.model);
    return std::string(model);
}

std::string PrintedInstrumentModel(std::string_view model) {
    return platform::asciiUpper(ShownInstrumentModel(model));
}

bool NamesInstrumentModel(std::string_view pileModel) {
    const std::string upper = platform::asciiUpper(pileModel);
    return !upper.empty() &&
           std::find(kFamilyTexts.begin(), kFamilyTexts.end(), upper) == kFamilyTexts.end();
}

std::string PileInstrumentModel(const PileHeaderRecord& pile, std::string_view settingsModel) {
    return NamesInstrumentModel(pile.m_strInstrument) ? pile.m_strInstrument
                                                      : std::string(settingsModel);
}

std::string PrintedInstrumentModel(const PileHeaderRecord& pile, std::string_view settingsModel) {
    return PrintedInstrumentModel(PileInstrumentModel(pile, settingsModel));
}
