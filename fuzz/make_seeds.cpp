// Writes the fuzz seeds: into the first folder given, small piles in the
// binary instrument format, one keyword text file with its wave companion
// and a table-heads file, each framed as data_file_fuzz reads its input (two
// bytes of main-file length, the main file, the companion); into the second,
// when given, generated piles for every road of open_road_fuzz (its road
// byte in front of that framing); into the third, when given, settings files
// for settings_fuzz: the defaults and one with every kind of item changed.
#include <minizip/zip.h>

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/standard_classes.h"
#include "document/settings_file.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/self_define_head_file.h"
#include "support/binary_fixture.h"
#include "support/pile_builder.h"
#include "support/rtx_fixture.h"

namespace {

std::string frame(const std::string& main, const std::string& companion = {}) {
    std::string framed;
    framed.push_back(static_cast<char>(main.size() & 0xFF));
    framed.push_back(static_cast<char>((main.size() >> 8) & 0xFF));
    return framed + main + companion;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeSeed(const std::filesystem::path& folder, const std::string& name,
               const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// A three-tube pile of five depths written by the keyword writer.
void writeKeywordSeed(const std::filesystem::path& folder) {
    testpile::PileSpec spec;
    spec.pileLength = 1.0f;
    spec.samples = 512;
    const auto pile = testpile::BuildPile(spec);
    std::array<CSamList*, kSectionCount> pointers{};
    for (int i = 0; i < kSectionCount; ++i) pointers[i] = &pile->sections[i];
    const std::filesystem::path path = folder / "keyword.CHT";
    CCrsHlFile file(path.string());
    file.SaveTextDataFile(pointers, pile->header, 0);
    writeSeed(folder, "keyword", frame(readFile(path), readFile(folder / "keyword.CHD")));
    std::filesystem::remove(path);
    std::filesystem::remove(folder / "keyword.CHD");
}

}  // namespace

std::array<CSamList*, kSectionCount> pointersOf(testpile::BuiltPile& pile) {
    std::array<CSamList*, kSectionCount> pointers{};
    for (int i = 0; i < kSectionCount; ++i) pointers[i] = &pile.sections[i];
    return pointers;
}

// A small generated pile, prepared as an opened pile is (curves built).
std::unique_ptr<testpile::BuiltPile> smallPile(int tubes, float length) {
    testpile::PileSpec spec;
    spec.tubeCount = tubes;
    spec.pileLength = length;
    spec.samples = 512;
    auto pile = testpile::BuildPile(spec);
    CVeltorDoc::RecomputeSections(nullptr, pointersOf(*pile), pile->header);
    return pile;
}

// A zip archive of the given members, deflated.
std::string zipOf(const std::filesystem::path& path,
                  const std::vector<std::pair<std::string, std::string>>& members) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, bytes] : members) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return readFile(path);
}

// Seeds of open_road_fuzz: the road byte (its index of roads), then the
// readers' framing.
void writeRoadSeeds(const std::filesystem::path& folder) {
    const std::filesystem::path scratch = folder / "scratch";
    std::filesystem::create_directories(scratch);
    auto road = [&](const std::string& name, char index, const std::string& main,
                    const std::string& companion = {}) {
        writeSeed(folder, name, std::string(1, index) + frame(main, companion));
    };
    auto at = [&](const char* name) { return (scratch / name).string(); };

    auto pile = smallPile(3, 1.0f);
    auto sections = pointersOf(*pile);
    CCrsHlFile(at("k.CHT")).SaveTextDataFile(sections, pile->header, 0);
    road("keyword", 0, readFile(at("k.CHT")), readFile(at("k.CHD")));

    auto algorithm = CreateAlgorithm(3);
    CCrsHlFile::SaveBinaryDataFile(*algorithm, at("b.CHZ"), pile->header, sections, {}, true, 0);
    road("binary-chz", 1, readFile(at("b.CHZ")));
    road("binary-chz-fixture", 1, binfix::SamplePile({0, 3}, 3, 8).bytes());
    auto ct = smallPile(4, 0.6f);
    ct->header.m_strModel = "TKZ-MWCT";
    CCrsHlFile::SaveBinaryDataFile(*algorithm, at("c.CT"), ct->header, pointersOf(*ct), {}, true,
                                   0);
    road("binary-ct", 2, readFile(at("c.CT")));

    CCrsHlFile container(at("r.CHP"));
    container.SaveResultFile(pile->header, sections, *algorithm, {});
    road("container", 3, readFile(at("r.CHP")));
    CCrsHlFile result(at("f.CHS"));
    result.SaveResultParts(pile->header, sections, *algorithm, {});
    result.CommitWrittenFiles("text", "waves");
    road("result-text", 4, readFile(at("f.CHS")), readFile(at("f.CHR")));
    road("zip", 3,
         zipOf(at("z.zip"), {{"f.CHS", readFile(at("f.CHS"))}, {"f.CHR", readFile(at("f.CHR"))}}));

    road("rtx", 5,
         rtxfix::Head() + rtxfix::Table({rtxfix::RowAt("12.4", "1"), rtxfix::RowAt("12.2", "17")}),
         rtxfix::Waves(
             {2048, 2100, 2200, 2300, 2000, 1900, 1800, 1700, 1, 2, 3, 4, 4091, 4092, 4093, 4094}));

    // A single wave: the keyword pile with one point left.
    for (int i = 1; i < kSectionCount; ++i) pile->sections[i].m_bShown = false;
    pile->sections[0].m_nodes.resize(1);
    pile->sections[0].m_nFirstPoint = pile->sections[0].m_nLastPoint = 0;
    CCrsHlFile(at("w.CHT")).SaveTextDataFile(sections, pile->header, 0);
    road("single-wave", 6, readFile(at("w.CHT")), readFile(at("w.CHD")));

    std::filesystem::remove_all(scratch);
}

void writeSettingsSeeds(const std::filesystem::path& folder) {
    CVeltorDoc doc(DocumentRole::Private);
    writeSeed(folder, "settings-default", StoreSettings(doc));
    doc.m_header.m_strSite = "长江大桥 3#墩";
    doc.m_header.m_nStandard = 7;
    doc.m_nSpanZoom = 2;
    for (int i = 0; i < kSectionCount; ++i) doc.m_nSectionSpanZoom[i] = 1 + i;
    doc.m_fDepthScale = 40.0f;
    doc.m_printSetup.systemDelay = 1;
    doc.m_printSetup.headerText = std::string(300, 'H');  // the long length form
    doc.m_bHeadLocked = true;
    doc.m_strPerson1 = "张三";
    doc.m_recentTexts[4][9] = "项目";
    writeSeed(folder, "settings-changed", StoreSettings(doc));
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr,
                     "usage: make_fuzz_seeds READERS_FOLDER [ROAD_FOLDER [SETTINGS_FOLDER]]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    writeSeed(folder, "binary-chz", frame(binfix::SamplePile({0, 3}, 3, 8).bytes()));
    binfix::BinaryFixture ct = binfix::SamplePile({0, 1, 6, 17}, 2, 16);
    ct.model = "TKZ-MWCT-1.0.0-";
    writeSeed(folder, "binary-ct", frame(ct.bytes()));
    writeSeed(folder, "binary-empty", frame(binfix::SamplePile({}, 0, 16).bytes()));
    const SelfDefineHead head{"表头", {"工程名称", "时间"}, {"某工程", "09:30"}, {{{1, 1, 0, 2}}}};
    writeSeed(folder, "table-heads", frame(StoreSelfDefineHeads({&head, 1})));
    try {
        writeKeywordSeed(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_fuzz_seeds: no keyword seed: %s\n", e.what());
    }
    if (argc == 4) writeSettingsSeeds(argv[3]);
    if (argc >= 3) {
        try {
            writeRoadSeeds(argv[2]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "make_fuzz_seeds: road seeds: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
