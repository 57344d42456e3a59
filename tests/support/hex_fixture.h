#pragma once
// Hand-written byte fixtures: hex byte pairs separated by blanks; '#' starts
// a comment that runs to the line end (each fixture opens with a line saying
// what it breaks).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

inline std::string bytesFromHex(std::string_view text) {
    std::string bytes;
    bool inComment = false;
    int pending = -1;
    for (char c : text) {
        if (c == '\n') inComment = false;
        if (c == '#') inComment = true;
        if (inComment || std::isspace(static_cast<unsigned char>(c))) continue;
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        EXPECT_TRUE(digit >= 0 && digit < 16) << "not a hex digit: " << c;
        if (pending < 0) {
            pending = digit;
        } else {
            bytes.push_back(static_cast<char>(pending * 16 + digit));
            pending = -1;
        }
    }
    EXPECT_EQ(pending, -1) << "odd number of hex digits";
    return bytes;
}

// Reads tests/data/<relativePath> and decodes it.
inline std::string hexFixture(const std::string& relativePath) {
    std::ifstream in(std::string(VELTOR_TEST_DATA) + "/" + relativePath);
    EXPECT_TRUE(in.good()) << "missing fixture " << relativePath;
    std::ostringstream text;
    text << in.rdbuf();
    return bytesFromHex(text.str());
}
