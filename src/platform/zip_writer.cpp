#include "platform/zip_writer.h"

#include <minizip/zip.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/atomic_write.h"
#include "platform/file_error.h"
#include "platform/messages.h"

namespace docx {
namespace {

// A file in memory for minizip, which seeks back to finish local headers.
struct MemoryFile {
    std::string bytes;
    size_t position = 0;
};

voidpf memoryOpen(voidpf opaque, const void*, int) { return opaque; }
uLong memoryRead(voidpf, voidpf, void*, uLong) { return 0; }
uLong memoryWrite(voidpf, voidpf stream, const void* data, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    if (file->position + size > file->bytes.size()) file->bytes.resize(file->position + size);
    std::memcpy(file->bytes.data() + file->position, data, size);
    file->position += size;
    return size;
}
ZPOS64_T memoryTell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->position; }
long memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? file->position
                          : origin == ZLIB_FILEFUNC_SEEK_END ? file->bytes.size()
                                                             : 0;
    if (base + offset > file->bytes.size()) return -1;
    file->position = static_cast<size_t>(base + offset);
    return 0;
}
int memoryClose(voidpf, voidpf) { return 0; }
int memoryError(voidpf, voidpf) { return 0; }

// Pictures compressed in their own format are stored as they are: a
// second deflate gains nothing and costs a pass over every page picture.
bool CompressedAlready(const std::string& name) {
    for (const char* extension : {".png", ".jpeg", ".jpg", ".gif"})
        if (name.ends_with(extension)) return true;
    return false;
}

[[noreturn]] void failed() { throw FileError(msg::kDocxWriteFailed); }

// Members larger than minizip's single write are written in pieces.
constexpr size_t kLargestWrite = 1u << 30;

}  // namespace

struct ZipWriter::State {
    MemoryFile memory;
    std::string target;
    std::string temporary;
    zipFile zip = nullptr;
    bool ok = true;
};

ZipWriter::ZipWriter() : m_state(std::make_unique<State>()) {
    zlib_filefunc64_def io{memoryOpen, memoryRead,  memoryWrite, memoryTell,
                           memorySeek, memoryClose, memoryError, &m_state->memory};
    m_state->zip = zipOpen2_64("document.docx", APPEND_STATUS_CREATE, nullptr, &io);
    if (!m_state->zip) failed();
}

ZipWriter::ZipWriter(const std::string& path) : m_state(std::make_unique<State>()) {
    m_state->target = path;
    m_state->temporary = createTemporaryBeside(path);
    if (m_state->temporary.empty()) failed();
    m_state->zip = zipOpen64(m_state->temporary.c_str(), APPEND_STATUS_CREATE);
    if (!m_state->zip) {
        ::unlink(m_state->temporary.c_str());
        failed();
    }
}

ZipWriter::~ZipWriter() {
    if (m_state->zip) zipClose(m_state->zip, nullptr);
    if (!m_state->temporary.empty()) ::unlink(m_state->temporary.c_str());
}

void ZipWriter::begin(const std::string& name) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    const bool packed = CompressedAlready(name);
    m_state->ok = m_state->ok &&
                  zipOpenNewFileInZip64(m_state->zip, name.c_str(), &info, nullptr, 0, nullptr, 0,
                                        nullptr, packed ? 0 : Z_DEFLATED,
                                        packed ? 0 : Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
}

void ZipWriter::write(std::string_view bytes) {
    while (m_state->ok && !bytes.empty()) {
        const size_t piece = std::min(bytes.size(), kLargestWrite);
        m_state->ok = zipWriteInFileInZip(m_state->zip, bytes.data(),
                                          static_cast<unsigned>(piece)) == ZIP_OK;
        bytes.remove_prefix(piece);
    }
}

void ZipWriter::end() { m_state->ok = m_state->ok && zipCloseFileInZip(m_state->zip) == ZIP_OK; }

void ZipWriter::add(const std::string& name, std::string_view bytes) {
    begin(name);
    write(bytes);
    end();
}

void ZipWriter::close() {
    const bool closed = zipClose(std::exchange(m_state->zip, nullptr), nullptr) == ZIP_OK;
    if (!closed || !m_state->ok) failed();
}

std::string ZipWriter::takeBytes() {
    close();
    return std::move(m_state->memory.bytes);
}

void ZipWriter::commit() {
    close();
    const std::string temporary = std::exchange(m_state->temporary, {});
    if (!replaceWithTemporary(temporary, m_state->target)) failed();
}

}  // namespace docx
