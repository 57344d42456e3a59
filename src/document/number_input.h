#pragma once
// Numbers typed into edit fields: read without the user's locale, and texts
// too long to be a number refused with a message through the port.
#include <string_view>

class DocumentPort;

// Reads a number from an edit text (leading blanks, sign, digits, point,
// exponent; stops at the first other character; no number gives 0) into
// `value` and returns 1; a decimal comma in a text without a point is read
// as the point ("48,50" is 48.5). A text of 120 characters or more is
// refused: the port shows the range message, `value` keeps its previous
// content and the result is -1. Never depends on the user's locale.
int StrToFloatChecked(float& value, std::string_view text, DocumentPort& port);
