#include "model/instrument_model.h"

#include <algorithm>
#include <array>

#include "model/pile_header_record.h"
#include "platform/text_codec.h"

namespace {

struct OfferedModel {
    std::string_view model;
    std::string_view withoutDash;
    std::string_view dashBeforeDigit;
};

constexpr std::array<OfferedModel, 4> kOfferedModels = {{
    {"TKZ-MW5", "TKZMW5", "TKZ-MW-5"},
    {"TKZ-MW6", "TKZMW6", "TKZ-MW-6"},
    {"TKZ-MW7", "TKZMW7", "TKZ-MW-7"},
    {"TKZ-MW8", "TKZMW8", "TKZ-MW-8"},
}};

// What the binary reader takes as the instrument when a file names its
// family only: the cross-hole and CT families, and what a bare "TKZ-" gives.
constexpr std::array<std::string_view, 4> kFamilyTexts = {"TKZ-MW", "TKZ-MWCT", "TKZ-CT", "TKZ"};

}  // namespace

std::string ShownInstrumentModel(std::string_view model) {
    const std::string upper = platform::asciiUpper(model);
    for (const OfferedModel& offered : kOfferedModels)
        if (upper == offered.model || upper == offered.withoutDash ||
            upper == offered.dashBeforeDigit)
            return std::string(offered.model);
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
