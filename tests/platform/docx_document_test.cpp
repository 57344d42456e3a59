// The .docx layer: the table model's cell numbering and merges, whole
// documents read back by python-docx and converted by LibreOffice, and the
// temporary folder its spill file needs named when it takes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/docx_cursor.h"
#include "platform/docx_package.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/picture_file.h"
#include "platform/spill_file.h"
#include "support/bmp_bytes.h"
#include "support/failing_writes.h"
#include "support/docx_readback.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"
#include "support/temporary_folder_faults.h"

namespace {

using docx::Alignment;
using docx::Cursor;
using docx::Document;
using docx::Table;

// An uncompressed 24-bit BMP of `width` x `height` pixels at 3780 px/m.
std::string makeBmp(int width, int height) {
    return testbmp::Bmp24(width, height, [](int at) { return static_cast<char>(at * 7); });
}

Table threeByThree() {
    Table table;
    table.appendRows(3, 3, 1000, {}, {});
    return table;
}

TEST(DocxTable, MergesRenumberRowsAcrossButNotDown) {
    Table table = threeByThree();
    table.cell(1, 1).setText("a");
    table.cell(1, 2).setText("b");
    table.merge(1, 1, 1, 2);  // horizontal: row 1 now has two cells
    EXPECT_EQ(table.cellCount(1), 2);
    EXPECT_EQ(table.cell(1, 1).widthTwips, 2000);
    EXPECT_EQ(table.cell(1, 1).paragraphs.size(), 2u);  // both texts kept

    table.cell(3, 3).setText("low");
    table.merge(2, 3, 3, 3);  // vertical: rows keep three cells
    EXPECT_EQ(table.cellCount(3), 3);
    EXPECT_EQ(table.cell(2, 3).verticalMerge, docx::VerticalMerge::Restart);
    EXPECT_EQ(table.cell(3, 3).verticalMerge, docx::VerticalMerge::Continue);
    EXPECT_EQ(table.cell(2, 3).paragraphs.front().hasRuns(), true);  // "low" moved up
    EXPECT_FALSE(table.cell(3, 3).hasRuns());

    table.setCellWidth(3, 3, 1500);  // the whole merge follows
    EXPECT_EQ(table.cell(2, 3).widthTwips, 1500);

    EXPECT_THROW(table.cell(4, 1), std::out_of_range);
    EXPECT_THROW(table.cell(1, 3), std::out_of_range);
    EXPECT_THROW(table.merge(1, 2, 2, 2), std::logic_error);  // would split the wide cell
}

TEST(DocxCursor, RowsAddedBelowATableJoinIt) {
    Document document;
    Cursor cursor(document);
    cursor.typeText("title");
    cursor.typeParagraph();
    auto first = cursor.addTable(1, 4);
    EXPECT_EQ(first.firstRow, 1);
    auto more = cursor.addTable(2, 4);
    EXPECT_EQ(&more.table, &first.table);
    EXPECT_EQ(more.firstRow, 2);
    EXPECT_EQ(more.table.rowCount(), 3);
    cursor.typeText("after");
    auto separate = cursor.addTable(1, 2);
    EXPECT_NE(&separate.table, &first.table);
    EXPECT_THROW(cursor.addTable(0, 2), std::invalid_argument);
    EXPECT_TRUE(std::holds_alternative<docx::Paragraph>(document.body.back()));
}

class DocxFile : public testing::Test {
protected:
    std::filesystem::path folder = testpile::FreshFolder("docx-layer");
};

TEST_F(DocxFile, ReadsBackWithMergesPictureAndBreaks) {
    Document document;
    Cursor cursor(document);
    docx::RunFormat title;
    title.setSizePoints(16);
    title.bold = true;
    cursor.setFont(title);
    cursor.setAlignment(Alignment::Center);
    cursor.typeText("\t标题 <A&B>\x01\"q\"\t");
    cursor.typeParagraph();
    cursor.setFont({});

    auto head = cursor.addTable(1, 3);
    head.table.cell(1, 1).setText("序号");
    head.table.cell(1, 2).setText("两行\r\n文字");
    head.table.cell(1, 3).setText("宽");
    head.table.changeCellWidth(1, 3, 400);
    auto rows = cursor.addTable(3, 3);
    Table& table = rows.table;
    for (int r = rows.firstRow; r < rows.firstRow + 3; ++r) {
        table.changeCellWidth(r, 3, 400);
        table.cell(r, 2).setText("r" + std::to_string(r));
    }
    table.cell(rows.firstRow, 1).setText("1");
    table.merge(rows.firstRow, 1, rows.firstRow + 2, 1);
    table.merge(rows.firstRow, 3, rows.firstRow + 2, 3);
    table.cell(rows.firstRow, 3).setText("merged");

    const auto picture = document.addPicture(docx::pictureFromBytes(makeBmp(30, 20)));
    table.cell(rows.firstRow, 3)
        .paragraphs.back()
        .content.emplace_back(docx::Run{docx::Run::Kind::Picture, {}, {}, picture});
    cursor.typeText("end");
    cursor.insertPageBreak();
    cursor.typeParagraph();
    cursor.typeText("next page");

    const auto path = folder / "layer.docx";
    docx::writeDocx(document, path.string());
    EXPECT_EQ(testfiles::readBytes(path), docx::packageBytes(document));  // on disk as in memory
    const auto dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    ASSERT_GE(dump.paragraphs.size(), 3u);
    EXPECT_EQ(dump.paragraphs[0], "\\t标题 <A&B>\"q\"\\t");  // the control character is dropped
    ASSERT_EQ(dump.tables.size(), 1u);
    const auto& t = dump.tables[0];
    EXPECT_EQ(t.rows, 4);
    EXPECT_EQ(t.columns, 3);
    EXPECT_EQ(t.cells[0][1].text, "两行|文字");
    EXPECT_EQ(t.cells[1][0].element, t.cells[3][0].element);
    EXPECT_EQ(t.cells[1][2].element, t.cells[3][2].element);
    EXPECT_NE(t.cells[1][1].element, t.cells[2][1].element);
    EXPECT_EQ(t.cells[1][0].text, "1");
    EXPECT_EQ(t.cells[2][1].text, "r3");
    EXPECT_EQ(t.cells[1][2].text, "merged");
    EXPECT_EQ(dump.pictures, 1);
    EXPECT_EQ(dump.pageBreaks, 1);

    EXPECT_FALSE(testdocx::convertToPdf(path, folder).empty());
}

TEST_F(DocxFile, AFailedWriteThrowsAndLeavesNoFile) {
    const auto path = folder / "missing-folder" / "x.docx";
    try {
        docx::writeDocx(Document{}, path.string());
        FAIL() << "the write should fail";
    } catch (const FileError& error) {
        EXPECT_EQ(error.text(), testpile::SaidFailure(msg::kDocxWriteFailed, path, "所在的文件夹不存在"));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The Word writer sets pictures aside in the temporary folder the
// environment names: one that takes no file is named with its own reason,
// never left unnamed nor called a file; so is one this user may not write,
// which only another user shows where the test is the superuser.
TEST(SpillFile, ATemporaryFolderThatTakesNoFileIsNamedWithItsReason) {
    const auto spilled = [] {
        try {
            docx::SpillFile spill;
            spill.put(std::string(1 << 16, 'x'));
        } catch (const FileError& error) {
            return error.text();
        }
        return std::string();
    };
    const std::filesystem::path folder = testpile::FreshFolder("spill-temp");
    testpile::FaultyDisks disks;
    const auto cases = testpile::UsualTemporaryFolderFaults(folder, disks);
    testpile::ForEachTemporaryFolderFault(cases, disks, [&](const auto& fault) {
        EXPECT_EQ(spilled(), fault.Said(msg::kDocxWriteFailed));
    });

    std::string locked = (std::filesystem::temp_directory_path() / "veltor-spill-XXXXXX").string();
    ASSERT_NE(mkdtemp(locked.data()), nullptr);
    const testpile::TemporaryFolderFault fault{"not writable", locked, "该文件夹不允许写入", false};
    const testpile::TemporaryFolderAt temp(fault.folder);
    if (geteuid() == 0) {
        ::chmod(locked.c_str(), 0755);
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            _exit(spilled() == fault.Said(msg::kDocxWriteFailed) ? 0 : 1);
        }
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
        ::chmod(locked.c_str(), 0555);
        EXPECT_EQ(spilled(), fault.Said(msg::kDocxWriteFailed));
    }
    std::filesystem::remove_all(locked);
}

TEST(PictureFile, BmpBecomesPngAndDamagedPicturesAreRefused) {
    const auto picture = docx::pictureFromBytes(makeBmp(5, 3));
    EXPECT_EQ(picture.widthPx, 5);
    EXPECT_EQ(picture.heightPx, 3);
    EXPECT_NEAR(picture.dpiX, 96.0, 0.1);
    EXPECT_TRUE(picture.bytes.starts_with("\x89PNG"));
    EXPECT_EQ(docx::pictureFromBytes(picture.bytes).widthPx, 5);  // a PNG is taken as it is

    const std::string whole = makeBmp(5, 3);
    for (const std::string& bad : {whole.substr(0, whole.size() - 1), whole.substr(0, 20),
                                   std::string("GIF89a"), std::string()}) {
        EXPECT_THROW(docx::pictureFromBytes(bad), FileError);
    }
    std::string huge = whole;
    huge[18] = '\xFF', huge[19] = '\xFF', huge[20] = '\xFF', huge[21] = '\x7F';
    EXPECT_THROW(docx::pictureFromBytes(huge), FileError);
    EXPECT_THROW(docx::loadPictureFile("/nonexistent/picture.bmp"), FileError);
}

// The header record of an enhanced metafile of 250 x 215 pixels with a frame
// of 66.14 x 56.88 mm, followed by an end record: the smallest whole one.
std::string makeEmf() {
    std::string bytes;
    const auto put = [&](std::int32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    };
    put(1), put(88);                                // EMR_HEADER and its size
    put(0), put(0), put(249), put(214);             // bounds, pixels
    put(0), put(0), put(6614), put(5688);           // frame, 0.01 mm
    put(0x464D4520), put(0x10000), put(88 + 20);    // " EMF", version, file size
    put(2), put(1), put(0), put(0), put(0);         // records, handles, no description or palette
    put(1280), put(960), put(320), put(240);        // screen pixels and millimetres
    put(14), put(20), put(0), put(0), put(20);      // EMR_EOF
    return bytes;
}

TEST(PictureFile, AMetafileIsTakenAsItIsAndTypedAsAMetafile) {
    const std::string emf = makeEmf();
    const docx::Picture picture = docx::pictureFromBytes(emf);
    EXPECT_EQ(picture.format, docx::PictureFormat::Emf);
    EXPECT_EQ(picture.bytes, emf);
    EXPECT_EQ(picture.widthPx, 250);
    EXPECT_EQ(picture.heightPx, 215);
    EXPECT_NEAR(picture.dpiX, 250 * 2540.0 / 6614, 1e-9);

    Document document;
    const docx::PictureRef ref = document.addPicture(picture);
    ASSERT_EQ(document.media.size(), 1u);
    EXPECT_EQ(document.media[0].name, "image1.emf");
    EXPECT_EQ(document.media[0].contentType, "image/x-emf");
    EXPECT_EQ(ref.naturalCx, 6614LL * 360);  // the frame's width in EMU
    EXPECT_EQ(ref.naturalCy, 5688LL * 360);

    std::string cut = emf.substr(0, emf.size() - 4);  // shorter than its header says
    std::string noFrame = emf;
    noFrame[32] = noFrame[33] = 0;  // frame right = left
    std::string noSignature = emf;
    noSignature[40] = 'X';
    for (const std::string& bad : {cut, noFrame, noSignature, emf.substr(0, 60)})
        EXPECT_THROW(docx::pictureFromBytes(bad), FileError);
}

}  // namespace
