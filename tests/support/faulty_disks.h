#pragma once
// Folders on which every write fails as on a real disk: one on a full disk
// (a small memory file system filled up: files can be made, no byte can be
// written) and one on a read-only medium (a memory file system mounted
// read-only). They are mounted in a mount namespace of the test's own, so
// nothing outside the test sees them and they vanish with it.
//
// Mounting needs the superuser, whom a folder without write bits would not
// stop. Where mounting is not allowed, Available() is false and the test
// skips. The namespace is the calling thread's: threads started by it after
// the construction see the folders, threads started before do not.
#include <filesystem>
#include <string>

namespace testpile {

class FaultyDisks {
public:
    FaultyDisks();
    ~FaultyDisks();
    FaultyDisks(const FaultyDisks&) = delete;
    FaultyDisks& operator=(const FaultyDisks&) = delete;

    bool Available() const { return m_available; }
    // Why the disks could not be had.
    const std::string& Trouble() const { return m_trouble; }
    // A folder on a full disk (writes fail with ENOSPC).
    std::filesystem::path Full() const { return m_root / "full"; }
    // A folder on a read-only medium (writes fail with EROFS).
    std::filesystem::path ReadOnly() const { return m_root / "read-only"; }

private:
    bool Mount(const std::filesystem::path& folder, unsigned long flags);

    std::filesystem::path m_root;
    bool m_available = false;
    std::string m_trouble;
};

}  // namespace testpile
