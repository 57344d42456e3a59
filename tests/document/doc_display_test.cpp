// The document's section and display commands: section switch, zoom, the
// section panel's data, the analysis copies and their merge back, output
// flags, the print-content check and the toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/algorithm.h"
#include "doc_edit_fixture.h"
#include "platform/messages.h"

namespace {

// Adds nothing to the base fixture, but gives the display tests a suite name of their own. The
// tests mostly drive a command and then compare the port's recorded calls as one ordered list, so
// a missing, extra or reordered redraw fails.
class DocDisplay : public DocFixture {};

using Calls = std::vector<std::string>;

}  // namespace

// --- section switch ---

TEST_F(DocDisplay, SectionSwitchGoesToTheNextShownSectionAndWrapsAround) {
    load(smallSpec());  // sections 0, 1, 2 shown
    // A copy in slot 17 gives a section with data far from the others, so the search has to cross
    // the empty slots 3 to 16.
    section(17) = section(2);
    section(17).m_bShown = true;
    section(1).m_bShown = false;
    doc->m_nSpanZoom = 7;

    // Each row starts where the last one ended: 0 skips the hidden 1, 2 jumps the gap to 17, and
    // 17 wraps to 0. The order of the rows therefore matters.
    const struct { int from, to; } steps[] = {{0, 2}, {2, 17}, {17, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + " -> " + std::to_string(s.to));
        ASSERT_EQ(doc->m_nCurSection, s.from);
        // The zoom stored for the target and the zoom now in use get different values, so saving
        // and restoring can be told apart. For 2 -> 17, slot 2 must end up holding 5 and the
        // current zoom must become 27.
        doc->m_nSectionSpanZoom[s.to] = 10 + s.to;
        doc->m_nSpanZoom = 3 + s.from;
        port.viewCalls.clear();
        doc->OnSwitchSection();
        EXPECT_EQ(doc->m_nCurSection, s.to);
        EXPECT_EQ(doc->m_nSectionSpanZoom[s.from], 3 + s.from);
        EXPECT_EQ(doc->m_nSpanZoom, 10 + s.to);
        EXPECT_EQ(port.viewCalls,
                  (Calls{"clearTubeSlopeSelection", "requestFullRedraw", "redrawView:WaveTrain"}));
    }
    // These two recordings are not cleared inside the loop, so three switches must have added
    // exactly one panel and one refresh each.
    EXPECT_EQ(port.panels.size(), 3u);
    EXPECT_EQ(port.refreshCount, 3);
}

// With no other section to go to, the redraw still happens, but the tube slope selection stays and
// no panel is sent.
TEST_F(DocDisplay, SectionSwitchWithOneShownSectionKeepsItAndStillRedraws) {
    load(smallSpec());
    section(1).m_bShown = section(2).m_bShown = false;
    doc->m_bTrainDirty = 0;
    doc->OnSwitchSection();
    EXPECT_EQ(doc->m_nCurSection, 0);
    EXPECT_EQ(port.viewCalls, (Calls{"requestFullRedraw", "redrawView:WaveTrain"}));
    EXPECT_EQ(doc->m_bTrainDirty, 1);
    EXPECT_TRUE(port.panels.empty());

    port.viewKindValue = 1;  // data-table set: nothing to draw
    port.viewCalls.clear();
    doc->OnSwitchSection();
    EXPECT_TRUE(port.viewCalls.empty());

    // The view kind goes back to 0 first, so that the missing section, and not the data-table set,
    // is what keeps the command quiet.
    doc->m_nCurSection = -1;  // no file
    port.viewKindValue = 0;
    doc->OnSwitchSection();
    EXPECT_TRUE(port.viewCalls.empty());
}

// --- zoom ---

TEST_F(DocDisplay, ZoomInDoublesUpTo80ThenRefusesAndZoomOutHalvesBack) {
    // The rows build on each other, starting from the document's initial scale of 10 at level 1.
    // The scroll position follows the scale so the same depth stays in view: 30 at scale 10
    // becomes 60 at 20 and 240 at 80. A step from 40 is still allowed because 40 is not above 50,
    // which is how 80 is reached.
    load(smallSpec());
    doc->m_nTrainScroll = 30;
    const struct {
        bool in;
        float scale;
        int level, scroll;
    } steps[] = {
        {true, 20, 2, 60},   {true, 40, 3, 120},
        {true, 80, 4, 240},  {true, 80, 4, 240},  // 80 > 50: refused
        {false, 40, 3, 120}, {false, 20, 2, 60},
        {false, 10, 1, 30},  {false, 10, 1, 30},  // level 1: refused
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.in ? "in to " : "out to ") + std::to_string(s.scale));
        port.viewCalls.clear();
        s.in ? doc->OnZoomInArea() : doc->OnZoomOutArea();
        EXPECT_EQ(doc->m_fDepthScale, s.scale);
        EXPECT_EQ(doc->m_nZoomLevel, s.level);
        EXPECT_EQ(doc->m_nTrainScroll, s.scroll);
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(port.viewCalls.empty());
        EXPECT_EQ(port.viewCalls.front(), "requestFullRedraw");  // refused or not
    }
}

TEST_F(DocDisplay, ZoomRedrawsTheTrainRulersCurvesAndMagnifier) {
    load(smallSpec());
    doc->m_bRedrawData = 0;
    doc->OnZoomInArea();
    EXPECT_EQ(doc->m_bRedrawData, 1);
    // The first full redraw is the one a refused zoom asks for too; a zoom that goes through adds
    // the second one and the calls after it.
    EXPECT_EQ(port.viewCalls,
              (Calls{"requestFullRedraw", "requestFullRedraw", "redrawView:WaveTrain",
                     "redrawView:Rulers", "redrawView:Curves", "updateMagnifierPages"}));

    port.viewKindValue = 1;  // only the wave-train set zooms
    port.viewCalls.clear();
    doc->OnZoomInArea();
    doc->OnZoomOutArea();
    EXPECT_EQ(port.viewCalls, (Calls{"requestFullRedraw", "requestFullRedraw"}));
    // Still the 20 of the first zoom: neither command changed the scale in the other view set.
    EXPECT_EQ(doc->m_fDepthScale, 20.0f);
}

TEST_F(DocDisplay, ZoomOutMovesTheCurveViewToTheEndOfTheShorterTrain) {
    load(smallSpec());  // 2.2 m at 0.2 m: 12 rows
    doc->m_fDepthScale = 40.0f;
    doc->m_nZoomLevel = 3;
    // This is the 200 added in the scroll limit, which is rows * new scale - client height +
    // highlight span.
    doc->m_nHighlightSpan = 200;
    // The offset is set once the scroll position reaches the limit, taken as at least 0. The first
    // two rows sit on either side of 340, and the third has 12 * 20 - 900 + 200 = -460, so the
    // limit becomes 0 and a position of 0 meets it.
    const struct {
        int scrollY, clientHeight;
        float fitted;
        const char* offset;  // none: the offset stays
    } cases[] = {
        {340, 100, 0.0f, "setCurveViewOffset:340"},  // 12 rows * 20 - 100 + 200
        {339, 100, 0.0f, nullptr},
        {0, 900, 0.0f, "setCurveViewOffset:0"},  // limit -460, not below 0
        {340, 100, 39.5f, "setCurveViewOffset:340"},
        {340, 100, 40.0f, nullptr},  // fitted scale not below trunc(40): refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scrollY) + " / " + std::to_string(c.clientHeight));
        // A zoom that went through leaves 20 and a lower level, so both are set again to let every
        // row start from 40.
        doc->m_fDepthScale = 40.0f;
        doc->m_nZoomLevel = 3;
        port.trainGeometry = {c.fitted, c.scrollY, c.clientHeight};
        port.viewCalls.clear();
        doc->OnZoomOutArea();
        const bool refused = c.fitted >= 40.0f;
        EXPECT_EQ(doc->m_fDepthScale, refused ? 40.0f : 20.0f);
        // Matching by prefix catches an offset call with any value, so rows that expect none fail
        // on a wrong offset as well.
        bool found = false;
        for (const auto& call : port.viewCalls)
            found = found || call.rfind("setCurveViewOffset", 0) == 0;
        EXPECT_EQ(found, c.offset != nullptr);
        if (c.offset) {
            // The offset comes straight after the opening full redraw, before the views are drawn
            // again.
            EXPECT_EQ(port.viewCalls[1], c.offset);
        }
    }
}

// --- section panel ---

TEST_F(DocDisplay, PanelOfACrossHolePile) {
    load(smallSpec());
    EXPECT_EQ(section(1).m_nTube1, 0);
    ASSERT_EQ(section(1).m_nTube2, 2);
    doc->m_nCurSection = 1;
    // Points 1 and 9 lie at 2.0 m and 0.4 m, since point 0 is the deepest at 2.2 m and each step
    // is 0.2 m. The panel's test depth is the distance between these two, not the pile length.
    section(1).m_nFirstPoint = 1;
    section(1).m_nLastPoint = 9;

    // Text is kept only if it is a number within the pile length of 2.2 m in either direction.
    // -2.2 lies on the limit and stays, while -2.5, 5 and an empty text are shown as 0.0.
    const struct {
        std::string typed, shown;
    } corrections[] = {
        {"5", "0.0"}, {"", "0.0"}, {"-2.5", "0.0"}, {"1.5", "1.5"}, {"-2.2", "-2.2"}};
    for (const auto& c : corrections) {
        SCOPED_TRACE("depth correction \"" + c.typed + "\"");
        doc->m_strDepthCorr = c.typed;
        ASSERT_TRUE(doc->UpdateSectionPanel());
        const SectionPanelData& panel = port.panels.back();
        EXPECT_EQ(panel.depthCorrectionText, c.shown);
        EXPECT_EQ(panel.sectionText, "1-3");
        EXPECT_EQ(panel.sectionTextLimit, 3);
        EXPECT_EQ(panel.highlightFlag, 1);
        EXPECT_EQ(panel.ctSlot, -1);
        EXPECT_EQ(panel.spacingText, "200");
        EXPECT_EQ(panel.pileNoText, "SYN-1");
        EXPECT_EQ(panel.testDepthText, "1.60");  // 2.0 m - 0.4 m
        EXPECT_EQ(panel.measureMode, -1);        // receivers at the transmitters' depth
        EXPECT_EQ(panel.tubeCount, 3);
    }
    // Tube indices count from 0 while the panel text counts from 1, so tubes 0 and 2 read "1-3".
    EXPECT_EQ(doc->m_nCurTube1, 0);
    EXPECT_EQ(doc->m_nCurTube2, 2);
}

TEST_F(DocDisplay, PanelMeasuringGeometryAndCtLayout) {
    load(smallSpec());
    // With this model the section text comes from the header's alias, the text limit grows from 3
    // to 4, a CT slot is given and the highlight flag is -1.
    doc->m_header.m_strModel = "TKZ-MWCT";
    doc->m_header.m_strSecAlias[0][0] = "1-2P";
    ASSERT_TRUE(doc->UpdateSectionPanel());
    EXPECT_EQ(port.panels.back().sectionText, "1-2P");
    EXPECT_EQ(port.panels.back().sectionTextLimit, 4);
    EXPECT_EQ(port.panels.back().ctSlot, 0);
    EXPECT_EQ(port.panels.back().highlightFlag, -1);

    doc->m_header.m_strModel = "tkz-mw";  // compared exactly
    // A section in mode 0 has its mode worked out from the receiver depth against the transmitter
    // depth: deeper gives 0, shallower 1, equal -1. A mode already set, such as -2, is passed on
    // whatever the offset.
    const struct {
        float receiverOffset;
        int measureMode;
        std::optional<int> shown;
    } cases[] = {{0.5f, 0, 0}, {-0.5f, 0, 1}, {0.0f, 0, -1}, {0.5f, -2, -2}};
    for (const auto& c : cases) {
        for (auto& n : section(0).m_nodes) n->m_fDestDepth = n->m_fSourDepth + c.receiverOffset;
        section(0).m_nMeasureMode = c.measureMode;
        ASSERT_TRUE(doc->UpdateSectionPanel());
        EXPECT_EQ(port.panels.back().measureMode, c.shown);
        EXPECT_EQ(port.panels.back().sectionText, "");
    }
    for (auto& n : section(0).m_nodes) n->Clear();
    // The last row left -2 here, which would be shown as it is; 0 makes the panel look at the
    // points, and none of them has a wave now.
    section(0).m_nMeasureMode = 0;
    ASSERT_TRUE(doc->UpdateSectionPanel());
    EXPECT_EQ(port.panels.back().measureMode, std::nullopt);  // no wave: left as it is

    doc->m_nCurSection = -1;
    EXPECT_FALSE(doc->UpdateSectionPanel());
}

// --- analysis copies ---

TEST_F(DocDisplay, RebuildingTheCopiesGradesBothSetsAndRemembersThePosition) {
    load(smallSpec());
    // Position values other than the 0 set by loading, so that the remembered ones cannot match by
    // chance.
    doc->m_nCurPoint = 4;
    doc->m_nCurSection = 2;
    doc->m_nFileClass = 0;
    doc->RebuildAnalysisSections();
    EXPECT_EQ(doc->m_nOutCurPoint, 4);
    EXPECT_EQ(doc->m_nOutCurSection, 2);
    EXPECT_EQ(doc->m_outHeader, doc->m_header);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("section " + std::to_string(i));
        const CSamList& copy = *doc->m_pOutSections[i];
        ASSERT_EQ(copy.GetCount(), section(i).GetCount());
        // The loop below indexes the class curve by point, so an empty curve has to end the test
        // here.
        ASSERT_FALSE(copy.m_pClassCurve.empty());
        EXPECT_FALSE(section(i).m_pClassCurve.empty());
        for (int p = 0; p < copy.GetCount(); ++p) {
            EXPECT_GE(copy.m_pClassCurve[p], 1.0f);  // every point has a wave
            // The copies share the sample buffers with the working sections instead of holding a
            // second set of samples.
            EXPECT_TRUE(copy.m_nodes[p]->m_pWave.sharesWith(section(i).m_nodes[p]->m_pWave));
        }
    }
    EXPECT_TRUE(doc->m_pOutSections[3]->m_pClassCurve.empty());  // not shown
}

// The output pages edit the working header and sections; leaving keeps all
// of it in the same section objects (the undo history points into them).
// Only the travel-time ranges and the shown flags go back to those of
// entering.
TEST_F(DocDisplay, MergingBackKeepsTheEditsMadeInAnalysisOutput) {
    load(smallSpec());
    doc->m_nFileClass = 0;
    doc->m_nCurPoint = 3;
    doc->RebuildAnalysisSections();
    // Only the address is kept, to check after the merge that slot 1 still holds the same object.
    const CSamList* edited = doc->m_pSections[1].get();
    const CurveRangeEntry enteredTime = doc->m_header.m_timeRange[1];

    section(1).m_fSpeedCritical = 3.75f;
    section(1).m_fAmpCritical = 88.0f;
    section(1).m_fDefect[0] = 1.2f;
    section(1).m_fDefect[5] = 1.6f;
    section(2).m_bShown = false;  // left out of the output
    section(2).m_nOutputState = 0;
    PileHeaderRecord& header = doc->m_header;
    header.m_velRange[1].m_bManual = 1;
    header.m_velRange[1].m_fCritical = 3.75f;
    header.m_psdRange[0].m_fMax = 50.0f;
    header.m_strClient = "委托单位";
    header.m_fTopElevation = 12.5f;
    header.m_strSite = "工地";
    header.m_strPileNo = "Q9";
    header.m_strPourDate = "2020-3-5";
    header.m_timeRange[1].m_fMax = 999.0f;  // the output's own scale
    // The expected header is the edited one with a single entry put back. The velocity and PSD
    // ranges, the texts and the elevation must all survive the merge.
    PileHeaderRecord expected = header;
    expected.m_timeRange[1] = enteredTime;
    // Both differ from the remembered position, point 3 and section 1, so the final checks show
    // that the merge restores it.
    doc->m_nCurPoint = 7;
    doc->m_nCurSection = 0;
    doc->m_nOutCurSection = 1;
    // With the flag cleared here, only the merge itself can set it again.
    doc->SetModifiedFlag(false);  // saved in the output, its scale with it

    doc->MergeBackAnalysisSections();

    EXPECT_TRUE(doc->IsModified());  // the file holds the scale put back
    EXPECT_EQ(doc->m_pSections[1].get(), edited);
    EXPECT_EQ(section(1).m_fSpeedCritical, 3.75f);
    EXPECT_EQ(section(1).m_fAmpCritical, 88.0f);
    EXPECT_EQ(section(1).m_fDefect[0], 1.2f);
    EXPECT_EQ(section(1).m_fDefect[5], 1.6f);
    // The two flags part ways: the section is visible again, yet its choice to stay out of the
    // output is kept.
    EXPECT_TRUE(section(2).m_bShown);
    EXPECT_EQ(section(2).m_nOutputState, 0);
    EXPECT_EQ(doc->m_header, expected);
    EXPECT_EQ(doc->m_outHeader, doc->m_header);
    EXPECT_FALSE(section(1).m_pSpeedCurve.empty());
    EXPECT_EQ(doc->m_nCurPoint, 3);
    EXPECT_EQ(doc->m_nCurSection, 1);
}

TEST_F(DocDisplay, MergingBackToAPositionNoLongerShownKeepsThePileOpen) {
    load(smallSpec());
    doc->m_nFileClass = 0;
    doc->RebuildAnalysisSections();
    // A section that cannot be shown falls back to section 0. A bad point keeps its section, and
    // the checks ask only that it ends inside the point range, not where.
    const struct {
        const char* name;
        int section;
        int point;
        int wantSection;
    } cases[] = {
        {"section without data", 5, 3, 0},
        {"no section at all", -1, 3, 0},
        {"point past the end", 1, 100000, 1},
        {"point before the start", 2, -4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_nOutCurSection = c.section;
        doc->m_nOutCurPoint = c.point;
        doc->MergeBackAnalysisSections();
        // The point check below uses the current section's size, so a wrong section must stop the
        // test first.
        ASSERT_EQ(doc->m_nCurSection, c.wantSection);
        EXPECT_GE(doc->m_nCurPoint, 0);
        EXPECT_LT(doc->m_nCurPoint, section(c.wantSection).GetCount());
    }
    // Leaving the output shows every section with data again.
    doc->SetSectionOutputFlags(false);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(section(i).m_bShown) << i;
}

// --- output flags and print content ---

TEST_F(DocDisplay, OutputFlagsIncludeSectionsWithDataOnEnteringAndShowThemOnLeaving) {
    load(smallSpec());
    // On entering, -11 turns into 1 for a section with data, while 0 and 1 stay. Section 4 is
    // marked as shown although it is empty, to prove that it gets hidden.
    section(0).m_nOutputState = -11;
    section(1).m_nOutputState = 0;  // excluded by the user
    section(2).m_nOutputState = 1;
    section(4).m_nOutputState = -11;  // no data
    section(4).m_bShown = true;

    doc->SetSectionOutputFlags(true);
    EXPECT_EQ(section(0).m_nOutputState, 1);
    EXPECT_EQ(section(4).m_nOutputState, -11);
    const bool shownEntering[] = {true, false, true, false, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(section(i).m_bShown, shownEntering[i]) << i;
    EXPECT_TRUE(port.viewCalls.empty());  // analysis output not shown yet

    doc->SetSectionOutputFlags(false);
    // On leaving, data alone decides: section 1 comes back despite its output state of 0, and the
    // empty section 4 stays hidden.
    const bool shownLeaving[] = {true, true, true, false, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(section(i).m_bShown, shownLeaving[i]) << i;

    port.analysisOutput = true;
    doc->SetSectionOutputFlags(true);
    EXPECT_EQ(port.viewCalls, (Calls{"refillOutputForm", "invalidateOutputView"}));

    doc->m_nCurSection = -1;
    // Its output state is 0, so a run of the command would hide it; staying shown proves that
    // nothing was done.
    section(1).m_bShown = true;
    doc->SetSectionOutputFlags(true);
    EXPECT_TRUE(section(1).m_bShown);  // no file: nothing
}

TEST_F(DocDisplay, PrintContentNeedsOnePageGroup) {
    // In a new document the curves are the only group switched on, so clearing them leaves nothing
    // to print.
    doc->m_printSetup.printCurves = 0;
    EXPECT_FALSE(doc->CheckPrintContent());
    EXPECT_EQ(port.messages, (Calls{std::string(msg::kNoPrintContent)}));
    int PrintSettings::*groups[] = {&PrintSettings::printDataTable, &PrintSettings::printWaveTrain,
                                    &PrintSettings::printCurves, &PrintSettings::printPointTable,
                                    &PrintSettings::printGreyScale};
    // Each group is switched off again before the next, which shows that any one of them alone is
    // enough.
    for (auto group : groups) {
        doc->m_printSetup.*group = 1;
        EXPECT_TRUE(doc->CheckPrintContent());
        doc->m_printSetup.*group = 0;
    }
    // Still the one message from the refusal above: a check that passes reports nothing.
    EXPECT_EQ(port.messages.size(), 1u);
}

// --- toggles and dialogs ---

TEST_F(DocDisplay, TogglesAndTheirRedraws) {
    doc->m_bAmpFollowsTime = 1;
    doc->OnAmplitudeFollowsTime();
    EXPECT_FALSE(doc->OnUpdateAmplitudeFollowsTime());
    doc->OnAmplitudeFollowsTime();
    EXPECT_TRUE(doc->OnUpdateAmplitudeFollowsTime());

    // The same command redraws a different view by view kind: the wave train in kind 0, the point
    // table in kind 1. The list checked below covers the whole test so far, so it also shows that
    // the amplitude toggle draws nothing.
    doc->OnWaveEnhance();  // wave-train set: refitted and rebuilt
    EXPECT_TRUE(doc->OnUpdateWaveEnhance());
    port.viewKindValue = 1;
    doc->OnWaveEnhance();
    EXPECT_FALSE(doc->OnUpdateWaveEnhance());
    doc->OnSoftwareFilter();
    EXPECT_TRUE(doc->OnUpdateSoftwareFilter());
    EXPECT_EQ(port.viewCalls,
              (Calls{"initialUpdateAndDraw:WaveTrain", "initialUpdateAndDraw:PointTable",
                     "initialUpdateAndDraw:PointTable"}));

    // The command is enabled only while the wave-train layout is up and analysis output is not.
    port.waveTrainLayout = true;
    EXPECT_TRUE(doc->OnUpdateDisplaySettings());
    port.analysisOutput = true;
    EXPECT_FALSE(doc->OnUpdateDisplaySettings());
    port.analysisOutput = false;
    port.waveTrainLayout = false;
    EXPECT_FALSE(doc->OnUpdateDisplaySettings());
}

TEST_F(DocDisplay, DialogCommandsNeedAFileWhereTheySaySo) {
    // No pile is loaded yet. The list of calls shows that the test parameter and display settings
    // dialogs open all the same, while the speed range, curve adjustment and all-sections windows
    // do not.
    doc->OnSetVelocityRange();
    doc->OnCurveAdjust();
    doc->OnDialogView();
    doc->OnTestParameters();
    doc->OnDisplaySettings();
    EXPECT_EQ(port.messages, (Calls{"请先打开文件!", std::string(msg::kOpenFileFirstFull),
                                    std::string(msg::kAnalyseNeedsFile)}));
    EXPECT_EQ(port.viewCalls, (Calls{"initialUpdateAndDraw:Curves", "updateSectionStatistics",
                                     "runTestParametersDialog", "runDisplaySettingsDialog"}));

    load(smallSpec());
    port.viewCalls.clear();
    // Stands in for the user in the dialog. It leaves the lower limit's use flag alone, so below
    // the value 3.0 must reach the algorithm while that flag stays false.
    port.settingsDialog = [](CVeltorDoc& d) {
        d.m_fSpeedUpper = 5.5f;
        d.m_bUseSpeedUpper = true;
        d.m_fSpeedLower = 3.0f;
        return false;  // whatever it answers, the standard takes the range
    };
    port.analysisOutput = true;
    doc->OnSetVelocityRange();
    EXPECT_EQ(doc->m_pAlgorithm->m_fSpeedUpper, 5.5f);
    EXPECT_TRUE(doc->m_pAlgorithm->m_bUseSpeedUpper);
    EXPECT_EQ(doc->m_pAlgorithm->m_fSpeedLower, 3.0f);
    EXPECT_FALSE(doc->m_pAlgorithm->m_bUseSpeedLower);
    EXPECT_EQ(port.viewCalls, (Calls{"runSpeedRangeDialog"}));  // no redraw in analysis output

    port.viewCalls.clear();
    doc->OnCurveAdjust();
    doc->OnDialogView();
    EXPECT_EQ(port.viewCalls, (Calls{"runCurveAdjustDialog", "showAllSectionsPopup"}));
}
