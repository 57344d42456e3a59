#pragma once
// A whole file read into memory. Readers work on a copy, never on a mapping
// of the file: a file cut or rewritten by someone else while it is read (a
// sync tool, a copy over it, a network share changed elsewhere) must become
// a failure of that read, not a fault that ends the program.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Frees the memory of a FileBytes: a mapping of `length` bytes, or (length
// 0) memory from new[].
struct FileBytesRelease {
    std::size_t length = 0;
    void operator()(char* data) const;
};

class FileBytes {
public:
    enum class Result {
        Read,        // the whole file is in memory
        CannotRead,  // no regular file, or it cannot be opened or read
        Changed,     // its size or time of change moved while it was read
    };

    FileBytes() = default;
    FileBytes(FileBytes&&) noexcept = default;
    FileBytes& operator=(FileBytes&&) noexcept = default;

    // Reads the file at `path` whole; an empty file reads as empty. On any
    // result but Read the object holds nothing. A pipe or device is refused
    // unopened (CannotRead).
    Result read(const std::string& path);
    // Why the last read gave CannotRead (platform/read_failure.h: an error
    // number or kNotRegularFile); 0 after any other result.
    int error() const { return m_error; }
    void close();
    bool isOpen() const { return m_open; }
    std::string_view view() const { return {m_data.get(), m_size}; }

private:
    // Fresh memory for the bytes, not zero-filled first (the read writes
    // every byte). A large file goes into huge pages where the system offers
    // them: first touching tens of megabytes of small pages can cost more
    // than the read itself.
    static std::unique_ptr<char[], FileBytesRelease> allocate(std::size_t size);

    std::unique_ptr<char[], FileBytesRelease> m_data;
    std::size_t m_size = 0;
    bool m_open = false;
    int m_error = 0;
};
