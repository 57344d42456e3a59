#pragma once
// The settings file "veltor.ini" in the data folder: a binary archive (not a
// text file, despite its name) of the document's display settings, the last
// pile header, the print settings, the report person names and the output
// form's recent entries, behind a version tag. CVeltorDoc::LoadSettings and
// CVeltorDoc::SaveSettings (defined beside these) use it.
#include <filesystem>
#include <string>
#include <string_view>

class CVeltorDoc;

inline constexpr std::string_view kSettingsFileName = "veltor.ini";
// Where a settings file that could not be read is kept, beside the new one.
inline constexpr std::string_view kDamagedSettingsFileName = "veltor.ini.damaged";
inline constexpr std::string_view kSettingsVersion = "Veltor_1.0.0.0003";

// Folder of the data folder where report and picture code stages pictures.
inline constexpr std::string_view kTempPictureFolder = "TempBMP";

// Where the file lives; empty when the data folder cannot be made.
std::filesystem::path SettingsFilePath();

// The whole file as SaveSettings writes it from `doc`'s members.
std::string StoreSettings(const CVeltorDoc& doc);

enum class SettingsLoad {
    Empty,    // nothing to read: members unchanged
    Foreign,  // another tag (or no readable tag): members unchanged
    Loaded,   // every item read
    Damaged,  // the items ran short or were corrupt: the defaults path ran
};

// Reads the file's bytes into `doc`'s persisted members. After a damaged
// item the members read before it keep their new values, and the header,
// depth scale, filter and velocity-range members get their defaults. Every
// state a load leaves stores and loads back to the same bytes.
SettingsLoad LoadSettingsFrom(CVeltorDoc& doc, std::string_view bytes);

// The message about the settings file that the main document could not read
// at its last load, handed out once (the window shows it); empty when it read
// or there was none.
std::string TakeSettingsTrouble();
