/*
 * Tells data files apart by content or by name, and changes the last letters of a path. The probe
 * opens the file itself, reads its start and compares it, converted to UTF-8, with two known
 * beginnings; it throws when the file cannot be opened or read. The two path functions work on the
 * text of the path alone and never touch the disk.
 */
#include "files/file_kind.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/read_failure.h"
#include "platform/text_codec.h"

namespace {

constexpr std::string_view kKeywordMagic = "PLTKZ_CrsHlDat_DatFormat:";
constexpr std::string_view kBinaryMagic = "TKZ-";
// As long as kKeywordMagic, which is compared for equality below.
constexpr size_t kProbeBytes = 25;

}  // namespace

int GetDataFileKind(const std::string& path) {
    int error = 0;
    const int fd = platform::OpenRegularFile(path, error);
    const auto cannotOpen = [](int why) {
        return FileError(std::string(msg::kProbeOpenFailed) + platform::ReadErrorReason(why));
    };
    if (fd < 0) throw cannotOpen(error);
    char buffer[kProbeBytes + 1] = {};
    ssize_t got = -1;
    do {
        got = ::read(fd, buffer, kProbeBytes + 1);
    } while (got < 0 && errno == EINTR);
    // Saved before close(), which may overwrite errno.
    error = errno;
    ::close(fd);
    if (got < 0) throw cannotOpen(error);
    // Only the first 25 bytes take part; NUL bytes count as blanks.
    std::string head(buffer, std::min(static_cast<size_t>(got), kProbeBytes));
    for (char& c : head)
        if (c == '\0') c = ' ';
    const std::string text = platform::gbkToUtf8(head);
    if (text == kKeywordMagic) return 1;
    if (text.starts_with(kBinaryMagic)) return 3;
    // An empty file ends up here too.
    return 2;
}

ExtensionKind extensionKind(std::string_view path) {
    const std::string extension =
        platform::asciiUpper(std::filesystem::path(std::string(path)).filename().extension().string());
    if (extension == ".CHT") return ExtensionKind::Cht;
    if (extension == ".CHS") return ExtensionKind::Chs;
    if (extension == ".CHP") return ExtensionKind::Chp;
    if (extension == ".CHQ") return ExtensionKind::Chq;
    if (extension == ".CT") return ExtensionKind::Ct;
    if (extension == ".RTX") return ExtensionKind::Rtx;
    return ExtensionKind::Other;
}

std::string replacePathTail(const std::string& path, std::string_view tail) {
    std::string out = path;
    // A path shorter than the tail comes back unchanged.
    if (out.size() < tail.size()) return out;
    const size_t start = out.size() - tail.size();
    for (size_t i = 0; i < tail.size(); ++i) {
        const char original = out[start + i];
        const bool lower = original >= 'a' && original <= 'z';
        // Relies on upper-case letters in the tail: x.cHT with CHD gives x.cHD.
        out[start + i] = lower ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    }
    return out;
}
