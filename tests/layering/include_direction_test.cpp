// The layers of src/ point one way: a folder may include its own headers and
// those of the folders below it, never of its peers or of the folders above.
// The core (up to the document) never sees a Qt header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Lowest first. Folders on one line are peers: neither may include the other.
// clang-format off
const std::vector<std::vector<std::string>> kTiers = {
    // the core
    {"platform"}, {"signal"}, {"model"}, {"analysis"}, {"files"}, {"document"},
    {"office", "upload"},
    // the window side
    {"drawing"}, {"views"}, {"dialogs"}, {"pages"}, {"print"}, {"reports"}, {"shell"},
};
// clang-format on
// The first tier that may include Qt.
constexpr int kFirstGuiTier = 7;

// Gives the folder's index in kTiers, so a lower number means a lower layer: "platform" is 0,
// "drawing" is 7. Peers share an index, and a folder missing from the table gives nullopt.
std::optional<int> tierOf(const std::string& folder) {
    for (int i = 0; i < static_cast<int>(kTiers.size()); ++i)
        if (std::ranges::find(kTiers[i], folder) != kTiers[i].end()) return i;
    return std::nullopt;
}

// A folder may always include itself, and this is settled before the table is consulted, so it
// holds even for a name without a tier.
bool mayInclude(const std::string& from, const std::string& to) {
    if (from == to) return true;
    const auto a = tierOf(from), b = tierOf(to);
    // Both tiers must exist before they are compared. The strict comparison is what keeps peers
    // apart: "office" and "upload" are both 6, so neither may include the other, while "print"
    // (11) may include "pages" (10).
    return a && b && *b < *a;
}

// Every offence of one source file's text: "<file> includes <header>".
std::vector<std::string> offences(const std::string& folder, const std::string& file,
                                  const std::string& text) {
    // Group 1 keeps the opening character, which tells the angle form from the quoted one, and
    // group 2 the header's path. Blanks around the hash are allowed.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> found;
    const auto tier = tierOf(folder);
    // Without a tier no include can be judged, so the file gets this single offence and its text
    // is not scanned. A new folder under src/ therefore fails the test until it is added to
    // kTiers.
    if (!tier) {
        found.push_back(file + " lies in a folder the layer table does not know");
        return found;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, kInclude)) continue;
        const std::string header = m[2];
        if (m[1] == "<") {
            // Angle headers are judged by their first letter alone: <QImage> is an offence in
            // tiers 0 to 6, and <vector> passes everywhere.
            if (*tier < kFirstGuiTier && header.starts_with("Q"))
                found.push_back(file + " includes <" + header + "> below the window side");
            continue;
        }
        const auto slash = header.find('/');
        if (slash == std::string::npos) continue;  // a header beside the file
        const std::string target = header.substr(0, slash);
        // The text before the first slash is taken as the target folder. From "analysis" (3),
        // "files/crs_hl_file.h" leads to tier 4 and is reported; a target outside the table is
        // reported too.
        if (!tierOf(target) || !mayInclude(folder, target))
            found.push_back(file + " includes \"" + header + "\"");
    }
    return found;
}

TEST(Layering, TableOfAllowedAndRefusedPairs) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"files", "analysis", true},  {"document", "files", true},  {"model", "signal", true},
        {"views", "document", true},  {"shell", "views", true},     {"analysis", "analysis", true},
        {"analysis", "files", false}, {"model", "document", false}, {"signal", "model", false},
        {"platform", "model", false}, {"views", "shell", false},    {"document", "drawing", false},
        {"office", "upload", false},  {"pages", "print", false},    {"print", "pages", true},
        {"files", "nowhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(mayInclude(c.from, c.to), c.allowed);
    }
}

TEST(Layering, ScannerNamesTheFileAndTheInclude) {
    const std::string text =
        "#include \"analysis/algorithm.h\"\n"
        "  #  include \"files/crs_hl_file.h\"\n"
        "#include <QImage>\n"
        "#include \"pick_common.h\"\n"
        "#include <vector>\n";
    // The whole vector is compared, so the offences must come in line order, and the neighbouring
    // header and <vector> must add nothing.
    EXPECT_EQ(
        offences("analysis", "src/analysis/x.cpp", text),
        (std::vector<std::string>{"src/analysis/x.cpp includes \"files/crs_hl_file.h\"",
                                  "src/analysis/x.cpp includes <QImage> below the window side"}));
    EXPECT_TRUE(offences("views", "src/views/y.cpp", "#include <QImage>\n").empty());
    EXPECT_EQ(offences("gadgets", "src/gadgets/z.cpp", "").size(), 1u);
}

TEST(Layering, SourceTreeIncludesOnlyDownward) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(VELTOR_SOURCE_ROOT) / "src";
    std::vector<std::string> found;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const auto relative = fs::relative(entry.path(), src);
        // The first component below src/ names the layer, however deep the file lies. A source
        // lying directly in src/ yields its own file name, which has no tier, and is reported.
        const std::string folder = relative.begin()->string();
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const auto more = offences(folder, "src/" + relative.generic_string(), text.str());
        found.insert(found.end(), more.begin(), more.end());
        ++files;
    }
    // A scan that matched no source would find no offence either, so it must not pass as a
    // success.
    EXPECT_GT(files, 0);
    // ADD_FAILURE does not end the test, so one run lists every offence.
    for (const auto& offence : found) ADD_FAILURE() << offence;
}

}  // namespace
