// The menus of the window as the program builds it, by keyboard: in the menu
// bar and in every drop-down and submenu no two items share a letter (or a
// digit, the recent files'), and Alt with a menu's letter, then an item's,
// runs that item (or opens its submenu) at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/veltor_doc.h"
#include "shell/command_table.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/window_input.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"

namespace {

// The letter or digit an item's text marks with '&'; 0 when none.
int mnemonicOf(const QAction* action) {
    return QKeySequence::mnemonic(action->text())[0].key() & ~Qt::KeyboardModifierMask;
}

// "menu: letter shared by item, item" for each shared letter of `items`.
void collectSharedLetters(const QString& menu, const QList<QAction*>& items,
                          std::vector<std::string>& shared) {
    std::map<int, QStringList> byLetter;
    for (const QAction* item : items) {
        if (item->isSeparator() || !item->isVisible()) continue;
        if (const int letter = mnemonicOf(item)) byLetter[letter] << item->text();
    }
    for (const auto& [letter, texts] : byLetter)
        if (texts.size() > 1)
            shared.push_back((menu + QStringLiteral(": ") + QChar(letter) + QStringLiteral(" ") +
                              texts.join(QStringLiteral(", ")))
                                 .toStdString());
    for (const QAction* item : items)
        if (item->menu() && item->isVisible())
            collectSharedLetters(item->text(), item->menu()->actions(), shared);
}

class MenuKeysTest : public testing::Test {
protected:
    void SetUp() override {
        frame = BuildMainWindow(doc);
        frame->resize(1200, 800);
        frame->show();
        activate(*frame);
        // Two recent files in the file menu.
        const auto folder = testpile::FreshFolder("menu-keys");
        testpile::PileSpec spec;
        spec.pileLength = 2.0f;
        spec.samples = 128;
        for (const char* name : {"A.CHT", "B.CHT"}) {
            testpile::WriteKeywordPile(*testpile::BuildPile(spec), folder / name);
            ASSERT_TRUE(frame->OpenFile((folder / name).string()));
        }
        ASSERT_EQ(FindFileCommands(*frame)->RecentActions().size(), 2u);
    }

    CVeltorDoc doc;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(MenuKeysTest, NoTwoItemsOfAMenuShareALetter) {
    std::vector<std::string> shared;
    collectSharedLetters(QStringLiteral("menu bar"), frame->menuBar()->actions(), shared);
    EXPECT_EQ(shared, std::vector<std::string>{});
}

TEST_F(MenuKeysTest, AltWithTheMenusLetterThenTheItemsLetterRunsTheItem) {
    // Every command records that it ran instead of doing its work, and is
    // enabled (a greyed item's letter does nothing).
    std::vector<int> ran;
    for (const CommandSpec& command : allCommands()) {
        frame->SetCommandHandler(command.id, [&ran, id = command.id] { ran.push_back(id); });
        frame->SetUpdateHandler(command.id, [] { return true; });
    }
    std::map<const QAction*, int> ids;
    for (const CommandSpec& command : allCommands()) ids[frame->Action(command.id)] = command.id;

    int tried = 0;
    for (QAction* title : frame->menuBar()->actions()) {
        const int menuLetter = mnemonicOf(title);
        if (!menuLetter || !title->isVisible()) continue;
        // By place: opening a recent file builds the recent entries anew.
        for (qsizetype place = 0; place < title->menu()->actions().size(); ++place) {
            QAction* item = title->menu()->actions()[place];
            const int letter = mnemonicOf(item);
            if (!letter || !item->isVisible()) continue;
            SCOPED_TRACE(item->text().toStdString());
            ++tried;
            ran.clear();
            QSignalSpy triggered(item, &QAction::triggered);
            pressKey(*frame, static_cast<Qt::Key>(menuLetter), Qt::AltModifier);
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_EQ(popup, title->menu()) << "Alt and the menu's letter open it";
            QTest::keyClick(popup, static_cast<Qt::Key>(letter));
            if (item->menu()) {
                EXPECT_TRUE(item->menu()->isVisible()) << "the letter opens the submenu";
            } else {
                EXPECT_EQ(triggered.count(), 1);
                EXPECT_FALSE(popup->isVisible()) << "the menu closes as the item runs";
                // A command item ran its own command; a recent file opened.
                if (ids.count(item)) {
                    EXPECT_EQ(ran, std::vector<int>{ids[item]});
                }
            }
            while (QWidget* open = QApplication::activePopupWidget()) open->close();
        }
    }
    EXPECT_GE(tried, 20);
}

// Every key of the window's accelerators, pressed on it, runs the command
// whose menu item shows it, and every item shows the key that runs it
// (打印 showed Ctrl+T, the key of 声幅线跟声时线联动, and never printed).
TEST_F(MenuKeysTest, EveryItemShowsTheKeyThatRunsIt) {
    std::vector<int> ran;
    std::set<int> commands;
    for (const CommandSpec& command : allCommands()) {
        frame->SetCommandHandler(command.id, [&ran, id = command.id] { ran.push_back(id); });
        frame->SetUpdateHandler(command.id, [] { return true; });
        commands.insert(command.id);
    }
    // Keys typed into a field of the window are the field's own.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();

    std::map<int, QStringList> keysRunning;
    for (const Accelerator& accelerator : accelerators()) {
        if (!commands.count(accelerator.id)) continue;  // no menu item
        const QKeySequence keys(QString::fromUtf8(accelerator.keys));
        ran.clear();
        pressKey(*frame, keys[0].key(), keys[0].keyboardModifiers());
        for (int id : ran) keysRunning[id] << keys.toString();
    }

    std::map<int, QString> shown;
    for (const CommandSpec& command : allCommands()) {
        const QString text = frame->Action(command.id)->text();
        if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0)
            shown[command.id] = text.mid(tab + 1);
    }
    for (const CommandSpec& command : allCommands()) {
        SCOPED_TRACE(command.text);
        if (shown.count(command.id)) {
            EXPECT_TRUE(keysRunning[command.id].contains(shown[command.id]))
                << shown[command.id].toStdString() << " runs "
                << keysRunning[command.id].join(QStringLiteral(", ")).toStdString();
        } else {
            EXPECT_EQ(keysRunning.count(command.id), 0u) << "runs by a key it does not show";
        }
    }
    EXPECT_FALSE(shown.count(cmd::kFilePrint));
    EXPECT_EQ(shown[cmd::kAmpFollowsTime], QStringLiteral("Ctrl+T"));
    EXPECT_GE(shown.size(), 14u);
}
