/*
 * Turns a pile record into the fifteen texts a table head can show and looks captions up by
 * position. Captions and values are tied only by their order, so an index from HeadCatalogueIndex
 * selects the matching entry of HeadCatalogueValues.
 */
#include "model/self_define_head.h"

#include <algorithm>

#include "model/instrument_model.h"
#include "model/pile_header_record.h"
#include "model/standard_codes.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace {

// The code of a standard index 1..10; any other index has none here.
std::string standardCodeOrEmpty(int index) {
    // Tested before the subtraction, since index 0 would wrap to a huge size_t.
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

std::array<std::string, kHeadCatalogueSize> HeadCatalogueValues(const PileHeaderRecord& pile,
                                                                HeadValueStyle style,
                                                                std::string_view settingsModel) {
    const bool fill = style == HeadValueStyle::Fill;
    // The entries must follow kHeadCatalogueCaptions one for one: a swapped line would put a value
    // under the wrong caption, and a left-out one would shift the rest and leave the last text
    // empty without a compile error. For standard index 0, Fill gives the code of standard 3,
    // while Editor gives an empty text.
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
        fill ? PrintedInstrumentModel(pile, settingsModel)
             : PileInstrumentModel(pile, settingsModel),
        platform::formatC(fill ? "%.2fm" : "%.2f", pile.m_fTestedLength),
    };
}
