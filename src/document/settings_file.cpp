#include "document/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "platform/archive.h"
#include "platform/atomic_write.h"
#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/write_failure.h"

namespace {

// Items 2 to 36 of the file, one list for both directions so that saving
// and loading cannot disagree on the order.
template <class Doc, class Archive>
void settingsItems(Doc& d, Archive& ar) {
    d.m_header.Serialize(ar);
    ar.io(d.m_nCurvePos, d.m_nHighlightSpan, d.m_nCurveSign, d.m_bShowCurWave, d.m_bShowTimeLine,
          d.m_bShowAmpLine, d.m_bShowWaveform, d.m_nSpectrumRefine);
    ar.io(d.m_fWaveZoom);
    ar.io(d.m_nValueZoom, d.m_nSpanZoom);
    ar.io(d.m_nSectionSpanZoom);
    // The current section's magnification follows the per-section list.
    if constexpr (!Archive::kStoring) d.m_nSpanZoom = d.m_nSectionSpanZoom[0];
    ar.io(d.m_nPosThreshold, d.m_nTrainMode, d.m_nTrainScroll);
    ar.io(d.m_bShowSpeed, d.m_bShowAmp, d.m_bShowPsd, d.m_bShowFreq);
    ar.io(d.m_fDepthScale);
    ar.io(d.m_nPrintMode, d.m_nPileShape, d.m_nCurPoint);
    ar.io(d.m_clrTimeCurve, d.m_clrAmpCurve, d.m_clrFreqCurve, d.m_clrSpeedCurve);
    d.m_printSetup.Serialize(ar);
    ar.io(d.m_bHeadLocked);
    ar.io(d.m_strPerson1, d.m_strPerson2, d.m_strPerson3, d.m_strPerson4, d.m_strPerson5);
    for (auto& list : d.m_recentTexts) ar.io(list);
    ar.io(d.m_nGreyLow[0], d.m_nGreyHigh[0]);
    ar.io(d.m_strSetting1);
}

// What a damaged file leaves behind, beside the items read before the damage.
void setDamagedFileDefaults(CVeltorDoc& doc) {
    // As after a whole read: a magnification read without its per-section
    // list would be stored and then replaced by entry 0 at the next load.
    doc.m_nSpanZoom = doc.m_nSectionSpanZoom[0];
    doc.m_header.SetDefaults();
    doc.m_fDepthScale = 10.0f;
    doc.m_fHighPass = 5.0f;
    doc.m_fLowPass = 10.0f;
    doc.m_bHighPass = true;
    doc.m_bLowPass = true;
    doc.m_fSpeedUpper = 9.999f;
    doc.m_fSpeedLower = 0.0f;
    doc.m_bUseSpeedUpper = true;
    doc.m_bUseSpeedLower = true;
}

// A standard index from the file that names no standard selects 3, as the
// files and the standard codes already read it.
void normaliseStandard(PileHeaderRecord& header) {
    if (header.m_nStandard < 1 || header.m_nStandard > 10) header.m_nStandard = 3;
}

// The whole file, or nothing when it is missing, not a plain file or
// unreadable.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (file.bad()) return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Written by the main document's load and taken by the window, both on the
// interface thread.
std::string& settingsTrouble() {
    static std::string trouble;
    return trouble;
}

void ensureTempPictureFolder(const std::filesystem::path& dataFolder) {
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder / kTempPictureFolder, ignored);
}

// Where an unreadable settings file is kept: "veltor.ini.damaged", or when
// copies of earlier starts lie there "veltor.ini.damaged-2", "-3", …, so that
// none of them is replaced; empty when the folder cannot be looked at.
std::filesystem::path freeDamagedPath(const std::filesystem::path& folder) {
    for (int n = 1; n < 100000; ++n) {
        const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
        std::filesystem::path candidate = folder / (std::string(kDamagedSettingsFileName) + suffix);
        std::error_code error;
        const auto type = std::filesystem::symlink_status(candidate, error).type();
        if (type == std::filesystem::file_type::not_found) return candidate;
        if (type == std::filesystem::file_type::none) break;  // cannot tell
    }
    return {};
}

// Why the data folder `folder` cannot be made or used, as the path shows it:
// a file in its place, a file or a folder without write access where it
// would be made.
std::string dataFolderFailureReason(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(fs::symlink_status(folder, error)))
        return std::string(msg::kSettingsFolderIsFile);
    fs::path existing = folder.parent_path();
    while (existing.has_relative_path() && !fs::exists(fs::symlink_status(existing, error)))
        existing = existing.parent_path();
    if (existing.empty()) return std::string(msg::kSettingsFolderNotMade);
    if (!fs::is_directory(existing, error))
        return FormatMessage(msg::kSettingsFolderUnderFile, {existing.string()});
    if (::access(existing.c_str(), W_OK | X_OK) != 0)
        return FormatMessage(msg::kSettingsFolderUnderReadOnly, {existing.string()});
    return std::string(msg::kSettingsFolderNotMade);
}

}  // namespace

std::string TakeSettingsTrouble() { return std::exchange(settingsTrouble(), {}); }

std::filesystem::path SettingsFilePath() {
    const std::filesystem::path folder = platform::dataFolder();
    if (folder.empty()) return {};
    return folder / kSettingsFileName;
}

std::string StoreSettings(const CVeltorDoc& doc) {
    platform::ArchiveWriter writer;
    writer.io(std::string(kSettingsVersion));
    settingsItems(doc, writer);
    return writer.bytes();
}

SettingsLoad LoadSettingsFrom(CVeltorDoc& doc, std::string_view bytes) {
    if (bytes.empty()) return SettingsLoad::Empty;
    platform::ArchiveReader reader(bytes);
    std::string tag;
    try {
        reader.io(tag);
    } catch (const platform::ArchiveError&) {
        return SettingsLoad::Foreign;
    }
    if (tag != kSettingsVersion) return SettingsLoad::Foreign;
    try {
        settingsItems(doc, reader);
    } catch (const platform::ArchiveError&) {
        setDamagedFileDefaults(doc);
        normaliseStandard(doc.m_header);
        return SettingsLoad::Damaged;
    } catch (const std::bad_alloc&) {
        setDamagedFileDefaults(doc);
        normaliseStandard(doc.m_header);
        return SettingsLoad::Damaged;
    }
    normaliseStandard(doc.m_header);
    return SettingsLoad::Loaded;
}

void CVeltorDoc::LoadSettings() {
    const std::filesystem::path folder = platform::dataFolder();
    if (folder.empty()) return;
    ensureTempPictureFolder(folder);

    const std::filesystem::path path = folder / kSettingsFileName;
    std::error_code error;
    const bool present = std::filesystem::exists(std::filesystem::symlink_status(path, error));
    const auto bytes = readWholeFile(path);
    const SettingsLoad load = bytes ? LoadSettingsFrom(*this, *bytes) : SettingsLoad::Empty;
    const bool damaged = load == SettingsLoad::Foreign || load == SettingsLoad::Damaged;
    // Only the main document speaks for the file; the private documents of
    // the popups read what the main one left.
    if (!(damaged || (present && !bytes)) || !IsMainDocument()) return;
    settingsTrouble() = std::string(msg::kSettingsUnreadableBefore) + path.string() +
                        std::string(msg::kSettingsUnreadableAfter);
    // A file that was read is moved aside, so that the next save does not
    // destroy what the user had; anything else (a folder, a file without
    // read permission) is left where it is.
    if (!damaged) return;
    const std::filesystem::path kept = freeDamagedPath(folder);
    if (kept.empty()) return;
    std::filesystem::rename(path, kept, error);
    if (error) return;
    settingsTrouble() += std::string(msg::kSettingsKeptBefore) + kept.string() +
                         std::string(msg::kSettingsKeptAfter);
    if (kept.filename() != kDamagedSettingsFileName)
        settingsTrouble() += std::string(msg::kSettingsEarlierKept);
}

bool CVeltorDoc::SaveSettings() const { return WriteSettings(true); }

bool CVeltorDoc::WriteSettings(bool sayFailure) const {
    if (!IsMainDocument()) return false;
    // Once a run: every later save would fail alike.
    const auto sayOnce = [&](const std::string& text) {
        if (!sayFailure || m_bSettingsFailureSaid) return;
        m_bSettingsFailureSaid = true;
        Port().showMessage(text);
    };
    const std::filesystem::path path = SettingsFilePath();
    if (path.empty()) {
        const std::filesystem::path folder = platform::chosenDataFolder();
        sayOnce(FormatMessage(msg::kSettingsFolderUnusable,
                              {folder.string(), dataFolderFailureReason(folder)}));
        return false;
    }
    int error = 0;
    try {
        const std::string bytes = StoreSettings(*this);
        const PendingWrite write{path.string(), bytes, kSettingsFileName};
        writeFilesAtomically(std::span(&write, 1));
        return true;
    } catch (const FileError& failure) {
        error = failure.error();
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    sayOnce(FormatMessage(msg::kSettingsNotSaved, {path.string(), platform::WriteErrorReason(error)}));
    return false;
}
