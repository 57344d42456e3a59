// The pile's own instrument model through a save: a model longer than the
// binary model text holds goes with a *.CHP into the result container,
// whose text keeps it whole; a raw binary file, which cannot, asks first; a
// model that fits keeps the binary form.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/veltor_doc.h"
#include "files/file_kind.h"
#include "model/instrument_model.h"
#include "platform/messages.h"
#include "platform/text_codec.h"
#include "settings_sandbox.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"

namespace {

constexpr const char* kSettingsModel = "TKZ-MW7";
// "TKZ-MW-1.0.0-" leaves 27 bytes of the 40, one of them for the closing NUL.
const std::string kFitting(26, 'L');
const std::string kTooLong = kFitting + "9";
const std::string kChineseTooLong = "超声波跨孔检测仪高精度型号二〇二六版";  // 36 GBK bytes

class InstrumentModelSave : public DocumentSandbox {
protected:
    InstrumentModelSave() : DocumentSandbox("instrument-model-save") {}

    // A pile recorded with `model`, as a keyword file carries it, opened.
    void openWith(const std::string& model) {
        testpile::PileSpec spec;
        spec.pileLength = 2.0f;
        spec.samples = 128;
        auto pile = testpile::BuildPile(spec);
        pile->header.m_strInstrument = model;
        testpile::WriteKeywordPile(*pile, at("pile.CHT"));
        ASSERT_TRUE(m_doc->OnOpenDocument(at("pile.CHT")));
        m_port.questions.clear();
    }

    // The model the pages print for the pile read back from `path`.
    static std::string printedModelOf(const std::string& path) {
        RecordingPort silent;
        CVeltorDoc reopened(DocumentRole::Private);
        reopened.SetPort(silent);
        EXPECT_TRUE(reopened.OnOpenDocument(path)) << path;
        return PrintedInstrumentModel(reopened.m_header, kSettingsModel);
    }
};

}  // namespace

TEST_F(InstrumentModelSave, AResultKeepsTheModelWhole) {
    struct Case {
        std::string model;
        int kind;  // of the *.CHP written: 3 binary, 1 the result container
    };
    for (const Case& c :
         {Case{"tkz-mw5", 3}, Case{kFitting, 3}, Case{kTooLong, 1}, Case{kChineseTooLong, 1}}) {
        SCOPED_TRACE(c.model);
        openWith(c.model);
        const std::string result = at("result.CHP");
        ASSERT_TRUE(m_doc->OnSaveDocument(result));
        EXPECT_EQ(GetDataFileKind(result), c.kind);
        EXPECT_EQ(printedModelOf(result), platform::asciiUpper(c.model));
        EXPECT_TRUE(m_port.questions.empty());
    }
}

TEST_F(InstrumentModelSave, ARawFileThatCannotHoldTheModelAsksFirst) {
    for (const std::string& model : {kTooLong, kChineseTooLong}) {
        SCOPED_TRACE(model);
        openWith(model);
        const std::string raw = at(model == kTooLong ? "a.CHZ" : "b.CHZ");
        const std::vector<std::string> asked = {std::string(msg::kModelLostBefore) +
                                                platform::asciiUpper(model) +
                                                std::string(msg::kModelLostAfter)};
        m_port.answers = {PortAnswer::No};
        EXPECT_FALSE(m_doc->OnSaveDocument(raw));
        EXPECT_FALSE(std::filesystem::exists(raw));
        EXPECT_EQ(m_port.questions, asked);

        m_port.questions.clear();
        m_port.answers = {PortAnswer::Yes};
        ASSERT_TRUE(m_doc->OnSaveDocument(raw));
        EXPECT_EQ(m_port.questions, asked);
        // The file names the family only: it prints as the settings say.
        EXPECT_EQ(printedModelOf(raw), kSettingsModel);
    }
    // A model that fits is saved without a word.
    openWith(kFitting);
    ASSERT_TRUE(m_doc->OnSaveDocument(at("c.CHZ")));
    EXPECT_TRUE(m_port.questions.empty());
    EXPECT_EQ(printedModelOf(at("c.CHZ")), kFitting);
}

// A question offers the result file only where that file keeps everything:
// a pile whose long model goes to the result text, which gives an elevation
// back to the centimetre, is not promised "全部保留" (the binary form would
// keep the elevation and lose the model); the raw text is written without
// the elevation or not at all.
TEST_F(InstrumentModelSave, NoResultFileIsPromisedThatLosesTheModel) {
    for (const auto& [model, offered] : {std::pair{kFitting, true}, std::pair{kTooLong, false}}) {
        SCOPED_TRACE(model);
        openWith(model);
        m_doc->m_header.m_fTopElevation = 5.555f;
        m_port.answers = {PortAnswer::Cancel};
        EXPECT_FALSE(m_doc->OnSaveDocument(at("pile.CHT")));
        ASSERT_EQ(m_port.questions.size(), 1u);
        const std::string lead =
            "原始数据文件（*.CHT）保存不了分析输出信息栏中的：桩顶标高 5.555 m";
        const std::string without = "文件中这些数值将缺失或与输入的不同（关闭时仍会提示保存）；";
        EXPECT_EQ(
            m_port.questions[0],
            lead + (offered ? "。\n选“是”改为保存结果文件（*.CHP），全部保留；"
                              "\n选“否”仍保存原始数据文件，" +
                                  without + "\n选“取消”不保存。"
                            : "。\n选“是”仍保存原始数据文件，" + without + "\n选“否”不保存。"));
        if (!offered) continue;
        // As promised: 是 writes the binary result file, asking nothing more.
        m_port.questions.clear();
        m_port.answers = {PortAnswer::Yes};
        m_port.filePrompts = {at("kept.CHP")};
        EXPECT_FALSE(m_doc->OnSaveDocument(at("pile.CHT")));
        EXPECT_EQ(m_port.questions.size(), 1u);
        EXPECT_EQ(GetDataFileKind(at("kept.CHP")), 3);
        EXPECT_EQ(printedModelOf(at("kept.CHP")), model);
    }
}

// A *.CHS would round a diameter of 1255 mm, and so would the result file,
// which goes to the text for the long model: nothing is offered in place,
// yet 保存结果文件 takes the pile (its question offers the binary form,
// which keeps the diameter and drops the model), and the refusal says so.
TEST_F(InstrumentModelSave, ARefusalNamesTheResultFileThatTakesThePile) {
    openWith(kTooLong);
    m_doc->m_header.m_fDiameter = 1255.0f;
    EXPECT_FALSE(m_doc->OnSaveDocument(at("s.CHS")));
    EXPECT_EQ(m_port.messages,
              std::vector<std::string>{
                  "文本格式的结果文件（*.CHS）保存不了分析输出信息栏中的：设计桩径 1255 mm"
                  "（文本格式的结果文件中的桩径只记到厘米，会成为另一个桩径）。\n文件未保存。"
                  "\n可改为保存结果文件（*.CHP）。"});
    EXPECT_FALSE(std::filesystem::exists(at("s.CHP")));

    m_port.answers = {PortAnswer::Yes};
    m_port.filePrompts = {at("kept.CHP")};
    m_doc->OnFileSaveResult();
    ASSERT_EQ(m_port.questions.size(), 1u);
    EXPECT_NE(m_port.questions[0].find("改为保存二进制结果文件"), std::string::npos);
    EXPECT_EQ(GetDataFileKind(at("kept.CHP")), 3);
}
