#pragma once
// The commands of "文件 > 输出多桩报告": each runs the multi-pile report of
// its format (office/multi_pile_report.h) with the window's part in it:
// the wait cursor, the switch to analysis output, each pile's Word report
// as the output view exports it with its tube-position picture, the way
// back, and the templates shipped beside the program.
#include <filesystem>
#include <string>

#include "reports/report_window.h"

class CVeltorDoc;

namespace reports {

// The formats of the menu: "常规格式", "河南格式", "重庆格式", "汐湾轨道格式",
// "四川公路格式", and the template reports "衡湾高速格式" and "贵州报告格式".
enum class MultiPileReport { Regular, Henan, Chongqing, Rail, Sichuan, Hengwan, Guizhou };

// Runs the format's report on the document; the written report's path, or
// empty.
std::string RunMultiPileCommand(CVeltorDoc& doc, MultiPileReport report,
                                const ReportWindow& window);
// The same from the templates in `templateFolder`.
std::string RunMultiPileCommand(CVeltorDoc& doc, MultiPileReport report,
                                const ReportWindow& window,
                                const std::filesystem::path& templateFolder);

}  // namespace reports
