// Every test program runs with VELTOR_HOME pointing at a fresh private folder,
// so settings and logs written by the code under test never touch the user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "veltor-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    setenv("VELTOR_HOME", pattern.c_str(), 1);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return result;
}
