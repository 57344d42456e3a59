/*
 * Builds the body of a four-section report by appending paragraphs and tables to one Body in
 * reading order, which fixes the section and table numbers. Three section breaks close the cover,
 * the text and the results table; the last section's settings come from Body::part(). Values that
 * recur carry numbered bookmark names, such as 工程名称1 and 工程名称2, because Word needs the names to be
 * unique.
 */
#include "report_templates/templates.h"

namespace templates {

// The rail-transit report: cover (section 1), the report's text with its
// fields and tables 1 to 3 (section 2), the results table 4 (section 3) and
// the pasted single-pile reports (section 4 on).
Body railReport() {
    Body b;
    b.paragraph(b.bookmark("工程名称1"), "Title");
    b.paragraph(b.text("基桩超声波透射法检测报告"), "Title");
    b.paragraph(b.text("委托单位：") + b.bookmark("委托单位1"), {}, true);
    b.paragraph(b.text("检测日期：") + b.bookmark("检测日期1"), {}, true);
    b.paragraph(b.text("报告日期：") + b.bookmark("当前日期1"), {}, true);
    b.paragraph(b.text("检测人员：") + b.bookmark("检测人员1"), {}, true);
    // Unlike pageBreak(), this at once writes a paragraph carrying the section settings, so it
    // must come after the last cover line.
    b.sectionBreak();

    b.paragraph(b.text("一、工程概况"), "Heading1");
    const int half = kTextWidth / 4;
    b.table(
        {half, half, half, half},
        {{b.text("工程名称"), b.bookmark("工程名称2"), b.text("委托单位"), b.bookmark("委托单位2")},
         {b.text("监理单位"), b.bookmark("监理单位1"), b.text("检测日期"), b.bookmark("检测日期2")},
         {b.text("桩径(mm)"), b.bookmark("桩径1"), b.text("测试桩长(m)"), b.bookmark("测试桩长1")},
         {b.text("砼设计强度等级"), b.bookmark("砼设计强度等级1"), b.text("检测桩数"),
          b.bookmark("检测桩数1")}});
    b.paragraph(b.text("二、检测依据"), "Heading1");
    b.table({kTextWidth}, {{b.bookmark("检测标准1")}});
    b.paragraph(b.text("三、检测结论"), "Heading1");
    const int quarter = kTextWidth / 4;
    b.table({quarter, quarter, quarter, quarter},
            {{b.text("检测桩数"), b.text("Ⅰ类桩"), b.text("Ⅱ类桩"), b.text("总剖面数")},
             {b.bookmark("检测桩数2"), b.bookmark("Ⅰ类桩数"), b.bookmark("Ⅱ类桩数"),
              b.bookmark("总剖面数1")}});
    b.sectionBreak();

    b.paragraph(b.text("四、检测结果汇总表"), "Heading1");
    const int eighth = kTextWidth / 8;
    // The empty second row still gets eight cells, because table() counts columns by the widths
    // and pads a short row. A column is 8306 / 8 = 1038 twips wide.
    b.table(std::vector<int>(8, eighth),
            {{b.text("序号"), b.text("桩号"), b.text("检测日期"), b.text("桩径(mm)"),
              b.text("桩长(m)"), b.text("检测长度(m)"), b.text("检测结果"), b.text("完整性类别")},
             {}},
            {.headRows = 1});
    b.sectionBreak();

    b.paragraph(b.text("五、各桩曲线和数据表"), "Heading1");
    b.paragraph(b.bookmark("曲线和数据表"));
    return b;
}

}  // namespace templates
