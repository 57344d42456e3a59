#pragma once
// Small hand-made sections for the standards' tests: points with or without
// a wave, velocity and amplitude curves given value by value, and the
// analysed range. Also runs a Python tool of tests/tools on a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/sam_list.h"

namespace standards_test {

// A section of hasWave.size() points, deepest first, those with a wave
// picked (a velocity of their own: the statistics take only such points);
// curves as given (padded with 0 to the point count), analysed range
// first..last (last -1: up to the last point), shown, holding data.
inline std::unique_ptr<CSamList> MakeSection(const std::vector<bool>& hasWave,
                                             std::vector<float> speeds,
                                             std::vector<float> amps = {}, int first = 0,
                                             int last = -1) {
    static const uint16_t kSamples[4] = {2048, 2100, 1990, 2048};
    auto section = std::make_unique<CSamList>();
    section->m_fSampleInterval = 0.4f;
    const int n = static_cast<int>(hasWave.size());
    for (int i = 0; i < n; ++i) {
        const float depth = 0.1f * static_cast<float>(n - i);
        auto node = hasWave[i] ? std::make_unique<CSamNode>(kSamples, 4, depth, depth, 0.5f, 1.0f,
                                                            0.0f, 1, 1, 1, 1, 0.0f)
                               : std::make_unique<CSamNode>();
        node->m_fSourDepth = depth;
        section->AppendNode(std::move(node));
    }
    speeds.resize(static_cast<std::size_t>(n), 0.0f);
    amps.resize(static_cast<std::size_t>(n), 0.0f);
    section->m_pSpeedCurve = std::move(speeds);
    section->m_pAmpCurve = std::move(amps);
    section->m_nFirstPoint = n == 0 ? -1 : first;
    section->m_nLastPoint = n == 0 ? -1 : (last < 0 ? n - 1 : last);
    section->m_bShown = section->m_bHasData = true;
    return section;
}

// Every point with a wave.
inline std::unique_ptr<CSamList> MakeSection(int points, std::vector<float> speeds,
                                             std::vector<float> amps = {}, int first = 0,
                                             int last = -1) {
    return MakeSection(std::vector<bool>(static_cast<std::size_t>(points), true), std::move(speeds),
                       std::move(amps), first, last);
}

// The pointer array of 18 sections the velocity operations take.
struct Pile {
    std::array<std::unique_ptr<CSamList>, kSectionCount> owned;
    std::array<const CSamList*, kSectionCount> pointers{};
    void Set(int index, std::unique_ptr<CSamList> section) {
        pointers[index] = section.get();
        owned[index] = std::move(section);
    }
    const CSamList& operator[](int index) const { return *owned[index]; }
};

// Velocities of a section's analysed range (what callers hand the slots).
inline const float* RangeSpeeds(const CSamList& s) {
    return s.m_pSpeedCurve.data() + s.m_nFirstPoint;
}
inline const float* RangeAmps(const CSamList& s) { return s.m_pAmpCurve.data() + s.m_nFirstPoint; }
inline int RangeCount(const CSamList& s) { return s.m_nLastPoint - s.m_nFirstPoint + 1; }

// A fresh file path in the temporary folder.
inline std::filesystem::path TempPath(const std::string& stem) {
    static int serial = 0;
    return std::filesystem::temp_directory_path() /
           (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
}

// Runs `/usr/bin/python3 tests/tools/<script> <arguments>`; the exit status.
inline int RunTool(const std::string& script, const std::string& arguments) {
    const std::string command =
        std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS + "/" + script + " " + arguments;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace standards_test
