#include "platform/zip_writer.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/atomic_write.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/write_failure.h"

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


// Members larger than minizip's single write are written in pieces.
constexpr size_t kLargestWrite = 1u << 30;

// Every member carries the same date, so that a package is the same bytes
// whenever it is written.
zip_fileinfo MemberInfo() {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    return info;
}

// The deflate settings minizip opens a member with: deflateMember must
// give the bytes the package would.
constexpr int kLevel = Z_DEFAULT_COMPRESSION;
constexpr int kWindowBits = -MAX_WBITS;  // raw deflate, no zlib wrapper
constexpr int kMemoryLevel = DEF_MEM_LEVEL;

}  // namespace

DeflatedMember deflateMember(std::string_view bytes) {
    DeflatedMember member;
    member.size = bytes.size();
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, kWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw FileError(msg::kDocxWriteFailed);
    member.bytes.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(member.bytes.data());
    stream.avail_out = static_cast<uInt>(member.bytes.size());
    const int status = bytes.size() > kLargestWrite ? Z_STREAM_ERROR : deflate(&stream, Z_FINISH);
    member.bytes.resize(stream.total_out);
    member.bytes.shrink_to_fit();  // the room for the worst case is gone
    member.text = stream.data_type == Z_TEXT;
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw FileError(msg::kDocxWriteFailed);
    std::uint32_t crc = 0;
    for (std::string_view rest = bytes; !rest.empty();) {
        const size_t piece = std::min(rest.size(), kLargestWrite);
        crc = static_cast<std::uint32_t>(
            crc32(crc, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(piece)));
        rest.remove_prefix(piece);
    }
    member.crc = crc;
    return member;
}

struct ZipWriter::State {
    MemoryFile memory;
    std::string target;
    std::string temporary;
    zipFile zip = nullptr;
    bool ok = true;
    int error = 0;  // the system's reason for the first step that failed
    // The member open now came deflated ahead: what its entry records.
    bool deflatedAhead = false;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// Keeps the outcome of a step of minizip, which writes through the C library
// and leaves the system's reason for a failed write in errno.
void ZipWriter::step(bool done) {
    if (m_state->ok && !done) m_state->error = errno;
    m_state->ok = m_state->ok && done;
}

void ZipWriter::failed() {
    if (m_state->target.empty()) throw FileError(msg::kDocxWriteFailed);
    throw FileError(
        platform::WriteFailureText(msg::kDocxWriteFailed, m_state->target, m_state->error),
        m_state->error);
}

ZipWriter::ZipWriter() : m_state(std::make_unique<State>()) {
    zlib_filefunc64_def io{memoryOpen, memoryRead,  memoryWrite, memoryTell,
                           memorySeek, memoryClose, memoryError, &m_state->memory};
    m_state->zip = zipOpen2_64("document.docx", APPEND_STATUS_CREATE, nullptr, &io);
    if (!m_state->zip) failed();
}

ZipWriter::ZipWriter(const std::string& path) : m_state(std::make_unique<State>()) {
    m_state->target = path;
    m_state->temporary = createTemporaryBeside(path, m_state->error);
    if (m_state->temporary.empty()) failed();
    errno = 0;
    m_state->zip = zipOpen64(m_state->temporary.c_str(), APPEND_STATUS_CREATE);
    if (!m_state->zip) {
        m_state->error = errno;
        discardTemporary(m_state->temporary);
        failed();
    }
}

ZipWriter::~ZipWriter() {
    if (m_state->zip) zipClose(m_state->zip, nullptr);
    if (!m_state->temporary.empty()) discardTemporary(m_state->temporary);
}

void ZipWriter::begin(const std::string& name) {
    const zip_fileinfo info = MemberInfo();
    const bool packed = CompressedAlready(name);
    m_state->deflatedAhead = false;
    if (!m_state->ok) return;
    errno = 0;
    step(zipOpenNewFileInZip64(m_state->zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                               packed ? 0 : Z_DEFLATED, packed ? 0 : kLevel, 0) == ZIP_OK);
}

void ZipWriter::beginDeflated(const std::string& name, std::uint32_t crc, std::uint64_t size) {
    const zip_fileinfo info = MemberInfo();
    m_state->deflatedAhead = true;
    m_state->crc = crc;
    m_state->size = size;
    if (!m_state->ok) return;
    errno = 0;
    step(!CompressedAlready(name) &&
         zipOpenNewFileInZip2_64(m_state->zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 Z_DEFLATED, kLevel, 1, 0) == ZIP_OK);
}

void ZipWriter::write(std::string_view bytes) {
    while (m_state->ok && !bytes.empty()) {
        const size_t piece = std::min(bytes.size(), kLargestWrite);
        errno = 0;
        step(zipWriteInFileInZip(m_state->zip, bytes.data(), static_cast<unsigned>(piece)) ==
             ZIP_OK);
        bytes.remove_prefix(piece);
    }
}

void ZipWriter::end() {
    errno = 0;
    step(m_state->deflatedAhead
             ? zipCloseFileInZipRaw64(m_state->zip, m_state->size, m_state->crc) == ZIP_OK
             : zipCloseFileInZip(m_state->zip) == ZIP_OK);
    m_state->deflatedAhead = false;
}

void ZipWriter::add(const std::string& name, std::string_view bytes) {
    begin(name);
    write(bytes);
    end();
}

void ZipWriter::close() {
    errno = 0;
    step(zipClose(std::exchange(m_state->zip, nullptr), nullptr) == ZIP_OK);
    if (!m_state->ok) failed();
}

std::string ZipWriter::takeBytes() {
    close();
    return std::move(m_state->memory.bytes);
}

void ZipWriter::commit() {
    close();
    const std::string temporary = std::exchange(m_state->temporary, {});
    m_state->error = replaceWithTemporary(temporary, m_state->target);
    if (m_state->error != 0) failed();
}

}  // namespace docx
