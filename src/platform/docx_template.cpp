// Opening, saving and the bookmark, paste, section and contents operations
// of a template; the table operations are in docx_template_table.cpp.
#include <algorithm>
#include <map>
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

int numberAttribute(const xml::Node* node, std::string_view key, int otherwise) {
    const std::string* value = node ? node->attribute(key) : nullptr;
    if (!value) return otherwise;
    try {
        return std::stoi(*value);
    } catch (const std::exception&) {
        return otherwise;
    }
}

namespace {

std::unique_ptr<xml::Node> parsePart(std::string_view bytes) {
    try {
        return xml::parse(bytes);
    } catch (const std::runtime_error&) {
        unreadable();
    }
}

// A switch of the properties (w:keepNext and the like): on unless its
// value says off.
bool switchedOn(const xml::Node* property) {
    if (!property) return false;
    const std::string* value = property->attribute("w:val");
    return !value || (*value != "false" && *value != "0" && *value != "off");
}

// The paragraph styles of `styles` (a styles part) that keep with the next
// paragraph, directly or through the styles they are based on.
std::unordered_set<std::string> keptWithNextStyles(const xml::Node& styles) {
    std::map<std::string, std::pair<std::string, const xml::Node*>> byId;  // basedOn, keepNext
    for (const xml::Node* style : styles.childElements("w:style")) {
        const std::string* id = style->attribute("w:styleId");
        const std::string* type = style->attribute("w:type");
        if (!id || !type || *type != "paragraph") continue;
        const xml::Node* basedOn = style->child("w:basedOn");
        const xml::Node* properties = style->child("w:pPr");
        const std::string* parent = basedOn ? basedOn->attribute("w:val") : nullptr;
        byId[*id] = {parent ? *parent : "", properties ? properties->child("w:keepNext") : nullptr};
    }
    std::unordered_set<std::string> kept;
    for (const auto& [id, style] : byId) {
        // The nearest style of the chain that says; a loop says nothing.
        std::string at = id;
        for (size_t depth = 0; depth < byId.size() && byId.contains(at); ++depth) {
            const auto& [parent, keep] = byId.at(at);
            if (keep) {
                if (switchedOn(keep)) kept.insert(id);
                break;
            }
            at = parent;
        }
    }
    return kept;
}

bool isBookmarkMark(const xml::Node& node) {
    return node.name == "w:bookmarkStart" || node.name == "w:bookmarkEnd";
}

// The end of the bookmark that `start`, the first start of its name,
// begins, anywhere in the body. An office suite may write one bookmark as
// several starts of its name, some never ended, a range as an empty
// bookmark where it starts and another where it ends: the bookmark ends
// with the last end of any start of its name.
xml::Node* bookmarkEndOf(xml::Node& body, const xml::Node& start) {
    const std::string* name = start.attribute("w:name");
    std::set<std::string> ids;
    xml::Node* found = nullptr;
    body.forEachElement([&](xml::Node& node) {
        const std::string* id = node.attribute("w:id");
        if (!name || !id) return;
        if (node.name == "w:bookmarkStart" && node.attribute("w:name") &&
            *node.attribute("w:name") == *name)
            ids.insert(*id);
        else if (node.name == "w:bookmarkEnd" && ids.contains(*id))
            found = &node;
    });
    return found;
}

void dropBookmarks(xml::Node& node) {
    for (size_t i = node.children.size(); i-- > 0;) {
        xml::Node& c = *node.children[i];
        if (isBookmarkMark(c))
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
    if (index < 1 || index > static_cast<int>(all.size()))
        throw TemplateMismatch(FormatMessage(msg::kTemplateTableMissing, {index}));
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
    throw TemplateMismatch(FormatMessage(msg::kTemplateBookmarkMissing, {name}));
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
    for (const PackageMember& member : parts->members) {
        if (member.name != kStylesPart) continue;
        try {
            parts->keptWithNextStyles = keptWithNextStyles(*xml::parse(member.bytes));
        } catch (const std::runtime_error&) {
            // Styles that cannot be read keep nothing together.
        }
    }
    parts->main->forEachElement([&](xml::Node& node) {
        if (node.name == "wp:docPr")
            parts->nextDrawingId =
                std::max(parts->nextDrawingId, numberAttribute(&node, "id", 0) + 1);
        if (node.name == "w:bookmarkStart" || node.name == "w:bookmarkEnd")
            parts->nextBookmarkId =
                std::max(parts->nextBookmarkId, numberAttribute(&node, "w:id", 0) + 1);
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
    // The marks of the bookmark's other starts stay with their ends.
    for (size_t i = to; i-- > from;)
        if (!isBookmarkMark(*paragraph.children[i])) paragraph.remove(i);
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

// The section properties of a parsed section end: its paragraph's, or the
// body's final w:sectPr itself.
template <class Element>
Element& sectionProperties(Element& end) {
    if (end.name == "w:sectPr") return end;
    return *end.child("w:pPr")->child("w:sectPr");
}

// The paragraph is an empty line 1 pt high, whatever the template's styles
// say: it ends a section after a page the program filled to its foot,
// where a line of the template's height would spill onto a page of its own.
void makeHairline(xml::Node& paragraph) {
    xml::Node& properties = paragraph.ensureChild("w:pPr", true);
    for (const std::string_view name : {"w:snapToGrid", "w:spacing", "w:ind"})
        if (const xml::Node* set = properties.child(name)) properties.remove(properties.indexOf(set));
    // Before what follows the spacing in the schema's order.
    static constexpr std::string_view kLater[] = {
        "w:contextualSpacing", "w:mirrorIndents", "w:suppressOverlap", "w:jc",
        "w:textDirection",     "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl",
        "w:divId",             "w:cnfStyle",      "w:rPr",              "w:sectPr",
        "w:pPrChange"};
    size_t at = properties.children.size();
    for (size_t i = properties.children.size(); i-- > 0;)
        if (std::find(std::begin(kLater), std::end(kLater), properties.children[i]->name) !=
            std::end(kLater))
            at = i;
    auto spacing = xml::element("w:spacing");
    for (const auto& [key, value] : {std::pair{"w:before", "0"},
                                     {"w:beforeLines", "0"},
                                     {"w:after", "0"},
                                     {"w:afterLines", "0"},
                                     {"w:line", "20"},
                                     {"w:lineRule", "exact"}})
        spacing->setAttribute(key, value);
    auto grid = xml::element("w:snapToGrid");
    grid->setAttribute("w:val", "0");
    properties.insert(at, std::move(spacing));
    properties.insert(at, std::move(grid));
}

// The paragraph starts a page.
void breakPageBefore(xml::Node& paragraph) {
    xml::Node& properties = paragraph.ensureChild("w:pPr", true);
    if (xml::Node* set = properties.child("w:pageBreakBefore")) {
        set->removeAttribute("w:val");
        return;
    }
    // After the style and the keeps, as the schema orders them.
    size_t at = 0;
    for (size_t i = 0; i < properties.children.size(); ++i) {
        const std::string& name = properties.children[i]->name;
        if (name == "w:pStyle" || name == "w:keepNext" || name == "w:keepLines") at = i + 1;
    }
    properties.insert(at, xml::element("w:pageBreakBefore"));
}

// Whether a child of a paragraph shows anything (text, a picture, a break):
// properties, bookmarks and the runs of nothing but properties an office
// suite writes into empty paragraphs do not.
bool shows(const xml::Node& child) {
    if (!child.isElement() || child.name == "w:pPr" || isBookmarkMark(child)) return false;
    if (child.name != "w:r") return true;
    return std::any_of(child.children.begin(), child.children.end(), [](const auto& part) {
        return part->isElement() && part->name != "w:rPr" &&
               !(part->name == "w:t" && part->allText().empty());
    });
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
// Whether the paragraph is kept with the next: by its own properties, else
// by its style's.
bool keptWithNext(const xml::Node& paragraph, const std::unordered_set<std::string>& keptStyles) {
    if (paragraph.name != "w:p" || paragraph.isPacked()) return false;
    const xml::Node* properties = paragraph.child("w:pPr");
    if (!properties) return false;
    if (const xml::Node* keep = properties->child("w:keepNext")) return switchedOn(keep);
    const xml::Node* style = properties->child("w:pStyle");
    const std::string* id = style ? style->attribute("w:val") : nullptr;
    return id && keptStyles.contains(*id);
}

// Whether all the paragraph shows is page breaks.
bool onlyBreaksPage(const xml::Node& paragraph) {
    bool breaks = false, other = false;
    for (const auto& child : paragraph.children) {
        if (!shows(*child)) continue;
        if (child->name != "w:r") {
            other = true;
            continue;
        }
        for (const auto& part : child->children) {
            if (!part->isElement() || part->name == "w:rPr") continue;
            const std::string* type = part->attribute("w:type");
            if (part->name == "w:br" && type && *type == "page")
                breaks = true;
            else if (!(part->name == "w:t" && part->allText().empty()))
                other = true;
        }
    }
    return breaks && !other;
}

void splitBeforeMark(xml::Node& body, xml::Node& paragraph, const xml::Node& mark,
                     const std::unordered_set<std::string>& keptStyles) {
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
    // A page break typed under a heading would leave the heading alone at
    // the foot of its page: the page breaks before the heading (and the
    // paragraphs kept with it) instead, so the heading stays with what
    // follows.
    size_t kept = body.indexOf(&paragraph);
    while (kept > 0 && keptWithNext(*body.children[kept - 1], keptStyles)) --kept;
    if (kept < body.indexOf(&paragraph) && onlyBreaksPage(*before)) {
        breakPageBefore(*body.children[kept]);
        return;
    }
    body.insert(body.indexOf(&paragraph), std::move(before));
}

}  // namespace

namespace {

// The header and footer references of a parsed section end.
std::vector<std::unique_ptr<xml::Node>> headerReferences(const xml::Node& end) {
    std::vector<std::unique_ptr<xml::Node>> references;
    for (const auto& child : sectionProperties(end).children)
        if (child->name == "w:headerReference" || child->name == "w:footerReference")
            references.push_back(child->clone());
    return references;
}

}  // namespace

void TemplateDocument::insertDocumentAt(std::string_view bookmark, const Document& fragment) {
    xml::Node& mark = m_parts->bookmarkStart(bookmark);
    xml::Node& block = m_parts->bodyBlockOf(mark);
    if (block.name == "w:p")
        splitBeforeMark(*m_parts->body, block, mark, m_parts->keptWithNextStyles);
    std::vector<std::unique_ptr<xml::Node>> blocks = m_parts->importBlocks(fragment, true);
    // The sections the fragment ends are the template's pages too: they
    // show the header and footer of the section they are pasted into. A
    // section without references would show none, and so would every
    // page of the template before it.
    std::vector<std::unique_ptr<xml::Node>> references;
    m_parts->readBlock(m_parts->sectionEndOf(block),
                       [&](const xml::Node& end) { references = headerReferences(end); });
    if (!references.empty())
        for (auto& inserted : blocks)
            if (m_parts->endsSection(*inserted))
                m_parts->editBlock(*inserted, [&](xml::Node& end) {
                    xml::Node& section = sectionProperties(end);
                    for (size_t i = references.size(); i-- > 0;)
                        section.insert(0, references[i]->clone());
                });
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
    if (keepOne) parts.editBlock(*body.children[first], makeHairline);
    if (section)
        parts.editBlock(*before, [&](xml::Node& paragraph) {
            paragraph.ensureChild("w:pPr", true).append(std::move(section));
        });
}

void TemplateDocument::copyBookmarkedPage(std::string_view source, std::string_view target,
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
            // The page copied may owe its start to a break at the end of
            // the paragraph before it, as an office suite writes a break
            // before a heading; and its end to a section end an office
            // suite moves into its last paragraph, which in a copy would
            // leave the original's end a page of its own.
            if (block == range.front() && copied.name == "w:p")
                m_parts->editBlock(copied, breakPageBefore);
            if (block == range.back() && m_parts->endsSection(copied))
                m_parts->editBlock(copied, [](xml::Node& paragraph) {
                    xml::Node& properties = *paragraph.child("w:pPr");
                    properties.remove(properties.indexOf(properties.child("w:sectPr")));
                });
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
    return {numberAttribute(margins, "w:bottom", 0), numberAttribute(margins, "w:left", 0),
            numberAttribute(margins, "w:footer", 0)};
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
    if (!previous || previous->name != "w:p" || m_parts->endsSection(*previous)) {
        previous = &body.insert(at, xml::element("w:p"));
        makeHairline(*previous);
    }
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
