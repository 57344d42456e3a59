/*
 * Exchanges numbers with the Python script through two temporary files that the shell redirects to
 * its input and output. A non-zero exit status fails the calling test through EXPECT_EQ and yields
 * an empty vector.
 */
#pragma once
// Runs tests/tools/signal_reference.py (numpy and scipy) with numbers on its
// standard input and returns the numbers it prints.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

// Shortest text that reads back as the same double.
inline std::string numberText(double v) {
    // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308,
    // so the conversion cannot run out of room.
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

inline std::vector<double> runSignalReference(const std::string& arguments,
                                              const std::vector<double>& input) {
    namespace fs = std::filesystem;
    static int serial = 0;
    const fs::path folder = fs::temp_directory_path();
    // The process id separates test programs running side by side, and the serial number separates
    // the calls within one.
    const std::string stem = "signal_reference_" + std::to_string(::getpid()) + "_" +
                             std::to_string(serial++);
    const fs::path in = folder / (stem + ".in");
    const fs::path out = folder / (stem + ".out");
    {
        // The block ends the stream's life, so all numbers are written out before the script
        // starts.
        std::ofstream file(in);
        for (double v : input)
            file << numberText(v) << '\n';
    }
    const std::string command = std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS +
                                "/signal_reference.py " + arguments + " < " + in.string() +
                                " > " + out.string();
    const int status = std::system(command.c_str());
    std::vector<double> result;
    if (status == 0) {
        std::ifstream file(out);
        std::string word;
        while (file >> word) {
            double v = 0;
            std::from_chars(word.data(), word.data() + word.size(), v);
            result.push_back(v);
        }
    }
    fs::remove(in);
    fs::remove(out);
    EXPECT_EQ(status, 0) << command;
    return result;
}
