#pragma once
// The program's file prompts: the name a save prompt proposes and the
// extension it adds. Filters are kept in the "name|patterns|name|patterns||"
// form of the message table and turned into the dialog's own form here.
#include <string>
#include <string_view>
#include <vector>

// The name a save prompt proposes: the incoming path cut before the last
// '.' of its file name; a file name without any '.' is offered empty.
std::string proposedSaveName(std::string_view path);

// The chosen path with ".<extension>" added when its file name has none.
std::string withDefaultExtension(std::string_view path, std::string_view extension);

// "name|patterns|...||" as the dialog's filter entries "name (p1 p2)": the
// shown name keeps its text, its parenthesised pattern list takes the
// patterns of the second field separated by blanks, as the dialog expects.
std::vector<std::string> dialogFilters(std::string_view mfcFilter);
