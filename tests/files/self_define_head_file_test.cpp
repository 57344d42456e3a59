// "seldefhead.dat": the writer against a reference made by Python's GBK codec,
// round trips, and damaged files (cut, overfull, garbage) read without harm.
#include "files/self_define_head_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/text_codec.h"
#include "support/failing_writes.h"
#include "support/pile_files.h"

namespace {

// Each of the four rows holds three cell flags and then how many of them are set, so 1, 1, 1 is
// followed by 3.
constexpr HeadLayout kFirstRowOnly = {{{1, 1, 1, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};

// The two heads that tests/tools/heads_golden.py writes.
std::vector<SelfDefineHead> goldenHeads() {
    // Name, captions, values and layout, in that order. The captions are as many as the ticked
    // cells over all rows: the second head has two in row 0 and one in row 2 for its three
    // captions. A change here needs the same change in the script, or the byte comparison fails.
    return {
        {"常用表头",
         {"工程名称", "桩号", "检测日期"},
         {"某大桥工程", "12#", "2017-10-10 09:30"},
         kFirstRowOnly},
        {"Mode B",
         {"桩径", "检测标准", "自定义项"},
         {"800mm", "CECS 21:2000", ""},
         {{{1, 0, 1, 2}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 0}}}},
    };
}

// Runs the command through the shell and collects its standard output until the pipe ends. If no
// pipe opens, the result is empty with no failure recorded here, so callers have to check what
// they get.
std::string runTool(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // Closing the pipe waits for the command and yields its status; anything but 0 fails the test
    // with the command as the message.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

}  // namespace

TEST(SelfDefineHeadFile, NoHeadsIsTheTwoFrameLines) {
    EXPECT_EQ(StoreSelfDefineHeads({}), "-Start;\r\n-End;\r\n");
    EXPECT_TRUE(ReadSelfDefineHeads("-Start;\r\n-End;\r\n").empty());
}

TEST(SelfDefineHeadFile, BytesEqualTheIndependentReference) {
    const auto folder = testpile::FreshFolder("heads-golden");
    const auto golden = folder / "golden.dat";
    // The script writes the file itself, so its printed output is not used.
    runTool(std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS + "/heads_golden.py " +
            golden.string());
    const std::string reference = testpile::ReadWholeFile(golden);
    // An empty reference means that the script made nothing, and the comparisons below would only
    // hide that.
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(StoreSelfDefineHeads(goldenHeads()), reference);
    EXPECT_EQ(ReadSelfDefineHeads(reference), goldenHeads());
}

TEST(SelfDefineHeadFile, SavedFileIsGbkWithCrLfAndReadsBack) {
    const auto path = testpile::FreshFolder("heads-save") / "seldefhead.dat";
    SaveSelfDefineHeadFile(path, goldenHeads());
    const std::string bytes = testpile::ReadWholeFile(path);
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);  // every line ends with CR LF
    // The decoding is done by a separate program: iconv exits with an error on bytes that are not
    // valid GBK, which runTool reports.
    const std::string text = runTool("iconv -f GBK -t UTF-8 " + path.string());
    for (const char* caption : {"工程名称", "桩号", "检测日期", "检测标准", "自定义项"})
        EXPECT_NE(text.find(std::string("$") + caption + ":"), std::string::npos) << caption;
    // A head's name is a "$" item without a colon, while a caption item has one between caption
    // and value.
    EXPECT_NE(text.find("$常用表头;\r\n"), std::string::npos);
    EXPECT_EQ(LoadSelfDefineHeadFile(path), goldenHeads());
}

TEST(SelfDefineHeadFile, ThreeHeadsRoundTripInOrder) {
    std::vector<SelfDefineHead> heads = goldenHeads();
    // An empty name, an empty first row before a filled one, and rows left out of the initializer,
    // which become zeros, must all survive the trip.
    heads.push_back(
        {"", {"桩型", "完整性类别"}, {"钻孔灌注", "Ⅱ"}, {{{0, 0, 0, 0}, {1, 1, 0, 2}}}});
    EXPECT_EQ(ReadSelfDefineHeads(StoreSelfDefineHeads(heads)), heads);
}

// A value keeps every ':' after the first; a caption cannot hold one.
TEST(SelfDefineHeadFile, ColonSplitsAtTheFirstOne) {
    const SelfDefineHead head{"h", {"时间", "a:b"}, {"09:30:15", "c"}, {{{1, 1, 0, 2}}}};
    const auto read = ReadSelfDefineHeads(StoreSelfDefineHeads({&head, 1}));
    // The second pair is stored as "a:b:c" and splits into "a" and "b:c"; the first keeps
    // "09:30:15" whole because its caption has no colon.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].m_values[0], "09:30:15");
    EXPECT_EQ(read[0].m_captions[1], "a");
    EXPECT_EQ(read[0].m_values[1], "b:c");
}

// Cut anywhere, the file gives the heads finished before the cut, whole.
TEST(SelfDefineHeadFile, CutFileLosesOnlyItsLastHead) {
    const std::string bytes = StoreSelfDefineHeads(goldenHeads());
    // The closing mark is 18 characters without its ';', so a head is complete from a cut at its
    // mark's position + 18 on, which the test below writes as > position + 17.
    const size_t secondEnd = bytes.rfind("-EndSelfDefineHead;");
    const size_t firstEnd = bytes.find("-EndSelfDefineHead;");
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        const auto heads = ReadSelfDefineHeads(std::string_view(bytes).substr(0, cut));
        // The closing item counts once its text is whole, even without its ';'.
        const size_t expected = cut > secondEnd + 17 ? 2 : cut > firstEnd + 17 ? 1 : 0;
        // Stops at the first wrong count, before the heads are indexed.
        ASSERT_EQ(heads.size(), expected) << "cut at " << cut;
        for (size_t i = 0; i < heads.size(); ++i) EXPECT_EQ(heads[i], goldenHeads()[i]);
    }
    // Without "-End;" the file is read to its end.
    EXPECT_EQ(ReadSelfDefineHeads(bytes.substr(0, bytes.rfind("-End;"))).size(), 2u);
}

// Heads that the pages could not draw are dropped; their neighbours stay.
TEST(SelfDefineHeadFile, DamagedHeadsAreDroppedAlone) {
    // The smallest head that is accepted: one caption, and sixteen layout entries whose first row
    // is 1, 0, 0 with its count 1, followed by twelve zeros.
    const std::string goodBody = [] {
        std::string body = "-StartSelfDefineHead;$ok;$c1:1;#1;#0;#0;#1;";
        for (int i = 0; i < 12; ++i) body += "#0;";
        return body + "-EndSelfDefineHead;";
    }();
    struct Case {
        const char* what;
        std::string head;
    };
    const auto layout = [](std::initializer_list<int> entries) {
        std::string items;
        for (int entry : entries) items += "#" + std::to_string(entry) + ";";
        return items;
    };
    // Each case breaks a rule of the layout: exactly sixteen entries, flags of 0 or 1, a fourth
    // entry equal to the flags set in its row, at least as many captions as ticked cells, and
    // numbers that fit. The huge number stands with fifteen others, so the count is right there
    // and only its size is wrong.
    const Case cases[] = {
        {"fifteen layout entries", "-StartSelfDefineHead;$a;$c1:1;" +
                                       layout({1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                                       "-EndSelfDefineHead;"},
        {"seventeen layout entries",
         "-StartSelfDefineHead;$a;$c1:1;" +
             layout({1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}) + "-EndSelfDefineHead;"},
        {"a flag of 2", "-StartSelfDefineHead;$a;$c1:1;$c2:2;" +
                            layout({2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                            "-EndSelfDefineHead;"},
        {"a row count unlike its flags",
         "-StartSelfDefineHead;$a;$c1:1;" +
             layout({1, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + "-EndSelfDefineHead;"},
        {"fewer captions than ticked cells",
         "-StartSelfDefineHead;$a;$c1:1;" +
             layout({1, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + "-EndSelfDefineHead;"},
        {"a huge layout number", "-StartSelfDefineHead;$a;$c1:1;#99999999999999999999;" +
                                     layout({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                                     "-EndSelfDefineHead;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The damaged head stands between two good ones, so the reader has to drop it and start
        // afresh at the next start mark.
        const auto heads = ReadSelfDefineHeads("-Start;" + goodBody + c.head + goodBody + "-End;");
        ASSERT_EQ(heads.size(), 2u);
        EXPECT_EQ(heads[0], heads[1]);
        EXPECT_EQ(heads[0].m_strName, "ok");
        EXPECT_EQ(heads[0].m_layout[0], (std::array<int, 4>{1, 0, 0, 1}));
    }
}

// Odd items that the writer never makes are read without harm.
TEST(SelfDefineHeadFile, OddItemsAndGarbage) {
    std::string body = "-StartSelfDefineHead;$n;$" + platform::utf8ToGbk("没有冒号") + ";";
    // Entries 0 and 3 are the first flag and its row's count, which makes the layout valid for the
    // single caption.
    for (int i = 0; i < 16; ++i) body += i == 0 || i == 3 ? "#1;" : "#0;";
    body += "-EndSelfDefineHead;";
    // Garbage precedes the head, and the text ends on 0x81, a GBK lead byte with no second byte
    // after it.
    auto heads = ReadSelfDefineHeads("\xff\xfe garbage;;;\r\n" + body + "\x81");
    ASSERT_EQ(heads.size(), 1u);
    // An item without a colon becomes a caption with an empty value, so both lists keep the same
    // length.
    EXPECT_EQ(heads[0].m_captions, std::vector<std::string>{"没有冒号"});
    EXPECT_EQ(heads[0].m_values, std::vector<std::string>{""});

    // Items before a head's start belong to no head.
    heads = ReadSelfDefineHeads("$stray;#5;$x:y;" + body);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].m_strName, "n");

    // Anything after "-End;" is ignored; a lone mark at the very end is harmless.
    EXPECT_EQ(ReadSelfDefineHeads(body + "-End;" + body).size(), 1u);
    for (const char* tail : {"$", "#", "-", "-End"})
        EXPECT_EQ(ReadSelfDefineHeads(body + tail).size(), 1u);

    // Every byte value, and no item end at all.
    std::string noise(4096, '\0');
    // 131 is odd, so each run of 256 steps passes through all byte values once; the 4096 bytes
    // hold sixteen such runs.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 131 + 7) % 256);
    // The results are not looked at: the test is that both calls return, the second on one
    // unfinished item of 100001 characters.
    ReadSelfDefineHeads(noise);
    ReadSelfDefineHeads("$" + std::string(100000, 'x'));
}

TEST(SelfDefineHeadFile, MissingOrOversizedFileGivesNoHeads) {
    const auto folder = testpile::FreshFolder("heads-missing");
    EXPECT_TRUE(LoadSelfDefineHeadFile(folder / "none.dat").empty());
    EXPECT_TRUE(LoadSelfDefineHeadFile(folder).empty());  // a folder, not a file
    const auto big = folder / "big.dat";
    {
        std::ofstream out(big, std::ios::binary);
        // Good heads come first, so an empty result can only mean that the file was refused as a
        // whole. Seeking to 16 MiB + 1 and writing one byte makes it 16 MiB + 2 bytes long.
        out << StoreSelfDefineHeads(goldenHeads());
        out.seekp((16 << 20) + 1);
        out.put('\n');
    }
    EXPECT_TRUE(LoadSelfDefineHeadFile(big).empty());
}

// A failed write leaves the old file whole and is reported.
TEST(SelfDefineHeadFile, FailedWriteKeepsTheOldFile) {
    const auto path = testpile::FreshFolder("heads-fail") / "seldefhead.dat";
    SaveSelfDefineHeadFile(path, goldenHeads());
    const std::string before = testpile::ReadWholeFile(path);
    // Two hundred heads are far more than the limit of the old size + 10 bytes lets through, so
    // the write breaks off partway.
    std::vector<SelfDefineHead> many(200, goldenHeads()[0]);
    try {
        // The limit belongs to the try block and is gone before the old file is read again.
        testpile::FileSizeLimit limit(before.size() + 10);
        SaveSelfDefineHeadFile(path, many);
        ADD_FAILURE() << "the write did not fail";
    } catch (const FileError& error) {
        EXPECT_EQ(error.text(),
                  testpile::SaidFailure(msg::kSaveHeadsFailed, path, "文件超过了系统允许的大小"));
    }
    EXPECT_EQ(testpile::ReadWholeFile(path), before);
    // An empty path has to be reported as an error too, not passed over in silence.
    EXPECT_THROW(SaveSelfDefineHeadFile({}, many), FileError);
}
