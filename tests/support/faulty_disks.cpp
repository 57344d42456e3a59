#include "support/faulty_disks.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/pile_files.h"

namespace testpile {
namespace {

// Small enough to fill at once; a few pages for the file system itself.
constexpr const char* kFullDiskOptions = "size=64k,mode=0777";

// Writes until the disk has no byte left.
void FillUp(const std::filesystem::path& folder) {
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

}  // namespace

FaultyDisks::FaultyDisks() : m_root(FreshFolder("faulty-disks")) {
    // A namespace of our own whose mounts the rest of the machine never sees.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_trouble = std::string("no private mount namespace: ") + std::strerror(errno);
        return;
    }
    std::filesystem::create_directories(Full());
    std::filesystem::create_directories(ReadOnly());
    if (!Mount(Full(), 0) || !Mount(ReadOnly(), MS_RDONLY)) return;
    FillUp(Full());
    m_available = true;
}

FaultyDisks::~FaultyDisks() {
    ::umount2(Full().c_str(), MNT_DETACH);
    ::umount2(ReadOnly().c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

bool FaultyDisks::Mount(const std::filesystem::path& folder, unsigned long flags) {
    if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, kFullDiskOptions) == 0) return true;
    m_trouble = "cannot mount " + folder.string() + ": " + std::strerror(errno);
    return false;
}

}  // namespace testpile
