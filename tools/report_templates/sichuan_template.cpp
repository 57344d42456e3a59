#include <numeric>

#include "report_templates/templates.h"

namespace templates {

// The Sichuan highway report: cover (table 1), the report's text (table
// 2), a summary page of eight pile rows (table 3, rows 7 to 14, copied for
// every further eight piles) and the pasted single-pile reports.
Body sichuanReport() {
    Body b;
    b.paragraph(b.bookmark("工程名称1"), "Title");
    b.paragraph(b.text("基桩超声波透射法检测报告"), "Title");
    const int half = kTextWidth / 2;
    b.table({half, half}, {{b.text("委托单位"), b.bookmark("委托单位1")},
                           {b.text("报告日期"), b.bookmark("当前日期1")}});
    b.sectionBreak();

    b.paragraph(b.text("一、工程概况"), "Heading1");
    b.table({half, half}, {{b.text("工程名称"), b.bookmark("工程名称2")},
                           {b.text("委托单位"), b.bookmark("委托单位2")},
                           {b.text("监理单位"), b.bookmark("监理单位1")},
                           {b.text("检测人员"), b.bookmark("检测人员1")}});
    b.paragraph(b.text("二、检测依据"), "Heading1");
    b.paragraph(b.bookmark("检测依据1"));
    b.sectionBreak();

    int page = 0;
    b.paragraphOnNewPage(b.bookmarkStart("复制结果汇总表页", page) + b.text("检测结果汇总表"),
                         "Heading2");
    std::vector<std::vector<std::string>> rows = {
        {b.text("工程名称"), b.bookmark("工程名称3")},
        {b.text("委托单位"), b.bookmark("委托单位3")},
        {},
        {},
        {},
        {b.text("序号"), b.text("桩号"), b.text("桩径(m)"), b.text("桩长(m)"), b.text("砼强度等级"),
         b.text("灌注日期"), b.text("检测日期"), b.text("检测长度(m)"), b.text("检测结果"),
         b.text("完整性类别")}};
    rows.resize(14);
    // Eight piles fit the page: the columns as wide as their dates and
    // numbers need, the remark taking the rest, in 10.5 pt single spaced.
    std::vector<int> widths = {500, 900, 760, 700, 700, 1100, 1300, 700, 0, 700};
    widths[8] = kTextWidth - std::accumulate(widths.begin(), widths.end(), 0);
    b.table(widths, rows, {.headRows = 6, .singleSpaced = true, .halfPoints = 21});
    // The copies go in before the range's last paragraph, each followed by
    // one empty paragraph as the first page.
    b.paragraph(b.bookmarkEnd(page) + b.bookmark("添加结果汇总表"));
    b.sectionBreak();

    b.paragraph(b.text("三、各桩曲线和数据表"), "Heading1");
    b.paragraph(b.bookmark("曲线和数据表"));
    return b;
}

}  // namespace templates
