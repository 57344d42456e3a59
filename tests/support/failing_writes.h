#pragma once
// Making a write fail part-way on purpose, and reading a file whole, for the
// tests of the writers' all-or-nothing placing of files.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace testpile {

// While alive, no file may grow past `bytes`: a write beyond that fails
// (EFBIG) instead of stopping the program, whatever the user's rights. Keep
// the guarded stretch free of test output, which may go to a file too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A failed write as the user reads it: the writer's text, then the file and
// the system's reason.
inline std::string SaidFailure(std::string_view text, const std::filesystem::path& file,
                               std::string_view reason) {
    return std::string(text) + "\n文件“" + file.string() + "”：" + std::string(reason) + "。";
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace testpile
