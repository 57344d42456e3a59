// Values typed into the output form that a raw text (*.CHT) has no place
// for: a save to it names them first and offers the result file, which holds
// them all; a raw text written without them leaves the pile unsaved, and a
// diameter the raw text would round is never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/veltor_doc.h"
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
        testpile::PileSpec spec;
        spec.pileLength = 4.0f;
        spec.samples = 512;
        auto pile = testpile::BuildPile(spec);
        pile->header.m_fDiameter = 1200.0f;
        testpile::WriteKeywordPile(*pile, at("p.CHT"));
        ASSERT_TRUE(m_doc->OnOpenDocument(at("p.CHT")));
        m_doc->SetPathName(at("p.CHT"));
        PileHeaderRecord& header = m_doc->m_header;
        header.m_fPileLent = 25.0f;
        header.m_fDiameter = diameter;
        header.m_fTopElevation = 5.5f;
        header.m_fTestedLength = 15.5f;
        header.m_strPileType = "预制管桩";
        for (PileValue value : {PileValue::PileLent, PileValue::Diameter, PileValue::TopElevation,
                                PileValue::TestedLength, PileValue::PileType})
            m_doc->m_typedValues.set(bitOf(value));
        m_doc->SetModifiedFlag(true);
        m_port = RecordingPort{};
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
    EXPECT_FALSE(m_doc->m_typedValues.test(bitOf(PileValue::Diameter)));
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
    EXPECT_TRUE(m_doc->m_typedValues.none());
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
    openAndType(1200.0f);
    m_doc->m_typedValues.reset();
    m_doc->OnFileSave();
    EXPECT_TRUE(m_port.questions.empty());
    EXPECT_FALSE(m_doc->IsModified());
}
