// The document's whole open road under the fuzzer. One input is one data
// file with its companion: the first byte chooses the road (a keyword pair,
// binary *.CHZ or *.CT, a container or zip-packed *.CHP, a result pair, the
// RTX/RDA pair, or the single-wave read), the next two give the main file's
// length (little-endian, capped at what follows), then the main file's bytes
// and the companion's. The file is opened as the program opens it, with a
// port that stays silent; what opened is saved to every writable kind, and
// every save that succeeds must open again. After each input nothing may be
// left behind: no temporary, no record of pending renames, no unpacking
// folder in the system's temporary folder.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "save_kinds.h"

namespace fs = std::filesystem;

namespace {

struct Road {
    const char* main;       // file name of the main file
    const char* companion;  // of the companion, or null
};
constexpr std::array kRoads = {
    Road{"f.CHT", "f.CHD"}, Road{"f.CHZ", nullptr}, Road{"f.CT", nullptr},  Road{"f.CHP", nullptr},
    Road{"f.CHS", "f.CHR"}, Road{"f.RTX", "f.RDA"}, Road{"w.CHT", "w.CHD"},  // the single-wave read
};
constexpr size_t kSingleWaveRoad = 6;
constexpr size_t kRtxRoad = 5;

using fuzzsaves::kSaves;

// Silent, but hands the single-wave read its file and remembers the last
// message for a report.
class FuzzPort : public DocumentPort {
public:
    std::string file;
    std::string lastMessage;
    void showMessage(std::string_view text) override { lastMessage = text; }
    std::string promptOpenFile(std::string_view) override { return file; }
};

struct Folders {
    fs::path work;       // the data files of one input
    fs::path temporary;  // the system's temporary folder while the road runs
};

const Folders& folders() {
    static const Folders made = [] {
        std::string pattern = (fs::temp_directory_path() / "veltor-road-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const fs::path base = pattern;
        Folders f{base / "work", base / "tmp"};
        fs::create_directories(f.work);
        fs::create_directories(f.temporary);
        fs::create_directories(base / "home");
        setenv("VELTOR_HOME", (base / "home").c_str(), 1);
        setenv("TMPDIR", f.temporary.c_str(), 1);
        static const fs::path remove = base;
        std::atexit([] { fs::remove_all(remove); });
        return f;
    }();
    return made;
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

[[noreturn]] void fail(const std::string& what, const FuzzPort& port) {
    std::fprintf(stderr, "open road: %s (last message: %s)\n", what.c_str(),
                 port.lastMessage.c_str());
    std::abort();
}

// Nothing but the files the road was given and wrote, no hidden file, and
// an empty temporary folder.
void checkNothingLeft(const FuzzPort& port) {
    for (const auto& entry : fs::directory_iterator(folders().work))
        if (entry.path().filename().string().starts_with("."))
            fail("left behind: " + entry.path().filename().string(), port);
    if (!fs::is_empty(folders().temporary)) fail("the temporary folder is not empty", port);
}

// Saves what opened to every writable kind; each saved file must open.
void saveAndReopen(CVeltorDoc& doc) {
    for (const auto& [name, written] : kSaves) {
        const fs::path path = folders().work / name;
        if (!doc.OnSaveDocument(path.string())) continue;
        FuzzPort reopenPort;
        CVeltorDoc reopened(DocumentRole::Private);
        reopened.SetPort(reopenPort);
        if (!reopened.OnOpenDocument((folders().work / written).string()))
            fail(std::string("a saved ") + name + " does not open again", reopenPort);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const Folders& where = folders();
    const size_t roadIndex = data[0] % kRoads.size();
    const Road& road = kRoads[roadIndex];
    const std::string_view input(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t mainLength = std::min<size_t>(data[1] | (data[2] << 8), input.size());

    fs::remove_all(where.work);
    fs::create_directories(where.work);
    const fs::path main = where.work / road.main;
    writeFile(main, input.substr(0, mainLength));
    if (road.companion) writeFile(where.work / road.companion, input.substr(mainLength));

    FuzzPort port;
    {
        CVeltorDoc doc(DocumentRole::Private);
        doc.SetPort(port);
        if (roadIndex == kSingleWaveRoad) {
            port.file = main.string();
            doc.OnReadSingleWave();
        } else if (roadIndex == kRtxRoad) {
            PileHeaderRecord header;
            std::array<CSamList, kSectionCount> sections;
            std::array<CSamList*, kSectionCount> pointers{};
            for (int i = 0; i < kSectionCount; ++i) pointers[i] = &sections[i];
            try {
                CCrsHlFile file(main.string());
                file.ReadRtxFile(header, pointers);
                CVeltorDoc::RecomputeSections(&doc, pointers, header);
            } catch (const FileError&) {
                // a refused file
            }
        } else if (doc.OnOpenDocument(main.string())) {
            saveAndReopen(doc);
        }
    }
    checkNothingLeft(port);
    return 0;
}
