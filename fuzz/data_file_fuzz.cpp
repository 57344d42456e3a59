// One fuzz input is one data file, optionally with a companion: the first
// two bytes give the main file's length (little-endian, capped at what
// follows), the main file's bytes follow, then the companion's. The probe
// decides which reader runs, as every loader of the program does; the
// binary reader and the table-heads reader also run on the bytes in memory
// whatever the probe says.
// A reader may refuse a file only by throwing FileError.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/self_define_head_file.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace {

struct Pile {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;
    std::array<CSamList*, kSectionCount> pointers{};
    Pile() {
        for (int i = 0; i < kSectionCount; ++i) pointers[i] = &sections[i];
    }
};

const std::filesystem::path& workFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltor-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("VELTOR_HOME", pattern.c_str(), 1);
        std::atexit([] { std::filesystem::remove_all(workFolder()); });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <class Read>
void tolerate(Read read) {
    try {
        read();
    } catch (const FileError&) {
        // a refused file: the only failure a reader may report
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t mainLength = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string_view main = input.substr(2, mainLength);
    const std::string_view companion = input.substr(2 + mainLength);

    {
        Pile pile;
        tolerate([&] { CCrsHlFile::ReadBinaryData(main, "f.CHZ", pile.header, pile.pointers); });
    }
    ReadSelfDefineHeads(main);  // never throws

    const std::filesystem::path path = workFolder() / "f.CHT";
    writeFile(path, main);
    int kind = 0;
    tolerate([&] { kind = GetDataFileKind(path.string()); });
    Pile pile;
    if (kind == 1) {
        writeFile(workFolder() / "f.CHD", companion);
        CCrsHlFile file(path.string());
        tolerate([&] { file.ReadTextDataFile(pile.header, pile.pointers); });
    } else if (kind == 3) {
        tolerate([&] { CCrsHlFile::ReadBinaryDataFile(path.string(), pile.header, pile.pointers); });
    }
    return 0;
}
