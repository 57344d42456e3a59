#include "document/settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "document/veltor_doc.h"
#include "platform/archive.h"
#include "settings_sandbox.h"
#include "support/faulty_disks.h"
#include "support/hex_fixture.h"
#include "support/recording_port.h"

namespace {

using SettingsFile = SettingsSandbox;

// Archive bytes of a text of `units` UTF-16 units: the 3-byte wide marker, a
// 1-byte length (or 0xFF and a 16-bit length from 255 units on), the units.
constexpr std::size_t textBytes(std::size_t units) { return 3 + (units < 255 ? 1 : 3) + 2 * units; }

// Bytes of items 32..36 of a default file: three "******" and two empty
// person texts, 50 empty recent texts, two grey ints and "1".
constexpr std::size_t kDefaultItems32To36 =
    3 * textBytes(6) + 2 * textBytes(0) + 50 * textBytes(0) + 2 * 4 + textBytes(1);

// A document whose every persisted item differs from its default.
void changeEveryStoredItem(CVeltorDoc& d) {
    d.m_header.m_strSite = "长江大桥 3#墩";
    d.m_header.m_nTubeCount = 4;
    d.m_header.m_nStandard = 7;
    d.m_header.m_fDiameter = 1.2f;  // mm, as typed: the settings make no metre guess
    d.m_header.m_velRange[17].m_fCritical = 4.25f;
    d.m_nCurvePos = 3;
    d.m_nHighlightSpan = 120;
    d.m_nCurveSign = -1;
    d.m_bShowCurWave = 0;
    d.m_bShowTimeLine = 0;
    d.m_bShowAmpLine = 1;
    d.m_bShowWaveform = 0;
    d.m_nSpectrumRefine = 16;
    d.m_fWaveZoom = 15.0f;
    d.m_nValueZoom = 9;
    d.m_nSpanZoom = 2;
    for (int i = 0; i < kSectionCount; ++i) d.m_nSectionSpanZoom[i] = 1 + i;
    d.m_nPosThreshold = 2048;
    d.m_nTrainMode = 5;
    d.m_nTrainScroll = 640;
    d.m_bShowSpeed = 0;
    d.m_bShowAmp = 0;
    d.m_bShowPsd = 0;
    d.m_bShowFreq = 1;
    d.m_fDepthScale = 40.0f;
    d.m_nPrintMode = 6;
    d.m_nPileShape = 4;
    d.m_nCurPoint = 77;
    d.m_clrTimeCurve = RgbColour(1, 2, 3);
    d.m_clrAmpCurve = RgbColour(4, 5, 6);
    d.m_clrFreqCurve = RgbColour(7, 8, 9);
    d.m_clrSpeedCurve = RgbColour(10, 11, 12);
    d.m_printSetup.sectionsPerPage = 5;
    d.m_printSetup.headerText = "某某检测有限公司";
    d.m_bHeadLocked = true;
    d.m_strPerson1 = "张三";
    d.m_strPerson2 = "";
    d.m_strPerson3 = "王五";
    d.m_strPerson4 = std::string(300, 'x');  // the long length form
    d.m_strPerson5 = "赵六";
    for (int list = 0; list < 5; ++list)
        for (int k = 0; k < 10; ++k)
            d.m_recentTexts[list][k] = "项目" + std::to_string(list * 10 + k);
    d.m_nGreyLow[0] = 30;
    d.m_nGreyHigh[0] = 200;
    d.m_strSetting1 = "0";
}

void expectEveryStoredItemEqual(const CVeltorDoc& a, const CVeltorDoc& b) {
    EXPECT_EQ(a.m_header, b.m_header);
    EXPECT_EQ(a.m_nCurvePos, b.m_nCurvePos);
    EXPECT_EQ(a.m_nHighlightSpan, b.m_nHighlightSpan);
    EXPECT_EQ(a.m_nCurveSign, b.m_nCurveSign);
    EXPECT_EQ(a.m_bShowCurWave, b.m_bShowCurWave);
    EXPECT_EQ(a.m_bShowTimeLine, b.m_bShowTimeLine);
    EXPECT_EQ(a.m_bShowAmpLine, b.m_bShowAmpLine);
    EXPECT_EQ(a.m_bShowWaveform, b.m_bShowWaveform);
    EXPECT_EQ(a.m_nSpectrumRefine, b.m_nSpectrumRefine);
    EXPECT_EQ(a.m_fWaveZoom, b.m_fWaveZoom);
    EXPECT_EQ(a.m_nValueZoom, b.m_nValueZoom);
    EXPECT_EQ(a.m_nSectionSpanZoom, b.m_nSectionSpanZoom);
    EXPECT_EQ(a.m_nPosThreshold, b.m_nPosThreshold);
    EXPECT_EQ(a.m_nTrainMode, b.m_nTrainMode);
    EXPECT_EQ(a.m_nTrainScroll, b.m_nTrainScroll);
    EXPECT_EQ(a.m_bShowSpeed, b.m_bShowSpeed);
    EXPECT_EQ(a.m_bShowAmp, b.m_bShowAmp);
    EXPECT_EQ(a.m_bShowPsd, b.m_bShowPsd);
    EXPECT_EQ(a.m_bShowFreq, b.m_bShowFreq);
    EXPECT_EQ(a.m_fDepthScale, b.m_fDepthScale);
    EXPECT_EQ(a.m_nPrintMode, b.m_nPrintMode);
    EXPECT_EQ(a.m_nPileShape, b.m_nPileShape);
    EXPECT_EQ(a.m_nCurPoint, b.m_nCurPoint);
    EXPECT_EQ(a.m_clrTimeCurve, b.m_clrTimeCurve);
    EXPECT_EQ(a.m_clrAmpCurve, b.m_clrAmpCurve);
    EXPECT_EQ(a.m_clrFreqCurve, b.m_clrFreqCurve);
    EXPECT_EQ(a.m_clrSpeedCurve, b.m_clrSpeedCurve);
    EXPECT_EQ(a.m_printSetup, b.m_printSetup);
    EXPECT_EQ(a.m_bHeadLocked, b.m_bHeadLocked);
    EXPECT_EQ(a.m_strPerson1, b.m_strPerson1);
    EXPECT_EQ(a.m_strPerson2, b.m_strPerson2);
    EXPECT_EQ(a.m_strPerson3, b.m_strPerson3);
    EXPECT_EQ(a.m_strPerson4, b.m_strPerson4);
    EXPECT_EQ(a.m_strPerson5, b.m_strPerson5);
    EXPECT_EQ(a.m_recentTexts, b.m_recentTexts);
    EXPECT_EQ(a.m_strSetting1, b.m_strSetting1);
}

void expectDamagedFileDefaults(const CVeltorDoc& doc) {
    PileHeaderRecord defaults;
    EXPECT_EQ(doc.m_header, defaults);
    EXPECT_EQ(doc.m_fDepthScale, 10.0f);
    EXPECT_EQ(doc.m_fHighPass, 5.0f);
    EXPECT_EQ(doc.m_fLowPass, 10.0f);
    EXPECT_TRUE(doc.m_bHighPass && doc.m_bLowPass);
    EXPECT_EQ(doc.m_fSpeedUpper, 9.999f);
    EXPECT_EQ(doc.m_fSpeedLower, 0.0f);
    EXPECT_TRUE(doc.m_bUseSpeedUpper && doc.m_bUseSpeedLower);
}

}  // namespace

TEST_F(SettingsFile, DefaultFileBytesMatchTheFixtures) {
    const CVeltorDoc doc(DocumentRole::Private);
    const std::string bytes = StoreSettings(doc);

    platform::ArchiveWriter header;
    PileHeaderRecord{}.Serialize(header);
    platform::ArchiveWriter print;
    PrintSettings{}.Serialize(print);
    const std::string expected = hexFixture("settings/default_tag.hex") + header.bytes() +
                                 hexFixture("settings/default_items_3_to_29.hex") + print.bytes() +
                                 hexFixture("settings/default_items_31_to_36.hex");
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 38 + header.bytes().size() + 176 + 278 + 1 + 56 + 200 + 8 + 6);
}

TEST_F(SettingsFile, SaveThenLoadGivesEveryStoredItem) {
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed set" : "defaults");
        CVeltorDoc source(DocumentRole::Private);
        if (changed) changeEveryStoredItem(source);

        CVeltorDoc loaded(DocumentRole::Private);
        loaded.m_fHighPass = 33.0f;  // not stored: a load leaves it alone
        ASSERT_EQ(LoadSettingsFrom(loaded, StoreSettings(source)), SettingsLoad::Loaded);
        expectEveryStoredItemEqual(loaded, source);
        EXPECT_EQ(loaded.m_nGreyLow[0], source.m_nGreyLow[0]);
        EXPECT_EQ(loaded.m_nGreyHigh[0], source.m_nGreyHigh[0]);
        // The current magnification is the first section's.
        EXPECT_EQ(loaded.m_nSpanZoom, source.m_nSectionSpanZoom[0]);
        EXPECT_EQ(loaded.m_fHighPass, 33.0f);
    }
}

TEST_F(SettingsFile, ConstructionAndDestructionRoundTrip) {
    {
        CVeltorDoc writer;
        changeEveryStoredItem(writer);
    }
    const CVeltorDoc doc;
    CVeltorDoc expected(DocumentRole::Private);
    changeEveryStoredItem(expected);
    expectEveryStoredItemEqual(doc, expected);
    EXPECT_EQ(doc.m_nSpanZoom, 1);
    EXPECT_EQ(doc.m_nGreyLow[0], 0);  // reset at every start
    EXPECT_EQ(doc.m_nGreyHigh[0], 255);
}

TEST_F(SettingsFile, LongTextUsesTheLongLengthForm) {
    CVeltorDoc doc(DocumentRole::Private);
    doc.m_strPerson1 = std::string(300, 'x');
    const std::string bytes = StoreSettings(doc);
    const std::size_t person1 =
        bytes.size() - kDefaultItems32To36 - (textBytes(300) - textBytes(6));
    EXPECT_EQ(bytes.substr(person1, 6), std::string("\xff\xfe\xff\xff\x2c\x01", 6));
}

TEST_F(SettingsFile, ForeignMissingOrEmptyFileLeavesTheConstructorValues) {
    CVeltorDoc changed(DocumentRole::Private);
    changeEveryStoredItem(changed);
    std::string foreign = StoreSettings(changed);
    foreign[4 + 2 * 16] = '4';  // "Veltor_1.0.0.0004"
    const CVeltorDoc defaults(DocumentRole::Private);

    struct Case {
        const char* name;
        bool writeFile;
        std::string bytes;
    };
    for (const Case& c :
         {Case{"foreign tag", true, foreign}, Case{"empty file", true, ""},
          Case{"no file", false, ""}, Case{"cut inside the tag", true, foreign.substr(0, 20)}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(settingsPath());
        if (c.writeFile) writeSettings(c.bytes);
        const CVeltorDoc doc(DocumentRole::Private);
        expectEveryStoredItemEqual(doc, defaults);
        EXPECT_EQ(doc.m_fHighPass, 20.0f);
        EXPECT_EQ(doc.m_fLowPass, 60.0f);
        EXPECT_FALSE(doc.m_bHighPass || doc.m_bLowPass);
        EXPECT_FALSE(doc.m_bUseSpeedUpper || doc.m_bUseSpeedLower);
    }
}

TEST_F(SettingsFile, FileCutAfterItemTwentyKeepsWhatWasRead) {
    CVeltorDoc changed(DocumentRole::Private);
    changeEveryStoredItem(changed);
    const std::string full = StoreSettings(changed);
    // Items 21..36 of the changed set: 7 ints and 2 floats, the print
    // settings with their longer header text, the lock byte, the five person
    // texts, the fifty recent texts ("项目0".."项目49"), two ints and "0".
    std::size_t tail = 9 * 4 + (278 + 2 * 8) + 1;
    tail += textBytes(2) + textBytes(0) + textBytes(2) + textBytes(300) + textBytes(2);
    tail += 10 * textBytes(3) + 40 * textBytes(4) + 2 * 4 + textBytes(1);
    writeSettings(full.substr(0, full.size() - tail));

    const CVeltorDoc doc;
    EXPECT_EQ(doc.m_nCurvePos, 3);  // items 3..20 as read
    EXPECT_EQ(doc.m_fWaveZoom, 15.0f);
    EXPECT_EQ(doc.m_nSectionSpanZoom, changed.m_nSectionSpanZoom);
    EXPECT_EQ(doc.m_nSpanZoom, 1);
    EXPECT_EQ(doc.m_nTrainScroll, 640);
    EXPECT_EQ(doc.m_bShowPsd, 0);
    EXPECT_EQ(doc.m_bShowFreq, 0);  // item 21 not reached
    EXPECT_EQ(doc.m_nCurPoint, 0);
    EXPECT_EQ(doc.m_printSetup, PrintSettings{});
    EXPECT_EQ(doc.m_strPerson1, "******");
    expectDamagedFileDefaults(doc);
}

TEST_F(SettingsFile, FileCutAnywhereAfterTheTagTakesTheDefaultsPath) {
    const std::string full = StoreSettings(CVeltorDoc(DocumentRole::Private));
    CVeltorDoc doc(DocumentRole::Private);
    for (std::size_t cut = 38; cut < full.size(); ++cut) {
        doc.m_header.m_strSite = "changed";
        doc.m_fHighPass = 20.0f;
        doc.m_bUseSpeedUpper = false;
        ASSERT_EQ(LoadSettingsFrom(doc, std::string_view(full).substr(0, cut)),
                  SettingsLoad::Damaged)
            << cut;
        expectDamagedFileDefaults(doc);
    }
}

TEST_F(SettingsFile, DamagedTextLengthIsBoundedByTheBytesLeft) {
    // A person text claiming 0x7FFFFFFF units where a few bytes remain.
    std::string bytes = StoreSettings(CVeltorDoc(DocumentRole::Private));
    bytes.resize(bytes.size() - kDefaultItems32To36);
    bytes += std::string("\xff\xfe\xff\xff\xff\xff\xff\xff\xff\x7f", 10) + std::string("A\0B\0", 4);
    writeSettings(bytes);
    const CVeltorDoc doc;
    expectDamagedFileDefaults(doc);
    EXPECT_EQ(doc.m_strPerson1, "******");
}

TEST_F(SettingsFile, UnwritableFileIsReportedAsNotSaved) {
    std::filesystem::create_directories(settingsPath() / "blocker");
    const CVeltorDoc doc;
    EXPECT_FALSE(doc.SaveSettings());
}

// A file that cannot be read is said once by the main document and kept
// beside the new one; the next save writes a fresh file and leaves the kept
// one as it was. Private documents neither move nor report it.
TEST_F(SettingsFile, AnUnreadableFileIsKeptAsDamagedAndReportedOnce) {
    CVeltorDoc changed(DocumentRole::Private);
    changeEveryStoredItem(changed);
    const std::string full = StoreSettings(changed);
    std::string foreign = full;
    foreign[4 + 2 * 16] = '4';  // "Veltor_1.0.0.0004"
    const std::filesystem::path kept = platform::dataFolder() / kDamagedSettingsFileName;
    const std::string message = "设置文件“" + settingsPath().string() +
                                "”已损坏或不是本程序的设置文件，不能读取，本次使用默认设置。"
                                "原文件已保留为“" +
                                kept.string() + "”。";
    TakeSettingsTrouble();  // what earlier damaged files of this program left
    for (const std::string& bytes : {foreign, full.substr(0, full.size() / 2)}) {
        std::filesystem::remove(kept);
        writeSettings(bytes);
        {
            const CVeltorDoc popup(DocumentRole::Private);
            EXPECT_EQ(TakeSettingsTrouble(), "");
            EXPECT_EQ(readSettings(), bytes);
        }
        {
            const CVeltorDoc doc;
            EXPECT_EQ(TakeSettingsTrouble(), message);
            EXPECT_EQ(TakeSettingsTrouble(), "");  // once
            EXPECT_FALSE(std::filesystem::exists(settingsPath()));
            ASSERT_TRUE(doc.SaveSettings());
        }
        std::ifstream in(kept, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
        EXPECT_EQ(readSettings().substr(0, 38), full.substr(0, 38));  // a new file, our tag
        const CVeltorDoc next;
        EXPECT_EQ(TakeSettingsTrouble(), "");
    }
}

// Each start that finds an unreadable file keeps it under a name of its own,
// so that no copy kept before is replaced, and says so.
TEST_F(SettingsFile, EachUnreadableFileIsKeptUnderANameOfItsOwn) {
    const std::filesystem::path folder = platform::dataFolder();
    const std::vector<std::string> names = {"veltor.ini.damaged", "veltor.ini.damaged-2",
                                            "veltor.ini.damaged-3"};
    TakeSettingsTrouble();
    for (size_t run = 0; run < names.size(); ++run) {
        SCOPED_TRACE(run);
        const std::string bytes = "damaged settings of run " + std::to_string(run);
        writeSettings(bytes);
        const CVeltorDoc doc;
        const std::string trouble = TakeSettingsTrouble();
        const std::string kept = "原文件已保留为“" + (folder / names[run]).string() + "”。";
        EXPECT_TRUE(trouble.ends_with(run == 0 ? kept : kept + "此前保留的损坏设置文件均未改动。"))
            << trouble;
    }
    for (size_t run = 0; run < names.size(); ++run) {
        std::ifstream in(folder / names[run], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  "damaged settings of run " + std::to_string(run));
    }
    // An empty file holds nothing to keep: it is replaced without a word.
    writeSettings("");
    {
        const CVeltorDoc doc;
        EXPECT_EQ(TakeSettingsTrouble(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "veltor.ini.damaged-4"));
    EXPECT_EQ(readSettings().substr(0, 38),
              StoreSettings(CVeltorDoc(DocumentRole::Private)).substr(0, 38));
}

// A save that fails is said once through the port, naming the file and why;
// the saves after it fail as quietly as the save at destruction.
TEST_F(SettingsFile, AFailedSaveIsSaidOnceWithTheFileAndWhy) {
    struct Case {
        const char* name;
        void (*block)(const std::filesystem::path& settings);
        std::string reason;
    };
    const Case cases[] = {
        {"a folder of its name",
         [](const std::filesystem::path& settings) {
             std::filesystem::create_directories(settings / "kept");
         },
         "同名的文件夹占据了它的位置"},
        {"a read-only file",
         [](const std::filesystem::path& settings) {
             std::ofstream(settings) << "x";
             std::filesystem::permissions(
                 settings, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
         },
         "文件为只读"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(settingsPath());
        RecordingPort port;
        {
            CVeltorDoc doc;
            doc.SetPort(port);
            c.block(settingsPath());
            EXPECT_FALSE(doc.SaveSettings());
            EXPECT_FALSE(doc.SaveSettings());
        }
        EXPECT_EQ(port.messages,
                  std::vector<std::string>{
                      "设置不能保存到文件“" + settingsPath().string() + "”：" + c.reason +
                      "。本次运行中更改的设置（包括打印设置）在退出后不会保留。"});
        std::filesystem::permissions(settingsPath(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(settingsPath());
    }
}

// A data folder on a full disk or a read-only medium: the save says which,
// in the words every write failure uses.
TEST_F(SettingsFile, AFullOrReadOnlyDiskIsSaidWithItsReason) {
    testpile::FaultyDisks disks;
    if (!disks.Available()) GTEST_SKIP() << disks.Trouble();
    const std::filesystem::path home = platform::dataFolder();
    const struct {
        std::filesystem::path folder;
        const char* reason;
    } cases[] = {{disks.Full(), "磁盘空间不足"}, {disks.ReadOnly(), "所在的磁盘或分区为只读"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        setenv("VELTOR_HOME", c.folder.c_str(), 1);
        RecordingPort port;
        {
            CVeltorDoc doc;
            doc.SetPort(port);
            EXPECT_FALSE(doc.SaveSettings());
        }
        setenv("VELTOR_HOME", home.c_str(), 1);
        EXPECT_EQ(port.messages,
                  std::vector<std::string>{"设置不能保存到文件“" + (c.folder / "veltor.ini").string() +
                                           "”：" + c.reason +
                                           "。本次运行中更改的设置（包括打印设置）在退出后不会保留。"});
    }
}

// A data folder that cannot be used (a file in its place, or a file where
// one of the folders above it would be) is said once by the first save,
// naming the folder and why; the document starts on its defaults.
TEST_F(SettingsFile, ADataFolderThatCannotBeUsedIsSaidOnce) {
    const std::string defaults = StoreSettings(CVeltorDoc(DocumentRole::Private));
    const std::filesystem::path home = platform::dataFolder();
    const std::filesystem::path file = home / "a-file";
    std::ofstream(file) << "x";
    const struct {
        const char* name;
        std::filesystem::path folder;
        std::string reason;
    } cases[] = {
        {"a file of its name", file, "同名的文件占据了它的位置"},
        {"a file above it", file / "veltor", "路径中的“" + file.string() + "”是文件，不是文件夹"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("VELTOR_HOME", c.folder.c_str(), 1);
        RecordingPort port;
        {
            CVeltorDoc doc;
            doc.SetPort(port);
            EXPECT_EQ(StoreSettings(doc), defaults);
            EXPECT_FALSE(doc.SaveSettings());
            EXPECT_FALSE(doc.SaveSettings());
        }
        setenv("VELTOR_HOME", home.c_str(), 1);
        EXPECT_EQ(port.messages,
                  std::vector<std::string>{
                      "设置不能保存到文件夹“" + c.folder.string() + "”：" + c.reason +
                      "。本次运行中更改的设置（包括打印设置）在退出后不会保留。"});
    }
}

// Whatever state a load leaves, damaged or not, stores and loads back to the
// same bytes: every cut of a changed file and every byte of it turned over.
TEST_F(SettingsFile, EveryLoadedStateStoresAndLoadsBackIdentically) {
    CVeltorDoc changed(DocumentRole::Private);
    changeEveryStoredItem(changed);
    const std::string full = StoreSettings(changed);
    std::vector<std::string> inputs;
    for (std::size_t cut = 38; cut <= full.size(); ++cut) inputs.push_back(full.substr(0, cut));
    for (std::size_t at = 38; at < full.size(); ++at) {
        for (const char value : {'\0', '\x7f', '\xff'}) {
            std::string bytes = full;
            bytes[at] = value;
            inputs.push_back(std::move(bytes));
        }
    }
    int failures = 0;
    // Most damaged inputs load to a state an earlier one gave: its store
    // was checked then.
    std::set<std::string> checked;
    for (const std::string& bytes : inputs) {
        CVeltorDoc first(DocumentRole::Private);
        LoadSettingsFrom(first, bytes);
        const std::string stored = StoreSettings(first);
        if (!checked.insert(stored).second) continue;
        CVeltorDoc second(DocumentRole::Private);
        ASSERT_EQ(LoadSettingsFrom(second, stored), SettingsLoad::Loaded);
        const std::string again = StoreSettings(second);
        if (again == stored) continue;
        size_t at = 0;
        while (at < stored.size() && at < again.size() && stored[at] == again[at]) ++at;
        if (++failures <= 3)
            ADD_FAILURE() << "input of " << bytes.size() << " bytes: first difference at " << at
                          << " of " << stored.size() << "/" << again.size() << " "
                          << testing::PrintToString(stored.substr(at - 6, 14)) << " vs "
                          << testing::PrintToString(again.substr(at - 6, 14));
    }
    EXPECT_EQ(failures, 0);
}
