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

std::optional<float> TypedNumber(std::string_view text) {
    const std::optional<double> number = platform::parseTypedNumber(text);
    if (!number || std::fabs(*number) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*number);
}

NumberRefusal RefusalOf(std::string_view text) {
    if (platform::utf8Length(text) >= kMaxNumberTextLength) return NumberRefusal::OutOfRange;
    if (!platform::parseTypedNumber(text)) return NumberRefusal::NotANumber;
    return TypedNumber(text) ? NumberRefusal::None : NumberRefusal::OutOfRange;
}

std::optional<float> NumberWhileTyped(std::string_view text, DocumentPort& port) {
    const std::optional<double> number = platform::parseTypedNumber(text);
    const std::optional<float> narrowed = TypedNumber(text);
    if (platform::utf8Length(text) >= kMaxNumberTextLength || (number && !narrowed)) {
        port.showCaptionedMessage(msg::kNumberOutOfRange, msg::kErrorCaption);
        return std::nullopt;
    }
    return narrowed;
}

bool ReadTypedNumber(float& value, std::string_view text, DocumentPort& port) {
    if (!platform::parseTypedNumber(text) && platform::utf8Length(text) < kMaxNumberTextLength) {
        port.showMessage(msg::kEnterNumber);
        return false;
    }
    const std::optional<float> number = NumberWhileTyped(text, port);  // the range message
    if (!number) return false;
    value = *number;
    return true;
}
