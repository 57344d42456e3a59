/*
 * Reads XML into a tree of nodes, lets callers edit the tree, and writes it back as text. Parser
 * makes a single pass over the document with a stack of open elements, and throws on input it does
 * not accept. TreeWriter walks the tree recursively and can hand its output to a sink in pieces.
 * Large elements may be kept packed, their markup deflated in a spill file: the writer inflates
 * them straight into the output, while unpack parses them back into nodes. Comments, processing
 * instructions and the declaration are not kept in the tree.
 */
#include "platform/xml_tree.h"

#include <zlib.h>

#include <new>
#include <stdexcept>

#include "platform/xml_text.h"

namespace xml {
namespace {

[[noreturn]] void malformed() { throw std::runtime_error("malformed XML"); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Works on bytes, so the bytes of multi-byte characters count as name characters. NUL needs its
// own test because the view over the literal does not include the terminator.
bool isNameChar(char c) {
    return c != '\0' && std::string_view(" \t\r\n/>=<\"'&").find(c) == std::string_view::npos;
}

// Refuses code 0, surrogates and values past 0x10FFFF, so a numeric reference cannot bring in a
// character that UTF-8 does not allow. Code 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, unsigned long code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) malformed();
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Character data with its references resolved.
std::string unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Text between tags ends before the next opening bracket, so this test matters for
        // attribute values.
        if (raw[i] == '<') malformed();
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const size_t end = raw.find(';', i);
        // Limits a reference to 11 characters between the ampersand and the semicolon, so a stray
        // ampersand is not paired with a semicolon far away. The highest code point in hexadecimal
        // needs 8.
        if (end == std::string_view::npos || end - i > 12) malformed();
        const std::string_view entity = raw.substr(i + 1, end - i - 1);
        if (entity == "amp") {
            out += '&';
        } else if (entity == "lt") {
            out += '<';
        } else if (entity == "gt") {
            out += '>';
        } else if (entity == "quot") {
            out += '"';
        } else if (entity == "apos") {
            out += '\'';
        } else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x';
            const std::string digits(entity.substr(hex ? 2 : 1));
            if (digits.empty()) malformed();
            size_t used = 0;
            unsigned long code = 0;
            try {
                code = std::stoul(digits, &used, hex ? 16 : 10);
            } catch (const std::exception&) {
                // stoul throws when it finds no number or one too large; both are reported like
                // other faults in the document.
                malformed();
            }
            // stoul stops quietly at the first character that is not a digit: for 12ab in decimal
            // it uses 2 of 4, which is refused here.
            if (used != digits.size()) malformed();
            appendUtf8(out, code);
        } else {
            malformed();
        }
        // Leaves i on the semicolon; the loop's own increment then steps past it.
        i = end;
    }
    return out;
}

// Holds only a view of the document, which must outlive the call to run.
class Parser {
public:
    explicit Parser(std::string_view xml) : m_xml(xml) {}

    // The stack holds plain pointers to the elements still open, while ownership lies with root
    // and the children lists. The pointers stay good as siblings are added, because each node is
    // allocated on its own. An element is attached to its parent as soon as its start tag is read,
    // and its content is added to it afterwards.
    std::unique_ptr<Node> run() {
        std::unique_ptr<Node> root;
        std::vector<Node*> stack;
        size_t i = 0;
        while (i < m_xml.size()) {
            if (m_xml[i] != '<') {
                // With no further tag, find gives npos, and min turns that into the end of the
                // document.
                const size_t next = std::min(m_xml.find('<', i), m_xml.size());
                const std::string_view raw = m_xml.substr(i, next - i);
                // Outside the root only blanks may stand. Inside an element blanks are handed on
                // as text nodes, so spacing between tags is not skipped.
                if (stack.empty()) {
                    for (char c : raw)
                        if (!isBlank(c)) malformed();
                } else {
                    stack.back()->append(textNode(unescape(raw)));
                }
                i = next;
                continue;
            }
            const std::string_view rest = m_xml.substr(i);
            if (rest.starts_with("<?")) {
                i = skipPast(i, "?>");
            } else if (rest.starts_with("<!--")) {
                i = skipPast(i, "-->");
            } else if (rest.starts_with("<![CDATA[")) {
                if (stack.empty()) malformed();
                const size_t end = m_xml.find("]]>", i);
                if (end == std::string_view::npos) malformed();
                // The 9 is the length of the opening mark. The content goes in as it stands,
                // without unescape, since references have no meaning in such a section.
                stack.back()->append(textNode(m_xml.substr(i + 9, end - i - 9)));
                i = end + 3;
            } else if (rest.starts_with("<!")) {
                malformed();  // a DTD: entities are never expanded
            } else if (rest.starts_with("</")) {
                size_t j = i + 2;
                const std::string_view name = readName(j);
                while (j < m_xml.size() && isBlank(m_xml[j])) ++j;
                if (j >= m_xml.size() || m_xml[j] != '>') malformed();
                // A closing tag must name the innermost open element, which refuses both
                // overlapping elements and a closing tag too many.
                if (stack.empty() || stack.back()->name != name) malformed();
                stack.pop_back();
                i = j + 1;
            } else {
                // A start tag with nothing open is the root, and a document may have only one.
                if (stack.empty() && root) malformed();
                bool empty = false;
                auto node = startTag(i, empty);
                // Taken before the move below, after which node is null.
                Node* placed = node.get();
                if (stack.empty())
                    root = std::move(node);
                else
                    stack.back()->append(std::move(node));
                if (!empty) {
                    // Limits how deep a parsed tree can nest, and with it the recursion of
                    // TreeWriter::write, clone and allText. An empty element is never pushed, so
                    // it may still stand one level deeper.
                    if (stack.size() >= kMaxDepth) malformed();
                    stack.push_back(placed);
                }
            }
        }
        // Reached at the end of the input: there must have been a root, and every element must
        // have been closed.
        if (!root || !stack.empty()) malformed();
        return root;
    }

private:
    size_t skipPast(size_t from, std::string_view close) const {
        // The search starts behind the two opening characters, so the question mark that opens an
        // instruction cannot also serve to close it.
        const size_t end = m_xml.find(close, from + 2);
        if (end == std::string_view::npos) malformed();
        return end + close.size();
    }

    // Moves i past the name and returns a view into the document; an empty name is an error.
    std::string_view readName(size_t& i) const {
        const size_t start = i;
        while (i < m_xml.size() && isNameChar(m_xml[i])) ++i;
        if (i == start) malformed();
        return m_xml.substr(start, i - start);
    }

    // Expects i on the opening bracket and leaves it just past the closing one. Sets empty when
    // the tag closes itself, in which case no closing tag follows.
    std::unique_ptr<Node> startTag(size_t& i, bool& empty) const {
        ++i;
        auto node = element(readName(i));
        for (;;) {
            const size_t before = i;
            while (i < m_xml.size() && isBlank(m_xml[i])) ++i;
            if (i >= m_xml.size()) malformed();
            if (m_xml[i] == '>' || m_xml.substr(i).starts_with("/>")) break;
            // No blank was skipped and the tag does not end here, so an attribute would touch the
            // name or value before it.
            if (i == before) malformed();
            const std::string_view key = readName(i);
            while (i < m_xml.size() && isBlank(m_xml[i])) ++i;
            if (i >= m_xml.size() || m_xml[i] != '=') malformed();
            ++i;
            while (i < m_xml.size() && isBlank(m_xml[i])) ++i;
            if (i >= m_xml.size() || (m_xml[i] != '"' && m_xml[i] != '\'')) malformed();
            // Only the same kind of quote ends the value, so the other kind may stand inside it.
            const size_t close = m_xml.find(m_xml[i], i + 1);
            if (close == std::string_view::npos) malformed();
            // Attribute names must be unique within a tag; the pointer is non-null even for an
            // empty value, so a repeat is always seen.
            if (node->attribute(key)) malformed();
            node->attributes.emplace_back(std::string(key),
                                          unescape(m_xml.substr(i + 1, close - i - 1)));
            i = close + 1;
        }
        // The loop ends only at a closing bracket or at a slash followed by one, so looking at one
        // character is enough.
        empty = m_xml[i] == '/';
        i += empty ? 2 : 1;
        return node;
    }

    std::string_view m_xml;
};

// The markup of packed elements is deflated at the quickest level: it is
// written back once and never searched.
std::string deflateMarkup(std::string_view markup) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) throw std::bad_alloc();
    // deflateBound gives the largest size the result can take, so a single call with Z_FINISH
    // completes it and no loop is needed.
    std::string packed(deflateBound(&stream, static_cast<uLong>(markup.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(markup.data()));
    stream.avail_in = static_cast<uInt>(markup.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    // Tested after deflateEnd, so zlib's memory is released before the throw.
    if (result != Z_STREAM_END) throw std::logic_error("markup not packed");
    packed.resize(stream.total_out);
    return packed;
}

// Appends the packed markup to `out`, piece by piece through `flush`.
void inflateMarkup(const PackedMarkup& markup, std::string& out,
                   const std::function<void()>& flush) {
    const std::string packed = markup.spill->read(markup.piece);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw std::bad_alloc();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    constexpr size_t kPiece = 1 << 18;
    int result = Z_OK;
    while (result == Z_OK) {
        // Read anew in each round because flush may have emptied out.
        const size_t used = out.size();
        out.resize(used + kPiece);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = static_cast<uInt>(kPiece);
        result = inflate(&stream, Z_NO_FLUSH);
        // Cuts off what inflate did not fill. With 1000 bytes in out and 40000 inflated, the
        // string grows to 263144 and shrinks back to 41000.
        out.resize(used + kPiece - stream.avail_out);
        flush();
    }
    inflateEnd(&stream);
    // Any end other than Z_STREAM_END is an error, including packed data that stops too soon.
    if (result != Z_STREAM_END) throw std::logic_error("packed markup damaged");
}

// Writes a tree into `out`, handing it to the sink whenever it has grown
// past a piece (without a sink it grows whole).
class TreeWriter {
public:
    TreeWriter(std::string& out, const std::function<void(std::string_view)>* sink)
        : m_out(out), m_sink(sink) {}

    void write(const Node& node) {
        // Must come before the other cases: a packed element has a name but no children, and would
        // otherwise be written as an empty element. Its stored markup already contains its own
        // tags.
        if (node.isPacked()) {
            inflateMarkup(*node.packed, m_out, [this] { flush(kPiece); });
            return;
        }
        if (!node.isElement()) {
            docx::appendXmlText(m_out, node.text);
            return;
        }
        m_out += '<';
        m_out += node.name;
        for (const auto& [key, value] : node.attributes) {
            m_out += ' ';
            m_out += key;
            m_out += "=\"";
            docx::appendXmlText(m_out, value);
            m_out += '"';
        }
        // An element without children is written as a self-closing tag, even if it was read as a
        // start and an end tag.
        if (node.children.empty()) {
            m_out += "/>";
            return;
        }
        m_out += '>';
        for (const auto& c : node.children) write(*c);
        m_out += "</";
        m_out += node.name;
        m_out += '>';
        // The size is checked when an element closes, not during its text, so the buffer can pass
        // a piece before it is handed on.
        flush(kPiece);
    }

    // Hands what is written to the sink once it holds at least `least` bytes.
    void flush(size_t least) {
        if (!m_sink || m_out.size() < least) return;
        (*m_sink)(m_out);
        m_out.clear();
    }

private:
    static constexpr size_t kPiece = 1 << 20;
    std::string& m_out;
    const std::function<void(std::string_view)>* m_sink;
};

constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

}  // namespace

// Null means the attribute is absent; an empty value still gives a pointer. Don't hold on to the
// pointer while attributes are added or removed.
const std::string* Node::attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return &v;
    return nullptr;
}

// An existing attribute keeps its place in the order; a new one goes last.
void Node::setAttribute(std::string_view key, std::string_view value) {
    for (auto& [k, v] : attributes) {
        if (k == key) {
            v = value;
            return;
        }
    }
    attributes.emplace_back(std::string(key), std::string(value));
}

void Node::removeAttribute(std::string_view key) {
    std::erase_if(attributes, [&](const auto& a) { return a.first == key; });
}

// Looks at direct children only and returns the first match.
Node* Node::child(std::string_view childName) const {
    for (const auto& c : children)
        if (c->name == childName) return c.get();
    return nullptr;
}

// The flag only matters when the child has to be made; one already present stays where it is.
Node& Node::ensureChild(std::string_view childName, bool first) {
    if (Node* found = child(childName)) return *found;
    return insert(first ? 0 : children.size(), element(childName));
}

// The result is a separate list, so children may be added or moved while a caller goes through it,
// as long as none of the listed nodes is destroyed.
std::vector<Node*> Node::childElements(std::string_view childName) const {
    std::vector<Node*> out;
    for (const auto& c : children)
        if (c->name == childName) out.push_back(c.get());
    return out;
}

// Compares addresses, not content, so an equal copy does not count as the child.
size_t Node::indexOf(const Node* node) const {
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == node) return i;
    throw std::logic_error("not a child");
}

// The index may be at most children.size(), which appends. The node must not be null, and belongs
// to this one from here on.
Node& Node::insert(size_t index, std::unique_ptr<Node> node) {
    node->parent = this;
    Node& placed = *node;
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
    return placed;
}

std::unique_ptr<Node> Node::remove(size_t index) {
    // Moved out before the erase, which would otherwise destroy the node and all below it. An
    // index out of range throws from at.
    std::unique_ptr<Node> node = std::move(children.at(index));
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    node->parent = nullptr;
    return node;
}

Node* Node::ancestor(std::string_view ancestorName) const {
    // The search starts at the parent, so a node is never its own ancestor.
    for (Node* up = parent; up; up = up->parent)
        if (up->name == ancestorName) return up;
    return nullptr;
}

std::unique_ptr<Node> Node::clone() const {
    auto copy = std::make_unique<Node>();
    copy->name = name;
    copy->text = text;
    copy->attributes = attributes;
    // The copy shares the packed markup through the pointer; nothing is read from the spill file
    // or stored again.
    copy->packed = packed;
    for (const auto& c : children) copy->append(c->clone());
    return copy;
}

// A packed element has no child nodes to collect from, so it must be unpacked before its text can
// show up here.
std::string Node::allText() const {
    if (!isElement()) return text;
    std::string out;
    for (const auto& c : children) out += c->allText();
    return out;
}

std::unique_ptr<Node> element(std::string_view name) {
    auto node = std::make_unique<Node>();
    node->name = name;
    return node;
}

std::unique_ptr<Node> textNode(std::string_view text) {
    auto node = std::make_unique<Node>();
    node->text = text;
    return node;
}

std::unique_ptr<Node> parse(std::string_view document) { return Parser(document).run(); }

std::unique_ptr<Node> parseFragment(std::string_view rootTag, std::string_view elements) {
    // Skips the opening bracket and reads the name alone, so the closing tag built below leaves
    // out any attributes in rootTag.
    size_t i = 1;
    while (i < rootTag.size() && isNameChar(rootTag[i])) ++i;
    std::string whole(rootTag);
    whole.append(elements).append("</").append(rootTag.substr(1, i - 1)).append(">");
    return parse(whole);
}

std::string serialize(const Node& root) {
    std::string out(kDeclaration);
    TreeWriter(out, nullptr).write(root);
    return out;
}

void serialize(const Node& root, const std::function<void(std::string_view)>& sink) {
    std::string out(kDeclaration);
    TreeWriter writer(out, &sink);
    writer.write(root);
    // Hands over the remainder below a full piece. The least size of 1 keeps the sink from being
    // called with nothing.
    writer.flush(1);
}

// Leaves out the declaration, so the result can be embedded, packed with packedElement or given to
// parseFragment.
std::string markup(const Node& element) {
    std::string out;
    TreeWriter(out, nullptr).write(element);
    return out;
}

std::unique_ptr<Node> packedElement(std::string_view name, std::string_view markup,
                                    const std::shared_ptr<docx::SpillFile>& spill) {
    // The name stays on the node so that child and childElements can find it without unpacking. It
    // should match the element in the markup, which is what gets written. The node shares
    // ownership of the spill file, which therefore lives as long as a node or clone needs it.
    std::unique_ptr<Node> node = element(name);
    node->packed = std::make_shared<const PackedMarkup>(
        PackedMarkup{spill, spill->put(deflateMarkup(markup))});
    return node;
}

std::unique_ptr<Node> unpack(const Node& packed, std::string_view rootTag) {
    std::string markup;
    // The empty flush lets the markup gather whole, since parsing needs all of it at once.
    inflateMarkup(*packed.packed, markup, [] {});
    std::unique_ptr<Node> wrapper = parseFragment(rootTag, markup);
    // Takes the first element out of the wrapper, passing over text before it; the wrapper and
    // what is left in it are then destroyed. The packed node is not changed, so the caller has to
    // put the result in its place.
    for (size_t i = 0; i < wrapper->children.size(); ++i)
        if (wrapper->children[i]->isElement()) return wrapper->remove(i);
    malformed();
}

}  // namespace xml
