/*
 * Turns a finished Body into the six parts of a small Word package. The main part is rendered from
 * the Body, while the content types, relationships, styles and settings do not depend on it. The
 * parts refer to one another by path and type, so a renamed or added part must be changed in those
 * lists as well. The style ids defined here are the ones the templates pass to Body::paragraph().
 */
#include "report_templates/template_body.h"

namespace templates {
namespace {

std::string styles() {
    std::string out(kDeclaration);
    out +=
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" "
        "w:hAnsi=\"Times New Roman\" w:eastAsia=\"宋体\" w:cs=\"Times New Roman\"/>"
        "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/>"
        "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"360\" "
        "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
        "w:val=\"Normal\"/>"
        "</w:style>";
    // Appends to out by reference, so the calls below set the order of the styles. The outline
    // level counts from 0, hence level - 1: Heading1 gets 0. keepNext holds a heading on the page
    // of the paragraph after it.
    const auto heading = [&](int level, int halfPoints) {
        const std::string n = std::to_string(level);
        out += "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + n +
               "\"><w:name w:val=\"heading " + n +
               "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr>"
               "<w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/><w:outlineLvl w:val=\"" +
               std::to_string(level - 1) +
               "\"/></w:pPr><w:rPr><w:rFonts w:eastAsia=\"黑体\"/><w:b/>"
               "<w:sz w:val=\"" +
               std::to_string(halfPoints) + "\"/></w:rPr></w:style>";
    };
    heading(1, 32);
    heading(2, 28);
    // Title sets no outline level, so the cover titles stay out of the contents field.
    out +=
        "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
        "<w:basedOn w:val=\"Normal\"/><w:pPr><w:jc w:val=\"center\"/><w:spacing w:before=\"480\" "
        "w:after=\"480\"/></w:pPr><w:rPr><w:rFonts w:eastAsia=\"黑体\"/><w:b/><w:sz w:val=\"44\"/>"
        "</w:rPr></w:style>"
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\">"
        "<w:name w:val=\"Normal Table\"/></w:style></w:styles>";
    return out;
}

}  // namespace

std::vector<docx::PackageMember> package(const Body& body) {
    // The xml default alone would make the main part, styles and settings plain application/xml,
    // so each has an override with its Word type.
    const std::string types =
        std::string(kDeclaration) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/></Types>";
    const std::string packageRels =
        std::string(kDeclaration) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        std::string(kRelationshipType) +
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    // Targets resolve from the folder of the part that owns the list: styles.xml here means
    // word/styles.xml, while the package list above needs word/document.xml.
    const std::string documentRels =
        std::string(kDeclaration) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdStyles\" Type=\"" +
        std::string(kRelationshipType) +
        "styles\" Target=\"styles.xml\"/><Relationship Id=\"rIdSettings\" Type=\"" +
        std::string(kRelationshipType) + "settings\" Target=\"settings.xml\"/></Relationships>";
    const std::string settings =
        std::string(kDeclaration) +
        "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:defaultTabStop w:val=\"420\"/><w:compat><w:doNotBreakWrappedTables/></w:compat>"
        "</w:settings>";
    // The part names must match the override paths and relationship targets above, except that
    // override paths start with a slash.
    return {{"[Content_Types].xml", types},     {"_rels/.rels", packageRels},
            {"word/document.xml", body.part()}, {"word/_rels/document.xml.rels", documentRels},
            {"word/styles.xml", styles()},      {"word/settings.xml", settings}};
}

}  // namespace templates
