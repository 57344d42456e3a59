// Files cut exactly where a row or a point record ends open with what they
// hold and the warning that they end early, and no output that stands for
// the whole file (reports, ledger, upload: ReadWholePile) takes them; a
// last section short at the head, saved again from the opened pile (its
// head points then on the depth grid without waves), opens silently, and so
// does a pile whose analysed range was narrowed at the head before saving.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/standard_classes.h"
#include "document/analysed_range.h"
#include "document/checked_pile.h"
#include "document/veltor_doc.h"
#include "files/binary_layout.h"
#include "files/crs_hl_file.h"
#include "files/keyword_rays.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "settings_sandbox.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"
#include "support/scattered_pile.h"

namespace {

namespace fs = std::filesystem;
using testfiles::readBytes;
using testfiles::writeBytes;

constexpr size_t kRecordBytes = 2 * testpile::kScatteredSamples + binary_layout::kPointFixedSize;

class DocOpenCut : public DocumentSandbox {
protected:
    DocOpenCut() : DocumentSandbox("doc-open-cut") {}

    std::string writeBinary(const std::string& name, testpile::BuiltPile& pile) {
        CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), at(name), pile.header,
                                       pile.editablePointers(), {}, false, 0);
        return readBytes(at(name));
    }

    // Points with a wave the open pile holds.
    int openWaves() const {
        int waves = 0;
        for (const auto& section : m_doc->m_pSections)
            if (section->m_bShown)
                waves += static_cast<int>(std::ranges::count_if(
                    section->m_nodes, [](const auto& node) { return node->HasWave(); }));
        return waves;
    }

    std::string messages() const {
        std::string text;
        for (const std::string& message : m_port.messages) text += message + "\n";
        return text;
    }
};

TEST_F(DocOpenCut, AFileCutWhereARecordEndsOpensWithTheWarningAndNoOutputTakesIt) {
    auto pile = testpile::ScatteredPile();
    constexpr int kWhole = testpile::kScatteredSections * testpile::kScatteredPoints;
    // A keyword text one row short, its waves whole.
    testpile::WriteKeywordPile(*pile, at("whole.CHT"));
    const std::string text = readBytes(at("whole.CHT"));
    const size_t lastRow = text.find(kRawRayHeader) + kWhole * kRayRowStride;
    writeBytes(at("row.CHT"), text.substr(0, lastRow));
    fs::copy_file(at("whole.CHD"), at("row.CHD"));
    // Binary files one record short, and without their last section.
    const std::string chz = writeBinary("whole.CHZ", *pile);
    writeBytes(at("record.CHZ"), chz.substr(0, chz.size() - kRecordBytes));
    const std::string ct = writeBinary("whole.CT", *pile);
    writeBytes(at("section.CT"),
               ct.substr(0, ct.size() - testpile::kScatteredPoints * kRecordBytes));

    // The text's sign is the wave no row names, said as found.
    const std::string unnamedWave = FormatMessage(msg::kWavesNamedByNoRow, {"row.CHD", 1});
    const struct {
        std::string name;
        int waves;
        std::string_view sign;
    } cuts[] = {{"row.CHT", kWhole - 1, unnamedWave},
                {"record.CHZ", kWhole - 1, msg::kFileEndsEarly},
                {"section.CT", kWhole - testpile::kScatteredPoints, msg::kFileEndsEarly}};
    for (const auto& [name, waves, sign] : cuts) {
        SCOPED_TRACE(name);
        m_port.messages.clear();
        ASSERT_TRUE(m_doc->OnOpenDocument(at(name)));
        EXPECT_NE(messages().find(sign), std::string::npos) << messages();
        EXPECT_EQ(openWaves(), waves);

        CheckedPile read;
        const std::optional<std::string> refusal =
            ReadWholePile(at(name), read, PackedMembers::Any, StatisticsBasis{});
        ASSERT_TRUE(refusal);
        EXPECT_NE(refusal->find(sign), std::string::npos) << *refusal;
    }
}

TEST_F(DocOpenCut, AShortLastSectionSavedFromTheOpenedPileOpensSilently) {
    auto pile = testpile::ScatteredPile(2);
    writeBinary("short.CHZ", *pile);
    ASSERT_TRUE(m_doc->OnOpenDocument(at("short.CHZ")));
    EXPECT_TRUE(m_port.messages.empty()) << messages();
    for (const char* name : {"resaved.CHP", "resaved.CHZ", "resaved.CHT"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(m_doc->OnSaveDocument(at(name)));
        m_port.messages.clear();
        auto reopened = newDocument();
        ASSERT_TRUE(reopened->OnOpenDocument(at(name)));
        EXPECT_TRUE(m_port.messages.empty()) << messages();
        CheckedPile read;
        EXPECT_FALSE(ReadWholePile(at(name), read, PackedMembers::Any, StatisticsBasis{}));
    }
}

// The range narrowed at the head keeps the PSDs that join its last points
// to the points above it; saved, the range alone is written, each section
// from its own last point at 0 m up: nothing is missing above that point.
TEST_F(DocOpenCut, ARangeNarrowedAtTheHeadSavedOpensSilently) {
    auto pile = testpile::ScatteredPile();
    writeBinary("whole.CHZ", *pile);
    ASSERT_TRUE(m_doc->OnOpenDocument(at("whole.CHZ")));
    m_doc->m_nCurSection = 0;
    ASSERT_TRUE(DropRangeMarker(*m_doc, true, 0.4f));
    ASSERT_NE(m_doc->m_pSections[2]->m_pPsdCurve[m_doc->m_pSections[2]->m_nLastPoint], 0.0f);
    for (const char* name : {"narrowed.CHZ", "narrowed.CT", "narrowed.CHP", "narrowed.CHT"}) {
        SCOPED_TRACE(name);
        m_port.messages.clear();
        // 是 to the range's top point leaving the statistics; a raw text
        // first asks about the 桩底标高 it drops (否 writes it anyway).
        m_port.answers = {PortAnswer::Yes};
        if (std::string_view(name).ends_with(".CHT")) m_port.answers.push_front(PortAnswer::No);
        ASSERT_TRUE(m_doc->OnSaveDocument(at(name)));
        auto reopened = newDocument();
        ASSERT_TRUE(reopened->OnOpenDocument(at(name)));
        EXPECT_TRUE(m_port.messages.empty()) << messages();
        EXPECT_EQ(reopened->m_pSections[2]->m_nodes.back()->m_fSourDepth, 0.0f);
        CheckedPile read;
        EXPECT_FALSE(ReadWholePile(at(name), read, PackedMembers::Any, StatisticsBasis{}));
    }
}

}  // namespace
