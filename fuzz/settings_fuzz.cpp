// The settings reader under the fuzzer. One input is one "veltor.ini": it
// must load without crashing, whatever it holds, and the state it leaves
// (read, damaged or foreign) must store and load back to the same bytes, so
// that a damaged file never changes again from save to save.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "document/settings_file.h"
#include "document/veltor_doc.h"

namespace {

// Documents read the data folder's settings file when they are made: an
// empty folder of the fuzzer's own keeps the user's file out of the run.
void useEmptyDataFolder() {
    static const bool done = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "settings-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("VELTOR_HOME", pattern.c_str(), 1);
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    useEmptyDataFolder();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CVeltorDoc first(DocumentRole::Private);
    LoadSettingsFrom(first, input);
    const std::string stored = StoreSettings(first);

    CVeltorDoc second(DocumentRole::Private);
    if (LoadSettingsFrom(second, stored) != SettingsLoad::Loaded) {
        std::fprintf(stderr, "a stored state does not load whole\n");
        std::abort();
    }
    if (StoreSettings(second) != stored) {
        std::fprintf(stderr, "store -> load -> store changed the bytes\n");
        std::abort();
    }
    return 0;
}
