// Section names and defect descriptions shared by the report tables.
#include "office/section_text.h"

#include <gtest/gtest.h>

namespace {

using office::SectionArray;

// A pile held entirely in memory, enough for the text functions without loading a document.
// Sections start out not included; include() switches one on and gives it tubes, and pointers()
// hands all slots over in order.
struct Pile {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;
    // The pointers lead into this object's own array, so they are valid only while this Pile
    // exists.
    SectionArray pointers() const {
        SectionArray out{};
        for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
        return out;
    }
    void include(int index, int tube1, int tube2) {
        sections[index].m_bShown = true;
        sections[index].m_nTube1 = tube1;
        sections[index].m_nTube2 = tube2;
    }
};

TEST(SectionText, NamesFollowTheFamilyAndTubeSymbols) {
    Pile pile;
    // Slot 3 rather than 0 shows that the alias is looked up by the section's slot.
    pile.include(3, 0, 1);
    pile.header.m_strSecAlias[0][3] = "1-2P";
    const CSamList& s = pile.sections[3];
    // Style 0 gives digits just as style 1 does. The CT family takes its stored alias instead of
    // building a name from the tubes, and an unknown family gives an empty name.
    const struct {
        const char* family;
        int style;
        const char* name;
    } cases[] = {{"TKZ-MW", 1, "1-2"}, {"TKZ-MW", 2, "A-B"},    {"TKZ-MW", 3, "a-b"},
                 {"TKZ-MW", 0, "1-2"}, {"TKZ-MWCT", 1, "1-2P"}, {"OTHER", 1, ""}};
    for (const auto& c : cases) {
        pile.header.m_strModel = c.family;
        EXPECT_EQ(office::sectionName(pile.header, s, 3, c.style), c.name) << c.family << c.style;
    }
}

// Only the styled name takes a CT pile's name set of the tube symbols.
TEST(SectionText, StyledNamesTakeTheCtNameSetOfTheStyle) {
    Pile pile;
    pile.include(3, 0, 1);
    pile.header.m_strSecAlias[0][3] = "1-2P";
    pile.header.m_strSecAlias[1][3] = "A-BP";
    pile.header.m_strSecAlias[2][3] = "a-bP";
    const CSamList& s = pile.sections[3];
    // Styles count from 1 and alias sets from 0, so style 2 reads set 1, "A-BP". Styles 0 and 4
    // lie outside 1 to 3 and fall back to set 0.
    const struct {
        const char* family;
        int style;
        const char* name;
    } cases[] = {{"TKZ-MWCT", 1, "1-2P"}, {"TKZ-MWCT", 2, "A-BP"}, {"TKZ-MWCT", 3, "a-bP"},
                 {"TKZ-MWCT", 0, "1-2P"}, {"TKZ-MWCT", 4, "1-2P"}, {"TKZ-MW", 2, "A-B"},
                 {"OTHER", 2, ""}};
    for (const auto& c : cases) {
        pile.header.m_strModel = c.family;
        EXPECT_EQ(office::styledSectionName(pile.header, s, 3, c.style), c.name)
            << c.family << c.style;
    }
    pile.header.m_strModel = "TKZ-MWCT";
    // The plain name stays on set 0 for a CT pile even with style 2.
    EXPECT_EQ(office::sectionName(pile.header, s, 3, 2), "1-2P");
}

TEST(SectionText, DefectTextJoinsTheUsedSlots) {
    CSamList section;
    // Without a used slot the result is an empty optional, so a caller can tell "no defect" from a
    // text.
    EXPECT_FALSE(office::sectionDefectText("1-2", section));
    // A defect's start in slot i pairs with its end in slot i + 5: here 0 with 5, below 2 with 7.
    // The unused slot 1 between them is skipped.
    section.m_fDefect[0] = 3.0f, section.m_fDefect[5] = 3.5f;
    EXPECT_EQ(*office::sectionDefectText("1-2", section), "1-2面距桩顶3.00米～3.50米处有缺陷;");
    section.m_fDefect[2] = 5.1f, section.m_fDefect[7] = 5.4f;
    EXPECT_EQ(*office::sectionDefectText("", section),
              "面距桩顶3.00米～3.50米，5.10米～5.40米处有缺陷;");
}

TEST(SectionText, PileDescriptionHasAParagraphPerDefectiveIncludedSection) {
    Pile pile;
    pile.header.m_strModel = "TKZ-MW";
    pile.include(0, 0, 1);
    pile.include(1, 0, 2);
    pile.include(2, 1, 2);
    // Three included sections without a defect give one paragraph for the whole pile, not one
    // each.
    EXPECT_EQ(office::defectParagraphs(pile.header, pile.pointers(), 1, true),
              std::vector<std::string>{"桩身完整"});
    pile.sections[2].m_fDefect[0] = 1.0f, pile.sections[2].m_fDefect[5] = 1.2f;
    // Paragraphs follow slot order, so section 0 comes first although its defect was set second.
    // Slots 4 and 9 are the last pair.
    pile.sections[0].m_fDefect[4] = 8.0f, pile.sections[0].m_fDefect[9] = 8.5f;
    pile.sections[5].m_fDefect[0] = 2.0f;  // not included: not described
    const std::vector<std::string> both{"1-2面距桩顶8.00米～8.50米处有缺陷;",
                                        "2-3面距桩顶1.00米～1.20米处有缺陷;"};
    EXPECT_EQ(office::defectParagraphs(pile.header, pile.pointers(), 1, true), both);
    // Without the defect column the paragraphs stay, empty, and never "桩身完整".
    EXPECT_EQ(office::defectParagraphs(pile.header, pile.pointers(), 1, false),
              (std::vector<std::string>{"", ""}));
}

TEST(SectionText, MeanGradeIsTheIntegerMeanOfTheIncludedSections) {
    const struct {
        std::vector<int> grades;
        const char* letter;
    } cases[] = {{{}, "A"}, {{0, 1, 1}, "A"}, {{1, 1, 2}, "B"}, {{2, 3}, "C"}};
    // The division drops the remainder: 0, 1, 1 gives 2 / 3 = 0, "A"; 1, 1, 2 gives 4 / 3 = 1,
    // "B"; 2, 3 gives 5 / 2 = 2, "C". With no included section the answer is "A", with no division
    // by zero.
    for (const auto& c : cases) {
        Pile pile;
        for (size_t i = 0; i < c.grades.size(); ++i) {
            pile.include(static_cast<int>(i), 0, 1);
            pile.sections[i].m_nLevel = c.grades[i];
        }
        pile.sections[9].m_nLevel = 5;  // not included: not counted
        EXPECT_EQ(office::meanGradeLetter(pile.pointers()), c.letter) << c.grades.size();
    }
}

TEST(SectionText, PileNumbersAndClasses) {
    EXPECT_EQ(office::withoutFirstHash("A#12"), "A12");
    // Only one hash goes, wherever it stands, so a second one survives.
    EXPECT_EQ(office::withoutFirstHash("12##"), "12#");
    EXPECT_EQ(office::withoutFirstHash("12"), "12");
    EXPECT_EQ(office::upperAscii("iii"), "III");
    // Bytes outside ASCII must pass unchanged, or the UTF-8 characters would break.
    EXPECT_EQ(office::upperAscii("Ⅱ类"), "Ⅱ类");
}

}  // namespace
