// Saving what opened, every way, under the fuzzer. One input is one data
// file with its companion, laid out as for open_road_fuzz: the first byte
// chooses the road (a keyword pair, binary *.CHZ or *.CT, a container or
// zip-packed *.CHP, a result pair), the next two give the main file's length
// (little-endian, capped at what follows), then the main file's bytes and
// the companion's. What opens is saved to every writable kind; a save either
// says why it refuses or writes a file that opens again with the pile's
// points: as many points with a wave in each section as the pile held
// (sections compared by their counts, as a *.CHZ reader may move one). A
// save that offers the result file instead is answered with a name in the
// work folder, and that file must open again the same way.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "model/sam_list.h"
#include "save_kinds.h"

namespace fs = std::filesystem;

namespace {

struct Road {
    const char* main;       // file name of the main file
    const char* companion;  // of the companion, or null
};
constexpr std::array kRoads = {Road{"f.CHT", "f.CHD"}, Road{"f.CHZ", nullptr},
                               Road{"f.CT", nullptr}, Road{"f.CHP", nullptr},
                               Road{"f.CHS", "f.CHR"}};

using fuzzsaves::kSaves;

// Silent; remembers the last message for a report, answers every question
// "yes", so that no save stops at a question, and names `resultFile` when a
// save prompts for a file (the result file offered instead).
class FuzzPort : public DocumentPort {
public:
    explicit FuzzPort(std::string resultFile = {}) : resultFile(std::move(resultFile)) {}
    std::string lastMessage;
    const std::string resultFile;
    bool prompted = false;
    void showMessage(std::string_view text) override { lastMessage = text; }
    PortAnswer ask(std::string_view, PortButtons) override { return PortAnswer::Yes; }
    std::string promptSaveFile(std::string_view, std::string_view) override {
        prompted = true;
        return resultFile;
    }
};

const fs::path& workFolder() {
    static const fs::path made = [] {
        std::string pattern = (fs::temp_directory_path() / "veltor-save-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const fs::path base = pattern;
        fs::create_directories(base / "work");
        fs::create_directories(base / "home");
        setenv("VELTOR_HOME", (base / "home").c_str(), 1);
        static const fs::path remove = base;
        std::atexit([] { fs::remove_all(remove); });
        return base / "work";
    }();
    return made;
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Points with a wave of each shown section that holds any, ascending.
std::vector<long long> waveCounts(const CVeltorDoc& doc) {
    std::vector<long long> counts;
    for (const auto& section : doc.m_pSections) {
        if (!section->m_bShown) continue;
        const long long count = std::count_if(section->m_nodes.begin(), section->m_nodes.end(),
                                              [](const auto& node) { return node->HasWave(); });
        if (count > 0) counts.push_back(count);
    }
    std::sort(counts.begin(), counts.end());
    return counts;
}

// "3 5 8": the counts as a report shows them.
std::string listed(const std::vector<long long>& counts) {
    std::string text;
    for (long long count : counts) text += (text.empty() ? "" : " ") + std::to_string(count);
    return text;
}

[[noreturn]] void fail(const std::string& what, const FuzzPort& port) {
    std::fprintf(stderr, "save road: %s (last message: %s)\n", what.c_str(),
                 port.lastMessage.c_str());
    std::abort();
}

// The file `name`'s save wrote opens again with the `expected` points.
void checkReopens(const fs::path& written, const std::string& name,
                  const std::vector<long long>& expected) {
    FuzzPort port;
    CVeltorDoc reopened(DocumentRole::Private);
    reopened.SetPort(port);
    if (!reopened.OnOpenDocument(written.string()))
        fail("a saved " + name + " does not open again", port);
    if (const std::vector<long long> read = waveCounts(reopened); read != expected)
        fail("a saved " + name + " opens with " + listed(read) + " points with a wave instead of " +
                 listed(expected),
             port);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const fs::path& work = workFolder();
    const Road& road = kRoads[data[0] % kRoads.size()];
    const std::string_view input(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t mainLength = std::min<size_t>(data[1] | (data[2] << 8), input.size());

    fs::remove_all(work);
    fs::create_directories(work);
    writeFile(work / road.main, input.substr(0, mainLength));
    if (road.companion) writeFile(work / road.companion, input.substr(mainLength));

    const fs::path resultFile = work / "r.CHP";
    FuzzPort port(resultFile.string());
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    if (!doc.OnOpenDocument((work / road.main).string())) return 0;
    const std::vector<long long> expected = waveCounts(doc);
    for (const auto& [name, written] : kSaves) {
        port.lastMessage.clear();
        port.prompted = false;
        fs::remove(resultFile);
        if (doc.OnSaveDocument((work / name).string())) {
            checkReopens(work / written, name, expected);
            continue;
        }
        // Offered the result file instead: the name given must hold it.
        if (port.prompted && fs::exists(resultFile)) {
            checkReopens(resultFile, std::string("result file offered for ") + name, expected);
            continue;
        }
        if (port.lastMessage.empty()) fail(std::string("a save of ") + name + " says nothing", port);
    }
    return 0;
}
