// The parts of a .docx package around its main part, zipped member by
// member into memory or into the file that replaces the target.
#include "platform/docx_package.h"

#include <string_view>
#include <vector>

#include "platform/zip_writer.h"

namespace docx {
namespace {

// contentTypes, documentRelationships and settings put this in front themselves;
// kPackageRelationships and kStyles lack it, so writePackage adds it to them.
constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The target must stay the name under which writePackage stores the main part, as this is how a
// reader finds it.
constexpr std::string_view kPackageRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";
// Ends in a slash because documentRelationships appends the short type, such as "styles" or
// "image".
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

// Gives the type of each part: rels and xml files by extension, the rest by an override. Each
// media part has its own override from its contentType, so png and emf need no default entry. Part
// names here start with a slash, unlike the member names in the zip. Names and types go into the
// markup as they are, so they must hold no characters that XML reserves.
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

// Targets are relative to the word folder: "media/image1.png" here is the member
// "word/media/image1.png" that writeMedia writes, so both must change together.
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
    // Ids count from 1 while media counts from 0: index 0 becomes rIdMedia1. The prefix is the one
    // BlockNumbering has by default; a picture whose id differs from the one listed here would not
    // be found.
    for (size_t i = 0; i < document.media.size(); ++i)
        relation("rIdMedia" + std::to_string(i + 1), "image", "media/" + document.media[i].name);
    out += "</Relationships>";
    return out;
}

std::string settings(const Document& document) {
    std::string out(kXmlDeclaration);
    out += "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
    if (document.updateFieldsOnOpen) out += "<w:updateFields w:val=\"true\"/>";
    // In twips: 420 is 21 pt, twice the 10.5 pt default size set in kStyles.
    out += "<w:defaultTabStop w:val=\"420\"/>";
    if (document.doNotBreakWrappedTables)
        out += "<w:compat><w:doNotBreakWrappedTables/></w:compat>";
    out += "</w:settings>";
    return out;
}

}  // namespace

// A part deflated ahead is announced with the crc and size of the file it holds, since its bytes
// are already in compressed form and those values cannot be taken from them directly. Other parts
// are begun as plain members.
void writeMedia(const MediaPart& part, ZipWriter& zip) {
    if (part.deflated) {
        zip.beginDeflated("word/media/" + part.name, part.crc, part.size);
    } else {
        zip.begin("word/media/" + part.name);
    }
    // One loop serves both cases and passes spilled bytes on in pieces, so a large part need not
    // be whole in memory. An empty part in memory writes nothing here but still gets its member
    // from begin and end.
    forEachMediaPiece(part, [&zip](std::string_view piece) { zip.write(piece); });
    zip.end();
}

namespace {

// The members of the package in their order; the main part in pieces as
// it is written.
void writePackage(const Document& document, ZipWriter& zip) {
    // The content types, the relationships and the closing loop each read document.media, so the
    // list must be complete before this starts; a part named in one and absent in another would
    // break the package.
    zip.add("[Content_Types].xml", contentTypes(document));
    zip.add("_rels/.rels", std::string(kXmlDeclaration) + std::string(kPackageRelationships));
    zip.begin("word/document.xml");
    // Each piece goes straight into the open member, so the whole main part never has to exist as
    // one string. No other member may be started until end closes this one.
    writeDocumentXml(document, [&zip](std::string_view piece) { zip.write(piece); });
    zip.end();
    zip.add("word/_rels/document.xml.rels", documentRelationships(document));
    zip.add("word/styles.xml", std::string(kXmlDeclaration) + std::string(kStyles));
    zip.add("word/settings.xml", settings(document));
    for (const MediaPart& part : document.media) writeMedia(part, zip);
}

}  // namespace

std::string packageBytes(const Document& document) {
    // Without a path the writer collects the package in memory, and takeBytes hands it over once
    // the last member is closed.
    ZipWriter zip;
    writePackage(document, zip);
    return zip.takeBytes();
}

std::string zipPackage(const std::vector<PackageMember>& members) {
    ZipWriter zip;
    // Adds nothing of its own: the content types and relationships must already be among the
    // members, and their order is kept.
    for (const PackageMember& member : members) zip.add(member.name, member.bytes);
    return zip.takeBytes();
}

void writeDocx(const Document& document, const std::string& path) {
    ZipWriter zip(path);
    writePackage(document, zip);
    // Must come last, since it puts the finished file in place of the target. If writePackage
    // throws, this is never reached and the target keeps its former content.
    zip.commit();
}

}  // namespace docx
