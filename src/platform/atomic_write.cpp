#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/file_error.h"

namespace {

// Mode for a new file: that of the file it replaces, else 0666 minus umask.
mode_t targetMode(const std::string& target) {
    struct stat existing{};
    if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Writes `file` to a new temporary beside its target; empty on failure.
std::string writeTemporary(const PendingWrite& file) {
    const std::filesystem::path target(file.path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // A hidden name beside the target; mkstemp replaces the X's.
    std::string leaf = ".";
    leaf += target.filename().string();
    leaf += ".XXXXXX";
    std::string name = (folder / leaf).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    bool ok = writeAll(fd, file.bytes) && ::fchmod(fd, targetMode(file.path)) == 0 &&
              ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

}  // namespace

void writeFilesAtomically(std::span<const PendingWrite> files) {
    std::vector<std::string> temporaries;
    auto removeTemporaries = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) ::unlink(temporaries[i].c_str());
    };
    for (const PendingWrite& file : files) {
        std::string temporary = writeTemporary(file);
        if (temporary.empty()) {
            removeTemporaries(temporaries.size());
            throw FileError(file.failText);
        }
        temporaries.push_back(std::move(temporary));
    }
    for (size_t i = files.size(); i-- > 0;) {
        if (std::rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
            removeTemporaries(i + 1);
            throw FileError(files[i].failText);
        }
    }
}

bool canReplaceInPlace(const std::string& path) {
    std::error_code error;
    const std::filesystem::path target(path);
    if (!std::filesystem::is_regular_file(target, error)) return false;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    return ::access(target.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}
