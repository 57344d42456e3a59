#pragma once
// Where the pile stands against its file (CVeltorDoc::IsModified): a change
// no undo step holds, and the undo history's position the file matches.
// Work that puts the pile back as it found it (a dialog cancelled, a copy
// saved aside) takes it first and sets it again afterwards.
#include <cstdint>

struct FileStanding {
    bool changedOutsideHistory = false;
    std::uint64_t savedPosition = 0;
};
