#include "platform/pdf_merge.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/file_bytes.h"
#include "platform/pdf_syntax.h"

namespace pdf {
namespace {

// The merged file's own objects: the first file's information and catalog
// and the new page tree; the copied objects follow.
constexpr int kInfoNumber = 1;
constexpr int kCatalogNumber = 2;
constexpr int kTreeNumber = 3;
constexpr int kFirstCopiedNumber = 4;

// "startxref" stands within this many bytes of the end.
constexpr std::size_t kTailSearch = 1024;
// The header comment lines before the first object.
constexpr std::size_t kMaxHeader = 1024;
// One cross-reference entry: "OOOOOOOOOO GGGGG n \n".
constexpr std::size_t kXrefEntrySize = 20;

// One input file: its bytes and where each object's body lies (between
// "N G obj" and its "endobj").
struct SourcePdf {
    struct Body {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool present = false;
    };

    FileBytes file;
    std::string_view text;
    std::vector<Body> objects;  // by object number
    std::size_t headerEnd = 0;
    std::size_t xrefOffset = 0;
    std::uint64_t info = 0;
    std::uint64_t root = 0;
    std::uint64_t tree = 0;
    std::vector<std::uint64_t> pages;

    std::string_view body(std::uint64_t number) const {
        const Body& place = objects[number];
        return text.substr(place.begin, place.end - place.begin);
    }
    bool has(std::uint64_t number) const {
        return number < objects.size() && objects[number].present;
    }
    std::optional<std::vector<DictEntry>> dictionary(std::uint64_t number) const {
        if (!has(number)) return std::nullopt;
        const std::string_view text = body(number);
        return readDictionary(text.substr(skipSpaces(text, 0)));
    }
};

std::optional<std::size_t> findStartXref(std::string_view text) {
    const std::size_t tailStart = text.size() > kTailSearch ? text.size() - kTailSearch : 0;
    const std::size_t keyword = text.rfind("startxref");
    if (keyword == std::string_view::npos || keyword < tailStart) return std::nullopt;
    std::size_t pos = skipSpaces(text, keyword + 9);
    std::uint64_t offset = 0;
    if (!readDigits(text, pos, offset) || offset >= text.size()) return std::nullopt;
    return static_cast<std::size_t>(offset);
}

// Reads the cross-reference table at `pdf.xrefOffset` into object offsets
// (0: no object) and gives the position just past "trailer".
std::optional<std::size_t> readXref(const SourcePdf& pdf, std::vector<std::size_t>& offsets) {
    const std::string_view text = pdf.text;
    if (text.compare(pdf.xrefOffset, 4, "xref") != 0) return std::nullopt;
    std::size_t pos = pdf.xrefOffset + 4;
    for (;;) {
        pos = skipSpaces(text, pos);
        if (text.compare(pos, 7, "trailer") == 0) return pos + 7;
        std::uint64_t first = 0;
        std::uint64_t count = 0;
        if (!readDigits(text, pos, first) || skipSpaces(text, pos) == pos) return std::nullopt;
        pos = skipSpaces(text, pos);
        if (!readDigits(text, pos, count)) return std::nullopt;
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\r')) ++pos;
        if (pos >= text.size() || text[pos] != '\n') return std::nullopt;
        ++pos;
        // Every object takes bytes of its own, so no number can pass the file's size.
        if (count > (text.size() - pos) / kXrefEntrySize || first > text.size())
            return std::nullopt;
        if (offsets.size() < first + count) offsets.resize(first + count, 0);
        for (std::uint64_t i = 0; i < count; ++i, pos += kXrefEntrySize) {
            const std::string_view entry = text.substr(pos, kXrefEntrySize);
            std::size_t at = 0;
            std::uint64_t offset = 0;
            if (!readDigits(entry, at, offset) || at != 10 || entry[10] != ' ') return std::nullopt;
            if (entry[17] == 'n') {
                if (offset == 0 || offset >= pdf.xrefOffset) return std::nullopt;
                offsets[first + i] = static_cast<std::size_t>(offset);
            } else if (entry[17] != 'f') {
                return std::nullopt;
            }
        }
    }
}

// Checks that each offset starts its own "N G obj" and finds each body's
// end: the last "endobj" before the next object in file order (or the
// table), so stream data is never searched from its start.
bool locateObjects(SourcePdf& pdf, const std::vector<std::size_t>& offsets) {
    std::vector<std::pair<std::size_t, std::size_t>> byOffset;  // offset, number
    for (std::size_t number = 1; number < offsets.size(); ++number)
        if (offsets[number] != 0) byOffset.emplace_back(offsets[number], number);
    if (byOffset.empty()) return false;
    std::sort(byOffset.begin(), byOffset.end());
    pdf.objects.assign(offsets.size(), {});
    pdf.headerEnd = byOffset.front().first;
    for (std::size_t i = 0; i < byOffset.size(); ++i) {
        const auto [offset, number] = byOffset[i];
        const std::size_t regionEnd =
            i + 1 < byOffset.size() ? byOffset[i + 1].first : pdf.xrefOffset;
        if (regionEnd <= offset) return false;  // two objects at one offset
        const std::string_view region = pdf.text.substr(offset, regionEnd - offset);
        std::size_t pos = 0;
        std::uint64_t found = 0;
        std::uint64_t generation = 0;
        if (!readDigits(region, pos, found) || found != number) return false;
        if (skipSpaces(region, pos) == pos) return false;
        pos = skipSpaces(region, pos);
        if (!readDigits(region, pos, generation) || skipSpaces(region, pos) == pos) return false;
        pos = skipSpaces(region, pos);
        if (region.compare(pos, 3, "obj") != 0) return false;
        pos += 3;
        const std::size_t end = region.rfind("endobj");
        if (end == std::string_view::npos || end < pos) return false;
        pdf.objects[number] = {offset + pos, offset + end, true};
    }
    return true;
}

// Reads the trailer's /Info and /Root; a file updated incrementally or
// encrypted is not of the writer's kind.
bool readTrailer(SourcePdf& pdf, std::size_t trailer) {
    const std::size_t start = skipSpaces(pdf.text, trailer);
    const std::size_t end = pdf.text.rfind("startxref");
    if (end == std::string_view::npos || end < start) return false;
    const auto entries = readDictionary(pdf.text.substr(start, end - start));
    if (!entries || findEntry(*entries, "/Prev") || findEntry(*entries, "/Encrypt")) return false;
    const auto info = referenceValue(findEntry(*entries, "/Info"));
    const auto root = referenceValue(findEntry(*entries, "/Root"));
    if (!info || !root || !pdf.has(*info) || !pdf.has(*root)) return false;
    pdf.info = *info;
    pdf.root = *root;
    return true;
}

// Finds the page tree through the catalog and lists its pages; a nested
// tree, and a page that is the file's information or catalog, are refused.
bool readPageList(SourcePdf& pdf) {
    const auto catalog = pdf.dictionary(pdf.root);
    if (!catalog) return false;
    const auto tree = referenceValue(findEntry(*catalog, "/Pages"));
    if (!tree || !pdf.has(*tree)) return false;
    pdf.tree = *tree;
    if (pdf.tree == pdf.info || pdf.tree == pdf.root || pdf.info == pdf.root) return false;
    const auto treeEntries = pdf.dictionary(pdf.tree);
    if (!treeEntries) return false;
    const DictEntry* kids = findEntry(*treeEntries, "/Kids");
    if (!kids || !findEntry(*treeEntries, "/Count")) return false;
    const std::string_view list = kids->value;
    PdfLexer lexer(list, 0);
    if (lexer.next().kind != TokenKind::ArrayOpen) return false;
    for (;;) {
        const Token token = lexer.next();
        if (token.kind == TokenKind::ArrayClose) return true;
        if (token.kind != TokenKind::Regular) return false;
        const auto kid = referenceAt(list, token.begin);
        if (!kid) return false;
        lexer.seek(kid->end);
        // The information, catalog and tree become the merged file's own
        // objects: listed as a page, one of them would be a page there too.
        if (kid->number == pdf.info || kid->number == pdf.root || kid->number == pdf.tree)
            return false;
        const auto page = pdf.dictionary(kid->number);
        if (!page) return false;
        const DictEntry* type = findEntry(*page, "/Type");
        if (!type || type->value != "/Page") return false;
        pdf.pages.push_back(kid->number);
    }
}

bool readSource(const std::string& path, SourcePdf& pdf) {
    if (pdf.file.read(path) != FileBytes::Result::Read) return false;
    pdf.text = pdf.file.view();
    if (pdf.text.compare(0, 5, "%PDF-") != 0) return false;
    const auto xref = findStartXref(pdf.text);
    if (!xref) return false;
    pdf.xrefOffset = *xref;
    std::vector<std::size_t> offsets;
    const auto trailer = readXref(pdf, offsets);
    if (!trailer || !locateObjects(pdf, offsets) || pdf.headerEnd > kMaxHeader) return false;
    return readTrailer(pdf, *trailer) && readPageList(pdf);
}

// The merged file, written through a buffer; a failed write is remembered
// and reported by finish().
class PdfOutput {
public:
    explicit PdfOutput(const std::string& path)
        : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)),
          m_buffer(kBufferSize) {}
    ~PdfOutput() {
        if (m_fd >= 0) ::close(m_fd);
    }
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    std::uint64_t offset() const { return m_offset; }

    void write(std::string_view bytes) {
        m_offset += bytes.size();
        if (bytes.size() > m_buffer.size() - m_used) flush();
        if (bytes.size() >= m_buffer.size()) {
            writeOut(bytes.data(), bytes.size());
        } else {
            std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
            m_used += bytes.size();
        }
    }
    void writeNumber(std::uint64_t value, int width = 0) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        const int length = static_cast<int>(result.ptr - digits);
        for (int i = length; i < width; ++i) write("0");
        write({digits, static_cast<std::size_t>(length)});
    }
    void writeReference(std::uint64_t number) {
        writeNumber(number);
        write(" 0 R");
    }
    bool finish() {
        flush();
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return m_ok && closed;
    }

private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    void flush() {
        writeOut(m_buffer.data(), m_used);
        m_used = 0;
    }
    void writeOut(const char* data, std::size_t size) {
        while (m_ok && size > 0) {
            const ssize_t done = ::write(m_fd, data, size);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) {
                m_ok = false;
                return;
            }
            data += done;
            size -= static_cast<std::size_t>(done);
        }
    }

    int m_fd;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    std::uint64_t m_offset = 0;
    bool m_ok = true;
};

// Copies object syntax with each reference "N G R" given its number in the
// merged file ("null" for an object the file lacks, as a reader takes it).
// From a "stream" keyword on, the bytes go out untouched. False on a string
// left open.
bool copyRenumbered(PdfOutput& out, std::string_view text,
                    const std::vector<std::uint64_t>& numbers) {
    PdfLexer lexer(text, 0);
    std::size_t copied = 0;
    for (;;) {
        const Token token = lexer.next();
        if (token.kind == TokenKind::End) break;
        if (token.kind == TokenKind::Bad) return false;
        if (token.kind != TokenKind::Regular) continue;
        if (text.substr(token.begin, token.end - token.begin) == "stream") break;
        if (!isInteger(text, token)) continue;
        const auto reference = referenceAt(text, token.begin);
        if (!reference) continue;
        out.write(text.substr(copied, token.begin - copied));
        const bool known = reference->number < numbers.size() && numbers[reference->number] != 0;
        if (known)
            out.writeReference(numbers[reference->number]);
        else
            out.write("null");
        copied = reference->end;
        lexer.seek(copied);
    }
    out.write(text.substr(copied));
    return true;
}

struct MergePlan {
    std::vector<SourcePdf> sources;
    std::vector<std::vector<std::uint64_t>> numbers;  // new number by source, old number
    std::vector<std::uint64_t> offsets;               // by new number
    std::uint64_t size = kFirstCopiedNumber;          // one past the last number
};

// Gives every object a number in the merged file: each file's information,
// catalog and tree take the merged file's own three, the rest count on in
// file order.
void numberObjects(MergePlan& plan) {
    plan.numbers.resize(plan.sources.size());
    for (std::size_t i = 0; i < plan.sources.size(); ++i) {
        const SourcePdf& source = plan.sources[i];
        std::vector<std::uint64_t>& numbers = plan.numbers[i];
        numbers.assign(source.objects.size(), 0);
        for (std::uint64_t n = 1; n < source.objects.size(); ++n) {
            if (!source.objects[n].present) continue;
            if (n == source.info)
                numbers[n] = kInfoNumber;
            else if (n == source.root)
                numbers[n] = kCatalogNumber;
            else if (n == source.tree)
                numbers[n] = kTreeNumber;
            else
                numbers[n] = plan.size++;
        }
    }
    plan.offsets.assign(plan.size, 0);
}

bool writeObject(PdfOutput& out, MergePlan& plan, std::uint64_t number, std::string_view body,
                 const std::vector<std::uint64_t>& numbers) {
    plan.offsets[number] = out.offset();
    out.writeNumber(number);
    out.write(" 0 obj");
    const bool copied = copyRenumbered(out, body, numbers);
    out.write("endobj\n");
    return copied;
}

// The first file's tree with /Kids listing the pages of `order` and /Count
// their number; its other entries are kept.
bool writePageTree(PdfOutput& out, MergePlan& plan, const std::vector<PagePlace>& order) {
    const SourcePdf& first = plan.sources.front();
    const std::string_view body = first.body(first.tree);
    const std::size_t start = skipSpaces(body, 0);
    const auto entries = readDictionary(body.substr(start));
    if (!entries) return false;
    const DictEntry* kids = findEntry(*entries, "/Kids");
    const DictEntry* count = findEntry(*entries, "/Count");
    const bool kidsFirst = kids->valueBegin < count->valueBegin;
    const DictEntry* earlier = kidsFirst ? kids : count;
    const DictEntry* later = kidsFirst ? count : kids;
    const auto writeValue = [&](const DictEntry* entry) {
        if (entry == count) {
            out.writeNumber(order.size());
            return;
        }
        out.write("[\n");
        for (const PagePlace& place : order) {
            const auto part = static_cast<std::size_t>(place.part);
            const std::uint64_t page =
                plan.sources[part].pages[static_cast<std::size_t>(place.page)];
            out.writeReference(plan.numbers[part][page]);
            out.write("\n");
        }
        out.write("]");
    };
    const std::vector<std::uint64_t>& numbers = plan.numbers.front();
    plan.offsets[kTreeNumber] = out.offset();
    out.writeNumber(kTreeNumber);
    out.write(" 0 obj");
    bool ok = copyRenumbered(out, body.substr(0, start + earlier->valueBegin), numbers);
    writeValue(earlier);
    ok = ok &&
         copyRenumbered(
             out, body.substr(start + earlier->valueEnd, later->valueBegin - earlier->valueEnd),
             numbers);
    writeValue(later);
    ok = ok && copyRenumbered(out, body.substr(start + later->valueEnd), numbers);
    out.write("endobj\n");
    return ok;
}

// The cross-reference table of the merged file (one section, every object
// in use) and the trailer pointing at its information and catalog.
bool writeXrefAndTrailer(PdfOutput& out, const MergePlan& plan) {
    // An offset past ten digits has no place in the table.
    constexpr std::uint64_t kMaxOffset = 9'999'999'999;
    const std::uint64_t xref = out.offset();
    out.write("xref\n0 ");
    out.writeNumber(plan.size);
    out.write("\n0000000000 65535 f \n");
    for (std::uint64_t n = 1; n < plan.size; ++n) {
        if (plan.offsets[n] > kMaxOffset) return false;
        out.writeNumber(plan.offsets[n], 10);
        out.write(" 00000 n \n");
    }
    out.write("trailer\n<<\n/Size ");
    out.writeNumber(plan.size);
    out.write(" \n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n");
    out.writeNumber(xref);
    out.write(" \n%%EOF\n");
    return true;
}

}  // namespace

Merged MergePages(const std::vector<std::string>& parts, const std::vector<PagePlace>& order,
                  const std::string& target) {
    if (parts.empty()) return Merged::PartRefused;
    MergePlan plan;
    plan.sources.resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!readSource(parts[i], plan.sources[i])) return Merged::PartRefused;
    for (const PagePlace& place : order) {
        if (place.part < 0 || static_cast<std::size_t>(place.part) >= parts.size())
            return Merged::PartRefused;
        const auto& pages = plan.sources[static_cast<std::size_t>(place.part)].pages;
        if (place.page < 0 || static_cast<std::size_t>(place.page) >= pages.size())
            return Merged::PartRefused;
    }
    numberObjects(plan);

    PdfOutput out(target);
    if (!out.isOpen()) return Merged::TargetFailed;
    const SourcePdf& first = plan.sources.front();
    out.write(first.text.substr(0, first.headerEnd));
    bool ok =
        writeObject(out, plan, kInfoNumber, first.body(first.info), plan.numbers.front()) &&
        writeObject(out, plan, kCatalogNumber, first.body(first.root), plan.numbers.front()) &&
        writePageTree(out, plan, order);
    for (std::size_t i = 0; ok && i < plan.sources.size(); ++i) {
        const SourcePdf& source = plan.sources[i];
        const std::vector<std::uint64_t>& numbers = plan.numbers[i];
        for (std::uint64_t n = 1; ok && n < numbers.size(); ++n)
            if (numbers[n] >= kFirstCopiedNumber)
                ok = writeObject(out, plan, numbers[n], source.body(n), numbers);
    }
    // A part whose syntax cannot be copied is refused; a table whose offsets
    // outgrow its fields is the target's failure, as a write that failed.
    const bool fits = ok && writeXrefAndTrailer(out, plan);
    const bool written = out.finish();
    if (!ok) return Merged::PartRefused;
    return written && fits ? Merged::Whole : Merged::TargetFailed;
}

}  // namespace pdf
