/*
 * Checks what a CVeltorDoc holds after construction, how it reads and rewrites the settings file,
 * and how its undo stack works on its members. Most settings cases are round trips: a main
 * document is changed in an inner scope, the file holds the change once that scope has ended, and
 * a document built afterwards reads it back. The braces therefore carry meaning, since the writer
 * has to be gone before the next document is constructed. Private documents read the same file but
 * do not write it, so they serve as readers that leave it alone.
 */
#include "document/veltor_doc.h"

#include <gtest/gtest.h>

#include <memory>

#include "analysis/standard_classes.h"
#include "platform/messages.h"
#include "settings_sandbox.h"
#include "support/recording_port.h"

namespace {

using VeltorDoc = SettingsSandbox;

// The persisted members of the settings file as another document reads them.
std::unique_ptr<CVeltorDoc> settingsAsWritten(const std::string& bytes) {
    // Construction already reads the settings file and adjusts some values, such as the grey
    // range. Loading the bytes again afterwards puts the stored values back in place, so the
    // caller sees what the file holds.
    auto reader = std::make_unique<CVeltorDoc>(DocumentRole::Private);
    // EXPECT, because GoogleTest's fatal assertions can only stand in functions that return void.
    EXPECT_EQ(LoadSettingsFrom(*reader, bytes), SettingsLoad::Loaded);
    return reader;
}

}  // namespace

TEST_F(VeltorDoc, WithoutSettingsFileEveryMemberHasItsInitialValue) {
    const CVeltorDoc doc;
    EXPECT_EQ(doc.m_nCurvePos, 1);
    EXPECT_EQ(doc.m_nHighlightSpan, 200);
    EXPECT_EQ(doc.m_nCurveSign, 1);
    EXPECT_EQ(doc.m_bShowAmpLine, 0);
    EXPECT_EQ(doc.m_nSpanZoom, 5);
    EXPECT_EQ(doc.m_nSectionSpanZoom[17], 5);
    EXPECT_EQ(doc.m_nTrainMode, 1);
    EXPECT_EQ(doc.m_clrFreqCurve, 0x00FFFF00u);
    EXPECT_EQ(doc.m_clrTimeCurve, 0x000000FFu);
    EXPECT_EQ(doc.m_clrAmpCurve, 0x00FF0000u);
    EXPECT_EQ(doc.m_nCurSection, -1);
    EXPECT_EQ(doc.m_nOutCurSection, -1);
    EXPECT_EQ(doc.m_nFileClass, -1);
    EXPECT_EQ(doc.m_strFilePath, "\\无标题");
    EXPECT_EQ(doc.m_fHighPass, 20.0f);
    EXPECT_EQ(doc.m_fLowPass, 60.0f);
    EXPECT_FALSE(doc.m_bHighPass || doc.m_bLowPass);
    EXPECT_EQ(doc.m_fHighPassInit, 20.0f);
    EXPECT_EQ(doc.m_fLowPassInit, 60.0f);
    EXPECT_EQ(doc.m_fSpeedUpperInit, 9.999f);
    EXPECT_FALSE(doc.m_bUseSpeedUpper || doc.m_bUseSpeedLower);
    EXPECT_EQ(doc.m_nShowCurves, 0x1011);
    EXPECT_EQ(doc.m_fDepthScale, 10.0f);
    EXPECT_EQ(doc.m_strPerson1, "******");
    EXPECT_EQ(doc.m_strPerson4, "");
    EXPECT_EQ(doc.m_strSetting1, "1");
    EXPECT_EQ(doc.m_nGreyHigh, (std::array<int, 4>{255, 128, 200, 255}));
    EXPECT_EQ(doc.m_editLayout[2], (std::array<int, 4>{1, 1, 1, 3}));
    EXPECT_EQ(doc.m_headLayout[0], (std::array<int, 4>{0, 0, 0, 3}));
    EXPECT_EQ(doc.m_header, PileHeaderRecord{});
    EXPECT_EQ(doc.m_printSetup, PrintSettings{});
    EXPECT_EQ(doc.m_pCopiedNode, nullptr);
    EXPECT_FALSE(doc.m_undo.CanUndo() || doc.m_undo.CanRedo());
    EXPECT_EQ(doc.m_bPrinting, 0);

    // Each index owns two separate, empty lists. The null checks are fatal because GetCount is
    // called through the pointer right after them.
    for (int i = 0; i < kSectionCount; ++i) {
        ASSERT_NE(doc.m_pSections[i], nullptr);
        ASSERT_NE(doc.m_pOutSections[i], nullptr);
        EXPECT_NE(doc.m_pSections[i], doc.m_pOutSections[i]);
        EXPECT_EQ(doc.m_pSections[i]->GetCount(), 0);
        EXPECT_EQ(doc.m_pDelayBackup[i], nullptr);
    }

    // The cast gives null for a missing algorithm as well as for one of another class, so this one
    // check guards the dereferences below.
    ASSERT_NE(dynamic_cast<const CAlgorithm_JTGF81012004*>(doc.m_pAlgorithm.get()), nullptr);
    EXPECT_EQ(doc.m_pAlgorithm->m_fSpeedUpper, 9.999f);
    EXPECT_EQ(doc.m_pAlgorithm->m_fSpeedLower, 0.0f);
    EXPECT_FALSE(doc.m_pAlgorithm->m_bUseSpeedUpper || doc.m_pAlgorithm->m_bUseSpeedLower);
}

TEST_F(VeltorDoc, ShownCurvesAreBuiltFromTheStoredFlags) {
    struct Case {
        int speed, amp, freq, psd, bits;
    };
    // Speed and freq together give 0x110, amp and psd together 0x1001; the two share no digit, and
    // all four flags give 0x1111. The writer sets only the flags, so the bits must come from them.
    for (const Case& c : {Case{0, 0, 0, 0, 0x0}, Case{1, 0, 1, 0, 0x110}, Case{0, 1, 0, 1, 0x1001},
                          Case{1, 1, 1, 1, 0x1111}}) {
        {
            CVeltorDoc writer;
            writer.m_bShowSpeed = c.speed;
            writer.m_bShowAmp = c.amp;
            writer.m_bShowFreq = c.freq;
            writer.m_bShowPsd = c.psd;
        }
        const CVeltorDoc doc;
        EXPECT_EQ(doc.m_nShowCurves, c.bits) << std::hex << c.bits;
    }
}

TEST_F(VeltorDoc, GreyRangeStartsAtFullRangeWhateverTheFileHeld) {
    {
        CVeltorDoc writer;
        writer.m_nGreyLow[0] = 30;
        writer.m_nGreyHigh[0] = 200;
    }
    // Shows that 30 really reached the file; otherwise the 0 expected below could simply be an
    // initial value.
    EXPECT_EQ(settingsAsWritten(readSettings())->m_nGreyLow[0], 30);
    {
        const CVeltorDoc doc;
        EXPECT_EQ(doc.m_nGreyLow[0], 0);
        EXPECT_EQ(doc.m_nGreyHigh[0], 255);
    }
    // The full range also replaces the stored one: after the main document above is gone, the file
    // itself holds 0 and 255.
    const auto written = settingsAsWritten(readSettings());
    EXPECT_EQ(written->m_nGreyLow[0], 0);
    EXPECT_EQ(written->m_nGreyHigh[0], 255);
}

TEST_F(VeltorDoc, StartUpCopiesFollowTheSettingsPath) {
    // A damaged file switches the filters to 5 and 10 kHz; the start-up
    // copies are taken after the settings were read.
    writeSettings(StoreSettings(CVeltorDoc(DocumentRole::Private)).substr(0, 200));
    const CVeltorDoc doc;
    // With no file at all these copies are 20 and 60, so 5 and 10 can only come from the
    // damaged-file path.
    EXPECT_EQ(doc.m_fHighPassInit, 5.0f);
    EXPECT_EQ(doc.m_fLowPassInit, 10.0f);
    EXPECT_EQ(doc.m_fSpeedUpperInit, 9.999f);
    EXPECT_TRUE(doc.m_bUseSpeedLower);
}

TEST_F(VeltorDoc, OnlyTheMainDocumentWritesTheSettings) {
    {
        CVeltorDoc main;
        main.m_nCurvePos = 3;
    }
    const std::string written = readSettings();
    {
        CVeltorDoc popup(DocumentRole::Private);
        EXPECT_EQ(popup.m_nCurvePos, 3);  // every document reads the file
        popup.m_nCurvePos = 2;
        EXPECT_FALSE(popup.SaveSettings());
    }
    // Comparing all bytes covers both the refused SaveSettings and the popup's destruction.
    EXPECT_EQ(readSettings(), written);
}

TEST_F(VeltorDoc, ConstructionCreatesTheTempPictureFolder) {
    // Without this precondition a folder left from earlier would make the check below pass by
    // itself.
    ASSERT_FALSE(std::filesystem::exists(tempPictureFolder()));
    const CVeltorDoc doc(DocumentRole::Private);
    EXPECT_TRUE(std::filesystem::is_directory(tempPictureFolder()));
}

TEST_F(VeltorDoc, StoredStandardOutsideTheTenSelectsThree) {
    // 0 and 11 lie just outside 1..10 and fall back to 3, as does a negative number, while 1 and 7
    // are kept. The list's type is deduced from the first element, the only one that names
    // std::pair.
    for (const auto& [stored, expected] : {std::pair{0, 3}, {11, 3}, {-4, 3}, {7, 7}, {1, 1}}) {
        {
            CVeltorDoc writer;
            writer.m_header.m_nStandard = stored;
        }
        const CVeltorDoc doc;
        EXPECT_EQ(doc.m_header.m_nStandard, expected) << stored;
    }
}

TEST_F(VeltorDoc, PortReachesTheUndoStack) {
    CVeltorDoc doc(DocumentRole::Private);
    RecordingPort port;
    doc.SetPort(port);
    // Closing a step that was never opened is refused, and the refusal must arrive at the port
    // given to the document.
    EXPECT_FALSE(doc.m_undo.MarkStep(false));
    EXPECT_EQ(port.messages, (std::vector<std::string>{std::string(msg::kUndoEndWithoutBegin)}));
    EXPECT_EQ(&doc.Port(), &port);
}

TEST_F(VeltorDoc, UndoPutsSectionsBackIntoTheDocument) {
    CVeltorDoc doc(DocumentRole::Private);
    doc.m_pSections[3]->m_nTube2 = 2;
    // Values are pushed between opening and closing the step and before they change, because Undo
    // brings back what was pushed: tube 2 instead of 4, point 0 instead of 9.
    ASSERT_TRUE(doc.m_undo.MarkStep(true));
    ASSERT_TRUE(doc.m_undo.PushSamList(*doc.m_pSections[3], 3));
    ASSERT_TRUE(doc.m_undo.PushInt(&doc.m_nCurPoint));
    ASSERT_TRUE(doc.m_undo.MarkStep(false));
    doc.m_pSections[3]->m_nTube2 = 4;
    doc.m_nCurPoint = 9;
    ASSERT_TRUE(doc.m_undo.Undo(true));
    EXPECT_EQ(doc.m_pSections[3]->m_nTube2, 2);
    EXPECT_EQ(doc.m_nCurPoint, 0);
}
