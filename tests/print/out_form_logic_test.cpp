// The output form's decisions without widgets: the standard list both ways,
// recent lists, header dates and the display choices of CT piles.
#include "print/out_form_logic.h"

#include <gtest/gtest.h>

#include <vector>

TEST(OutFormLogic, StandardListMapsBothWays) {
    const int standards[10] = {6, 1, 2, 9, 3, 4, 5, 7, 8, 10};
    for (int item = 0; item < 10; ++item) {
        EXPECT_EQ(outform::StandardOfItem(item), standards[item]);
        EXPECT_EQ(outform::ItemOfStandard(standards[item]), item);
    }
    EXPECT_EQ(outform::StandardOfItem(-1), 0);
    EXPECT_EQ(outform::StandardOfItem(10), 0);
    EXPECT_EQ(outform::ItemOfStandard(0), -1);
    EXPECT_EQ(outform::ItemOfStandard(11), -1);
}

TEST(OutFormLogic, RecentListKeepsTenTextsNewestFirstWithoutCopies) {
    std::array<std::string, 10> list;
    outform::PushRecent(list, "工程A");
    outform::PushRecent(list, "工程A");
    EXPECT_EQ(list[0], "工程A");
    EXPECT_EQ(std::count(list.begin(), list.end(), "工程A"), 1);
    for (int n = 1; n <= 10; ++n) outform::PushRecent(list, "P" + std::to_string(n));
    EXPECT_EQ(list[0], "P10");
    EXPECT_EQ(list[9], "P1");
    EXPECT_EQ(std::count(list.begin(), list.end(), "工程A"), 0);  // the oldest is gone
    // A text further down moves to the top; the others keep their order.
    outform::PushRecent(list, "P5");
    const std::array<std::string, 10> expected = {"P5", "P10", "P9", "P8", "P7",
                                                  "P6", "P4",  "P3", "P2", "P1"};
    EXPECT_EQ(list, expected);
    outform::PushRecent(list, "P1");  // the last entry itself
    EXPECT_EQ(list[0], "P1");
    EXPECT_EQ(list[9], "P2");
}

TEST(OutFormLogic, HeaderDatesParsedAndWrittenShort) {
    const struct {
        const char* text;
        bool parsed;
        const char* written;
    } cases[] = {
        {"2009-01-01 10:00", true, "2009-1-1"},
        {"2009年3月5日", true, "2009-3-5"},
        {"2009年3月5", true, "2009-3-5"},
        {"2017.10.10", true, "2017-10-10"},
        {"昨天", false, ""},        // no form: the text stays (not today)
        {"2009-13-45", false, ""},  // no such date: the text stays (not "-1--1--1")
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<CalendarDate> date = outform::ParseHeaderDate(c.text);
        ASSERT_EQ(date.has_value(), c.parsed);
        if (date) {
            EXPECT_EQ(outform::FormatDateText(*date), c.written);
        }
    }
    EXPECT_EQ(outform::FormatDateText(CalendarDate{}), "-1--1--1");
}

TEST(OutFormLogic, DisplayChoicesListTheirSections) {
    const auto list = [](int mode, int choice) {
        const std::span<const int> sections = outform::DisplaySections(mode, choice);
        return std::vector<int>(sections.begin(), sections.end());
    };
    EXPECT_EQ(list(0, 0), (std::vector<int>{0, 2, 4, 7, 9, 13}));
    EXPECT_EQ(list(0, 2), (std::vector<int>{2, 3, 11}));
    EXPECT_EQ(list(0, 8), (std::vector<int>{6, 11, 12, 15, 16, 17}));
    const std::vector<int> oblique = {1, 3, 5, 8, 10, 14, 6, 11, 12, 15, 16, 17};
    EXPECT_EQ(list(1, 3), oblique);
    EXPECT_EQ(list(2, -1), oblique);
    EXPECT_TRUE(list(0, 9).empty());
    EXPECT_TRUE(list(3, 0).empty());
}

// What a number field refuses: no number, a number too long or too large,
// and a fraction where whole millimetres go; each refusal names the field.
TEST(OutFormLogic, NumberFieldsRefuseAndNameTheField) {
    using outform::FieldRefusal;
    struct Case {
        std::string text;
        bool whole;
        FieldRefusal why;
    };
    const Case cases[] = {
        {"15.5", false, FieldRefusal::None},
        {"48,5", false, FieldRefusal::None},
        {"1200", true, FieldRefusal::None},
        {"1e3", true, FieldRefusal::None},
        {"1200.0", true, FieldRefusal::None},
        {"12.5", true, FieldRefusal::NotWhole},
        {"-0.5", true, FieldRefusal::NotWhole},
        // Diameters the data files would read back as metres; 0 is "not known".
        {"13", true, FieldRefusal::UnderMetreRange},
        {"19", true, FieldRefusal::UnderMetreRange},
        {"-1800", true, FieldRefusal::UnderMetreRange},
        {"20", true, FieldRefusal::None},
        {"0", true, FieldRefusal::None},
        {"13", false, FieldRefusal::None},
        {"abc", true, FieldRefusal::NotANumber},
        {"", false, FieldRefusal::NotANumber},
        {"1,2,3", false, FieldRefusal::NotANumber},
        {"1e40", false, FieldRefusal::OutOfRange},
        // Numbers beyond a double, or too small for a float: out of range.
        {"1e999", false, FieldRefusal::OutOfRange},
        {"1e999", true, FieldRefusal::OutOfRange},
        {"1e-400", false, FieldRefusal::OutOfRange},
        {std::string(130, '1'), true, FieldRefusal::OutOfRange},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outform::RefusalOfField(c.text, c.whole), c.why) << c.text << " " << c.whole;

    EXPECT_EQ(outform::RefusalMessage("设计桩径", FieldRefusal::NotWhole),
              "设计桩径：请输入一个整数。");
    EXPECT_EQ(outform::RefusalMessage("桩长", FieldRefusal::NotANumber), "桩长：请输入一个数字。");
    EXPECT_EQ(outform::RefusalMessage("设计桩径", FieldRefusal::UnderMetreRange),
              "设计桩径：桩径以毫米为单位，请输入不小于20的整数（未知时输入0）。");
    EXPECT_EQ(outform::RefusalMessage("检测长度", FieldRefusal::OutOfRange),
              "检测长度：您所输入的数据严重超出范围（可输入0，或绝对值在1.18e-38至3.40e38之间的数）！"
              "程序将记录上次有效的数据");
    const std::string ask = "\n是否放弃这次输入、恢复原值并继续？\n选“否”返回该栏修改。";
    EXPECT_EQ(outform::DropTextQuestion("设计桩径", "abc", FieldRefusal::NotANumber),
              "“设计桩径”中的“abc”不是数字。" + ask);
    EXPECT_EQ(outform::DropTextQuestion("设计桩径", "12.5", FieldRefusal::NotWhole),
              "“设计桩径”中的“12.5”不是整数。" + ask);
    EXPECT_EQ(outform::DropTextQuestion("设计桩径", "13", FieldRefusal::UnderMetreRange),
              "“设计桩径”中的“13”不足20毫米，不是桩径。" + ask);
    // A long text is cut after 20 characters, whole characters only.
    EXPECT_EQ(outform::DropTextQuestion("桩长", std::string(10, '1') + "一二三四五六七八九十十一",
                                        FieldRefusal::NotANumber),
              "“桩长”中的“1111111111一二三四五六七八九十…”不是数字。" + ask);
}
