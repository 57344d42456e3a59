#include "document/number_input.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "document/document_port.h"
#include "model/helpers.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace {

// Edit fields longer than this are not numbers anyone typed on purpose.
constexpr std::size_t kMaxNumberTextLength = 120;

}  // namespace

int StrToFloatChecked(float& value, std::string_view text, DocumentPort& port) {
    if (platform::utf8Length(text) >= kMaxNumberTextLength) {
        port.showCaptionedMessage(msg::kNumberOutOfRange, msg::kErrorCaption);
        return -1;
    }
    const double number = platform::leadingDouble(WideToAnsi(platform::withDecimalPoint(text)));
    // A double beyond the float range must not be narrowed directly.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (number > kFloatMax)
        value = std::numeric_limits<float>::infinity();
    else if (number < -kFloatMax)
        value = -std::numeric_limits<float>::infinity();
    else
        value = static_cast<float>(number);
    return 1;
}

namespace {

struct TypedFloat {
    platform::TypedReading reading;
    float value = 0.0f;
};

// The number of `text` as a float: out of range beyond the float range, and
// below its smallest normal magnitude, where single precision keeps fewer
// digits or reads 0 ("1e-40", "1e-50"); the range message names these ends.
TypedFloat ReadTypedFloat(std::string_view text) {
    const platform::TypedNumberReading number = platform::readTypedNumber(text);
    if (number.reading != platform::TypedReading::Number) return {number.reading};
    const double magnitude = std::fabs(number.value);
    if (magnitude > std::numeric_limits<float>::max() ||
        (magnitude != 0.0 && magnitude < std::numeric_limits<float>::min()))
        return {platform::TypedReading::OutOfRange};
    return {platform::TypedReading::Number, static_cast<float>(number.value)};
}

// As ReadTypedFloat, with a text too long to be a number out of range too.
TypedFloat ReadTypedField(std::string_view text) {
    if (platform::utf8Length(text) >= kMaxNumberTextLength)
        return {platform::TypedReading::OutOfRange};
    return ReadTypedFloat(text);
}

}  // namespace

std::optional<float> TypedNumber(std::string_view text) {
    const TypedFloat number = ReadTypedFloat(text);
    if (number.reading != platform::TypedReading::Number) return std::nullopt;
    return number.value;
}

NumberRefusal RefusalOf(std::string_view text) {
    // "1e999" and "1e-400" are numbers, out of range: never "no number".
    switch (ReadTypedField(text).reading) {
        case platform::TypedReading::Number: return NumberRefusal::None;
        case platform::TypedReading::NoNumber: return NumberRefusal::NotANumber;
        case platform::TypedReading::OutOfRange: break;
    }
    return NumberRefusal::OutOfRange;
}

std::optional<float> NumberWhileTyped(std::string_view text, DocumentPort& port) {
    const TypedFloat number = ReadTypedField(text);
    if (number.reading == platform::TypedReading::OutOfRange)
        port.showMessage(msg::kTypedNumberOutOfRange);
    if (number.reading != platform::TypedReading::Number) return std::nullopt;
    return number.value;
}

bool ReadTypedNumber(float& value, std::string_view text, DocumentPort& port) {
    const TypedFloat number = ReadTypedField(text);
    if (number.reading == platform::TypedReading::NoNumber) port.showMessage(msg::kEnterNumber);
    if (number.reading == platform::TypedReading::OutOfRange)
        port.showMessage(msg::kTypedNumberOutOfRange);
    if (number.reading != platform::TypedReading::Number) return false;
    value = number.value;
    return true;
}
