// Pile values (typed into the output form, and the diameter always) that
// the file a save is about to write would not give back: every format and
// every road to it names them, with the format, before anything is written,
// and a changed diameter is never written. A *.CHP written as the result
// text to keep marked oblique areas offers the binary *.CHP, which keeps
// the diameter and drops the areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/veltor_doc.h"
#include "files/file_kind.h"
#include "platform/messages.h"
#include "settings_sandbox.h"
#include "support/oblique_pair.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace {

const std::vector<Polylinenum> kUnkeptAreas = {{3, 9, 0}, {12, 15, 0}};
// 26 bytes in GBK: the binary format's 20 keep the first ten characters.
// (Latin letters would come back from a keyword text in lower case.)
const std::string kLongPileType = "预应力高强混凝土管桩（甲）";

const std::string kDiameterInText =
    "设计桩径 1255 mm（文本格式的结果文件中的桩径只记到厘米，会成为另一个桩径）";
const std::string kResultOrNothing =
    "。\n选“是”改为保存结果文件（*.CHP），全部保留；\n选“否”不保存。";
const std::string kWithoutStaysUnsaved =
    "文件中这些数值将缺失或与输入的不同（关闭时仍会提示保存）；";
const std::string kWithoutEndsPile =
    "文件中这些数值将缺失或与输入的不同，本桩随即关闭，这些数值将丢失；";

// The values a row types, as the output form takes them.
struct UnkeptTyped {
    float diameter = 1200.0f;
    float topElevation = 0.0f;
    std::string pileType = "灌注桩";
};

// What a file holds once opened again.
struct UnkeptHeld {
    int kind;  // GetDataFileKind: 1 a result text (a container), 3 binary
    float diameter;
    float topElevation;
    std::string pileType;
};

class UnkeptValuesSave : public DocumentSandbox {
protected:
    UnkeptValuesSave() : DocumentSandbox("unkept-values-save") {}

    // The oblique pair opened from a raw text, `typed` typed, and the two
    // areas marked when `areas`.
    void openAndType(const UnkeptTyped& typed, bool areas) {
        if (!std::filesystem::exists(at("pile.CHT"))) {
            auto pile = testpile::BuildObliquePair();
            testpile::WriteKeywordPile(*pile, at("pile.CHT"));
        }
        m_doc = newDocument();
        ASSERT_TRUE(m_doc->OnOpenDocument(at("pile.CHT")));
        m_doc->m_header.m_fDiameter = typed.diameter;
        m_doc->m_header.m_fTopElevation = typed.topElevation;
        m_doc->m_header.m_strPileType = typed.pileType;
        if (areas) m_doc->m_polylines = kUnkeptAreas;
        m_doc->SetModifiedFlag(true);
        m_port = RecordingPort{};
    }
    std::optional<UnkeptHeld> held(const std::string& name) {
        std::error_code error;
        if (!std::filesystem::exists(at(name), error)) return std::nullopt;
        RecordingPort silent;
        CVeltorDoc reopened(DocumentRole::Private);
        reopened.SetPort(silent);
        EXPECT_TRUE(reopened.OnOpenDocument(at(name))) << name;
        const PileHeaderRecord& h = reopened.m_header;
        return UnkeptHeld{GetDataFileKind(at(name)), h.m_fDiameter, h.m_fTopElevation,
                          h.m_strPileType};
    }
};

}  // namespace

TEST_F(UnkeptValuesSave, EveryFormatNamesWhatItWouldNotGiveBackBeforeWriting) {
    using Road = std::function<void(CVeltorDoc&)>;
    const Road quickSave = [](CVeltorDoc& doc) { doc.OnFileSave(); };
    const Road saveResult = [](CVeltorDoc& doc) { doc.OnFileSaveResult(); };
    const Road closing = [](CVeltorDoc& doc) { doc.SaveModified(); };
    const std::string longType = "桩类型“" + kLongPileType + "”";
    const std::string areasLead = "要保留标记的斜测缺陷区，结果文件（*.CHP）只能存为文本格式；";
    const std::string namedText = "文本格式的结果文件（*.CHS）保存不了分析输出信息栏中的：" +
                                  kDiameterInText + kResultOrNothing;
    const std::string areasText =
        areasLead + "文本格式的结果文件（*.CHP）保存不了分析输出信息栏中的：" + kDiameterInText +
        "。\n选“是”改为保存二进制结果文件（*.CHP），保留这些数值，但不保存标记的斜测缺陷区；"
        "\n选“否”不保存。";
    const struct {
        const char* name;
        UnkeptTyped typed;
        bool areas;
        const char* bound;  // the file 快存 writes over, written first; else the prompt's
        Road road;
        std::vector<PortAnswer> answers;
        std::vector<std::string> prompts;
        std::string question;  // the one about the values; a message when no answer is offered
        const char* written;   // the file the pile went to, or none
        std::optional<UnkeptHeld> holds;
        bool modified;
    } rows[] = {
        {"a result text named in 快存's prompt rounds 1255: only the result file",
         {1255.0f}, false, nullptr, quickSave, {PortAnswer::Yes}, {"named.CHS", "r1.CHP"},
         namedText,
         "r1.CHP", UnkeptHeld{3, 1255.0f, 0.0f, "灌注桩"}, false},
        {"…and 否 writes nothing", {1255.0f}, false, nullptr, quickSave, {PortAnswer::No},
         {"named2.CHS"}, namedText,
         nullptr, std::nullopt, true},
        {"保存结果文件 kept as text for the areas rounds 1255: 是 takes the binary *.CHP",
         {1255.0f}, true, nullptr, saveResult, {PortAnswer::Yes}, {"r3.CHP"}, areasText,
         "r3.CHP", UnkeptHeld{3, 1255.0f, 0.0f, "灌注桩"}, false},
        {"…and 否 writes nothing", {1255.0f}, true, nullptr, saveResult, {PortAnswer::No},
         {"r4.CHP"}, areasText,
         nullptr, std::nullopt, true},
        {"快存 over a *.CHP kept as text: a third decimal of an elevation, 否 writes without it",
         {1250.0f, 5.555f}, true, "r5.CHP", quickSave, {PortAnswer::No}, {},
         areasLead + "文本格式的结果文件（*.CHP）保存不了分析输出信息栏中的：桩顶标高 5.555 m"
             "。\n选“是”改为保存二进制结果文件（*.CHP），保留这些数值，但不保存标记的斜测缺陷区；"
             "\n选“否”仍保存文本格式的结果文件，" + kWithoutStaysUnsaved + "\n选“取消”不保存。",
         "r5.CHP", UnkeptHeld{1, 1250.0f, 5.55f, "灌注桩"}, true},
        {"closing's prompt to a raw binary *.CHZ, which cuts a long pile type: 是 leads to the "
         "result file, kept as text since that keeps it whole",
         {1250.0f, 0.0f, kLongPileType}, false, nullptr, closing,
         {PortAnswer::Yes, PortAnswer::Yes}, {"r6.CHZ", "r6.CHP"},
         "原始数据文件（*.CHZ）保存不了分析输出信息栏中的：" + longType +
             "。\n选“是”改为保存结果文件（*.CHP），全部保留；\n选“否”仍保存原始数据文件，" +
             kWithoutEndsPile + "\n选“取消”不保存。",
         "r6.CHP", UnkeptHeld{1, 1250.0f, 0.0f, kLongPileType}, false},
        {"a binary *.CHP cuts the long type and the text would round 1255: 是 writes without it",
         {1255.0f, 0.0f, kLongPileType}, false, nullptr, saveResult, {PortAnswer::Yes}, {"r7.CHP"},
         "二进制结果文件（*.CHP）保存不了分析输出信息栏中的：" + longType +
             "。\n选“是”仍保存二进制结果文件，" + kWithoutStaysUnsaved + "\n选“否”不保存。",
         "r7.CHP", UnkeptHeld{3, 1255.0f, 0.0f, "预应力高强混凝土管桩"}, true},
        {"a diameter no format keeps (a fraction of a millimetre read from a text): nothing",
         {1255.5f}, false, nullptr, saveResult, {}, {"r8.CHP"},
         "二进制结果文件（*.CHP）保存不了分析输出信息栏中的：设计桩径 1255.5 mm"
         "（二进制结果文件中的桩径只记到毫米，会成为另一个桩径）。\n文件未保存。",
         nullptr, std::nullopt, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.bound) {
            openAndType(UnkeptTyped{}, row.areas);
            ASSERT_TRUE(m_doc->OnSaveDocument(at(row.bound)));
        }
        openAndType(row.typed, row.areas);
        if (row.bound) {
            m_doc->m_strFilePath = at(row.bound);
            m_doc->SetPathName(at(row.bound));
        }
        for (PortAnswer answer : row.answers) m_port.answers.push_back(answer);
        for (const std::string& name : row.prompts) m_port.filePrompts.push_back(at(name));
        row.road(*m_doc);

        // Each answer went to one question; a message only where nothing is offered.
        const bool offered = row.question.find("选“") != std::string::npos;
        const std::vector<std::string>& said = offered ? m_port.questions : m_port.messages;
        EXPECT_NE(std::find(said.begin(), said.end(), row.question), said.end())
            << (said.empty() ? std::string("nothing said") : said.back());
        EXPECT_EQ(m_port.questions.size(), row.answers.size());
        EXPECT_EQ(m_port.messages.size(), offered ? 0u : 1u);
        // Enter takes 是 only where it keeps everything, the result file;
        // never the binary result, which drops what the text was chosen
        // for, nor a file written without the values.
        ASSERT_EQ(m_port.questionButtons.size(), m_port.questions.size());
        for (std::size_t q = 0; q < m_port.questions.size(); ++q) {
            const std::string& question = m_port.questions[q];
            if (question.find("保存不了") == std::string::npos) continue;  // closing's own
            const PortButtons buttons = m_port.questionButtons[q];
            EXPECT_EQ(buttons == PortButtons::YesNoDefaultNo ||
                          buttons == PortButtons::YesNoCancelDefaultNo,
                      question.find("全部保留") == std::string::npos)
                << question;
        }
        if (row.written) {
            const std::optional<UnkeptHeld> got = held(row.written);
            EXPECT_TRUE(got) << row.written << " not written";
            if (!got) continue;
            EXPECT_EQ(got->kind, row.holds->kind);
            EXPECT_FLOAT_EQ(got->diameter, row.holds->diameter);
            EXPECT_FLOAT_EQ(got->topElevation, row.holds->topElevation);
            EXPECT_EQ(got->pileType, row.holds->pileType);
            EXPECT_EQ(m_doc->m_strFilePath, at(row.written));
        } else {
            for (std::string name : row.prompts) {
                EXPECT_FALSE(std::filesystem::exists(at(name))) << name;
                name.back() = 'P';  // a result text's container
                EXPECT_FALSE(std::filesystem::exists(at(name))) << name;
            }
        }
        EXPECT_EQ(m_doc->IsModified(), row.modified);
        // The pile holds what was typed, written or not.
        EXPECT_FLOAT_EQ(m_doc->m_header.m_fDiameter, row.typed.diameter);
        EXPECT_EQ(m_doc->m_header.m_strPileType, row.typed.pileType);
    }
}
