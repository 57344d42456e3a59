#include "files/file_kind.h"

#include <cstdio>
#include <filesystem>

#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

namespace {

constexpr std::string_view kKeywordMagic = "PLTKZ_CrsHlDat_DatFormat:";
constexpr std::string_view kBinaryMagic = "TKZ-";
constexpr size_t kProbeBytes = 25;

}  // namespace

int GetDataFileKind(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw FileError(msg::kProbeOpenFailed);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw FileError(msg::kProbeOpenFailed);
    char buffer[kProbeBytes + 1] = {};
    const size_t got = std::fread(buffer, 1, kProbeBytes + 1, file);
    std::fclose(file);
    // Only the first 25 bytes take part; NUL bytes count as blanks.
    std::string head(buffer, std::min(got, kProbeBytes));
    for (char& c : head)
        if (c == '\0') c = ' ';
    const std::string text = platform::gbkToUtf8(head);
    if (text == kKeywordMagic) return 1;
    if (text.starts_with(kBinaryMagic)) return 3;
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
    if (out.size() < tail.size()) return out;
    const size_t start = out.size() - tail.size();
    for (size_t i = 0; i < tail.size(); ++i) {
        const char original = out[start + i];
        const bool lower = original >= 'a' && original <= 'z';
        out[start + i] = lower ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    }
    return out;
}
