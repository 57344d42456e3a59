// The continuous-print list: which files of a folder, in what order, the
// tri-state "全选/反选", OK's refusal and result, and choosing another folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "document/veltor_doc.h"
#include "platform/messages.h"
#include "print/dlg_batch_print.h"
#include "print/modal.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace fs = std::filesystem;

namespace {

// P1.CHP, P10.CHP, P2.chs, P2.CHD, a sub-folder P3.CHP, two names with
// twelve-digit runs, and notes.txt.
fs::path makeFolder(std::string_view name) {
    // Five of these names belong in the list: P1.CHP, P2.chs, P10.CHP and the two twelve-digit
    // ones. P2.CHD and notes.txt must drop out by extension, and the mixed case shows that .chs
    // and .CHP both count. The names are created out of order, and their digit runs exceed 32 bits
    // (201710101230 against 4294967295), so a narrow number comparison could not sort them.
    const fs::path folder = testpile::FreshFolder(name);
    for (const char* file : {"P10.CHP", "P2.CHD", "桩201710101230.CHP", "P1.CHP", "notes.txt",
                             "P2.chs", "桩201710101229.chp"})
        std::ofstream(folder / file) << "x";
    // A directory with a matching extension: the listing has to check the entry's type as well as
    // its name.
    fs::create_directory(folder / "P3.CHP");
    return folder;
}

// Keeps the order given, so comparing with this vector checks the order of the rows too.
std::vector<std::string> inFolder(const fs::path& folder,
                                  std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names) paths.push_back((folder / name).string());
    return paths;
}

// The dialog is built on files and doc and writes its result into files, so both are members that
// outlive the dialog each test holds.
class BatchPrint : public testing::Test {
protected:
    void SetUp() override {
        doc.SetPort(port);
        folder = makeFolder("batch");
        // Only the path is set. The file holds a single "x" and is never opened here; the dialog
        // takes its folder, and the row of the open file, from this path.
        doc.m_strFilePath = (folder / "P2.chs").string();
    }

    std::unique_ptr<CDlgBatchPrint> open() {
        // Shown without a modal loop, so the test goes on running and can click and read the
        // dialog itself.
        auto dialog = std::make_unique<CDlgBatchPrint>(files, doc);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QTableWidget* list(const QWidget& d) { return Control<QTableWidget>(d, "list", 1127); }
    static QCheckBox* selectAll(const QWidget& d) { return Control<QCheckBox>(d, "check", 1408); }
    // Space on a row's first cell flips its tick, as a user does.
    static void toggle(const QWidget& d, int row) {
        // The key goes to the current cell, so the tick's column must be made current first. A
        // second call on the same row sets the tick back.
        list(d)->setCurrentCell(row, 0);
        QTest::keyClick(list(d), Qt::Key_Space);
    }
    // Column 1 holds the full path; column 0 holds the row's number and its tick.
    static std::vector<std::string> listed(const QWidget& d) {
        std::vector<std::string> names;
        for (int row = 0; row < list(d)->rowCount(); ++row)
            names.push_back(list(d)->item(row, 1)->text().toStdString());
        return names;
    }

    CVeltorDoc doc{DocumentRole::Private};
    RecordingPort port;
    fs::path folder;
    // Starts non-empty so that a test can see the dialog clear it on opening.
    std::vector<std::string> files{"stale"};
};

}  // namespace

TEST_F(BatchPrint, ListsTheOpenFilesFolderInNaturalOrder) {
    const auto dialog = open();
    EXPECT_TRUE(files.empty());
    // Natural order puts P2 before P10, where a plain character comparison would put P10 first.
    EXPECT_EQ(listed(*dialog), inFolder(folder, {"P1.CHP", "P2.chs", "P10.CHP",
                                                 "桩201710101229.chp", "桩201710101230.CHP"}));
    // The number shown counts from one, while OpenFileRow and currentRow count from zero: P10.CHP
    // in row 2 shows "3", and the open P2.chs is row 1.
    EXPECT_EQ(list(*dialog)->item(2, 0)->text().toStdString(), "3");
    EXPECT_EQ(dialog->OpenFileRow(), 1);
    EXPECT_EQ(list(*dialog)->currentRow(), 1);
    EXPECT_EQ(dialog->TickedCount(), 5);
    EXPECT_EQ(selectAll(*dialog)->checkState(), Qt::Checked);
    EXPECT_EQ(Control<QLineEdit>(*dialog, "edit", 1410)->text().toStdString(), folder.string());
}

TEST_F(BatchPrint, WithoutAnOpenFileTheCurrentFolderIsListed) {
    doc.m_strFilePath = std::string(msg::kUntitled);
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back as soon as the dialog has
    // opened, before any check can fail.
    QDir::setCurrent(QString::fromStdString(folder.string()));
    const auto dialog = open();
    QDir::setCurrent(before);
    EXPECT_EQ(listed(*dialog).size(), 5u);
    EXPECT_EQ(dialog->OpenFileRow(), -1);
}

TEST_F(BatchPrint, TicksAndTheTriStateBox) {
    const auto dialog = open();
    toggle(*dialog, 3);
    EXPECT_EQ(list(*dialog)->item(3, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(selectAll(*dialog)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(dialog->TickedCount(), 4);

    ClickOn(selectAll(*dialog));  // partial -> ticked: all rows
    EXPECT_EQ(selectAll(*dialog)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog->TickedCount(), 5);
    ClickOn(selectAll(*dialog));  // ticked -> none
    EXPECT_EQ(selectAll(*dialog)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog->TickedCount(), 0);
    ClickOn(selectAll(*dialog));  // unticked -> still none
    EXPECT_EQ(selectAll(*dialog)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog->TickedCount(), 0);

    // OK with nothing ticked gives one message and leaves the dialog open, so the user can still
    // tick a row.
    QTest::mouseClick(Control<QPushButton>(*dialog, "button", 1), Qt::LeftButton);
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kBatchNoneTicked)});
    EXPECT_TRUE(dialog->isVisible());

    // Ticked in the order 4, 0, 2, yet the result follows the rows: 0, 2, 4.
    for (int row : {4, 0, 2}) toggle(*dialog, row);
    QTest::mouseClick(Control<QPushButton>(*dialog, "button", 1), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(files, inFolder(folder, {"P1.CHP", "P10.CHP", "桩201710101230.CHP"}));
}

TEST_F(BatchPrint, AnotherFolderFromTheFolderPrompt) {
    const fs::path other = testpile::FreshFolder("batch-other");
    std::ofstream(other / "Z.CHS") << "x";
    const auto dialog = open();
    // One row is unticked first, so the fully ticked box after the change shows that a new
    // folder's files start ticked.
    toggle(*dialog, 0);

    // The prompts take their answers in this order; the empty one stands for a cancelled prompt.
    port.filePrompts = {"", other.string()};
    QPushButton* browse = Control<QPushButton>(*dialog, "button", 1409);
    QTest::mouseClick(browse, Qt::LeftButton);  // cancelled: nothing changes
    EXPECT_EQ(listed(*dialog).size(), 5u);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(listed(*dialog), inFolder(other, {"Z.CHS"}));
    EXPECT_EQ(selectAll(*dialog)->checkState(), Qt::Checked);
    EXPECT_EQ(Control<QLineEdit>(*dialog, "edit", 1410)->text().toStdString(), other.string());
    ASSERT_EQ(port.folderPrompts.size(), 2u);
    EXPECT_EQ(port.folderPrompts[0], std::string(msg::kBatchFolderTitle) + "|" + folder.string());
    // The cancelled prompt did not move the starting folder, so the second prompt opens on the
    // same one.
    EXPECT_EQ(port.folderPrompts[1], port.folderPrompts[0]);

    // Z.CHS is still ticked here, but leaving by this button hands no file over.
    QTest::mouseClick(Control<QPushButton>(*dialog, "button", 2), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(files.empty());
}

TEST(BatchPrintFolder, UnreadableOrRootFolders) {
    EXPECT_TRUE(CDlgBatchPrint::ResultFilesOf(QStringLiteral("/no/such/folder")).empty());
    // The last '/' must be at index 0: "/a.CHP" passes, while "//a.CHP" has it at index 1 and
    // fails. A root folder without result files passes with no check made.
    for (const std::string& path : CDlgBatchPrint::ResultFilesOf(QStringLiteral("/")))
        EXPECT_EQ(path.rfind('/'), 0u) << path;  // files of the root folder keep their one '/'
}
