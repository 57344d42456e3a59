#pragma once
// Every command of the main window's menus and toolbars: its id, menu text,
// tooltip and status-bar prompt, and where it sits; and the keys that run
// commands, which their menu items show. The ids are the program's command numbers; other windows
// find a command's action by its id.
#include <span>
#include <string_view>

namespace cmd {
// Start-up, files and printing.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;  // quick save
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kHelpFile = 57670;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditPaste = 57637;
inline constexpr int kViewToolBar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kOpenResult = 32885;
inline constexpr int kSaveResult = 32856;
inline constexpr int kSaveCtAnalysis = 32993;
inline constexpr int kCombineFiles = 32786;
inline constexpr int kExportPointWave = 32781;
inline constexpr int kReadSingleWave = 32806;
inline constexpr int kSaveSingleWave = 32808;
inline constexpr int kExportExcel = 32791;
inline constexpr int kExportLedger = 33014;
// Word reports of chosen result files: single-pile reports 格式1..格式4 and
// the information tables.
inline constexpr int kSinglePileReport1 = 32895;
inline constexpr int kSinglePileReport2 = 32896;
inline constexpr int kSinglePileReport3 = 32900;
inline constexpr int kSinglePileReport4 = 32901;
inline constexpr int kSinglePileTransport = 33013;  // "岚汐交通格式"
inline constexpr int kInfoTable1 = 32811;
inline constexpr int kInfoTable2 = 32813;
inline constexpr int kInfoTable3 = 32849;
inline constexpr int kInfoTable4 = 32850;
inline constexpr int kInfoTableShenzhen = 32928;
inline constexpr int kInfoTableGuizhou = 32931;
inline constexpr int kSummaryTable = 32903;
inline constexpr int kPreliminaryTable = 32954;
inline constexpr int kInterimReport = 33011;
inline constexpr int kMultiPileRegular = 32956;
inline constexpr int kMultiPileHenan = 32986;
inline constexpr int kMultiPileChongqing = 32990;
inline constexpr int kMultiPileRail = 32998;
inline constexpr int kMultiPileSichuan = 33000;
// The template reports; 33021 is also the analysis view's own shift command.
inline constexpr int kMultiPileHengwan = 33021;
inline constexpr int kMultiPileGuizhou = 33022;
inline constexpr int kReportWord = 32842;
inline constexpr int kReportPicture = 32844;
inline constexpr int kContinuousPrint = 33023;
inline constexpr int kPageSetup = 32836;
inline constexpr int kPrintContent = 32945;
// Edit and view.
inline constexpr int kUndo = 32947;
inline constexpr int kRedo = 32948;
inline constexpr int kSectionBar = 32773;
inline constexpr int kOutputBar = 32852;
inline constexpr int kViewWaveTrain = 32946;
inline constexpr int kViewDataTable = 32779;
inline constexpr int kViewAnalysisOutput = 32834;
inline constexpr int kViewReturnMain = 32864;
inline constexpr int kSwitchSection = 32822;
inline constexpr int kZoomIn = 32827;
inline constexpr int kZoomOut = 32828;
inline constexpr int kCurveSmooth = 32777;
inline constexpr int kFastDraw = 32992;
inline constexpr int kDelayNormalize = 32929;
// Wave processing and settings.
inline constexpr int kAutoPick = 32788;
inline constexpr int kAutoPickSetup = 33006;
inline constexpr int kDigitalFilter = 32820;
inline constexpr int kTimeCorrection = 32846;
inline constexpr int kAmpFollowsTime = 32962;
inline constexpr int kSoftFilter = 32963;
inline constexpr int kWaveEnhance = 32965;
inline constexpr int kCurveAdjust = 32833;
inline constexpr int kConfirmSlope = 32890;
inline constexpr int kAutoSlope = 33008;
// The depth-curve view's context menu.
inline constexpr int kCutSelection = 32936;
inline constexpr int kSetVelocityRange = 32937;
inline constexpr int kTestParameters = 32801;
inline constexpr int kDisplaySettings = 32803;
inline constexpr int kCriticalParameters = 32988;
inline constexpr int kOnlineUpdate = 32858;
inline constexpr int kContactUs = 32860;
// Upload.
inline constexpr int kUploadSetup = 32978;
inline constexpr int kUploadStart = 32979;
inline constexpr int kUploadStop = 32983;
inline constexpr int kUploadPause = 32980;
inline constexpr int kUploadResume = 32981;
inline constexpr int kUploadRestart = 32982;
inline constexpr int kToggleUploadMenu = 33001;
}  // namespace cmd

struct CommandSpec {
    int id;
    std::string_view text;     // menu text; the window adds the command's key (accelerators())
    std::string_view tooltip;  // toolbar tooltip; empty: the menu text without '&' and key
    std::string_view prompt;   // status-bar prompt; empty: the tooltip
    bool checkable = false;
};

// The judgement standards' commands, by standard index 1..10.
struct StandardCommand {
    int standard;
    int id;
    std::string_view text;
};

// One drop-down of the menu bar: its title and its items (0 is a separator,
// kStandardsSubmenu the submenu of the standards, kInfoTableSubmenu that of
// the information-table exports, kSinglePileSubmenu and kMultiPileSubmenu
// those of the single-pile and multi-pile reports).
inline constexpr int kStandardsSubmenu = -1;
inline constexpr int kInfoTableSubmenu = -2;
inline constexpr int kSinglePileSubmenu = -4;
inline constexpr int kMultiPileSubmenu = -3;
struct MenuSpec {
    std::string_view title;
    std::span<const int> items;
};

std::span<const CommandSpec> allCommands();
std::span<const StandardCommand> standardCommands();
inline constexpr std::string_view kStandardsMenuTitle = "规范选择";
std::span<const MenuSpec> mainMenus();
inline constexpr std::string_view kInfoTableMenuTitle = "信息表导出(&L)";
std::span<const int> infoTableMenu();
inline constexpr std::string_view kSinglePileMenuTitle = "输出单桩报告";
std::span<const int> singlePileMenu();
inline constexpr std::string_view kMultiPileMenuTitle = "输出多桩报告";
std::span<const int> multiPileMenu();
// Toolbar 128 (normal modes) and 129 (analysis output), in button order.
std::span<const int> normalToolbar();
std::span<const int> outputToolbar();

// One accelerator: the key sequence in Qt's portable text and its command.
struct Accelerator {
    std::string_view keys;
    int id;
};
// The frame's accelerators; where a key occurs twice the first entry wins,
// so later duplicates are left out. A command's first key is the one its
// menu item shows after a tab.
std::span<const Accelerator> accelerators();
