// Automatic picking of the current section by the document: the same picks
// as picking wave by wave, one undo step, the busy window above 1000
// points, the time correction committed once, the section's critical values
// and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/auto_pick.h"
#include "doc_edit_fixture.h"
#include "document/section_judgement.h"
#include "platform/messages.h"

namespace {

struct Picks {
    int arrival, pick2, peak;
    bool operator==(const Picks&) const = default;
};

// What picking one wave by itself gives, in samples of the section.
Picks pickAlone(const CVeltorDoc& doc, const CSamList& section, const CSamNode& node) {
    int ampTime = 0, arrivalTime = 0, onsetTime = 0;
    const int n = std::min(doc.m_header.m_nSamples, node.m_pWave.size());
    AutoPickWave(node.m_pWave.data(), section.m_fSampleInterval, node.m_fDelay,
                 static_cast<float>(doc.m_header.m_nExpectedFreq) * 1000.0f, &ampTime,
                 &arrivalTime, &onsetTime, n);
    const float dt = section.m_fSampleInterval;
    auto samples = [dt](int time) { return static_cast<int>(static_cast<float>(time) / dt); };
    return {samples(arrivalTime), samples(onsetTime), samples(ampTime)};
}

std::vector<Picks> pickAllAlone(const CVeltorDoc& doc, const CSamList& section) {
    std::vector<Picks> out;
    for (const auto& node : section.m_nodes)
        out.push_back(node->HasWave() ? pickAlone(doc, section, *node) : Picks{-1, -1, -1});
    return out;
}

class DocAutoPick : public DocFixture {
protected:
    // Three sections of 11 points, 256 samples at 0.4 us, a raw pile judged
    // by the standard in use.
    void loadPile(testpile::PileSpec spec = pileSpec()) {
        load(spec);
        doc->m_header.m_nExpectedFreq = 40;
        doc->m_nFileClass = 0;
        doc->SetStandard(doc->m_header.m_nStandard);
        doc->SetModifiedFlag(false);
        port.viewCalls.clear();
        port.statusTexts.clear();
        port.messages.clear();
        port.progress.clear();
    }
    static testpile::PileSpec pileSpec() {
        testpile::PileSpec spec = smallSpec();
        spec.sampleInterval = 0.4f;
        spec.samples = 256;
        spec.noiseCounts = 20.0f;
        return spec;
    }
    // One section of `points` points 1 cm apart, 128 samples each.
    static testpile::PileSpec longSpec(int points) {
        testpile::PileSpec spec = smallSpec();
        spec.tubeCount = 2;
        spec.depthStep = 0.01f;
        spec.pileLength = 10.0f;
        spec.topDepth = 10.0f - 0.01f * static_cast<float>(points - 1);
        return spec;
    }
};

}  // namespace

TEST_F(DocAutoPick, GivesThePicksOfEveryWavePickedAlone) {
    for (const int enhance : {0, 1}) {
        SCOPED_TRACE("wave enhancement " + std::to_string(enhance));
        loadPile();
        doc->m_header.m_bWaveEnhance = enhance;
        CSamList& s = section(0);
        // Picks that the command must replace, and one point without a wave
        // that it must leave alone.
        for (const auto& node : s.m_nodes) {
            node->m_nArrival = node->m_nPick2 = node->m_nPeak = node->m_nPick3 = 3;
            node->m_nReadArrival = node->m_nReadPick2 = node->m_nReadPeak = node->m_nReadPick3 = 3;
        }
        s.m_nodes[4]->m_pWave.reset();
        const std::vector<Picks> expected = pickAllAlone(*doc, s);
        const PileState before = capturePile(*doc);

        doc->OnAutoJudge();

        int changed = 0;
        for (std::size_t i = 0; i < s.m_nodes.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            const CSamNode& node = *s.m_nodes[i];
            if (!node.HasWave()) {
                EXPECT_EQ(node.m_nArrival, 3);
                EXPECT_EQ(node.m_nPeak, 3);
                continue;
            }
            const Picks got{node.m_nArrival, node.m_nPick2, node.m_nPeak};
            EXPECT_EQ(got, expected[i]);
            changed += got.arrival != 3;
            EXPECT_EQ(node.m_nPick3, enhance ? 3 : node.m_nArrival);
            EXPECT_EQ(node.m_nReadArrival, node.m_nArrival);
            EXPECT_EQ(node.m_nReadPick2, node.m_nPick2);
            EXPECT_EQ(node.m_nReadPeak, node.m_nPeak);
            EXPECT_EQ(node.m_nReadPick3, node.m_nPick3);
            // Curves follow the new picks.
            EXPECT_EQ(s.m_pTimeCurve[i], s.GetArrivalTime(&node));
            EXPECT_EQ(s.m_pAmpCurve[i], s.GetAmplitudeDb(&node));
            EXPECT_EQ(s.m_pSpeedCurve[i], s.GetVelocity(&node));
        }
        EXPECT_GT(changed, 5);
        // The other sections are not touched.
        const PileState after = capturePile(*doc);
        for (int i = 1; i < kSectionCount; ++i)
            EXPECT_EQ(after.sections[i], before.sections[i]) << "section " << i;
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(port.statusTexts,
                  (std::vector<std::string>{std::string(msg::kAutoPickRunning),
                                            std::string(msg::kAutoPickDone)}));
        EXPECT_EQ(port.viewCalls, (std::vector<std::string>{"requestFullRedraw",
                                                            "redrawView:WaveTrain",
                                                            "redrawView:Curves"}));
        EXPECT_EQ(doc->m_bTrainDirty, 1);
        EXPECT_TRUE(port.messages.empty());
        EXPECT_TRUE(port.progress.empty());
    }
}

TEST_F(DocAutoPick, IsOneUndoStepThatGivesThePileBackAndRedoesIt) {
    loadPile();
    doc->m_nTimeCorr[0] = -2;  // five samples at 0.4 us
    doc->ApplyTimeCorrection();
    const PileState before = capturePile(*doc);

    doc->OnAutoJudge();
    const PileState picked = capturePile(*doc);
    ASSERT_NE(firstDifference(before, picked), "none");
    EXPECT_EQ(doc->m_undo.m_undoSteps.size(), 1u);

    doc->OnEditUndo();
    EXPECT_EQ(capturePile(*doc), before) << firstDifference(capturePile(*doc), before);
    EXPECT_EQ(doc->m_nTimeCorr[0], -2);
    EXPECT_FALSE(doc->m_undo.CanUndo());

    doc->OnEditRedo();
    EXPECT_EQ(capturePile(*doc), picked) << firstDifference(capturePile(*doc), picked);
    EXPECT_EQ(doc->m_nTimeCorr[0], 0);
}

TEST_F(DocAutoPick, ShowsTheBusyWindowAboveAThousandPoints) {
    const struct {
        int points;
        std::vector<std::string> progress;
    } cases[] = {
        {1000, {}},
        {1001, {"begin:" + std::string(msg::kBusyText), "end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points");
        loadPile(longSpec(c.points));
        ASSERT_EQ(section(0).GetCount(), c.points);
        doc->OnAutoJudge();
        EXPECT_EQ(port.progress, c.progress);
        EXPECT_EQ(section(0).m_nodes[0]->m_nArrival, pickAlone(*doc, section(0), *section(0).m_nodes[0]).arrival);
    }
}

// The time dialog leaves the working waves shifted by the correction; the
// command picks those waves as they are, makes them the originals and the
// correction 0, without shifting them a second time.
TEST_F(DocAutoPick, CommitsTheTimeCorrectionOnce) {
    loadPile();
    doc->m_nTimeCorr[0] = 3;  // seven samples towards the start at 0.4 us
    doc->ApplyTimeCorrection();
    CSamList& s = section(0);
    std::vector<std::vector<uint16_t>> corrected;
    for (const auto& node : s.m_nodes) corrected.push_back(samplesOf(node->m_pWave));
    const std::vector<Picks> expected = pickAllAlone(*doc, s);

    doc->OnAutoJudge();

    EXPECT_EQ(doc->m_nTimeCorr[0], 0);
    for (std::size_t i = 0; i < s.m_nodes.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const CSamNode& node = *s.m_nodes[i];
        EXPECT_EQ(samplesOf(node.m_pWave), corrected[i]);
        EXPECT_EQ(samplesOf(node.m_pWaveOrig), corrected[i]);
        EXPECT_EQ((Picks{node.m_nArrival, node.m_nPick2, node.m_nPeak}), expected[i]);
        EXPECT_EQ(node.m_nReadArrival, node.m_nArrival);
    }

    // Re-filtering from the originals with the correction now 0 keeps the
    // waves and picks the command left.
    const PileState picked = capturePile(*doc);
    doc->FilterAllSections();
    EXPECT_EQ(capturePile(*doc), picked) << firstDifference(capturePile(*doc), picked);
}

TEST_F(DocAutoPick, JudgesOnlyTheCurrentSection) {
    loadPile();
    section(1).m_fSpeedCritical = 1.25f;  // as a result file may hold it
    section(1).m_fAmpCritical = 50.5f;
    doc->OnAutoJudge();
    EXPECT_EQ(section(1).m_fSpeedCritical, 1.25f);
    EXPECT_EQ(section(1).m_fAmpCritical, 50.5f);

    // The current section's values are the ones the document computes for
    // its new curves.
    const float speed = section(0).m_fSpeedCritical;
    const float amplitude = section(0).m_fAmpCritical;
    int length = 0;
    const std::vector<float> classes(section(0).GetClassCurve(length),
                                     section(0).GetClassCurve(length) + length);
    doc->ComputeCriticalValues();
    EXPECT_EQ(section(0).m_fSpeedCritical, speed);
    EXPECT_EQ(section(0).m_fAmpCritical, amplitude);
    EXPECT_GT(speed, 0.0f);
    section(0).BuildClassCurve(speed, amplitude);
    EXPECT_EQ(std::vector<float>(section(0).GetClassCurve(length),
                                 section(0).GetClassCurve(length) + length),
              classes);
}

TEST_F(DocAutoPick, KeepsAManualCriticalValue) {
    loadPile();
    doc->m_header.m_velRange[0].m_bManual = 1;
    doc->m_header.m_velRange[0].m_fCritical = 3.5f;
    section(0).m_fVc = 3.5f;
    doc->m_header.m_ampRange[0].m_bManual = 1;
    section(0).m_fAc = section(0).m_fAmpCritical = 80.0f;
    doc->OnAutoJudge();
    EXPECT_EQ(section(0).m_fSpeedCritical, 3.5f);
    EXPECT_EQ(section(0).m_fAmpCritical, 80.0f);
    EXPECT_EQ(section(0).m_fVc, 3.5f);
}

// A section the standards cannot judge after the picks is told why, as its
// panel tells it, not by a failure value in words.
TEST_F(DocAutoPick, TellsWhyTheSectionCannotBeJudgedAfterTheBusyWindow) {
    // Notes how far the busy window had got when a message came.
    struct OrderPort : RecordingPort {
        std::vector<std::string> progressAtMessage;
        void showMessage(std::string_view text) override {
            RecordingPort::showMessage(text);
            progressAtMessage.push_back(progress.empty() ? "" : progress.back());
        }
    } ordered;
    loadPile(longSpec(1001));
    doc->SetPort(ordered);
    for (const auto& node : section(0).m_nodes) node->m_pWave.reset();  // nothing to judge
    doc->OnAutoJudge();
    EXPECT_LT(section(0).m_fSpeedCritical, 0.0f);
    EXPECT_EQ(ordered.messages,
              (std::vector<std::string>{"剖面1-2没有一个测点有声速（声时未判读或测距为零），"
                                        "无法判定桩身完整性类别。"}));
    EXPECT_EQ(ordered.progressAtMessage, (std::vector<std::string>{"end"}));
    doc->SetPort(port);

    // One point left: the panel's reason, the same words.
    loadPile();
    section(0).m_nodes.resize(1);
    section(0).m_nFirstPoint = section(0).m_nLastPoint = 0;
    doc->OnAutoJudge();
    const SectionVerdict verdict = ShownVerdict(*doc, section(0));
    ASSERT_FALSE(verdict.judged());
    EXPECT_EQ(port.messages,
              (std::vector<std::string>{VerdictReason(section(0), verdict, ShownBasis(*doc))}));
    EXPECT_NE(port.messages.front().find("不足两个"), std::string::npos);
}

TEST_F(DocAutoPick, RefusesWithoutAnOpenFileOrInSpectrumMode) {
    const struct {
        const char* name;
        int section;
        int waveform;
        std::string_view message;
    } cases[] = {
        {"no file", -1, 1, msg::kAutoPickNeedsFile},
        {"spectra shown", 0, 0, msg::kAutoPickNeedsWaveform},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadPile();
        doc->m_nCurSection = c.section;
        doc->m_bShowWaveform = c.waveform;
        const PileState before = capturePile(*doc);
        doc->OnAutoJudge();
        EXPECT_EQ(port.messages, (std::vector<std::string>{std::string(c.message)}));
        EXPECT_EQ(capturePile(*doc), before);
        EXPECT_FALSE(doc->m_undo.CanUndo());
        EXPECT_FALSE(doc->IsModified());
    }
}
