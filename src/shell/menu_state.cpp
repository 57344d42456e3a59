/*
 * Keeps the rules for which commands are offered as constant data: a table with one state per
 * command and view mode, and two lists of command ids. The main window's UpdateMenuState walks the
 * whole table, takes the column of the current mode and records the result per id, while the two
 * lists are only searched for a single id. The three are independent, so a command may stand in
 * several of them, as kFilePrint does in all three, and a new command has to be entered in each
 * one that applies.
 */
#include "shell/menu_state.h"

#include <algorithm>
#include <array>

#include "shell/command_table.h"

namespace {

constexpr ItemState On = ItemState::On;
constexpr ItemState Grey = ItemState::Grey;
// Keep makes the result depend on the mode left behind: kSoftFilter is On in the wave train and
// Keep in the table, so it stays enabled when coming from the wave train but stays grey when
// coming straight from analysis output.
constexpr ItemState Keep = ItemState::Keep;

// clang-format off
//                 command                    output wave  table
constexpr std::array kRows = {
    MenuStateRow{cmd::kSectionBar,            Grey, On,   On},
    MenuStateRow{cmd::kExportPointWave,       Grey, On,   Grey},
    MenuStateRow{cmd::kReadSingleWave,        Grey, On,   Grey},
    MenuStateRow{cmd::kSaveSingleWave,        Grey, On,   Grey},
    MenuStateRow{cmd::kOutputBar,             On,   Grey, Grey},
    MenuStateRow{cmd::kZoomIn,                Grey, On,   Grey},
    MenuStateRow{cmd::kZoomOut,               Grey, On,   Grey},
    MenuStateRow{cmd::kAutoPick,              Grey, On,   Grey},
    MenuStateRow{cmd::kDigitalFilter,         Grey, On,   Grey},
    MenuStateRow{cmd::kAmpFollowsTime,        Grey, On,   Keep},
    MenuStateRow{cmd::kSoftFilter,            Grey, On,   Keep},
    MenuStateRow{cmd::kWaveEnhance,           Grey, On,   Keep},
    MenuStateRow{cmd::kTimeCorrection,        Grey, On,   Grey},
    MenuStateRow{cmd::kExportExcel,           On,   Grey, Grey},
    MenuStateRow{cmd::kReportWord,            On,   Grey, Grey},
    MenuStateRow{cmd::kReportPicture,         On,   Grey, Grey},
    MenuStateRow{cmd::kContinuousPrint,       On,   Grey, Grey},
    MenuStateRow{cmd::kFilePrint,             On,   Grey, Grey},
    MenuStateRow{cmd::kFilePrintPreview,      On,   Grey, Grey},
    MenuStateRow{cmd::kEditCopy,              Grey, On,   On},
    MenuStateRow{cmd::kEditPaste,             Grey, On,   On},
    MenuStateRow{cmd::kViewReturnMain,        On,   Grey, Grey},
    MenuStateRow{cmd::kViewAnalysisOutput,    Grey, On,   On},
    MenuStateRow{cmd::kCurveSmooth,           On,   On,   On},
};
// clang-format on

constexpr std::array kPileOutputs = {cmd::kFilePrint, cmd::kFilePrintPreview, cmd::kReportWord,
                                     cmd::kReportPicture, cmd::kExportExcel};

// The view commands at the end belong here because they can leave the output view;
// kViewAnalysisOutput, which enters it, is not listed.
constexpr std::array kFormReaders = {cmd::kFileSave,          cmd::kSaveResult,
                                     cmd::kSaveCtAnalysis,    cmd::kFilePrint,
                                     cmd::kFilePrintPreview,  cmd::kContinuousPrint,
                                     cmd::kReportWord,        cmd::kReportPicture,
                                     cmd::kExportExcel,       cmd::kExportLedger,
                                     cmd::kExportPointWave,   cmd::kSinglePileReport1,
                                     cmd::kSinglePileReport2, cmd::kSinglePileReport3,
                                     cmd::kSinglePileReport4, cmd::kSinglePileTransport,
                                     cmd::kInfoTable1,        cmd::kInfoTable2,
                                     cmd::kInfoTable3,        cmd::kInfoTable4,
                                     cmd::kInfoTableShenzhen, cmd::kInfoTableGuizhou,
                                     cmd::kSummaryTable,      cmd::kPreliminaryTable,
                                     cmd::kInterimReport,     cmd::kMultiPileRegular,
                                     cmd::kMultiPileHenan,    cmd::kMultiPileChongqing,
                                     cmd::kMultiPileRail,     cmd::kMultiPileSichuan,
                                     cmd::kMultiPileHengwan,  cmd::kMultiPileGuizhou,
                                     cmd::kViewWaveTrain,     cmd::kViewDataTable,
                                     cmd::kViewReturnMain};

}  // namespace

// The span points into the constant array, which lasts as long as the program, so callers may hold
// it. UpdateMenuState applies the rows in order, so if an id stood twice the later row that is not
// Keep would win.
std::span<const MenuStateRow> menuStateTable() { return kRows; }

// An id that is not listed gives false, so this rule does not hold it back.
bool needsOpenPile(int id) { return std::ranges::find(kPileOutputs, id) != kPileOutputs.end(); }

// A plain search from the front, so the order of the list does not matter: kViewReturnMain gives
// true, kZoomIn false.
bool readsOutputForm(int id) { return std::ranges::find(kFormReaders, id) != kFormReaders.end(); }
