// The appending, time-stamped text log in the program's data folder.
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "model/helpers.h"
#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"

namespace {

constexpr std::uintmax_t kLargeLogBytes = 10485760;  // 10 MB

// "(2017-10-10__08-30-00__41-Tuesday):" in local time. The weekday is spelled
// in English whatever the user's locale, like the rest of the line.
std::string timeStamp() {
    static constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char numbers[64];
    std::strftime(numbers, sizeof numbers, "%Y-%m-%d__%H-%M-%S__%W", &local);
    return "(" + std::string(numbers) + "-" + kWeekdays[local.tm_wday % 7] + "):";
}

}  // namespace

void WriteTxtLog(std::string_view text, std::string_view fileName, double number,
                 bool deleteWhenLarge, bool enable) {
    if (!enable) return;
    const std::filesystem::path folder = platform::dataFolder();
    if (folder.empty()) throw FileError(msg::kLogCreateFailed);
    const std::filesystem::path path = folder / std::filesystem::path(std::string(fileName));

    std::error_code error;
    if (deleteWhenLarge && std::filesystem::file_size(path, error) > kLargeLogBytes && !error)
        std::filesystem::remove(path, error);

    std::string line = timeStamp() + std::string(text);
    if (number < 9999.9995) line += platform::formatC("%f", number);
    line += CRLF;

    // The stream leaves the system's reason for a failed open or write in errno.
    const auto failed = [&path] {
        const int reason = errno;
        throw FileError(platform::WriteFailureText(msg::kLogCreateFailed, path.string(), reason),
                        reason);
    };
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::app);
    if (!file) failed();
    file << WideToAnsi(line);
    file.flush();
    if (!file) failed();
}
