/*
 * Builds the pieces of an RTX/RDA pair in memory and returns them as strings for a test to put
 * together. One column layout drives both the heading line and the row lines of the ray table, so
 * the two cannot drift apart. A row maps a column's bare name to its cell text; RowAt gives a
 * filled one that a test can alter before handing it to Table. Nothing is kept between calls.
 */
#include "support/rtx_fixture.h"

#include <cstdint>
#include <utility>

namespace rtxfix {

namespace {

// The ray table's columns in the order the instrument writes them, with the
// characters each takes in a line (names that run into the next column, as
// "AMP1    AMP2", are found that way by the reader).
const std::vector<std::pair<std::string, int>> kLayout = {
    {"NO      ", 8}, {"SOURL   ", 8}, {"DESTL1  ", 8}, {"DESTL2  ", 8},     {"L1(m)   ", 8},
    {"L2(m)   ", 8}, {"AMP1    ", 8}, {"AMP2    ", 8}, {"FILTL1  ", 8},     {"FILTH1  ", 8},
    {"FILTL2  ", 8}, {"FILTH2  ", 8}, {"T01     ", 8}, {"T02     ", 8},     {"dt(us)  ", 8},
    {" DATLEN ", 8}, {"DELAYT  ", 8}, {"TP1(us) ", 8}, {"TS1(us) ", 8},     {"AP1(mV) ", 8},
    {"TP2(us) ", 8}, {"TS2(us) ", 8}, {"AP2(mV) ", 8}, {"FIRSTDAT   ", 11},
};

// The resize pads a short line and would cut a long one: 23 columns of 8 and one of 11 take 195
// characters, blanks run on to 536, and CR LF makes 538.
std::string Line538(std::string text) {
    text.resize(536, ' ');
    return text + "\r\n";
}

}  // namespace

std::string Table(const std::vector<Row>& rows) {
    std::string names;
    // A width must not be less than its name's length, since the subtraction is unsigned and would
    // wrap.
    for (const auto& [name, width] : kLayout) names += name + std::string(width - name.size(), ' ');
    std::string text = Line538(names);
    for (const Row& row : rows) {
        std::string line;
        for (const auto& [name, width] : kLayout) {
            // Leading blanks are dropped before the cut at the next blank, so " DATLEN " is looked
            // up as "DATLEN".
            std::string key = name.substr(name.find_first_not_of(' '));
            key = key.substr(0, key.find(' '));
            // A column absent from the row becomes blanks, as NO does with RowAt, and the resize
            // cuts a cell that is too long, so later columns keep their offsets.
            std::string cell = row.count(key) ? row.at(key) : "";
            cell.resize(static_cast<size_t>(width), ' ');
            line += cell;
        }
        text += Line538(line);
    }
    return text;
}

std::string Head() {
    return "SITE PARA:TKZMW5 RTX   RAYNUM:2\r\n"
           "  SITE   :Bridge Site\r\n"
           "  LINENO :P7\r\n"
           "  DATE   :2003-05-06\r\n"
           "  UNIT   :Lab\r\n"
           "  PRESION:Wang\r\n"
           "  WORKMOD:1\r\n"
           "  SOURBZ :12.5\r\n"
           "  SOURMD :-0.2\r\n"
           " DEST1BZ :12.4\r\n"
           " DEST2BZ :12.3\r\n"
           "TEST PARA:TKZ MW5 V1\r\n";
}

Row RowAt(const std::string& depth, const std::string& firstByte) {
    return {{"SOURL", depth},    {"DESTL1", depth},   {"DESTL2", depth},      {"L1(m)", "0.80"},
            {"L2(m)", "1.10"},   {"AMP1", "2"},       {"AMP2", "3"},          {"FILTL1", "60000"},
            {"FILTH1", "20000"}, {"FILTL2", "50000"}, {"FILTH2", "10000"},    {"T01", "1.5"},
            {"T02", "2.5"},      {"dt(us)", "0.4"},   {"DATLEN", "4"},        {"DELAYT", "10"},
            {"TP1(us)", "50"},   {"TS1(us)", "60"},   {"AP1(mV)", "98.5"},    {"TP2(us)", "70"},
            {"TS2(us)", "80"},   {"AP2(mV)", "88.5"}, {"FIRSTDAT", firstByte}};
}

std::string Waves(std::initializer_list<int> samples) {
    std::string bytes;
    for (int s : samples) {
        // The conversion wraps modulo 65536: 2049 gives the bytes 01 00, and 2047 gives -1, stored
        // as FF FF.
        const auto v = static_cast<uint16_t>(s - 2048);
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    return bytes;
}

}  // namespace rtxfix
