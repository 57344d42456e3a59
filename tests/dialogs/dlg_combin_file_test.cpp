// The merge dialog with real clicks: the folder tree lists folders and data
// files only and fills lazily; a pile double-clicked in the tree fills the
// fields and rows; "合并" and "保存" write the merged file through the
// port's save prompt; a refused file leaves the rows as they were.
#include "dialogs/dlg_combin_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "dialogs/combin_curve.h"
#include "dialogs/dir_tree_ctrl.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "files/crs_hl_file.h"
#include "platform/messages.h"
#include "support/pile_document.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support_gui/input_method.h"

namespace {

QStringList childTexts(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
    return texts;
}

QTreeWidgetItem* childNamed(const QTreeWidgetItem* item, const QString& text) {
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text) return item->child(i);
    return nullptr;
}

testpile::PileSpec pileSpec(std::vector<std::pair<int, int>> pairs) {
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pairs = std::move(pairs);
    spec.pileLength = 3.0f;
    spec.samples = 512;
    return spec;
}

// Replaces the text of a merge-dialog field key by key, as a user does.
void retypeMergeField(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

}  // namespace

TEST(DirTree, ListsFoldersAndDataFilesAndFillsWhenExpanded) {
    const auto folder = testpile::FreshFolder("dir-tree");
    std::filesystem::create_directory(folder / "empty");
    for (const char* name : {"a.CHT", "b.cht", "c.txt", "d.CT"})
        std::ofstream(folder / name) << "x";

    CDirTreeCtrl tree;
    ASSERT_TRUE(tree.SelectPath(toQt((folder / "a.CHT").string())));
    QTreeWidgetItem* file = tree.currentItem();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(CDirTreeCtrl::GetItemPath(file), toQt((folder / "a.CHT").string()));
    QTreeWidgetItem* parent = file->parent();
    EXPECT_EQ(CDirTreeCtrl::GetItemPath(parent), toQt(folder.string()) + QLatin1Char('/'));
    EXPECT_EQ(childTexts(parent), (QStringList{"empty", "a.CHT", "b.cht", "d.CT"}));

    // An empty folder keeps its expand mark; collapsing gives the children back.
    QTreeWidgetItem* empty = childNamed(parent, QStringLiteral("empty"));
    empty->setExpanded(true);
    ASSERT_EQ(empty->childCount(), 1);
    EXPECT_EQ(CDirTreeCtrl::GetItemPath(empty->child(0)), QString());
    parent->setExpanded(false);
    EXPECT_EQ(parent->childCount(), 1);
    EXPECT_FALSE(tree.SelectPath(toQt((folder / "missing.CHT").string())));
}

TEST(CombinFileDialog, LoadsMergesAndSavesWithClicks) {
    const auto folder = testpile::FreshFolder("merge-dialog");
    for (const auto& [name, pairs] :
         {std::pair{"a.CHT", std::vector<std::pair<int, int>>{{0, 1}}},
          std::pair{"b.CHT", std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}}}) {
        auto pile = testpile::BuildPile(pileSpec(pairs));
        pile->header.m_strPileNo = "P3";
        testpile::WriteKeywordPile(*pile, folder / name);
    }
    auto otherSpec = pileSpec({{0, 2}});
    otherSpec.sampleInterval = 0.8f;
    auto other = testpile::BuildPile(otherSpec);
    testpile::WriteKeywordPile(*other, folder / "other.CHT");

    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    doc.SetPort(port);
    CDlgCombinFile dialog(doc, toQt((folder / "a.CHT").string()));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // A double click on the selected file in the tree loads it.
    QTreeWidgetItem* item = dialog.m_tree->currentItem();
    ASSERT_NE(item, nullptr);
    dialog.m_tree->scrollToItem(item);
    const QRect box = dialog.m_tree->visualItemRect(item);
    ASSERT_TRUE(dialog.m_tree->viewport()->rect().contains(box.center()))
        << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    // The view takes a double click only on the item the button went down on.
    QTest::mousePress(dialog.m_tree->viewport(), Qt::LeftButton, {}, box.center());
    QTest::mouseDClick(dialog.m_tree->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(dialog.m_srcNameEdits[0]->text(), QStringLiteral("1-2"));
    EXPECT_EQ(dialog.m_editPileNo->text(), QStringLiteral("P3"));
    EXPECT_EQ(dialog.m_comboTubeCount->currentText(), QStringLiteral("3"));
    EXPECT_TRUE(dialog.m_targetCombos[0]->isEnabled());
    EXPECT_FALSE(dialog.m_targetCombos[1]->isEnabled());
    EXPECT_EQ(dialog.m_pPreview->Title(), QStringLiteral("1-2"));

    QTest::mouseClick(dialog.m_btnMerge, Qt::LeftButton);
    EXPECT_EQ(dialog.m_mergedNameEdits[0]->text(), QStringLiteral("1-2"));
    EXPECT_FALSE(dialog.m_targetCombos[0]->isEnabled());

    EXPECT_FALSE(dialog.OnTreeDblClk(toQt((folder / "other.CHT").string())));
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kMergeOtherInterval)});
    EXPECT_EQ(dialog.m_mergedNameEdits[0]->text(), QStringLiteral("1-2"));

    ASSERT_TRUE(dialog.OnTreeDblClk(toQt((folder / "b.CHT").string())));
    EXPECT_EQ(dialog.m_targetCombos[0]->currentText(), QStringLiteral("1-3"));
    // Choosing row 0's target in row 1 goes back to row 1's own.
    dialog.m_targetCombos[1]->setCurrentIndex(0);
    EXPECT_EQ(dialog.m_targetCombos[1]->currentText(), QStringLiteral("2-3"));
    QTest::mouseClick(dialog.m_btnMerge, Qt::LeftButton);

    const std::string merged = (folder / "merged.CHZ").string();
    port.filePrompts.push_back(merged);
    QTest::mouseClick(dialog.m_btnSave, Qt::LeftButton);
    EXPECT_EQ(port.savePrompts.front().first, msg::kFilterMergedCrossHole);
    EXPECT_EQ(dialog.m_mergedNameEdits[0]->text(), QString());

    testpile::LoadedPile back;
    ASSERT_TRUE(CCrsHlFile::ReadBinaryDataFile(merged, back.header, back.pointers()));
    for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(back.sections[slot].m_bShown) << slot;
    EXPECT_EQ(back.header.m_strPileNo, "P3");
}

// 桩径(mm) and 偏移角 reach the merged file as typed, also when typed after
// the first merge; what the file cannot hold as typed is refused before the
// save prompt, the field focused to be typed again. 桩长(m) is shown only:
// the file's is its longest section's.
TEST(CombinFileDialog, TypedDiameterAndAngleReachTheMergedFileThePileLengthIsShownOnly) {
    const auto folder = testpile::FreshFolder("merge-typed");
    auto spec = pileSpec({{0, 1}});
    spec.pileLength = 25.0f;
    auto pile = testpile::BuildPile(spec);
    pile->header.m_fDiameter = 1300.0f;
    pile->header.m_nAzimuth = 10;
    testpile::WriteKeywordPile(*pile, folder / "a.CHT");

    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    doc.SetPort(port);
    CDlgCombinFile dialog(doc, QString());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(dialog.OnTreeDblClk(toQt((folder / "a.CHT").string())));
    EXPECT_EQ(dialog.m_editPileLength->text(), QStringLiteral("25.00"));
    EXPECT_EQ(dialog.m_editDiameter->text(), QStringLiteral("1300"));
    QTest::mouseClick(dialog.m_btnMerge, Qt::LeftButton);
    EXPECT_TRUE(dialog.m_editPileLength->isReadOnly());
    retypeMergeField(dialog.m_editPileLength, QStringLiteral("30"));
    EXPECT_EQ(dialog.m_editPileLength->text(), QStringLiteral("25.00"));

    const struct {
        QLineEdit* field;
        const char* typed;
        std::string_view message;
    } refused[] = {
        {dialog.m_editDiameter, "abc", msg::kEnterNumber},
        {dialog.m_editDiameter, "", msg::kEnterNumber},
        {dialog.m_editDiameter, "1.234,5", msg::kEnterNumber},
        {dialog.m_editDiameter, "1e39", msg::kTypedNumberOutOfRange},
        {dialog.m_editDiameter, "1500.5", msg::kEnterInteger},
        {dialog.m_editDiameter, "1e10", msg::kNumberOutOfRange},        // beyond the file's field
        {dialog.m_editDiameter, "15", msg::kEnterDiameterMillimetres},  // a file reads it as m
        {dialog.m_editDiameter, "-1500", msg::kEnterDiameterMillimetres},
        {dialog.m_editOffsetAngle, "12.5", msg::kEnterInteger},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        retypeMergeField(dialog.m_editDiameter, QStringLiteral("1500"));
        retypeMergeField(dialog.m_editOffsetAngle, QStringLiteral("45"));
        retypeMergeField(r.field, QString::fromUtf8(r.typed));
        port.messages.clear();
        QTest::mouseClick(dialog.m_btnSave, Qt::LeftButton);
        EXPECT_EQ(port.messages, std::vector<std::string>{std::string(r.message)});
        EXPECT_TRUE(port.savePrompts.empty());
        EXPECT_EQ(QApplication::focusWidget(), r.field);
        EXPECT_EQ(r.field->text(), QString::fromUtf8(r.typed));  // there to be typed again
        EXPECT_EQ(dialog.m_mergedNameEdits[0]->text(), QStringLiteral("1-2"));
    }

    commitFromInputMethod(dialog.m_editDiameter, QStringLiteral("\uFF11\uFF15\uFF10\uFF10"));
    retypeMergeField(dialog.m_editOffsetAngle, QStringLiteral("45"));
    const std::string merged = (folder / "merged.CHZ").string();
    port.filePrompts.push_back(merged);
    port.messages.clear();
    QTest::mouseClick(dialog.m_btnSave, Qt::LeftButton);
    EXPECT_TRUE(port.messages.empty());
    testpile::LoadedPile back;
    ASSERT_TRUE(CCrsHlFile::ReadBinaryDataFile(merged, back.header, back.pointers()));
    EXPECT_EQ(back.header.m_fPileLength, 25.0f);
    EXPECT_EQ(back.header.m_fDiameter, 1500.0f);
    EXPECT_EQ(back.header.m_nAzimuth, 45);

    // Loaded again, the fields show the file's values, saved as they are.
    ASSERT_TRUE(dialog.OnTreeDblClk(toQt((folder / "a.CHT").string())));
    QTest::mouseClick(dialog.m_btnMerge, Qt::LeftButton);
    port.filePrompts.push_back(merged);
    QTest::mouseClick(dialog.m_btnSave, Qt::LeftButton);
    ASSERT_TRUE(CCrsHlFile::ReadBinaryDataFile(merged, back.header, back.pointers()));
    EXPECT_EQ(back.header.m_fDiameter, 1300.0f);
    EXPECT_EQ(back.header.m_nAzimuth, 10);
}

// The README's picture: the dialog after loading the zoned three-tube pile
// (the same pile open in the main window gives the preview its axes). Run
// with VELTOR_SHOT_DIR=<folder> (scripts/screenshot-merge).
TEST(CombinFileDialog, Picture) {
    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    const testpile::PictureHome home;  // the tree opens in it, not in the machine's folders
    const auto folder = home.path() / "桩基数据";
    std::filesystem::create_directory(folder);
    auto pile = testpile::BuildPile(testpile::ZonedPileSpec(20.0f, 0.015f));
    pile->header.m_strPileNo = "ZH-17";
    pile->header.m_strSite = "滨江大桥";
    pile->header.m_strUnit = "检测中心";
    pile->header.m_strPerson = "王工";
    pile->header.m_strDate = "2017-10-10";
    pile->header.m_strInstrument = "TKZ-MW";
    const std::string path = (folder / "P3.CHT").string();
    testpile::WriteKeywordPile(*pile, path);
    std::filesystem::create_directory(folder / "older");
    testpile::WriteKeywordPile(*pile, folder / "P3-part.CHT");

    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    doc.SetPort(port);
    testpile::LoadIntoDocument(doc, *pile);
    CDlgCombinFile dialog(doc, toQt(path));
    dialog.resize(1180, 800);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(dialog.OnTreeDblClk(toQt(path)));
    dialog.m_srcNameEdits[0]->setFocus();
    QTest::qWait(50);
    ASSERT_TRUE(dialog.grab().save(QDir(shots).filePath(QStringLiteral("merge-dialog.png"))));
}
