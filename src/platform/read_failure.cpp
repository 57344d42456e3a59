/*
 * Opens files for reading on the condition that they are regular ones, and puts failures into
 * words. RegularFileError and OpenRegularFile report errno values, or kNotRegularFile where no
 * errno fits, and ReadErrorReason turns such a number into text.
 */
#include "platform/read_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/message_format.h"
#include "platform/messages.h"

namespace platform {

int RegularFileError(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &info) != 0) return errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    return S_ISREG(info.st_mode) ? 0 : kNotRegularFile;
}

// On success `error` is 0 and the caller must close the descriptor.
int OpenRegularFile(const std::string& path, int& error) {
    error = RegularFileError(path);
    if (error != 0) return -1;
    // Non-blocking: should the path have become a pipe since the look-up,
    // the open still returns at once, and the check below refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    // This looks at the opened file itself, not at the path again. If fstat fails, the zeroed
    // `info` leads to kNotRegularFile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        ::close(fd);
        return -1;
    }
    return fd;
}

// ENOTDIR comes from a path such as "a.txt/b", where a file stands in a folder's place.
bool IsMissingFileError(int error) { return error == ENOENT || error == ENOTDIR; }

std::string ReadErrorReason(int error) {
    struct Reason {
        int error;
        std::string_view text;
    };
    static constexpr Reason kReasons[] = {
        {ENOENT, msg::kReasonMissing},      {ENOTDIR, msg::kReasonMissing},
        {EACCES, msg::kReasonNoPermission}, {EPERM, msg::kReasonNoPermission},
        {EISDIR, msg::kReasonFolder},       {kNotRegularFile, msg::kReasonNotRegular},
        {EIO, msg::kReasonIoError},         {ENAMETOOLONG, msg::kReasonNameTooLong},
        {ELOOP, msg::kReasonLinkLoop},      {EMFILE, msg::kReasonTooManyOpen},
        {ENFILE, msg::kReasonTooManyOpen},  {ENOMEM, msg::kReasonNoMemory},
        {ENXIO, msg::kReasonNotRegular},    {ENODEV, msg::kReasonNotRegular},
        {ESTALE, msg::kReasonStale},
    };
    for (const Reason& reason : kReasons)
        if (reason.error == error) return std::string(reason.text);
    // Numbers not in the table appear in the message themselves.
    return FormatMessage(msg::kReasonOther, {error});
}

}  // namespace platform
