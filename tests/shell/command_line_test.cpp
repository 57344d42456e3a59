/*
 * Checks how start arguments become one action and at most one file, and how the desktop entry and
 * MIME package are written and removed. The registration tests work under a folder passed in as
 * the home, so the paths they read back and check for removal all derive from it.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/shell_registration.h"
#include "support/pile_files.h"

TEST(CommandLine, SwitchesAndFile) {
    struct Case {
        std::vector<std::string> args;
        StartAction action;
        // The first file wins when several are given, and an unknown switch is skipped without
        // taking the file after it. A leading slash alone does not make a switch: "/data/P1.CHT"
        // is a file, "/UnregServer" an action.
        std::string file;
    } cases[] = {
        {{}, StartAction::Window, ""},
        {{"/data/P1.CHT"}, StartAction::Window, "/data/P1.CHT"},
        {{"P1.CHT", "P2.CHT"}, StartAction::Window, "P1.CHT"},
        {{"--register"}, StartAction::Register, ""},
        {{"--unregister"}, StartAction::Unregister, ""},
        {{"/UnregServer"}, StartAction::Unregister, ""},
        {{"-Embedding"}, StartAction::Automation, ""},
        {{"/Automation"}, StartAction::Automation, ""},
        {{"--automation", "P1.CHT"}, StartAction::Automation, "P1.CHT"},
        {{"--unknown", "P1.CHT"}, StartAction::Window, "P1.CHT"},
    };
    for (const Case& c : cases) {
        // front() on an empty vector is undefined, so the case without arguments gets its own
        // label.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
        const StartCommand command = parseCommandLine(c.args);
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.file, c.file);
    }
}

namespace {
// A file that cannot be opened reads as an empty string, so it shows up as a failed search in the
// caller.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(ShellRegistration, RegisterWritesBothFilesAndUnregisterRemovesThem) {
    const std::filesystem::path home = testpile::FreshFolder("xdg");
    std::string error;
    ASSERT_TRUE(registerShellTypes(home, "/opt/veltor/bin/veltor", error)) << error;
    const std::string entry = readAll(desktopEntryPath(home));
    // The newline in the searched text pins %f as the end of the Exec line.
    EXPECT_NE(entry.find("Exec=\"/opt/veltor/bin/veltor\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-veltor-raw;application/x-veltor-result;"),
              std::string::npos);
    const std::string mime = readAll(mimePackagePath(home));
    // The closing quote makes the whole pattern match, not just its beginning.
    for (const char* glob : {"*.CHT", "*.CHZ", "*.CT", "*.CHP", "*.CHS"})
        EXPECT_NE(mime.find(std::string("pattern=\"") + glob + "\""), std::string::npos) << glob;

    ASSERT_TRUE(unregisterShellTypes(home, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(desktopEntryPath(home)));
    EXPECT_FALSE(std::filesystem::exists(mimePackagePath(home)));
    EXPECT_TRUE(unregisterShellTypes(home, error));  // nothing left to remove is no failure
}

TEST(ShellRegistration, ProgramPathStaysOneQuotedArgument) {
    // Quote, backquote, dollar and backslash are escaped inside the quotes,
    // then every backslash is doubled by the key's string escaping; '%' is
    // doubled so it is not taken for a field code.
    const std::string entry = desktopEntryText("/my apps/a\"b$c`d\\e%f/veltor");
    // The path's one backslash becomes two inside the quotes and four in the file; its quote ends
    // up behind two backslashes.
    EXPECT_NE(entry.find("Exec=\"/my apps/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e%%f/veltor\" %f\n"),
              std::string::npos)
        << entry;
    // The entry is read line by line, so a raw line break would cut the Exec value short.
    EXPECT_EQ(desktopEntryText("/a\nb").find("/a\nb"), std::string::npos);
}
