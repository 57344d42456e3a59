#pragma once
// The parts of an open template (docx_template.h) that its operations edit,
// shared by the files that implement them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/docx_package.h"
#include "platform/docx_template.h"
#include "platform/xml_tree.h"

namespace docx {

// Members of the package that the operations read besides the main part.
inline constexpr std::string_view kStylesPart = "word/styles.xml";
inline constexpr std::string_view kRelationshipsPart = "word/_rels/document.xml.rels";

struct TemplateDocument::Parts {
    std::vector<PackageMember> members;  // the main part, settings, rels and types as read
    std::unique_ptr<xml::Node> main;     // w:document
    xml::Node* body = nullptr;
    bool updateFields = false;
    // Pasted pictures and the markup of pasted blocks wait in a private
    // temporary file until the package is written, so that what many piles
    // leave is never all in memory.
    struct AddedMedia {
        std::string relationship;
        MediaPart part;  // its name inside word/media, its type, its bytes set aside
    };
    std::vector<AddedMedia> addedMedia;
    std::shared_ptr<SpillFile> spill;
    // The packed blocks that end a section (paragraphs holding w:sectPr).
    std::unordered_set<const xml::Node*> packedSectionEnds;
    int nextDrawingId = 1;
    int nextBookmarkId = 0;
    // The paragraph styles that keep a paragraph with the next, their own
    // or from a style they are based on.
    std::unordered_set<std::string> keptWithNextStyles;

    // Top-level tables of the body, in order.
    std::vector<xml::Node*> tables() const;
    // The table as it stands in the body, packed or not: enough for where it is.
    xml::Node& tableBlock(int index) const;
    // The table for its rows and cells, unpacked first when it was pasted packed.
    xml::Node& table(int index) const;
    // The row, unpacked first when it was set aside.
    xml::Node& row(int table, int row) const;
    // Every row of the table, those set aside unpacked in place.
    std::vector<xml::Node*> rows(int table) const;
    xml::Node& cell(int table, int row, int column) const;
    xml::Node* findBookmarkStart(std::string_view name) const;
    xml::Node& bookmarkStart(std::string_view name) const;
    // The body's child that holds `node`.
    xml::Node& bodyBlockOf(xml::Node& node) const;
    // The blocks of `fragment`'s body as elements of this document, its
    // pictures added as media parts with fresh relationships and ids. With
    // `packBlocks` its blocks without bookmarks or fields come packed: a
    // pile's report is mostly tables, far larger parsed than written.
    std::vector<std::unique_ptr<xml::Node>> importBlocks(const Document& fragment, bool packBlocks);

    // Whether the body block is a paragraph that ends a section, packed or not.
    bool endsSection(const xml::Node& block) const;
    // The block that ends the section governing `block`: the first section
    // end at or after it, else the body's final w:sectPr (made when missing).
    xml::Node& sectionEndOf(const xml::Node& block) const;
    // The block ending section `index` (1-based): the sections ended by
    // paragraphs, then the body's final w:sectPr.
    xml::Node& sectionEnd(int index) const;
    // `edit` run on the body block parsed: a packed block is unpacked for
    // it and packed again after, so that it stays out of memory.
    void editBlock(xml::Node& block, const std::function<void(xml::Node&)>& edit);
    // `read` run on the body block parsed (a packed one unpacked for it).
    void readBlock(const xml::Node& block, const std::function<void(const xml::Node&)>& read) const;
};

// The opening tag that binds the prefixes of the program's blocks, for
// parsing them (and unpacking packed ones).
std::string blockRootTag();
// Bookmarks and fields are looked for in the body: markup that may hold
// any stays parsed.
bool mayHoldMarks(std::string_view markup);

// The whole number an attribute of `node` holds; `otherwise` when the node
// or the attribute is missing or holds no number that fits an int.
int numberAttribute(const xml::Node* node, std::string_view key, int otherwise);

// The run properties a new run takes after `run` (nullptr: none).
std::unique_ptr<xml::Node> runWithText(const xml::Node* runProperties, std::string_view text);

}  // namespace docx
