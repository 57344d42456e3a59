// The catalogue of head captions and the values a pile gives them.
#include "model/self_define_head.h"

#include <gtest/gtest.h>

#include "model/pile_header_record.h"

namespace {

PileHeaderRecord samplePile() {
    PileHeaderRecord pile;
    pile.m_strSite = "某大桥";
    pile.m_strUnit = "检测所";
    pile.m_strPileNo = "12#";
    pile.m_fDiameter = 800.0f;
    pile.m_strStrength = "c30";
    pile.m_strDate = "2017-10-10 09:30";
    pile.m_strPourDate = "2017-9-1";
    pile.m_nStandard = 6;
    pile.m_fPileLent = 20.5f;
    pile.m_fTopElevation = -1.25f;
    pile.m_fBottomElevation = -21.75f;
    pile.m_strPileType = "钻孔灌注";
    pile.m_strIntegrity = "Ⅱ";
    pile.m_strInstrument = "tkzmw6";
    pile.m_fTestedLength = 19.8f;
    return pile;
}

}  // namespace

TEST(HeadCatalogue, ValuesOfAPile) {
    const auto editor = HeadCatalogueValues(samplePile(), HeadValueStyle::Editor, "TKZ-MW7");
    const std::array<std::string, kHeadCatalogueSize> expected = {
        "某大桥",   "检测所",       "12#",    "800mm",  "c30",     "2017-10-10 09:30",
        "2017-9-1", "CECS 21:2000", "20.50m", "-1.25m", "-21.75m", "钻孔灌注",
        "Ⅱ",        "tkzmw6",       "19.80"};
    EXPECT_EQ(editor, expected);

    // Filling a head takes the strength, the integrity class and the model
    // in upper case, and the tested length with its unit.
    PileHeaderRecord pile = samplePile();
    pile.m_strIntegrity = "iii";
    const auto fill = HeadCatalogueValues(pile, HeadValueStyle::Fill, "TKZ-MW7");
    EXPECT_EQ(fill[4], "C30");
    EXPECT_EQ(fill[12], "III");
    EXPECT_EQ(fill[13], "TKZ-MW6");
    EXPECT_EQ(fill[14], "19.80m");
}

TEST(HeadCatalogue, StandardOutsideTheTenIsEmpty) {
    PileHeaderRecord pile = samplePile();
    for (int index : {0, 11, -3}) {
        pile.m_nStandard = index;
        EXPECT_EQ(HeadCatalogueValues(pile, HeadValueStyle::Editor, "TKZ-MW7")[7], "") << index;
    }
    pile.m_nStandard = 10;
    EXPECT_EQ(HeadCatalogueValues(pile, HeadValueStyle::Editor, "TKZ-MW7")[7],
              "DBJ 15-60-2008-地下连续墙");
}

// A filled head prints the record's code as its files write it: outside the
// ten that of standard 3, never an empty cell.
TEST(HeadCatalogue, FilledStandardFallsBackToTheRecordsCode) {
    PileHeaderRecord pile = samplePile();
    for (int index : {0, 11, -3}) {
        pile.m_nStandard = index;
        EXPECT_EQ(HeadCatalogueValues(pile, HeadValueStyle::Fill, "TKZ-MW7")[7],
                  GetStandardCode(pile))
            << index;
        EXPECT_EQ(HeadCatalogueValues(pile, HeadValueStyle::Fill, "TKZ-MW7")[7],
                  "JTG/T F81-01-2004");
    }
    pile.m_nStandard = 6;
    EXPECT_EQ(HeadCatalogueValues(pile, HeadValueStyle::Fill, "TKZ-MW7")[7], "CECS 21:2000");
}

TEST(HeadCatalogue, CaptionIndex) {
    EXPECT_EQ(HeadCatalogueIndex("仪器型号"), 13);
    EXPECT_EQ(HeadCatalogueIndex("仪器"), -1);
}
