// The parts of a .docx package around its main part, zipped in memory with
// minizip and placed by the atomic writer.
#include "platform/docx_package.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/file_error.h"
#include "platform/messages.h"

namespace docx {
namespace {

constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kPackageRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";
constexpr std::string_view kRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// The defaults of a new document: Times New Roman and 宋体 at 10.5 pt,
// single spacing, no space after paragraphs.
constexpr std::string_view kStyles =
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" "
    "w:hAnsi=\"Times New Roman\" w:eastAsia=\"宋体\" w:cs=\"Times New Roman\"/>"
    "<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/>"
    "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
    "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
    "</w:style><w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\">"
    "<w:name w:val=\"Normal Table\"/></w:style></w:styles>";

std::string contentTypes(const Document& document) {
    std::string out(kXmlDeclaration);
    out +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    for (const MediaPart& part : document.media) {
        out += "<Override PartName=\"/word/media/" + part.name + "\" ContentType=\"" +
               part.contentType + "\"/>";
    }
    out +=
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/"
        ">"
        "<Override PartName=\"/word/settings.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/></Types>";
    return out;
}

std::string documentRelationships(const Document& document) {
    std::string out(kXmlDeclaration);
    out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const auto relation = [&](std::string_view id, std::string_view type, std::string_view target) {
        out += "<Relationship Id=\"" + std::string(id) + "\" Type=\"" +
               std::string(kRelationshipType) + std::string(type) + "\" Target=\"" +
               std::string(target) + "\"/>";
    };
    relation("rIdStyles", "styles", "styles.xml");
    relation("rIdSettings", "settings", "settings.xml");
    for (size_t i = 0; i < document.media.size(); ++i)
        relation("rIdMedia" + std::to_string(i + 1), "image", "media/" + document.media[i].name);
    out += "</Relationships>";
    return out;
}

std::string settings(const Document& document) {
    std::string out(kXmlDeclaration);
    out += "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
    if (document.updateFieldsOnOpen) out += "<w:updateFields w:val=\"true\"/>";
    out += "<w:defaultTabStop w:val=\"420\"/>";
    if (document.doNotBreakWrappedTables)
        out += "<w:compat><w:doNotBreakWrappedTables/></w:compat>";
    out += "</w:settings>";
    return out;
}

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

}  // namespace

std::string packageBytes(const Document& document) {
    std::vector<PackageMember> members{
        {"[Content_Types].xml", contentTypes(document)},
        {"_rels/.rels", std::string(kXmlDeclaration) + std::string(kPackageRelationships)},
        {"word/document.xml", documentXml(document)},
        {"word/_rels/document.xml.rels", documentRelationships(document)},
        {"word/styles.xml", std::string(kXmlDeclaration) + std::string(kStyles)},
        {"word/settings.xml", settings(document)},
    };
    for (const MediaPart& part : document.media)
        members.push_back({"word/media/" + part.name, part.bytes});
    return zipPackage(members);
}

std::string zipPackage(const std::vector<PackageMember>& members) {
    MemoryFile file;
    zlib_filefunc64_def io{memoryOpen, memoryRead,  memoryWrite, memoryTell,
                           memorySeek, memoryClose, memoryError, &file};
    zipFile zip = zipOpen2_64("document.docx", APPEND_STATUS_CREATE, nullptr, &io);
    if (!zip) failed();
    bool ok = true;
    for (const PackageMember& member : members) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 1980;
        info.tmz_date.tm_mday = 1;
        const bool packed = CompressedAlready(member.name);
        ok = ok && zipOpenNewFileInZip64(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                         nullptr, packed ? 0 : Z_DEFLATED,
                                         packed ? 0 : Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, member.bytes.data(),
                                       static_cast<unsigned>(member.bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok) failed();
    return std::move(file.bytes);
}

void writeDocx(const Document& document, const std::string& path) {
    const std::string bytes = packageBytes(document);
    const PendingWrite write{path, bytes, msg::kDocxWriteFailed};
    writeFilesAtomically({&write, 1});
}

}  // namespace docx
