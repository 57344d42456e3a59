#pragma once
// Running the independent readers the tests check written files with
// (ImageMagick, poppler, python) and taking their standard output.
#include <cstdio>
#include <filesystem>
#include <string>

namespace testtools {

// The standard output of a shell command; empty when it cannot be started.
inline std::string RunTool(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    return output;
}

// The start of a command that runs LibreOffice headless on its own profile
// in `profile` (tests/tools/office.sh); the soffice arguments follow.
inline std::string OfficeCommand(const std::filesystem::path& profile) {
    return std::string("/bin/sh '") + VELTOR_TEST_TOOLS + "/office.sh' '" + profile.string() + "'";
}

}  // namespace testtools
