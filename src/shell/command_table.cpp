/*
 * Holds the fixed tables from which menus, toolbars and shortcuts can be built, and hands them out
 * as read-only spans. The command id ties them together: menus, toolbars and accelerators list
 * only ids, and the texts for an id stand once, in its kCommands row. The tables are constants
 * with static storage, so a span stays valid for the whole run and no call order is needed. A new
 * command therefore needs its row in kCommands and its id in each list where it should appear.
 */
#include "shell/command_table.h"

#include <array>

namespace {

using namespace cmd;

// The array's length follows from its rows, so a row can be added without changing a count. The id
// identifies a command, not its text: "格式1" to "格式4" appear both for the single-pile reports and
// for the information tables. In the menu texts '&' marks the keyboard letter. The closing `true`
// stands on rows that name a state, such as a visible bar or curve smoothing; the other rows leave
// that member at its default. A row alone puts a command in no menu: kCutSelection, for one, is in
// none of the lists below.
constexpr std::array kCommands = {
    CommandSpec{kFileNew, "新建(&N)", "新建", ""},
    CommandSpec{kFileOpen, "打开(&O)...", "打开", ""},
    CommandSpec{kOpenResult, "打开结果文件(&P)", "打开结果文件", ""},
    CommandSpec{kFileSave, "快存(&S)", "快存", ""},
    CommandSpec{kSaveResult, "保存结果文件(&A)", "保存结果文件", ""},
    CommandSpec{kSaveCtAnalysis, "保存CT图分析文件(&C)", "保存CT图分析文件", ""},
    CommandSpec{kCombineFiles, "合并文件(&M)", "", ""},
    CommandSpec{kExportPointWave, "导出测点波形(&W)", "", ""},
    CommandSpec{kReadSingleWave, "单波读取(&U)", "", ""},
    CommandSpec{kSaveSingleWave, "单波保存(&I)", "", ""},
    CommandSpec{kExportExcel, "导出到EXCEL(&E)", "导出到EXCEL", ""},
    CommandSpec{kExportLedger, "基桩声波透射法检测台账记录表", "", ""},
    CommandSpec{kSinglePileReport1, "格式1", "", ""},
    CommandSpec{kSinglePileReport2, "格式2", "", ""},
    CommandSpec{kSinglePileReport3, "格式3", "", ""},
    CommandSpec{kSinglePileReport4, "格式4", "", ""},
    CommandSpec{kSinglePileTransport, "岚汐交通格式", "", ""},
    CommandSpec{kInfoTable1, "格式1", "", ""},
    CommandSpec{kInfoTable2, "格式2", "", ""},
    CommandSpec{kInfoTable3, "格式3", "", ""},
    CommandSpec{kInfoTable4, "格式4", "", ""},
    CommandSpec{kInfoTableShenzhen, "深圳格式", "", ""},
    CommandSpec{kInfoTableGuizhou, "贵州格式", "", ""},
    CommandSpec{kSummaryTable, "超声波法检测结果汇总表", "", ""},
    CommandSpec{kPreliminaryTable, "广东格式", "", ""},
    CommandSpec{kInterimReport, "澜轨格式", "", ""},
    CommandSpec{kMultiPileRegular, "常规格式", "", ""},
    CommandSpec{kMultiPileHenan, "河南格式", "", ""},
    CommandSpec{kMultiPileChongqing, "重庆格式", "", ""},
    CommandSpec{kMultiPileRail, "汐湾轨道格式", "", ""},
    CommandSpec{kMultiPileSichuan, "四川公路格式", "", ""},
    CommandSpec{kMultiPileHengwan, "衡湾高速格式", "", ""},
    CommandSpec{kMultiPileGuizhou, "贵州报告格式", "", ""},
    CommandSpec{kReportWord, "报告输出到WORD", "报告输出到WORD", ""},
    CommandSpec{kReportPicture, "报告输出到图片", "报告输出到图片", ""},
    CommandSpec{kContinuousPrint, "连续打印", "", ""},
    CommandSpec{kFilePrint, "打印(&T)...", "打印", ""},
    CommandSpec{kFilePrintPreview, "打印预览(&V)", "打印预览", ""},
    CommandSpec{kFilePrintSetup, "打印设置(&R)...", "", ""},
    CommandSpec{kPageSetup, "打印页面设置", "打印页面设置", ""},
    CommandSpec{kPrintContent, "打印内容设置", "打印内容设置", ""},
    CommandSpec{kAppExit, "退出(&X)", "", ""},
    CommandSpec{kUndo, "撤销(&Z)", "撤销", ""},
    CommandSpec{kRedo, "重做(&Y)", "重做", ""},
    CommandSpec{kEditCopy, "复制(&C)", "", ""},
    CommandSpec{kEditPaste, "粘贴(&P)", "", ""},
    CommandSpec{kViewToolBar, "工具栏(&T)", "", "", true},
    CommandSpec{kViewStatusBar, "状态栏(&S)", "", "", true},
    CommandSpec{kSectionBar, "剖面信息栏(&P)", "", "", true},
    CommandSpec{kOutputBar, "分析信息栏(&A)", "", "", true},
    CommandSpec{kViewWaveTrain, "波列模式", "切换到波列模式", ""},
    CommandSpec{kViewDataTable, "数据表模式(&M)", "切换到数据表模式", ""},
    CommandSpec{kViewAnalysisOutput, "分析输出(&O)", "转到分析与输出", ""},
    CommandSpec{kViewReturnMain, "返回主界面", "返回主界面", ""},
    CommandSpec{kSwitchSection, "切换剖面(&C)", "剖面切换", ""},
    CommandSpec{kZoomIn, "区域放大(&D)...", "", ""},
    CommandSpec{kZoomOut, "区域缩小(&B)...", "", ""},
    CommandSpec{kCurveSmooth, "曲线平滑", "", "", true},
    CommandSpec{kFastDraw, "提高操作流畅度", "", "", true},
    CommandSpec{kDelayNormalize, "延迟归一", "", "", true},
    CommandSpec{kAutoPick, "自动判读(&E)...", "自动判读所有波形的首波", ""},
    CommandSpec{kAutoPickSetup, "自动判读设置", "", ""},
    CommandSpec{kDigitalFilter, "数字滤波(&F)", "数字滤波", "数字滤波"},
    CommandSpec{kTimeCorrection, "声时修正(&T)", "声时修正", "声时修正"},
    CommandSpec{kAmpFollowsTime, "声幅线跟声时线联动(&A)", "在确定声时线时，声幅线随之改变",
                "在确定声时线时，声幅线随之改变", true},
    CommandSpec{kSoftFilter, "软件滤波", "平滑首波前面的信号", "平滑首波前面的信号", true},
    CommandSpec{kWaveEnhance, "波形增强", "放大当前显示波形", "放大当前显示波形", true},
    CommandSpec{kCurveAdjust, "曲线调整", "曲线调整", "曲线调整"},
    CommandSpec{kConfirmSlope, "确认管斜修正", "", ""},
    CommandSpec{kAutoSlope, "自动管斜修正", "", ""},
    CommandSpec{kCutSelection, "截取选择", "", ""},
    CommandSpec{kSetVelocityRange, "设置声速判读范围", "", ""},
    CommandSpec{kTestParameters, "检测参数状态", "", ""},
    CommandSpec{kDisplaySettings, "显示设置", "显示设置", ""},
    CommandSpec{kCriticalParameters, "临界值计算的中间参数值(&M)", "临界值计算的中间参数值", ""},
    CommandSpec{kHelpFile, "帮助文档(&A)", "", ""},
    CommandSpec{kOnlineUpdate, "在线升级", "", ""},
    CommandSpec{kContactUs, "联系我们", "", ""},
    CommandSpec{kAppAbout, "关于", "关于", ""},
    CommandSpec{kUploadSetup, "设置上传参数", "", ""},
    CommandSpec{kUploadStart, "开始上传", "", ""},
    CommandSpec{kUploadStop, "停止上传", "", ""},
    CommandSpec{kUploadPause, "暂停上传", "", ""},
    CommandSpec{kUploadResume, "继续上传", "", ""},
    CommandSpec{kUploadRestart, "重新上传", "", ""},
};

// The first value runs from 1 to 10 without a gap, the second rises unevenly (32794, 32795, then
// 32797), so neither can be computed from the other and the row has to be looked up. Titles need
// reading to the end: JGJ106 is listed in its 2014 and its 2003 edition, and DBJ 15-60-2008 a
// second time for diaphragm walls.
constexpr std::array kStandards = {
    StandardCommand{1, 32794, "上海市建筑基桩检测技术规范(DGJ08-218-2003)"},
    StandardCommand{2, 32795, "建筑基桩检测技术规范(JGJ106-2014)"},
    StandardCommand{3, 32797, "公路工程基桩动测技术规程(JTG/T F81-01-2004)"},
    StandardCommand{4, 32798, "深圳市建筑基桩检测规程(SJG09-2015)"},
    StandardCommand{5, 32799, "铁路工程基桩检测技术规程(TB 10218-2008)"},
    StandardCommand{6, 32817,
                    "中国工程建设标准化协会标准超声法检测混凝土缺陷技术规程(CECS 21:2000)"},
    StandardCommand{7, 32887, "广东省建筑地基基础检测规范(DBJ 15-60-2008)"},
    StandardCommand{8, 32985, "江苏省工程建设标准建筑地基基础检测规程(DGJ32/TJ142-2012)"},
    StandardCommand{9, 32987, "建筑基桩检测技术规范(JGJ106-2003)"},
    StandardCommand{10, 32996, "广东省建筑地基基础检测规范(DBJ 15-60-2008)—地下连续墙"},
};

// A 0 is no command but divides two groups. All entries must have the same type for the array's
// type to be deduced, so the ids have to stay plain int like the 0 between them.
// kInfoTableSubmenu, kSinglePileSubmenu and kMultiPileSubmenu have no row in kCommands; the
// entries of these three submenus are in the arrays that follow.
constexpr std::array kFileMenu = {kFileNew,
                                  kFileOpen,
                                  kOpenResult,
                                  kFileSave,
                                  kSaveResult,
                                  kSaveCtAnalysis,
                                  0,
                                  kCombineFiles,
                                  kExportPointWave,
                                  kReadSingleWave,
                                  kSaveSingleWave,
                                  0,
                                  kExportExcel,
                                  kInfoTableSubmenu,
                                  kSinglePileSubmenu,
                                  kReportWord,
                                  kReportPicture,
                                  kMultiPileSubmenu,
                                  kContinuousPrint,
                                  0,
                                  kFilePrint,
                                  kFilePrintPreview,
                                  kFilePrintSetup,
                                  kPageSetup,
                                  kPrintContent,
                                  0,
                                  kAppExit};
// The ledger export stands here as a group of its own and not beside the Excel export in the file
// menu.
constexpr std::array kInfoTableMenu = {
    kInfoTable1,        kInfoTable2,       kInfoTable3, kInfoTable4,
    kInfoTableShenzhen, kInfoTableGuizhou, 0,           kSummaryTable,
    kPreliminaryTable,  kInterimReport,    0,           kExportLedger};
// The order here is the order of the entries; the position of the rows in kCommands does not
// decide it.
constexpr std::array kSinglePileMenu = {kSinglePileReport1, kSinglePileReport2, kSinglePileReport3,
                                        kSinglePileReport4, kSinglePileTransport};
// As with the other submenus, the labels come from kCommands, so a renamed format is changed there
// and not here.
constexpr std::array kMultiPileMenu = {kMultiPileRegular,   kMultiPileHenan, kMultiPileChongqing,
                                       kMultiPileRail,      kMultiPileSichuan, kMultiPileHengwan,
                                       kMultiPileGuizhou};
constexpr std::array kEditMenu = {kUndo, kRedo, 0, kEditCopy, kEditPaste};
// The rows marked `true` in kCommands are the four bars at the top and the last three entries; the
// ones between them are plain actions.
constexpr std::array kViewMenu = {kViewToolBar,
                                  kViewStatusBar,
                                  kSectionBar,
                                  kOutputBar,
                                  0,
                                  kViewWaveTrain,
                                  kViewDataTable,
                                  kViewAnalysisOutput,
                                  kViewReturnMain,
                                  0,
                                  kSwitchSection,
                                  kZoomIn,
                                  kZoomOut,
                                  kCurveSmooth,
                                  kFastDraw,
                                  kDelayNormalize};
// The middle group holds the three entries marked `true` in kCommands, and the groups around it
// only actions.
constexpr std::array kWaveMenu = {kAutoPick, kAutoPickSetup,  kDigitalFilter, kTimeCorrection,
                                  0,         kAmpFollowsTime, kSoftFilter,    kWaveEnhance,
                                  0,         kCurveAdjust,    kConfirmSlope,  kAutoSlope};
// kStandardsSubmenu has no row in kCommands either; the titles for the standards are in
// kStandards.
constexpr std::array kSettingsMenu = {kTestParameters, kDisplaySettings, 0, kStandardsSubmenu,
                                      kCriticalParameters};
constexpr std::array kHelpMenu = {kHelpFile, kOnlineUpdate, kContactUs, 0, kAppAbout};
// The upload drop-down keeps an empty title until the hidden-menu key shows it.
constexpr std::array kUploadMenu = {kUploadSetup, kUploadStart,  kUploadStop,
                                    kUploadPause, kUploadResume, kUploadRestart};

// Refers to the arrays above, which therefore have to be declared first. Titles without '&', those
// of the wave and settings menus, offer no keyboard letter. The upload menu is last, so showing or
// hiding it moves none of the others.
constexpr std::array kMenus = {
    MenuSpec{"文件(&F)", kFileMenu}, MenuSpec{"编辑(&E)", kEditMenu},
    MenuSpec{"视图(&V)", kViewMenu}, MenuSpec{"波形处理", kWaveMenu},
    MenuSpec{"设置", kSettingsMenu}, MenuSpec{"帮助(&H)", kHelpMenu},
    MenuSpec{"", kUploadMenu},
};

// Every id on the two toolbars has a second text in kCommands, which many commands found only in
// menus leave empty; a command added here should get one too.
constexpr std::array kNormalToolbar = {
    kFileOpen,      kFileSave, kSaveResult, kDisplaySettings, kViewDataTable, kViewWaveTrain,
    kSwitchSection, kUndo,     kRedo,       kAutoPick,        kCurveAdjust,   kViewAnalysisOutput,
    kAppAbout};
// Shares only its first three commands with the normal toolbar. kViewReturnMain at its end is the
// way back from kViewAnalysisOutput on the other one.
constexpr std::array kOutputToolbar = {
    kFileOpen,      kFileSave,     kSaveResult, kCriticalParameters, kExportExcel, kReportWord,
    kReportPicture, kPrintContent, kPageSetup,  kFilePrintPreview,   kFilePrint,   kViewReturnMain};

// Several keys may lead to one command, as with copy and paste, but each key stands here once.
// Ctrl+P opens a result file; printing has no shortcut in this table. kToggleUploadMenu is the one
// id here without a row in kCommands, so code that looks up a text for every accelerator must
// expect to find none.
constexpr std::array kAccelerators = {
    Accelerator{"Ctrl+T", kAmpFollowsTime},
    Accelerator{"Ctrl+E", kAutoPick},
    Accelerator{"Ctrl+C", kEditCopy},
    Accelerator{"Ctrl+Ins", kEditCopy},
    Accelerator{"Ctrl+V", kEditPaste},
    Accelerator{"Shift+Ins", kEditPaste},
    Accelerator{"Ctrl+N", kFileNew},
    Accelerator{"Ctrl+O", kFileOpen},
    Accelerator{"Ctrl+S", kFileSave},
    Accelerator{"Ctrl+P", kOpenResult},
    Accelerator{"Alt+P", kSaveResult},
    Accelerator{"Alt+C", kSaveCtAnalysis},
    Accelerator{"Ctrl+Z", kUndo},
    Accelerator{"Ctrl+Y", kRedo},
    Accelerator{"Ctrl+D", kZoomIn},
    Accelerator{"Ctrl+B", kZoomOut},
    Accelerator{"Ctrl+Alt+Shift+U", kToggleUploadMenu},
};

}  // namespace

// In table order and not sorted by id, so finding a command means searching through the rows.
std::span<const CommandSpec> allCommands() { return kCommands; }

// Kept apart from allCommands(): the standards carry their own titles and numbers and have no
// CommandSpec.
std::span<const StandardCommand> standardCommands() { return kStandards; }
// Contains the upload menu with its empty title as well, so a caller that builds every entry also
// gets that one.
std::span<const MenuSpec> mainMenus() { return kMenus; }
// The list may contain 0 as a divider, which a caller has to handle before looking up a text.
std::span<const int> infoTableMenu() { return kInfoTableMenu; }
std::span<const int> singlePileMenu() { return kSinglePileMenu; }
std::span<const int> multiPileMenu() { return kMultiPileMenu; }
// Neither toolbar list contains a 0, so each entry can be looked up in allCommands() directly.
std::span<const int> normalToolbar() { return kNormalToolbar; }
std::span<const int> outputToolbar() { return kOutputToolbar; }
// Key names are plain text such as "Ctrl+Ins", left to the caller to turn into key sequences.
std::span<const Accelerator> accelerators() { return kAccelerators; }
