#pragma once
// Temporary folders that take no file, each with the reason a message gives
// for it; those on the faulty disks are skipped where these cannot be had.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
