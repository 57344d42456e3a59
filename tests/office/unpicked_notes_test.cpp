// A section with points whose first arrival is not picked is said to have
// them in every report table that lists the pile, in its defect or remark
// text, named as the table names its sections; the text is the one the
// pages show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "analysis/algorithm.h"
#include "analysis/judgeable_section.h"
#include "office/guizhou_table.h"
#include "office/interim_report.h"
#include "office/multi_pile_guizhou.h"
#include "office/multi_pile_hengwan.h"
#include "office/piles_report.h"
#include "office/preliminary_table.h"
#include "office/report_piles.h"
#include "office/result_table_1.h"
#include "office/result_table_3.h"
#include "office/result_table_4.h"
#include "office/section_text.h"
#include "office/shenzhen_table.h"
#include "office/single_pile_report.h"
#include "office/summary_table.h"
#include "platform/docx_package.h"

namespace {

// Section 2-3 of the defective pile "A#12" with all but three of its
// points unpicked (77 of 80 on a pile of that many).
class UnpickedNotes : public testing::Test {
protected:
    void SetUp() override {
        piles = reportpiles::makeThreePiles();
        CSamList& section = *piles[0].sections()[2];
        for (size_t i = 3; i < section.m_nodes.size(); ++i) section.m_nodes[i]->m_nArrival = 0;
        unpicked = section.CountUnpickedPoints();
        ASSERT_GT(unpicked, 20);
        for (int i = 0; i < kSectionCount; ++i) sections[i] = piles[0].sections()[i];
    }

    std::string Note(std::string_view name) const { return UnpickedPointsNote(name, unpicked); }

    std::vector<reportpiles::ReportPile> piles;
    office::SectionArray sections{};
    int unpicked = 0;
};

}  // namespace

TEST_F(UnpickedNotes, TheNoteIsThePagesNoteNamedAsTheTableNamesSections) {
    const PileHeaderRecord& header = piles[0].header();
    const CSamList& section = *sections[2];
    EXPECT_EQ(Note("2-3"),
              UnpickedPointsNote(section, SectionVerdict{Judgeability::Judgeable, unpicked, 0, ""}));
    EXPECT_EQ(office::unpickedNotes(header, sections, 2), std::vector{Note("B-C")});
    // After the defect texts, whatever the defect-column option.
    for (const bool defectColumn : {true, false}) {
        const std::vector<std::string> paragraphs =
            office::defectParagraphs(header, sections, 1, defectColumn);
        ASSERT_FALSE(paragraphs.empty());
        EXPECT_EQ(paragraphs.back(), Note("2-3"));
    }
    const std::string conclusion = office::MakeConclusion(header, piles[0].sections());
    EXPECT_TRUE(conclusion.ends_with(Note("2-3"))) << conclusion;
    // A pile whose points are all picked keeps its texts as they were.
    office::SectionArray other{};
    for (int i = 0; i < kSectionCount; ++i) other[i] = piles[1].sections()[i];
    EXPECT_EQ(office::defectParagraphs(piles[1].header(), other, 1, true),
              std::vector<std::string>{"桩身完整"});
    EXPECT_EQ(office::MakeConclusion(piles[1].header(), piles[1].sections()), "桩身完整");
}

TEST_F(UnpickedNotes, EveryWordTableOfThePileSaysSo) {
    const PileHeaderRecord& h = piles[0].header();
    std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(3);
    using Writer = std::function<void(office::WordReport&)>;
    const std::pair<const char*, Writer> writers[] = {
        {"result 1",
         [&](office::WordReport& r) {
             office::writeResultHeader1(r);
             office::writeResultRows1(r, h, 1, h.m_strPileNo, 1200, 6, "II", sections);
         }},
        {"result 3",
         [&](office::WordReport& r) {
             office::writeResultHeader3(r, h.m_strSite);
             office::writeResultRows3(r, h, 1, h.m_strPileNo, 1200, 6, "II", sections);
         }},
        {"result 4",
         [&](office::WordReport& r) {
             office::writeResultHeader4(r);
             office::writeResultRows4(r, h, 1, h.m_strPileNo, 1200, 6, "II", sections);
         }},
        {"shenzhen",
         [&](office::WordReport& r) {
             office::writeShenzhenHeader(r, h.m_strSite);
             office::writeShenzhenRows(r, h, 1, h.m_strPileNo, 1200, 6, 6, "II", sections);
         }},
        {"guizhou",
         [&](office::WordReport& r) {
             office::writeGuizhouHeader(r, h.m_strSite);
             office::writeGuizhouRow(r, h, 1, h.m_strPileNo, 1200, 6, "2017-10-10", "C30", "II",
                                     sections);
         }},
        {"preliminary",
         [&](office::WordReport& r) {
             office::writePreliminaryHeader(r, h, office::PreliminaryPosition::Flow);
             office::writePreliminaryRows(r, h, 1, h.m_strPileNo, 1200, 6, "II", sections);
         }},
        {"interim",
         [&](office::WordReport& r) {
             office::writeInterimReportHeader(r, h);
             office::writeInterimReportRows(r, h, h.m_strPileNo, 1200, "II", sections);
         }},
        {"summary",
         [&](office::WordReport& r) {
             office::writeSummaryHeader(r, h);
             office::writeSummaryRow(r, 1, h, piles[0].sections(), *standard);
         }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        office::WordReport report;
        write(report);
        const std::string xml = docx::documentXml(report.document);
        EXPECT_NE(xml.find(Note("2-3")), std::string::npos);
    }
}

// The multi-pile forms 贵州 and 衡湾 say so in their conclusion and remark
// cells whatever the pile's class and defects: a class Ⅰ pile, a sound pile
// whose remark is the fixed praise, a defective one.
TEST_F(UnpickedNotes, MultiPileConclusionsAndRemarksOfEveryPile) {
    CSamList& sound = *piles[1].sections()[2];
    for (size_t i = 3; i < sound.m_nodes.size(); ++i) sound.m_nodes[i]->m_nArrival = 0;
    ASSERT_EQ(sound.CountUnpickedPoints(), unpicked);
    for (const size_t pile : {0u, 1u}) {
        for (const char* integrity : {"Ⅰ", "Ⅲ"}) {
            SCOPED_TRACE(std::to_string(pile) + integrity);
            PileHeaderRecord h = piles[pile].header();
            h.m_strIntegrity = integrity;
            const office::SectionSet set = piles[pile].sections();
            for (const std::string& cell :
                 {office::GuizhouConclusionRow(h, set)[4], office::GuizhouResultRow(h, set)[7],
                  office::HengwanPileRow(h, set, 0).pile[5]})
                EXPECT_TRUE(cell.ends_with(Note("2-3"))) << cell;
        }
    }
}

// Each of the four single-pile forms writes the note into its remarks row.
TEST_F(UnpickedNotes, SinglePileReportsSaySoInTheirRemarks) {
    std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(3);
    for (int variant = 0; variant < office::kSinglePileVariants; ++variant) {
        SCOPED_TRACE(variant);
        office::WordReport report;
        office::writeSinglePileReport(report, piles[0].header(), nullptr, piles[0].sections(),
                                      variant, *standard);
        const std::string xml = docx::documentXml(report.document);
        EXPECT_NE(xml.find(Note("2-3")), std::string::npos);
    }
}
