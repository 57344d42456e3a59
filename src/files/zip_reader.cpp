#include "files/zip_reader.h"

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/read_failure.h"
#include "platform/text_codec.h"

namespace {

// Bytes a member of `packed` bytes may inflate to.
std::uint64_t inflatedBound(std::uint64_t packed) {
    const std::uint64_t byRatio =
        packed > kMaxZipMemberBytes / kMaxZipRatio ? kMaxZipMemberBytes : packed * kMaxZipRatio;
    return std::max(byRatio, kZipRatioFreeBytes);
}

// Throws the text of the bound that `inflated` bytes of the member `member`
// of `packed` bytes pass, naming it and the archive.
void checkBounds(std::uint64_t inflated, std::uint64_t packed, const std::string& archive,
                 std::string_view member) {
    if (inflated > kMaxZipMemberBytes)
        throw FileError(
            FormatMessage(msg::kZipMemberTooLarge, {archive, ReadableMemberName(member)}));
    if (inflated > inflatedBound(packed))
        throw FileError(
            FormatMessage(msg::kZipRatioTooHigh, {archive, ReadableMemberName(member)}));
}

// Inflates the member `member` of the archive at `archive`, on which the
// archive is positioned, chunk by chunk, within the bounds, handing each
// chunk to `sink`. A member that does not inflate, or not to the size and
// checksum the archive states for it, is damaged.
template <class Sink>
void inflateCurrentMember(unzFile zip, const MemberSizes& sizes, Sink sink,
                          const std::string& archive, std::string_view member) {
    const auto damaged = [&](std::string_view reason) {
        return FileError(
            FormatMessage(msg::kZipMemberDamaged, {archive, ReadableMemberName(member), reason}));
    };
    // The archive was read up to its directory: a member that does not
    // open or inflate is the archive's damage, said as such.
    if (unzOpenCurrentFile(zip) != UNZ_OK) throw damaged(msg::kZipDamagedHeader);
    std::uint64_t inflated = 0;
    char chunk[65536];
    int got = 0;
    try {
        while ((got = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0) {
            inflated += static_cast<std::uint64_t>(got);
            checkBounds(inflated, sizes.packed, archive, member);
            sink(chunk, static_cast<size_t>(got));
        }
    } catch (...) {
        unzCloseCurrentFile(zip);
        throw;
    }
    // unzCloseCurrentFile checks the checksum only of a member read to the
    // size the archive states: a member that inflates short is told apart.
    const int closed = unzCloseCurrentFile(zip);
    if (got < 0) throw damaged(msg::kZipDamagedData);
    // Both sizes lie within kMaxZipMemberBytes (checkBounds).
    if (inflated != sizes.inflated)
        throw damaged(FormatMessage(
            msg::kZipDamagedSize, {static_cast<int>(inflated), static_cast<int>(sizes.inflated)}));
    if (closed == UNZ_CRCERROR) throw damaged(msg::kZipDamagedChecksum);
    if (closed != UNZ_OK) throw damaged(msg::kZipDamagedData);
}

// Bit 11 of a member's flags: its name is stored in UTF-8.
constexpr unsigned long kUtf8NameFlag = 1ul << 11;

// True for the characters a file name written in UTF-8 by a Chinese user
// holds: ASCII, punctuation, CJK and full-width forms. Many short GBK names
// are also well-formed UTF-8 ("桩" in GBK reads as a Hebrew letter), so well-
// formed alone does not tell the two apart.
bool isLikelyNameCharacter(char16_t unit) {
    return unit < 0x80 || (unit >= 0x2000 && unit <= 0x206F) ||
           (unit >= 0x2E80 && unit <= 0x9FFF) || (unit >= 0xF900 && unit <= 0xFAFF) ||
           (unit >= 0xFF00 && unit <= 0xFFEF);
}

// A stored name as text. Zip tools of Chinese Windows store names in the
// system's code page (GBK) without the UTF-8 flag; such a name is read as
// UTF-8 only when it is well-formed UTF-8 of name characters.
std::string decodedName(std::string_view bytes, bool flaggedUtf8) {
    if (flaggedUtf8) return std::string(bytes);
    if (platform::isValidUtf8(bytes)) {
        const std::u16string units = platform::utf8ToUtf16(bytes);
        if (std::all_of(units.begin(), units.end(), isLikelyNameCharacter))
            return std::string(bytes);
    }
    return platform::gbkToUtf8(bytes);
}

std::string byteCode(unsigned char byte) { return platform::formatC("\\x%02X", byte); }

// The GBK bytes of an unflagged name in UTF-8, as ReadableMemberName shows
// them: each GB18030 character decoded alone, so that a byte that is none
// is shown by its value, not as a replacement mark shared by every such byte.
std::string readableGbk(std::string_view bytes) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto digit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    std::string text;
    for (size_t i = 0; i < bytes.size();) {
        size_t length = 1;
        if (at(i) >= 0x81 && at(i) <= 0xFE && i + 1 < bytes.size()) {
            const unsigned char second = at(i + 1);
            if (digit(second) && i + 3 < bytes.size() && at(i + 2) >= 0x81 && at(i + 2) <= 0xFE &&
                digit(at(i + 3)))
                length = 4;
            else if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE))
                length = 2;
        }
        const std::string_view unit = bytes.substr(i, length);
        const bool ascii = length == 1 && at(i) < 0x80;
        const std::string decoded = ascii ? std::string(unit) : platform::gbkToUtf8(unit);
        if (!ascii && (length == 1 || decoded == kReplacement))
            for (const char byte : unit) text += byteCode(static_cast<unsigned char>(byte));
        else
            text += ReadableMemberName(decoded);
        i += length;
    }
    return text;
}

// A stored name as the messages show it (ReadableMemberName), decoded as
// decodedName decodes it.
std::string readableName(std::string_view bytes, bool flaggedUtf8) {
    const std::string decoded = decodedName(bytes, flaggedUtf8);
    return decoded == bytes ? ReadableMemberName(decoded) : readableGbk(bytes);
}

// The member whose name is stored as `stored` is the one named `name`,
// whichever way an unflagged name was decoded. Archives come from Windows,
// where a name's case does not matter: letters A-Z match in either case.
// Only decoded text is folded, never GBK bytes, whose second byte of a
// character may be a letter's code.
bool isNamed(std::string_view stored, bool flaggedUtf8, std::string_view name) {
    const std::string wanted = platform::asciiLower(name);
    return platform::asciiLower(decodedName(stored, flaggedUtf8)) == wanted ||
           (!flaggedUtf8 && platform::asciiLower(platform::gbkToUtf8(stored)) == wanted);
}

// The current member's name as stored; false when the archive's directory
// cannot be read, or the name holds control bytes, which no zip tool
// writes in a name: its length was damaged and it runs into what follows.
bool currentMember(unzFile zip, unz_file_info64& info, std::string& stored) {
    char bytes[1024];
    if (unzGetCurrentFileInfo64(zip, &info, bytes, sizeof bytes, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    stored.assign(bytes, std::min<size_t>(info.size_filename, sizeof bytes - 1));
    return std::none_of(stored.begin(), stored.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The end record closes every zip archive: a signature, fixed fields up to
// the comment's length, then the comment itself to the end of the file.
constexpr std::string_view kEndRecordSignature = "PK\x05\x06";
constexpr std::string_view kLocalHeaderSignature = "PK\x03\x04";
constexpr size_t kEndRecordBytes = 22;
constexpr size_t kMaxCommentBytes = 65535;

// Up to `size` bytes of the file open as `fd` from `offset`; false with
// errno set when they cannot be read.
bool readAt(int fd, std::uint64_t offset, size_t size, std::string& bytes) {
    bytes.assign(size, '\0');
    size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return true;
}

// Whether `tail`, the last bytes of a file, ends inside an end record: its
// last signature stands too close to the end for the record's fields (the
// counts the member list is read by are then missing).
bool endsInsideEndRecord(std::string_view tail) {
    const size_t at = tail.rfind(kEndRecordSignature);
    return at != std::string_view::npos && tail.size() - at < kEndRecordBytes;
}

// Whether `tail`, the last bytes of a file, holds an end record reaching
// exactly to the file's end (its comment's length is the rest).
bool holdsEndRecord(std::string_view tail) {
    for (size_t at = tail.rfind(kEndRecordSignature); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : tail.rfind(kEndRecordSignature, at - 1)) {
        if (tail.size() - at < kEndRecordBytes) continue;
        const auto comment = static_cast<size_t>(static_cast<unsigned char>(tail[at + 20]) |
                                                 static_cast<unsigned char>(tail[at + 21]) << 8);
        if (at + kEndRecordBytes + comment == tail.size()) return true;
    }
    return false;
}

// The first and last bytes of a file, where an archive's signatures stand;
// `error` the system's error when it cannot be read (0 when read).
struct ArchiveEnds {
    int error = 0;
    std::string head, tail;
};

ArchiveEnds readEnds(const std::string& path) {
    ArchiveEnds ends;
    const int fd = platform::OpenRegularFile(path, ends.error);
    if (fd < 0) return ends;
    struct stat info {};
    const std::uint64_t size =
        ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    const size_t tailBytes =
        static_cast<size_t>(std::min<std::uint64_t>(size, kEndRecordBytes + kMaxCommentBytes));
    const bool read = readAt(fd, 0, kLocalHeaderSignature.size(), ends.head) &&
                      readAt(fd, size - tailBytes, tailBytes, ends.tail);
    if (!read) ends.error = errno != 0 ? errno : EIO;
    ::close(fd);
    return ends;
}

std::string damagedText(const std::string& path, std::string_view reason) {
    return FormatMessage(msg::kZipArchiveDamaged, {path, reason});
}

// Whether the file ends inside its end record, which may still open with
// the fields past its end read as no members at all.
bool cutInsideEndRecord(const ArchiveEnds& ends) {
    return ends.error == 0 && !holdsEndRecord(ends.tail) && endsInsideEndRecord(ends.tail);
}

// Why the zip reader could not read the file at `path` as an archive,
// naming it: it cannot be read, holds no archive, or ends before its end
// record is whole (cut short by an interrupted copy or download); else
// `damage`, what the reader found wrong beyond the end record.
std::string failureText(const std::string& path, std::string_view damage) {
    const ArchiveEnds ends = readEnds(path);
    if (ends.error != 0)
        return FormatMessage(msg::kZipUnreadable, {path, platform::ReadErrorReason(ends.error)});
    if (holdsEndRecord(ends.tail)) return damagedText(path, damage);
    if (ends.head == kLocalHeaderSignature || endsInsideEndRecord(ends.tail))
        return damagedText(path, msg::kZipCutShort);
    return FormatMessage(msg::kZipNotAnArchive, {path});
}

}  // namespace

ZipArchive::ZipArchive(const std::string& path) : m_path(path) {
    if (cutInsideEndRecord(readEnds(path))) throw FileError(damagedText(path, msg::kZipCutShort));
    m_handle = unzOpen64(path.c_str());
    if (!m_handle) throw FileError(failureText(path, msg::kZipEndRecordDamaged));
    unzFile zip = static_cast<unzFile>(m_handle);
    const auto damaged = [&] {
        unzClose(zip);
        m_handle = nullptr;
        return FileError(failureText(path, msg::kZipDirectoryDamaged));
    };
    // Exactly the members the end record counts: one that cannot be read
    // is damage, not the end of the list.
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) throw damaged();
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        unz_file_info64 info{};
        std::string stored;
        if ((i == 0 ? unzGoToFirstFile(zip) : unzGoToNextFile(zip)) != UNZ_OK ||
            !currentMember(zip, info, stored))
            throw damaged();
        const bool flagged = info.flag & kUtf8NameFlag;
        m_names.push_back(readableName(stored, flagged));
        m_stored.push_back({std::move(stored), flagged});
    }
}

std::vector<std::string> ZipArchive::MemberNamesAs(const std::vector<std::string>& expected) const {
    std::vector<std::string> names = m_names;
    for (size_t i = 0; i < names.size(); ++i)
        for (const std::string& name : expected)
            if (isNamed(m_stored[i].bytes, m_stored[i].flaggedUtf8, name)) names[i] = name;
    return names;
}

ZipArchive::~ZipArchive() {
    if (m_handle) unzClose(static_cast<unzFile>(m_handle));
}

bool ZipArchive::seekMember(std::string_view name, MemberSizes& sizes) const {
    unzFile zip = static_cast<unzFile>(m_handle);
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        std::string stored;
        if (!currentMember(zip, info, stored)) return false;
        if (!isNamed(stored, info.flag & kUtf8NameFlag, name)) continue;
        checkBounds(info.uncompressed_size, info.compressed_size, m_path, name);
        sizes = {info.compressed_size, info.uncompressed_size};
        return true;
    }
    return false;
}

void ZipArchive::ExtractMember(std::string_view name,
                               const std::filesystem::path& destination) const {
    MemberSizes sizes;
    if (!seekMember(name, sizes)) throw FileError(failureText(m_path, msg::kZipDirectoryDamaged));
    const std::string unpackFailed = FormatMessage(msg::kZipUnpackFailed, {m_path});
    std::FILE* out = std::fopen(destination.c_str(), "wbx");
    if (!out) throw FileError(unpackFailed, errno);
    try {
        inflateCurrentMember(
            static_cast<unzFile>(m_handle), sizes,
            [out, &unpackFailed](const char* data, size_t size) {
                if (std::fwrite(data, 1, size, out) != size) throw FileError(unpackFailed, errno);
            },
            m_path, name);
    } catch (...) {
        std::fclose(out);
        std::filesystem::remove(destination);
        throw;
    }
    if (std::fclose(out) != 0) {
        const int error = errno;
        std::filesystem::remove(destination);
        throw FileError(unpackFailed, error);
    }
}

std::string ZipArchive::ReadMember(std::string_view name) const {
    MemberSizes sizes;
    if (!seekMember(name, sizes)) throw FileError(failureText(m_path, msg::kZipDirectoryDamaged));
    std::string bytes;
    inflateCurrentMember(
        static_cast<unzFile>(m_handle), sizes,
        [&bytes](const char* data, size_t size) { bytes.append(data, size); }, m_path, name);
    return bytes;
}

std::string ReadableMemberName(std::string_view name) {
    std::string text;
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string_view character = name.substr(i, length);
        if (character.size() < length || !platform::isValidUtf8(character)) {
            text += byteCode(lead);  // no UTF-8: this byte alone, then what follows it
            ++i;
            continue;
        }
        const char32_t code = lead < 0x80 ? lead : platform::utf8ToUtf16(character)[0];
        if (code < 0x20 || code == 0x7F)
            text += byteCode(static_cast<unsigned char>(code));
        else if (code >= 0x80 && code <= 0x9F)
            text += platform::formatC("\\u%04X", static_cast<unsigned>(code));
        else if (code == '\\')
            text += "\\\\";
        else
            text += character;
        i += length;
    }
    return text;
}

bool IsFolderEntry(std::string_view name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

bool ReachesOutsideFolder(std::string_view name) {
    if (name.starts_with('/') || name.starts_with('\\') || name.find(':') != std::string_view::npos)
        return true;
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}
