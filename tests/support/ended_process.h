#pragma once
// The id of a process that has ended: a child that exits at once, waited
// for. Names made with it stand for what a killed run left behind.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testpile {

inline std::string EndedProcessId() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    if (child > 0) waitpid(child, nullptr, 0);
    return std::to_string(child);
}

}  // namespace testpile
