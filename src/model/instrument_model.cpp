#include "model/instrument_model.h"

#include <array>

#include "model/pile_header_record.h"
#include "platform/text_codec.h"

namespace {

struct OfferedModel {
    std::string_view model;
    std::string_view withoutDash;
};

constexpr std::array<OfferedModel, 4> kOfferedModels = {{
    {"TKZ-MW5", "TKZMW5"},
    {"TKZ-MW6", "TKZMW6"},
    {"TKZ-MW7", "TKZMW7"},
    {"TKZ-MW8", "TKZMW8"},
}};

}  // namespace

std::string ShownInstrumentModel(std::string_view pileModel) {
    const std::string upper = platform::asciiUpper(pileModel);
    for (const OfferedModel& offered : kOfferedModels)
        if (upper == offered.model || upper == offered.withoutDash)
            return std::string(offered.model);
    return std::string(pileModel);
}

std::string PrintedInstrumentModel(std::string_view model) {
    return platform::asciiUpper(ShownInstrumentModel(model));
}

std::string PrintedInstrumentModel(const PileHeaderRecord& pile) {
    return PrintedInstrumentModel(pile.m_strInstrument);
}
