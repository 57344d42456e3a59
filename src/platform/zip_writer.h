#pragma once
// A zip package written member by member, each member in pieces as it is
// made, so that no member and no package needs to be whole in memory. The
// package goes into memory or into a temporary beside its target that
// takes the target's place when committed (see atomic_write.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace docx {

// A member deflated ahead of its package, as the package itself would
// deflate it (so that members can be deflated side by side on other
// threads), with what the package's entry records of the bytes before.
struct DeflatedMember {
    std::string bytes;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    // Deflate took the bytes for text, which the package's entry marks when
    // it deflates them itself and cannot for bytes deflated ahead: such a
    // member is better handed over whole.
    bool text = false;
};
DeflatedMember deflateMember(std::string_view bytes);

class ZipWriter {
public:
    // Into memory; take the bytes with takeBytes.
    ZipWriter();
    // Into a temporary beside `path`. Throws FileError(msg::kDocxWriteFailed
    // with the file and the reason, write_failure.h) when the target is
    // refused or no temporary can be made.
    explicit ZipWriter(const std::string& path);
    // A package neither committed nor taken leaves nothing behind.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A new member; pictures compressed in their own format are stored as
    // they are, the rest deflated.
    void begin(const std::string& name);
    // A member whose bytes come deflated ahead (deflateMember): the pieces
    // written are its deflated bytes, `crc` and `size` those of the bytes before.
    void beginDeflated(const std::string& name, std::uint32_t crc, std::uint64_t size);
    void write(std::string_view bytes);
    void end();
    void add(const std::string& name, std::string_view bytes);

    // Finishes the package in memory and returns it.
    std::string takeBytes();
    // Finishes the package on disk and puts it in the target's place.
    void commit();
    // Each throws FileError(msg::kDocxWriteFailed) when anything failed.

private:
    struct State;
    void step(bool done);
    [[noreturn]] void failed();
    void close();
    std::unique_ptr<State> m_state;
};

}  // namespace docx
