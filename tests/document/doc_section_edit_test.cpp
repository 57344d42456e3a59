// The section panel's edits as document operations: the tube pair typed
// as a section name, the spacing (with the CT siblings), the section
// choice's offer and the section it makes current.
#include <cmath>

#include "document/doc_edit_fixture.h"
#include "document/section_choice.h"
#include "platform/messages.h"

namespace {

// Slots 0, 1 and 6 of the CT pile are named 1-2P, 1-2X and 2-1X, so all three lie between tubes 1
// and 2. They are the siblings whose spacing has to change together, and the tests compare them
// through their horizontal distance, since their slant spacings differ.
class SectionEdit : public DocFixture {
protected:
    // A CT pile of four tubes: the 18 slots of the alias table, each with
    // its own tube pair, spacing 0.8 m; oblique sections 0.5 m of height
    // difference, so their slant spacing is sqrt(0.8^2 + 0.5^2).
    void loadCt() {
        testpile::PileSpec spec = smallSpec();
        spec.tubeCount = 4;
        // Each slot is built with the same pair {0, 1}; the names that tell the 18 slots apart are
        // the aliases written into the header after the load.
        spec.pairs.clear();
        for (int slot = 0; slot < kSectionCount; ++slot) spec.pairs.push_back({0, 1});
        load(spec);
        // The model name switches the document to the CT rules. SectionNamesAcceptedAndRefused
        // makes the same switch with this one field.
        doc->m_header.m_strModel = "TKZ-MWCT";
        for (int slot = 0; slot < kSectionCount; ++slot)
            doc->m_header.m_strSecAlias[0][slot] = std::string(sectionAliasOf(slot));
        // Only the three siblings of tubes 1 and 2 get the 0.8 m geometry. The other slots keep
        // the 0.2 m they were built with, which a later test uses to show that another tube pair
        // is not touched.
        for (int slot : {0, 1, 6}) {
            CSamList& s = section(slot);
            const bool oblique = slot != 0;
            s.m_fHeightDiff = oblique ? 0.5f : 0.0f;
            s.m_fSpacing = oblique ? std::sqrt(0.8f * 0.8f + 0.25f) : 0.8f;
            // Each point carries its own distance. It has to start equal to the section's spacing,
            // or the checks after an undo would compare against a value the points never had.
            for (auto& n : s.m_nodes) n->m_fDistance = s.m_fSpacing;
        }
    }
    // The order is the slot order, so an index here is a section index. P names exist only with
    // the lower tube first and X names in both directions: four tubes give 6 + 12 = 18 names.
    static std::string_view sectionAliasOf(int slot) {
        static const char* const kNames[kSectionCount] = {
            "1-2P", "1-2X", "1-3P", "1-3X", "1-4P", "1-4X", "2-1X", "2-3P", "2-3X",
            "2-4P", "2-4X", "3-1X", "3-2X", "3-4P", "3-4X", "4-1X", "4-2X", "4-3X"};
        return kNames[slot];
    }
    // Inverse of the slant formula: 1.3 m of spacing with 0.5 m of height difference gives
    // sqrt(1.69 - 0.25) = 1.2 m. The spacing must not be smaller than the height difference,
    // otherwise the root is NaN and every comparison with it fails.
    static float horizontal(const CSamList& s) {
        return std::sqrt(s.m_fSpacing * s.m_fSpacing - s.m_fHeightDiff * s.m_fHeightDiff);
    }
};

// Tubes are typed from 1 and stored from 0, so "3-2X" must store 2 and 1. The format is judged
// against the fixed range 1~5, the tube numbers against the pile's own count: "1-6" is a format
// error, while "2-5" on four tubes is a tube number error naming 1~4.
TEST_F(SectionEdit, SectionNamesAcceptedAndRefused) {
    const struct {
        bool ct;
        int tubes;
        const char* typed;
        int tube1, tube2;     // -1: refused
        std::string message;  // empty when accepted
    } cases[] = {
        {true, 4, "3-2X", 2, 1, ""},
        {true, 4, "2-3P", 1, 2, ""},
        {true, 4, "3-2P", -1, -1, "输入格式错误！\n管号范围为：1~5  \n例如：2-3P,2-3X,3-2X！"},
        {true, 4, "2-3", -1, -1, "输入格式错误！\n管号范围为：1~5  \n例如：2-3P,2-3X,3-2X！"},
        {true, 3, "1-4X", -1, -1, "输入管号错误！\n管号范围为：1~3  \n例如：2-3P,2-3X,3-2X！"},
        {false, 4, "2-3", 1, 2, ""},
        {false, 4, "3-2", -1, -1, "输入格式错误！\n管号范围为：1~5  \n例如：2-3！"},
        {false, 4, "1-6", -1, -1, "输入格式错误！\n管号范围为：1~5  \n例如：2-3！"},
        {false, 4, "2-3X", -1, -1, "输入格式错误！\n管号范围为：1~5  \n例如：2-3！"},
        {false, 4, "2-5", -1, -1, "输入管号错误！\n管号范围为：1~4  \n例如：2-3！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // SetUp and the load are repeated for each row, so that an accepted name, its undo step or
        // its panel update cannot influence the row after it.
        SetUp();
        load(smallSpec());
        if (c.ct) doc->m_header.m_strModel = "TKZ-MWCT";
        // Only the header's count is changed, after the load. That is enough, because the range
        // check and its message take the count from there.
        doc->m_header.m_nTubeCount = c.tubes;
        port.messages.clear();
        const bool renamed = doc->RenameSectionTubes(c.typed);
        EXPECT_EQ(renamed, c.tube1 >= 0);
        if (c.tube1 >= 0) {
            EXPECT_TRUE(port.messages.empty());
            EXPECT_EQ(section(0).m_nTube1, c.tube1);
            EXPECT_EQ(section(0).m_nTube2, c.tube2);
            EXPECT_TRUE(doc->IsModified());
            doc->OnEditUndo();
            EXPECT_EQ(section(0).m_nTube1, 0);
            EXPECT_EQ(section(0).m_nTube2, 1);
        } else {
            EXPECT_EQ(port.messages, std::vector<std::string>{c.message});
            // A refused name must not leave an undo step, or the next undo would appear to do
            // nothing.
            EXPECT_FALSE(doc->m_undo.CanUndo());
        }
        EXPECT_FALSE(port.panels.empty());  // the panel shows the section's name again
    }
}

TEST_F(SectionEdit, SpacingRefusedAtZeroNegativeAndBelowTheHeightDifference) {
    load(smallSpec());
    // The sign only tells which tube is lower, so the limit is the size of the difference: 299 mm
    // is refused and 300 mm accepted although the stored value is -0.3 m.
    section(0).m_fHeightDiff = -0.3f;
    // Text that is no number and a number too small for a double ("1e-400") get the same message
    // as zero. A decimal point or comma gets the whole-number message instead.
    const struct {
        const char* typed;
        std::string_view message;
    } refused[] = {
        {"0", msg::kSpacingNotPositive},
        {"-200", msg::kSpacingNotPositive},
        {"-0", msg::kSpacingNotPositive},
        {"abc", msg::kSpacingNotPositive},
        {"1e-400", msg::kSpacingNotPositive},
        // whole millimetres: a fraction would show as 12 and be saved as 13
        {"12.5", msg::kEnterInteger},
        {"350,5", msg::kEnterInteger},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        port.messages.clear();
        EXPECT_FALSE(doc->SetSectionSpacing(c.typed));
        EXPECT_EQ(port.messages, std::vector<std::string>{std::string(c.message)});
        // The starting 0.2 m is itself below the height difference. A refusal keeps it as it is
        // and does not raise it to the limit.
        EXPECT_FLOAT_EQ(section(0).m_fSpacing, 0.2f);
    }
    port.messages.clear();
    EXPECT_FALSE(doc->SetSectionSpacing("299"));
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kSpacingBelowHeightDiff)});
    EXPECT_FALSE(doc->m_undo.CanUndo());

    EXPECT_TRUE(doc->SetSectionSpacing("300"));  // equal to the height difference
    EXPECT_FLOAT_EQ(section(0).m_fSpacing, 0.3f);
    EXPECT_TRUE(doc->SetSectionSpacing("\uFF14\uFF10\uFF10"));  // "400" typed full-width
    EXPECT_FLOAT_EQ(section(0).m_fSpacing, 0.4f);
}

TEST_F(SectionEdit, SpacingMovesTheAnalysedDistancesAndUndoes) {
    load(smallSpec());
    // The analysed range now starts at index 2, so point 5 must follow the new spacing while point
    // 1 keeps its old distance.
    section(0).m_nFirstPoint = 2;
    const float before = section(0).m_fSpacing;  // 0.2 m
    ASSERT_TRUE(doc->SetSectionSpacing("250"));
    EXPECT_FLOAT_EQ(section(0).m_fSpacing, 0.25f);
    EXPECT_FLOAT_EQ(section(0).m_nodes[5]->m_fDistance, 0.25f);
    EXPECT_FLOAT_EQ(section(0).m_nodes[1]->m_fDistance, before);  // outside the analysed range
    // Velocity depends on the distance, so the stored curve must have been recomputed after the
    // points were changed. A stale curve would still hold the values for 0.2 m.
    EXPECT_NEAR(section(0).m_pSpeedCurve[5], section(0).GetVelocity(section(0).m_nodes[5].get()),
                1e-6);
    EXPECT_TRUE(port.questions.empty());  // cross-hole: no siblings
    doc->OnEditUndo();
    EXPECT_FLOAT_EQ(section(0).m_fSpacing, before);
    EXPECT_FLOAT_EQ(section(0).m_nodes[5]->m_fDistance, before);
}

TEST_F(SectionEdit, CtSpacingKeepsTheHorizontalDistanceOfTheTubePair) {
    loadCt();
    const float straightBefore = section(0).m_fSpacing;
    const float obliqueBefore = section(1).m_fSpacing;

    // From an oblique section: 0.5 m height difference, horizontal 0.8 -> 1.2 m.
    doc->m_nCurSection = 6;
    // The answer is queued before the call because the question is asked while the spacing is
    // being set.
    port.answers.push_back(PortAnswer::Ok);
    const float slant = std::sqrt(1.2f * 1.2f + 0.25f);
    // The slant is sqrt(1.44 + 0.25) = 1.3 m, typed as "1300". It is rounded first because only
    // whole millimetres are accepted.
    ASSERT_TRUE(doc->SetSectionSpacing(std::to_string(std::lround(slant * 1000.0f))));
    EXPECT_EQ(port.questions, std::vector<std::string>{std::string(msg::kAskSiblingSpacing)});
    // Each sibling gets its spacing from the shared horizontal distance and its own height
    // difference: slot 0 has none and becomes 1.2 m, slot 1 becomes 1.3 m like the edited slot 6.
    EXPECT_NEAR(section(0).m_fSpacing, 1.2f, 1e-4);
    EXPECT_NEAR(horizontal(section(1)), 1.2f, 1e-4);
    EXPECT_NEAR(section(1).m_nodes[3]->m_fDistance, section(1).m_fSpacing, 1e-5);
    EXPECT_NEAR(horizontal(section(6)), 1.2f, 1e-4);
    EXPECT_FLOAT_EQ(section(2).m_fSpacing, 0.2f);  // another tube pair

    // One undo puts the whole pair back.
    doc->OnEditUndo();
    EXPECT_FLOAT_EQ(section(0).m_fSpacing, straightBefore);
    EXPECT_FLOAT_EQ(section(1).m_fSpacing, obliqueBefore);
    EXPECT_FLOAT_EQ(section(6).m_fSpacing, obliqueBefore);
    EXPECT_FLOAT_EQ(section(1).m_nodes[3]->m_fDistance, obliqueBefore);

    // Cancel changes the current section alone.
    doc->m_nCurSection = 0;
    port.answers.push_back(PortAnswer::Cancel);
    ASSERT_TRUE(doc->SetSectionSpacing("1000"));
    EXPECT_FLOAT_EQ(section(0).m_fSpacing, 1.0f);
    EXPECT_FLOAT_EQ(section(1).m_fSpacing, obliqueBefore);
}

TEST_F(SectionEdit, CtSiblingShorterThanItsHeightDifferenceIsLeftAlone) {
    loadCt();
    // 0.4² - 0.5² is negative, so this section has no horizontal distance.
    section(1).m_fSpacing = 0.4f;  // below its 0.5 m height difference: damaged
    port.answers.push_back(PortAnswer::Ok);
    ASSERT_TRUE(doc->SetSectionSpacing("1000"));
    EXPECT_FLOAT_EQ(section(1).m_fSpacing, 0.4f);
    // The damaged sibling is skipped without stopping the others: slot 6 still goes to sqrt(1 +
    // 0.25), about 1.118 m.
    EXPECT_NEAR(horizontal(section(6)), 1.0f, 1e-4);
    for (const auto& s : doc->m_pSections)
        for (const auto& n : s->m_nodes) ASSERT_TRUE(std::isfinite(n->m_fDistance));
}

TEST_F(SectionEdit, SectionChoiceOffers) {
    loadCt();
    // On a CT pile a section that is not shown stays in the list and is only disabled, so the
    // positions in the list do not shift.
    for (int slot : {3, 17}) section(slot).m_bShown = false;
    const auto ct = SectionChoices(*doc);
    for (int k = 0; k < kSectionCount; ++k) {
        EXPECT_TRUE(ct[k].visible);
        EXPECT_EQ(ct[k].enabled, k != 3 && k != 17) << k;
        EXPECT_EQ(ct[k].caption, sectionAliasOf(k));
    }

    // Cross-hole piles: every slot up to the highest shown, named by its tubes;
    // a five-tube pile reaches 4-5 (slot 9).
    for (int tubes : {4, 5}) {
        SCOPED_TRACE(tubes);
        SetUp();
        testpile::PileSpec spec = smallSpec();
        spec.tubeCount = tubes;
        load(spec);
        const auto offer = SectionChoices(*doc);
        // n tubes have n(n - 1) / 2 pairs: 6 for four tubes, ending with 3-4 in slot 5, and 10 for
        // five, ending with 4-5 in slot 9.
        const int pairs = tubes * (tubes - 1) / 2;
        for (int k = 0; k < kSectionCount; ++k) EXPECT_EQ(offer[k].visible, k < pairs) << k;
        EXPECT_EQ(offer[0].caption, "1-2");
        EXPECT_EQ(offer[pairs - 1].caption,
                  std::to_string(tubes - 1) + "-" + std::to_string(tubes));
    }
    // The five-tube pile is still loaded here; without a current section not even its first slot
    // is offered.
    doc->m_nCurSection = -1;
    EXPECT_FALSE(SectionChoices(*doc)[0].visible);
}

TEST_F(SectionEdit, ChosenSectionBecomesCurrentAndTheViewsFollow) {
    load(smallSpec());
    // The zoom in use belongs to the current section. On a change the 7 must be stored for section
    // 0 before the 3 kept for section 2 is taken over; in the reverse order section 0 would get
    // the 3.
    doc->m_nSpanZoom = 7;
    doc->m_nSectionSpanZoom[2] = 3;
    doc->m_bTrainDirty = 0;
    doc->ChooseSection(2);
    EXPECT_EQ(doc->m_nCurSection, 2);
    EXPECT_EQ(doc->m_nSectionSpanZoom[0], 7);
    EXPECT_EQ(doc->m_nSpanZoom, 3);
    EXPECT_EQ(doc->m_bTrainDirty, 1);
    EXPECT_EQ(port.panels.back().sectionText, "2-3");
    // One choice causes one refresh, however many values change with it.
    EXPECT_EQ(port.refreshCount, 1);
    EXPECT_EQ(port.viewCalls.back(), "redrawView:WaveTrain");
}

}  // namespace
