#pragma once
// Tests that construct documents read and write "veltor.ini" and "TempBMP"
// in the test program's private data folder; each test starts and ends
// without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/settings_file.h"
#include "platform/data_folder.h"

class SettingsSandbox : public testing::Test {
protected:
    void SetUp() override { removeAll(); }
    void TearDown() override { removeAll(); }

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

private:
    static void removeAll() {
        std::error_code ignored;
        std::filesystem::remove_all(settingsPath(), ignored);
        std::filesystem::remove_all(tempPictureFolder(), ignored);
    }
};
