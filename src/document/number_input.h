#pragma once
// Numbers typed into edit fields: read without the user's locale, and texts
// too long to be a number refused with a message through the port.
#include <optional>
#include <string_view>

class DocumentPort;

// Reads a number from an edit text (leading blanks, sign, digits, point,
// exponent; stops at the first other character; no number gives 0) into
// `value` and returns 1; a decimal comma in a text without a point is read
// as the point ("48,50" is 48.5). A text of 120 characters or more is
// refused: the port shows the range message, `value` keeps its previous
// content and the result is -1. Never depends on the user's locale.
int StrToFloatChecked(float& value, std::string_view text, DocumentPort& port);

// A number typed into an edit field, as the user means it
// (platform::readTypedNumber); none for a text that is no number, lies
// beyond the float range or below the smallest magnitude a float holds with
// all its digits ("1e-40").
std::optional<float> TypedNumber(std::string_view text);
// Why a typed text gives no number, said nowhere: None when it gives one
// (TypedNumber), NotANumber for a text that is no number ("请输入一个数字。"),
// OutOfRange for one too long or out of that range (the range message).
enum class NumberRefusal { None, NotANumber, OutOfRange };
NumberRefusal RefusalOf(std::string_view text);
// A field read at every key: its number when it holds one. A text too long
// or out of range shows the range message (kTypedNumberOutOfRange, naming
// the range, under the program's title); one that is no
// number (yet: "", "-", "1,2,3") says nothing. None for both: the caller's
// value stays, and its OK or command refuses the text (ReadTypedNumber).
std::optional<float> NumberWhileTyped(std::string_view text, DocumentPort& port);
// The same into `value`, with a message for every refusal: "请输入一个数字。"
// for a text that is no number, the range message for one too long or out
// of range; `value` keeps its content and the result is false.
bool ReadTypedNumber(float& value, std::string_view text, DocumentPort& port);
