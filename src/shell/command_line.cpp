/*
 * Sorts each argument into switch or file name and gathers the outcome in one StartCommand.
 */
#include "shell/command_line.h"

#include "platform/text_codec.h"

namespace {

// The switch's name without its leading '-', '--' or '/', lower-cased.
std::string switchName(const std::string& arg) {
    // At most two leading marks are dropped, so "--register" and "/register" both give "register".
    size_t start = 0;
    while (start < arg.size() && start < 2 && (arg[start] == '-' || arg[start] == '/')) ++start;
    return platform::asciiLower(arg.substr(start));
}

bool isSwitch(const std::string& arg) {
    // Absolute paths start with '/' too: "/Automation" is a switch, "/tmp/a" a file.
    return !arg.empty() &&
           (arg[0] == '-' || (arg[0] == '/' && arg.find('/', 1) == std::string::npos &&
                              arg.find('.') == std::string::npos));
}

}  // namespace

StartCommand parseCommandLine(const std::vector<std::string>& args) {
    StartCommand command;
    for (const std::string& arg : args) {
        if (!isSwitch(arg)) {
            // The first file name wins, while among several known switches the last one decides.
            if (command.file.empty()) command.file = arg;
            continue;
        }
        const std::string name = switchName(arg);
        if (name == "register" || name == "regserver") {
            command.action = StartAction::Register;
        } else if (name == "unregister" || name == "unregserver") {
            command.action = StartAction::Unregister;
        } else if (name == "embedding" || name == "automation") {
            command.action = StartAction::Automation;
        }
    }
    return command;
}
