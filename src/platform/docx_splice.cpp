/*
 * Pastes generated markup into a document's XML by offset, without building a tree.
 * insertAtBookmark has a Scanner walk the text once, and startTag and endTag keep a stack of the
 * open elements. When the bookmark's start tag turns up, that stack tells which enclosing block
 * the offset comes from. The walk still goes on to the end, since a fault after the bookmark must
 * refuse the template too. Names on the stack are views into the caller's text, which must outlive
 * the scan.
 */
#include "platform/docx_splice.h"

#include <optional>
#include <vector>

#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"

namespace docx {
namespace {

constexpr std::string_view kMainNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Being [[noreturn]], it lets the checks below go straight on to use what they have just tested.
[[noreturn]] void unreadableTemplate() { throw FileError(msg::kTemplateUnreadable); }

// Lets elements match under whatever prefix they carry: "w:p" and "p" both give "p".
std::string_view localName(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// The view over the literal stops before its terminator, so '\0' needs a test of its own. A colon
// counts as a name character, which keeps "w:p" in one piece.
bool isNameChar(char c) {
    return c != '\0' && std::string_view(" \t\r\n/>=<\"'").find(c) == std::string_view::npos;
}

// An attribute value with its character references resolved; nothing when
// it holds a reference this scanner does not know (no DTD is allowed, so
// only the predefined entities and numeric references exist).
std::optional<std::string> unescape(std::string_view raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        // XML forbids a bare '<' inside an attribute value.
        if (raw[i] == '<') return std::nullopt;
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const size_t end = raw.find(';', i);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view entity = raw.substr(i + 1, end - i - 1);
        if (entity == "amp")
            out += '&';
        else if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.starts_with('#'))
            out += '?';  // never part of a name we look for
        else
            return std::nullopt;
        // Lands on the ';' and the loop steps over it: in "a&amp;b" the reference starts at 1, i
        // becomes 5, and reading resumes with 'b' at 6.
        i = end;
    }
    return out;
}

// The name can be a view of the document, but the value must own its text because resolving
// references changes it.
struct Attribute {
    std::string_view name;
    std::string value;
};

struct Open {
    std::string_view name;
    size_t start;  // offset of its '<'
};

// A pass over the part: checks that tags balance and finds where the
// bookmark's block starts.
class Scanner {
public:
    Scanner(std::string_view xml, std::string_view bookmark) : m_xml(xml), m_bookmark(bookmark) {}

    // Offset to insert at, or nothing when no block holds the bookmark.
    std::optional<size_t> run() {
        size_t i = 0;
        bool rootSeen = false;
        while (i < m_xml.size()) {
            if (m_xml[i] != '<') {
                // Outside the root element only blanks may stand as text.
                if (m_stack.empty() && !isBlank(m_xml[i])) unreadableTemplate();
                ++i;
                continue;
            }
            const std::string_view rest = m_xml.substr(i);
            // The order of these tests matters: comments and CDATA also begin with "<!", so they
            // must be recognised before the DTD branch. Their contents are jumped over, so that
            // tags written inside them don't reach the stack.
            if (rest.starts_with("<?")) {
                i = skipPast(i, "?>");
            } else if (rest.starts_with("<!--")) {
                i = skipPast(i, "-->");
            } else if (rest.starts_with("<![CDATA[")) {
                if (m_stack.empty()) unreadableTemplate();
                i = skipPast(i, "]]>");
            } else if (rest.starts_with("<!")) {
                unreadableTemplate();  // a DTD: templates have none, and entities are not expanded
            } else if (rest.starts_with("</")) {
                i = endTag(i);
            } else {
                // A second element at the top level: XML allows one root.
                if (m_stack.empty() && rootSeen) unreadableTemplate();
                rootSeen = true;
                i = startTag(i);
            }
        }
        // Catches a text with no element at all and one that ends while elements are still open.
        if (!rootSeen || !m_stack.empty() || !m_namespaceChecked) unreadableTemplate();
        return m_insertAt;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    size_t skipPast(size_t from, std::string_view close) const {
        const size_t end = m_xml.find(close, from + 2);
        if (end == std::string_view::npos) unreadableTemplate();
        return end + close.size();
    }

    // Moves i past the name and returns where it began, so the caller can cut the name out between
    // the two. An empty name is refused.
    size_t readName(size_t& i) const {
        const size_t start = i;
        while (i < m_xml.size() && isNameChar(m_xml[i])) ++i;
        if (i == start) unreadableTemplate();
        return start;
    }

    void skipBlanks(size_t& i) const {
        while (i < m_xml.size() && isBlank(m_xml[i])) ++i;
    }

    size_t endTag(size_t at) {
        size_t i = at + 2;
        const size_t nameStart = readName(i);
        const std::string_view name = m_xml.substr(nameStart, i - nameStart);
        skipBlanks(i);
        if (i >= m_xml.size() || m_xml[i] != '>') unreadableTemplate();
        // Compared with the prefix included, so elements must close in the reverse order of
        // opening, each under the exact name it was opened with.
        if (m_stack.empty() || m_stack.back().name != name) unreadableTemplate();
        m_stack.pop_back();
        return i + 1;
    }

    size_t startTag(size_t at) {
        size_t i = at + 1;
        const size_t nameStart = readName(i);
        const std::string_view name = m_xml.substr(nameStart, i - nameStart);
        std::vector<Attribute> attributes;
        for (;;) {
            const size_t before = i;
            skipBlanks(i);
            if (i >= m_xml.size()) unreadableTemplate();
            if (m_xml[i] == '>' || m_xml.substr(i).starts_with("/>")) break;
            // After one value closes, i must move over a blank before the next name; a="1"b="2"
            // stops here.
            if (i == before) unreadableTemplate();  // attributes are separated by blanks
            const size_t attrStart = readName(i);
            const std::string_view attrName = m_xml.substr(attrStart, i - attrStart);
            skipBlanks(i);
            if (i >= m_xml.size() || m_xml[i] != '=') unreadableTemplate();
            ++i;
            skipBlanks(i);
            if (i >= m_xml.size() || (m_xml[i] != '"' && m_xml[i] != '\'')) unreadableTemplate();
            // Searches for the same quote that opened the value, so the other kind may occur
            // inside it.
            const size_t close = m_xml.find(m_xml[i], i + 1);
            if (close == std::string_view::npos) unreadableTemplate();
            auto value = unescape(m_xml.substr(i + 1, close - i - 1));
            if (!value) unreadableTemplate();
            attributes.push_back({attrName, std::move(*value)});
            i = close + 1;
        }
        const bool empty = m_xml[i] == '/';
        // An empty stack means this tag is the root, so the check has to come before the push
        // below.
        if (m_stack.empty()) checkRoot(attributes);
        // Done before the push, so the stack holds just the ancestors of the mark. Once an offset
        // is set, later bookmarks of the same name are ignored.
        if (!m_insertAt && localName(name) == "bookmarkStart") lookAtBookmark(at, attributes);
        if (!empty) {
            // With a limit of 256, the 257th element left open at once is refused. Self-closing
            // tags are not pushed and so don't count.
            if (m_stack.size() >= kMaxXmlDepth) unreadableTemplate();
            m_stack.push_back({name, at});
        }
        return i + (empty ? 2 : 1);
    }

    // Blocks are written with the prefix "w": the template must bind it so.
    void checkRoot(const std::vector<Attribute>& attributes) {
        for (const Attribute& attribute : attributes)
            if (attribute.name == "xmlns:w" && attribute.value == kMainNamespace)
                m_namespaceChecked = true;
        if (!m_namespaceChecked) unreadableTemplate();
    }

    // Leaves m_insertAt unset when the name differs or the mark lies outside the body, so a later
    // mark can still match.
    void lookAtBookmark(size_t at, const std::vector<Attribute>& attributes) {
        bool named = false;
        for (const Attribute& attribute : attributes)
            if (localName(attribute.name) == "name" && attribute.value == m_bookmark) named = true;
        if (!named) return;
        bool inBody = false;
        for (const Open& open : m_stack) inBody = inBody || localName(open.name) == "body";
        if (!inBody) return;
        // The innermost paragraph, else the innermost table, holding the mark.
        for (std::string_view block : {"p", "tbl"}) {
            // Walks from the innermost element outwards, once for paragraphs and then again for
            // tables. With body, tbl, tr, tc, p open, the offset is that of the p inside the cell;
            // with just body, tbl open, it is that of the table.
            for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
                if (localName(it->name) == block) {
                    m_insertAt = it->start;
                    return;
                }
            }
        }
        // A mark standing directly in the body, between blocks, has no block around it: the text
        // goes in right before the mark itself. The stack can't be empty here, as the body was
        // found on it.
        const std::string_view parent = localName(m_stack.back().name);
        if (parent == "body" || parent == "tc") m_insertAt = at;
    }

    std::string_view m_xml;
    std::string_view m_bookmark;
    std::vector<Open> m_stack;
    std::optional<size_t> m_insertAt;
    bool m_namespaceChecked = false;
};

}  // namespace

// blocksXml is pasted unscanned: the caller must supply balanced markup whose prefixes the
// template binds.
std::string insertAtBookmark(std::string_view documentXml, std::string_view bookmark,
                             std::string_view blocksXml) {
    const std::optional<size_t> at = Scanner(documentXml, bookmark).run();
    if (!at) {
        throw FileError(FormatMessage(msg::kTemplateBookmarkMissing, {bookmark}));
    }
    std::string out;
    out.reserve(documentXml.size() + blocksXml.size());
    // Bytes before and after the offset are copied unchanged, so the rest of the template keeps
    // its exact form.
    out.append(documentXml.substr(0, *at)).append(blocksXml).append(documentXml.substr(*at));
    return out;
}

}  // namespace docx
