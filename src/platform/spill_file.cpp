#include "platform/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/temporary_folder.h"

namespace docx {
namespace {

constexpr size_t kPieceBytes = size_t{1} << 20;

// The document waits in the temporary folder, not beside the report: the
// message names that folder and why it takes nothing.
[[noreturn]] void spillFailed(int error = errno) {
    throw FileError(platform::TemporaryFolderFailureText(msg::kDocxWriteFailed,
                                                         platform::temporaryFolder(), error),
                    error);
}

// A file nobody else can open: one without a name where the file system
// makes such files, so that even a kill leaves nothing behind; elsewhere
// unlinked as soon as it is made.
int PrivateTemporary() {
    const std::filesystem::path folder = platform::temporaryFolder();
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return unnamed;
    std::string path = (folder / "veltor-spill-XXXXXX").string();
    const int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
    if (descriptor >= 0) ::unlink(path.c_str());
    return descriptor;
}

}  // namespace

SpillFile::SpillFile() : m_descriptor(PrivateTemporary()) {
    if (m_descriptor < 0) spillFailed();
}

SpillFile::~SpillFile() { ::close(m_descriptor); }

SpillFile::Piece SpillFile::put(std::string_view bytes) {
    const Piece piece{m_end, bytes.size()};
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(m_descriptor, bytes.data(), std::min(bytes.size(), kPieceBytes),
                                         static_cast<off_t>(m_end));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) spillFailed(written < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(written));
        m_end += static_cast<std::uint64_t>(written);
    }
    return piece;
}

void SpillFile::read(const Piece& piece,
                     const std::function<void(std::string_view)>& sink) const {
    if (piece.offset > m_end || piece.size > m_end - piece.offset) spillFailed(0);
    std::string buffer(static_cast<size_t>(std::min<std::uint64_t>(piece.size, kPieceBytes)), '\0');
    for (std::uint64_t done = 0; done < piece.size;) {
        const size_t want = static_cast<size_t>(std::min<std::uint64_t>(piece.size - done, kPieceBytes));
        const ssize_t got =
            ::pread(m_descriptor, buffer.data(), want, static_cast<off_t>(piece.offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) spillFailed(got < 0 ? errno : EIO);
        sink(std::string_view(buffer.data(), static_cast<size_t>(got)));
        done += static_cast<std::uint64_t>(got);
    }
}

std::string SpillFile::read(const Piece& piece) const {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(piece.size));
    read(piece, [&bytes](std::string_view part) { bytes += part; });
    return bytes;
}

}  // namespace docx
