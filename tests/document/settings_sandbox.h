#pragma once
// Tests that construct documents read and write "veltor.ini" and "TempBMP"
// in the data folder, which every test gets empty (tests/support/test_main.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/settings_file.h"
#include "platform/data_folder.h"

class SettingsSandbox : public testing::Test {
protected:
    static std::filesystem::path settingsPath() { return SettingsFilePath(); }
    static std::filesystem::path tempPictureFolder() {
        return platform::dataFolder() / kTempPictureFolder;
    }

    static void writeSettings(const std::string& bytes) {
        std::ofstream(settingsPath(), std::ios::binary) << bytes;
    }
    static std::string readSettings() {
        std::ifstream in(settingsPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};
