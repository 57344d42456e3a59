/*
 * Assembles a two-section report body whose cover and contents page come from a shared Body method
 * and whose remaining blocks are appended here in reading order. Fields and insertion places are
 * bookmarks, and a value used again gets a new number in its name, so that names stay unique. One
 * section break separates the main text from the two attached lists, while page breaks take effect
 * on the next paragraph.
 */
#include "report_templates/templates.h"

namespace templates {

// The regular multi-pile report: cover, contents, the report's text with
// its fields, the preliminary results, the pasted single-pile reports, the
// pile list and the field record.
Body regularReport() {
    Body b;
    // This call already uses 工程名称1, 委托单位1 and 检测单位1, so the text below repeats the first two from
    // number 2 on. It ends with a pending page break that the next heading takes up.
    b.coverWithContents("当前日期1");

    b.paragraph(b.text("一、工程概况"), "Heading1");
    const int half = kTextWidth / 4;
    b.table(
        {half, half, half, half},
        {{b.text("工程名称"), b.bookmark("工程名称2"), b.text("委托单位"), b.bookmark("委托单位2")},
         {b.text("监理单位"), b.bookmark("监理单位1"), b.text("桩类型"), b.bookmark("桩类型1")},
         {b.text("设计桩长(m)"), b.bookmark("设计桩长1"), b.text("桩径(mm)"), b.bookmark("桩径1")},
         {b.text("砼设计强度等级"), b.bookmark("砼设计强度等级1"), b.text("桩顶标高(m)"),
          b.bookmark("桩顶标高1")},
         {b.text("工程桩总数"), b.bookmark("工程桩总数1"), b.text("检测桩数"),
          b.bookmark("检测桩数1")}});
    b.paragraph(b.text("二、检测依据"), "Heading1");
    b.paragraph(b.text("1、") + b.bookmark("检测标准1"));
    b.paragraph(b.text("2、委托方提供的有关技术资料。"));
    b.paragraph(b.text("三、检测方法及仪器"), "Heading1");
    b.paragraph(b.text("检测方法：") + b.bookmark("检测方法1"));
    b.paragraph(b.text("检测仪器：") + b.bookmark("仪器型号1"));
    b.paragraph(b.text("检测日期：") + b.bookmark("检测日期1"));
    b.paragraph(b.text("四、检测结果"), "Heading1");
    b.paragraph(b.text("本工程") + b.bookmark("工程名称3") + b.text("共检测") +
                b.bookmark("检测桩数2") + b.text("根桩，依据") + b.bookmark("检测标准2") +
                b.text("判定，结果如下："));
    const int fifth = kTextWidth / 5;
    b.table({fifth, fifth, fifth, fifth, fifth},
            {{b.text("类别"), b.text("Ⅰ类桩"), b.text("Ⅱ类桩"), b.text("Ⅲ类桩"), b.text("Ⅳ类桩")},
             {b.text("桩数"), b.bookmark("Ⅰ类桩数"), b.bookmark("Ⅱ类桩数"), b.bookmark("Ⅲ类桩数"),
              b.bookmark("Ⅳ类桩数")},
             {b.text("百分比(%)"), b.bookmark("Ⅰ类桩百分比"), b.bookmark("Ⅱ类桩百分比"),
              b.bookmark("Ⅲ类桩百分比"), b.bookmark("Ⅳ类桩百分比")}});
    b.paragraph(b.text("检测结果汇总见下表。"));
    b.paragraph(b.bookmark("检测结果表"));
    b.pageBreak();
    b.paragraph(b.text("五、各桩曲线和数据表"), "Heading1");
    b.paragraph(b.bookmark("曲线和数据表"));
    b.sectionBreak();

    // Heading2 puts the two attached lists into the contents field, which gathers levels 1 to 2.
    b.paragraph(b.text("附表一  受检桩列表"), "Heading2");
    b.paragraph(b.text("工程名称：") + b.bookmark("工程名称4") + b.text("    检测日期：") +
                b.bookmark("检测日期2"));
    const int third = kTextWidth / 3;
    // 桩号1 marks the first cell of the single blank data row; the two empty strings are its other
    // cells.
    b.table(
        {third, third, third},
        {{b.text("桩号"), b.text("桩径(mm)"), b.text("桩长(m)")}, {b.bookmark("桩号1"), {}, {}}},
        {.headRows = 1});
    b.paragraph(b.text("设计桩长：") + b.bookmark("设计桩长2") + b.text("m    桩径：") +
                b.bookmark("桩径2") + b.text("mm    砼设计强度等级：") +
                b.bookmark("砼设计强度等级2"));
    b.pageBreak();
    b.paragraph(b.text("附表二  超声波透射法现场检测记录表"), "Heading2");
    b.paragraph(b.text("检测日期：") + b.bookmark("检测日期3") + b.text("    报告日期：") +
                b.bookmark("当前日期2"));
    const int seventh = kTextWidth / 7;
    // The bookmark wraps the text 测桩方位 in the first head cell. The second row lists one cell and
    // table() adds the other six, at 8306 / 7 = 1186 twips a column.
    b.table(std::vector<int>(7, seventh),
            {{b.bookmark("现场记录表", "测桩方位"), b.text("项目"), b.text("内容"), b.text("项目"),
              b.text("内容"), b.text("项目"), b.text("内容")},
             {b.text("备注")}});
    return b;
}

}  // namespace templates
