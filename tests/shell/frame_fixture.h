#pragma once
// The main window as the program builds it, on a document of its own, with
// a recording port and a document road that counts the mode operations, and
// a three-tube pile on disk to open.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/veltor_doc.h"
#include "shell/document_road.h"
#include "shell/main_window.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "window_input.h"

class CountingRoad : public DocumentRoad {
public:
    using DocumentRoad::DocumentRoad;
    int opens = 0;
    int rebuilds = 0;
    int mergeBacks = 0;
    int settingsWrites = 0;
    int outputFlagsEntering = 0;
    int outputFlagsLeaving = 0;

    bool OpenDocument(const std::string& path) override {
        ++opens;
        return DocumentRoad::OpenDocument(path);
    }
    void RebuildAnalysisSections() override {
        ++rebuilds;
        DocumentRoad::RebuildAnalysisSections();
    }
    void MergeBackAnalysisSections() override {
        ++mergeBacks;
        DocumentRoad::MergeBackAnalysisSections();
    }
    void SetSectionOutputFlags(bool entering) override {
        ++(entering ? outputFlagsEntering : outputFlagsLeaving);
        DocumentRoad::SetSectionOutputFlags(entering);
    }
    bool SaveSettings() override {
        ++settingsWrites;
        return DocumentRoad::SaveSettings();
    }
};

class FrameTest : public testing::Test {
protected:
    void SetUp() override { MakeFrame(); }
    void TearDown() override {
        frame.reset();
        doc.reset();
    }

    // A fresh document (on the settings of this test's data folder) and window.
    void MakeFrame(int standard = -1) {
        frame.reset();
        doc = std::make_unique<CVeltorDoc>();
        if (standard >= 0) doc->m_header.m_nStandard = standard;
        auto counting = std::make_unique<CountingRoad>(*doc);
        road = counting.get();
        frame = BuildMainWindow(*doc, std::move(counting), &port);
        frame->resize(1200, 800);
        frame->show();
    }

    // A fresh document and window on the program's own port (its file
    // prompts, message boxes and output form), active for keys.
    void MakeFrameOnProgramsPort() {
        frame.reset();
        doc = std::make_unique<CVeltorDoc>();
        road = nullptr;
        frame = BuildMainWindow(*doc);
        frame->resize(1200, 800);
        frame->show();
        activate(*frame);
    }

    // Writes the three-tube pile once per test and opens it.
    std::string PilePath();
    void OpenPile() { ASSERT_TRUE(frame->OpenFile(PilePath())) << Messages(); }
    std::string Messages() const;
    // Replaces the text of `field` key by key in the active window.
    void Retype(QLineEdit* field, const QString& text) {
        activate(*frame);
        retype(field, text);
    }

    RecordingPort port;
    std::unique_ptr<CVeltorDoc> doc;
    CountingRoad* road = nullptr;
    std::unique_ptr<CMainFrame> frame;
    std::filesystem::path folder;
};

inline std::string FrameTest::PilePath() {
    if (folder.empty()) {
        folder = testpile::FreshFolder("frame");
        testpile::PileSpec spec;
        spec.pileLength = 6.0f;
        spec.samples = 512;
        auto pile = testpile::BuildPile(spec);
        pile->header.m_strPileNo = "P3";
        testpile::WriteKeywordPile(*pile, folder / "P3.CHT");
    }
    return (folder / "P3.CHT").string();
}

// The head of a saved pile file as the program reads it again.
inline PileHeaderRecord ReadBackHead(const std::filesystem::path& file) {
    RecordingPort quiet;
    CVeltorDoc again(DocumentRole::Private);
    again.SetPort(quiet);
    EXPECT_TRUE(again.OnOpenDocument(file.string()));
    return again.m_header;
}

inline std::string FrameTest::Messages() const {
    std::string all;
    for (const std::string& text : port.messages) all += text + "\n";
    return all;
}
