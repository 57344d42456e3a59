/*
 * Copies a regular file into private memory and accepts the bytes only if the file held still
 * meanwhile. read() drops the old contents, takes a first fstat, fills a buffer from allocate(),
 * then probes for growth and compares a second fstat. The members change hands only after those
 * checks, so a failed read leaves the object empty. The buffer's deleter carries the mapping
 * length, which decides between munmap and delete[].
 */
#include "platform/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/read_failure.h"

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

// Reads up to `size` bytes from `offset` on; the count read, or -1.
long long readAt(int fd, char* into, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        // End of file stops the loop without an error, so a count below size tells the caller that
        // the file is shorter than asked.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}

// Files from this size on are read into memory mapped in huge pages.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void FileBytesRelease::operator()(char* data) const {
    if (length > 0)
        ::munmap(data, length);
    else
        delete[] data;
}

std::unique_ptr<char[], FileBytesRelease> FileBytes::allocate(std::size_t size) {
    if (size >= kHugePage) {
        // Rounds up to whole huge pages: 3 MiB becomes 4 MiB, while exactly 2 MiB stays as it is.
        // The deleter keeps this rounded length so that munmap covers the whole mapping.
        const std::size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
        void* data =
            ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data != MAP_FAILED) {
            ::madvise(data, length, MADV_HUGEPAGE);  // advice only: small pages do too
            return {static_cast<char*>(data), FileBytesRelease{length}};
        }
    }
    // Also reached when mmap fails. An empty file still gets one byte, and nothrow turns
    // exhaustion into null, which read() reports as ENOMEM.
    return {new (std::nothrow) char[size > 0 ? size : 1], FileBytesRelease{}};
}

FileBytes::Result FileBytes::read(const std::string& path) {
    close();
    const Descriptor file{platform::OpenRegularFile(path, m_error)};
    if (file.fd < 0) return Result::CannotRead;
    const auto cannotRead = [this](int error) {
        m_error = error;
        return Result::CannotRead;
    };
    struct stat before {};
    if (::fstat(file.fd, &before) != 0) return cannotRead(errno);

    const auto size = static_cast<std::size_t>(before.st_size);
    std::unique_ptr<char[], FileBytesRelease> data = allocate(size);
    if (!data) return cannotRead(ENOMEM);
    const long long got = readAt(file.fd, data.get(), size, 0);
    if (got < 0) return cannotRead(errno);
    // Cut short, grown past its size, or rewritten while we read.
    char extra = 0;
    struct stat after {};
    // For a 100-byte file, got must be 100 and a one-byte read at offset 100 must find nothing; a
    // probe that fails with -1 counts as Changed too.
    if (static_cast<std::size_t>(got) != size || readAt(file.fd, &extra, 1, before.st_size) != 0 ||
        ::fstat(file.fd, &after) != 0 || !sameFile(before, after))
        return Result::Changed;

    m_data = std::move(data);
    m_size = size;
    m_open = true;
    return Result::Read;
}

void FileBytes::close() {
    m_error = 0;
    m_data.reset();
    m_size = 0;
    m_open = false;
}
