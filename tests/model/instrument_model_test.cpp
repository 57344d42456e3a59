// The instrument model as the print dialogs show it and every page prints
// it, a user-defined head's "仪器型号" included: one spelling, and the print
// settings' model for a pile whose file names only the instrument family.
#include "model/instrument_model.h"

#include <gtest/gtest.h>

#include "model/pile_header_record.h"
#include "model/self_define_head.h"

namespace {

constexpr const char* kSettingsModel = "tkzmw6";
constexpr size_t kModelCell = 13;  // "仪器型号" in the head catalogue

PileHeaderRecord pileWith(const std::string& model) {
    PileHeaderRecord pile;
    pile.m_strInstrument = model;
    return pile;
}

}  // namespace

TEST(InstrumentModel, EveryPageSpellsAModelAlike) {
    struct Case {
        const char* stored;
        const char* shown;  // by the print dialogs
        const char* printed;
    };
    for (const Case& c : {
             Case{"TKZ-MW7", "TKZ-MW7", "TKZ-MW7"},
             Case{"tkzmw5", "TKZ-MW5", "TKZ-MW5"},
             Case{"TKZ-MW-6", "TKZ-MW6", "TKZ-MW6"},
             Case{"TKZMW8", "TKZ-MW8", "TKZ-MW8"},  // the heads once kept "TKZMW8"
             Case{"tkz-mw-8", "TKZ-MW8", "TKZ-MW8"},
             // the CT family and its long-range variant: the eighth model
             Case{"TKZ-MWCT", "TKZ-MW8", "TKZ-MW8"},
             Case{"tkz-ct", "TKZ-MW8", "TKZ-MW8"},
             Case{"TKZ-MW8L", "TKZ-MW8", "TKZ-MW8"},
             Case{"tkz-mw9x", "tkz-mw9x", "TKZ-MW9X"},
             Case{"声波仪-1", "声波仪-1", "声波仪-1"},
         }) {
        SCOPED_TRACE(c.stored);
        const PileHeaderRecord pile = pileWith(c.stored);
        EXPECT_TRUE(NamesInstrumentModel(c.stored));
        EXPECT_EQ(ShownInstrumentModel(c.stored), c.shown);
        EXPECT_EQ(PrintedInstrumentModel(pile, kSettingsModel), c.printed);
        EXPECT_EQ(HeadCatalogueValues(pile, HeadValueStyle::Fill, kSettingsModel)[kModelCell],
                  c.printed);
        // The head editor shows the text as stored.
        EXPECT_EQ(HeadCatalogueValues(pile, HeadValueStyle::Editor, kSettingsModel)[kModelCell],
                  c.stored);
    }
}

// What raw cross-hole files and results saved without a model give as the
// instrument: the family, which is no model. Such a pile is shown and
// printed with the settings' model, a user-defined head included.
TEST(InstrumentModel, AFamilyAloneTakesTheSettingsModel) {
    for (const char* family : {"TKZ-MW", "tkz-mw", "TKZ", ""}) {
        SCOPED_TRACE(family);
        const PileHeaderRecord pile = pileWith(family);
        EXPECT_FALSE(NamesInstrumentModel(family));
        EXPECT_EQ(PileInstrumentModel(pile, kSettingsModel), kSettingsModel);
        EXPECT_EQ(PrintedInstrumentModel(pile, kSettingsModel), "TKZ-MW6");
        EXPECT_EQ(HeadCatalogueValues(pile, HeadValueStyle::Fill, kSettingsModel)[kModelCell],
                  "TKZ-MW6");
        EXPECT_EQ(HeadCatalogueValues(pile, HeadValueStyle::Editor, kSettingsModel)[kModelCell],
                  kSettingsModel);
    }
}
