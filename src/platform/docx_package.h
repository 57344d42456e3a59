#pragma once
// A document (docx_document.h) as a .docx package: the main part, styles,
// settings, media and relationships, zipped with minizip.
#include <string>
#include <vector>

#include "platform/docx_document.h"

namespace docx {

// The main part (word/document.xml).
std::string documentXml(const Document& document);

// The body's blocks without the section properties and without a last
// paragraph that holds nothing: what a document adds when pasted into another.
std::string bodyBlocksXml(const Document& document);

// The whole package as bytes.
std::string packageBytes(const Document& document);

struct PackageMember {
    std::string name;
    std::string bytes;
};
// The members zipped as a package, in the order given.
std::string zipPackage(const std::vector<PackageMember>& members);

// Writes the package to `path` through a temporary beside it that replaces
// the target only when whole. Throws FileError(msg::kDocxWriteFailed).
void writeDocx(const Document& document, const std::string& path);

}  // namespace docx
