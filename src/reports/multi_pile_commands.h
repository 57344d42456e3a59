#pragma once
// The commands of "文件 > 输出多桩报告": each runs the multi-pile report of
// its format (office/multi_pile_report.h) with the window's part in it:
// the wait cursor, the switch to analysis output for the piles' reports and
// back, and the templates shipped beside the program.
#include <functional>
#include <string>

class CVeltorDoc;

namespace office {
class MultiPileFormat;
}

namespace reports {

// What the main window does around a run.
struct ReportWindow {
    std::function<void()> enterOutputView;
    std::function<void()> returnFromOutputView;
};

// Runs `format` on the document; the written report's path, or empty.
std::string RunMultiPileCommand(CVeltorDoc& doc, office::MultiPileFormat& format,
                                const ReportWindow& window);

// "常规格式" and "河南格式".
std::string RunRegularMultiPileReport(CVeltorDoc& doc, const ReportWindow& window);
std::string RunHenanMultiPileReport(CVeltorDoc& doc, const ReportWindow& window);
// "重庆格式", "汐湾轨道格式" and "四川公路格式".
std::string RunChongqingMultiPileReport(CVeltorDoc& doc, const ReportWindow& window);
std::string RunRailMultiPileReport(CVeltorDoc& doc, const ReportWindow& window);
std::string RunSichuanMultiPileReport(CVeltorDoc& doc, const ReportWindow& window);

// "衡湾高速格式" and "贵州报告格式": the template reports.
std::string RunHengwanPilesReport(CVeltorDoc& doc, const ReportWindow& window);
std::string RunGuizhouPilesReport(CVeltorDoc& doc, const ReportWindow& window);

}  // namespace reports
