/*
 * Maps a regular file read-only and owns the mapping until close(), another open() or destruction.
 * open() drops any earlier mapping first, so a failure leaves the object closed. The descriptor is
 * closed before returning, since a mapping outlives it.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        close();
        m_data = other.m_data;
        m_size = other.m_size;
        m_open = other.m_open;
        // Left in place, this pointer would make both objects unmap the same range.
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_open = false;
    }
    return *this;
}

bool MappedFile::open(const std::string& path) {
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    m_size = static_cast<size_t>(info.st_size);
    // mmap rejects a length of 0, so an empty file opens with a null pointer and close() has
    // nothing to unmap.
    if (m_size > 0) {
        void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (data == MAP_FAILED) {
            ::close(fd);
            m_size = 0;
            return false;
        }
        m_data = data;
    }
    ::close(fd);
    m_open = true;
    return true;
}

void MappedFile::close() {
    if (m_data) ::munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
    m_open = false;
}
