#pragma once
// A small element tree for the parts of a .docx package that the program
// edits (a report template's main part and settings). Parsing is strict in
// the same way as the template scanner: no DTD (so no entity but the five
// predefined ones and numeric references), balanced tags, one root, a
// bounded depth. Prefixes are kept as written; names are compared as
// written ("w:p"), which is how the program's own templates and fragments
// spell them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/spill_file.h"

namespace xml {

// The markup of an element kept out of its tree (see packedElement),
// deflated, in a spill file.
struct PackedMarkup {
    std::shared_ptr<docx::SpillFile> spill;
    docx::SpillFile::Piece piece;
};

struct Node {
    // An element has a name; a text node has none and holds `text` (already
    // unescaped).
    std::string name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<Node>> children;
    Node* parent = nullptr;
    // Set on an element kept packed (see packedElement): it has no
    // attributes or children of its own. Copies share the markup.
    std::shared_ptr<const PackedMarkup> packed;

    bool isElement() const { return !name.empty(); }
    bool isPacked() const { return packed != nullptr; }
    // The attribute's value, or nullptr.
    const std::string* attribute(std::string_view key) const;
    void setAttribute(std::string_view key, std::string_view value);
    void removeAttribute(std::string_view key);

    // First child element of this name, or nullptr.
    Node* child(std::string_view childName) const;
    // The child element of this name, appended (or inserted first when
    // `first`) when missing.
    Node& ensureChild(std::string_view childName, bool first = false);
    std::vector<Node*> childElements(std::string_view childName) const;

    // Position of `node` among the children; throws std::logic_error when it
    // is not a child.
    size_t indexOf(const Node* node) const;
    Node& insert(size_t index, std::unique_ptr<Node> node);
    Node& append(std::unique_ptr<Node> node) { return insert(children.size(), std::move(node)); }
    std::unique_ptr<Node> remove(size_t index);

    // Every element below this one (itself excluded) in document order.
    template <class Visit>
    void forEachElement(Visit&& visit) {
        for (size_t i = 0; i < children.size(); ++i) {
            Node& c = *children[i];
            if (!c.isElement()) continue;
            visit(c);
            c.forEachElement(visit);
        }
    }
    // The nearest ancestor of this name, or nullptr.
    Node* ancestor(std::string_view ancestorName) const;
    std::unique_ptr<Node> clone() const;
    // The character data of every text node below, in order (none below a
    // packed element).
    std::string allText() const;
};

std::unique_ptr<Node> element(std::string_view name);
std::unique_ptr<Node> textNode(std::string_view text);

inline constexpr size_t kMaxDepth = 256;

// Parses a whole XML document (declaration, comments and processing
// instructions before the root are dropped). Throws std::runtime_error on
// anything else than well-formed XML within the limits above.
std::unique_ptr<Node> parse(std::string_view document);
// Parses a sequence of elements (the body blocks of a fragment), wrapped in
// the namespace declarations of `rootTag` (an opening tag such as
// "<w:document xmlns:w=...>"); returns the wrapper.
std::unique_ptr<Node> parseFragment(std::string_view rootTag, std::string_view elements);

// The tree written back, with the standard declaration in front.
std::string serialize(const Node& root);
// The same handed to `sink` in pieces of about a megabyte.
void serialize(const Node& root, const std::function<void(std::string_view)>& sink);

// An element `name` whose markup (one whole element, as parseFragment
// takes it) is kept deflated in `spill`, for large parts of a document that
// are only written back: in memory it costs a node, however large it is.
// Its content is not searched or edited until unpacked. Throws what the
// spill file throws.
std::unique_ptr<Node> packedElement(std::string_view name, std::string_view markup,
                                    const std::shared_ptr<docx::SpillFile>& spill);
// The element (parsed or packed) written as markup, without a declaration.
std::string markup(const Node& element);
// The packed element parsed, wrapped in the namespace declarations of
// `rootTag` as parseFragment wraps; returns the element alone.
std::unique_ptr<Node> unpack(const Node& packed, std::string_view rootTag);

}  // namespace xml
