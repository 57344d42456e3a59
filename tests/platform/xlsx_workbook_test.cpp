// The workbook wrapper, read back by openpyxl: typed cells, looks, merges,
// widths, sheet names, and the file placed only once it is whole.
#include "platform/xlsx_workbook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/pile_files.h"
#include "support/xlsx_dump.h"

namespace fs = std::filesystem;
using platform::XlsxCellStyle;
using platform::XlsxError;
using platform::XlsxWorkbook;

namespace {

// A look with only the named parts set.
XlsxCellStyle look(std::string numberFormat = {}, bool wrap = false, bool border = false,
                   std::uint32_t fill = platform::kNoFill) {
    // The centring flags stay at the style's own defaults; a caller that wants them sets them on
    // the returned copy.
    XlsxCellStyle style;
    style.numberFormat = std::move(numberFormat);
    style.wrap = wrap;
    style.thinBorder = border;
    style.fill = fill;
    return style;
}

// Reads in binary so two readings can be compared byte for byte. A file that cannot be opened
// gives an empty string, which fails a comparison with known contents.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// Writes one cell of each kind, saves, then checks what openpyxl finds. The writing calls count
// rows and columns from 0, while the dump is asked by spreadsheet names, so row 2, column 0 is
// read back as A3.
TEST(XlsxWorkbook, CellsKeepTheirTypesAndLooks) {
    const fs::path folder = testpile::FreshFolder("xlsx_cells");
    const std::string path = (folder / "cells.xlsx").string();
    {
        XlsxWorkbook book(path, false);
        platform::XlsxSheet& sheet = book.AddSheet("数据");
        sheet.SetColumnWidth(0, 1, 9.25);
        sheet.WriteNumber(0, 0, 4.125, look("0.000"));
        sheet.WriteText(0, 1, "声速\nkm/s\x01\x1f", look({}, true));
        sheet.WriteBlank(1, 0, look({}, false, true));
        XlsxCellStyle head = look({}, false, true, 0xFF0000);
        head.centred = head.middle = true;
        // The arguments are first row, first column, last row, last column: 2, 0, 3, 1 covers
        // A3:B4.
        sheet.MergeRange(2, 0, 3, 1, "测试日期", head);
        sheet.MergeRange(4, 2, 4, 2, "单格", look("@"));
        book.AddSheet("Sheet1");
        book.Save();
    }
    const WorkbookDump dump = dumpWorkbook(path);
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.sheets, (std::vector<std::string>{"数据", "Sheet1"}));

    const DumpedCell* number = dump.cell("数据", "A1");
    // Lookups return a pointer, so this has to stop the test before the lines below dereference
    // it.
    ASSERT_TRUE(number);
    EXPECT_EQ(number->type, "n");
    EXPECT_DOUBLE_EQ(number->number(), 4.125);
    EXPECT_EQ(number->format, "0.000");

    const DumpedCell* text = dump.cell("数据", "B1");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->type, "s");
    EXPECT_EQ(text->value, "声速\nkm/s");  // the control characters XML cannot carry are gone
    EXPECT_TRUE(text->wrap);

    const DumpedCell* blank = dump.cell("数据", "A2");
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->border);
    EXPECT_EQ(blank->value, "");

    EXPECT_TRUE(dump.merged("数据", "A3:B4"));
    const DumpedCell* head = dump.cell("数据", "A3");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->value, "测试日期");
    EXPECT_EQ(head->fill, "FF0000");
    EXPECT_EQ(head->horizontal, "center");
    EXPECT_EQ(head->vertical, "center");
    EXPECT_TRUE(head->border);

    // A one-cell "merge" is that cell.
    ASSERT_TRUE(dump.cell("数据", "C5"));
    EXPECT_EQ(dump.cell("数据", "C5")->value, "单格");
    EXPECT_EQ(dump.cell("数据", "C5")->format, "@");

    // The width was set for columns 0 to 1, which the dump numbers 1 and 2; both ends of the range
    // must have it.
    EXPECT_NEAR(dump.widthOf("数据", 1), storedColumnWidth(9.25), 0.01);
    EXPECT_NEAR(dump.widthOf("数据", 2), storedColumnWidth(9.25), 0.01);
}

// No save is needed here: a bad name has to be refused by AddSheet itself.
TEST(XlsxWorkbook, RefusesSheetNamesTheFormatCannotHold) {
    const fs::path folder = testpile::FreshFolder("xlsx_names");
    XlsxWorkbook book((folder / "names.xlsx").string(), true);
    book.AddSheet("1-2剖面");
    book.AddSheet("Sheet1");
    // Used already (in any case), empty, characters the format forbids, and
    // 32 characters where 31 are allowed.
    for (const char* name : {"1-2剖面", "SHEET1", "", "a[1]", "a/b", "a:b",
                             "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(book.AddSheet(name), XlsxError);
    }
    // 31 characters of three UTF-8 bytes each make 93 bytes, so the limit must count characters,
    // not bytes. Passing here also shows that the refusals above leave the workbook usable.
    EXPECT_NO_THROW(
        book.AddSheet("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"));
}

TEST(XlsxWorkbook, ReplacesTheTargetOnlyWhenWholeAndLeavesNoTemporary) {
    const fs::path folder = testpile::FreshFolder("xlsx_atomic");
    const fs::path target = folder / "out.xlsx";
    {
        // The inner block closes the stream, so the old text is on disk before a workbook is
        // opened on the same path.
        std::ofstream old(target);
        old << "the user's earlier file";
    }
    {
        // A workbook never saved: the target stays, nothing is left beside it.
        XlsxWorkbook book(target.string(), true);
        book.AddSheet("Sheet1").WriteNumber(0, 0, 1.0);
    }
    EXPECT_EQ(readAll(target), "the user's earlier file");
    // One entry means the target alone; a leftover temporary would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    {
        XlsxWorkbook book(target.string(), true);
        book.AddSheet("Sheet1").WriteNumber(0, 0, 2.0);
        book.Save();
    }
    const WorkbookDump dump = dumpWorkbook(target.string());
    ASSERT_TRUE(dump.cell("Sheet1", "A1"));
    EXPECT_DOUBLE_EQ(dump.cell("Sheet1", "A1")->number(), 2.0);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // Write-protected before the save: refused, the earlier workbook stays.
    const std::string earlier = readAll(target);
    {
        XlsxWorkbook book(target.string(), true);
        book.AddSheet("Sheet1").WriteNumber(0, 0, 3.0);
        // Protected only after the workbook is open, so the refusal has to come from Save. The
        // folder stays writable, and on POSIX a rename replaces even a read-only file there, so
        // the target's own permission must be what counts.
        fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
        EXPECT_THROW(book.Save(), XlsxError);
    }
    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(XlsxWorkbook, AFolderThatTakesNoFileIsAnError) {
    const fs::path folder = testpile::FreshFolder("xlsx_nofolder") / "missing";
    // The constructor must throw, before any sheet is added or saved, and must not create the
    // missing folder.
    EXPECT_THROW(XlsxWorkbook((folder / "out.xlsx").string(), false), XlsxError);
    EXPECT_FALSE(fs::exists(folder));
}

TEST(XlsxWorkbook, ConstantMemoryWritesRowsInOrder) {
    const fs::path folder = testpile::FreshFolder("xlsx_constant");
    const std::string path = (folder / "rows.xlsx").string();
    {
        XlsxWorkbook book(path, true);
        platform::XlsxSheet& sheet = book.AddSheet("Sheet1");
        // Rows go in ascending order, and columns ascend within each row. Row times 10000 plus
        // column gives every cell its own value, so a misplaced cell shows.
        for (int row = 0; row < 40; ++row) {
            sheet.SetRowHeight(row, 20.0);
            for (int column = 0; column < 1030; column += 7)
                sheet.WriteNumber(row, column, row * 10000 + column);
        }
        book.Save();
    }
    const WorkbookDump dump = dumpWorkbook(path);
    ASSERT_TRUE(dump.cell("Sheet1", "A40"));
    EXPECT_DOUBLE_EQ(dump.cell("Sheet1", "A40")->number(), 390000.0);
    ASSERT_TRUE(dump.cell("Sheet1", columnLetters(1023) + "17"));
    // Column 1023 counted from 1 is index 1022, which is 146 steps of 7, and row 17 is index 16:
    // 16 * 10000 + 1022 = 161022.
    EXPECT_DOUBLE_EQ(dump.cell("Sheet1", columnLetters(1023) + "17")->number(), 161022.0);
    EXPECT_DOUBLE_EQ(dump.heights.at("Sheet1").at(5), 20.0);
}
