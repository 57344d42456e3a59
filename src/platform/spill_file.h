#pragma once
// Bytes set aside in a private temporary file, gone when the last holder
// lets go of it: the pictures of a long report and the markup of the piles
// pasted into a template wait there for the package, rather than all in
// memory at once.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace docx {

class SpillFile {
public:
    struct Piece {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };

    // Throws FileError(msg::kDocxWriteFailed), followed by the temporary
    // folder and why, when no temporary can be made there.
    SpillFile();
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Appends `bytes`; throws FileError(msg::kDocxWriteFailed) when they
    // cannot be written whole.
    Piece put(std::string_view bytes);
    // The piece's bytes handed to `sink` in pieces of at most a megabyte;
    // throws as put when they cannot be read back whole.
    void read(const Piece& piece, const std::function<void(std::string_view)>& sink) const;
    std::string read(const Piece& piece) const;

private:
    int m_descriptor = -1;
    std::uint64_t m_end = 0;
};

}  // namespace docx
