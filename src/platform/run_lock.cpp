#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool holdRunLock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool waitForRunLock(int fd) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return false;
    return true;
}

bool holdEndedRunLock(int fd) { return ::flock(fd, LOCK_SH | LOCK_NB) == 0; }

LockHolder lockHolderOf(int fd) {
    // A shared lock is enough to meet the holder's exclusive one, and is
    // what a descriptor open for reading may take on every file system.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return LockHolder::Ended;
    }
    return errno == EWOULDBLOCK ? LockHolder::Running : LockHolder::Unknown;
}

FolderLock::FolderLock(const std::string& folder)
    : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd < 0) return;
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(m_fd);  // no locks here
        m_fd = -1;
        return;
    }
}

FolderLock::~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace platform
