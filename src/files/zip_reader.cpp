#include "files/zip_reader.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>

#include "platform/file_error.h"
#include "platform/messages.h"

namespace {

// Bytes a member of `packed` bytes may inflate to.
std::uint64_t inflatedBound(std::uint64_t packed) {
    const std::uint64_t byRatio =
        packed > kMaxZipMemberBytes / kMaxZipRatio ? kMaxZipMemberBytes : packed * kMaxZipRatio;
    return std::max(byRatio, kZipRatioFreeBytes);
}

// Throws the text of the bound that `inflated` bytes of a member of `packed`
// bytes pass.
void checkBounds(std::uint64_t inflated, std::uint64_t packed) {
    if (inflated > kMaxZipMemberBytes) throw FileError(msg::kZipMemberTooLarge);
    if (inflated > inflatedBound(packed)) throw FileError(msg::kZipRatioTooHigh);
}

// Inflates the member the archive is positioned on into `out`, chunk by
// chunk, within the bounds.
void inflateCurrentMember(unzFile zip, std::uint64_t packed, std::FILE* out) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) throw FileError(msg::kZipReadFailed);
    std::uint64_t inflated = 0;
    char chunk[65536];
    int got = 0;
    try {
        while ((got = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0) {
            inflated += static_cast<std::uint64_t>(got);
            checkBounds(inflated, packed);
            if (std::fwrite(chunk, 1, static_cast<size_t>(got), out) != static_cast<size_t>(got))
                throw FileError(msg::kZipTempFailed);
        }
    } catch (...) {
        unzCloseCurrentFile(zip);
        throw;
    }
    // unzCloseCurrentFile reports a CRC mismatch of a fully read member.
    const int closed = unzCloseCurrentFile(zip);
    if (got < 0 || closed != UNZ_OK) throw FileError(msg::kZipReadFailed);
}

}  // namespace

ZipArchive::ZipArchive(const std::string& path) {
    m_handle = unzOpen64(path.c_str());
    if (!m_handle) throw FileError(msg::kZipOpenFailed);
    unzFile zip = static_cast<unzFile>(m_handle);
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            unzClose(zip);
            m_handle = nullptr;
            throw FileError(msg::kZipOpenFailed);
        }
        m_names.emplace_back(name, std::min<size_t>(info.size_filename, sizeof name - 1));
    }
}

ZipArchive::~ZipArchive() {
    if (m_handle) unzClose(static_cast<unzFile>(m_handle));
}

void ZipArchive::ExtractMember(std::string_view name,
                               const std::filesystem::path& destination) const {
    unzFile zip = static_cast<unzFile>(m_handle);
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char stored[1024];
        if (unzGetCurrentFileInfo64(zip, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        if (std::string_view(stored, std::min<size_t>(info.size_filename, sizeof stored - 1)) !=
            name)
            continue;
        checkBounds(info.uncompressed_size, info.compressed_size);
        std::FILE* out = std::fopen(destination.c_str(), "wbx");
        if (!out) throw FileError(msg::kZipTempFailed);
        try {
            inflateCurrentMember(zip, info.compressed_size, out);
        } catch (...) {
            std::fclose(out);
            std::filesystem::remove(destination);
            throw;
        }
        if (std::fclose(out) != 0) {
            std::filesystem::remove(destination);
            throw FileError(msg::kZipTempFailed);
        }
        return;
    }
    throw FileError(msg::kZipReadFailed);
}

bool IsPlainMemberName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}
