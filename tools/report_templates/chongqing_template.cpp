/*
 * Builds one document body from top to bottom: the paragraph, table and pageBreak calls on the
 * same Body follow the order of the page. text and bookmark return pieces that are joined with +
 * or put into table cells, and they appear where such a call places them. Fixed wording comes from
 * text, and the places to fill in are bookmarks.
 */
#include "report_templates/templates.h"

namespace templates {

// The Chongqing report: cover, contents, the report's text with its fields,
// the class summary, the pile list (table 2), the section results (table 3)
// and the pasted single-pile reports.
Body chongqingReport() {
    Body b;
    b.coverWithContents("报告日期1");

    b.paragraph(b.text("一、工程概况"), "Heading1");
    // A quarter of the text width, despite the name: two pairs of caption and field share each
    // row.
    const int half = kTextWidth / 4;
    b.table({half, half, half, half}, {{b.text("工程名称"), b.bookmark("工程名称2"),
                                        b.text("监理单位"), b.bookmark("监理单位1")},
                                       {b.text("桩类型"), b.bookmark("桩类型1"),
                                        b.text("砼设计强度等级"), b.bookmark("砼设计强度等级1")},
                                       {b.text("检测日期"), b.bookmark("检测日期1"),
                                        b.text("检测桩数"), b.bookmark("检测桩数1")}});
    b.paragraph(b.text("二、受检桩列表"), "Heading1");
    const int sixth = kTextWidth / 6;
    // Integer division can leave the columns together slightly narrower than the text. The second
    // row is empty and holds no bookmark.
    b.table(std::vector<int>(6, sixth),
            {{b.text("序号"), b.text("桩号"), b.text("桩径(mm)"), b.text("桩长(m)"),
              b.text("灌注日期"), b.text("砼设计强度等级")},
             {}},
            {.headRows = 1});
    b.paragraph(b.text("三、检测结果"), "Heading1");
    // Bookmark names must be unique within a Word document, so the pile count needs a second name
    // here.
    b.paragraph(b.text("共检测") + b.bookmark("检测桩数2") + b.text("根桩，各剖面结果如下表："));
    const int eighth = kTextWidth / 8;
    b.table(std::vector<int>(8, eighth),
            {{b.text("桩号"), b.text("剖面"), b.text("桩径(mm)"), b.text("桩长(m)"),
              b.text("声速平均值(km/s)"), b.text("声速临界值(km/s)"), b.text("离差系数(%)"),
              b.text("完整性类别")},
             {}},
            {.headRows = 1});
    b.paragraph(b.text("各类桩统计如下："));
    const int fifth = kTextWidth / 5;
    b.table({fifth, fifth, fifth, fifth, fifth},
            {{b.text("类别"), b.text("Ⅰ类桩"), b.text("Ⅱ类桩"), b.text("Ⅲ类桩"), b.text("Ⅳ类桩")},
             {b.text("桩数"), b.bookmark("Ⅰ类桩数"), b.bookmark("Ⅱ类桩数"), b.bookmark("Ⅲ类桩数"),
              b.bookmark("Ⅳ类桩数")},
             {b.text("百分比(%)"), b.bookmark("Ⅰ类桩百分比"), b.bookmark("Ⅱ类桩百分比"),
              b.bookmark("Ⅲ类桩百分比"), b.bookmark("Ⅳ类桩百分比")}});
    b.pageBreak();
    b.paragraph(b.text("四、各桩曲线和数据表"), "Heading1");
    b.paragraph(b.bookmark("曲线和数据表"));
    return b;
}

}  // namespace templates
