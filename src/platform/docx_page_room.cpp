// The room a template's header and footer take on a page, estimated from
// their markup: the pages pasted into the template are sized to what is
// left between them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/docx_template_parts.h"

namespace docx {
namespace {

// A word processor's size when no style gives one: 10 pt.
constexpr int kDefaultHalfPoints = 20;
// A line of text takes its font size and more: fonts for Chinese set their
// lines up to about 1.45 times their size apart; counted at 1.5 the
// estimate errs on the side of room.
constexpr double kLineHeightPerPoint = 1.5 * kTwipsPerPoint;
// What a line's font puts under its baseline: fonts for Chinese up to
// about a third of their size (twips per point of size).
constexpr double kDescentPerPoint = 0.35 * kTwipsPerPoint;
// A space counted in lines (w:beforeLines) counts hundredths of a 12 pt line.
constexpr double kTwipsPerHundredthLine = 240.0 / 100.0;

// `visit` on every element below `node`, in document order.
template <class Visit>
void eachElement(const xml::Node& node, Visit&& visit) {
    for (const auto& child : node.children) {
        if (!child->isElement()) continue;
        visit(*child);
        eachElement(*child, visit);
    }
}

// What decides a paragraph's height, as far as it is set: unset values are
// negative (the line rule empty).
struct Spacing {
    int halfPoints = -1;
    int before = -1, after = -1;  // twips
    int line = -1;
    std::string lineRule;

    // Values of `over` where it sets them, these elsewhere.
    Spacing overriddenBy(const Spacing& over) const {
        Spacing merged = *this;
        if (over.halfPoints >= 0) merged.halfPoints = over.halfPoints;
        if (over.before >= 0) merged.before = over.before;
        if (over.after >= 0) merged.after = over.after;
        if (over.line >= 0) merged.line = over.line;
        if (!over.lineRule.empty()) merged.lineRule = over.lineRule;
        return merged;
    }
};

// The spacing a w:pPr and a w:rPr set (either may be null).
Spacing spacingOf(const xml::Node* paragraph, const xml::Node* run) {
    Spacing spacing;
    if (const xml::Node* set = paragraph ? paragraph->child("w:spacing") : nullptr) {
        const int beforeLines = numberAttribute(set, "w:beforeLines", -1);
        const int afterLines = numberAttribute(set, "w:afterLines", -1);
        spacing.before = beforeLines >= 0 ? static_cast<int>(beforeLines * kTwipsPerHundredthLine)
                                          : numberAttribute(set, "w:before", -1);
        spacing.after = afterLines >= 0 ? static_cast<int>(afterLines * kTwipsPerHundredthLine)
                                        : numberAttribute(set, "w:after", -1);
        spacing.line = numberAttribute(set, "w:line", -1);
        if (const std::string* rule = set->attribute("w:lineRule")) spacing.lineRule = *rule;
    }
    if (run) spacing.halfPoints = numberAttribute(run->child("w:sz"), "w:val", -1);
    return spacing;
}

// The paragraph styles of a styles part with what they set, through the
// styles they are based on, over the document's defaults.
class StyleSpacing {
public:
    explicit StyleSpacing(const xml::Node* styles) {
        if (!styles) return;
        if (const xml::Node* defaults = styles->child("w:docDefaults")) {
            const xml::Node* paragraph = defaults->child("w:pPrDefault");
            const xml::Node* run = defaults->child("w:rPrDefault");
            m_defaults = spacingOf(paragraph ? paragraph->child("w:pPr") : nullptr,
                                   run ? run->child("w:rPr") : nullptr);
        }
        for (const xml::Node* style : styles->childElements("w:style")) {
            const std::string* id = style->attribute("w:styleId");
            const std::string* type = style->attribute("w:type");
            if (!id || !type || *type != "paragraph") continue;
            const xml::Node* basedOn = style->child("w:basedOn");
            const std::string* parent = basedOn ? basedOn->attribute("w:val") : nullptr;
            m_styles[*id] = {parent ? *parent : "",
                             spacingOf(style->child("w:pPr"), style->child("w:rPr"))};
            const std::string* isDefault = style->attribute("w:default");
            if (isDefault && (*isDefault == "1" || *isDefault == "true")) m_default = *id;
        }
    }

    // The style's spacing over the defaults; an unknown or absent style is
    // the default paragraph style.
    Spacing of(const std::string& id) const {
        std::vector<const Spacing*> chain;
        std::string at = m_styles.contains(id) ? id : m_default;
        for (size_t depth = 0; depth <= m_styles.size() && m_styles.contains(at); ++depth) {
            chain.push_back(&m_styles.at(at).second);
            at = m_styles.at(at).first;
        }
        Spacing spacing = m_defaults;
        for (auto style = chain.rbegin(); style != chain.rend(); ++style)
            spacing = spacing.overriddenBy(**style);
        return spacing;
    }

private:
    Spacing m_defaults;
    std::map<std::string, std::pair<std::string, Spacing>> m_styles;  // basedOn, own
    std::string m_default;
};

// The estimated height (twips) of the blocks of a header or footer, of
// their text `width` (twips) across.
class PartHeight {
public:
    PartHeight(const StyleSpacing& styles, int width) : m_styles(styles), m_width(width) {}

    // Paragraphs and tables one below the other; what holds blocks (content
    // controls and the like) counts as its blocks.
    int blocks(const xml::Node& container) const {
        int height = 0;
        for (const auto& child : container.children) {
            if (!child->isElement()) continue;
            if (child->name == "w:p")
                height += paragraph(*child);
            else if (child->name == "w:tbl")
                height += table(*child);
            else if (child->name != "w:sectPr")
                height += blocks(*child);
        }
        return height;
    }

private:
    int table(const xml::Node& table) const {
        int height = 0;
        for (const xml::Node* row : table.childElements("w:tr")) {
            int tallest = 0;
            for (const xml::Node* cell : row->childElements("w:tc"))
                tallest = std::max(tallest, blocks(*cell));
            const xml::Node* properties = row->child("w:trPr");
            const int set =
                numberAttribute(properties ? properties->child("w:trHeight") : nullptr, "w:val", 0);
            height += std::max(tallest, set);
        }
        return height;
    }

    int paragraph(const xml::Node& paragraph) const {
        const xml::Node* properties = paragraph.child("w:pPr");
        const xml::Node* style = properties ? properties->child("w:pStyle") : nullptr;
        const std::string* id = style ? style->attribute("w:val") : nullptr;
        const Spacing spacing =
            m_styles.of(id ? *id : "")
                .overriddenBy(
                    spacingOf(properties, properties ? properties->child("w:rPr") : nullptr));
        int halfPoints = spacing.halfPoints;
        double textWidth = 0;  // twips
        int lines = 1;
        int picture = 0;
        eachElement(paragraph, [&](const xml::Node& node) {
            if (node.name == "w:sz" && node.parent && node.parent->name == "w:rPr" &&
                node.parent->parent && node.parent->parent->name == "w:r")
                halfPoints = std::max(halfPoints, numberAttribute(&node, "w:val", -1));
            if (node.name == "w:br" || node.name == "w:cr") {
                const std::string* type = node.attribute("w:type");
                if (!type || *type == "textWrapping") ++lines;
            }
            if (node.name == "wp:extent" && node.parent && node.parent->name == "wp:inline")
                picture = std::max(picture,
                                   static_cast<int>(numberAttribute(&node, "cy", 0) / kEmuPerTwip));
            if (node.name == "w:t") textWidth += textTwips(node.allText());
        });
        if (halfPoints <= 0) halfPoints = kDefaultHalfPoints;
        // The text's width at its size, wrapped at the part's width.
        textWidth *= halfPoints / 2.0;
        if (m_width > 0) lines += static_cast<int>(std::ceil(textWidth / m_width)) - 1;
        lines = std::max(lines, 1);
        const int natural = static_cast<int>(std::ceil(halfPoints / 2.0 * kLineHeightPerPoint));
        int line = natural;
        if (spacing.lineRule == "exact" && spacing.line > 0)
            line = spacing.line;
        else if (spacing.lineRule == "atLeast" && spacing.line > 0)
            line = std::max(natural, spacing.line);
        else if (spacing.line > 0)
            line = natural * spacing.line / 240;
        // A picture stands on its line's baseline: the font's descent
        // comes under it.
        const int pictureLine =
            spacing.lineRule == "exact" || picture == 0
                ? 0
                : picture + static_cast<int>(std::ceil(halfPoints / 2.0 * kDescentPerPoint));
        return std::max(0, spacing.before) + std::max(0, spacing.after) +
               std::max(line * lines, line * (lines - 1) + pictureLine);
    }

    // Twips per point of size of the text: Latin letters about half as wide
    // as Chinese characters, which are as wide as the size.
    static double textTwips(const std::string& text) {
        double width = 0;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80)
                width += 0.6 * kTwipsPerPoint;
            else if (byte >= 0xC0)  // a character's first byte
                width += kTwipsPerPoint;
        }
        return width;
    }

    const StyleSpacing& m_styles;
    int m_width;
};

const xml::Node& sectionPropertiesOf(const xml::Node& end) {
    if (end.name == "w:sectPr") return end;
    return *end.child("w:pPr")->child("w:sectPr");
}

// The paper and margins a section sets, a word processor's defaults for
// what it leaves out.
PageSetup pageOf(const xml::Node& section) {
    PageSetup page;
    const xml::Node* size = section.child("w:pgSz");
    const xml::Node* margins = section.child("w:pgMar");
    page.widthTwips = numberAttribute(size, "w:w", page.widthTwips);
    page.heightTwips = numberAttribute(size, "w:h", page.heightTwips);
    const std::string* orientation = size ? size->attribute("w:orient") : nullptr;
    page.landscape = orientation && *orientation == "landscape";
    page.marginTop = std::abs(numberAttribute(margins, "w:top", page.marginTop));
    page.marginBottom = std::abs(numberAttribute(margins, "w:bottom", page.marginBottom));
    page.marginLeft = numberAttribute(margins, "w:left", page.marginLeft);
    page.marginRight = numberAttribute(margins, "w:right", page.marginRight);
    page.headerDistance = numberAttribute(margins, "w:header", page.headerDistance);
    page.footerDistance = numberAttribute(margins, "w:footer", page.footerDistance);
    return page;
}

}  // namespace

HeaderFooterRoom TemplateDocument::headerFooterRoom(std::string_view bookmark) const {
    const Parts& parts = *m_parts;
    std::unique_ptr<xml::Node> styles, relationships;
    for (const PackageMember& member : parts.members) {
        try {
            if (member.name == kStylesPart) styles = xml::parse(member.bytes);
            if (member.name == kRelationshipsPart) relationships = xml::parse(member.bytes);
        } catch (const std::runtime_error&) {
            // A part that cannot be read gives no styles or no parts.
        }
    }
    const StyleSpacing spacing(styles.get());
    const auto partAt = [&](const std::string& id) -> const PackageMember* {
        if (!relationships) return nullptr;
        for (const xml::Node* relation : relationships->childElements("Relationship")) {
            const std::string* relationId = relation->attribute("Id");
            const std::string* target = relation->attribute("Target");
            if (!relationId || *relationId != id || !target) continue;
            const std::string name =
                target->starts_with('/') ? target->substr(1) : "word/" + *target;
            for (const PackageMember& member : parts.members)
                if (member.name == name) return &member;
        }
        return nullptr;
    };

    // The section's default header and footer, or those of the nearest
    // section before it that has them: a section without its own shows
    // the one before's.
    const xml::Node& end = parts.sectionEndOf(parts.bodyBlockOf(parts.bookmarkStart(bookmark)));
    HeaderFooterRoom room;
    bool headerFound = false, footerFound = false;
    int width = 0;
    for (size_t i = parts.body->indexOf(&end) + 1; i-- > 0 && !(headerFound && footerFound);) {
        const xml::Node& block = *parts.body->children[i];
        if (block.name != "w:sectPr" && !parts.endsSection(block)) continue;
        parts.readBlock(block, [&](const xml::Node& parsed) {
            const xml::Node& section = sectionPropertiesOf(parsed);
            if (!room.page) {
                room.page = pageOf(section);
                width = room.page->textWidth();
            }
            for (const auto& child : section.children) {
                const bool header = child->name == "w:headerReference";
                if (!header && child->name != "w:footerReference") continue;
                const std::string* type = child->attribute("w:type");
                const std::string* id = child->attribute("r:id");
                if ((type && *type != "default") || !id || (header ? headerFound : footerFound))
                    continue;
                (header ? headerFound : footerFound) = true;
                const PackageMember* part = partAt(*id);
                if (!part) continue;
                try {
                    const PartHeight height(spacing, width);
                    (header ? room.header : room.footer) = height.blocks(*xml::parse(part->bytes));
                } catch (const std::runtime_error&) {
                    // A part that cannot be read is not shown either.
                }
            }
        });
    }
    return room;
}

}  // namespace docx
