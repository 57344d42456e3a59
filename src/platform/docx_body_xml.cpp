// The main part of a .docx package: paragraphs, runs, tables, pictures and
// section properties of a Document in WordprocessingML.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/docx_package.h"
#include "platform/xml_text.h"

namespace docx {
namespace {

// Declares the prefixes w, r, wp, a and pic for the whole part. The blocks writeBlocksOnly hands
// out use the same prefixes without declaring them, so the part they are put into has to. The body
// and document elements opened here are closed at the end of write().
constexpr std::string_view kDocumentOpen =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:document "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
    "<w:body>";

// The leading space lets calls be chained straight after an element name. Numbers need no
// escaping; text values go through appendXmlText instead.
std::string attr(std::string_view name, long long value) {
    return " " + std::string(name) + "=\"" + std::to_string(value) + "\"";
}

std::string_view alignmentValue(Alignment alignment) {
    switch (alignment) {
        case Alignment::Center:
            return "center";
        case Alignment::Right:
            return "right";
        // "both" is the markup's word for justified text.
        case Alignment::Justify:
            return "both";
        case Alignment::Left:
            break;
    }
    return "left";
}

// Turns a Document into markup in one pass over its blocks. The write methods append to the shared
// buffer m_out, which write() empties in large pieces and writeBlocksOnly() block by block, so a
// view handed to a callback holds only during that call. The picture and bookmark counters run on
// through the whole pass and are not reset, so one writer serves one pass. The document is held by
// reference and must outlive the writer.
class BodyWriter {
public:
    BodyWriter(const Document& document, const BlockNumbering& numbering)
        : m_document(document), m_numbering(numbering) {}

    void write(const std::function<void(std::string_view)>& sink) {
        m_out = kDocumentOpen;
        for (size_t i = 0; i < m_document.body.size(); ++i) {
            writeBlock(m_document.body[i]);
            // Tested only between blocks, so a piece never ends inside one, and a large table can
            // make a piece far bigger than kPiece.
            if (m_out.size() >= kPiece) {
                sink(m_out);
                m_out.clear();
            }
        }
        // The last section's properties stand directly in the body, after all blocks; earlier
        // sections end inside the paragraph that carries their sectionEnd.
        writeSection(m_document.lastSection);
        m_out += "</w:body></w:document>";
        sink(m_out);
    }

    BlocksWritten writeBlocksOnly(const std::function<void(bool, std::string_view)>& each) {
        size_t count = m_document.body.size();
        // A trailing paragraph with no content is dropped, such as the one a Cursor keeps after a
        // table. One that ends a section stays, since its page setup would go with it. Only one is
        // dropped: of two empty paragraphs at the end, the first is written.
        if (count > 0) {
            const auto* last = std::get_if<Paragraph>(&m_document.body.back());
            if (last && last->content.empty() && !last->sectionEnd) --count;
        }
        for (size_t i = 0; i < count; ++i) {
            m_out.clear();
            writeBlock(m_document.body[i]);
            // A table without rows writes nothing, so the callback is not called for it.
            if (!m_out.empty()) each(std::holds_alternative<Table>(m_document.body[i]), m_out);
        }
        // Gives the number of pictures written and the highest bookmark id as the document has it,
        // before bookmarkBase is added; -1 means no bookmark was met. A caller can number further
        // blocks from these.
        return {m_pictureCount, m_highestBookmark};
    }

private:
    static constexpr size_t kPiece = 1 << 20;

    void writeBlock(const Block& block) {
        // Twips become EMU here, the unit of picture extents. Only paragraphs standing directly in
        // the body use this width; those in cells get their cell's inner width from writeCell.
        const long long pageText = m_document.lastSection.textWidth() * kEmuPerTwip;
        if (const auto* paragraph = std::get_if<Paragraph>(&block))
            writeParagraph(*paragraph, pageText);
        else
            writeTable(std::get<Table>(block));
    }

    // Serves both runs and paragraph marks. The children keep the order the schema sets: fonts,
    // bold, size.
    void writeRunFormat(const RunFormat& format) {
        m_out += "<w:rPr><w:rFonts w:ascii=\"";
        appendXmlText(m_out, format.latinFont);
        m_out += "\" w:hAnsi=\"";
        appendXmlText(m_out, format.latinFont);
        m_out += "\" w:eastAsia=\"";
        appendXmlText(m_out, format.eastAsiaFont);
        m_out += "\"/>";
        if (format.bold) m_out += "<w:b/><w:bCs/>";
        // Sizes are in half points, so 21 means 10.5 pt. The second element repeats the size for
        // complex scripts, as bCs does for bold.
        m_out += "<w:sz" + attr("w:val", format.halfPoints) + "/><w:szCs" +
                 attr("w:val", format.halfPoints) + "/></w:rPr>";
    }

    void writeSection(const PageSetup& page) {
        m_out += "<w:sectPr><w:pgSz" + attr("w:w", page.widthTwips) + attr("w:h", page.heightTwips);
        if (page.landscape) m_out += " w:orient=\"landscape\"";
        m_out += "/><w:pgMar" + attr("w:top", page.marginTop) + attr("w:right", page.marginRight) +
                 attr("w:bottom", page.marginBottom) + attr("w:left", page.marginLeft) +
                 attr("w:header", page.headerDistance) + attr("w:footer", page.footerDistance) +
                 " w:gutter=\"0\"/></w:sectPr>";
    }

    // Every paragraph says its spacing, indents and grid itself: pasted
    // into a template it would otherwise take the template's default
    // paragraph style (a taller line, space after, a first-line indent, the
    // page's line grid) and outgrow the page it was laid out for. A space
    // counted in lines would override the one in twips: none.
    void writeSpacing(const ParagraphFormat& format) {
        // A hairline paragraph drops its spacing whatever the format says, and negative spacing
        // becomes 0.
        const int before = format.hairline ? 0 : std::max(0, format.spaceBeforeTwips);
        const int after = format.hairline ? 0 : std::max(0, format.spaceAfterTwips);
        m_out += "<w:snapToGrid w:val=\"0\"/><w:spacing" + attr("w:before", before);
        if (before == 0) m_out += " w:beforeLines=\"0\"";
        m_out += attr("w:after", after);
        if (after == 0) m_out += " w:afterLines=\"0\"";
        // With the "exact" rule the value is in twips, so 20 is a line one point high. With "auto"
        // it is in 240ths of a line, so 240 is single spacing.
        m_out += format.hairline ? " w:line=\"20\" w:lineRule=\"exact\"/>"
                                 : " w:line=\"240\" w:lineRule=\"auto\"/>";
        m_out +=
            "<w:ind w:left=\"0\" w:leftChars=\"0\" w:right=\"0\" w:rightChars=\"0\" "
            "w:firstLine=\"0\" w:firstLineChars=\"0\"/>";
    }

    // `containerEmu`: the width a picture in this paragraph may take.
    void writeParagraph(const Paragraph& paragraph, long long containerEmu) {
        // The schema fixes the order of the properties: keepNext, pageBreakBefore, widowControl,
        // snapToGrid, spacing, ind, jc, rPr, sectPr. A new property has to go in at its own place
        // in that order.
        m_out += "<w:p><w:pPr>";
        if (paragraph.format.keepWithNext) m_out += "<w:keepNext/>";
        if (paragraph.format.pageBreakBefore) m_out += "<w:pageBreakBefore/>";
        // Widow control is on by default in Word; turning it off lets a page end after any line of
        // the paragraph.
        if (paragraph.format.pictureLines) m_out += "<w:widowControl w:val=\"0\"/>";
        writeSpacing(paragraph.format);
        m_out += "<w:jc w:val=\"";
        m_out += alignmentValue(paragraph.format.alignment);
        m_out += "\"/>";
        // Formats the paragraph mark, which gives a paragraph without runs its line height.
        writeRunFormat(paragraph.markFormat);
        // A section ends with the paragraph that holds its properties, so this setup applies to
        // the pages up to here, not to those that follow.
        if (paragraph.sectionEnd) writeSection(*paragraph.sectionEnd);
        m_out += "</w:pPr>";
        for (const Inline& item : paragraph.content) {
            if (const auto* mark = std::get_if<BookmarkMark>(&item)) {
                // Tracks the document's own id, while the markup gets it shifted by bookmarkBase.
                // With a base of 10, bookmark 3 is written as 13 in both its start and its end,
                // which are paired by that id alone.
                m_highestBookmark = std::max(m_highestBookmark, mark->id);
                const int id = m_numbering.bookmarkBase + mark->id;
                if (mark->isStart) {
                    m_out += "<w:bookmarkStart" + attr("w:id", id) + " w:name=\"";
                    appendXmlText(m_out, mark->name);
                    m_out += "\"/>";
                } else {
                    m_out += "<w:bookmarkEnd" + attr("w:id", id) + "/>";
                }
                continue;
            }
            writeRun(std::get<Run>(item), containerEmu);
        }
        m_out += "</w:p>";
    }

    void writeRun(const Run& run, long long containerEmu) {
        m_out += "<w:r>";
        writeRunFormat(run.format);
        switch (run.kind) {
            case Run::Kind::Text:
                // Without xml:space="preserve" leading and trailing spaces of the text would be
                // lost.
                m_out += "<w:t xml:space=\"preserve\">";
                appendXmlText(m_out, run.text);
                m_out += "</w:t>";
                break;
            case Run::Kind::Tab:
                m_out += "<w:tab/>";
                break;
            case Run::Kind::LineBreak:
                m_out += "<w:br/>";
                break;
            case Run::Kind::PageBreak:
                m_out += "<w:br w:type=\"page\"/>";
                break;
            case Run::Kind::Picture:
                writePicture(run.picture, containerEmu);
                break;
        }
        m_out += "</w:r>";
    }

    void writePicture(const PictureRef& picture, long long containerEmu) {
        // An index outside the media list leaves an empty run. It returns before the counter
        // moves, so no drawing id is used up.
        if (picture.media < 0 || picture.media >= static_cast<int>(m_document.media.size())) return;
        const auto [cx, cy] = shownExtent(picture, containerEmu);
        // Every drawing gets a new id, even when two show the same media; the first takes
        // firstDrawingId itself.
        const int id = m_numbering.firstDrawingId + m_pictureCount++;
        // The relationship follows the media index, so repeated pictures share one. With a base of
        // 4, media 2 gives the prefix followed by 7. The package's relationships must be numbered
        // by the same rule.
        const std::string rel = m_numbering.relationshipPrefix +
                                std::to_string(m_numbering.relationshipBase + picture.media + 1);
        // Written twice, for the inline frame and for the shape in it, so that both have one size.
        const std::string extent = attr("cx", cx) + attr("cy", cy);
        m_out +=
            "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent" +
            extent + "/><wp:docPr" + attr("id", id) + " name=\"Picture " + std::to_string(id) +
            "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/>"
            "</wp:cNvGraphicFramePr><a:graphic><a:graphicData "
            "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
            "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"";
        appendXmlText(m_out, m_document.media[picture.media].name);
        m_out += "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + rel +
                 "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
                 "<a:off x=\"0\" y=\"0\"/><a:ext" +
                 extent +
                 "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
                 "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>";
    }

    static std::string border(std::string_view side, BorderStyle style) {
        std::string out = "<w:" + std::string(side) + " w:val=\"";
        // "nil" is written out for no border, so that side is stated as empty rather than left
        // unsaid. The width of 4 below is in eighths of a point, half a point.
        out += style == BorderStyle::None     ? "nil"
               : style == BorderStyle::Double ? "double"
                                              : "single";
        out += "\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
        return out;
    }

    // The grid: every cell edge of every row, so that rows of unlike cell
    // widths (tables joined to one another) share one set of grid columns.
    static std::vector<int> gridEdges(const Table& table) {
        // Cells of 1000 and 2000 twips over cells of 1500 and 1500 give the edges 0, 1000, 1500
        // and 3000, so grid columns of 1000, 500 and 1500. The set sorts the edges and merges
        // equal ones.
        std::set<int> edges{0};
        for (const TableRow& row : table.rows) {
            int x = 0;
            // A width below 1 counts as 1 twip, so each cell has a right edge of its own and spans
            // at least one column. writeTable must step by the same rule.
            for (const TableCell& cell : row.cells) edges.insert(x += std::max(cell.widthTwips, 1));
        }
        return {edges.begin(), edges.end()};
    }

    void writeTable(const Table& table) {
        if (table.rows.empty()) return;  // a table without rows is not valid markup
        const std::vector<int> edges = gridEdges(table);
        m_out += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"";
        m_out += alignmentValue(table.alignment);
        m_out += "\"/><w:tblBorders>";
        for (std::string_view side : {"top", "left", "bottom", "right"})
            m_out += border(side, table.outsideBorders);
        m_out += border("insideH", table.insideBorders) + border("insideV", table.insideBorders);
        m_out += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left" +
                 attr("w:w", table.cellPaddingTwips) + " w:type=\"dxa\"/><w:right" +
                 attr("w:w", table.cellPaddingTwips) +
                 " w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
        // Columns are the gaps between neighbouring edges, one fewer than the edges.
        for (size_t i = 1; i < edges.size(); ++i)
            m_out += "<w:gridCol" + attr("w:w", edges[i] - edges[i - 1]) + "/>";
        m_out += "</w:tblGrid>";
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const TableRow& row = table.rows[r];
            // A row torn over a page end cuts its numbers in two; a long
            // table repeats its heading on every page it runs on.
            m_out += "<w:tr><w:trPr><w:cantSplit/>";
            // Without a minimum height no height is written, and exactHeight then has no effect.
            if (row.minHeightTwips > 0)
                m_out += "<w:trHeight" + attr("w:val", row.minHeightTwips) +
                         (row.exactHeight ? " w:hRule=\"exact\"/>" : " w:hRule=\"atLeast\"/>");
            // Heading rows are counted from the top, as Word repeats only an unbroken run of rows
            // starting with the first.
            if (static_cast<int>(r) < table.headingRows) m_out += "<w:tblHeader/>";
            m_out += "</w:trPr>";
            int x = 0;
            for (const TableCell& cell : row.cells) {
                const int right = x + std::max(cell.widthTwips, 1);
                // Both positions are among the edges, so the difference of their places is the
                // number of grid columns covered. In the example at gridEdges, the 2000 twip cell
                // runs from 1000 to 3000, places 1 to 3, and spans 2.
                const auto span =
                    std::ranges::lower_bound(edges, right) - std::ranges::lower_bound(edges, x);
                x = right;
                writeCell(cell, span, table.cellPaddingTwips, cell.paddingTwips);
            }
            m_out += "</w:tr>";
        }
        m_out += "</w:tbl>";
    }

    // `ownPadding` (>= 0) replaces the table's `padding` in this cell.
    void writeCell(const TableCell& cell, long long gridSpan, int padding, int ownPadding) {
        m_out += "<w:tc><w:tcPr><w:tcW" + attr("w:w", cell.widthTwips) + " w:type=\"dxa\"/>";
        if (gridSpan > 1) m_out += "<w:gridSpan" + attr("w:val", gridSpan) + "/>";
        if (cell.verticalMerge == VerticalMerge::Restart) m_out += "<w:vMerge w:val=\"restart\"/>";
        if (cell.verticalMerge == VerticalMerge::Continue) m_out += "<w:vMerge/>";
        if (ownPadding >= 0) {
            // The parameter is overwritten so that the picture width below is reckoned with the
            // padding in force.
            padding = ownPadding;
            m_out += "<w:tcMar><w:left" + attr("w:w", padding) + " w:type=\"dxa\"/><w:right" +
                     attr("w:w", padding) + " w:type=\"dxa\"/></w:tcMar>";
        }
        if (cell.centreVertically) m_out += "<w:vAlign w:val=\"center\"/>";
        m_out += "</w:tcPr>";
        // A 2000 twip cell with a padding of 100 leaves 1800 twips for pictures. The floor of 1
        // keeps the width positive when the padding eats up the cell.
        const long long inner = std::max(1, cell.widthTwips - 2 * padding) * kEmuPerTwip;
        for (const Paragraph& paragraph : cell.paragraphs) writeParagraph(paragraph, inner);
        m_out += "</w:tc>";
    }

    const Document& m_document;
    const BlockNumbering m_numbering;
    std::string m_out;
    int m_pictureCount = 0;
    int m_highestBookmark = -1;
};

}  // namespace

void writeDocumentXml(const Document& document, const std::function<void(std::string_view)>& sink) {
    // The default numbering serves a package made wholly from this document.
    BodyWriter(document, {}).write(sink);
}

std::string documentXml(const Document& document) {
    std::string xml;
    writeDocumentXml(document, [&xml](std::string_view piece) { xml += piece; });
    return xml;
}

std::string bodyBlocksXml(const Document& document) {
    std::string xml;
    writeBodyBlocks(document, {}, [&xml](bool, std::string_view block) { xml += block; });
    return xml;
}

BlocksWritten writeBodyBlocks(const Document& document, const BlockNumbering& numbering,
                              const std::function<void(bool table, std::string_view)>& each) {
    // The numbering lets blocks join a document that already has drawings, bookmarks and
    // relationships, without their ids colliding.
    return BodyWriter(document, numbering).writeBlocksOnly(each);
}

}  // namespace docx
