#include "report_templates/templates.h"

namespace templates {

// The Henan report: cover, a pile-list page of ten rows (copied for every
// further ten piles), the report's text and the pasted single-pile reports.
Body henanReport() {
    Body b;
    b.paragraph(b.bookmark("工程名称"), "Title");
    b.paragraph(b.text("基桩超声波透射法检测报告"), "Title");
    b.paragraph(b.text("委托单位：") + b.bookmark("委托单位"), {}, true);
    b.paragraph(b.text("检测单位：") + b.bookmark("检测单位"), {}, true);
    b.paragraph(b.text("报告日期：") + b.bookmark("报告日期"), {}, true);

    int page = 0;
    b.paragraphOnNewPage(b.bookmarkStart("复制桩号列表页", page) + b.text("受检桩列表"),
                         "Heading2");
    const int ninth = kTextWidth / 9;
    std::vector<std::vector<std::string>> rows = {
        {b.text("工程名称"), b.bookmark("工程名称1")},
        {b.text("委托单位"), b.bookmark("委托单位1")},
        {b.text("检测单位"), b.bookmark("检测单位1")},
        {b.text("序号"), b.text("桩号"), b.text("灌注日期"), b.text("检测日期"), b.text("桩径(mm)"),
         b.text("桩长(m)"), b.text("检测长度(m)"), b.text("完整性类别"), b.text("备注")}};
    rows.resize(14);
    b.table(std::vector<int>(9, ninth), rows, {.headRows = 4});
    // The copies go in before the range's last paragraph, each followed by
    // one empty paragraph as the first page.
    b.paragraph(b.bookmarkEnd(page) + b.bookmark("添加桩号列表"));

    // The short chapter follows the last list page's table on its page.
    b.paragraph(b.text("一、检测依据"), "Heading1");
    b.paragraph(b.text("检测标准：") + b.bookmark("检测标准"));
    // The first pile's page table fills the page below this heading.
    b.paragraphOnNewPage(b.text("二、各桩曲线和数据表"), "Heading1");
    b.paragraph(b.bookmark("曲线和数据表"));
    return b;
}

}  // namespace templates
