// Every write road of the core on a full disk and on a read-only medium: each
// failure says the road's own text, then the file and the system's reason,
// so that the two faults never read alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/veltor_doc.h"
#include "model/helpers.h"
#include "office/office_excel.h"
#include "platform/docx_document.h"
#include "platform/docx_package.h"
#include "platform/file_error.h"
#include "settings_sandbox.h"
#include "support/failing_writes.h"
#include "support/faulty_disks.h"

namespace {

namespace fs = std::filesystem;

struct Fault {
    const char* name;
    fs::path (testpile::FaultyDisks::*folder)() const;
    std::string reason;
};

const Fault kFaults[] = {
    {"full disk", &testpile::FaultyDisks::Full, "磁盘空间不足"},
    {"read-only medium", &testpile::FaultyDisks::ReadOnly, "所在的磁盘或分区为只读"},
};

class WriteFailures : public DocumentSandbox {
protected:
    WriteFailures() : DocumentSandbox("write-failures") {}

    void openPile() {
        testpile::PileSpec spec;
        spec.tubeCount = 3;
        spec.pileLength = 3.0f;
        spec.samples = 256;
        auto pile = testpile::BuildPile(spec);
        testpile::WriteKeywordPile(*pile, at("p.CHT"));
        ASSERT_TRUE(m_doc->OnOpenDocument(at("p.CHT")));
        m_port.messages.clear();
    }

    // What a road said: the port's messages, or the text it threw.
    template <class Run>
    std::vector<std::string> said(Run run) {
        m_port.messages.clear();
        try {
            run();
        } catch (const FileError& error) {
            m_port.messages.push_back(error.text());
        }
        return m_port.messages;
    }
};

}  // namespace

// Saves in every format, the Word and Excel writers, the user-defined heads
// and the log, each onto both faulty disks. The data-folder roads (heads,
// log) find the data folder there.
TEST_F(WriteFailures, EachRoadSaysItsTextTheFileAndTheReason) {
    testpile::FaultyDisks disks;
    if (!disks.Available()) GTEST_SKIP() << disks.Trouble();
    openPile();
    const std::string home = std::getenv("VELTOR_HOME");

    struct Road {
        const char* name;
        const char* file;
        // The road's message for the file at `path` and the reason.
        std::function<std::string(const fs::path& path, const std::string& reason)> message;
        std::function<void(const fs::path& path)> run;
        bool appends = false;  // the log adds to its file, which it may have made empty
    };
    const auto textThenFile = [](std::string text) {
        return [text](const fs::path& path, const std::string& reason) {
            return testpile::SaidFailure(text, path, reason);
        };
    };
    const auto save = [this](const fs::path& path) { m_doc->OnSaveDocument(path.string()); };
    const Road roads[] = {
        {"raw text", "p.CHT", textThenFile("创建CHT/CHS文件失败！"), save},
        {"result text", "p.CHP", textThenFile("创建CHP文件失败!"),
         [&](const fs::path& path) { save(path.parent_path() / "p.CHS"); }},
        {"binary result", "p.CHP", textThenFile("创建CHP文件失败 o_o ！"), save},
        {"cross-hole raw", "p.CHZ", textThenFile("创建CHZ文件失败 o_o ！"), save},
        {"CT raw", "p.CT", textThenFile("创建CT文件失败 o_o ！"), save},
        {"Word document", "r.docx", textThenFile("保存Word文档失败！"),
         [](const fs::path& path) { docx::writeDocx(docx::Document{}, path.string()); }},
        {"Excel workbook", "r.xlsx",
         [](const fs::path& path, const std::string& reason) {
             // A folder that takes no file refuses the workbook at once; a
             // full disk only when it is written.
             return reason == "磁盘空间不足"
                        ? "写入Excel文件失败：" + path.string() + "\n原因：" + reason + "。"
                        : testpile::SaidFailure("新建Excel文件失败!", path, reason);
         },
         [this](const fs::path& path) {
             OfficeExcel excel(m_port);
             if (excel.Create(path.string())) excel.Show();
         }},
        {"user-defined heads", "seldefhead.dat",
         textThenFile("保存自定义表头文件seldefhead.dat失败！"),
         [this](const fs::path& path) {
             setenv("VELTOR_HOME", path.parent_path().c_str(), 1);
             m_doc->m_savedHeads = {{"头", {"工程名称"}, {"x"}, {}}};
             m_doc->SaveSelfDefineHeads();
         }},
        {"text log", "upload.log", textThenFile("创建TXT日志文件失败!"),
         [](const fs::path& path) {
             setenv("VELTOR_HOME", path.parent_path().c_str(), 1);
             WriteTxtLog("line", "upload.log", 10000.0, false, true);
         },
         true},
    };
    for (const Fault& fault : kFaults) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(fault.name) + ", " + road.name);
            const fs::path path = (disks.*fault.folder)() / road.file;
            const std::vector<std::string> messages = said([&] { road.run(path); });
            setenv("VELTOR_HOME", home.c_str(), 1);
            EXPECT_EQ(messages, std::vector<std::string>{road.message(path, fault.reason)});
            if (road.appends)
                EXPECT_TRUE(!fs::exists(path) || fs::is_empty(path));
            else
                EXPECT_FALSE(fs::exists(path));
        }
    }
    m_doc->m_savedHeads.clear();
}
