#pragma once
// A whole file mapped read-only into memory: readers see its bytes without
// a copy, and the pages come from the system's file cache.
#include <string>
#include <string_view>

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { close(); }

    // False when the path is no regular file or cannot be read; an empty
    // file opens with an empty view.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return m_open; }
    std::string_view view() const { return {static_cast<const char*>(m_data), m_size}; }

private:
    void* m_data = nullptr;
    size_t m_size = 0;
    bool m_open = false;
};
