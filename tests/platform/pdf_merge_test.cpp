// Joining PDF files shaped as the print engine's PDF writer writes them:
// pages in the asked order (read back by our own table walk and by poppler),
// every reference renumbered to an object present, strings and stream bytes
// untouched, and every broken input refused.
#include "platform/pdf_merge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/failing_writes.h"
#include "support/pile_files.h"
#include "support/run_tool.h"

namespace fs = std::filesystem;

namespace {

// A title whose strings hold what looks like references.
constexpr std::string_view kTitle = "(Report 5 0 R \\) (nested 7 0 R))";

// Stream data that reads as references and an open string.
constexpr std::string_view kRawStream = "4 0 R 3 0 R ( endobj \xff";

std::string pageContent(int page) {
    // The comment holds references and an "endobj" that must come out as they were.
    return "BT /F1 12 Tf 72 720 Td (page " + std::to_string(page) +
           ") Tj ET\n% 3 0 R 4 0 R endobj\n";
}

// What pdftotext reads from the pages, each on its own page.
std::string pageTexts(const std::vector<int>& pages) {
    std::string text;
    for (int page : pages) text += "page " + std::to_string(page) + "\n\n\f";
    return text;
}

// A file as the print engine writes it: information 1, catalog 2, the page
// tree 3 written last, a shared font and resources, then per page its
// dictionary, content stream and the stream's length as an object of its own.
// `twinPage` 1 or 2 makes the information or the catalog a page as well,
// listed after the others (a file the engine never writes).
std::string writerShapedPdf(const std::vector<int>& pages, size_t twinPage = 0) {
    std::string out = "%PDF-1.4\n%\xc3\xa2\xc3\xa3\n";
    std::vector<size_t> offsets(7 + 3 * pages.size());
    const auto object = [&](size_t number, const std::string& body) {
        offsets[number] = out.size();
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    const std::string twin = "/Parent 3 0 R\n/MediaBox [0 0 595 842]\n";
    object(1, "<<\n/Title " + std::string(kTitle) + "\n/Creator (test)\n/Producer <74657374>\n" +
                  (twinPage == 1 ? "/Type /Page\n" + twin : "") + ">>");
    object(2, twinPage == 2 ? "<<\n/Type /Page\n/Pages 3 0 R\n" + twin + ">>"
                            : "<<\n/Type /Catalog\n/Pages 3 0 R\n>>");
    object(4, "<<\n/Type /Font\n/Subtype /Type1\n/BaseFont /Helvetica\n>>");
    object(5, "<<\n/Font << /F1 4 0 R >>\n/ProcSet [/PDF /Text]\n>>");
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
        const size_t page = 6 + 3 * i;
        const std::string content = pageContent(pages[i]);
        object(page, "<<\n/Type /Page\n/Parent 3 0 R\n/Contents " + std::to_string(page + 1) +
                         " 0 R\n/Resources 5 0 R\n/MediaBox [0 0 595.000000 842.000000]\n>>");
        object(page + 1, "<<\n/Length " + std::to_string(page + 2) + " 0 R\n>>\nstream\n" +
                             content + "endstream");
        object(page + 2, std::to_string(content.size()));
        kids += std::to_string(page) + " 0 R\n";
    }
    if (twinPage != 0) kids += std::to_string(twinPage) + " 0 R\n";
    object(offsets.size() - 1, "<<\n/Length " + std::to_string(kRawStream.size()) + ">>\nstream\n" +
                                   std::string(kRawStream) + "\nendstream");
    object(3, "<<\n/Type /Pages\n/Kids \n[\n" + kids + "]\n/Count " + std::to_string(pages.size() + (twinPage != 0)) +
                  "\n/ProcSet [/PDF /Text /ImageB /ImageC]\n>>");
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    for (size_t n = 1; n < offsets.size(); ++n) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
        out += line;
    }
    out += "trailer\n<<\n/Size " + std::to_string(offsets.size()) +
           " \n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n" + std::to_string(xref) + " \n%%EOF\n";
    return out;
}

// A merged file read back through its own cross-reference table; each
// entry is checked to start "N 0 obj".
struct ReadBack {
    std::string text;
    std::vector<std::string> objects;  // body by number, "" for none

    explicit ReadBack(const fs::path& path) : text(testpile::ReadWholeFile(path)) {
        const size_t startxref = text.rfind("startxref\n");
        EXPECT_NE(startxref, std::string::npos);
        if (startxref == std::string::npos) return;
        size_t at = std::stoul(text.substr(startxref + 10));
        EXPECT_EQ(text.compare(at, 7, "xref\n0 "), 0);
        const size_t size = std::stoul(text.substr(at + 7));
        at = text.find('\n', at + 7) + 1 + 20;  // past the free entry of object 0
        objects.resize(size);
        for (size_t n = 1; n < size; ++n, at += 20) {
            const size_t offset = std::stoul(text.substr(at, 10));
            const std::string head = std::to_string(n) + " 0 obj";
            EXPECT_EQ(text.compare(offset, head.size(), head), 0) << "object " << n;
            const size_t end = text.find("\nendobj\n", offset) + 1;
            objects[n] = text.substr(offset + head.size(), end - offset - head.size());
        }
    }

    std::string streamOf(const std::string& body) const {
        const size_t data = body.find("stream\n") + 7;
        return body.substr(data, body.rfind("endstream") - data);
    }
    // The bytes of each page's content stream, in the tree's order.
    std::vector<std::string> pageContents() const {
        std::vector<std::string> contents;
        const std::regex reference(R"((\d+) 0 R)");
        const std::string& tree = objects.at(3);
        const std::string kids =
            tree.substr(tree.find("/Kids"), tree.find(']') - tree.find("/Kids"));
        for (std::sregex_iterator it(kids.begin(), kids.end(), reference), end; it != end; ++it) {
            const std::string& page = objects.at(std::stoul((*it)[1]));
            const size_t contentsAt = page.find("/Contents ") + 10;
            contents.push_back(streamOf(objects.at(std::stoul(page.substr(contentsAt)))));
        }
        return contents;
    }
    // References outside stream data (the title's string taken out) naming no object.
    std::vector<std::string> danglingReferences() const {
        std::vector<std::string> dangling;
        const std::regex reference(R"((\d+) (\d+) R\b)");
        for (std::string body : objects) {
            body = body.substr(0, body.find("stream\n"));
            if (const size_t title = body.find(kTitle); title != std::string::npos)
                body.erase(title, kTitle.size());
            for (std::sregex_iterator it(body.begin(), body.end(), reference), end; it != end;
                 ++it) {
                const size_t number = std::stoul((*it)[1]);
                if (number == 0 || number >= objects.size()) dangling.push_back(it->str());
            }
        }
        return dangling;
    }
};

class PdfMerge : public testing::Test {
protected:
    void SetUp() override {
        m_folder = testpile::FreshFolder("pdf-merge");
        // Three threads, each printing every third of seven pages.
        for (int first = 1; first <= 3; ++first) {
            std::vector<int> pages;
            for (int page = first; page <= 7; page += 3) pages.push_back(page);
            m_parts.push_back((m_folder / ("part" + std::to_string(first) + ".pdf")).string());
            testpile::WriteWholeFile(m_parts.back(), writerShapedPdf(pages));
        }
    }
    // The page places of printed pages 1..7 in print order.
    static std::vector<pdf::PagePlace> printOrder() {
        std::vector<pdf::PagePlace> order;
        for (int page = 0; page < 7; ++page) order.push_back({page % 3, page / 3});
        return order;
    }
    fs::path target() const { return m_folder / "merged.pdf"; }

    fs::path m_folder;
    std::vector<std::string> m_parts;
};

TEST_F(PdfMerge, InterleavedPagesComeOutInOrderWithReferencesRenumbered) {
    ASSERT_EQ(pdf::MergePages(m_parts, printOrder(), target()), pdf::Merged::Whole);
    const ReadBack merged(target());

    std::vector<std::string> expected;
    for (int page = 1; page <= 7; ++page) expected.push_back(pageContent(page));
    EXPECT_EQ(merged.pageContents(), expected);  // stream bytes, "3 0 R" in them kept
    EXPECT_EQ(merged.danglingReferences(), std::vector<std::string>{});
    size_t rawCopies = 0;
    for (const std::string& body : merged.objects)
        rawCopies += body.find(std::string(kRawStream) + "\nendstream") != std::string::npos;
    EXPECT_EQ(rawCopies, 3u);
    EXPECT_NE(merged.objects[1].find(kTitle), std::string::npos);
    EXPECT_NE(merged.objects[2].find("/Pages 3 0 R"), std::string::npos);
    EXPECT_NE(merged.objects[3].find("/Count 7"), std::string::npos);
    EXPECT_NE(merged.objects[3].find("/ProcSet [/PDF /Text /ImageB /ImageC]"), std::string::npos);
    // Each file's objects but its information, catalog and tree, plus those three.
    EXPECT_EQ(merged.objects.size(), 1 + 3 + 3 * 3 + 3 * 7);

    const std::string info = testtools::RunTool("pdfinfo '" + target().string() + "' 2>&1");
    EXPECT_NE(info.find("Pages:           7\n"), std::string::npos) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    const std::string text = testtools::RunTool("pdftotext '" + target().string() + "' - 2>&1");
    EXPECT_EQ(text, pageTexts({1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(PdfMerge, PagesLeftOutOrReorderedFollowTheOrder) {
    const struct {
        std::vector<pdf::PagePlace> order;
        std::vector<int> pages;
    } cases[] = {
        {{{2, 1}, {0, 0}}, {6, 1}},
        {{{1, 1}, {1, 0}, {0, 2}}, {5, 2, 7}},
    };
    for (const auto& c : cases) {
        const std::string text = pageTexts(c.pages);
        SCOPED_TRACE(text);
        ASSERT_EQ(pdf::MergePages(m_parts, c.order, target()), pdf::Merged::Whole);
        EXPECT_EQ(ReadBack(target()).danglingReferences(), std::vector<std::string>{});
        EXPECT_EQ(testtools::RunTool("pdftotext '" + target().string() + "' - 2>&1"), text);
    }
}

TEST_F(PdfMerge, BrokenFilesAndImpossibleOrdersAreRefused) {
    const std::string good = testpile::ReadWholeFile(m_parts[1]);
    std::string shifted = good;
    const size_t entry = shifted.rfind(" 00000 n \n") - 10;  // the last object's entry
    shifted.replace(entry, 10, "0000000015");
    std::string renamed = good;
    renamed.replace(renamed.find("4 0 obj"), 7, "9 0 obj");
    std::string nested = good;
    nested.replace(nested.find("/Type /Page\n"), 12, "/Type /Pages");  // same length
    std::string openString = good;
    openString.replace(openString.find("/Helvetica"), 10, "(Helvetica");
    const struct {
        const char* name;
        std::string bytes;
    } brokenFiles[] = {
        {"cut in the table", good.substr(0, good.find("xref") + 30)},
        {"cut in an object", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"not a PDF", "PK" + good},
        {"offset points elsewhere", shifted},
        {"offset at another object", renamed},
        {"nested page tree", nested},
        {"string left open", openString},
    };
    for (const auto& broken : brokenFiles) {
        SCOPED_TRACE(broken.name);
        testpile::WriteWholeFile(m_parts[1], broken.bytes);
        EXPECT_EQ(pdf::MergePages(m_parts, printOrder(), target()), pdf::Merged::PartRefused);
    }
    testpile::WriteWholeFile(m_parts[1], good);

    const std::vector<pdf::PagePlace> badOrders[] = {{{3, 0}}, {{-1, 0}}, {{2, 2}}, {{0, -1}}};
    for (const auto& order : badOrders)
        EXPECT_EQ(pdf::MergePages(m_parts, order, target()), pdf::Merged::PartRefused);
    EXPECT_EQ(pdf::MergePages({}, {}, target()), pdf::Merged::PartRefused);
    EXPECT_EQ(pdf::MergePages({(m_folder / "missing.pdf").string()}, {}, target()),
              pdf::Merged::PartRefused);
    EXPECT_EQ(pdf::MergePages(m_parts, printOrder(), (m_folder / "no" / "x.pdf").string()),
              pdf::Merged::TargetFailed);
    EXPECT_EQ(pdf::MergePages(m_parts, printOrder(), target()), pdf::Merged::Whole);
}

// A part whose information or catalog is also listed as one of its pages
// would make that object a page of the merged file: such a part is refused.
TEST_F(PdfMerge, APartWhoseInformationOrCatalogIsAPageIsRefused) {
    const struct {
        const char* name;
        size_t twin;
    } cases[] = {{"information", 1}, {"catalog", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testpile::WriteWholeFile(m_parts[2], writerShapedPdf({3, 6}, c.twin));
        std::vector<pdf::PagePlace> order = printOrder();
        order.push_back({2, 2});  // the twin, listed after pages 3 and 6
        EXPECT_EQ(pdf::MergePages(m_parts, order, target()), pdf::Merged::PartRefused);
    }
}

}  // namespace
