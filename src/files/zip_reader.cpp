#include "files/zip_reader.h"

#include <minizip/unzip.h>

#include "platform/file_error.h"
#include "platform/messages.h"

namespace {

// Reads the member the archive is positioned on, within `maxBytes`.
std::string readCurrentMember(unzFile zip, std::uint64_t maxBytes) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) throw FileError(msg::kZipReadFailed);
    std::string out;
    char chunk[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0) {
        if (out.size() + static_cast<std::uint64_t>(got) > maxBytes) {
            unzCloseCurrentFile(zip);
            throw FileError(msg::kZipReadFailed);
        }
        out.append(chunk, static_cast<size_t>(got));
    }
    // unzCloseCurrentFile reports a CRC mismatch of a fully read member.
    const int closed = unzCloseCurrentFile(zip);
    if (got < 0 || closed != UNZ_OK) throw FileError(msg::kZipReadFailed);
    return out;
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

std::string ZipArchive::ReadMember(std::string_view name, std::uint64_t maxBytes) const {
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
        if (info.uncompressed_size > maxBytes) throw FileError(msg::kZipReadFailed);
        return readCurrentMember(zip, maxBytes);
    }
    throw FileError(msg::kZipReadFailed);
}

bool IsPlainMemberName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}
