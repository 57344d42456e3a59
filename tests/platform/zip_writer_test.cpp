// Members deflated ahead of their package (on other threads, say) give the
// package the bytes it would have deflated itself.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/file_error.h"
#include "platform/zip_writer.h"

namespace {

// A metafile-like mix: long runs of the same records and noisy stretches.
std::string MixedBytes(size_t size) {
    std::mt19937 random(7);
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const std::string record = "\x02\x00\x00\x00\x10\x00\x00\x00" + std::to_string(random() % 50);
        for (int repeat = static_cast<int>(random() % 20); repeat >= 0; --repeat) bytes += record;
        for (int noise = static_cast<int>(random() % 300); noise > 0; --noise)
            bytes += static_cast<char>(random());
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace

TEST(ZipWriter, AMemberDeflatedAheadGivesThePackageItWouldHaveWritten) {
    for (const std::string& bytes : {std::string(), std::string("\x01\x00\x00"), MixedBytes(3 << 20)}) {
        SCOPED_TRACE(bytes.size());
        docx::ZipWriter deflatedThere;
        deflatedThere.add("word/document.xml", "<w:document/>");
        deflatedThere.add("word/media/image1.emf", bytes);

        const docx::DeflatedMember ahead = docx::deflateMember(bytes);
        EXPECT_EQ(ahead.size, bytes.size());
        docx::ZipWriter deflatedAhead;
        deflatedAhead.add("word/document.xml", "<w:document/>");
        deflatedAhead.beginDeflated("word/media/image1.emf", ahead.crc, ahead.size);
        // In pieces, as a spilled member is copied into the package.
        for (size_t from = 0; from < ahead.bytes.size(); from += 100000)
            deflatedAhead.write(std::string_view(ahead.bytes).substr(from, 100000));
        deflatedAhead.end();

        EXPECT_TRUE(deflatedAhead.takeBytes() == deflatedThere.takeBytes());
    }
}

// Text is marked so by the package's entry when the package deflates it,
// which bytes deflated ahead cannot carry: deflateMember says so.
TEST(ZipWriter, DeflatingAheadTellsTextFromBinary) {
    EXPECT_TRUE(docx::deflateMember("<w:document><w:body/></w:document>").text);
    EXPECT_FALSE(docx::deflateMember(MixedBytes(1 << 16)).text);
}

// A picture format's own compression is stored as it is: bytes deflated
// ahead under such a name would be stored deflated, so they are refused.
TEST(ZipWriter, DeflatedBytesUnderAPictureNameAreRefused) {
    docx::ZipWriter zip;
    const docx::DeflatedMember ahead = docx::deflateMember("PNG bytes");
    zip.beginDeflated("word/media/image1.png", ahead.crc, ahead.size);
    zip.write(ahead.bytes);
    zip.end();
    EXPECT_THROW(zip.takeBytes(), FileError);
}
