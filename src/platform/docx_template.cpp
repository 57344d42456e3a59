// Opening, saving and the bookmark, paste, section and contents operations
// of a template; the table operations are in docx_template_table.cpp.
#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/docx_template_parts.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/zip_writer.h"

namespace docx {
namespace {

constexpr std::string_view kMainPart = "word/document.xml";
constexpr std::string_view kSettingsPart = "word/settings.xml";
constexpr std::string_view kRelationshipsPart = "word/_rels/document.xml.rels";
constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
constexpr std::string_view kImageRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// The prefixes the program's blocks are written with, and their namespaces.
constexpr std::pair<std::string_view, std::string_view> kNamespaces[] = {
    {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
};

[[noreturn]] void unreadable() { throw FileError(msg::kTemplateUnreadable); }

}  // namespace

std::string blockRootTag() {
    std::string rootTag = "<w:document";
    for (const auto& [key, uri] : kNamespaces)
        rootTag += " " + std::string(key) + "=\"" + std::string(uri) + "\"";
    return rootTag + ">";
}

bool mayHoldMarks(std::string_view markup) {
    return markup.find("<w:bookmark") != std::string_view::npos ||
           markup.find("<w:fldChar") != std::string_view::npos;
}

namespace {

std::unique_ptr<xml::Node> parsePart(std::string_view bytes) {
    try {
        return xml::parse(bytes);
    } catch (const std::runtime_error&) {
        unreadable();
    }
}

int intAttribute(const xml::Node& node, std::string_view key) {
    const std::string* value = node.attribute(key);
    if (!value) return 0;
    try {
        return std::stoi(*value);
    } catch (const std::exception&) {
        return 0;
    }
}

// The bookmark end that closes `start` (same w:id), anywhere in the body.
xml::Node* bookmarkEndOf(xml::Node& body, const xml::Node& start) {
    const std::string* id = start.attribute("w:id");
    xml::Node* found = nullptr;
    body.forEachElement([&](xml::Node& node) {
        if (!found && node.name == "w:bookmarkEnd" && id && node.attribute("w:id") &&
            *node.attribute("w:id") == *id)
            found = &node;
    });
    return found;
}

void dropBookmarks(xml::Node& node) {
    for (size_t i = node.children.size(); i-- > 0;) {
        xml::Node& c = *node.children[i];
        if (c.name == "w:bookmarkStart" || c.name == "w:bookmarkEnd")
            node.remove(i);
        else
            dropBookmarks(c);
    }
}

// The run properties in force at a place of a paragraph: the first run's
// between `from` and `to`, else the run's before, else the mark's.
const xml::Node* fontAround(const xml::Node& paragraph, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (paragraph.children[i]->name == "w:r")
            if (const xml::Node* properties = paragraph.children[i]->child("w:rPr"))
                return properties;
    for (size_t i = from; i-- > 0;)
        if (paragraph.children[i]->name == "w:r") return paragraph.children[i]->child("w:rPr");
    if (const xml::Node* properties = paragraph.child("w:pPr")) return properties->child("w:rPr");
    return nullptr;
}

}  // namespace

std::unique_ptr<xml::Node> runWithText(const xml::Node* runProperties, std::string_view text) {
    auto run = xml::element("w:r");
    if (runProperties) run->append(runProperties->clone());
    size_t start = 0;
    for (;;) {
        const size_t tab = text.find('\t', start);
        const std::string_view piece = text.substr(start, tab - start);
        if (!piece.empty()) {
            xml::Node& t = run->append(xml::element("w:t"));
            t.setAttribute("xml:space", "preserve");
            t.append(xml::textNode(piece));
        }
        if (tab == std::string_view::npos) break;
        run->append(xml::element("w:tab"));
        start = tab + 1;
    }
    return run;
}

std::vector<xml::Node*> TemplateDocument::Parts::tables() const {
    return body->childElements("w:tbl");
}

xml::Node& TemplateDocument::Parts::tableBlock(int index) const {
    const std::vector<xml::Node*> all = tables();
    if (index < 1 || index > static_cast<int>(all.size())) throw std::out_of_range("table");
    return *all[index - 1];
}

xml::Node& TemplateDocument::Parts::table(int index) const {
    xml::Node& found = tableBlock(index);
    if (!found.isPacked()) return found;
    const size_t at = body->indexOf(&found);
    std::unique_ptr<xml::Node> unpacked = xml::unpack(found, blockRootTag());
    body->remove(at);
    return body->insert(at, std::move(unpacked));
}

xml::Node* TemplateDocument::Parts::findBookmarkStart(std::string_view name) const {
    xml::Node* found = nullptr;
    body->forEachElement([&](xml::Node& node) {
        if (!found && node.name == "w:bookmarkStart" && node.attribute("w:name") &&
            *node.attribute("w:name") == name)
            found = &node;
    });
    return found;
}

xml::Node& TemplateDocument::Parts::bookmarkStart(std::string_view name) const {
    if (xml::Node* start = findBookmarkStart(name)) return *start;
    throw FileError(FormatMessage(msg::kTemplateBookmarkMissing, {name}));
}

xml::Node& TemplateDocument::Parts::bodyBlockOf(xml::Node& node) const {
    xml::Node* block = &node;
    while (block->parent && block->parent != body) block = block->parent;
    if (block->parent != body) throw std::logic_error("not in the body");
    return *block;
}

std::vector<std::unique_ptr<xml::Node>> TemplateDocument::Parts::importBlocks(
    const Document& fragment, bool packBlocks) {
    std::set<std::string> names;
    for (const PackageMember& member : members) names.insert(member.name);
    for (const AddedMedia& media : addedMedia) names.insert("word/media/" + media.part.name);
    const BlockNumbering numbering{"rIdPasted", static_cast<int>(addedMedia.size()), nextDrawingId,
                                   nextBookmarkId};
    if (!spill) spill = std::make_shared<SpillFile>();
    for (const MediaPart& part : fragment.media) {
        const size_t dot = part.name.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : part.name.substr(dot);
        int serial = static_cast<int>(addedMedia.size()) + 1;
        std::string name;
        do {
            name = "pasted" + std::to_string(serial++) + extension;
        } while (names.contains("word/media/" + name));
        names.insert("word/media/" + name);
        AddedMedia& media = addedMedia.emplace_back();
        media.relationship = "rIdPasted" + std::to_string(addedMedia.size());
        media.part = part;  // set aside already, or set aside here
        media.part.name = name;
        if (!media.part.spill) setAside(media.part, spill);
    }
    const std::string rootTag = blockRootTag();
    std::vector<std::unique_ptr<xml::Node>> blocks;
    const BlocksWritten written =
        writeBodyBlocks(fragment, numbering, [&](bool table, std::string_view markup) {
            if (packBlocks && !mayHoldMarks(markup)) {
                blocks.push_back(xml::packedElement(table ? "w:tbl" : "w:p", markup, spill));
                if (!table && markup.find("<w:sectPr") != std::string_view::npos)
                    packedSectionEnds.insert(blocks.back().get());
                return;
            }
            std::unique_ptr<xml::Node> wrapper = xml::parseFragment(rootTag, markup);
            while (!wrapper->children.empty()) {
                std::unique_ptr<xml::Node> block = wrapper->remove(0);
                if (block->isElement()) blocks.push_back(std::move(block));
            }
        });
    nextDrawingId += written.pictures;
    nextBookmarkId = numbering.bookmarkBase + written.highestBookmark + 1;
    return blocks;
}

bool TemplateDocument::Parts::endsSection(const xml::Node& block) const {
    if (block.isPacked()) return packedSectionEnds.contains(&block);
    const xml::Node* properties = block.name == "w:p" ? block.child("w:pPr") : nullptr;
    return properties && properties->child("w:sectPr");
}

xml::Node& TemplateDocument::Parts::sectionEndOf(const xml::Node& block) const {
    for (size_t i = body->indexOf(&block); i < body->children.size(); ++i) {
        xml::Node& next = *body->children[i];
        if (next.name == "w:sectPr" || endsSection(next)) return next;
    }
    return body->ensureChild("w:sectPr");
}

xml::Node& TemplateDocument::Parts::sectionEnd(int index) const {
    int count = 0;
    for (const auto& block : body->children)
        if (endsSection(*block) && ++count == index) return *block;
    if (index != count + 1) throw std::out_of_range("section");
    return body->ensureChild("w:sectPr");
}

void TemplateDocument::Parts::editBlock(xml::Node& block,
                                        const std::function<void(xml::Node&)>& edit) {
    if (!block.isPacked()) {
        edit(block);
        return;
    }
    const std::unique_ptr<xml::Node> parsed = xml::unpack(block, blockRootTag());
    edit(*parsed);
    block.packed = xml::packedElement(block.name, xml::markup(*parsed), spill)->packed;
    packedSectionEnds.erase(&block);
    if (endsSection(*parsed)) packedSectionEnds.insert(&block);
}

void TemplateDocument::Parts::readBlock(const xml::Node& block,
                                        const std::function<void(const xml::Node&)>& read) const {
    if (block.isPacked())
        read(*xml::unpack(block, blockRootTag()));
    else
        read(block);
}

TemplateDocument::TemplateDocument(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}
TemplateDocument::TemplateDocument(TemplateDocument&&) noexcept = default;
TemplateDocument& TemplateDocument::operator=(TemplateDocument&&) noexcept = default;
TemplateDocument::~TemplateDocument() = default;

TemplateDocument TemplateDocument::fromMembers(std::vector<PackageMember> members) {
    auto parts = std::make_unique<Parts>();
    parts->members = std::move(members);
    const auto main = std::find_if(parts->members.begin(), parts->members.end(),
                                   [](const PackageMember& m) { return m.name == kMainPart; });
    if (main == parts->members.end()) unreadable();
    parts->main = parsePart(main->bytes);
    if (parts->main->name != "w:document") unreadable();
    for (const auto& [key, uri] : kNamespaces) {
        const std::string* bound = parts->main->attribute(key);
        if (bound && *bound != uri) unreadable();
        if (!bound) parts->main->setAttribute(key, uri);
    }
    parts->body = parts->main->child("w:body");
    if (!parts->body) unreadable();
    parts->main->forEachElement([&](xml::Node& node) {
        if (node.name == "wp:docPr")
            parts->nextDrawingId = std::max(parts->nextDrawingId, intAttribute(node, "id") + 1);
        if (node.name == "w:bookmarkStart" || node.name == "w:bookmarkEnd")
            parts->nextBookmarkId = std::max(parts->nextBookmarkId, intAttribute(node, "w:id") + 1);
    });
    return TemplateDocument(std::move(parts));
}

void TemplateDocument::writeTo(ZipWriter& zip) const {
    for (const PackageMember& member : m_parts->members) {
        if (member.name == kMainPart) {
            zip.begin(member.name);
            xml::serialize(*m_parts->main, [&zip](std::string_view piece) { zip.write(piece); });
            zip.end();
        } else if (member.name == kSettingsPart && m_parts->updateFields) {
            std::unique_ptr<xml::Node> settings = parsePart(member.bytes);
            settings->ensureChild("w:updateFields", true).setAttribute("w:val", "true");
            zip.add(member.name, xml::serialize(*settings));
        } else if (member.name == kRelationshipsPart && !m_parts->addedMedia.empty()) {
            std::unique_ptr<xml::Node> rels = parsePart(member.bytes);
            for (const Parts::AddedMedia& media : m_parts->addedMedia) {
                xml::Node& rel = rels->append(xml::element("Relationship"));
                rel.setAttribute("Id", media.relationship);
                rel.setAttribute("Type", kImageRelationship);
                rel.setAttribute("Target", "media/" + media.part.name);
            }
            zip.add(member.name, xml::serialize(*rels));
        } else if (member.name == kContentTypesPart && !m_parts->addedMedia.empty()) {
            std::unique_ptr<xml::Node> types = parsePart(member.bytes);
            for (const Parts::AddedMedia& media : m_parts->addedMedia) {
                xml::Node& type = types->append(xml::element("Override"));
                type.setAttribute("PartName", "/word/media/" + media.part.name);
                type.setAttribute("ContentType", media.part.contentType);
            }
            zip.add(member.name, xml::serialize(*types));
        } else {
            zip.add(member.name, member.bytes);
        }
    }
    for (const Parts::AddedMedia& media : m_parts->addedMedia) writeMedia(media.part, zip);
}

std::string TemplateDocument::bytes() const {
    ZipWriter zip;
    writeTo(zip);
    return zip.takeBytes();
}

void TemplateDocument::save(const std::string& path) const {
    ZipWriter zip(path);
    writeTo(zip);
    zip.commit();
}

bool TemplateDocument::hasBookmark(std::string_view name) const {
    return m_parts->findBookmarkStart(name) != nullptr;
}

std::vector<std::string> TemplateDocument::bookmarkNames() const {
    std::vector<std::string> names;
    m_parts->body->forEachElement([&](xml::Node& node) {
        if (node.name == "w:bookmarkStart" && node.attribute("w:name"))
            names.push_back(*node.attribute("w:name"));
    });
    return names;
}

void TemplateDocument::setBookmarkText(std::string_view name, std::string_view text) {
    xml::Node& start = m_parts->bookmarkStart(name);
    xml::Node& paragraph = *start.parent;
    xml::Node* end = bookmarkEndOf(*m_parts->body, start);
    const size_t from = paragraph.indexOf(&start) + 1;
    size_t to = from;
    if (end && end->parent == &paragraph) to = paragraph.indexOf(end);
    std::unique_ptr<xml::Node> run = runWithText(fontAround(paragraph, from, to), text);
    for (size_t i = to; i-- > from;) paragraph.remove(i);
    paragraph.insert(from, std::move(run));
}

std::string TemplateDocument::bookmarkText(std::string_view name) const {
    xml::Node& start = m_parts->bookmarkStart(name);
    xml::Node& paragraph = *start.parent;
    xml::Node* end = bookmarkEndOf(*m_parts->body, start);
    if (!end || end->parent != &paragraph) return {};
    std::string text;
    for (size_t i = paragraph.indexOf(&start) + 1; i < paragraph.indexOf(end); ++i)
        text += paragraph.children[i]->allText();
    return text;
}

namespace {

// Whether a child of a paragraph shows anything (text, a picture, a break):
// properties and bookmarks do not.
bool shows(const xml::Node& child) {
    return child.isElement() && child.name != "w:pPr" && child.name != "w:bookmarkStart" &&
           child.name != "w:bookmarkEnd";
}

// A parsed paragraph that shows nothing: no runs (text, pictures, breaks),
// only its properties and bookmarks.
bool showsNothing(const xml::Node& paragraph) {
    return std::none_of(paragraph.children.begin(), paragraph.children.end(),
                        [](const auto& child) { return shows(*child); });
}

// What shows before `mark` in its body paragraph (text, a page break a user
// typed there) moves into a paragraph of its own before it, with the
// paragraph's properties but not its section end: blocks pasted at the
// mark then follow that text, as a word processor pastes into a paragraph.
void splitBeforeMark(xml::Node& body, xml::Node& paragraph, const xml::Node& mark) {
    const xml::Node* holder = &mark;
    while (holder->parent != &paragraph) holder = holder->parent;
    const auto end =
        paragraph.children.begin() + static_cast<std::ptrdiff_t>(paragraph.indexOf(holder));
    if (std::none_of(paragraph.children.begin(), end,
                     [](const auto& child) { return shows(*child); }))
        return;
    auto before = xml::element("w:p");
    if (const xml::Node* properties = paragraph.child("w:pPr")) {
        xml::Node& copy = before->append(properties->clone());
        if (const xml::Node* section = copy.child("w:sectPr")) copy.remove(copy.indexOf(section));
    }
    for (size_t i = 0; paragraph.children[i].get() != holder;) {
        if (paragraph.children[i]->name == "w:pPr")
            ++i;
        else
            before->append(paragraph.remove(i));
    }
    body.insert(body.indexOf(&paragraph), std::move(before));
}

}  // namespace

void TemplateDocument::insertDocumentAt(std::string_view bookmark, const Document& fragment) {
    xml::Node& mark = m_parts->bookmarkStart(bookmark);
    xml::Node& block = m_parts->bodyBlockOf(mark);
    if (block.name == "w:p") splitBeforeMark(*m_parts->body, block, mark);
    std::vector<std::unique_ptr<xml::Node>> blocks = m_parts->importBlocks(fragment, true);
    size_t at = m_parts->body->indexOf(&block);
    for (auto& inserted : blocks) m_parts->body->insert(at++, std::move(inserted));
}

void TemplateDocument::removeEmptyParagraphsFrom(std::string_view bookmark) {
    Parts& parts = *m_parts;
    xml::Node& body = *parts.body;
    const auto blank = [&](const xml::Node& block) {
        if (block.name != "w:p") return false;
        bool nothing = false;
        parts.readBlock(block,
                        [&](const xml::Node& paragraph) { nothing = showsNothing(paragraph); });
        return nothing;
    };
    const size_t place = body.indexOf(&parts.bodyBlockOf(parts.bookmarkStart(bookmark)));
    // A paste place that shows something (text or a break the template's
    // author put there) stays, and the blank paragraphs after it go.
    if (!blank(*body.children[place]) && parts.endsSection(*body.children[place])) return;
    const size_t first = blank(*body.children[place]) ? place : place + 1;
    // The blank paragraphs from there on, up to and with the one that ends
    // the section (or up to the body's end).
    size_t last = first;
    bool endsSection = false;
    for (size_t i = first; i < body.children.size() && blank(*body.children[i]); ++i) {
        last = i + 1;
        if ((endsSection = parts.endsSection(*body.children[i]))) break;
    }
    if (last == first) return;
    xml::Node* before = first > 0 ? body.children[first - 1].get() : nullptr;
    // A section (or the body) cannot end with a table: one paragraph stays,
    // the last one, which ends the section.
    const bool keepOne = !before || before->name != "w:p" || parts.endsSection(*before);
    const size_t count = keepOne ? last - first - 1 : last - first;
    std::unique_ptr<xml::Node> section;
    if (!keepOne && endsSection)
        parts.readBlock(*body.children[last - 1], [&](const xml::Node& paragraph) {
            section = paragraph.child("w:pPr")->child("w:sectPr")->clone();
        });
    for (size_t i = 0; i < count; ++i) {
        parts.packedSectionEnds.erase(body.children[first].get());
        body.remove(first);
    }
    if (section)
        parts.editBlock(*before, [&](xml::Node& paragraph) {
            paragraph.ensureChild("w:pPr", true).append(std::move(section));
        });
}

void TemplateDocument::copyBookmarkedRange(std::string_view source, std::string_view target,
                                           int copies) {
    xml::Node& start = m_parts->bookmarkStart(source);
    xml::Node* end = bookmarkEndOf(*m_parts->body, start);
    xml::Node& first = m_parts->bodyBlockOf(start);
    xml::Node& last = end ? m_parts->bodyBlockOf(*end) : first;
    const size_t from = m_parts->body->indexOf(&first);
    const size_t to = std::max(from, m_parts->body->indexOf(&last));
    // The range as it stands now, once: a target inside it must not have
    // each copy take in the copies made before it.
    std::vector<const xml::Node*> range;
    for (size_t i = from; i <= to; ++i) range.push_back(m_parts->body->children[i].get());
    xml::Node& place = m_parts->bodyBlockOf(m_parts->bookmarkStart(target));
    for (int copy = 0; copy < copies; ++copy) {
        size_t at = m_parts->body->indexOf(&place);
        for (const xml::Node* block : range) {
            xml::Node& copied = m_parts->body->insert(at++, block->clone());
            dropBookmarks(copied);
            if (block->isPacked() && m_parts->endsSection(*block))
                m_parts->packedSectionEnds.insert(&copied);
        }
    }
}

int TemplateDocument::tableCount() const { return static_cast<int>(m_parts->tables().size()); }

int TemplateDocument::sectionCount() const {
    int count = 1;
    for (const auto& block : m_parts->body->children)
        if (m_parts->endsSection(*block)) ++count;
    return count;
}

std::optional<CellAddress> TemplateDocument::bookmarkCell(std::string_view name) const {
    xml::Node& start = m_parts->bookmarkStart(name);
    xml::Node& block = m_parts->bodyBlockOf(start);
    if (block.name != "w:tbl") return std::nullopt;
    // The innermost cell and row below the top-level table.
    xml::Node* cell = start.ancestor("w:tc");
    while (cell && cell->parent && cell->parent->parent != &block) cell = cell->ancestor("w:tc");
    if (!cell) return std::nullopt;
    xml::Node& row = *cell->parent;
    const std::vector<xml::Node*> tables = m_parts->tables();
    CellAddress address;
    address.table =
        static_cast<int>(std::find(tables.begin(), tables.end(), &block) - tables.begin()) + 1;
    const std::vector<xml::Node*> rows = block.childElements("w:tr");
    address.row = static_cast<int>(std::find(rows.begin(), rows.end(), &row) - rows.begin()) + 1;
    const std::vector<xml::Node*> cells = row.childElements("w:tc");
    address.column =
        static_cast<int>(std::find(cells.begin(), cells.end(), cell) - cells.begin()) + 1;
    return address;
}

namespace {

// The section properties of a parsed section end: its paragraph's, or the
// body's final w:sectPr itself.
template <class Element>
Element& sectionProperties(Element& end) {
    if (end.name == "w:sectPr") return end;
    return *end.child("w:pPr")->child("w:sectPr");
}

void setMargins(xml::Node& section, std::optional<int> bottom, std::optional<int> left,
                std::optional<int> footer) {
    xml::Node& margins = section.ensureChild("w:pgMar");
    if (bottom) margins.setAttribute("w:bottom", std::to_string(*bottom));
    if (left) margins.setAttribute("w:left", std::to_string(*left));
    if (footer) margins.setAttribute("w:footer", std::to_string(*footer));
}

std::array<int, 3> marginsOf(const xml::Node& section) {
    const xml::Node* margins = section.child("w:pgMar");
    if (!margins) return {0, 0, 0};
    return {intAttribute(*margins, "w:bottom"), intAttribute(*margins, "w:left"),
            intAttribute(*margins, "w:footer")};
}

}  // namespace

void TemplateDocument::setTableSectionMargins(int table, std::optional<int> bottom,
                                              std::optional<int> left, std::optional<int> footer) {
    m_parts->editBlock(m_parts->sectionEndOf(m_parts->tableBlock(table)), [&](xml::Node& end) {
        setMargins(sectionProperties(end), bottom, left, footer);
    });
}

std::array<int, 3> TemplateDocument::tableSectionMargins(int table) const {
    std::array<int, 3> margins{};
    m_parts->readBlock(m_parts->sectionEndOf(m_parts->tableBlock(table)),
                       [&](const xml::Node& end) { margins = marginsOf(sectionProperties(end)); });
    return margins;
}

void TemplateDocument::setSectionMargins(int section, std::optional<int> bottom,
                                         std::optional<int> left, std::optional<int> footer) {
    m_parts->editBlock(m_parts->sectionEnd(section), [&](xml::Node& end) {
        setMargins(sectionProperties(end), bottom, left, footer);
    });
}

void TemplateDocument::setSectionMarginsAt(std::string_view bookmark, const PageSetup& page) {
    xml::Node& block = m_parts->bodyBlockOf(m_parts->bookmarkStart(bookmark));
    m_parts->editBlock(m_parts->sectionEndOf(block), [&](xml::Node& end) {
        xml::Node& margins = sectionProperties(end).ensureChild("w:pgMar");
        for (const auto& [key, twips] : {std::pair{"w:top", page.marginTop},
                                         {"w:right", page.marginRight},
                                         {"w:bottom", page.marginBottom},
                                         {"w:left", page.marginLeft},
                                         {"w:header", page.headerDistance},
                                         {"w:footer", page.footerDistance}})
            margins.setAttribute(key, std::to_string(twips));
    });
}

std::array<int, 3> TemplateDocument::sectionMargins(int section) const {
    std::array<int, 3> margins{};
    m_parts->readBlock(m_parts->sectionEnd(section),
                       [&](const xml::Node& end) { margins = marginsOf(sectionProperties(end)); });
    return margins;
}

void TemplateDocument::startPageAt(std::string_view bookmark) {
    xml::Node& body = *m_parts->body;
    xml::Node& block = m_parts->bodyBlockOf(m_parts->bookmarkStart(bookmark));
    // The part before the mark keeps the section's properties (and how the
    // section began); the part from the mark on starts on a new page.
    std::unique_ptr<xml::Node> before;
    m_parts->editBlock(m_parts->sectionEndOf(block), [&](xml::Node& end) {
        xml::Node& governing = sectionProperties(end);
        before = governing.clone();
        if (xml::Node* type = governing.child("w:type")) governing.remove(governing.indexOf(type));
    });
    const size_t at = body.indexOf(&block);
    xml::Node* previous = at > 0 ? body.children[at - 1].get() : nullptr;
    if (!previous || previous->name != "w:p" || m_parts->endsSection(*previous))
        previous = &body.insert(at, xml::element("w:p"));
    m_parts->editBlock(*previous, [&](xml::Node& paragraph) {
        paragraph.ensureChild("w:pPr", true).append(std::move(before));
    });
}

void TemplateDocument::updateTablesOfContents() {
    m_parts->updateFields = true;
    m_parts->body->forEachElement([](xml::Node& node) {
        if (node.name == "w:fldChar" && node.attribute("w:fldCharType") &&
            *node.attribute("w:fldCharType") == "begin")
            node.setAttribute("w:dirty", "true");
    });
}

}  // namespace docx
