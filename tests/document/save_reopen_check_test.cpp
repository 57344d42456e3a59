// The copy a save of a pile opened with points passed over writes into the
// temporary folder and opens again before the target is touched: a
// temporary folder that takes no copy is named with its reason, never the
// target; a save killed while it checks leaves its folder only until the
// next start.
#include "document/save_reopen_check.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/temporary_folder.h"
#include "settings_sandbox.h"
#include "support/binary_fixture.h"
#include "support/child_run.h"
#include "support/faulty_disks.h"
#include "support/temporary_folder_faults.h"

namespace {

namespace fs = std::filesystem;

class SaveReopenCheck : public DocumentSandbox {
protected:
    SaveReopenCheck() : DocumentSandbox("save-reopen-check") {}

    // A binary pile two of whose records name no section: its saves are
    // checked by opening their copy first.
    void openPileWithPointsPassedOver() {
        binfix::BinaryFixture fixture = binfix::SamplePile({0, 2, 3}, 8, 512);
        fixture.header.m_nTubeCount = 3;
        for (size_t record : {9, 12}) fixture.points[record].slot = 40;
        fixture.writeTo(at("p.CHZ"));
        ASSERT_TRUE(m_doc->OnOpenDocument(at("p.CHZ")));
        m_port.messages.clear();
    }

    std::vector<std::string> checkFoldersIn(const fs::path& temp) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp))
            if (entry.path().filename().string().starts_with("veltor-save-check"))
                names.push_back(entry.path().filename().string());
        return names;
    }
};

}  // namespace

// The target's disk has room: what fails is the temporary folder, missing,
// a file, on a read-only medium or on a full disk, and the message says so
// of that folder with its own reason. The target is not written.
TEST_F(SaveReopenCheck, ATemporaryFolderThatTakesNoCopyIsNamedWithItsReason) {
    openPileWithPointsPassedOver();
    testpile::FaultyDisks disks;
    const auto cases = testpile::UsualTemporaryFolderFaults(m_folder, disks);
    testpile::ForEachTemporaryFolderFault(cases, disks, [&](const auto& fault) {
        m_port.messages.clear();
        EXPECT_FALSE(m_doc->OnSaveDocument(at("saved.CHT")));
        EXPECT_EQ(m_port.messages, std::vector<std::string>{fault.Said(msg::kSaveCheckFailed)});
        EXPECT_FALSE(fs::exists(at("saved.CHT")));
    });
    if (disks.Available()) {
        EXPECT_TRUE(checkFoldersIn(disks.Full()).empty());
    }
}

// A save killed while it checks its copy (its writer cut off midway) leaves
// the check's folder: a start while it runs keeps it, the next start after
// it was killed removes it.
TEST_F(SaveReopenCheck, ACheckKilledMidwayLeavesNothingAfterTheNextStart) {
    const testpile::PrivateTempFolder temp("save-check-temp");
    testpile::ChildRun save([this]() -> int {
        std::array<CSamList*, kSectionCount> none{};
        SavedFileReopenRefusal(
            at("p.CHT"), at("p.CHT"),
            [](const std::string& path) {
                std::ofstream(path) << "half written";
                testpile::HoldHere();
            },
            none, false);
        return 1;
    });
    ASSERT_TRUE(save.WaitUntilHeld());
    ASSERT_EQ(checkFoldersIn(temp.path()).size(), 1u);
    platform::removeTemporaryFoldersOfEndedRuns();
    EXPECT_EQ(checkFoldersIn(temp.path()).size(), 1u);

    save.Kill();
    platform::removeTemporaryFoldersOfEndedRuns();
    EXPECT_TRUE(fs::is_empty(temp.path()));
    EXPECT_FALSE(fs::exists(at("p.CHT")));
}
