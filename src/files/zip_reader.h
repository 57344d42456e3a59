#pragma once
// Reading members of a zip archive (stored or deflated) into memory. The
// archive is only read: nothing is extracted to disk by this class.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ZipArchive {
public:
    // Opens the archive; throws FileError(msg::kZipOpenFailed) when the file
    // is not a readable zip archive.
    explicit ZipArchive(const std::string& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Member names as stored, in archive order.
    const std::vector<std::string>& MemberNames() const { return m_names; }

    // The whole content of the member named exactly `name`; at most
    // `maxBytes` are accepted (a larger member, a damaged member or a wrong
    // checksum throws FileError(msg::kZipReadFailed)). Throws the same when
    // the member is absent.
    std::string ReadMember(std::string_view name, std::uint64_t maxBytes) const;

private:
    void* m_handle = nullptr;  // minizip unzFile
    std::vector<std::string> m_names;
};

// True when a member name is a plain file name: not empty, not "." or "..",
// without '/', '\\' or ':' (no folder, drive or parent part).
bool IsPlainMemberName(std::string_view name);
