/*
 * Turns the error number of a failed write into a phrase for the user and joins it to the writer's
 * own text. Both text builders go through WriteErrorReason, so a given number reads the same in
 * either. WriteErrorBeside finds such a number for a writer that has none, by creating, filling,
 * syncing and removing a probe file.
 */
#include "platform/write_failure.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/atomic_write.h"
#include "platform/message_format.h"
#include "platform/messages.h"

namespace platform {

// The header's own codes are negative and errno values are positive, so one table can hold both
// without a clash.
std::string WriteErrorReason(int error) {
    struct Reason {
        int error;
        std::string_view text;
    };
    static constexpr Reason kReasons[] = {
        {0, msg::kWriteReasonUnknown},
        {ENOSPC, msg::kWriteReasonDiskFull},
        {EDQUOT, msg::kWriteReasonDiskFull},
        {EROFS, msg::kWriteReasonReadOnlyDisk},
        {kWriteProtectedFile, msg::kWriteReasonReadOnlyFile},
        {kTemporaryRemoved, msg::kWriteReasonTemporaryRemoved},
        {EACCES, msg::kWriteReasonFolderReadOnly},
        {EPERM, msg::kWriteReasonFolderReadOnly},
        {EISDIR, msg::kWriteReasonIsFolder},
        {EEXIST, msg::kWriteReasonFileInPlace},
        {ENOENT, msg::kWriteReasonNoFolder},
        {ENOTDIR, msg::kWriteReasonNotAFolder},
        {ENAMETOOLONG, msg::kWriteReasonNameTooLong},
        {EFBIG, msg::kWriteReasonTooLarge},
        {EIO, msg::kWriteReasonIoError},
        {ELOOP, msg::kWriteReasonLinkLoop},
        {EMFILE, msg::kWriteReasonTooManyOpen},
        {ENFILE, msg::kWriteReasonTooManyOpen},
        {ENOMEM, msg::kWriteReasonNoMemory},
        {ESTALE, msg::kWriteReasonStale},
    };
    for (const Reason& reason : kReasons)
        if (reason.error == error) return std::string(reason.text);
    // A number the table lacks goes into the phrase itself, so the user can still report it.
    return FormatMessage(msg::kWriteReasonOther, {error});
}

std::string WriteFailureText(std::string_view failText, std::string_view path, int error) {
    return std::string(failText) +
           FormatMessage(msg::kWriteFailedFile, {path, WriteErrorReason(error)});
}

std::string WriteFailureReasonText(std::string_view failText, int error) {
    return std::string(failText) + FormatMessage(msg::kWriteFailedReason, {WriteErrorReason(error)});
}

int WriteErrorBeside(const std::string& path) {
    // A nearly full disk, or a limit on the size of a file, may still take a
    // little: the probe asks for about what a page of a report needs.
    constexpr size_t kProbeBytes = size_t{4} << 20;
    int error = 0;
    const std::string probe = createTemporaryBeside(path, error);
    if (probe.empty()) return error;
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
    } else {
        const std::string block(kProbeBytes, '\0');
        for (size_t done = 0; done < block.size() && error == 0;) {
            const ssize_t written = ::write(fd, block.data() + done, block.size() - done);
            // An interrupted write leaves error at 0, so the loop tries the same bytes again; a
            // short write carries on from done.
            if (written < 0 && errno != EINTR) error = errno;
            if (written > 0) done += static_cast<size_t>(written);
        }
        // Bytes that write accepted may still fail on their way to the disk, which shows at fsync
        // or close. The first error met is the one returned.
        if (error == 0 && ::fsync(fd) != 0) error = errno;
        if (::close(fd) != 0 && error == 0) error = errno;
    }
    discardTemporary(probe);
    return error;
}

}  // namespace platform
