// Values typed into the output form that a raw text (*.CHT) has no place
// for: a save to it names them first and offers the result file, which holds
// them all; a raw text written without them leaves the pile unsaved, and a
// diameter the raw text would round is never written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "document/analysed_range.h"
#include "document/settings_file.h"
#include "document/veltor_doc.h"
#include "files/file_kind.h"
#include "model/pile_values.h"
#include "platform/messages.h"
#include "settings_sandbox.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace {

const std::string kDropsStart = "原始数据文件（*.CHT）保存不了分析输出信息栏中的：";
const std::string kResultOrRaw =
    "。\n选“是”改为保存结果文件（*.CHP），全部保留；\n选“否”仍保存原始数据文件，"
    "文件中这些数值将缺失或与输入的不同（关闭时仍会提示保存）；\n选“取消”不保存。";
const std::string kResultOnly = "。\n选“是”改为保存结果文件（*.CHP），全部保留；\n选“否”不保存。";

std::string typedFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TypedValuesSave : public DocumentSandbox {
protected:
    TypedValuesSave() : DocumentSandbox("typed-values-save") {}

    // A raw text opened and bound as the window binds it, with values
    // typed as the output form takes them.
    void openAndType(float diameter) {
        open();
        PileHeaderRecord& header = m_doc->m_header;
        header.m_fPileLent = 25.0f;
        header.m_fDiameter = diameter;
        header.m_fTopElevation = 5.5f;
        header.m_fTestedLength = 15.5f;
        header.m_strPileType = "预制管桩";
        m_doc->SetModifiedFlag(true);
        m_port = RecordingPort{};
    }
    // `shape` changes the pile before it is written.
    void open(const std::function<void(testpile::BuiltPile&)>& shape = {}) {
        testpile::PileSpec spec;
        spec.pileLength = 4.0f;
        spec.samples = 512;
        auto pile = testpile::BuildPile(spec);
        pile->header.m_fDiameter = 1200.0f;
        if (shape) shape(*pile);
        testpile::WriteKeywordPile(*pile, at("p.CHT"));
        ASSERT_TRUE(m_doc->OnOpenDocument(at("p.CHT")));
        m_doc->SetPathName(at("p.CHT"));
    }
    PileHeaderRecord reopenedHead(const std::string& path) {
        auto other = newDocument();
        RecordingPort silent;
        other->SetPort(silent);
        EXPECT_TRUE(other->OnOpenDocument(path));
        return other->m_header;
    }
};

}  // namespace

TEST_F(TypedValuesSave, RawTextNamesWhatItCannotHoldAndOffersTheResultFile) {
    openAndType(1250.0f);
    const std::string question = kDropsStart +
                                 "桩长 25.00 m、桩顶标高 5.50 m、检测长度 15.50 m、桩类型“预制管桩”" +
                                 kResultOrRaw;
    const std::string before = typedFileBytes(at("p.CHT"));

    // 取消: nothing is written.
    m_port.answers = {PortAnswer::Cancel};
    m_doc->OnFileSave();
    EXPECT_EQ(m_port.questions, std::vector<std::string>{question});
    EXPECT_EQ(typedFileBytes(at("p.CHT")), before);
    EXPECT_TRUE(m_doc->IsModified());

    // 否: the raw text takes what it has keys for (the diameter); the pile
    // keeps the rest and does not count as saved, and the next save asks again.
    m_port = RecordingPort{};
    m_port.answers = {PortAnswer::No};
    m_doc->OnFileSave();
    EXPECT_EQ(m_port.questions, std::vector<std::string>{question});
    PileHeaderRecord raw = reopenedHead(at("p.CHT"));
    EXPECT_FLOAT_EQ(raw.m_fDiameter, 1250.0f);
    EXPECT_FLOAT_EQ(raw.m_fPileLent, raw.m_fPileLength);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_FLOAT_EQ(m_doc->m_header.m_fTopElevation, 5.5f);
    EXPECT_EQ(m_doc->m_strFilePath, at("p.CHT"));

    // 是: the result file's prompt; every value is kept there, and the pile
    // is bound to it and saved.
    m_port = RecordingPort{};
    m_port.answers = {PortAnswer::Yes};
    m_port.filePrompts = {at("p.CHP")};
    m_doc->OnFileSave();
    EXPECT_EQ(m_port.questions, std::vector<std::string>{question});
    ASSERT_EQ(m_port.savePrompts.size(), 1u);
    EXPECT_EQ(m_port.savePrompts[0].first, msg::kFilterSaveResult);
    EXPECT_TRUE(m_port.messages.empty());
    const PileHeaderRecord result = reopenedHead(at("p.CHP"));
    EXPECT_FLOAT_EQ(result.m_fPileLent, 25.0f);
    EXPECT_FLOAT_EQ(result.m_fDiameter, 1250.0f);
    EXPECT_FLOAT_EQ(result.m_fTopElevation, 5.5f);
    EXPECT_FLOAT_EQ(result.m_fTestedLength, 15.5f);
    EXPECT_EQ(result.m_strPileType, "预制管桩");
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(m_doc->m_strFilePath, at("p.CHP"));
    raw = reopenedHead(at("p.CHT"));
    EXPECT_FLOAT_EQ(raw.m_fDiameter, 1250.0f);  // the raw text as the 否 left it
}

// 1255 mm would be written 1.25 m and come back 1250: the raw text is not
// written at all, only the result file is offered; choosing it at closing
// lets the pile go.
TEST_F(TypedValuesSave, ADiameterTheRawTextWouldRoundIsNeverWritten) {
    openAndType(1255.0f);
    const std::string question =
        kDropsStart +
        "桩长 25.00 m、设计桩径 1255 mm（原始数据文件中的桩径只记到厘米，会成为另一个桩径）、"
        "桩顶标高 5.50 m、检测长度 15.50 m、桩类型“预制管桩”" +
        kResultOnly;
    const std::string before = typedFileBytes(at("p.CHT"));
    m_port.answers = {PortAnswer::No};
    m_doc->OnFileSave();
    EXPECT_EQ(m_port.questions, std::vector<std::string>{question});
    EXPECT_EQ(typedFileBytes(at("p.CHT")), before);
    EXPECT_TRUE(m_doc->IsModified());

    // Closing: 是 to the save question, a raw text named, 是 to the result file.
    m_port = RecordingPort{};
    m_port.answers = {PortAnswer::Yes, PortAnswer::Yes};
    m_port.filePrompts = {at("q.CHT"), at("q.CHP")};
    EXPECT_TRUE(m_doc->SaveModified());
    EXPECT_EQ(m_port.questions.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(at("q.CHT")));
    EXPECT_FLOAT_EQ(reopenedHead(at("q.CHP")).m_fDiameter, 1255.0f);
    EXPECT_FALSE(m_doc->IsModified());
}

// Values the pile worked out or read (nothing typed) raise no question: a
// raw text opened and saved again is written as before.
TEST_F(TypedValuesSave, NothingTypedNothingAsked) {
    open();
    m_doc->SetModifiedFlag(true);
    m_doc->OnFileSave();
    EXPECT_TRUE(m_port.questions.empty());
    EXPECT_FALSE(m_doc->IsModified());
}

// The form's texts and lists a raw text has no key for (委托单位, 监理单位,
// 设计强度, …) are named as the numbers are; the result file keeps them in
// the case they were typed.
TEST_F(TypedValuesSave, TheFormsOtherFieldsARawTextLosesAreNamed) {
    open();
    PileHeaderRecord& header = m_doc->m_header;
    header.m_strClient = "某某建设集团";
    header.m_strSupervisor = "某某监理";
    header.m_strStrength = "C40";
    header.m_strPileType = "PHC-500";
    m_doc->SetModifiedFlag(true);
    m_port.answers = {PortAnswer::Yes};
    m_port.filePrompts = {at("p.CHP")};
    m_doc->OnFileSave();
    EXPECT_EQ(m_port.questions,
              std::vector<std::string>{kDropsStart +
                                       "桩类型“PHC-500”、委托单位“某某建设集团”、监理单位“某某监理”、"
                                       "设计强度“C40”" +
                                       kResultOrRaw});
    const PileHeaderRecord result = reopenedHead(at("p.CHP"));
    EXPECT_EQ(result.m_strClient, "某某建设集团");
    EXPECT_EQ(result.m_strSupervisor, "某某监理");
    EXPECT_EQ(result.m_strStrength, "C40");
    EXPECT_EQ(result.m_strPileType, "PHC-500");
    EXPECT_FALSE(m_doc->IsModified());
}

// What is compared is what the pile holds against what the file gives
// back: values typed back to what the raw text gives (the tested length
// the form works out, the pile type it showed) are not named.
TEST_F(TypedValuesSave, ValuesTypedBackToWhatTheFileGivesAreNotNamed) {
    open();
    PileHeaderRecord& header = m_doc->m_header;
    const std::string shownType = header.m_strPileType;
    header.m_fTopElevation = 5.5f;
    header.m_strPileType = "预制";
    m_doc->SetModifiedFlag(true);
    header.m_fTopElevation = 0.0f;
    header.m_strPileType = shownType;
    const std::optional<float> workedOut = WorkedOutTestedLength(*m_doc->m_pSections[0]);
    ASSERT_TRUE(workedOut);
    header.m_fTestedLength = *workedOut;
    m_doc->OnFileSave();
    EXPECT_TRUE(m_port.questions.empty());
    EXPECT_FALSE(m_doc->IsModified());
}

// Values a file held are the pile's own: a *.CHP's elevation and tested
// length are named when closing writes the raw text, and there 否 says that
// the values are lost with the pile.
TEST_F(TypedValuesSave, ValuesReadFromAResultFileAreNamedOnTheRoadThatEndsThePile) {
    openAndType(1250.0f);
    m_port.answers = {PortAnswer::Yes};
    m_port.filePrompts = {at("kept.CHP")};
    m_doc->OnFileSave();
    ASSERT_FALSE(m_doc->IsModified());

    m_doc = newDocument();
    ASSERT_TRUE(m_doc->OnOpenDocument(at("kept.CHP")));
    m_doc->SetModifiedFlag(true);
    m_port = RecordingPort{};
    m_port.answers = {PortAnswer::Yes, PortAnswer::No};
    m_port.filePrompts = {at("later.CHT")};
    EXPECT_TRUE(m_doc->SaveModified());
    ASSERT_EQ(m_port.questions.size(), 2u);
    EXPECT_EQ(m_port.questions[1],
              kDropsStart + "桩长 25.00 m、桩顶标高 5.50 m、检测长度 15.50 m、桩类型“预制管桩”" +
                  "。\n选“是”改为保存结果文件（*.CHP），全部保留；\n选“否”仍保存原始数据文件，"
                  "文件中这些数值将缺失或与输入的不同，本桩随即关闭，这些数值将丢失；\n选“取消”不保存。");
    // The closing question proposes the result file of the pile's name.
    ASSERT_EQ(m_port.savePrompts.size(), 1u);
    EXPECT_EQ(m_port.savePrompts[0].first, msg::kFilterCloseSave);
    EXPECT_EQ(m_port.savePrompts[0].second, at("kept"));
    EXPECT_TRUE(std::filesystem::exists(at("later.CHT")));
}

// A raw text from the instrument whose diameter line is its millimetre key,
// holding a fan: 快存 writes that key again, so the diameter stays whole and
// nothing is asked; the result file keeps the pile whole too (the binary
// *.CHP keeps a fan held at its receiver with every ray).
TEST_F(TypedValuesSave, AMillimetreKeyRawTextKeepsItsDiameter) {
    open([](testpile::BuiltPile& pile) {
        for (auto& node : pile.sections[0].m_nodes) node->m_fDestDepth = 4.0f;
    });
    std::string bytes = typedFileBytes(at("p.CHT"));
    const std::string metreLine = "PILED   m:    1.20";
    const size_t line = bytes.find(metreLine);
    ASSERT_NE(line, std::string::npos);
    bytes.replace(line, metreLine.size(), "PILED  mm:    1255");
    {
        std::ofstream out(at("p.CHT"), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    m_doc = newDocument();
    ASSERT_TRUE(m_doc->OnOpenDocument(at("p.CHT")));
    m_doc->SetPathName(at("p.CHT"));
    ASSERT_FLOAT_EQ(m_doc->m_header.m_fDiameter, 1255.0f);
    m_port = RecordingPort{};
    m_doc->SetModifiedFlag(true);
    m_doc->OnFileSave();
    EXPECT_TRUE(m_port.questions.empty());
    EXPECT_TRUE(m_port.messages.empty());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_NE(typedFileBytes(at("p.CHT")).find("PILED  mm:    1255"), std::string::npos);
    EXPECT_FLOAT_EQ(reopenedHead(at("p.CHT")).m_fDiameter, 1255.0f);

    m_port.filePrompts = {at("r.CHP")};
    m_doc->OnFileSaveResult();
    EXPECT_TRUE(m_port.questions.empty());
    EXPECT_TRUE(m_port.messages.empty());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(GetDataFileKind(at("r.CHP")), 3);
    EXPECT_FLOAT_EQ(reopenedHead(at("r.CHP")).m_fDiameter, 1255.0f);
}

// A binary file holds every fan with the transmitter moving: saving one
// measured with the transmitter held names that, and offers the result
// file, which keeps the fan as measured (as text).
TEST_F(TypedValuesSave, ABinaryFileNamesAFansHeldTransmitter) {
    open([](testpile::BuiltPile& pile) {
        for (auto& node : pile.sections[0].m_nodes) node->m_fSourDepth = 4.0f;
    });
    ASSERT_TRUE(m_doc->m_pSections[0]->m_bFanTransmitterHeld);
    m_port.answers = {PortAnswer::Cancel};
    EXPECT_FALSE(m_doc->OnSaveDocument(at("fan.CHZ")));
    EXPECT_EQ(m_port.questions,
              std::vector<std::string>{
                  "原始数据文件（*.CHZ）保存不了扇形测量中固定的是发射换能器（文件中将记为固定接收换能器）" +
                  kResultOrRaw});
    EXPECT_FALSE(std::filesystem::exists(at("fan.CHZ")));

    m_port = RecordingPort{};
    ASSERT_TRUE(m_doc->OnSaveDocument(at("fan.CHP")));
    EXPECT_TRUE(m_port.questions.empty());
    EXPECT_EQ(GetDataFileKind(at("fan.CHP")), 1);
    CVeltorDoc reopened(DocumentRole::Private);
    RecordingPort silent;
    reopened.SetPort(silent);
    ASSERT_TRUE(reopened.OnOpenDocument(at("fan.CHP")));
    EXPECT_TRUE(reopened.m_pSections[0]->m_bFanTransmitterHeld);
}

// A range save over the raw data file says first that the file will hold
// only the range: 否, also Enter's answer, leaves the measurement whole. The 桩底标高 and the
// 检测长度 the range set are named before: the raw text has no place for
// them, and the points written give back another tested length.
TEST_F(TypedValuesSave, ARangeSaveOverTheRawFileAsksFirst) {
    m_doc->m_header.m_fTestedLength = -1.0f;  // none: the form works it out
    open();
    CSamList& section = *m_doc->m_pSections[0];
    ASSERT_GT(section.GetCount(), 20);
    const auto withWaves = [](const CSamList& list) {
        return std::count_if(list.m_nodes.begin(), list.m_nodes.end(),
                             [](const auto& node) { return node->HasWave(); });
    };
    const auto measured = withWaves(section);
    const float bottom = section.GetNode(5)->m_fSourDepth;
    ASSERT_TRUE(DropRangeMarker(*m_doc, false, bottom));
    const float top = section.GetNode(section.m_nLastPoint)->m_fSourDepth;
    const float length = m_doc->m_header.m_fBottomElevation;
    EXPECT_FLOAT_EQ(length, bottom - top);
    m_port = RecordingPort{};
    m_port.viewKindValue = 1;  // the data table writes the analysed range
    m_doc->SetModifiedFlag(true);
    const std::string before = typedFileBytes(at("p.CHT"));
    m_port.answers = {PortAnswer::No, PortAnswer::No};
    m_doc->OnFileSave();
    char range[64];
    std::snprintf(range, sizeof range, "%.2f～%.2f", double(top), double(bottom));
    // The tested length the range set spans the grid's placeholder at the
    // top; the points written give the shorter one back.
    ASSERT_NE(WorkedOutTestedLength(section).value_or(0.0f), m_doc->m_header.m_fTestedLength);
    char named[96];
    std::snprintf(named, sizeof named, "桩底标高 %.2f m、检测长度 %.2f m", double(length),
                  double(m_doc->m_header.m_fTestedLength));
    EXPECT_EQ(m_port.questions,
              (std::vector<std::string>{kDropsStart + named + kResultOrRaw,
                                        "保存后“p.CHT”中只保留截取选择的范围 " + std::string(range) +
                                            " m，范围以外的测点将从该文件中删除。是否继续保存？"}));
    // 是 deletes points from the measurement: Enter answers 否.
    EXPECT_EQ(m_port.questionButtons[1], PortButtons::YesNoDefaultNo);
    EXPECT_EQ(typedFileBytes(at("p.CHT")), before);
    EXPECT_TRUE(m_doc->IsModified());

    // 是 to both: the file holds the range.
    m_port = RecordingPort{};
    m_port.viewKindValue = 1;
    m_port.answers = {PortAnswer::No, PortAnswer::Yes};
    m_doc->OnFileSave();
    EXPECT_EQ(m_port.questions.size(), 2u);
    CVeltorDoc reopened(DocumentRole::Private);
    RecordingPort silent;
    reopened.SetPort(silent);
    ASSERT_TRUE(reopened.OnOpenDocument(at("p.CHT")));
    EXPECT_LT(withWaves(*reopened.m_pSections[0]), measured);
}

// A raw text holds none of the pile's own values (type, elevations, tested
// length, strength, class, pour date): opened after a result, or after a
// restart that brought back the last session's header, it has the record's
// defaults for them, never the previous pile's. The project's people and
// units carry over, as the form's lists of earlier entries mean; nothing
// is asked about either on the next save.
TEST_F(TypedValuesSave, ARawTextHasNoneOfThePreviousPilesOwnValues) {
    const auto typeEverything = [](PileHeaderRecord& header) {
        header.m_strPileType = "预制";
        header.m_fTopElevation = 5.5f;
        header.m_fBottomElevation = -29.1f;
        header.m_fTestedLength = 34.6f;
        header.m_strStrength = "C40";
        header.m_strPourDate = "2024-3-5";
        header.m_strIntegrity = "Ⅲ";
        header.m_strClient = "甲方";
        header.m_strSupervisor = "监理";
    };
    const std::pair<const char*, std::function<void()>> before[] = {
        {"after a result",
         [&] {
             open();
             typeEverything(m_doc->m_header);
             m_port.filePrompts = {at("r.CHP")};
             m_doc->OnFileSaveResult();
             ASSERT_EQ(m_doc->m_strFilePath, at("r.CHP"));
             ASSERT_EQ(reopenedHead(at("r.CHP")).m_strIntegrity, "Ⅲ");
         }},
        {"after a restart",
         [&] {
             auto last = newDocument();
             typeEverything(last->m_header);
             ASSERT_EQ(LoadSettingsFrom(*m_doc, StoreSettings(*last)), SettingsLoad::Loaded);
             ASSERT_EQ(m_doc->m_header.m_strStrength, "C40");
         }},
    };
    const PileHeaderRecord defaults;
    for (const auto& [name, first] : before) {
        SCOPED_TRACE(name);
        m_doc = newDocument();
        m_port = RecordingPort{};
        first();
        open();
        const PileHeaderRecord& header = m_doc->m_header;
        for (const PileValueRow& row : kPileValueRows) {
            if (pileOwnValues().test(bitOf(row.value))) {
                EXPECT_TRUE(samePileValue(header, defaults, row.value))
                    << msg::kPileValueNames[bitOf(row.value)];
            }
        }
        EXPECT_EQ(header.m_strClient, "甲方");
        EXPECT_EQ(header.m_strSupervisor, "监理");
        m_port = RecordingPort{};
        m_doc->m_pSections[0]->GetNode(3)->m_nArrival += 7;
        m_doc->SetModifiedFlag(true);
        m_doc->OnFileSave();
        EXPECT_EQ(m_port.questions, std::vector<std::string>{});
        EXPECT_FALSE(m_doc->IsModified());
    }
}

// The range dialogs set the pile's lengths to how far apart the range's
// ends lie: on a grid of centimetres, that many centimetres (4.0 m − 3.4 m
// is 0.6 m, not the 0.5999999 of their float difference), for every range
// a user can set. A result text, which holds them so, then asks nothing.
TEST_F(TypedValuesSave, ARangeLengthIsTheCentimetresItsEndsLieApart) {
    open();
    const CSamList& section = *m_doc->m_pSections[0];
    const auto centimetres = [](float metres) {
        return static_cast<float>(std::round(double(metres) * 100.0) / 100.0);
    };
    for (int deep = 0; deep < section.GetCount(); ++deep) {
        for (int shallow = deep + 1; shallow < section.GetCount(); ++shallow) {
            const float deepDepth = section.GetNode(deep)->m_fSourDepth;
            const float shallowDepth = section.GetNode(shallow)->m_fSourDepth;
            ApplyRangeDepths(*m_doc, deepDepth, shallowDepth);
            const PileHeaderRecord& h = m_doc->m_header;
            const float apart = centimetres(deepDepth - shallowDepth);
            ASSERT_EQ(h.m_fPileLent, apart) << deepDepth << " to " << shallowDepth;
            ASSERT_EQ(h.m_fBottomElevation, apart);
            ASSERT_EQ(h.m_fTestedLength, apart);
        }
    }
    ApplyRangeDepths(*m_doc, 4.0f, 3.4f);
    ASSERT_EQ(m_doc->m_header.m_fPileLent, 0.6f);
    m_port = RecordingPort{};
    m_port.viewKindValue = 1;  // the range alone
    EXPECT_TRUE(m_doc->OnSaveDocument(at("r.CHS")));
    EXPECT_EQ(m_port.questions, std::vector<std::string>{});
    EXPECT_EQ(reopenedHead(at("r.CHP")).m_fPileLent, 0.6f);
}
