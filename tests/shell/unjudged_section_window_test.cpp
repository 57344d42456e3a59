// The window of a pile opened from a keyword text whose section 2-3 keeps
// only its first row and whose section 1-2 has every other arrival
// unpicked: the section panel (wave-train and data-table modes) and the
// statistics popup show 2-3 with no value, "无法判定" and why, and say how
// many points of 1-2 have no pick; the unpicked points show no velocity.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "document/veltor_doc.h"
#include "drawing/bmp_out.h"
#include "drawing/qt_text.h"
#include "platform/numbers.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/main_window.h"
#include "shell/point_table_set.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"
#include "views/chart_view.h"
#include "views/point_table_model.h"
#include "views/point_table_readouts.h"
#include "views/section_form.h"

namespace {

// The single row left in 2-3 is also its shallowest, which the statistics leave out, so no point
// takes part and the minimum of two is missed.
constexpr const char* kOnePointReason =
    "剖面2-3参与统计的测点（有声速的测点，最浅的一个除外）不足两个，无法计算声速临界值，"
    "无法判定桩身完整性类别。";
// The 20 must agree with the loop in SetUp that clears every second arrival, and with the count in
// PointTableRows.
constexpr const char* kUnpickedNote =
    "剖面1-2有20个测点的首波声时未判读，没有声速，不参与统计，不评定类别。";

class UnjudgedSectionWindow : public testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<CVeltorDoc>();
        frame = BuildMainWindow(*doc);
        frame->resize(1400, 900);
        frame->show();
        frame->activateWindow();
        // A fatal failure here or at OpenFile ends SetUp, and gtest then skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

        testpile::PileSpec spec;
        spec.pileLength = 8.0f;
        spec.samples = 512;
        spec.velocityScatter = 0.03f;
        auto pile = testpile::BuildPile(spec);
        pile->sections[2].m_nodes.resize(1);
        // The point range has to shrink with the nodes: index 0 is the only one left, so first and
        // last both become 0.
        pile->sections[2].m_nFirstPoint = pile->sections[2].m_nLastPoint = 0;
        // Clears indices 1, 3, 5 and so on. Index 0 keeps its arrival, and the picked points left
        // between the cleared ones still give 1-2 its statistics.
        for (size_t i = 1; i < pile->sections[0].m_nodes.size(); i += 2)
            pile->sections[0].m_nodes[i]->m_nArrival = 0;
        const std::filesystem::path path = testpile::FreshFolder("unjudged") / "U.CHT";
        // The edits go through a written file and OpenFile, so the window shows what loading
        // yields, not the objects built here.
        testpile::WriteKeywordPile(*pile, path);
        ASSERT_TRUE(frame->OpenFile(path.string()));
        Settle();
    }
    void TearDown() override {
        // The frame was built on *doc, so it is destroyed before the document.
        frame.reset();
        doc.reset();
    }
    void Settle() {
        frame->UpdateCommandStates();
        QApplication::processEvents();
    }
    // Writes the selection straight into the document, so the frame must be refreshed before its
    // fields are read. Point 1 is an odd index, hence unpicked in section 0.
    void Show(int section) {
        doc->m_nCurSection = section;
        doc->m_nCurPoint = 1;
        frame->RefreshFromDocument();
        Settle();
    }
    std::string Field(PanelField field) const { return toUtf8(frame->SectionForm()->Field(field)); }
    std::string Note() const { return toUtf8(frame->SectionForm()->VerdictNote()); }

    std::unique_ptr<CVeltorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(UnjudgedSectionWindow, SectionPanelInBothModes) {
    // The wave-train pass has to come first: the loop switches the window to the table and never
    // back.
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table ? "data table" : "wave train");
        if (table) frame->OnViewDataTable();
        Show(2);
        EXPECT_EQ(Field(PanelField::SpeedCritical), "无法判定");
        EXPECT_EQ(Field(PanelField::AmpCritical), "无法判定");
        for (const PanelField field : {PanelField::SpeedMean, PanelField::SpeedStdDev,
                                       PanelField::AmpMean, PanelField::AmpStdDev})
            EXPECT_EQ(Field(field), "");
        EXPECT_EQ(Note(), kOnePointReason);
        // The text alone could sit in a hidden label; isVisibleTo checks the label relative to the
        // form.
        EXPECT_TRUE(frame->SectionForm()
                        ->findChild<QWidget*>("verdictNote")
                        ->isVisibleTo(frame->SectionForm()));

        Show(0);  // point 1 is unpicked
        EXPECT_NE(Field(PanelField::SpeedCritical).find("km/s"), std::string::npos);
        EXPECT_EQ(Field(PanelField::Velocity), "");
        EXPECT_EQ(Note(), kUnpickedNote);

        // SetUp leaves this section unaltered, so the empty note also shows that the text of 1-2
        // was cleared on the change.
        Show(1);
        EXPECT_EQ(Note(), "");
    }
}

// The point table's rows: an unpicked point shows no velocity and no class.
TEST_F(UnjudgedSectionWindow, PointTableRows) {
    const CSamList& section = *doc->m_pSections[0];
    const int top = section.m_nLastPoint;
    int unpicked = 0;
    for (int point = section.m_nFirstPoint; point <= top; ++point) {
        if (!section.NodeAt(point)->HasWave()) continue;
        const bool picked = section.NodeAt(point)->m_nArrival > 0;
        unpicked += picked ? 0 : 1;
        // Comparing emptiness with !picked tests both ways: unpicked cells must be blank and
        // picked ones filled.
        for (const int column : {pointtable::kVelocity, pointtable::kClass})
            EXPECT_EQ(pointtable::CellText(section, point, column, top).empty(), !picked) << point;
    }
    // Keeps the loop from passing without having met an unpicked point.
    EXPECT_EQ(unpicked, 20);
}

// Texts are indexed by section, then row; row 2 carries the verdict and row 0 of the speeds the
// mean. The size is asserted first because a missing row would make [2][2] read out of range.
TEST_F(UnjudgedSectionWindow, StatisticsPopupColumns) {
    const StatColumnTexts speeds = CBMPOut::FormatSpeedStats(*doc);
    const StatColumnTexts amps = CBMPOut::FormatAmpStats(*doc);
    ASSERT_EQ(speeds[2].size(), 3u);
    for (const StatColumnTexts* texts : {&speeds, &amps}) {
        EXPECT_EQ((*texts)[2][2], "无法判定");
        EXPECT_EQ((*texts)[0][2], "");
        EXPECT_NE((*texts)[2][0], "无法判定");
    }
    // 1-2's mean is that of its picked points: near the concrete's 4.2 km/s.
    EXPECT_NEAR(platform::leadingDouble(speeds[0][0]), 4.2f, 0.15f);
}
