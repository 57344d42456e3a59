#pragma once
// The older RTX/RDA file pair: one transmitter tube and two receiver tubes
// measured at once. The *.RTX text holds the test's header (keyed lines)
// and a fixed-width ray table, one row per transmitter depth; every table
// line, CR LF included, is 538 characters, and a cell of row r begins
// 538 * (r + 1) characters after its column name. The *.RDA holds, for each
// row from its FIRSTDAT byte (1-based), 2n little-endian int16 values: the n
// samples of receiver 1, then those of receiver 2, each sample - 2048.
#include <array>
#include <string_view>

namespace rtx {

inline constexpr int kRowLength = 538;
// A samples-per-wave value some instruments write for 512.
inline constexpr int kOddSamplesPerWave = 5121;

// The keys of the header lines, in their order.
inline constexpr std::array<std::string_view, 38> kHeadLines = {
    "SITE PARA:TKZMW5 RTX   RAYNUM:",
    "  SITE   :", "  LINENO :", "  DATE   :", "  UNIT   :", "  PRESION:", "  WORKMOD:",
    "  SOURTX :", "  SOURTY :", "  SOURTZ :", "  SOURBX :", "  SOURBY :", "  SOURBZ :",
    "  SOURBN :", "  SOURMD :",
    " DEST1TX :", " DEST1TY :", " DEST1TZ :", " DEST1BX :", " DEST1BY :", " DEST1BZ :",
    " DEST1BN :", " DEST1MD :",
    " DEST2TX :", " DEST2TY :", " DEST2TZ :", " DEST2BX :", " DEST2BY :", " DEST2BZ :",
    " DEST2BN :", " DEST2MD :",
    " CQa     :", " CQb     :", " CQc     :",
    " TEMP    :TEMP", " TEMP    :TEMP", " TEMP    :TEMP",
    "TEST PARA:",
};

// Header lines the reader takes, by their index in kHeadLines.
enum HeadLine : int {
    kRayCount = 0, kSite = 1, kLineNo = 2, kDate = 3, kUnit = 4, kPerson = 5,
    kSourceBottom = 12, kSourceStep = 14, kDest1Bottom = 20, kDest2Bottom = 28, kTestPara = 37,
};

// A column of the ray table: its name as it stands in the name line (the
// spaces around it make it unique) and the characters of its cells.
struct Column {
    std::string_view name;
    int width;
};

inline constexpr Column kSpacing1{"L1(m)   ", 8};   // m, transmitter - receiver 1
inline constexpr Column kSpacing2{"L2(m)   ", 8};
inline constexpr Column kGain1{"AMP1    AMP2", 8};
inline constexpr Column kGain2{"AMP2    FILTL1", 8};
inline constexpr Column kLowPass1{"FILTL1  ", 5};  // Hz
inline constexpr Column kHighPass1{"FILTH1  ", 5};
inline constexpr Column kLowPass2{"FILTL2  ", 5};
inline constexpr Column kHighPass2{"FILTH2  ", 8};
inline constexpr Column kZeroTime1{"T01     T02", 8};  // us
inline constexpr Column kZeroTime2{"T02     dt(us)", 8};
inline constexpr Column kSampleInterval{"dt(us)  ", 8};  // us
inline constexpr Column kSamples{" DATLEN ", 8};
inline constexpr Column kDelay{"DELAYT  ", 8};  // us
inline constexpr Column kSourceDepth{"SOURL   ", 8};  // m
inline constexpr Column kDestDepth1{"DESTL1  ", 8};
inline constexpr Column kDestDepth2{"DESTL2  ", 8};
inline constexpr Column kArrival1{"TP1(us) ", 8};  // us
inline constexpr Column kPeak1{"TS1(us) AP1(mV)", 8};
inline constexpr Column kAmplitude1{"AP1(mV) ", 8};
inline constexpr Column kArrival2{"TP2(us) ", 8};
inline constexpr Column kPeak2{"TS2(us) AP2(mV)", 8};
inline constexpr Column kAmplitude2{"AP2(mV) ", 8};
inline constexpr Column kFirstByte{"FIRSTDAT   ", 11};  // 1-based offset in the RDA

// The header takes its sampling from the first characters of row 0's cells.
inline constexpr int kHeaderIntervalWidth = 3;
inline constexpr int kHeaderSamplesWidth = 4;

}  // namespace rtx
