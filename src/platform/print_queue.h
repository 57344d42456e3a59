#pragma once
// What the print system (CUPS) says of a printer's queue: whether it is
// there, takes jobs and prints them, and the newest job this user gave it.
// Printing itself goes through Qt, which says nothing of what became of a
// job; comparing the newest job before and after a print tells whether the
// system took it.
#include <optional>
#include <string>

namespace platform {

struct PrintQueueStatus {
    bool exists = false;
    bool accepting = false;  // takes new jobs ("cupsreject" turns this off)
    bool stopped = false;    // holds its jobs ("cupsdisable")
    int newestJob = 0;       // the highest id of this user's jobs on it, finished ones too; 0: none
};

// The status of queue `name` ("queue" or "queue/instance"); none when the
// print system cannot be asked (not running, or it refuses to answer).
std::optional<PrintQueueStatus> printQueueStatus(const std::string& name);

}  // namespace platform
