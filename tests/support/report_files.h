#pragma once
// Result files on disk for the report commands: small generated piles
// saved by the program's own result writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/keyword_rays.h"
#include "model/helpers.h"
#include "platform/messages.h"
#include "support/file_bytes.h"
#include "support/pile_builder.h"
#include "support/recording_port.h"

namespace testpile {

// The spread of the velocities of the report piles with a slow zone:
// velocities measured in whole samples are otherwise tied, and an even
// count of tied values left leaves the two-sided standards' iteration
// without values (no statistics, no class).
inline constexpr float kReportScatter = 0.03f;

// Judges the sections of `pile` by its header, as opening a file does.
inline void PrepareSections(BuiltPile& pile) {
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile.sections[i];
    CVeltorDoc::RecomputeSections(nullptr, sections, pile.header);
}

// Saves `pile` as a result file at `path` with the program's result writer.
inline void SaveResult(BuiltPile& pile, const std::filesystem::path& path) {
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile.sections[i];
    CCrsHlFile file(path.string());
    file.SaveResultFile(pile.header, sections, *CreateAlgorithm(3), {});
    file.CloseAndDeleteTemp();
}

// The header of a pile "pileNo" of the bridge project as the multi-pile
// reports print it, judged with standard 2.
inline void FillBridgeHeader(PileHeaderRecord& h, const std::string& pileNo,
                             const char* integrity) {
    h.m_strSite = "滨江大道桥梁工程";
    h.m_strPileNo = pileNo;
    h.m_strIntegrity = integrity;
    h.m_strDate = "2017-10-09";
    h.m_strUnit = "检测中心";
    h.m_strClient = "建设公司";
    h.m_strSupervisor = "监理公司";
    h.m_strStrength = "C30";
    h.m_strPileType = "钻孔灌注桩";
    h.m_fDiameter = 1200.0f;
    h.m_fPileLength = 2.0f;
    h.m_fTopElevation = 3.5f;
    h.m_nStandard = 2;
}

// A three-tube 2 m pile "pileNo" of project "site", with a slow zone at
// 0.8-1.2 m, judged with standard 3 and saved as a result file at `path`.
inline void WriteReportResult(const std::filesystem::path& path, const char* pileNo,
                              const char* site) {
    PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 2.0f;
    spec.samples = 128;
    spec.sampleInterval = 1.0f;
    spec.spacing = 0.7f;
    spec.velocityScatter = kReportScatter;
    spec.defects = {{0.8f, 1.2f, 0.8f, 12.0f, {}}};
    auto pile = BuildPile(spec);
    PileHeaderRecord& h = pile->header;
    h.m_strModel = "TKZ-MW";
    h.m_strPileNo = pileNo;
    h.m_strSite = site;
    h.m_strDate = "2017-10-09";
    h.m_strUnit = "检测中心";
    h.m_strClient = "滨江建设集团";
    h.m_strIntegrity = "Ⅰ";
    h.m_fDiameter = 1200.0f;
    h.m_fPileLength = 2.0f;
    h.m_fPileLent = 1.8f;
    h.m_nStandard = 3;
    PrepareSections(*pile);
    SaveResult(*pile, path);
}

// Result files of pile "P9" that opening takes only with a warning, the
// reader having read them in part or had to pass over a header value: the
// binary result (*.CHP, as the program saves it) cut to 1 % and to 50 % of
// its length, a result text cut at 30 % and one cut where its last ray
// row begins (their waves whole), and a result text whose header is
// garbled (a value run on into the lines after it);
// and files whose bytes were damaged where no reader sees it: the binary
// result with its last 10 % zero bytes, with its last section's point
// records zeroed (its length whole), and with them zeroed from the seventh
// sample of each wave on (the fields before the wave, picks among them,
// kept); the result text with its last 10 % zero bytes, and with the last
// 10 % of its wave file zero bytes. Their paths, in the order the reports
// take them.
inline std::vector<std::string> WritePartlyReadResults(const std::filesystem::path& folder) {
    PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 8.0f;
    spec.samples = 1024;
    spec.spacing = 0.7f;
    auto pile = BuildPile(spec);
    PileHeaderRecord& h = pile->header;
    h.m_strModel = "TKZ-MW";
    h.m_strPileNo = "P9";
    h.m_fPileLength = h.m_fPileLent = 8.0f;
    h.m_nStandard = 3;
    PrepareSections(*pile);
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile->sections[i];
    const std::filesystem::path binary = folder / "P9-whole.CHP";
    CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), binary.string(), h, sections, {}, true, 0);
    const std::string bytes = testfiles::readBytes(binary);
    std::filesystem::remove(binary);
    CCrsHlFile pair((folder / "P9-whole.CHS").string());
    pair.SaveResultParts(h, sections, *CreateAlgorithm(3), {});
    const std::string text = pair.m_file.bytes;
    std::string garbled = text;
    const size_t value = garbled.find("PILELen m:") + 10;
    for (size_t i = 0; i < 150; ++i) garbled[value + i] = "#~%&*"[i % 5];

    const auto zeroTail = [](std::string content) {
        std::fill(content.begin() + static_cast<long>(content.size() * 9 / 10), content.end(), '\0');
        return content;
    };
    // Three sections of 40 points, each record a 1024-sample wave and 58
    // bytes of fields, after the 8-byte head of the part the table's entry
    // 12 (at byte 88) places.
    constexpr size_t kRecord = 2 * 1024 + 58, kPerSection = 40;
    int32_t pointsPart = 0;
    std::memcpy(&pointsPart, bytes.data() + 88, 4);
    const size_t lastSection = static_cast<size_t>(pointsPart) + 8 + 2 * kPerSection * kRecord;
    EXPECT_EQ(bytes.size(), lastSection + kPerSection * kRecord);
    const size_t lastRow = text.find(kResultRayHeader) + 3 * kPerSection * kRayRowStride;
    std::string zeroedLast = bytes;
    std::fill(zeroedLast.begin() + static_cast<long>(lastSection), zeroedLast.end(), '\0');
    // Each record: 45 bytes of fields, the wave, the other 13 bytes.
    constexpr size_t kFieldsBeforeWave = 45, kSamplesKept = 6;
    std::string nearZero = bytes;
    for (size_t record = lastSection; record < bytes.size(); record += kRecord)
        std::fill(
            nearZero.begin() + static_cast<long>(record + kFieldsBeforeWave + 2 * kSamplesKept),
            nearZero.begin() + static_cast<long>(record + kRecord), '\0');

    struct Damaged {
        std::string name, content;
        std::string waves;  // a result text's wave file
    };
    const std::string& waves = pair.m_fileCompanion.bytes;
    const std::vector<Damaged> files = {
        {"P9-cut1.CHP", bytes.substr(0, bytes.size() / 100), {}},
        {"P9-cut30.CHS", text.substr(0, text.size() * 3 / 10), waves},
        {"P9-cut-row.CHS", text.substr(0, lastRow), waves},
        {"P9-cut50.CHP", bytes.substr(0, bytes.size() / 2), {}},
        {"P9-near-zero.CHP", nearZero, {}},
        {"P9-garbled.CHS", garbled, waves},
        {"P9-zero-last.CHP", zeroedLast, {}},
        {"P9-zero-tail.CHP", zeroTail(bytes), {}},
        {"P9-zero-tail.CHS", zeroTail(text), waves},
        {"P9-zero-waves.CHS", text, zeroTail(waves)}};
    std::vector<std::string> paths;
    for (const Damaged& file : files) {
        const std::filesystem::path path = folder / file.name;
        testfiles::writeBytes(path, file.content);
        if (path.extension() == ".CHS")
            testfiles::writeBytes(path.parent_path() / (path.stem().string() + ".CHR"),
                                  file.waves);
        paths.push_back(path.string());
    }
    SortStrings(paths);
    return paths;
}

// What opening `path` tells, its messages one per line; whether it opened
// in `opened`.
inline std::string OpeningMessages(const std::string& path, bool& opened) {
    RecordingPort port;
    CVeltorDoc opener(DocumentRole::Private);
    opener.SetPort(port);
    opened = opener.OnOpenDocument(path);
    std::string text;
    for (const std::string& message : port.messages) text += (text.empty() ? "" : "\n") + message;
    return text;
}

// The pile of the multi-pile report tests: three tubes, 2 m long and
// 0.85 m apart, model "TKZ-MW", the bridge header with `number` and
// `integrity`, prepared as opening prepares it; `samples` per wave at
// `sampleInterval` us.
inline std::unique_ptr<BuiltPile> BridgePile(const std::string& number, const char* integrity,
                                             int samples = 128, float sampleInterval = 1.0f) {
    PileSpec spec;
    spec.pileLength = 2.0f;
    spec.samples = samples;
    spec.sampleInterval = sampleInterval;
    spec.spacing = 0.85f;
    // Enough spread that the velocities are not tied, little enough that
    // every point lies above the critical value.
    spec.velocityScatter = 0.01f;
    auto built = BuildPile(spec);
    built->header.m_strModel = "TKZ-MW";
    FillBridgeHeader(built->header, number, integrity);
    PrepareSections(*built);
    return built;
}

}  // namespace testpile
