#pragma once
// The names the save prompts propose and complete, one rule for every road
// to a save prompt.
#include <string>
#include <string_view>

// The name a save prompt proposes: the incoming path cut before the last
// '.' of its file name; a file name without any '.' is offered empty.
std::string proposedSaveName(std::string_view path);

// The chosen path with ".<extension>" added when its file name has none.
std::string withDefaultExtension(std::string_view path, std::string_view extension);
