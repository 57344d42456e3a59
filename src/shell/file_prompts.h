#pragma once
// The program's file prompts. Filters are kept in the "name|patterns|name|patterns||"
// form of the message table and turned into the dialog's own form here.
#include <string>
#include <string_view>
#include <vector>

#include "document/save_names.h"  // the proposed name and its extension

// "name|patterns|...||" as the dialog's filter entries "name (p1 p2)": the
// shown name keeps its text, its parenthesised pattern list takes the
// patterns of the second field separated by blanks, as the dialog expects.
std::vector<std::string> dialogFilters(std::string_view mfcFilter);
