#pragma once
// Reading members of a zip archive (stored or deflated). The archive is only
// read; a member is unpacked only into a file the caller names.
//
// What a member may inflate to is bounded by what a real pile needs: a
// result pair holds at most ten sections; a 100 m pile measured every 5 cm
// makes about 41 MB of waves and 5 MB of text, so 256 MiB leaves room for
// six times that. A member may also not inflate to more than 200 times its
// packed size (beyond its first MiB): real waves pack about 2:1 and result
// texts about 20:1, while a crafted member packs a thousand to one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint64_t kMaxZipMemberBytes = 256ull << 20;
inline constexpr std::uint64_t kMaxZipRatio = 200;
inline constexpr std::uint64_t kZipRatioFreeBytes = 1ull << 20;

// A member's sizes as the archive's directory states them, in bytes.
struct MemberSizes {
    std::uint64_t packed = 0;
    std::uint64_t inflated = 0;
};

class ZipArchive {
public:
    // Opens the archive. A file that is not a readable zip archive throws
    // FileError naming it and why: it cannot be read (msg::kZipUnreadable),
    // holds no archive (msg::kZipNotAnArchive), or is damaged
    // (msg::kZipArchiveDamaged): cut short before its end record or inside
    // it, with an end record that does not describe it, or a directory
    // entry unreadable or whose name holds control bytes.
    explicit ZipArchive(const std::string& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Member names in UTF-8, in archive order, as the messages show them
    // (ReadableMemberName): as stored when flagged as UTF-8 or well-formed
    // UTF-8 of name characters, otherwise read as GBK, a byte that neither
    // reads shown by its value.
    const std::vector<std::string>& MemberNames() const { return m_names; }
    // The same, but a member whose name is one of `expected`, whichever way
    // it was written and with A-Z in either case, under that name: an
    // unflagged GBK name can also be well-formed UTF-8 of other Chinese
    // characters ("淇村北" in GBK reads "俴山"), which only the name looked
    // for tells apart.
    std::vector<std::string> MemberNamesAs(const std::vector<std::string>& expected) const;

    // Unpacks the member named `name` (A-Z in either case) into a new file at
    // `destination`. Inflating stops as soon as a bound is passed: a member
    // larger than kMaxZipMemberBytes throws FileError(msg::kZipMemberTooLarge),
    // one of a packing ratio beyond kMaxZipRatio msg::kZipRatioTooHigh (both
    // naming the archive and the member, also when the archive's directory
    // says so); a member whose header is damaged, or that does not inflate,
    // or not to the size and checksum the archive states,
    // msg::kZipMemberDamaged naming the archive and the member; an absent
    // member msg::kZipArchiveDamaged (the directory); a file that cannot
    // be written msg::kZipUnpackFailed naming the archive, with the system's
    // error number. A failed member leaves no file.
    void ExtractMember(std::string_view name, const std::filesystem::path& destination) const;
    // The member's bytes, within the same bounds and with the same errors.
    std::string ReadMember(std::string_view name) const;

private:
    // Positions the archive on the first member named `name` (in UTF-8; an
    // unflagged member also when its name is `name` in GBK; A-Z in either
    // case) and gives its sizes as the archive states them; false when there
    // is none. Throws when its sizes pass a bound.
    bool seekMember(std::string_view name, MemberSizes& sizes) const;

    struct StoredName {
        std::string bytes;
        bool flaggedUtf8 = false;
    };

    std::string m_path;        // as given, for the messages
    void* m_handle = nullptr;  // minizip unzFile
    std::vector<std::string> m_names;
    std::vector<StoredName> m_stored;  // in the same order
};

// A name in UTF-8 as a message shows it, so that two names never look
// alike: its characters as they are, but for a backslash, doubled, a
// control character (C0, DEL, C1) shown by its code ("\x7F", "\u0085") and
// a byte that is not UTF-8 by its value ("\xFF").
std::string ReadableMemberName(std::string_view name);

// True for a folder entry (a name ending in '/' or '\\'): it holds no file.
bool IsFolderEntry(std::string_view name);

// True when unpacking a member under its stored name would write outside
// the folder it is unpacked into: a name from the root ('/' or '\\' first),
// with a drive or stream (':'), or with a ".." part.
bool ReachesOutsideFolder(std::string_view name);
