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

// Inflates the member the archive is positioned on, chunk by chunk, within
// the bounds, handing each chunk to `sink`.
template <class Sink>
void inflateCurrentMember(unzFile zip, std::uint64_t packed, Sink sink) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) throw FileError(msg::kZipReadFailed);
    std::uint64_t inflated = 0;
    char chunk[65536];
    int got = 0;
    try {
        while ((got = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0) {
            inflated += static_cast<std::uint64_t>(got);
            checkBounds(inflated, packed);
            sink(chunk, static_cast<size_t>(got));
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

bool ZipArchive::seekMember(std::string_view name, std::uint64_t& packed) const {
    unzFile zip = static_cast<unzFile>(m_handle);
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char stored[1024];
        if (unzGetCurrentFileInfo64(zip, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return false;
        if (std::string_view(stored, std::min<size_t>(info.size_filename, sizeof stored - 1)) !=
            name)
            continue;
        checkBounds(info.uncompressed_size, info.compressed_size);
        packed = info.compressed_size;
        return true;
    }
    return false;
}

void ZipArchive::ExtractMember(std::string_view name,
                               const std::filesystem::path& destination) const {
    std::uint64_t packed = 0;
    if (!seekMember(name, packed)) throw FileError(msg::kZipReadFailed);
    std::FILE* out = std::fopen(destination.c_str(), "wbx");
    if (!out) throw FileError(msg::kZipTempFailed);
    try {
        inflateCurrentMember(static_cast<unzFile>(m_handle), packed,
                             [out](const char* data, size_t size) {
                                 if (std::fwrite(data, 1, size, out) != size)
                                     throw FileError(msg::kZipTempFailed);
                             });
    } catch (...) {
        std::fclose(out);
        std::filesystem::remove(destination);
        throw;
    }
    if (std::fclose(out) != 0) {
        std::filesystem::remove(destination);
        throw FileError(msg::kZipTempFailed);
    }
}

std::string ZipArchive::ReadMember(std::string_view name) const {
    std::uint64_t packed = 0;
    if (!seekMember(name, packed)) throw FileError(msg::kZipReadFailed);
    std::string bytes;
    inflateCurrentMember(static_cast<unzFile>(m_handle), packed,
                         [&bytes](const char* data, size_t size) { bytes.append(data, size); });
    return bytes;
}

bool IsPlainMemberName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}
