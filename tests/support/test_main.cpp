// Every test program runs with VELTOR_HOME pointing at a fresh private folder,
// so settings and logs written by the code under test never touch the user's.
// Each test gets an empty folder of its own inside it, as when ctest runs it
// alone: the document saves its settings when it closes, and a test that runs
// after another in the same process would otherwise open on the settings that
// one left (a print mode, a decimation, a user-defined head).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace {

class DataFolderPerTest : public testing::EmptyTestEventListener {
public:
    explicit DataFolderPerTest(std::filesystem::path root) : m_root(std::move(root)) {}
    void OnTestStart(const testing::TestInfo&) override {
        const std::filesystem::path folder = m_root / ("test-" + std::to_string(m_tests++));
        std::filesystem::create_directories(folder);
        setenv("VELTOR_HOME", folder.c_str(), 1);
    }

private:
    std::filesystem::path m_root;
    int m_tests = 0;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "veltor-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    setenv("VELTOR_HOME", pattern.c_str(), 1);
    testing::UnitTest::GetInstance()->listeners().Append(new DataFolderPerTest(pattern));
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return result;
}
