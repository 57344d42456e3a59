#pragma once
// Tests that construct documents read and write "veltor.ini" and "TempBMP"
// in the data folder, which every test gets empty (tests/support/test_main.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/settings_file.h"
#include "document/veltor_doc.h"
#include "model/helpers.h"
#include "platform/data_folder.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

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

// A private document on a recording port, and a fresh folder for its files.
// Opening and saving name the current file program-wide; later tests expect
// the name they started with, so it is given back.
class DocumentSandbox : public SettingsSandbox {
protected:
    explicit DocumentSandbox(std::string folderName) : m_folderName(std::move(folderName)) {}
    void SetUp() override {
        SettingsSandbox::SetUp();
        m_folder = testpile::FreshFolder(m_folderName);
        m_untitled = g_strUntitled;
        m_doc = newDocument();
    }
    void TearDown() override {
        g_strUntitled = m_untitled;
        SettingsSandbox::TearDown();
    }
    std::unique_ptr<CVeltorDoc> newDocument() {
        auto doc = std::make_unique<CVeltorDoc>(DocumentRole::Private);
        doc->SetPort(m_port);
        return doc;
    }
    std::string at(const std::string& name) const { return (m_folder / name).string(); }

    RecordingPort m_port;
    std::unique_ptr<CVeltorDoc> m_doc;  // after the port it reports to
    std::filesystem::path m_folder;

private:
    std::string m_folderName;
    std::string m_untitled;
};
