// Selecting the standard (menu check and list item through the port, an
// invalid index taken as 3), the critical values in use, the document's
// velocity critical value for views and reports, and the repaint helpers.
#include <gtest/gtest.h>

#include <typeinfo>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "settings_sandbox.h"
#include "support/pile_builder.h"
#include "support/recording_port.h"

namespace {

// The standard's own class (typeid of a named reference, evaluated once).
const std::type_info& StandardType(const CAlgorithm& standard) { return typeid(standard); }

// The document reports to a recording port, so the tests can check which views and controls were
// addressed and in what order. Tests that need data call installPile, and those that leave it out
// cover the document without a file.
class DocStandard : public SettingsSandbox {
protected:
    void SetUp() override {
        SettingsSandbox::SetUp();
        m_doc = std::make_unique<CVeltorDoc>(DocumentRole::Private);
        m_doc->SetPort(m_port);
    }

    // Installs a built pile of `tubes` tubes as an opened raw pile.
    void installPile(int tubes, float velocityScatter = 0.0f) {
        testpile::PileSpec spec;
        spec.tubeCount = tubes;
        spec.velocityScatter = velocityScatter;
        spec.pileLength = 4.0f;
        spec.samples = 512;
        spec.pairSpacing = {0.8f, 0.9f, 0.7f, 0.85f, 0.75f, 0.95f};
        spec.defects.push_back({1.0f, 1.6f, 0.8f, 12.0f, {1}});
        auto pile = testpile::BuildPile(spec);
        CVeltorDoc& doc = *m_doc;
        doc.m_header = pile->header;
        std::array<CSamList*, kSectionCount> slots{};
        // The contents are moved into the section objects the document already owns. Pointers to
        // those objects therefore stay valid, and the built pile's sections must not be used
        // afterwards.
        for (int i = 0; i < kSectionCount; ++i) {
            *doc.m_pSections[i] = std::move(pile->sections[i]);
            slots[i] = doc.m_pSections[i].get();
        }
        // Header and sections both have to be in place before this call, since the recomputation
        // works from both. The tests rely on the curves and critical values it leaves in the
        // sections.
        CVeltorDoc::RecomputeSections(&doc, slots, doc.m_header);
        doc.m_nCurSection = 0;
        doc.m_nFileClass = 0;
    }

    // The pointers are borrowed from the document. The array itself is a temporary at the call
    // sites: slots().data() lasts until the end of the full expression, so it may be passed to a
    // call but not kept.
    std::array<CSamList*, kSectionCount> slots() {
        std::array<CSamList*, kSectionCount> out{};
        for (int i = 0; i < kSectionCount; ++i) out[i] = m_doc->m_pSections[i].get();
        return out;
    }

    // Declared before the document so that it is destroyed after it; the document holds on to this
    // port while it lives.
    RecordingPort m_port;
    std::unique_ptr<CVeltorDoc> m_doc;
};

TEST_F(DocStandard, SelectionChecksItsMenuItemAndListItem) {
    // Menu ids and list positions follow no common formula: standard 6 is the first list item and
    // 9 the fourth. Each row therefore spells out both calls, menu first.
    struct Case {
        int index;
        int stored;  // header words afterwards
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {6, 6, {"checkStandardMenu:32817", "selectStandardItem:0"}},
        {10, 10, {"checkStandardMenu:32996", "selectStandardItem:9"}},
        {1, 1, {"checkStandardMenu:32794", "selectStandardItem:1"}},
        {9, 9, {"checkStandardMenu:32987", "selectStandardItem:3"}},
        // An invalid index is taken as 3 before anything else.
        {0, 3, {"checkStandardMenu:32797", "selectStandardItem:4"}},
        {11, 3, {"checkStandardMenu:32797", "selectStandardItem:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        m_port.viewCalls.clear();
        m_doc->SetStandard(c.index);
        EXPECT_EQ(m_port.viewCalls, c.calls);
        EXPECT_EQ(m_doc->m_header.m_nStandard, c.stored);
        // The output header must carry the same number, or the output side would name a different
        // standard from the one that was applied.
        EXPECT_EQ(m_doc->m_outHeader.m_nStandard, c.stored);
        // The classes are compared, not the objects, since CreateAlgorithm makes a new object on
        // each call.
        EXPECT_EQ(StandardType(*m_doc->m_pAlgorithm), StandardType(*CreateAlgorithm(c.stored)));
    }
}

TEST_F(DocStandard, CommandsSelectTheirStandardAndRepaint) {
    using Command = void (CVeltorDoc::*)();
    const std::pair<Command, int> commands[] = {
        {&CVeltorDoc::OnStandardDGJ08, 1},       {&CVeltorDoc::OnStandardJGJ106_2014, 2},
        {&CVeltorDoc::OnStandardJTGF81, 3},      {&CVeltorDoc::OnStandardSJG09, 4},
        {&CVeltorDoc::OnStandardTB10218, 5},     {&CVeltorDoc::OnStandardCECS21, 6},
        {&CVeltorDoc::OnStandardDBJ15, 7},       {&CVeltorDoc::OnStandardDGJ32, 8},
        {&CVeltorDoc::OnStandardJGJ106_2003, 9}, {&CVeltorDoc::OnStandardDBJ15Wall, 10},
    };
    for (const auto& [command, index] : commands) {
        m_port.viewCalls.clear();
        (m_doc.get()->*command)();
        EXPECT_EQ(m_doc->m_header.m_nStandard, index);
        // The repaint has to be the last call. Drawn earlier, the view would not show the values
        // of the newly selected standard.
        EXPECT_EQ(m_port.viewCalls.back(), "redrawView:WaveTrain") << index;
    }
}

TEST_F(DocStandard, DuringAPrintRunTheMenuAndListAreLeftAlone) {
    installPile(3);
    // The flag must be set before the selection. It suppresses only the calls to menu and list;
    // the header, the algorithm and the critical values are still updated.
    m_doc->m_bPrinting = 1;
    m_doc->SetStandard(5);
    EXPECT_TRUE(m_port.viewCalls.empty());
    EXPECT_EQ(m_doc->m_header.m_nStandard, 5);
    EXPECT_EQ(StandardType(*m_doc->m_pAlgorithm), StandardType(*CreateAlgorithm(5)));
    EXPECT_GT(m_doc->m_pSections[0]->m_fSpeedCritical, 3.0f);
}

// Values typed by hand stay in use, each by its own entry: a velocity
// value typed on one section, an amplitude value on another; the values not
// typed are the standard's, as the panel shows them.
TEST_F(DocStandard, TypedCriticalValuesStayInUse) {
    installPile(3);
    // Typed as the curve settings dialog types them.
    m_doc->m_header.m_velRange[1].m_bManual = 1;
    m_doc->m_header.m_velRange[1].m_fCritical = 3.25f;
    // Both fields get the typed value, as the dialog does it, in addition to the manual entry in
    // the header.
    m_doc->m_pSections[1]->m_fVc = m_doc->m_pSections[1]->m_fSpeedCritical = 3.25f;
    // For the amplitude, the header gets only the flag here; the 88.5 itself is held by the
    // section.
    m_doc->m_header.m_ampRange[2].m_bManual = 1;
    m_doc->m_pSections[2]->m_fAc = m_doc->m_pSections[2]->m_fAmpCritical = 88.5f;
    m_doc->SetStandard(3);

    std::array<const CSamList*, kSectionCount> all{};
    for (int k = 0; k < kSectionCount; ++k) all[k] = m_doc->m_pSections[k].get();
    // A separate object of the same standard supplies the expected values, so they do not depend
    // on anything the document's own object has stored.
    auto reference = CreateAlgorithm(3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CSamList& s = *m_doc->m_pSections[i];
        // The amplitude evaluation reads the kept flags of the velocity one.
        const float speed =
            reference->CalcSpeedCritical(s.m_pSpeedCurve.data(), s.GetCount(), all.data(), i, 0);
        const float amp = reference->CalcAmpCritical(s.m_pAmpCurve.data(), s.GetCount(), &s, 0);
        // Exact equality is intended: the same calculation on the same curves must give the same
        // bits. Only section 1 differs in velocity and only section 2 in amplitude, which shows
        // that one typed value does not hold back the others.
        EXPECT_EQ(s.m_fSpeedCritical, i == 1 ? 3.25f : speed);
        EXPECT_EQ(s.m_fAmpCritical, i == 2 ? 88.5f : amp);
    }
}

TEST_F(DocStandard, SpeedCriticalWithoutAFileIsZeroAndLeavesTheStoredValue) {
    m_doc->m_pSections[4]->m_fVc = 3.9f;
    const float values[] = {4.0f, 4.1f, 4.2f};
    // Three usable velocities and a stored 3.9 are at hand, and the result is still 0 because no
    // pile is installed.
    EXPECT_EQ(m_doc->GetSpeedCritical(values, 3, slots().data(), 4, 0), 0.0f);
    EXPECT_EQ(m_doc->m_pSections[4]->m_fVc, 3.9f);
    // Index 18 is one past the last slot, so it must be turned away before any section is looked
    // up.
    EXPECT_EQ(m_doc->GetSpeedCritical(values, 3, slots().data(), 18, 0), 0.0f);
}

TEST_F(DocStandard, WholePileStandardGivesTheMeanOverSectionsInOutput) {
    // Scattered velocities: every section's iteration gives values.
    installPile(3, 0.03f);
    m_doc->SetStandard(2);
    // Each of the three sections is put in the output state before the values are asked for. In
    // this state the standard returns one value for the pile instead of one per section.
    for (int i = 0; i < 3; ++i) m_doc->m_pSections[i]->m_nReadOutputState = 1;
    m_doc->m_header.m_velRange[0].m_bManual = 1;
    // The typed 3.80 takes the place of section 0's own value in the mean. With 4.00 and 4.20 from
    // the other two, each section would get (3.80 + 4.00 + 4.20) / 3 = 4.00.
    m_doc->m_header.m_velRange[0].m_fCritical = 3.80f;
    // Section 2 is hidden but holds data: it still counts.
    m_doc->m_pSections[2]->m_bShown = false;

    std::vector<float> results;
    for (int index = 0; index < 3; ++index) {
        const CSamList& s = *m_doc->m_pSections[index];
        const float stored = s.m_fVc;
        results.push_back(m_doc->GetSpeedCritical(s.m_pSpeedCurve.data(), s.GetCount(),
                                                  slots().data(), index, 0));
        EXPECT_EQ(s.m_fVc, stored);  // computing a value stores nothing
    }
    // These are the single values of the sections, left in the algorithm by the runs above, so
    // they can be read only after the loop.
    const float* vcj = m_doc->m_pAlgorithm->m_fVcj;
    ASSERT_GT(vcj[1], 3.0f);
    ASSERT_GT(vcj[2], 3.0f);
    // If the two were equal, the mean would be harder to tell from one section's value used twice.
    EXPECT_NE(vcj[1], vcj[2]);
    EXPECT_FLOAT_EQ(results[0], (3.80f + vcj[1] + vcj[2]) / 3.0f);
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
    EXPECT_FALSE(m_doc->m_pSections[2]->m_bShown);  // given back after the run
}

TEST_F(DocStandard, PerSectionStandardTakesAManualEntryOfItsSection) {
    installPile(3);
    m_doc->SetStandard(3);
    // The entry is made after the standard was selected, so section 1 still stores the calculated
    // value. Getting 3.55 shows that the header is read at the time of the call.
    m_doc->m_header.m_velRange[1].m_bManual = 1;
    m_doc->m_header.m_velRange[1].m_fCritical = 3.55f;
    const CSamList& s = *m_doc->m_pSections[1];
    EXPECT_EQ(m_doc->GetSpeedCritical(s.m_pSpeedCurve.data(), s.GetCount(), slots().data(), 1, 0),
              3.55f);
    const CSamList& s0 = *m_doc->m_pSections[0];
    // Section 0 has no manual entry. Calculating it again must give exactly what the selection
    // stored.
    EXPECT_EQ(m_doc->GetSpeedCritical(s0.m_pSpeedCurve.data(), s0.GetCount(), slots().data(), 0, 0),
              s0.m_fSpeedCritical);
}

TEST_F(DocStandard, FilteringAllSectionsStartsFromTheOriginalWaves) {
    installPile(3);
    m_doc->m_nCurSection = 1;
    CSamNode& edited = *m_doc->m_pSections[0]->GetNode(2);
    // A flat line stands in for an edited wave. Only the working copy is replaced; m_pWaveOrig
    // keeps the wave the filter has to start from.
    edited.m_pWave = WaveBuffer::filled(512, 2100);

    m_doc->m_bHighPass = m_doc->m_bLowPass = false;  // both edges off: the originals come back
    m_doc->FilterAllSections();
    for (int i = 0; i < 512; ++i) ASSERT_EQ(edited.m_pWave[i], edited.m_pWaveOrig[i]) << i;
    // The filter works through every section, but the user's current one must be the same
    // afterwards.
    EXPECT_EQ(m_doc->m_nCurSection, 1);

    m_doc->m_bLowPass = true;
    m_doc->m_fLowPass = 20.0f;  // kHz, well below the 40 kHz waves
    m_doc->FilterAllSections();
    for (int s = 0; s < 3; ++s) {
        const CSamNode& node = *m_doc->m_pSections[s]->GetNode(5);
        int differing = 0;
        // Each comparison adds 0 or 1, giving the number of changed samples. More than 50 of 512
        // rules out a few rounding differences and shows that the filter reached each section, not
        // just the current one.
        for (int i = 0; i < 512; ++i) differing += node.m_pWave[i] != node.m_pWaveOrig[i];
        EXPECT_GT(differing, 50) << s;
    }
}

TEST_F(DocStandard, RepaintHelpersFollowTheViewSetInUse) {
    struct Case {
        int viewKind;
        bool output;
        std::vector<std::string> update, redraw;
    };
    // The first two rows differ in the view kind, which decides between the wave train and the
    // point table. In the third the output display is on and takes precedence, although its view
    // kind is 0 as in the first.
    const Case cases[] = {
        {0,
         false,
         {"redrawView:WaveTrain", "initialUpdateAndDraw:Curves"},
         {"redrawView:Curves", "redrawView:WaveTrain"}},
        {1,
         false,
         {"initialUpdateAndDraw:PointTable", "initialUpdateAndDraw:Curves"},
         {"redrawView:Curves", "initialUpdateAndDraw:PointTable"}},
        {0, true, {"invalidateOutputView", "refillOutputForm"}, {"invalidateOutputView"}},
    };
    for (const Case& c : cases) {
        m_port.viewKindValue = c.viewKind;
        m_port.analysisOutput = c.output;
        m_port.viewCalls.clear();
        // Cleared before both calls, because the two helpers differ here: a redraw leaves the flag
        // at 0 and an update sets it to 1. The redraw therefore has to be checked first.
        m_doc->m_bViewsChanged = 0;
        m_doc->RedrawActiveViews();
        EXPECT_EQ(m_port.viewCalls, c.redraw);
        EXPECT_EQ(m_doc->m_bViewsChanged, 0);
        m_port.viewCalls.clear();
        m_doc->UpdateActiveViews();
        EXPECT_EQ(m_port.viewCalls, c.update);
        EXPECT_EQ(m_doc->m_bViewsChanged, 1);
    }
}

}  // namespace
