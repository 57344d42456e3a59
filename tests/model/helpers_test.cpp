/*
 * Checks the text, number, date, ordering and log helpers against literal expected values, mostly
 * through small case tables whose SCOPED_TRACE names the failing input. The log tests write real
 * files into the platform data folder, each test under its own file name, and read the bytes back,
 * because the log is stored in GBK with CRLF line ends. The last test runs under a fixture that
 * switches the process-wide C locale and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "document/number_input.h"
#include "model/helpers.h"
#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/text_codec.h"
#include "support/recording_port.h"

TEST(Helpers, StrToIntReadsLikeAtoiAndSaturates) {
    struct Case {
        const char* text;
        int value;
    };
    for (const Case c : {Case{"42", 42}, Case{" -17abc", -17}, Case{"x5", 0}, Case{"3.9", 3},
                         Case{"99999999999999999999", 2147483647}}) {
        SCOPED_TRACE(c.text);
        // Starting at -1 makes the "x5" case prove that 0 is really written for text without
        // leading digits. The return value is 1 for that text too, so it does not tell a caller
        // that nothing was read.
        int value = -1;
        EXPECT_EQ(StrToInt(c.text, value), 1);
        EXPECT_EQ(value, c.value);
    }
}

TEST(Helpers, RoundToInt) {
    struct Case {
        float x;
        int rounded;
    };
    // The expected values follow from adding 0.5 and cutting toward zero, which is not symmetric:
    // 2.5 becomes 3.0 and gives 3, but -2.7 becomes -2.2 and gives -2, not -3. A value beyond the
    // int range stops at 2147483647.
    for (const Case c : {Case{2.5f, 3}, Case{-2.5f, -2}, Case{-2.7f, -2}, Case{0.49999f, 0},
                         Case{0.5f, 1}, Case{-0.5f, 0}, Case{7.0f, 7}, Case{1e20f, 2147483647}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RoundToInt(c.x), c.rounded);
    }
}

TEST(Helpers, IntToRoman) {
    struct Case {
        int n;
        bool ok;
        const char* roman;
    };
    for (const Case c : {Case{0, true, ""}, Case{1, true, "I"}, Case{4, true, "IV"},
                         Case{944, true, "CMXLIV"}, Case{1000, true, "M"},
                         Case{1994, false, "keep"}, Case{-1, false, "keep"}}) {
        SCOPED_TRACE(c.n);
        // A refused number returns false and leaves the output as it was, hence the "keep"
        // expected for 1994 and -1. Zero is accepted and clears the text. 944 splits into 900 + 40
        // + 4, so CM, XL, IV.
        std::string out = "keep";
        EXPECT_EQ(IntToRoman(c.n, out), c.ok);
        EXPECT_EQ(out, c.roman);
    }
}

TEST(Helpers, WideToAnsiGivesGbk) {
    // The expected literal is in two pieces because a hex escape takes in every hex digit that
    // follows it: "\xAEA1" would be read as one oversized character.
    EXPECT_EQ(WideToAnsi("桩A1"), std::string("\xD7\xAE" "A1"));
    EXPECT_EQ(WideToAnsi("plain"), "plain");
}

TEST(Helpers, GlobalTexts) {
    EXPECT_EQ(g_strAppTitle, "TKZ声波透射分析软件    2.1.171010");
    // The current-file name starts as this text; opening a file replaces it,
    // so the global itself is not checked here (tests share one process).
    EXPECT_EQ(msg::kUntitled, "\\无标题");
    EXPECT_EQ(CRLF, "\r\n");
}

// Page heads drop a time part but keep a date of any form whole.
TEST(Helpers, DateWithoutTimeKeepsTheWholeDate) {
    // Leading blanks are skipped, then the date runs up to the next space, tab or full-width space
    // (U+3000, the UTF-8 bytes E3 80 80). Text of blanks alone gives an empty date.
    const std::pair<const char*, const char*> cases[] = {
        {"2009-01-01 10:00", "2009-01-01"},
        {"2024年09月11日", "2024年09月11日"},
        {"2024年09月11日 14时", "2024年09月11日"},
        {"  2024.09.11\t8:00", "2024.09.11"},
        {"2024-9-1\xE3\x80\x80上午", "2024-9-1"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [text, date] : cases) EXPECT_EQ(DateWithoutTime(text), date) << text;
}

TEST(Helpers, ParseDateStringForms) {
    const CalendarDate today{2026, 3, 4, true};
    const CalendarDate october{2017, 10, 10, true};
    struct Case {
        const char* text;
        CalendarDate expected;
    };
    // Two outcomes differ here. Text that fits no form returns the fallback date unchanged, while
    // text that fits a form but names an impossible day keeps its numbers with valid set to false.
    // The closing 日 may be absent.
    const Case cases[] = {
        {"2017-10-10", october},
        {"2017.10.10", october},
        {"2017年10月10日", october},
        {"2017年10月10", october},
        {"2017-10", today},         // one dash sets nothing
        {"2017年", today},
        {"", today},
        {"nothing", today},
        {"2017-02-30", {2017, 2, 30, false}},  // no such day
        {"2017-13-01", {2017, 13, 1, false}},
        {"2016-02-29", {2016, 2, 29, true}},
        // Each form reads its numbers from the whole text; the last one wins:
        // the dot form takes the year from "2001-01-01 2017".
        {"2001-01-01 2017.10.10", {2001, 10, 10, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDateString(c.text, today), c.expected);
    }
    EXPECT_TRUE(TodayDate().valid);
    // Without a second argument the fallback is the current date.
    EXPECT_EQ(ParseDateString("2017-10"), TodayDate());
}

TEST(Helpers, NaturalAndPlainOrder) {
    std::vector<std::string> natural = {"a10", "a2", "a1"};
    SortStringsNatural(natural);
    EXPECT_EQ(natural, (std::vector<std::string>{"a1", "a2", "a10"}));
    std::vector<std::string> plain = {"a10", "a2", "a1"};
    SortStrings(plain);
    EXPECT_EQ(plain, (std::vector<std::string>{"a1", "a10", "a2"}));

    std::vector<std::string> piles = {"pile10", "pile7", "pile2", "pile007", "桩3", "pile"};
    SortStringsNatural(piles);
    // Equal numbers are ordered by their zeros: pile007 and pile7 both count as 7, and the one
    // with leading zeros comes first. A name that is a prefix of another goes ahead of it, and the
    // Chinese name follows the ASCII ones.
    EXPECT_EQ(piles,
              (std::vector<std::string>{"pile", "pile2", "pile007", "pile7", "pile10", "桩3"}));

    // Digit runs far beyond any integer type still compare by value.
    std::vector<std::string> huge = {"x123456789012345678901234567890", "x99999999999999999999"};
    SortStringsNatural(huge);
    // Twenty digits are less than thirty, although a character comparison would put the '1' before
    // the '9'.
    EXPECT_EQ(huge.front(), "x99999999999999999999");
}

TEST(Helpers, CompareNaturalIsDescending) {
    struct Case {
        const char* a;
        const char* b;
        bool before;
    };
    // True means that a goes ahead of b in descending order, the reverse of SortStringsNatural,
    // down to the tie where a7 now precedes a007. Equal texts give false, which std::sort requires
    // of a comparison.
    for (const Case c : {Case{"ab", "abc", false}, Case{"abc", "ab", true}, Case{"a10", "a2", true},
                         Case{"a2", "a10", false}, Case{"a7", "a007", true},
                         Case{"a007", "a7", false}, Case{"b", "a", true}, Case{"a", "a", false}}) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(CompareNatural(c.a, c.b), c.before);
    }
}

namespace {

std::filesystem::path logPath(const char* name) { return platform::dataFolder() / name; }

std::string readAll(const std::filesystem::path& path) {
    // Binary mode keeps the "\r\n" pairs as they are on disk. A file that cannot be opened reads
    // as an empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

TEST(Helpers, WriteTxtLogAppendsTimeStampedGbkLines) {
    const auto path = logPath("helpers_test.as");
    // The log is appended to, so lines left by an earlier run would break the whole-text match
    // below.
    std::filesystem::remove(path);
    // The value 10000.0 means that no number is written: this line ends right after its text,
    // while 1.5 in the next call is printed as 1.500000.
    WriteTxtLog("剖面", "helpers_test.as", 10000.0, false, true);
    WriteTxtLog("x=", "helpers_test.as", 1.5, false, true);
    const std::string text = platform::gbkToUtf8(readAll(path));
    const std::regex line(
        R"(\(\d{4}-\d{2}-\d{2}__\d{2}-\d{2}-\d{2}__\d{2}-[A-Z][a-z]+day\):剖面\r\n)"
        R"(\(\d{4}-\d{2}-\d{2}__\d{2}-\d{2}-\d{2}__\d{2}-[A-Z][a-z]+day\):x=1\.500000\r\n)");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST(Helpers, WriteTxtLogDisabledTouchesNothing) {
    const auto path = logPath("disabled.as");
    // The last argument switches logging on. With false, no file is created, even though the
    // fourth argument asks for the size check.
    WriteTxtLog("text", "disabled.as", 1.0, true, false);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Helpers, WriteTxtLogDeletesALargeFileOnlyWhenAsked) {
    const auto path = logPath("large.as");
    {
        // One byte more than 10 MiB (10 * 1048576 = 10485760). The inner block closes the stream,
        // so the bytes are on disk before the log is opened.
        std::ofstream file(path, std::ios::binary);
        file << std::string(10485761, 'x');
    }
    WriteTxtLog("kept", "large.as", 10000.0, false, true);
    EXPECT_GT(std::filesystem::file_size(path), 10485761u);
    WriteTxtLog("fresh", "large.as", 10000.0, true, true);
    EXPECT_LT(std::filesystem::file_size(path), 100u);
}

TEST(Helpers, WriteTxtLogThrowsWhenTheFileCannotBeOpened) {
    // A folder in the way of the log file.
    std::filesystem::create_directories(logPath("blocked.as"));
    try {
        WriteTxtLog("text", "blocked.as", 1.0, false, true);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.text(), "创建TXT日志文件失败!\n文件“" + logPath("blocked.as").string() +
                                    "”：同名的文件夹占据了它的位置。");
    }
}

// Under a German C locale (decimal comma), switched here when that locale
// exists; scripts/test runs every test under LC_ALL=de_DE.UTF-8 as well.
class LocaleNumbers : public testing::Test {
protected:
    void SetUp() override {
        // With a null locale, setlocale just reports the current one. Its result may be
        // overwritten by the next call, so it is copied into a string first. If the German locale
        // is missing, the switch fails and the test runs under the current locale.
        m_saved = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_F(LocaleNumbers, ParsingAndLoggingIgnoreTheDecimalComma) {
    RecordingPort port;
    float value = 0.0f;
    EXPECT_EQ(StrToFloatChecked(value, "12.5", port), 1);
    EXPECT_FLOAT_EQ(value, 12.5f);
    EXPECT_EQ(StrToFloatChecked(value, "12,5", port), 1);  // typed from a desktop's habit
    EXPECT_FLOAT_EQ(value, 12.5f);

    const auto path = logPath("locale.as");
    std::filesystem::remove(path);
    WriteTxtLog("v=", "locale.as", 2.25, false, true);
    const std::string text = readAll(path);
    // The raw bytes can be searched without decoding because GBK keeps ASCII unchanged.
    EXPECT_NE(text.find("v=2.250000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("day):"), std::string::npos) << text;  // English weekday
}
