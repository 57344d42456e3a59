#pragma once
// Locks that tell whether a run still works on a file or folder. The run
// holds an exclusive lock (flock) on it for as long as it works there; a
// later run that can take the lock itself knows the first has ended,
// whatever its process id means where it ran (another machine sharing the
// folder, a sandbox with process ids of its own). A file system that takes
// no locks proves nothing either way.
#include <string>

namespace platform {

enum class LockHolder { Running, Ended, Unknown };

// Takes the run's lock on the file or folder open as `fd`, without waiting;
// false when someone holds it or the file system takes no locks.
bool holdRunLock(int fd);

// Takes the run's lock as holdRunLock does, but waits while a sweep holds
// the lock of a file it took for an ended run's (holdEndedRunLock); false
// when the file system takes no locks.
bool waitForRunLock(int fd);

// Whether a run holds its lock on the file or folder open as `fd` (opened
// by the caller for reading). The answer is taken without keeping a lock.
LockHolder lockHolderOf(int fd);

// Takes a shared lock on the file open as `fd` (for reading) when no run
// holds its lock, without waiting, and keeps it until the descriptor is
// closed: while a sweep removes what an ended run left, no run can take
// the file up. False when a run holds it or the file system takes no locks.
bool holdEndedRunLock(int fd);

// While it lives, the only placing of a set of files in `folder` among all
// runs: a second placing there waits for it. Where the folder takes no
// lock, the placing goes on unguarded.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace platform
