#pragma once
// A document (docx_document.h) as a .docx package: the main part, styles,
// settings, media and relationships, zipped with minizip.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/docx_document.h"

namespace docx {

// The main part (word/document.xml).
std::string documentXml(const Document& document);
// The same handed to `sink` in pieces of about a megabyte.
void writeDocumentXml(const Document& document, const std::function<void(std::string_view)>& sink);

// The body's blocks without the section properties and without a last
// paragraph that holds nothing: what a document adds when pasted into another.
std::string bodyBlocksXml(const Document& document);

// How the blocks are numbered where they are written: a document pasted
// into another takes that one's relationships for its pictures (prefix and
// the number before its first), drawing ids and bookmark ids (added to its own).
struct BlockNumbering {
    std::string relationshipPrefix = "rIdMedia";
    int relationshipBase = 0;
    int firstDrawingId = 1;
    int bookmarkBase = 0;
};
struct BlocksWritten {
    int pictures = 0;
    int highestBookmark = -1;  // the highest of the document's own ids; -1: none
};
// The blocks of bodyBlocksXml one by one, numbered by `numbering`, each
// handed to `each` with whether it is a table.
BlocksWritten writeBodyBlocks(const Document& document, const BlockNumbering& numbering,
                              const std::function<void(bool table, std::string_view)>& each);

// The whole package as bytes.
std::string packageBytes(const Document& document);

struct PackageMember {
    std::string name;
    std::string bytes;
};
// The members zipped as a package, in the order given.
std::string zipPackage(const std::vector<PackageMember>& members);

class ZipWriter;
// The part as the member "word/media/<name>" of `zip`.
void writeMedia(const MediaPart& part, ZipWriter& zip);

// Writes the package to `path` through a temporary beside it that replaces
// the target only when whole. Throws FileError(msg::kDocxWriteFailed).
void writeDocx(const Document& document, const std::string& path);

}  // namespace docx
