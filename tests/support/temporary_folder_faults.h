#pragma once
// Temporary folders that take no file, each with the reason a message gives
// for it; those on the faulty disks are skipped where these cannot be had.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "support/faulty_disks.h"
#include "support/pile_files.h"

namespace testpile {

struct TemporaryFolderFault {
    const char* name;
    std::filesystem::path folder;
    const char* reason;
    bool onFaultyDisk;

    // The message `text` as it names this folder and its reason.
    std::string Said(std::string_view text) const {
        return std::string(text) + "\n临时文件夹“" + folder.string() + "”：" + reason + "。";
    }
};

// The four folders every temporary-folder road is tried with: missing, a
// plain file (made in `folder`), a read-only medium and a full disk.
inline std::array<TemporaryFolderFault, 4> UsualTemporaryFolderFaults(
    const std::filesystem::path& folder, const FaultyDisks& disks) {
    std::ofstream(folder / "a-file").close();
    return {{
        {"missing", folder / "missing", "该文件夹不存在", false},
        {"a file", folder / "a-file", "路径中有一级是文件，不是文件夹", false},
        {"read-only medium", disks.ReadOnly(), "所在的磁盘或分区为只读", true},
        {"full disk", disks.Full(), "磁盘空间不足", true},
    }};
}

// Runs `check` on each of `faults` under its name with TMPDIR pointed at its
// folder; one on `disks` is skipped, and said so, where they are not had.
inline void ForEachTemporaryFolderFault(
    std::span<const TemporaryFolderFault> faults, const FaultyDisks& disks,
    const std::function<void(const TemporaryFolderFault&)>& check) {
    for (const TemporaryFolderFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        if (fault.onFaultyDisk && !disks.Available()) {
            std::printf("skipped %s: %s\n", fault.name, disks.Trouble().c_str());
            continue;
        }
        const TemporaryFolderAt temp(fault.folder);
        check(fault);
    }
}

}  // namespace testpile
