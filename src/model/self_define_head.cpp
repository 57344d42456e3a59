#include "model/self_define_head.h"

#include <algorithm>

#include "model/pile_header_record.h"
#include "model/standard_codes.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace {

struct ModelSpelling {
    std::string_view spelling;
    std::string_view model;
};

constexpr std::array<ModelSpelling, 12> kModelSpellings = {{
    {"TKZMW7", "TKZ-MW7"},
    {"TKZ-MW-7", "TKZ-MW7"},
    {"TKZ-MW7", "TKZ-MW7"},
    {"TKZMW6", "TKZ-MW6"},
    {"TKZ-MW-6", "TKZ-MW6"},
    {"TKZ-MW6", "TKZ-MW6"},
    {"TKZMW5", "TKZ-MW5"},
    {"TKZ-MW-5", "TKZ-MW5"},
    {"TKZ-MW5", "TKZ-MW5"},
    {"TKZ-CT", "TKZ-MW8"},
    {"TKZ-MWCT", "TKZ-MW8"},
    {"TKZ-MW8L", "TKZ-MW8"},
}};

// The code of a standard index 1..10; any other index has none here.
std::string standardCodeOrEmpty(int index) {
    if (index < 1 || index > kStandardCount) return {};
    return std::string(kStandardCodes[static_cast<size_t>(index - 1)].codeText);
}

}  // namespace

int HeadCatalogueIndex(std::string_view caption) {
    const auto found =
        std::find(kHeadCatalogueCaptions.begin(), kHeadCatalogueCaptions.end(), caption);
    return found == kHeadCatalogueCaptions.end()
               ? -1
               : static_cast<int>(found - kHeadCatalogueCaptions.begin());
}

std::string NormalizeInstrumentModel(std::string_view model) {
    for (const ModelSpelling& entry : kModelSpellings)
        if (model == entry.spelling) return std::string(entry.model);
    return std::string(model);
}

std::array<std::string, kHeadCatalogueSize> HeadCatalogueValues(const PileHeaderRecord& pile,
                                                                HeadValueStyle style) {
    const bool fill = style == HeadValueStyle::Fill;
    return {
        pile.m_strSite,
        pile.m_strUnit,
        pile.m_strPileNo,
        platform::formatC("%.0fmm", pile.m_fDiameter),
        fill ? platform::asciiUpper(pile.m_strStrength) : pile.m_strStrength,
        pile.m_strDate,
        pile.m_strPourDate,
        fill ? GetStandardCode(pile) : standardCodeOrEmpty(pile.m_nStandard),
        platform::formatC("%.2fm", pile.m_fPileLent),
        platform::formatC("%.2fm", pile.m_fTopElevation),
        platform::formatC("%.2fm", pile.m_fBottomElevation),
        pile.m_strPileType,
        fill ? platform::asciiUpper(pile.m_strIntegrity) : pile.m_strIntegrity,
        NormalizeInstrumentModel(fill ? platform::asciiUpper(pile.m_strInstrument)
                                      : pile.m_strInstrument),
        platform::formatC(fill ? "%.2fm" : "%.2f", pile.m_fTestedLength),
    };
}
