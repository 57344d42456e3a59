#pragma once
// A document holding a synthetic pile, a recording port, and the folder the
// exports write into, emptied before each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/veltor_doc.h"
#include "platform/data_folder.h"
#include "support/pile_builder.h"
#include "support/recording_port.h"

class ExcelFixture : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(exportFolder());
        doc = std::make_unique<CVeltorDoc>(DocumentRole::Private);
        doc->SetPort(port);
    }

    static std::filesystem::path exportFolder() { return platform::dataFolder() / "Excel"; }

    // Installs the pile as the open pile "P7.CHP", curves built, section 0
    // current.
    void load(const testpile::PileSpec& spec, const char* model = "TKZ-MW") {
        auto pile = testpile::BuildPile(spec);
        doc->m_header = pile->header;
        doc->m_header.m_strModel = model;
        for (int i = 0; i < kSectionCount; ++i) {
            *doc->m_pSections[i] = pile->sections[i];
            doc->m_pSections[i]->ReallocCurves();
            doc->m_pSections[i]->BuildPointCurves();
        }
        doc->m_nCurSection = 0;
        doc->m_nCurPoint = 0;
        doc->m_strFilePath = "/piles/P7.CHP";
    }

    // A small pile: sections of 11 points, 128 samples at 1 us.
    static testpile::PileSpec smallSpec() {
        testpile::PileSpec spec;
        spec.tubeCount = 3;
        spec.pileLength = 2.2f;
        spec.topDepth = 0.2f;
        spec.depthStep = 0.2f;
        spec.sampleInterval = 1.0f;
        spec.samples = 128;
        spec.spacing = 0.6f;
        spec.defects = {{1.0f, 1.4f, 0.8f, 12.0f, {}}};
        return spec;
    }

    CSamList& section(int i) { return *doc->m_pSections[i]; }

    RecordingPort port;
    std::unique_ptr<CVeltorDoc> doc;
};
