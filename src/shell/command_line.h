#pragma once
// The program's command line: a file to open, or one of the switches that
// end the program without a window (shell registration, automation start).
#include <string>
#include <vector>

enum class StartAction {
    Window,      // the main window, opening `file` when one is given
    Register,    // --register: write the desktop entry and MIME types, exit
    Unregister,  // --unregister (also /unregserver, /unregister): remove them, exit
    Automation,  // -Embedding, /Automation, --automation: accepted, exit (no server here)
};

struct StartCommand {
    StartAction action = StartAction::Window;
    std::string file;  // first argument that is no switch
};

// `args` are the arguments after the program name (Qt's own already taken).
// Switches are recognised without regard to case; unknown switches are
// ignored.
StartCommand parseCommandLine(const std::vector<std::string>& args);
