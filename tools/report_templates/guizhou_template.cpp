// The Guizhou template report ("贵州报告格式"): cover fields, the conclusion
// table (table 1, its data row at "JieLunTable1" in the class column), the
// class counts, the result table (table 2, "JieLunTable2" in its head row)
// and the place of the piles' reports.
#include <numeric>

#include "report_templates/templates.h"

namespace templates {

Body guizhouReport() {
    Body b;
    b.paragraph(b.bookmark("GongChengMingChen"), "Title");
    b.paragraph(b.text("基桩超声波透射法检测报告"), "Title");
    b.paragraph(b.text("报告编号：") + b.bookmark("BaoGaoBianHao", "GZ-2017-0001"), {}, true);
    b.paragraph(b.text("委托单位：") + b.bookmark("WeiTuoDanWei"), {}, true);
    b.pageBreak();

    b.paragraph(b.bookmark("ProjectNameTitle") + b.text("基桩检测报告"), "Heading1");
    b.paragraph(b.text("工程名称：") + b.bookmark("ProjectName1"));
    b.paragraph(b.text("委托单位：") + b.bookmark("WeiTuoDanWei1"));
    b.paragraph(b.text("施工单位：") + b.bookmark("ShiGongDanWei1", "/"));
    b.paragraph(b.text("检测数量：") + b.bookmark("JianCheShuLiang1") + b.text("根"));
    b.paragraph(b.text("检测地点：") + b.bookmark("JianCheDiDian1", "现场"));
    b.paragraph(b.text("检测时间：") + b.bookmark("JianCheShiJian1"));
    b.paragraph(b.text("仪器型号：") + b.bookmark("YiqiXingHao1") + b.text("    设备编号：") +
                b.bookmark("SheBeiBianHao1"));

    b.paragraph(b.text("一、检测结论"), "Heading1");
    const int sixth = kTextWidth / 6;
    b.table({sixth, sixth, sixth, sixth, sixth, sixth},
            {{b.text("桩号"), b.text("桩径(m)"), b.text("桩长(m)"), b.text("砼强度"),
              b.text("检测结论"), b.text("完整性类别")},
             {{}, {}, {}, {}, {}, b.bookmark("JieLunTable1")}},
            {.headRows = 1});
    b.paragraph(b.text("本次共检测") + b.bookmark("PileCount1") + b.text("根桩，其中Ⅰ类桩") +
                b.bookmark("PileCount2") + b.text("根，Ⅱ类桩") + b.bookmark("PileCount3") +
                b.text("根，Ⅲ类桩") + b.bookmark("PileCount4") + b.text("根，Ⅳ类桩") +
                b.bookmark("PileCount5") + b.text("根。"));

    b.paragraph(b.text("二、检测结果"), "Heading1");
    // The remark holds the conclusion's sentence: it takes the width the
    // short figures leave.
    const std::vector<int> figures = {500, 750, 700, 750, 950, 950, 850, 950};
    std::vector<int> widths = figures;
    widths.push_back(kTextWidth - std::accumulate(figures.begin(), figures.end(), 0));
    b.table(widths,
            {{b.bookmark("JieLunTable2") + b.text("序号"), b.text("桩号"), b.text("桩长(m)"),
              b.text("检测长度(m)"), b.text("灌注日期"), b.text("检测日期"),
              b.text("平均声速(km/s)"), b.text("平均波幅(dB)"), b.text("备注")}},
            {.headRows = 1});
    b.pageBreak();
    b.paragraph(b.text("三、各桩曲线和数据表"), "Heading1");
    b.paragraph(b.bookmark("ResultPicture"));
    return b;
}

}  // namespace templates
